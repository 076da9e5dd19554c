// The video rows: a label and two choices in each, of the layout's fixed
// widths so that the choices of both rows stand in columns. A screen
// narrower than those widths need (360 units are more than a 1,024-pixel
// screen leaves the options at 240 DPI) would push the last choice under
// the options' scroll bar: the columns then give up the room beyond their
// texts, the last column first, alike in both rows.
#include <windows.h>

#include <algorithm>

#include "duilib/controls/control_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/layouts/container_ui.h"
#include "needed_width.h"
#include "settings/dui_setting_wnd.h"

void CDuiSettingWnd::FitVideoColumns(int clientWidth, int barWidth) {
  const SettingsControls& c = controls_;
  constexpr int kColumns = 3;
  DuiLib::CControlUI* const rows[][kColumns] = {
      {c.lb_videooptionhosttitle, c.radiobtn_hostvideoon, c.radiobtn_hostvideooff},
      {c.lb_videooptionattendeetitle, c.radiobtn_attendeevideoon, c.radiobtn_attendeevideooff}};
  for (const auto& row : rows) {
    for (DuiLib::CControlUI* control : row) {
      if (control == nullptr) return;
    }
  }
  // Pixels for a column narrowed, 0 for one at the layout's width.
  int narrowed[kColumns] = {};
  const int sides = SidesBetween(c.rootPanel, rows[0][0]);
  if (manager_ != nullptr && clientWidth > 0 && sides >= 0) {
    DuiLib::CControlUI* parent = rows[0][0]->GetParent();
    auto* row =
        parent != nullptr ? static_cast<DuiLib::CContainerUI*>(parent->GetInterface(L"Container")) : nullptr;
    int lacking = sides + barWidth - clientWidth;
    if (row != nullptr) lacking += (kColumns - 1) * row->GetChildPadding(true);
    int widths[kColumns] = {};
    for (int i = 0; i < kColumns; ++i) {
      const RECT padding = rows[0][i]->GetPadding(true);
      widths[i] = DuiLib::CHighDpi::ToPixel(videoColumnWidths_[i], GetScaleFactor());
      lacking += padding.left + widths[i] + padding.right;
    }
    for (int i = kColumns - 1; i >= 0 && lacking > 0; --i) {
      int text = 0;
      for (const auto& cells : rows) text = std::max(text, TextWidth(cells[i], manager_));
      const int given = std::clamp(widths[i] - text, 0, lacking);
      if (given > 0) narrowed[i] = widths[i] - given;
      lacking -= given;
    }
  }
  for (const auto& row : rows) {
    for (int i = 0; i < kColumns; ++i) {
      if (narrowed[i] > 0) {
        row[i]->SetFixedWidth(narrowed[i], true);
      } else {
        row[i]->SetFixedWidth(videoColumnWidths_[i]);
      }
    }
  }
}
