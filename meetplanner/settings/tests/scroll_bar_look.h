// Test helper: a shown vertical scroll bar as its user sees it. The toolkit
// outlines in pale blue every part of a scroll bar that its layout gives no
// picture (a layout without scroll bar defaults shows three pale squares);
// a bar drawn as its layout means it shows no such outline and a thumb that
// stands out from the bar's background.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"

namespace settings_test {

constexpr std::uint32_t kPartWithoutPicture = 0x85E4FF;

// What is wrong with the vertical scroll bar of `box` in `pixels`, the
// window's client area (`width` pixels a row, 0xRRGGBB); empty when nothing is.
inline std::vector<std::string> ScrollBarFaults(DuiLib::CContainerUI& box,
                                                const std::vector<std::uint32_t>& pixels, int width) {
  DuiLib::CScrollBarUI* bar = box.GetVerticalScrollBar();
  if (bar == nullptr || !bar->IsVisible()) return {"no scroll bar shows"};
  const RECT rc = bar->GetPos(true);
  const RECT thumb = bar->GetThumbRect();
  int outlined = 0, thumbInk = 0;
  for (int y = rc.top; y < rc.bottom; ++y) {
    for (int x = rc.left; x < rc.right; ++x) {
      const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
      outlined += pixel == kPartWithoutPicture ? 1 : 0;
      if (::PtInRect(&thumb, POINT{x, y}))
        thumbInk += pixel != pixels[static_cast<std::size_t>(y) * width + rc.left - 1] ? 1 : 0;
    }
  }
  std::vector<std::string> faults;
  if (outlined > 0) faults.push_back(std::to_string(outlined) + " pixels of parts drawn without a picture");
  if (thumbInk == 0) faults.push_back("no thumb shows");
  return faults;
}

}  // namespace settings_test
