// CEditUI: the single-line edit's own attributes and answers.
#include "duilib/controls/edit_ui.h"

#include <cwchar>
#include <new>

#include "edit_wnd.h"

namespace DuiLib {

LPCWSTR CEditUI::GetClass() const {
  return L"EditUI";
}

LPVOID CEditUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"Edit") == 0) return static_cast<CEditUI*>(this);
  return CLabelUI::GetInterface(name);
}

CNativeEditWnd* CEditUI::MakeNativeWindow() {
  return new (std::nothrow) CEditWnd(this);
}

void CEditUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"showprompttextwhenfocus") == 0) {
    SetShowPromptTextWhenFocus(wcscmp(value, L"true") == 0);
  } else if (wcscmp(name, L"validchars") == 0) {
    SetValidChars(value);
  } else {
    CNativeEditHostUI::SetAttribute(name, value);
  }
}

void CEditUI::NotifyGotAccFocus() {
  // A password edit announces nothing of itself on focus.
  if (IsPasswordMode()) return;
  CLabelUI::NotifyGotAccFocus();
}

}  // namespace DuiLib
