// What the invitation filter writes of a tag or a text: the attributes on
// its list, each value passing its check (a link's scheme, a plain value,
// a style's plain properties), written so that it can neither end its
// attribute nor start markup; text escaped so that a browser reads back
// the characters it showed, character references written out. A tag's
// first attribute of a name counts, as in a browser. Portable: no Windows
// calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "html_elements.h"
#include "html_output.h"
#include "html_tokenizer.h"

namespace invitation_html {

// A string written as the output is: a start tag made once to be written
// again many times.
struct CTextSink {
  void Append(std::wstring_view part) { text.append(part); }
  void Append(const std::wstring& part, size_t from, size_t length) { text.append(part, from, length); }
  void Append(wchar_t c) { text.push_back(c); }
  std::wstring text;
};

// The length of what would be written, with nothing kept.
struct CLengthSink {
  void Append(std::wstring_view part) { length += part.size(); }
  void Append(const std::wstring&, size_t, size_t count) { length += count; }
  void Append(wchar_t) { ++length; }
  size_t length = 0;
};

// Writes the start tag `tag` as the element `as` (a block the list does not
// hold is written as one it holds), with the attributes that `as` may keep.
// For CHtmlOutput, CTextSink and CLengthSink.
template <class Output>
void AppendStartTag(Output* out, const Tag& tag, Element as);

// The start tag of `as` with no attributes, as written: made once.
const std::wstring& BareStartTag(Element as);

// Writes the characters of `text` from `from` to `to`, escaped (in an
// attribute's value, its quote too). For CHtmlOutput, CTextSink and
// CLengthSink.
template <class Output>
void AppendEscaped(Output* out, const std::wstring& text, size_t from, size_t to, bool inAttribute);

// Text that holds no reference (an example's, plain text's): each '&'
// stands for itself.
void AppendLiteral(CHtmlOutput* out, const std::wstring& text, size_t from, size_t to);

}  // namespace invitation_html
