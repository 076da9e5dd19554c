// Brm::A2BT: short-lived holders that convert one text between UTF-16 and
// narrow text in a code page (the system uses 65001, UTF-8) and hold the
// result as a Brm::CStringT of the target width:
//
//   Brm::A2BT<65001, char, wchar_t> wide(utf8Text);   // UTF-8 -> UTF-16
//   Brm::A2BT<65001, wchar_t, char> utf8(wideText);   // UTF-16 -> UTF-8
//
// The holders are compiled into their users; they add no data, and all the
// storage they touch is managed by the exported members of the base class.
// A null pointer or an empty text gives an empty string; text that cannot
// be converted gives an empty string too.
#pragma once

#include <string>
#include <type_traits>

#include "brm/text/cstring.h"
#include "brm/text/str_convert.h"

namespace Brm {

template <unsigned int CodePage, typename From, typename To>
class A2BT : public CStringT<To> {
  static_assert((std::is_same<From, char>::value && std::is_same<To, wchar_t>::value) ||
                    (std::is_same<From, wchar_t>::value && std::is_same<To, char>::value),
                "A2BT converts between char and wchar_t");

 public:
  A2BT(const From* text) {
    if (text != nullptr) Convert(text, std::char_traits<From>::length(text));
  }
  A2BT(const From* text, size_t count) {
    if (text != nullptr) Convert(text, count);
  }
  A2BT(const std::basic_string<From>& text) { Convert(text.data(), text.size()); }

 private:
  // Sized once for the worst case (one UTF-16 unit per byte; at most four
  // bytes per UTF-16 unit), then cut to what the conversion produced.
  void Convert(const From* text, size_t count) {
    if (count == 0) return;
    const size_t capacity = std::is_same<From, char>::value ? count : count * 4;
    To* buffer = this->GetBuffer(capacity + 1);
    const size_t produced = brm_str_convert(CodePage, buffer, capacity, text, count);
    this->SetLength(produced);
  }
};

}  // namespace Brm
