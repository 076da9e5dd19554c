/*
 * Decodes base64 text into raw bytes, four characters to three bytes. DecodeRecordBase64 sizes a
 * string for the largest possible result, lets Base64Decode fill it and then shrinks it to the
 * returned count. A character outside the alphabet decodes as six one bits and does not stop the
 * decoding.
 */
#include "webservice_schema/record_base64.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace com::quorvex::webapp::proto {
namespace {

// The 6-bit value of a character; every bit of the place set outside the
// alphabet.
std::uint32_t SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a' + 26);
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0' + 52);
  if (c == '+') return 62;
  if (c == '/') return 63;
  return 0x3F;
}

std::uint32_t GroupValue(const char* group) {
  return SextetOf(group[0]) << 18 | SextetOf(group[1]) << 12 | SextetOf(group[2]) << 6 | SextetOf(group[3]);
}

// A null output still advances the count, so a call can measure the result without writing it.
void Put(unsigned char* output, std::size_t* count, std::uint32_t value, int shift) {
  if (output) output[*count] = static_cast<unsigned char>(value >> shift);
  ++*count;
}

}  // namespace

std::size_t Base64DecodedCapacity(std::size_t length) {
  // Rounds a partial group up to three bytes and adds one for the closing zero: length 8 gives 7,
  // length 9 gives 10.
  return (length + 3) / 4 * 3 + 1;
}

std::size_t Base64Decode(unsigned char* output, const char* input, std::size_t length) {
  if (length == 0 && input) length = strnlen(input, INT_MAX);
  std::size_t count = 0;
  std::size_t position = 0;
  // The last one to four characters are left for the code below, where '=' can shorten the output.
  // The length > 4 test also keeps length - 4 from wrapping.
  for (; length > 4 && position < length - 4; position += 4) {
    const std::uint32_t value = GroupValue(input + position);
    Put(output, &count, value, 16);
    Put(output, &count, value, 8);
    Put(output, &count, value, 0);
  }
  if (position < length) {
    char group[4] = {};
    std::memcpy(group, input + position, length - position);
    const std::uint32_t value = GroupValue(group);
    Put(output, &count, value, 16);
    // "QUI=" yields two bytes and "QQ==" only one.
    if (group[1] != '=' && group[2] != '=') Put(output, &count, value, 8);
    if (group[2] != '=' && group[3] != '=') Put(output, &count, value, 0);
  }
  if (output) output[count] = 0;
  return count;
}

std::string DecodeRecordBase64(const std::string& text) {
  std::string bytes(Base64DecodedCapacity(text.size()), '\0');
  const std::size_t count =
      Base64Decode(reinterpret_cast<unsigned char*>(&bytes[0]), text.data(), text.size());
  bytes.resize(count);
  return bytes;
}

}  // namespace com::quorvex::webapp::proto
