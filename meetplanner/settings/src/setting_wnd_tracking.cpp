// The settings window's tracking fields: one row per field of the account
// in "panel_tracking", filled from the state, read back at Continue, and
// counted in the meeting options' height.
#include <windows.h>

#include "duilib/controls/combo_ui.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/horizontal_layout_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "settings/dui_setting_wnd.h"
#include "settings/pmi_change_reminder.h"
#include "settings/tracking_field_row.h"

// Replaces the whole set of rows. The old ones are cleared before the panel is looked at, so
// without a panel no rows are left.
void CDuiSettingWnd::BuildTrackingRows(const std::vector<TrackingFieldItem>& items) {
  ClearTrackingRows();
  DuiLib::CContainerUI* panel = controls_.panel_tracking;
  if (panel == nullptr) return;
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* row = new TrackingFieldRow();
    row->Build(panel, items[i], static_cast<int>(i));
    trackingRows_.push_back(row);
  }
  // Added once, after the first set of rows. ClearTrackingRows leaves it in the panel, so a
  // rebuild does not add a second one.
  if (trackingSpacer_ == nullptr) {
    trackingSpacer_ = new DuiLib::CControlUI();
    panel->Add(trackingSpacer_);
  }
}

void CDuiSettingWnd::ClearTrackingRows() {
  for (TrackingFieldRow* row : trackingRows_) {
    // The row takes itself out of the panel while its object still exists; only then is the object
    // freed.
    row->Remove();
    delete row;
  }
  trackingRows_.clear();
}

// Frees the row objects without calling Remove and forgets the spacer, so the next build creates a
// new one. On a panel that stays in use, the old spacer would remain beside the new one;
// ClearTrackingRows is for that case.
void CDuiSettingWnd::DropTrackingRows() {
  for (TrackingFieldRow* row : trackingRows_) delete row;
  trackingRows_.clear();
  trackingSpacer_ = nullptr;
}

void CDuiSettingWnd::PushTrackingValuesToRows() {
  const std::vector<TrackingFieldItem>& fields = model_.state.panel_tracking;
  // Pairs fields and rows by index and stops at the shorter list: with 3 fields and 2 rows, the
  // third field is not shown.
  for (std::size_t i = 0; i < fields.size() && i < trackingRows_.size(); ++i)
    trackingRows_[i]->SetItem(fields[i]);
}

void CDuiSettingWnd::ReadTrackingRows() {
  // With no rows built, the state keeps its fields; going on would replace them with an empty
  // list.
  if (trackingRows_.empty()) return;
  std::vector<TrackingFieldItem> fields;
  for (const TrackingFieldRow* row : trackingRows_) fields.push_back(row->GetItem());
  model_.state.panel_tracking = fields;
}

// One invalid row is enough for false; with no rows the answer is true.
bool CDuiSettingWnd::AreTrackingRowsValid() const {
  for (const TrackingFieldRow* row : trackingRows_) {
    if (!row->IsValid()) return false;
  }
  return true;
}

bool CDuiSettingWnd::HandleTrackingNotify(DuiLib::TNotifyUI& msg) {
  if (msg.sType != L"textchanged" && msg.sType != L"cmb_dropdown_closed") return false;
  for (TrackingFieldRow* row : trackingRows_) {
    DuiLib::CComboUI* combo = row->GetCombo();
    // A row without a combo cannot be the sender, and its edit could not be asked for below.
    if (combo == nullptr) continue;
    if (msg.sType == L"cmb_dropdown_closed" && msg.pSender == combo) {
      UpdateContinueButton();
      return true;
    }
    if (msg.sType == L"textchanged" && msg.pSender == combo->GetEdit()) {
      // The row grows by the bar (RelayoutTrackingRows).
      ShowPMIChangeReminder(row->GetExtraArea());
      UpdateContinueButton();
      return true;
    }
  }
  return false;
}

// Returns the panel's height in layout units, without the lines that wrapped texts add:
// SetHeightWithWrapped puts those on the controls alone. A row whose combo is hidden adds no row
// height, but a visible bar in it still counts.
int CDuiSettingWnd::RelayoutTrackingRows() {
  int height = 0;
  for (TrackingFieldRow* row : trackingRows_) {
    if (row->IsComboVisible()) height += TrackingFieldRow::kRowHeight;
    // A row grows by the reminder bar in its extra area.
    DuiLib::CHorizontalLayoutUI* extra = row->GetExtraArea();
    const int bar = extra != nullptr && extra->IsVisible() && pmiChangeReminder_ != nullptr
                        ? pmiChangeReminder_->GetLayoutHeight()
                        : 0;
    height += bar;
    SetHeightWithWrapped(row->GetRowLayout(), TrackingFieldRow::kRowHeight + bar);
  }
  SetHeightWithWrapped(controls_.panel_tracking, height);
  return height;
}

// Required rows are left as they are; the others follow the expanded state.
void CDuiSettingWnd::ShowTrackingRowsForMore(bool expanded) {
  for (TrackingFieldRow* row : trackingRows_) {
    if (!row->IsRequired()) row->SetVisible(expanded);
  }
  if (pmiChangeReminder_ == nullptr || pmiChangeReminder_->GetHolder() == nullptr) return;
  DuiLib::CContainerUI* holder = pmiChangeReminder_->GetHolder();
  // The bar's holder first follows the expanded state like an optional row. The loop below shows
  // it again if it sits in a required row, which stays in view when collapsed.
  holder->SetVisible(expanded);
  for (TrackingFieldRow* row : trackingRows_) {
    if (row->IsRequired() && row->GetExtraArea() == holder) holder->SetVisible(true);
  }
}
