// CEditUI: the toolkit's single-line text box (CNativeEditHostUI), whose
// native window may hold only its valid characters. Markup class name
// "Edit".
//
// Notifications (synchronous, wParam and lParam 0): "win_edit_start" and
// "win_edit_end" when the native window gets and loses the focus,
// "textchanged", "return" for Enter.
#pragma once

#include "duilib/controls/native_edit_host_ui.h"
#include "duilib/core/dui_string.h"

namespace DuiLib {

class CEditUI : public CNativeEditHostUI {
 public:
  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void NotifyGotAccFocus() override;
  bool TextIsAccValue() override { return true; }

  void SetValidChars(LPCWSTR chars) { m_sValidChars = chars != nullptr ? chars : L""; }
  CDuiString GetValidChars() const { return m_sValidChars; }
  void SetShowPromptTextWhenFocus(bool show) { m_bShowPromptTextWhenFocus = show; }
  bool IsShowPromptTextWhenFocus() const { return m_bShowPromptTextWhenFocus; }

 protected:
  CNativeEditWnd* MakeNativeWindow() override;

 private:
  CDuiString m_sValidChars;
};

}  // namespace DuiLib
