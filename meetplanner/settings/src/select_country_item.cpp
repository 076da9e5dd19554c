/*
 * Puts one country into a list as a row: a check box with the country's name, whose changes reach
 * a sink together with the country's code. The constructor fills the row from a markup layout, and
 * DoInit then finds the check box by name, gives it its text and state, and listens to it. The
 * later methods work through that saved pointer and test it first, since a layout without the
 * check box leaves it null. For screen readers, a proxy asks the row for its interfaces and turns
 * the answers into state flags.
 */
#include "settings/select_country_item.h"

#include <cwchar>

#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/list_interfaces.h"
#include "duilib/controls/option_ui.h"
#include "duilib/core/event_source.h"
#include "duilib/markup/dialog_builder.h"
#include "duilib/window/notify_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace {

constexpr int kRowHeight = 20;  // logical units
constexpr DWORD kCurrentRowTextColor = 0xFFFFFFFF;

}  // namespace

// The Option interface yields only a COptionUI, so the class name is compared too before the
// downcast to CCheckBoxUI. A null control, one that is no option, or an option with another class
// name gives null.
DuiLib::CCheckBoxUI* AsCheckBox(DuiLib::CControlUI* control) {
  auto* option =
      control != nullptr ? static_cast<DuiLib::COptionUI*>(control->GetInterface(L"Option")) : nullptr;
  return option != nullptr && wcscmp(option->GetClass(), L"CheckBoxUI") == 0
             ? static_cast<DuiLib::CCheckBoxUI*>(option)
             : nullptr;
}

CSelectCountryItem::CSelectCountryItem(DuiLib::CPaintManagerUI* manager,
                                       DuiLib::IDialogBuilderCallback* callback, const wchar_t* rowLayout,
                                       const Brm::CStringT<wchar_t>& code, const Brm::CStringT<wchar_t>& name,
                                       bool checked, IOnClickCountrySink* sink)
    : sink_(sink), code_(code), name_(name), accName_(name), initialCheck_(checked) {
  if (rowLayout != nullptr && *rowLayout != L'\0') {
    DuiLib::CDialogBuilder builder;
    builder.Create(DuiLib::STRINGorID(rowLayout), nullptr, callback, manager, this);
  }
  SetFixedHeight(kRowHeight);
}

LPVOID CSelectCountryItem::GetInterface(LPCWSTR name) {
  // The pointer leaves as void, so a caller must cast it back to exactly CSelectCountryItem, as
  // GetControlStatus does.
  if (name != nullptr && wcscmp(name, L"SelectCountryItem") == 0) return this;
  return CListContainerElementUI::GetInterface(name);
}

void CSelectCountryItem::DoInit() {
  CListContainerElementUI::DoInit();
  DuiLib::CControlUI* found = FindSubControl(L"chk_country");
  checkBox_ = AsCheckBox(found);
  if (checkBox_ == nullptr) return;
  // Set with the quiet setter and before the handler is attached, so the starting state does not
  // reach the sink as if the user had chosen it.
  checkBox_->SetCheckWithoutNotify(initialCheck_);
  checkBox_->SetText(name_.c_str());
  // The list is the one Tab stop of the countries: its rows are reached by
  // the arrows and checked by Space, never each by its own Tab.
  checkBox_->SetKeyboardEnabled(false);
  checkBox_->OnNotify += DuiLib::MakeDelegate(this, &CSelectCountryItem::OnCheckBoxNotify);
  // Saved before the row can be highlighted; read after Select(true) it would be the highlight's
  // white, and Select(false) could not restore the layout's colour.
  textColor_ = checkBox_->GetTextColor();
}

bool CSelectCountryItem::OnCheckBoxNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg != nullptr && checkBox_ != nullptr && msg->pSender == checkBox_ && msg->sType == L"selectchanged" &&
      sink_ != nullptr) {
    sink_->OnClickCountry(code_, checkBox_->GetCheck());
  }
  return false;
}

bool CSelectCountryItem::Select(bool select) {
  if (checkBox_ != nullptr) checkBox_->SetTextColor(select ? kCurrentRowTextColor : textColor_);
  return CListContainerElementUI::Select(select);
}

void CSelectCountryItem::SetVisible(bool visible) {
  CListContainerElementUI::SetVisible(visible);
  if (!IsSelected() && checkBox_ != nullptr) checkBox_->SetTextColor(textColor_);
}

// Only the check box changes; the row's own enabled state is not touched, so IsCheckBoxEnabled is
// the way to ask for the result.
void CSelectCountryItem::SetEnabled(bool enable) {
  if (checkBox_ != nullptr) checkBox_->SetEnabled(enable);
}

bool CSelectCountryItem::IsCheckBoxEnabled() const {
  return checkBox_ != nullptr && checkBox_->IsEnabled();
}

bool CSelectCountryItem::IsChecked() const {
  return checkBox_ != nullptr && checkBox_->GetCheck();
}

void CSelectCountryItem::SetCheck(bool checked) {
  if (checkBox_ != nullptr) checkBox_->SetCheck(checked);
}

DuiLib::CAccProxyObject* CSelectCountryItem::GetAccProxyObject() {
  return GetOrCreateAccProxy<CSelectCountryItemProxy>();
}

DWORD CSelectCountryItemProxy::GetControlStatus(DuiLib::CControlUI* control) {
  if (control == nullptr) return 0;
  DWORD state = 0;
  auto* item = static_cast<DuiLib::IListItemUI*>(control->GetInterface(L"ListItem"));
  // The keyboard focus belongs to the list, so the selected row is reported as focused too, which
  // lets a screen reader follow the arrows.
  if (item != nullptr && item->IsSelected()) state |= STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED;
  if (!control->IsVisible()) state |= STATE_SYSTEM_INVISIBLE;
  if (!control->IsEnabled()) state |= STATE_SYSTEM_UNAVAILABLE;
  auto* row = static_cast<CSelectCountryItem*>(control->GetInterface(L"SelectCountryItem"));
  if (row != nullptr && row->IsChecked()) state |= STATE_SYSTEM_CHECKED;
  return state;
}

void CVerticalLayoutUIWithFocusBorder::PaintBorder(HDC hDC) {
  // The border size is only a switch here: above 0 the default focus frame is drawn, at 0 nothing
  // is.
  if (GetBorderSize() > 0) PaintDefaultFocusFrame(hDC, nullptr);
}
