// The system edit window of the single-line edits and what their painting
// shares.
#include "native_edit_wnd.h"

#include <cwchar>
#include <string>

#include "duilib/controls/label_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

namespace {

// The reflected messages the paint manager passes on to a child window.
constexpr UINT kReflectedCommand = WM_COMMAND + 0x2000;
constexpr UINT kReflectedColorEdit = WM_CTLCOLOREDIT + 0x2000;
constexpr UINT kReflectedColorStatic = WM_CTLCOLORSTATIC + 0x2000;
constexpr DWORD kSystemBackground = 0xFFFFFFFF;

COLORREF ToColorRef(DWORD argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

}  // namespace

CNativeEditWnd::~CNativeEditWnd() {
  if (m_hBkBrush != nullptr) ::DeleteObject(m_hBkBrush);
}

RECT CNativeEditWnd::NativeRect(CLabelUI* control) {
  const RECT padding = control->GetTextPadding(true);
  RECT rc = control->GetPos(true);
  rc.left += padding.left;
  rc.top += padding.top;
  rc.right -= padding.right;
  rc.bottom -= padding.bottom;
  CPaintManagerUI* manager = control->GetManager();
  if (manager == nullptr) return rc;
  const int fontHeight = manager->GetFontHeight(control->GetFont(), control->GetScaleFactor());
  const int height = rc.bottom - rc.top;
  if (fontHeight > 0 && fontHeight < height) {
    rc.top += (height - fontHeight) / 2;
    rc.bottom = rc.top + fontHeight;
  }
  return rc;
}

HFONT CNativeEditWnd::OwnerFont() {
  CLabelUI* control = m_pOwner->EditControl();
  CPaintManagerUI* manager = control->GetManager();
  HFONT font = nullptr;
  if (control->GetFont() != -1) font = manager->GetFont(control->GetFont(), control->GetScaleFactor());
  return font != nullptr ? font : m_pOwner->EditFallbackFont();
}

void CNativeEditWnd::Init(INativeEditOwner* owner) {
  m_pOwner = owner;
  CLabelUI* control = owner->EditControl();
  CPaintManagerUI* manager = control->GetManager();
  if (manager == nullptr) return;
  const RECT rc = NativeRect(control);
  DWORD style = WS_CHILD | ES_AUTOHSCROLL;
  if (owner->EditPasswordMode()) style |= ES_PASSWORD;
  if (m_hWnd != nullptr) {
    ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
  } else {
    const RECT logical = CHighDpi::ToLogic(rc, control->GetScaleFactor());
    if (Create(manager->GetPaintWindow(), nullptr, style, 0, logical, nullptr, 0xFFFFFFFF, nullptr, false) ==
        nullptr) {
      return;
    }
    // Exactly over the text area, whatever scale the window was made at.
    ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(OwnerFont()), TRUE);
  ::SendMessageW(m_hWnd, EM_LIMITTEXT, owner->EditMaxChar(), 0);
  // The mask follows the mode also on a window made before the mode
  // changed, so that a password never shows in clear.
  ::SendMessageW(m_hWnd, EM_SETPASSWORDCHAR, owner->EditPasswordMode() ? owner->EditPasswordChar() : 0, 0);
  ::SetWindowTextW(m_hWnd, control->GetText().GetData());
  ::SendMessageW(m_hWnd, EM_SETMODIFY, FALSE, 0);
  ::SendMessageW(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  ::EnableWindow(m_hWnd, control->IsEnabled() ? TRUE : FALSE);
  ::SendMessageW(m_hWnd, EM_SETREADONLY, owner->EditReadOnly() ? TRUE : FALSE, 0);
  const LONG_PTR current = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, current | static_cast<LONG_PTR>(owner->EditWindowStyles()));
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  ::SetFocus(m_hWnd);
  m_bInit = true;
}

void CNativeEditWnd::Dispose() {
  m_pOwner = nullptr;
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
    ::DestroyWindow(m_hWnd);
  } else {
    delete this;
  }
}

void CNativeEditWnd::OnKillFocus(HWND gaining) {
  if (!::IsWindow(m_hWnd)) return;
  const HWND root = ::GetAncestor(m_hWnd, GA_ROOT);
  ::ShowWindow(m_hWnd, SW_HIDE);
  if (m_pOwner == nullptr) return;
  if (gaining == nullptr || ::GetAncestor(gaining, GA_ROOT) != root) {
    TEventUI event;
    event.Type = UIEVENT_KILLFOCUS;
    event.pSender = m_pOwner->EditControl();
    event.dwTimestamp = ::GetTickCount();
    m_pOwner->EditControl()->Event(event);
  }
}

bool CNativeEditWnd::HandleCommon(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (m_pOwner == nullptr) return false;
  switch (message) {
    case kReflectedCommand:
      if (HIWORD(wParam) == EN_CHANGE) {
        if (m_bInit) m_pOwner->EditNativeTextChanged(native_edit::WindowText(m_hWnd));
      } else if (HIWORD(wParam) == EN_UPDATE) {
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
      }
      result = 0;
      return true;
    case kReflectedColorEdit:
    case kReflectedColorStatic: {
      const DWORD background = m_pOwner->EditNativeBkColor();
      result = 0;
      if (background == kSystemBackground) return true;
      HDC dc = reinterpret_cast<HDC>(wParam);
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, ToColorRef(m_pOwner->EditControl()->GetTextColor()));
      if (m_hBkBrush != nullptr) ::DeleteObject(m_hBkBrush);
      m_hBkBrush = ::CreateSolidBrush(ToColorRef(background));
      result = reinterpret_cast<LRESULT>(m_hBkBrush);
      return true;
    }
    case WM_PAINT:
      if (m_pOwner->EditPromptWhileFocused() && ::GetWindowTextLengthW(m_hWnd) == 0 &&
          !m_pOwner->EditPromptText().IsEmpty()) {
        PaintWithPrompt();
        result = 0;
        return true;
      }
      return false;
    default:
      (void)lParam;
      return false;
  }
}

void CNativeEditWnd::PaintWithPrompt() {
  ::CallWindowProcW(m_OldWndProc, m_hWnd, WM_PAINT, 0, 0);
  CLabelUI* control = m_pOwner->EditControl();
  CPaintManagerUI* manager = control->GetManager();
  HDC dc = ::GetDC(m_hWnd);
  if (dc == nullptr) return;
  RECT client = {};
  ::GetClientRect(m_hWnd, &client);
  auto brush = reinterpret_cast<HBRUSH>(::GetClassLongPtrW(m_hWnd, GCLP_HBRBACKGROUND));
  ::FillRect(dc, &client, brush != nullptr ? brush : ::GetSysColorBrush(COLOR_WINDOW));
  if (manager != nullptr) {
    const DWORD color =
        control->HighContrastIsUsing() ? HighContrastGetColor(kHCCDisableText) : m_pOwner->EditPromptColor();
    CRenderEngine::DrawTextW(dc, manager, client, m_pOwner->EditPromptText().GetData(), color,
                             control->GetFont(), control->GetTextStyle() | DT_SINGLELINE, true, false,
                             control);
  }
  ::ReleaseDC(m_hWnd, dc);
}

void CNativeEditWnd::OnFinalMessage(HWND) {
  if (m_pOwner != nullptr) {
    m_pOwner->EditControl()->Invalidate();
    m_pOwner->EditNativeWindowGone();
  }
  if (m_hBkBrush != nullptr) ::DeleteObject(m_hBkBrush);
  m_hBkBrush = nullptr;
  delete this;
}

namespace native_edit {

bool ReadClipboardText(HWND owner, size_t maxChars, CDuiString& text) {
  if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !::OpenClipboard(owner)) return false;
  bool read = false;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
      // The block need not hold a terminating zero: its size bounds the read.
      const size_t size = ::GlobalSize(data) / sizeof(wchar_t);
      size_t length = 0;
      while (length < size && length <= maxChars && chars[length] != L'\0') ++length;
      if (length <= maxChars) {
        text = CDuiString(chars, static_cast<int>(length));
        read = true;
      }
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return read;
}

bool AllValid(const CDuiString& text, const CDuiString& valid) {
  // The length is counted once: counted again at every character, a
  // pasted megabyte held the window for minutes.
  const int length = text.GetLength();
  for (int i = 0; i < length; ++i) {
    if (wcschr(valid.GetData(), text[i]) == nullptr) return false;
  }
  return true;
}

CDuiString WindowText(HWND hwnd) {
  const int length = ::GetWindowTextLengthW(hwnd);
  if (length <= 0) return CDuiString();
  std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(hwnd, buffer.data(), length + 1);
  buffer.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return CDuiString(buffer.c_str());
}

namespace {

// Selects the whole text (the first character of an empty one, as the
// edits always did).
void SelectAll(HWND native) {
  if (native == nullptr) return;
  const int length = ::GetWindowTextLengthW(native);
  ::SendMessageW(native, EM_SETSEL, 0, length == 0 ? 1 : length);
}

}  // namespace

bool HandleEditEvent(CLabelUI* control, TEventUI& event, UINT& state, bool hasWindow,
                     const std::function<void()>& show, const std::function<HWND()>& native) {
  CPaintManagerUI* manager = control->GetManager();
  const bool enabled = control->IsEnabled();
  switch (event.Type) {
    case UIEVENT_SETCURSOR:
      if (!enabled) return false;
      ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
      return true;
    case UIEVENT_WINDOWSIZE:
      if (hasWindow && manager != nullptr) manager->SetFocusNeeded(control);
      return false;
    case UIEVENT_SCROLLWHEEL:
      return hasWindow;
    case UIEVENT_SETFOCUS:
      if (!enabled) return false;
      show();
      control->Invalidate();
      return true;
    case UIEVENT_KILLFOCUS:
      if (!enabled) return false;
      control->Invalidate();
      return true;
    case UIEVENT_MOUSEMOVE:
    case UIEVENT_BUTTONUP:
    case UIEVENT_CONTEXTMENU:
      return true;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
      if (enabled) {
        state = event.Type == UIEVENT_MOUSEENTER ? (state | 0x08) : (state & ~0x08u);
        control->Invalidate();
      }
      return true;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_RBUTTONDOWN:
    case UIEVENT_DBLCLICK: {
      if (!enabled) return false;
      if (manager != nullptr) manager->ReleaseCapture();
      if (control->IsFocused()) {
        show();
        const RECT item = control->GetPos(true);
        if (::PtInRect(&item, event.ptMouse)) SelectAll(native());
      } else if (hasWindow) {
        SelectAll(native());
      }
      return true;
    }
    default:
      return false;
  }
}

void PaintStateImages(CLabelUI* control, HDC hDC, UINT& state, CDuiString& normal, CDuiString& hot,
                      CDuiString& focused, CDuiString& disabled, bool hotWhenFocused) {
  state = control->IsFocused() ? (state | 0x01) : (state & ~0x01u);
  state = control->IsEnabled() ? (state & ~0x04u) : (state | 0x04);
  CDuiString* chosen = nullptr;
  if ((state & 0x04) != 0) {
    chosen = &disabled;
  } else if ((state & 0x01) != 0) {
    chosen = (focused.IsEmpty() && hotWhenFocused) ? &hot : &focused;
  } else if ((state & 0x08) != 0) {
    chosen = &hot;
  }
  if (chosen != nullptr && !chosen->IsEmpty()) {
    if (control->DrawImage(hDC, chosen->GetData())) return;
    chosen->Empty();
  }
  if (!normal.IsEmpty() && !control->DrawImage(hDC, normal.GetData())) normal.Empty();
}

void PaintEditText(CLabelUI* control, HDC hDC, const CDuiString& prompt, DWORD promptColor, bool password,
                   wchar_t passwordChar) {
  CPaintManagerUI* manager = control->GetManager();
  if (manager == nullptr) return;
  const RECT padding = control->GetTextPadding(true);
  RECT rc = control->GetPos(true);
  rc.left += padding.left;
  rc.top += padding.top;
  rc.right -= padding.right;
  rc.bottom -= padding.bottom;
  const UINT style = control->GetTextStyle() | DT_SINGLELINE;
  const bool highContrast = control->HighContrastIsUsing();
  const CDuiString text = control->GetText();
  if (text.IsEmpty()) {
    if (prompt.IsEmpty()) return;
    const DWORD color = highContrast ? HighContrastGetColor(kHCCDisableText) : promptColor;
    CRenderEngine::DrawTextW(hDC, manager, rc, prompt.GetData(), color, control->GetFont(), style, true,
                             false, control);
    return;
  }
  std::wstring shown;
  if (password) {
    for (LPCWSTR p = text.GetData(); *p != L'\0'; p = ::CharNextW(p)) shown += passwordChar;
  } else {
    shown = text.GetData();
  }
  DWORD color = control->GetTextColor();
  if (color == 0) color = manager->GetDefaultFontColor();
  DWORD disabledColor = control->GetDisabledTextColor();
  if (disabledColor == 0) disabledColor = manager->GetDefaultDisabledColor();
  DWORD used = control->IsEnabled() ? color : disabledColor;
  if (highContrast) used = HighContrastGetColor(control->IsEnabled() ? kHCCText : kHCCDisableText);
  CRenderEngine::DrawTextW(hDC, manager, rc, shown.c_str(), used, control->GetFont(), style, true, false,
                           control);
}

}  // namespace native_edit

}  // namespace DuiLib
