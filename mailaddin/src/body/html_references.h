// Character references in the invitation's HTML, read as a browser reads
// them and written out in a form that no reader can take otherwise.
// Portable: no Windows calls.
#pragma once

#include <cstddef>
#include <string>

namespace invitation_html {

struct Reference {
  size_t length = 0;  // of the text it takes; 0: no reference here, the '&' is text
  std::wstring written;
  bool dropped = false;  // a control character the invitation drops
  // The character a browser reads it as, where the filter knows it: every
  // numeric one, every name read without its ';', the names of blanks and
  // of the direction marks; 0 for any other name, which HTML reads as a
  // character that is neither a blank nor a control, or as text.
  char32_t character = 0;
};

// The reference at `at` ('&'). Numeric ones take every digit, with or
// without the ';'. Named ones are letters and digits up to the ';', or,
// without it, the longest name that HTML reads so (legacy_reference_names.h)
// with the rest as text; inside an attribute value such a name followed by
// '=', a letter or a digit is text, as in a link's "?a=1&para=2".
Reference ReadReference(const std::wstring& text, size_t at, bool inAttribute);

// An attribute's value as a browser reads it: each reference whose
// character the filter knows (Reference::character) as that character,
// any other as it stands. Read no further than `longest` characters and
// one: a value longer than that is judged by its length alone.
std::wstring ReadAttributeValue(const std::wstring& value, size_t longest);

}  // namespace invitation_html
