// CEditUI: the single-line edit, its native window's life and its painting.
#include "duilib/controls/edit_ui.h"

#include <cwchar>

#include "duilib/accessibility/acc_edit_proxy.h"
#include "duilib/controls/control_alive_guard.h"
#include "duilib/core/high_dpi.h"
#include "duilib/core/value_parsers.h"
#include "duilib/drawing/global_font.h"
#include "duilib/window/paint_manager_ui.h"
#include "edit_wnd.h"

namespace DuiLib {

// What the native window sees of the edit.
class CEditUI::Owner final : public INativeEditOwner {
 public:
  explicit Owner(CEditUI* edit) : m_edit(edit) {}
  CLabelUI* EditControl() override { return m_edit; }
  UINT EditMaxChar() const override { return m_edit->m_uMaxChar; }
  bool EditReadOnly() const override { return m_edit->m_bReadOnly; }
  bool EditPasswordMode() const override { return m_edit->m_bPasswordMode; }
  wchar_t EditPasswordChar() const override { return m_edit->m_cPasswordChar; }
  DWORD EditNativeBkColor() const override { return m_edit->m_dwEditbkColor; }
  UINT EditWindowStyles() const override { return m_edit->m_uWindowStyls; }
  CDuiString EditPromptText() const override { return m_edit->m_sPromptText; }
  bool EditPromptWhileFocused() const override { return m_edit->m_bShowPromptTextWhenFocus; }
  DWORD EditPromptColor() const override { return 0xFF808080; }
  HFONT EditFallbackFont() override {
    CPaintManagerUI* manager = m_edit->GetManager();
    return manager != nullptr ? manager->GetDefaultFont() : nullptr;
  }
  void EditNativeTextChanged(const CDuiString& text) override {
    // The system edit also reports a change for a character it refused at
    // the limit, and for a text set to what it was: only a real change is
    // passed on.
    if (text == m_edit->m_sText) return;
    m_edit->m_sText = text;
    if (m_edit->m_pManager != nullptr) m_edit->m_pManager->SendNotify(m_edit, L"textchanged");
  }
  void EditNativeWindowGone() override { m_edit->m_pWindow = nullptr; }

 private:
  CEditUI* m_edit;
};

CEditUI::CEditUI() : m_pOwner(new Owner(this)) {
  SetTextPadding(RECT{4, 3, 4, 3});
  SetBkColor(0xFFFFFFFF);
}

CEditUI::~CEditUI() {
  if (m_pWindow != nullptr) {
    CEditWnd* window = m_pWindow;
    m_pWindow = nullptr;
    window->ForgetOwner();
    window->Dispose();
  }
  delete m_pOwner;
}

LPCWSTR CEditUI::GetClass() const {
  return L"EditUI";
}

LPVOID CEditUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"Edit") == 0) return static_cast<CEditUI*>(this);
  return CLabelUI::GetInterface(name);
}

UINT CEditUI::GetControlFlags() const {
  if (!IsEnabled()) return CControlUI::GetControlFlags();
  return UIFLAG_TABSTOP | UIFLAG_SETCURSOR | UIFLAG_WANT_VIRTUAL_KEYBOARD;
}

HWND CEditUI::GetEditWnd() const {
  if (m_pWindow == nullptr || !::IsWindow(m_pWindow->GetHWND())) return nullptr;
  return m_pWindow->GetHWND();
}

void CEditUI::SetText(LPCWSTR text) {
  m_sText = text != nullptr ? text : L"";
  if (m_pWindow != nullptr && ::IsWindow(m_pWindow->GetHWND())) {
    ::SetWindowTextW(m_pWindow->GetHWND(), m_sText.GetData());
  }
  // The text is the control's accessible value.
  if (m_pManager != nullptr) AccNotifyControlEvent(EVENT_OBJECT_VALUECHANGE, this);
  Invalidate();
}

void CEditUI::SetMaxChar(UINT max) {
  m_uMaxChar = max;
  if (HWND hwnd = GetEditWnd()) ::SendMessageW(hwnd, EM_LIMITTEXT, m_uMaxChar, 0);
}

void CEditUI::SetReadOnly(bool readOnly) {
  if (m_bReadOnly == readOnly) return;
  m_bReadOnly = readOnly;
  if (HWND hwnd = GetEditWnd()) ::SendMessageW(hwnd, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
  Invalidate();
}

void CEditUI::SetNumberOnly(bool numberOnly) {
  if (numberOnly) {
    m_uWindowStyls |= ES_NUMBER;
  } else {
    m_uWindowStyls &= ~static_cast<UINT>(ES_NUMBER);
  }
}

void CEditUI::SetPasswordMode(bool password) {
  if (m_bPasswordMode == password) return;
  m_bPasswordMode = password;
  // The system edit takes its password style only when it is created: the
  // mask is switched on the live window too, or a password typed next would
  // show in clear.
  if (HWND hwnd = GetEditWnd()) {
    ::SendMessageW(hwnd, EM_SETPASSWORDCHAR, password ? m_cPasswordChar : 0, 0);
    ::InvalidateRect(hwnd, nullptr, TRUE);
  }
  Invalidate();
}

void CEditUI::SetPasswordChar(wchar_t ch) {
  if (m_cPasswordChar == ch) return;
  m_cPasswordChar = ch;
  if (HWND hwnd = GetEditWnd(); hwnd != nullptr && m_bPasswordMode) {
    ::SendMessageW(hwnd, EM_SETPASSWORDCHAR, ch, 0);
  }
  Invalidate();
}

void CEditUI::SetNormalImage(LPCWSTR image) {
  m_sNormalImage = image != nullptr ? image : L"";
  Invalidate();
}

void CEditUI::SetHotImage(LPCWSTR image) {
  m_sHotImage = image != nullptr ? image : L"";
  Invalidate();
}

void CEditUI::SetFocusedImage(LPCWSTR image) {
  m_sFocusedImage = image != nullptr ? image : L"";
  Invalidate();
}

void CEditUI::SetDisabledImage(LPCWSTR image) {
  m_sDisabledImage = image != nullptr ? image : L"";
  Invalidate();
}

void CEditUI::SetSel(long start, long end) {
  if (HWND hwnd = GetEditWnd()) ::SendMessageW(hwnd, EM_SETSEL, static_cast<WPARAM>(start), end);
}

void CEditUI::SetSelAll() {
  SetSel(0, -1);
}

void CEditUI::SetReplaceSel(LPCWSTR text) {
  if (HWND hwnd = GetEditWnd()) {
    ::SendMessageW(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text != nullptr ? text : L""));
  }
}

void CEditUI::SetPromptText(LPCWSTR text) {
  m_sPromptText = text != nullptr ? text : L"";
  Invalidate();
}

void CEditUI::SetEnabled(bool enable) {
  CControlUI::SetEnabled(enable);
  if (!IsEnabled()) m_uButtonState = 0;
}

void CEditUI::HideNativeWindow() {
  if (m_pWindow == nullptr) return;
  m_pWindow->ShowWindow(false, true);
  if (IsFocused() && m_pManager != nullptr) m_pManager->SetFocus(nullptr);
}

void CEditUI::SetVisible(bool visible) {
  CControlUI::SetVisible(visible);
  if (!IsVisible()) HideNativeWindow();
}

void CEditUI::SetInternVisible(bool visible) {
  // Recorded, so that a page that hides the edit hides its native window.
  CControlUI::SetInternVisible(visible);
  if (!IsVisible()) HideNativeWindow();
}

void CEditUI::SetPos(RECT rc, bool pixels) {
  CControlUI::SetPos(ToPixels(rc, pixels), true);
  if (HWND hwnd = GetEditWnd()) {
    const RECT native = CNativeEditWnd::NativeRect(this);
    ::SetWindowPos(hwnd, nullptr, native.left, native.top, native.right - native.left,
                   native.bottom - native.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

SIZE CEditUI::EstimateSize(SIZE szAvailable, bool pixels) {
  if (GetFixedHeight(true) != 0) return CControlUI::EstimateSize(szAvailable, pixels);
  int height = CHighDpi::ToPixel(6, this);
  if (m_pManager != nullptr) height += m_pManager->GetFontHeight(GetFont(), GetScaleFactor());
  return SIZE{GetFixedWidth(pixels), pixels ? height : ToLogical(height, false)};
}

void CEditUI::ShowNativeWindow() {
  if (m_pManager == nullptr) return;
  if (m_pWindow == nullptr) m_pWindow = new (std::nothrow) CEditWnd(this);
  if (m_pWindow == nullptr) return;
  m_pWindow->Init(m_pOwner);
}

void CEditUI::DoEvent(TEventUI& event) {
  if (ForwardMouseWhileDisabled(event)) return;
  if (native_edit::HandleEditEvent(
          this, event, m_uButtonState, m_pWindow != nullptr, [this]() { ShowNativeWindow(); },
          [this]() { return GetEditWnd(); })) {
    return;
  }
  CLabelUI::DoEvent(event);
}

void CEditUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  const bool on = wcscmp(value, L"true") == 0;
  if (wcscmp(name, L"readonly") == 0) {
    SetReadOnly(on);
  } else if (wcscmp(name, L"showprompttextwhenfocus") == 0) {
    SetShowPromptTextWhenFocus(on);
  } else if (wcscmp(name, L"numberonly") == 0) {
    SetNumberOnly(on);
  } else if (wcscmp(name, L"password") == 0) {
    SetPasswordMode(on);
  } else if (wcscmp(name, L"maxchar") == 0) {
    SetMaxChar(static_cast<UINT>(wcstoul(value, nullptr, 10)));
  } else if (wcscmp(name, L"normalimage") == 0) {
    SetNormalImage(value);
  } else if (wcscmp(name, L"hotimage") == 0) {
    SetHotImage(value);
  } else if (wcscmp(name, L"focusedimage") == 0) {
    SetFocusedImage(value);
  } else if (wcscmp(name, L"disabledimage") == 0) {
    SetDisabledImage(value);
  } else if (wcscmp(name, L"nativebkcolor") == 0) {
    SetNativeEditBkColor(ToColor(value));
  } else if (wcscmp(name, L"prompttext") == 0) {
    SetPromptText(value);
  } else if (wcscmp(name, L"validchars") == 0) {
    SetValidChars(value);
  } else {
    CLabelUI::SetAttribute(name, value);
  }
}

void CEditUI::PaintStatusImage(HDC hDC) {
  native_edit::PaintStateImages(this, hDC, m_uButtonState, m_sNormalImage, m_sHotImage, m_sFocusedImage,
                                m_sDisabledImage, true);
}

void CEditUI::PaintText(HDC hDC) {
  native_edit::PaintEditText(this, hDC, m_sPromptText, 0xFF808080, m_bPasswordMode, m_cPasswordChar);
}

CAccProxyObject* CEditUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccEditProxy>();
}

void CEditUI::NotifyGotAccFocus() {
  // A password edit announces nothing of itself on focus.
  if (m_bPasswordMode) return;
  CLabelUI::NotifyGotAccFocus();
}

}  // namespace DuiLib
