// CWinObjectUI: the hosted window follows the control.
#include "duilib/controls/win_object_ui.h"

#include <cwchar>
#include <cwctype>
#include <vector>

#include "duilib/accessibility/acc_win_object_proxy.h"

namespace DuiLib {
namespace {

// Name of the window property under which SetWinObject stores the control's address. GetPropW with
// this name on the hosted window leads back to the control.
constexpr wchar_t kProperty[] = L"DUI_WinObjectPtr_Prop";

}  // namespace

CWinObjectUI::~CWinObjectUI() {
  // The hosted window is not destroyed here. It merely loses its pointer to this object, which
  // would dangle once the control is gone.
  if (HasWindow()) ::RemovePropW(m_hWnd, kProperty);
}

LPCWSTR CWinObjectUI::GetClass() const {
  return L"WinObjectUI";
}

LPVOID CWinObjectUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"WinObject") == 0) return this;
  return CControlUI::GetInterface(name);
}

UINT CWinObjectUI::GetControlFlags() const {
  return IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0;
}

void CWinObjectUI::SetWinObject(HWND hwnd) {
  if (hwnd == m_hWnd) return;
  // This has to run before m_hWnd is overwritten, because the old handle is needed to take the
  // property off the window being let go.
  if (HasWindow()) ::RemovePropW(m_hWnd, kProperty);
  m_hWnd = hwnd;
  if (HasWindow()) ::SetPropW(m_hWnd, kProperty, static_cast<HANDLE>(this));
}

CDuiString CWinObjectUI::GetText() const {
  if (!HasWindow()) return CDuiString();
  const int length = ::GetWindowTextLengthW(m_hWnd);
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  ::GetWindowTextW(m_hWnd, text.data(), length + 1);
  return CDuiString(text.data());
}

void CWinObjectUI::SetText(LPCWSTR text) {
  if (HasWindow()) ::SetWindowTextW(m_hWnd, text != nullptr ? text : L"");
}

void CWinObjectUI::SetPos(RECT rc, bool pixels) {
  // The base call comes first, since the move below works from m_rcItem rather than from rc.
  CControlUI::SetPos(rc, pixels);
  if (!HasWindow()) return;
  ::MoveWindow(m_hWnd, m_rcItem.left, m_rcItem.top, m_rcItem.right - m_rcItem.left,
               m_rcItem.bottom - m_rcItem.top, TRUE);
}

void CWinObjectUI::SetVisible(bool visible) {
  CControlUI::SetVisible(visible);
  // The window follows what IsVisible() reports after the base update, not the argument, so it
  // agrees with the control's resulting state.
  if (HasWindow()) ::ShowWindow(m_hWnd, IsVisible() ? SW_SHOW : SW_HIDE);
}

void CWinObjectUI::SetInternVisible(bool visible) {
  CControlUI::SetInternVisible(visible);
  if (HasWindow()) ::ShowWindow(m_hWnd, IsVisible() ? SW_SHOW : SW_HIDE);
}

void CWinObjectUI::SetEnabled(bool enable) {
  CControlUI::SetEnabled(enable);
  if (HasWindow()) ::EnableWindow(m_hWnd, enable ? TRUE : FALSE);
}

void CWinObjectUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_SETFOCUS) {
    m_bFocused = true;
    // The GetFocus test avoids setting the focus again when the hosted window already has it.
    if (HasWindow() && ::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
    return;
  }
  if (event.Type == UIEVENT_KILLFOCUS) {
    m_bFocused = false;
    return;
  }
  CControlUI::DoEvent(event);
}

void CWinObjectUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"winobject") == 0) {
    // The handle is read as decimal text: "65538" becomes the handle 0x10002, while text that does
    // not start with a number gives a null handle.
    SetWinObject(reinterpret_cast<HWND>(static_cast<INT_PTR>(_wcstoi64(value, nullptr, 10))));
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

CAccProxyObject* CWinObjectUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccWinObjectProxy>();
}

}  // namespace DuiLib
