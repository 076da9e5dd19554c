// Standard base64 encoding and decoding.
#include "brm/text/base64.h"

#include <cstdlib>

namespace Brm {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Everything outside the alphabet gives -1, '=' included, so base64Decode has to test for padding
// before it calls this.
int SextetOf(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return c - L'A';
  if (c >= L'a' && c <= L'z') return c - L'a' + 26;
  if (c >= L'0' && c <= L'9') return c - L'0' + 52;
  if (c == L'+') return 62;
  if (c == L'/') return 63;
  return -1;
}

}  // namespace

CStringT<wchar_t> base64Encode(const unsigned char* bytes, uint32_t count) {
  CStringT<wchar_t> text;
  if (bytes == nullptr || count == 0) return text;
  // Rounds up to whole groups: 4 bytes make (4 + 2) / 3 = 2 groups, so 8 characters.
  const size_t groups = (static_cast<size_t>(count) + 2) / 3;
  wchar_t* out = text.GetBuffer(groups * 4);
  uint32_t i = 0;
  // i never passes count, so the difference can't wrap, while i + 3 could near the 32-bit limit.
  for (; count - i >= 3; i += 3) {
    const uint32_t value = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    *out++ = kAlphabet[(value >> 18) & 63];
    *out++ = kAlphabet[(value >> 12) & 63];
    *out++ = kAlphabet[(value >> 6) & 63];
    *out++ = kAlphabet[value & 63];
  }
  // One byte left over fills two characters: 0x4D becomes "TQ==".
  if (count - i == 1) {
    const uint32_t value = uint32_t{bytes[i]} << 16;
    *out++ = kAlphabet[(value >> 18) & 63];
    *out++ = kAlphabet[(value >> 12) & 63];
    *out++ = L'=';
    *out++ = L'=';
  } else if (count - i == 2) {
    const uint32_t value = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8);
    *out++ = kAlphabet[(value >> 18) & 63];
    *out++ = kAlphabet[(value >> 12) & 63];
    *out++ = kAlphabet[(value >> 6) & 63];
    *out++ = L'=';
  }
  return text;
}

// The caller owns the result and releases it with base64FreeDecodeBuffer. Null means failure, and
// length has a meaning only when the result isn't null.
unsigned char* base64Decode(const CStringT<wchar_t>& text, uint32_t& length) {
  const size_t n = text.GetLength();
  if (n % 4 != 0 || n / 4 * 3 > 0xFFFFFFFFu) return nullptr;
  const wchar_t* s = text.c_str();
  uint32_t padding = 0;
  if (n >= 1 && s[n - 1] == L'=') ++padding;
  if (n >= 2 && s[n - 2] == L'=') ++padding;
  // Each "=" stands for one byte less: "TWE=" gives 3 - 1 = 2.
  const uint32_t size = static_cast<uint32_t>(n / 4 * 3) - padding;
  length = size;
  // One byte at least, so that an empty text still gives a valid buffer.
  unsigned char* buffer = static_cast<unsigned char*>(std::calloc(size != 0 ? size : 1, 1));
  if (buffer == nullptr) return nullptr;

  uint32_t written = 0;
  auto put = [&](uint32_t byte) {
    if (written < size) buffer[written++] = static_cast<unsigned char>(byte);
  };
  uint32_t group = 0;
  int inGroup = 0;
  for (size_t i = 0; i < n; ++i) {
    if (s[i] == L'=') {
      if (i == n - 1) {
        // Three sextets hold 18 bits, two bytes and two spare low bits, which the shifts by 10 and
        // 2 drop.
        put(group >> 10);
        put(group >> 2);
        return buffer;
      }
      // A one-byte group ends in "==": an "=" followed by a data character
      // ("AB=C") is malformed, and its reported length would count a byte
      // that was never decoded.
      if (i == n - 2 && s[n - 1] == L'=') {
        // Two sextets hold 12 bits: one byte and four spare ones.
        put(group >> 4);
        return buffer;
      }
      break;
    }
    const int sextet = SextetOf(s[i]);
    if (sextet < 0) break;
    group = (group << 6) | static_cast<uint32_t>(sextet);
    if (++inGroup == 4) {
      put(group >> 16);
      put(group >> 8);
      put(group);
      group = 0;
      inGroup = 0;
    }
    if (i == n - 1) return buffer;
  }
  // An empty text never enters the loop and succeeds with length 0; otherwise the loop was left at
  // a malformed character.
  if (n == 0) return buffer;
  std::free(buffer);
  return nullptr;
}

// Clears the caller's pointer, so a second call does nothing.
void base64FreeDecodeBuffer(unsigned char*& buffer) {
  if (buffer == nullptr) return;
  std::free(buffer);
  buffer = nullptr;
}

}  // namespace Brm
