// The texts that wrap: a screen narrower than the window's logical width
// (520 units are more than a 1,024-pixel screen at 192 DPI) leaves a long
// text less room than one line needs, in its row beside the row's other
// controls or as a row of its own. The text then wraps, and what holds it
// grows by the lines it needs beyond its first (a marked-up text, drawn
// from the top of its box, by the lines beyond the room its box gives it);
// the boxes that sum their rows (the option groups, the tracking rows and
// their panel) grow by as much.
#include <windows.h>

#include <algorithm>

#include "duilib/controls/group_box_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/text_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "needed_width.h"
#include "settings/dui_setting_wnd.h"
#include "settings/pmi_change_reminder.h"
#include "settings/tracking_field_row.h"

namespace {

bool Inside(DuiLib::CControlUI* outer, DuiLib::CControlUI* inner) {
  for (DuiLib::CControlUI* box = inner; box != nullptr; box = box->GetParent()) {
    if (box == outer) return true;
  }
  return false;
}

}  // namespace

void CDuiSettingWnd::RecordWrappingTexts() {
  const SettingsControls& c = controls_;
  wrappingTexts_.clear();
  const std::pair<DuiLib::CLabelUI*, DuiLib::CContainerUI*> texts[] = {
      {c.chk_publicEvent, c.publcEventLayout},
      {c.chk_joinbeforehost, c.panel_jbh},
      {c.chk_signedinuser, nullptr},
      {c.chk_audiowatermark, nullptr},
      {c.chk_saveandnotshowagain, c.panel_bottom_row},
      {c.personal_meetingid, c.panel_meetingid},
      {c.country_digest, c.panel_country_selector},
      {c.lb_needUpgrade, c.layout_durationWarning},
      {c.lb_alternatehost_error, nullptr},
  };
  for (const auto& [text, row] : texts) {
    if (text == nullptr) continue;
    WrappingText w;
    w.text = text;
    // A text without a height of its own fills its row.
    if (text->GetFixedHeight() != 0) w.box = text;
    w.row = row;
    w.boxHeight = text->GetFixedHeight();
    w.rowHeight = row != nullptr ? row->GetFixedHeight() : 0;
    w.autoWidth = text->GetAutoWidth();
    wrappingTexts_.push_back(w);
  }
  meetingIdGroupHeight_ = c.group_meetingidOption != nullptr ? c.group_meetingidOption->GetFixedHeight() : 0;
}

template <class Look>
void CDuiSettingWnd::ForEachWrappingText(const Look& look) const {
  for (const WrappingText& w : wrappingTexts_) look(w);
  for (const TrackingFieldRow* row : trackingRows_) {
    if (row->GetNameLabel() == nullptr) continue;
    WrappingText w;
    w.text = row->GetNameLabel();
    w.box = w.text;
    w.boxHeight = TrackingFieldRow::kNameHeight;
    w.boxTakesRest = true;
    w.autoWidth = true;
    look(w);
  }
  const CPMIChangeReminder* bar = pmiChangeReminder_;
  DuiLib::CControlUI* label = bar != nullptr ? bar->GetLabel() : nullptr;
  if (label != nullptr && bar->GetHolder() != nullptr) {
    WrappingText w;
    w.text = static_cast<DuiLib::CLabelUI*>(label->GetInterface(L"Label"));
    w.box = pmiChangeReminder_;
    w.row = bar->GetHolder();
    w.boxHeight = bar->GetLayoutHeight();
    w.rowHeight = bar->GetLayoutHeight();
    if (w.text != nullptr) look(w);
  }
}

void CDuiSettingWnd::FitWrappingTexts(int clientWidth, int barWidth) {
  if (manager_ == nullptr) return;
  // The boxes that sum their rows take their heights again only where a
  // text in them wraps or wrapped: elsewhere they stay as the DPI change
  // scaled them.
  const bool grown = WrappedHeight(controls_.rootPanel) != 0;
  const UINT scale = GetScaleFactor();
  ForEachWrappingText([&](const WrappingText& w) {
    DuiLib::CLabelUI* text = w.text;
    const bool markup = text->IsShowHtml();
    const bool shown = text->IsVisible() && (w.box == nullptr || w.box->IsVisible()) &&
                       (w.row == nullptr || w.row->IsVisible());
    int room = 0;
    if (clientWidth > 0 && shown) {
      const int width = clientWidth - (Inside(controls_.rootOptionPanel, text) ? barWidth : 0);
      room = RoomInRow(controls_.rootPanel, w.row, text, manager_, width);
    }
    const RECT textPadding = text->GetTextPadding(true);
    const int textRoom = room - textPadding.left - textPadding.right;
    const UINT style = text->GetTextStyle();
    const RECT unbounded = {0, 0, 99999, 9999};
    // A marked-up text always wraps where its room ends; a plain one is
    // measured on one line.
    const SIZE oneLine = markup ? SIZE{0, 0}
                                : DuiLib::CRenderEngine::NewGetTextSize(
                                      manager_->GetPaintDC(), manager_, text->GetText().GetData(),
                                      text->GetFont(), 0, DT_SINGLELINE, unbounded, true, manager_);
    int added = 0;
    if (textRoom > 0 && markup) {
      const int lines = text->CalcTextSize(RECT{0, 0, textRoom, 9999}).cy;
      const int sides = w.box == text ? 0 : SidesBetween(w.box, text, true);
      const int given = DuiLib::CHighDpi::ToPixel(w.boxHeight, scale) - std::max(sides, 0) - textPadding.top -
                        textPadding.bottom;
      added = std::max(lines - given, 0);
    } else if (textRoom > 0 && oneLine.cx > textRoom) {
      if ((style & DT_WORDBREAK) == 0) text->SetTextStyle((style & ~DT_SINGLELINE) | DT_WORDBREAK);
      // A text as wide as its one line takes the room its row leaves.
      if (w.autoWidth) {
        text->SetAutoWidth(false);
        text->SetFixedWidth(room, true);
      }
      // Lines drawn one above the other are centred as one line is.
      text->SetSmartValign(true);
      const RECT bounds = {0, 0, textRoom, 9999};
      const int lines =
          DuiLib::CRenderEngine::NewGetTextSize(manager_->GetPaintDC(), manager_, text->GetText().GetData(),
                                                text->GetFont(), 0, DT_WORDBREAK, bounds, true, manager_)
              .cy;
      // The first line stays where one line is drawn: beside a check box's
      // tick, which keeps its place.
      added = std::max<int>(lines - oneLine.cy, 0);
    } else if (!markup) {
      // Without any room, lines would not show the text either.
      if ((style & DT_WORDBREAK) != 0) text->SetTextStyle((style & ~DT_WORDBREAK) | DT_SINGLELINE);
      if (w.autoWidth && !text->GetAutoWidth()) text->SetAutoWidth(true);
    }
    // Each at its layout's height (none where it takes what its row leaves
    // it), or grown by the lines added.
    const auto grow = [added, scale](DuiLib::CControlUI* control, int height, bool takesRest) {
      if (control == nullptr) return;
      if (added == 0) {
        control->SetFixedHeight(takesRest ? 0 : height);
      } else {
        control->SetFixedHeight(DuiLib::CHighDpi::ToPixel(height, scale) + added, true);
      }
    };
    grow(w.box, w.boxHeight, w.boxTakesRest);
    grow(w.row, w.rowHeight, false);
  });
  if (grown || WrappedHeight(controls_.rootPanel) != 0) ApplyWrappedHeights();
}

int CDuiSettingWnd::WrappedHeight(DuiLib::CControlUI* panel) {
  int added = 0;
  ForEachWrappingText([&](const WrappingText& w) {
    DuiLib::CControlUI* row = w.row != nullptr ? static_cast<DuiLib::CControlUI*>(w.row) : w.box;
    // A box that takes what its row leaves it adds nothing.
    if (panel == nullptr || row == nullptr || !Inside(panel, row) || !row->IsVisible() ||
        !w.text->IsVisible() || row->GetFixedHeight() == 0)
      return;
    const int own = w.row != nullptr ? w.rowHeight : w.boxHeight;
    added += row->GetFixedHeight(true) - DuiLib::CHighDpi::ToPixel(own, GetScaleFactor());
  });
  return added;
}

int CDuiSettingWnd::LayoutHeightOf(DuiLib::CControlUI* box) const {
  for (const WrappingText& w : wrappingTexts_) {
    if (w.box == box && box != nullptr) return w.boxHeight;
  }
  return box != nullptr ? box->GetFixedHeight() : 0;
}

void CDuiSettingWnd::SetHeightWithWrapped(DuiLib::CControlUI* box, int height) {
  if (box == nullptr) return;
  box->SetFixedHeight(height);
  const int added = WrappedHeight(box);
  if (added != 0) box->SetFixedHeight(box->GetFixedHeight(true) + added, true);
}

void CDuiSettingWnd::ApplyMeetingOptionGroupHeight() {
  SetHeightWithWrapped(controls_.group_meetingOption, meetingOptionGroupHeight_);
}

void CDuiSettingWnd::ApplyWrappedHeights() {
  RelayoutTrackingRows();
  ApplyMeetingOptionGroupHeight();
  if (controls_.group_audioOption != nullptr)
    SetHeightWithWrapped(controls_.group_audioOption, AudioGroupHeightFor(audioColumns_));
  if (meetingIdGroupHeight_ > 0) SetHeightWithWrapped(controls_.group_meetingidOption, meetingIdGroupHeight_);
}
