// Made by make_invisible_characters.py from Unicode 15.0.0's PropList.txt
// and DerivedCoreProperties.txt (Debian's unicode-data): edit that, not this.
#include "invisible_characters.h"

#include <algorithm>
#include <iterator>

namespace invitation_html {

namespace {

struct Range {
  char32_t first, last;
};

// White_Space or Default_Ignorable_Code_Point, sorted; a range a line.
// clang-format off
constexpr Range kInvisible[] = {
    {0x0009, 0x000D},
    {0x0020, 0x0020},
    {0x0085, 0x0085},
    {0x00A0, 0x00A0},
    {0x00AD, 0x00AD},
    {0x034F, 0x034F},
    {0x061C, 0x061C},
    {0x115F, 0x1160},
    {0x1680, 0x1680},
    {0x17B4, 0x17B5},
    {0x180B, 0x180F},
    {0x2000, 0x200F},
    {0x2028, 0x202F},
    {0x205F, 0x206F},
    {0x3000, 0x3000},
    {0x3164, 0x3164},
    {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0},
    {0xFFF0, 0xFFF8},
    {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
};
// clang-format on

}  // namespace

bool IsWhiteSpaceOrIgnorable(char32_t c) {
  const Range* after =
      std::upper_bound(std::begin(kInvisible), std::end(kInvisible), c,
                       [](char32_t point, const Range& range) { return point < range.first; });
  return after != std::begin(kInvisible) && c <= std::prev(after)->last;
}

}  // namespace invitation_html
