/*
 * Computes MD5 digests piece by piece and offers a helper that gives the hex digest of a wide
 * text. Update collects input in a 64-byte block and passes each full block to Transform, which
 * mixes it into the four state words. Final appends the padding and the bit count; Digest calls
 * it, and HexDigest goes through Digest, so callers needn't. Once finished, an object ignores
 * further input until Init resets it. KMMD5Hex hashes the UTF-8 form of its text.
 */
#include <brm/text/md5.h>

#include <brm/text/a2b.h>

#include <stdio.h>
#include <string.h>

namespace Vorel {

namespace {

// n comes from kShift and lies between 4 and 23, so neither shift reaches 32, which would be
// undefined.
inline uint32_t Rotl(uint32_t x, int n) {
  return (x << n) | (x >> (32 - n));
}
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) {
  return (x & y) | (~x & z);
}
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) {
  return (x & z) | (y & ~z);
}
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) {
  return x ^ y ^ z;
}
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) {
  return y ^ (x | ~z);
}

const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
const int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

}  // namespace

MD5::MD5() {
  Init();
}
MD5::~MD5() = default;

void MD5::Init() {
  count_[0] = count_[1] = 0;
  state_[0] = 0x67452301;
  state_[1] = 0xefcdab89;
  state_[2] = 0x98badcfe;
  state_[3] = 0x10325476;
  memset(block_, 0, sizeof(block_));
  finished_ = false;
}

void MD5::Update(const void* data, uint32_t length) {
  if (finished_ || !data) return;
  const auto* input = static_cast<const unsigned char*>(data);
  // count_ holds the total in bits, low word first; this gives the bytes waiting in block_.
  uint32_t index = (count_[0] >> 3) & 0x3F;
  const uint32_t bits = length << 3;
  // A sum smaller than its addend shows a carry. The next line adds the bits that length << 3
  // pushed out.
  if ((count_[0] += bits) < bits) ++count_[1];
  count_[1] += length >> 29;

  const uint32_t room = 64 - index;
  uint32_t i = 0;
  if (length >= room) {
    memcpy(block_ + index, input, room);
    Transform(block_);
    for (i = room; i + 63 < length; i += 64) Transform(input + i);
    index = 0;
  }
  // For 100 bytes on an empty block, one block is hashed and 36 bytes are kept here.
  memcpy(block_ + index, input + i, length - i);
}

void MD5::Final() {
  if (finished_) return;
  unsigned char bits[8];
  // Saved before padding, since Update counts the padding too.
  for (int i = 0; i < 8; ++i) bits[i] = static_cast<unsigned char>(count_[i / 4] >> (8 * (i % 4)));
  static const unsigned char kPadding[64] = {0x80};
  const uint32_t index = (count_[0] >> 3) & 0x3F;
  // Pads to 56 modulo 64, leaving 8 bytes for the count: index 3 takes 53 bytes, index 60 takes
  // 60.
  const uint32_t padLength = index < 56 ? 56 - index : 120 - index;
  Update(kPadding, padLength);
  Update(bits, 8);
  // Set last, because Update ignores input once it is set.
  finished_ = true;
}

void MD5::Digest(unsigned char out[16]) {
  Final();
  for (int i = 0; i < 16; ++i) out[i] = static_cast<unsigned char>(state_[i / 4] >> (8 * (i % 4)));
}

void MD5::HexDigest(char out[33]) {
  unsigned char digest[16];
  Digest(digest);
  // Each NUL is overwritten by the next pair.
  for (int i = 0; i < 16; ++i) snprintf(out + 2 * i, 3, "%02x", digest[i]);
  out[32] = 0;
}

void MD5::Transform(const unsigned char block[64]) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i) {
    // Assembled low byte first, so the result doesn't depend on the machine's byte order or on
    // alignment.
    m[i] = static_cast<uint32_t>(block[4 * i]) | (static_cast<uint32_t>(block[4 * i + 1]) << 8) |
           (static_cast<uint32_t>(block[4 * i + 2]) << 16) | (static_cast<uint32_t>(block[4 * i + 3]) << 24);
  }
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = F(b, c, d);
      g = i;
    } else if (i < 32) {
      f = G(b, c, d);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = H(b, c, d);
      g = (3 * i + 5) % 16;
    } else {
      f = I(b, c, d);
      g = (7 * i) % 16;
    }
    const uint32_t next = d;
    d = c;
    c = b;
    b = b + Rotl(a + f + kSine[i] + m[g], kShift[i]);
    a = next;
  }
  // Adding to the old state chains each block to those before it.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

}  // namespace Vorel

namespace Brm {

CStringT<wchar_t> KMMD5Hex(const CStringT<wchar_t>& text) {
  Vorel::MD5 md5;
  const A2BT<65001, wchar_t, char> utf8(text.c_str(), text.GetLength());
  if (utf8.GetLength() > 0) md5.Update(utf8.c_str(), static_cast<uint32_t>(utf8.GetLength()));
  char hex[33];
  md5.HexDigest(hex);
  return A2BT<65001, char, wchar_t>(hex);
}

}  // namespace Brm
