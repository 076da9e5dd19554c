/*
 * Appends protobuf wire encoding to one string: each field method writes a tag and then its
 * payload, and returns the object so that calls chain. Nothing is checked or reordered, so callers
 * can also build malformed input.
 */
#include "wire_bytes.h"

namespace schema_test {

// Writes seven bits per byte, lowest first, with the high bit set on all but the last byte: 300
// becomes AC 02, and 0 still takes one byte.
WireBytes& WireBytes::RawVarint(std::uint64_t value) {
  while (value >= 0x80) {
    bytes_.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  bytes_.push_back(static_cast<char>(value));
  return *this;
}

WireBytes& WireBytes::Tag(int field, int wire_type) {
  // The wire type fills the low three bits: field 1 with type 2 gives 0x0A.
  return RawVarint((static_cast<std::uint64_t>(field) << 3) | static_cast<std::uint64_t>(wire_type));
}

WireBytes& WireBytes::Varint(int field, std::uint64_t value) {
  return Tag(field, 0).RawVarint(value);
}

WireBytes& WireBytes::Fixed32(int field, std::uint32_t value) {
  Tag(field, 5);
  for (int i = 0; i < 4; ++i) {
    // Shifting by value gives little-endian bytes on any host.
    bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  return *this;
}

WireBytes& WireBytes::Fixed64(int field, std::uint64_t value) {
  Tag(field, 1);
  for (int i = 0; i < 8; ++i) {
    bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  return *this;
}

WireBytes& WireBytes::Bytes(int field, const std::string& value) {
  Tag(field, 2).RawVarint(value.size());
  bytes_ += value;
  return *this;
}

WireBytes& WireBytes::Message(int field, const WireBytes& message) {
  return Bytes(field, message.str());
}

WireBytes& WireBytes::Raw(const std::string& bytes) {
  bytes_ += bytes;
  return *this;
}

}  // namespace schema_test
