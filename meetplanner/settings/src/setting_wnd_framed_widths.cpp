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
#include <utility>

#include "duilib/controls/combo_ui.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/edit_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/option_ui.h"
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
  const std::pair<DuiLib::CControlUI*, DuiLib::CControlUI*> framed[] = {
      {controls_.combo_inviteLanguage, controls_.lb_inviteLanguage},
      {controls_.edit_pwd, controls_.chk_password},
  };
  for (const auto& [control, beside] : framed) {
    DuiLib::CContainerUI* row = RowOf(control);
    if (row == nullptr || control->GetFixedWidth() <= 0) continue;
    FramedControl f;
    f.control = control;
    f.row = row;
    f.width = control->GetFixedWidth();
    if (beside != nullptr && RowOf(beside) == row && beside->GetFixedWidth() > 0) {
      f.beside = beside;
      f.besideWidth = beside->GetFixedWidth();
    }
    framedControls_.push_back(f);
  }
}

std::vector<CDuiSettingWnd::FramedControl> CDuiSettingWnd::FramedControls() const {
  std::vector<FramedControl> framed = framedControls_;
  for (const TrackingFieldRow* row : trackingRows_) {
    if (row->GetCombo() == nullptr || row->GetLine() == nullptr) continue;
    FramedControl f;
    f.control = row->GetCombo();
    f.row = row->GetLine();
    f.width = row->GetComboWidth();
    framed.push_back(f);
  }
  return framed;
}

void CDuiSettingWnd::FitFramedControls(int clientWidth, int barWidth) {
  const UINT scale = GetScaleFactor();
  // At `width` pixels, or at the layout's width where that is no narrower.
  const auto setWidth = [scale](DuiLib::CControlUI* control, int width, int own) {
    if (width >= DuiLib::CHighDpi::ToPixel(own, scale)) {
      control->SetFixedWidth(own);
    } else {
      control->SetFixedWidth(width, true);
    }
  };
  for (const FramedControl& f : FramedControls()) {
    // The row is measured with both at the layout's widths.
    f.control->SetFixedWidth(f.width);
    if (f.beside != nullptr) f.beside->SetFixedWidth(f.besideWidth);
    if (manager_ == nullptr || clientWidth <= 0 || !f.control->IsVisible() || !f.row->IsVisible()) continue;
    const int own = DuiLib::CHighDpi::ToPixel(f.width, scale);
    int lacking = own - RoomInRow(controls_.rootPanel, f.row, f.control, manager_, clientWidth - barWidth);
    if (lacking <= 0) continue;
    if (f.beside != nullptr && f.beside->IsVisible()) {
      const int besideOwn = DuiLib::CHighDpi::ToPixel(f.besideWidth, scale);
      const int given = std::clamp(besideOwn - TextWidth(f.beside, manager_), 0, lacking);
      setWidth(f.beside, besideOwn - given, f.besideWidth);
      lacking -= given;
    }
    setWidth(f.control, std::max(own - lacking, 0), f.width);
  }
}
