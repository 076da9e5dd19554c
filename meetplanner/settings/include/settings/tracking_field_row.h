// TrackingFieldRow: one tracking field of the account in the settings
// window's tracking panel, built in code: the field's name with a colon,
// an editable combo box offering the proposed values with the meeting's
// value as its text, a grey hint beside it for an optional field, and an
// area under it (hidden) where the window may put a reminder.
//
// The controls belong to the toolkit tree; the row keeps pointers to them
// and a copy of the field's record.
#pragma once

#include <vector>

#include "brm/text/cstring.h"
#include "meetplanner/records/user_profile.h"

namespace DuiLib {
class CComboUI;
class CContainerUI;
class CHorizontalLayoutUI;
class CLabelUI;
class CVerticalLayoutUI;
}  // namespace DuiLib

class TrackingFieldRow {
 public:
  // The combo box's edit takes no more characters than this.
  static constexpr int kMaxValueLength = 50;
  static constexpr int kRowHeight = 48;
  // What the row leaves its name, which has no height of its own, above the
  // value box's line of 24.
  static constexpr int kNameHeight = 24;

  TrackingFieldRow() = default;
  TrackingFieldRow(const TrackingFieldRow&) = delete;
  TrackingFieldRow& operator=(const TrackingFieldRow&) = delete;

  // Creates the row at the end of `container`; nothing for a null one.
  void Build(DuiLib::CContainerUI* container, const TrackingFieldItem& item, int index);
  // Takes the row out of its container and destroys its controls.
  void Remove();

  // The record with the combo box's current text as its value.
  TrackingFieldItem GetItem() const;
  void SetItem(const TrackingFieldItem& item);
  // A required field needs a non-blank text or a chosen proposed value.
  bool IsValid() const;
  void SetVisible(bool visible);
  void SetRowHeight(int height);

  bool IsComboVisible() const;
  bool IsRequired() const { return item_.required; }
  DuiLib::CComboUI* GetCombo() const { return combo_; }
  DuiLib::CHorizontalLayoutUI* GetExtraArea() const { return extraArea_; }
  DuiLib::CVerticalLayoutUI* GetRowLayout() const { return row_; }
  DuiLib::CLabelUI* GetNameLabel() const { return nameLabel_; }
  // The line of the value box and, for an optional field, its hint.
  DuiLib::CHorizontalLayoutUI* GetLine() const { return line_; }
  // The value box's width (logical) as its attributes give it.
  int GetComboWidth() const { return comboWidth_; }

  // The proposed values of a "^^^"-joined text, in order.
  static std::vector<Brm::CStringT<wchar_t>> SplitValues(const Brm::CStringT<wchar_t>& joined);

 private:
  DuiLib::CContainerUI* container_ = nullptr;
  DuiLib::CVerticalLayoutUI* row_ = nullptr;
  DuiLib::CHorizontalLayoutUI* line_ = nullptr;
  DuiLib::CComboUI* combo_ = nullptr;
  DuiLib::CLabelUI* nameLabel_ = nullptr;
  DuiLib::CLabelUI* hintLabel_ = nullptr;
  DuiLib::CHorizontalLayoutUI* extraArea_ = nullptr;
  TrackingFieldItem item_;
  int comboWidth_ = 0;
};
