// Hand-written protobuf wire bytes for the schema tests.
#pragma once

#include <cstdint>
#include <string>

namespace schema_test {

// Builds a byte string field by field, in the order of the calls.
class WireBytes {
 public:
  WireBytes& Tag(int field, int wire_type);
  WireBytes& Varint(int field, std::uint64_t value);
  WireBytes& Fixed32(int field, std::uint32_t value);
  WireBytes& Fixed64(int field, std::uint64_t value);
  WireBytes& Bytes(int field, const std::string& value);
  WireBytes& Message(int field, const WireBytes& message);
  WireBytes& Raw(const std::string& bytes);
  WireBytes& RawVarint(std::uint64_t value);

  const std::string& str() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace schema_test
