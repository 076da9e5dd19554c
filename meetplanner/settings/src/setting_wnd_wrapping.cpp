// The check boxes whose text wraps: a screen narrower than the window's
// logical width (520 units are more than a 1,024-pixel screen at 192 DPI)
// leaves a long text less room than one line needs, in its row beside the
// row's other controls or as a row of its own among the options. The text
// then wraps, and the check box and its row grow by the lines it needs
// beyond its first; the meeting options' group grows by as much as its
// rows.
#include <windows.h>

#include <algorithm>

#include "duilib/controls/group_box_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "needed_width.h"
#include "settings/dui_setting_wnd.h"

namespace {

// The width in pixels that `row` leaves `control` among its other shown
// children, out of a client area `clientWidth` pixels wide; without a row,
// the width the boxes round `control` leave it.
int RoomInRow(DuiLib::CContainerUI* root, DuiLib::CContainerUI* row, DuiLib::CControlUI* control,
              DuiLib::CPaintManagerUI* manager, int clientWidth) {
  const int sides = SidesBetween(root, control);
  if (sides < 0) return 0;
  int others = 0, shown = 0;
  for (int i = 0; row != nullptr && i < row->GetCount(); ++i) {
    DuiLib::CControlUI* child = row->GetItemAt(i);
    if (child == nullptr || !child->IsVisible() || child->IsFloat()) continue;
    ++shown;
    if (child != control) others += NeededWidth(child, manager, true);
  }
  if (shown > 1) others += (shown - 1) * row->GetChildPadding(true);
  return clientWidth - sides - others;
}

bool Inside(DuiLib::CControlUI* outer, DuiLib::CControlUI* inner) {
  for (DuiLib::CControlUI* box = inner; box != nullptr; box = box->GetParent()) {
    if (box == outer) return true;
  }
  return false;
}

}  // namespace

void CDuiSettingWnd::FitWrappingCheckBoxes(int clientWidth, int barWidth) {
  if (manager_ == nullptr) return;
  // The group takes its height again only where a check box in it wraps
  // or wrapped: elsewhere it stays as the DPI change scaled it.
  DuiLib::CControlUI* group = controls_.group_meetingOption;
  const bool grown = WrappedHeight(group) != 0;
  for (const WrappingCheckBox& w : wrappingBoxes_) {
    DuiLib::CCheckBoxUI* box = w.box;
    const RECT padding = box->GetPadding(true);
    const RECT textPadding = box->GetTextPadding(true);
    const bool shown = box->IsVisible() && (w.row == nullptr || w.row->IsVisible());
    int room = 0;
    if (clientWidth > 0 && shown) {
      const int width = clientWidth - (Inside(controls_.rootOptionPanel, box) ? barWidth : 0);
      room = RoomInRow(controls_.rootPanel, w.row, box, manager_, width) - padding.left - padding.right;
    }
    const int textRoom = room - textPadding.left - textPadding.right;
    const UINT style = box->GetTextStyle();
    const RECT unbounded = {0, 0, 99999, 9999};
    const SIZE oneLine =
        DuiLib::CRenderEngine::NewGetTextSize(manager_->GetPaintDC(), manager_, box->GetText().GetData(),
                                              box->GetFont(), 0, DT_SINGLELINE, unbounded, true, manager_);
    // Without any room, lines would not show the text either.
    if (textRoom <= 0 || oneLine.cx <= textRoom) {
      if ((style & DT_WORDBREAK) != 0) box->SetTextStyle((style & ~DT_WORDBREAK) | DT_SINGLELINE);
      if (w.autoWidth && !box->GetAutoWidth()) box->SetAutoWidth(true);
      box->SetFixedHeight(w.boxHeight);
      if (w.row != nullptr) w.row->SetFixedHeight(w.rowHeight);
      continue;
    }
    const UINT wrapped = (style & ~DT_SINGLELINE) | DT_WORDBREAK;
    if (wrapped != style) box->SetTextStyle(wrapped);
    // A check box as wide as its one line takes the room its row leaves.
    if (w.autoWidth) {
      box->SetAutoWidth(false);
      box->SetFixedWidth(room, true);
    }
    // Lines drawn one above the other are centred as one line is.
    box->SetSmartValign(true);
    const RECT bounds = {0, 0, textRoom, 9999};
    const int lines =
        DuiLib::CRenderEngine::NewGetTextSize(manager_->GetPaintDC(), manager_, box->GetText().GetData(),
                                              box->GetFont(), 0, DT_WORDBREAK, bounds, true, manager_)
            .cy;
    // The box grows by the lines after the first, so that the first stays
    // where one line is drawn: beside the tick, which keeps its place.
    const int own = DuiLib::CHighDpi::ToPixel(w.boxHeight, GetScaleFactor());
    const int height = own + std::max<int>(lines - oneLine.cy, 0);
    box->SetFixedHeight(height, true);
    if (w.row != nullptr)
      w.row->SetFixedHeight(DuiLib::CHighDpi::ToPixel(w.rowHeight, GetScaleFactor()) + height - own, true);
  }
  if (grown || WrappedHeight(group) != 0) ApplyMeetingOptionGroupHeight();
}

int CDuiSettingWnd::WrappedHeight(DuiLib::CControlUI* panel) {
  int added = 0;
  for (const WrappingCheckBox& w : wrappingBoxes_) {
    DuiLib::CControlUI* row = w.row != nullptr ? static_cast<DuiLib::CControlUI*>(w.row) : w.box;
    if (panel == nullptr || !Inside(panel, row) || !row->IsVisible() || !w.box->IsVisible()) continue;
    const int own = w.row != nullptr ? w.rowHeight : w.boxHeight;
    added += row->GetFixedHeight(true) - DuiLib::CHighDpi::ToPixel(own, GetScaleFactor());
  }
  return added;
}

void CDuiSettingWnd::ApplyMeetingOptionGroupHeight() {
  DuiLib::CControlUI* group = controls_.group_meetingOption;
  if (group == nullptr) return;
  group->SetFixedHeight(meetingOptionGroupHeight_);
  const int added = WrappedHeight(group);
  if (added != 0) group->SetFixedHeight(group->GetFixedHeight(true) + added, true);
}
