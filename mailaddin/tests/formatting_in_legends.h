// The shape that once multiplied the filter's output: formatting elements,
// none alike, each holding a legend, then bold elements to the size, a
// button and the formatting's end tags. Each end moves the button out of
// a legend; a bold element the formatting list no longer holds leaves the
// stack at the first, as in a browser, and is not written again at each.
#pragma once

#include <cstddef>
#include <string>

namespace formatting_in_legends {

// The text, `size` characters long at most.
inline std::wstring Text(size_t size) {
  std::wstring legends, ends;
  const wchar_t* const kNames[] = {L"em", L"i", L"u", L"s", L"tt", L"code", L"big", L"small"};
  for (int i = 0; i < 23; ++i) {
    const std::wstring name = kNames[i % 8];
    legends += L"<" + name + L" id=" + std::to_wstring(i) + L"><legend>";
    ends = L"</" + name + L">" + ends;
  }
  ends = L"<button>" + ends;
  std::wstring text = legends;
  text.reserve(size);
  while (text.size() + 3 + ends.size() <= size) text += L"<b>";
  return text + ends;
}

}  // namespace formatting_in_legends
