// The lenient base64 decoder of the meeting client's records.
//
// Standard alphabet with '=' padding. Nothing is skipped and nothing is
// refused: a character outside the alphabet (line breaks and blanks
// included) sets every bit of its 6-bit place and corrupts its group, so
// a damaged text still decodes to as many bytes as its length gives. The
// reader of the record (ReadSchemaMessage) decides what the bytes are worth.
#pragma once

#include <cstddef>
#include <string>

namespace com::quorvex::webapp::proto {

// The bytes Base64Decode may write for `length` characters, its closing zero
// byte included: three for every started group of four, plus one.
std::size_t Base64DecodedCapacity(std::size_t length);

// Decodes `length` characters of `input` (0: up to its terminating zero, at
// most 2^31 - 1 characters) into `output`, which must hold
// Base64DecodedCapacity(length) bytes, or only counts when `output` is null.
// Every group of four but the last gives three bytes; the last one to four
// characters give one byte, a second unless the second or third is '=', a
// third unless the third or fourth is '='. The output ends with a zero byte
// that is not counted. Returns the number of bytes decoded.
std::size_t Base64Decode(unsigned char* output, const char* input, std::size_t length);

// The bytes of a record's base64 text (ASCII, or the UTF-8 form of the
// record's wide text).
std::string DecodeRecordBase64(const std::string& text);

}  // namespace com::quorvex::webapp::proto
