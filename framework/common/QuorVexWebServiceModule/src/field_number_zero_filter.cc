#include "webservice_schema/field_number_zero_filter.h"

#include <cstdint>

#include "meeting_schema_walk.h"

namespace com::quorvex::webapp::proto {
namespace {

// Deeper than the reader's recursion limit: whatever lies below is refused by
// the parse anyway, so it is copied unchanged.
constexpr int kMaxDepth = 100;
constexpr int kNoMessage = -1;  // the content of a skipped group

enum class Stop { kEnd, kEndGroup, kMalformed };

struct Cursor {
  const std::uint8_t* p;
  const std::uint8_t* end;
};

bool ReadVarint(Cursor& c, std::uint64_t* value) {
  std::uint64_t result = 0;
  for (int shift = 0; shift < 70 && c.p < c.end; shift += 7) {
    const std::uint8_t byte = *c.p++;
    result |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) {
      *value = result;
      return true;
    }
  }
  return false;
}

void AppendVarint(std::uint64_t value, std::string* out) {
  while (value >= 0x80) {
    out->push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out->push_back(static_cast<char>(value));
}

int MessageFieldType(int message, std::uint64_t number) {
  if (message == kNoMessage) {
    return kNoMessage;
  }
  for (int i = kSchemaMessageFieldStart[message]; i < kSchemaMessageFieldStart[message + 1]; ++i) {
    if (static_cast<std::uint64_t>(kSchemaMessageFields[i].number) == number) {
      return kSchemaMessageFields[i].type;
    }
  }
  return kNoMessage;
}

// Walks the entries of one message (or group content) in [c.p, c.end).
// With out == nullptr it only looks: *found is set at the first field-0 entry
// and the walk stops. With out it writes the filtered entries. On kEndGroup
// the end-group tag has been read (not written) and *end_group holds it.
Stop Walk(Cursor& c, int message, int depth, std::string* out, bool* found, std::uint64_t* end_group) {
  while (c.p < c.end) {
    const std::uint8_t* start = c.p;
    std::uint64_t tag = 0;
    auto copy_rest = [&] {
      if (out) out->append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(c.end - start));
      c.p = c.end;
      return Stop::kMalformed;
    };
    if (!ReadVarint(c, &tag) || tag == 0) {
      return copy_rest();  // a zero tag ends the message; the rest is not read
    }
    const std::uint64_t number = tag >> 3;
    const int wire_type = static_cast<int>(tag & 7);
    bool rewritten = false;
    switch (wire_type) {
      case 0: {
        std::uint64_t ignored = 0;
        if (!ReadVarint(c, &ignored)) return copy_rest();
        break;
      }
      case 1:
      case 5: {
        const std::ptrdiff_t width = wire_type == 1 ? 8 : 4;
        if (c.end - c.p < width) return copy_rest();
        c.p += width;
        break;
      }
      case 2: {
        std::uint64_t length = 0;
        if (!ReadVarint(c, &length) || length > static_cast<std::uint64_t>(c.end - c.p)) return copy_rest();
        const std::uint8_t* body = c.p;
        c.p += length;
        const int type = number == 0 ? kNoMessage : MessageFieldType(message, number);
        if (type != kNoMessage && depth < kMaxDepth) {
          Cursor inner{body, c.p};
          std::string filtered;
          bool inner_found = false;
          std::uint64_t inner_end_group = 0;
          const Stop stop =
              Walk(inner, type, depth + 1, out ? &filtered : nullptr, &inner_found, &inner_end_group);
          if (inner_found) {
            *found = true;
            if (!out) return Stop::kEnd;
            if (stop == Stop::kEndGroup) {
              // The sub-message's parse fails at this tag: keep it and the rest.
              AppendVarint(inner_end_group, &filtered);
              filtered.append(reinterpret_cast<const char*>(inner.p),
                              static_cast<std::size_t>(inner.end - inner.p));
            }
            AppendVarint(tag, out);
            AppendVarint(filtered.size(), out);
            out->append(filtered);
            rewritten = true;
          }
        }
        break;
      }
      case 3: {
        if (depth >= kMaxDepth) return copy_rest();
        std::string content;
        std::uint64_t closing = 0;
        bool inner_found = false;
        const Stop stop = Walk(c, kNoMessage, depth + 1, out ? &content : nullptr, &inner_found, &closing);
        if (!out && inner_found) {
          *found = true;
          return Stop::kEnd;
        }
        if (stop != Stop::kEndGroup || closing != ((number << 3) | 4)) {
          return copy_rest();  // unmatched group: the parse fails here
        }
        if (number == 0 || inner_found) {
          *found = true;
          if (!out) return Stop::kEnd;
          if (number != 0) {
            AppendVarint(tag, out);
            out->append(content);
            AppendVarint(closing, out);
          }
          rewritten = true;
        }
        break;
      }
      case 4:
        *end_group = tag;
        return Stop::kEndGroup;
      default:
        return copy_rest();
    }
    if (number == 0) {
      *found = true;  // a field-0 entry: dropped
      if (!out) return Stop::kEnd;
      continue;
    }
    if (out && !rewritten) {
      out->append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(c.p - start));
    }
  }
  return Stop::kEnd;
}

}  // namespace

bool StripFieldNumberZero(const void* data, std::size_t size, int message_index, std::string* out) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  bool found = false;
  std::uint64_t end_group = 0;
  Cursor scan{bytes, bytes + size};
  Walk(scan, message_index, 0, nullptr, &found, &end_group);
  if (!found) {
    return false;
  }
  std::string filtered;
  filtered.reserve(size);
  Cursor write{bytes, bytes + size};
  found = false;
  const Stop stop = Walk(write, message_index, 0, &filtered, &found, &end_group);
  if (stop == Stop::kEndGroup) {
    // An end-group tag ends the top-level message; copy it and what follows.
    AppendVarint(end_group, &filtered);
    filtered.append(reinterpret_cast<const char*>(write.p), static_cast<std::size_t>(write.end - write.p));
  }
  out->swap(filtered);
  return true;
}

}  // namespace com::quorvex::webapp::proto
