/*
 * Encodes, splits, searches and formats narrow text for URLs. A URL goes first through ParseUrl,
 * whose query part is still encoded, and then through GetUrlParam, which picks out one value and
 * decodes it with UrlDecode. The functions share no state, so the order matters only for the data
 * passed between them.
 */
#include "bridge/client_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

bool IsUnreservedByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.';
}

// Returns -1 for a character that is no hex digit, which UrlDecode uses to recognise a malformed
// escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::size_t kMaxUrlLength = 1024;
constexpr std::size_t kMaxUrlParamName = 30;
constexpr std::size_t kMaxUrlParamValue = 2047;

}  // namespace

// `destination` needs room for 3 * `length` + 1 bytes, since each byte may grow to three. The byte
// 0x2F becomes "%2f": the high four bits pick '2', the low four 'f'.
void UrlEncode(char* destination, const char* source, std::size_t length) {
  if (destination == nullptr || source == nullptr) return;
  static const char kHex[] = "0123456789abcdef";
  char* out = destination;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(source[i]);
    if (IsUnreservedByte(c)) {
      *out++ = static_cast<char>(c);
    } else if (c == ' ') {
      *out++ = '%';
      *out++ = '2';
      *out++ = '0';
    } else {
      *out++ = '%';
      *out++ = kHex[c >> 4];
      *out++ = kHex[c & 0x0F];
    }
  }
  *out = '\0';
}

std::string UrlEncode(const std::string& source) {
  std::string buffer(source.size() * 3 + 1, '\0');
  UrlEncode(buffer.data(), source.data(), source.size());
  // A zero byte in the source is written as "%00", so the first NUL in the buffer is the end of
  // the encoded text.
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

std::string UrlDecode(const char* text) {
  std::string result;
  if (text == nullptr) return result;
  const std::size_t length = std::strlen(text);
  result.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    // A '%' without two hex digits after it is kept as it stands: "5%" stays "5%", while "%41"
    // becomes "A". A '+' is not turned into a blank.
    if (text[i] == '%' && i + 2 < length && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      result.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      result.push_back(text[i]);
    }
  }
  return result;
}

bool ParseUrl(const char* url, std::string* scheme, std::string* host, std::string* path,
              std::string* query) {
  for (std::string* part : {scheme, host, path, query}) {
    if (part != nullptr) part->clear();
  }
  if (url == nullptr) return false;
  const std::string text(url);
  if (text.size() >= kMaxUrlLength) return false;
  const std::size_t separator = text.find("://");
  if (separator == std::string::npos) return false;

  std::string rest = text;
  // The query is cut off first, so a '/' inside it cannot be taken for the start of the path.
  const std::size_t question = rest.find('?');
  if (question != std::string::npos) {
    if (query != nullptr) *query = rest.substr(question + 1);
    rest.resize(question);
  }
  if (separator > rest.size()) return false;  // the '?' came before "://"
  if (scheme != nullptr) *scheme = rest.substr(0, separator);
  const std::string afterScheme = rest.substr(separator + 3);
  const std::size_t slash = afterScheme.find('/');
  if (slash == std::string::npos) {
    if (host != nullptr) *host = afterScheme;
  } else {
    if (host != nullptr) *host = afterScheme.substr(0, slash);
    if (path != nullptr) *path = afterScheme.substr(slash + 1);
  }
  return true;
}

bool GetUrlParam(const char* name, const char* query, std::string* value) {
  if (name == nullptr || query == nullptr || value == nullptr) return false;
  const std::size_t nameLength = std::strlen(name);
  if (nameLength == 0 || nameLength > kMaxUrlParamName) return false;
  const std::string needle = std::string(name) + "=";
  const std::string text(query);

  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find('&', start);
    const std::size_t pieceEnd = end == std::string::npos ? text.size() : end;
    // The name must begin a piece and be followed by '=', so looking for "id" skips "uid=7" in
    // "uid=7&id=3" and finds "3". The first match wins, and names are compared case-sensitively
    // and undecoded.
    if (text.compare(start, needle.size(), needle) == 0 && start + needle.size() <= pieceEnd) {
      std::string raw = text.substr(start + needle.size(), pieceEnd - start - needle.size());
      // The limit applies to the encoded value, before decoding shortens it.
      if (raw.size() > kMaxUrlParamValue) raw.resize(kMaxUrlParamValue);
      *value = UrlDecode(raw.c_str());
      return true;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// Returns the length the whole text would have, so a result of 256 or more means that it was cut
// to 255 characters.
int FormatText256(char (&buffer)[256], const char* format, ...) {
  buffer[0] = '\0';
  if (format == nullptr) return -1;
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length < 0) buffer[0] = '\0';
  return length;
}
