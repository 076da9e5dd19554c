// The bottom row: the save-and-don't-show-again check box beside Cancel and
// Continue. A screen narrower than the window's logical width (520 units
// are more than a 1,024-pixel screen at 192 DPI) leaves the check box less
// than its text needs on one line; the text then wraps, and the check box
// and its row grow by the lines it needs beyond their own height.
#include <windows.h>

#include <algorithm>

#include "duilib/controls/option_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "needed_width.h"
#include "settings/dui_setting_wnd.h"

namespace {

// The width in pixels that `row` leaves `control` among its other shown
// children, out of a client area `clientWidth` pixels wide.
int RoomInRow(DuiLib::CContainerUI* root, DuiLib::CContainerUI* row, DuiLib::CControlUI* control,
              DuiLib::CPaintManagerUI* manager, int clientWidth) {
  const int sides = SidesBetween(root, control);
  if (sides < 0) return 0;
  int others = 0, shown = 0;
  for (int i = 0; i < row->GetCount(); ++i) {
    DuiLib::CControlUI* child = row->GetItemAt(i);
    if (child == nullptr || !child->IsVisible() || child->IsFloat()) continue;
    ++shown;
    if (child != control) others += NeededWidth(child, manager, true);
  }
  if (shown > 1) others += (shown - 1) * row->GetChildPadding(true);
  return clientWidth - sides - others;
}

}  // namespace

void CDuiSettingWnd::FitBottomRow(int clientWidth) {
  DuiLib::CCheckBoxUI* box = controls_.chk_saveandnotshowagain;
  DuiLib::CContainerUI* row = controls_.panel_bottom_row;
  if (box == nullptr || row == nullptr || manager_ == nullptr || saveBoxHeight_ <= 0) return;
  const RECT padding = box->GetPadding(true);
  const RECT textPadding = box->GetTextPadding(true);
  int textRoom = 0;
  if (clientWidth > 0) {
    textRoom = RoomInRow(controls_.rootPanel, row, box, manager_, clientWidth) - padding.left -
               padding.right - textPadding.left - textPadding.right;
  }
  const UINT style = box->GetTextStyle();
  const RECT unbounded = {0, 0, 99999, 9999};
  const int oneLine =
      DuiLib::CRenderEngine::NewGetTextSize(manager_->GetPaintDC(), manager_, box->GetText().GetData(),
                                            box->GetFont(), 0, DT_SINGLELINE, unbounded, true, manager_)
          .cx;
  // Without any room, lines would not show the text either.
  if (textRoom <= 0 || oneLine <= textRoom) {
    if ((style & DT_WORDBREAK) != 0) box->SetTextStyle((style & ~DT_WORDBREAK) | DT_SINGLELINE);
    box->SetFixedHeight(saveBoxHeight_);
    row->SetFixedHeight(bottomRowHeight_);
    return;
  }
  const UINT wrapped = (style & ~DT_SINGLELINE) | DT_WORDBREAK;
  if (wrapped != style) box->SetTextStyle(wrapped);
  // Lines drawn one above the other are centred as one line is.
  box->SetSmartValign(true);
  const RECT bounds = {0, 0, textRoom, 9999};
  const int lines =
      DuiLib::CRenderEngine::NewGetTextSize(manager_->GetPaintDC(), manager_, box->GetText().GetData(),
                                            box->GetFont(), 0, DT_WORDBREAK, bounds, true, manager_)
          .cy;
  const int own = DuiLib::CHighDpi::ToPixel(saveBoxHeight_, GetScaleFactor());
  const int height = std::max<int>(own, textPadding.top + lines + textPadding.bottom);
  box->SetFixedHeight(height, true);
  row->SetFixedHeight(DuiLib::CHighDpi::ToPixel(bottomRowHeight_, GetScaleFactor()) + height - own, true);
}
