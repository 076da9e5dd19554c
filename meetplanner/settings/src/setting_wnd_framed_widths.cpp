// The lists and edits of a fixed width that stand beside other controls in
// a row: the invitation language's list beside its label, the passcode's
// box beside its check box, and each tracking row's value box beside its
// hint. A screen narrower than the window's logical width (360 units are
// more than a 1,024-pixel screen leaves the options at 240 DPI) would push
// such a box past its row, cutting its border and its list's arrow, and
// the hint beside it out of the window: the box then gives up the width
// its row lacks.
#include <windows.h>

#include <algorithm>

#include "duilib/controls/combo_ui.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/edit_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/horizontal_layout_ui.h"
#include "needed_width.h"
#include "settings/dui_setting_wnd.h"
#include "settings/tracking_field_row.h"

namespace {

DuiLib::CContainerUI* RowOf(DuiLib::CControlUI* control) {
  DuiLib::CControlUI* parent = control != nullptr ? control->GetParent() : nullptr;
  return parent != nullptr ? static_cast<DuiLib::CContainerUI*>(parent->GetInterface(L"Container")) : nullptr;
}

}  // namespace

void CDuiSettingWnd::RecordFramedControls() {
  framedControls_.clear();
  DuiLib::CControlUI* const framed[] = {controls_.combo_inviteLanguage, controls_.edit_pwd};
  for (DuiLib::CControlUI* control : framed) {
    DuiLib::CContainerUI* row = RowOf(control);
    if (row == nullptr || control->GetFixedWidth() <= 0) continue;
    framedControls_.push_back({control, row, control->GetFixedWidth()});
  }
}

std::vector<CDuiSettingWnd::FramedControl> CDuiSettingWnd::FramedControls() const {
  std::vector<FramedControl> framed = framedControls_;
  for (const TrackingFieldRow* row : trackingRows_) {
    if (row->GetCombo() != nullptr && row->GetLine() != nullptr)
      framed.push_back({row->GetCombo(), row->GetLine(), row->GetComboWidth()});
  }
  return framed;
}

void CDuiSettingWnd::FitFramedControls(int clientWidth, int barWidth) {
  for (const FramedControl& f : FramedControls()) {
    const int own = DuiLib::CHighDpi::ToPixel(f.width, GetScaleFactor());
    int width = own;
    if (manager_ != nullptr && clientWidth > 0 && f.control->IsVisible() && f.row->IsVisible()) {
      const int room = RoomInRow(controls_.rootPanel, f.row, f.control, manager_, clientWidth - barWidth);
      width = std::clamp(room, 0, own);
    }
    if (width == own) {
      f.control->SetFixedWidth(f.width);
    } else {
      f.control->SetFixedWidth(width, true);
    }
  }
}
