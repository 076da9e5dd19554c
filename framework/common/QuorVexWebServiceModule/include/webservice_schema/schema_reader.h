// Reading a schema message from the bytes that the meeting client sent.
//
// ReadSchemaMessage merges the bytes into *message (it never clears it first)
// and keeps the schema's reading rules:
// - the parse is partial: required fields are not checked (IsInitialized tells
//   them afterwards);
// - the input does not have to be consumed: a zero tag or an end-group tag at
//   the top level ends the parse with success;
// - fields the message does not declare (field number 0 included), fields
//   that arrive with another wire type than their own and enum values outside
//   their enum are skipped and kept nowhere, in the message and in every
//   message below it (the generated classes would keep them for
//   re-serialization, and the runtime would reject field number 0);
// - malformed input (a truncated value, a length beyond the input, wire type 6
//   or 7, a sub-message that does not end exactly at its length) returns
//   false; whatever was read before the fault stays in the message;
// - an input of 2 GiB or more is refused: false, nothing read.
// Limits: 64 levels of nested messages and groups, 64 MiB of input. They are
// fixed here because the runtime's defaults differ between its releases.
#pragma once

#include <cstddef>
#include <string>

#include "meeting_schema_walk.h"

namespace com::quorvex::webapp::proto {

// Parses with the limits above, after removing field-0 entries; what the
// generated classes keep of skipped fields is still there afterwards.
// message_index is SchemaMessageIndex(message).
bool MergePartialSchemaMessage(const void* data, std::size_t size, int message_index,
                               google::protobuf::MessageLite* message);

template <typename Message>
bool ReadSchemaMessage(const void* data, std::size_t size, Message* message) {
  const bool ok = MergePartialSchemaMessage(data, size, SchemaMessageIndex(message), message);
  DropUnknownFields(message);
  return ok;
}

template <typename Message>
bool ReadSchemaMessage(const std::string& bytes, Message* message) {
  return ReadSchemaMessage(bytes.data(), bytes.size(), message);
}

}  // namespace com::quorvex::webapp::proto
