/*
 * Builds and runs one row of controls for a tracking field: a name label, an editable combo box
 * with the allowed values, and a hint when the field is optional. Build creates the controls
 * inside the caller's container and keeps the item; GetItem then returns that item with the text
 * now in the box. SetItem and IsValid work on the same item and box. Remove takes the row down and
 * resets the control pointers, which the other methods test before use.
 */
#include "settings/tracking_field_row.h"

#include <windows.h>
#include <richedit.h>

#include <string>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/controls/combo_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/list_element_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/horizontal_layout_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "meetplanner/requests/planner_strings.h"

namespace {

constexpr UINT kOptionalHint = 122;

constexpr wchar_t kComboAttributes[] =
    L"padding=\"39,0,0,0\"\tfont=\"1\"\titemfont=\"1\"\twidth=\"340\"\theight=\"24\"\talign=\"left\""
    L"\tvalign=\"center\"\ttextpadding=\"4,0,25,0\""
    L"\tnormalimage=\"res='combox.png' restype='KPIMGRES' corner='8,8,40,8'\""
    L"\thotimage=\"res='combox_hover.png' restype='KPIMGRES' corner='8,8,40,8'\""
    L"\tfocusedimage=\"res='combox_pressed.png' restype='KPIMGRES' corner='8,8,40,8'\""
    L"\tdisabledimage=\"res='combox_disable.png' restype='KPIMGRES' corner='8,8,40,8'\""
    L"\tdropboxsize=\"0,250\"\titemtextpadding=\"10,2,13,2\"\teditable=\"true\"\tvisible=\"true\""
    L"\titemtextcolor=\"FF232333\"\titemhottextcolor=\"FFFFFFFF\"\titemselectedtextolor=\"FFFFFFFF\""
    L"\titemselectedbkcolor=\"FF0E71EB\"\titemhotbkcolor=\"FF0E71EB\"";

constexpr wchar_t kEditAttributes[] =
    L"multiline=\"false\" autohscroll=\"true\" wanttab=\"false\" rich=\"false\" align=\"left\" "
    L"valign=\"center\""
    L" inset=\"4,4,0,4\"";

}  // namespace

// Empty parts between separators are kept, but a separator at the end adds none: "A^^^B" gives A
// and B, "A^^^^^^B" gives A, an empty text and B, and "A^^^" gives just A. Empty text gives no
// values.
std::vector<Brm::CStringT<wchar_t>> TrackingFieldRow::SplitValues(const Brm::CStringT<wchar_t>& joined) {
  static const std::wstring kSeparator = L"^^^";
  const std::wstring text(joined.c_str());
  std::vector<Brm::CStringT<wchar_t>> values;
  std::size_t position = 0;
  while (!text.empty() && position < text.size()) {
    const std::size_t found = text.find(kSeparator, position);
    if (found == std::wstring::npos) {
      values.emplace_back(text.substr(position).c_str());
      break;
    }
    values.emplace_back(text.substr(position, found - position).c_str());
    position = found + kSeparator.size();
  }
  return values;
}

// Call Remove before building again. Build overwrites row_ and combo_ without taking the old row
// down, and a name label that is still set would not be added to the new row. A null container
// builds nothing.
void TrackingFieldRow::Build(DuiLib::CContainerUI* container, const TrackingFieldItem& item, int /*index*/) {
  if (container == nullptr) return;
  container_ = container;
  row_ = new DuiLib::CVerticalLayoutUI();
  row_->SetFixedHeight(kRowHeight);
  row_->SetAttribute(L"valign", L"center");
  container_->Add(row_);

  if (nameLabel_ == nullptr) {
    nameLabel_ = new DuiLib::CLabelUI();
    row_->Add(nameLabel_);
    nameLabel_->SetText((std::wstring(item.trackingField.c_str()) + L":").c_str());
    nameLabel_->SetAttribute(L"align", L"left,singleline");
    nameLabel_->SetAttribute(L"valign", L"center");
    nameLabel_->SetTextPadding(RECT{24, 0, 4, 0});
    nameLabel_->SetPadding(RECT{15, 0, 0, 0});
    nameLabel_->SetFont(1);
    nameLabel_->SetTextColor(0xFF333333);
    nameLabel_->SetAutoWidth(true);
  }

  line_ = new DuiLib::CHorizontalLayoutUI();
  line_->SetFixedHeight(24);
  row_->Add(line_);

  combo_ = new DuiLib::CComboUI();
  combo_->ApplyAttributeList(kComboAttributes);
  // Read after the attribute list is applied, because the width comes from there.
  comboWidth_ = combo_->GetFixedWidth();
  combo_->SetAttribute(L"dropbox", L"bordercolor=\"#FFF7F7FA\"");
  combo_->SetText(item.mtValue.c_str());
  line_->Add(combo_);

  if (DuiLib::CRichEditUI* edit = combo_->GetEdit()) {
    edit->SetLimitText(kMaxValueLength);
    edit->ApplyAttributeList(kEditAttributes);
    // A rich edit reports changes to its text only when ENM_CHANGE is in its event mask. It is
    // added to the existing mask so that the other events stay on.
    edit->SetEventMask(edit->GetEventMask() | ENM_CHANGE);
  }

  // The box and its edit are read by the field's name; their text is their value.
  for (DuiLib::CControlUI* control :
       {static_cast<DuiLib::CControlUI*>(combo_), static_cast<DuiLib::CControlUI*>(combo_->GetEdit())}) {
    if (DuiLib::CAccProxyObject* proxy = control != nullptr ? control->GetAccProxyObject() : nullptr)
      proxy->SetDisplayName(item.trackingField.c_str());
  }

  const std::vector<Brm::CStringT<wchar_t>> values = SplitValues(item.trackingValue);
  // Each value is inserted at its own index, so the drop-down keeps the order of trackingValue.
  for (std::size_t i = 0; i < values.size(); ++i) {
    auto* element = new DuiLib::CListLabelElementUI();
    element->SetText(values[i].c_str());
    combo_->AddAt(element, static_cast<int>(i));
  }

  if (!item.required) {
    hintLabel_ = new DuiLib::CLabelUI();
    line_->Add(hintLabel_);
    hintLabel_->SetText(LoadPlannerString(kOptionalHint).c_str());
    hintLabel_->SetTextColor(0xFF6E6E6E);  // 5.1:1 on white
    hintLabel_->SetAttribute(L"align", L"left,singleline");
    hintLabel_->SetAttribute(L"valign", L"center");
    hintLabel_->SetPadding(RECT{8, 0, 0, 0});
    hintLabel_->SetFont(1);
    hintLabel_->SetAutoWidth(true);
  }

  // The whole item is kept, since the controls show only part of it and GetItem has to return the
  // rest unchanged.
  item_ = item;

  extraArea_ = new DuiLib::CHorizontalLayoutUI();
  extraArea_->SetVisible(false);
  row_->Add(extraArea_);
}

// Takes the children out before the row and clears each pointer, so that later calls do not reach
// controls that are gone. hintLabel_ and line_ are merely cleared because they sit inside row_ and
// leave with it. A second call returns at once.
void TrackingFieldRow::Remove() {
  if (row_ == nullptr || container_ == nullptr) return;
  hintLabel_ = nullptr;
  if (nameLabel_ != nullptr) {
    row_->Remove(nameLabel_);
    nameLabel_ = nullptr;
  }
  if (combo_ != nullptr) {
    combo_->RemoveAll();
    combo_ = nullptr;
  }
  if (extraArea_ != nullptr) {
    row_->Remove(extraArea_);
    extraArea_ = nullptr;
  }
  container_->Remove(row_);
  row_ = nullptr;
  line_ = nullptr;
  container_ = nullptr;
}

// Typed text is not written back to item_. Call this before Remove if the text matters: afterwards
// the stored item comes back with its old value.
TrackingFieldItem TrackingFieldRow::GetItem() const {
  TrackingFieldItem item = item_;
  if (combo_ != nullptr) item.mtValue = combo_->GetText().GetData();
  return item;
}

// Without a combo box only the stored item changes. On a built row just the box's text follows;
// the label, the hint and the value list stay as Build made them.
void TrackingFieldRow::SetItem(const TrackingFieldItem& item) {
  item_ = item;
  if (combo_ == nullptr) return;
  // The selection has to go along with the text, because IsValid accepts a selected entry even
  // when the text is empty.
  if (item_.mtValue.IsEmpty()) combo_->SelectItem(-1, false, false);
  combo_->SetText(item_.mtValue.c_str());
}

// An optional field is always valid, and so is a row without its combo box. A required one needs
// text other than blanks or a selected entry, so "   " with nothing selected fails.
bool TrackingFieldRow::IsValid() const {
  if (!item_.required || combo_ == nullptr) return true;
  Brm::CStringT<wchar_t> text(combo_->GetText().GetData());
  text.Trim();
  return !text.IsEmpty() || combo_->GetCurSel() >= 0;
}

// The box is switched together with its row because IsComboVisible asks the box itself.
void TrackingFieldRow::SetVisible(bool visible) {
  if (row_ != nullptr) row_->SetVisible(visible);
  if (combo_ != nullptr) combo_->SetVisible(visible);
}

void TrackingFieldRow::SetRowHeight(int height) {
  if (row_ != nullptr) row_->SetFixedHeight(height);
}

bool TrackingFieldRow::IsComboVisible() const {
  return combo_ != nullptr && combo_->IsVisible();
}
