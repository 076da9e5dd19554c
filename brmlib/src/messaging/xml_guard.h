// The check that outside XML text passes before TinyXML parses it.
//
// TinyXML parses nested elements by recursion, and a few thousand levels
// exhaust the stack and end the process (10,000 did under Wine). The check
// walks the text without recursion and accepts only what the archive's texts
// and definition files hold, read as TinyXML reads it: an optional byte-order
// mark and leading "<?...?>" declaration (an XML declaration with plain
// attributes only, since TinyXML reads its values past a ">"), comments, elements with quoted
// attributes and matching end tags, and plain text inside elements. Anything
// else (CDATA, DOCTYPE, unquoted values, stray end tags) is refused, as is
// text beyond the limits below. Every node TinyXML builds costs it an
// allocation and a link: comments and runs of text count like elements.
#pragma once

#include <brm/messaging/archive_service.h>

#include <cstddef>
#include <string>

namespace Brm {
namespace Archive {

// `text` holds `length` bytes (a NUL inside ends the text, as for TinyXML).
struct XmlLimits {
  unsigned int depth;                 // nested elements
  unsigned int attributesPerElement;  // TinyXML compares each with those before it
  unsigned int nodes;                 // elements, attributes, comments, runs of text and the declaration
};

// The limits of every text from outside (brm/messaging/archive_service.h).
inline XmlLimits OutsideTextLimits() {
  return XmlLimits{kMaxXmlDepth, kMaxXmlAttributes, kMaxXmlNodes};
}

bool XmlTextIsAcceptable(const char* text, size_t length, const XmlLimits& limits);

// Reads the whole file at `path` into `text`; false when it cannot be read or
// holds more than `maxBytes`.
bool ReadBoundedFile(const wchar_t* path, size_t maxBytes, std::string& text);

}  // namespace Archive
}  // namespace Brm
