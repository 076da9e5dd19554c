// Removes wire entries with field number 0 from a schema message's bytes.
//
// No writer produces field number 0, but a non-zero tag with number 0 is
// still "a number the message does not declare", which the schema's readers
// skip by its wire type. The linked runtime instead rejects such a tag as
// malformed and would lose every field after it. This filter removes those
// entries first, in the message and in every message, and in every skipped
// group, below it, so that the runtime parses what the reading rules keep.
//
// Everything else is copied byte for byte. Where the input is malformed
// (truncated value, length beyond its range, wire type 6 or 7, unmatched
// group) the rest of the range is copied unchanged, so the parse then fails
// at the same point, with the same fields read before it. A field-0 end-group
// tag is left alone: it ends a message, as any end-group tag does.
#pragma once

#include <cstddef>
#include <string>

namespace com::quorvex::webapp::proto {

// message_index: SchemaMessageIndex of the message the bytes are read into.
// Returns false, leaving *out untouched, when there is nothing to remove;
// true with the filtered bytes in *out otherwise.
bool StripFieldNumberZero(const void* data, std::size_t size, int message_index, std::string* out);

}  // namespace com::quorvex::webapp::proto
