// CNativeEditHostUI: the single-line edits' native window's life, their
// settings, control events and painting.
#include "duilib/controls/native_edit_host_ui.h"

#include <cwchar>
#include <string>

#include "duilib/accessibility/acc_edit_proxy.h"
#include "duilib/core/high_dpi.h"
#include "duilib/core/value_parsers.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/window/paint_manager_ui.h"
#include "edit_state_images.h"
#include "native_edit_wnd.h"

namespace DuiLib {

namespace {

// Selects the whole text (the first character of an empty one, as the
// edits always did).
void SelectAll(HWND native) {
  if (native == nullptr) return;
  const int length = ::GetWindowTextLengthW(native);
  ::SendMessageW(native, EM_SETSEL, 0, length == 0 ? 1 : length);
}

}  // namespace

CNativeEditHostUI::CNativeEditHostUI() {
  // PaintText keeps the text this far from the edges: at 100% a control of 100 by 24 leaves 92 by
  // 18.
  SetTextPadding(RECT{4, 3, 4, 3});
  SetBkColor(0xFFFFFFFF);
}

CNativeEditHostUI::~CNativeEditHostUI() {
  if (m_pWindow != nullptr) {
    CNativeEditWnd* window = m_pWindow;
    // Cleared before Dispose, so anything that calls back into the control meanwhile finds no
    // native window.
    m_pWindow = nullptr;
    window->Dispose();
  }
}

UINT CNativeEditHostUI::GetControlFlags() const {
  // A disabled edit is no tab stop and asks for no virtual keyboard; it keeps the flags of the
  // base control.
  if (!IsEnabled()) return CControlUI::GetControlFlags();
  return UIFLAG_TABSTOP | UIFLAG_SETCURSOR | UIFLAG_WANT_VIRTUAL_KEYBOARD;
}

// Null both before the native window is made and after its handle has died. The setters store
// their value first and pass it on only if this gives a window.
HWND CNativeEditHostUI::GetEditWnd() const {
  if (m_pWindow == nullptr || !::IsWindow(m_pWindow->GetHWND())) return nullptr;
  return m_pWindow->GetHWND();
}

void CNativeEditHostUI::NativeTextChanged(const CDuiString& text) {
  // The system edit also reports a change for a character it refused at the
  // limit, and for a text set to what it was: only a real change is passed
  // on.
  if (text == m_sText) return;
  m_sText = text;
  if (m_pManager != nullptr) m_pManager->SendNotify(this, L"textchanged");
}

void CNativeEditHostUI::SetText(LPCWSTR text) {
  // Stored before the native window is told: if that reports the change back, NativeTextChanged
  // finds the same text and sends no "textchanged".
  m_sText = text != nullptr ? text : L"";
  if (HWND hwnd = GetEditWnd()) ::SetWindowTextW(hwnd, m_sText.GetData());
  // The text is the control's accessible value.
  if (m_pManager != nullptr) AccNotifyControlEvent(EVENT_OBJECT_VALUECHANGE, this);
  Invalidate();
}

// EM_LIMITTEXT limits what the user enters; it does not shorten text already there or set by
// SetText. A maximum of 0 stands for the system's largest limit.
void CNativeEditHostUI::SetMaxChar(UINT max) {
  m_uMaxChar = max;
  if (HWND hwnd = GetEditWnd()) ::SendMessageW(hwnd, EM_LIMITTEXT, m_uMaxChar, 0);
}

void CNativeEditHostUI::SetReadOnly(bool readOnly) {
  if (m_bReadOnly == readOnly) return;
  m_bReadOnly = readOnly;
  if (HWND hwnd = GetEditWnd()) ::SendMessageW(hwnd, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
  Invalidate();
}

// Changes the recorded bits only; a native window that already exists is not touched.
void CNativeEditHostUI::SetWindowStyle(UINT style, bool on) {
  if (on) {
    m_uWindowStyls |= style;
  } else {
    m_uWindowStyls &= ~style;
  }
}

void CNativeEditHostUI::SetPasswordMode(bool password) {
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

void CNativeEditHostUI::SetPasswordChar(wchar_t ch) {
  if (m_cPasswordChar == ch) return;
  m_cPasswordChar = ch;
  // Outside password mode the character is just remembered, because sending it would mask ordinary
  // text.
  if (HWND hwnd = GetEditWnd(); hwnd != nullptr && m_bPasswordMode) {
    ::SendMessageW(hwnd, EM_SETPASSWORDCHAR, ch, 0);
  }
  Invalidate();
}

void CNativeEditHostUI::SetNormalImage(LPCWSTR image) {
  m_sNormalImage = image != nullptr ? image : L"";
  Invalidate();
}

void CNativeEditHostUI::SetHotImage(LPCWSTR image) {
  m_sHotImage = image != nullptr ? image : L"";
  Invalidate();
}

void CNativeEditHostUI::SetFocusedImage(LPCWSTR image) {
  m_sFocusedImage = image != nullptr ? image : L"";
  Invalidate();
}

void CNativeEditHostUI::SetDisabledImage(LPCWSTR image) {
  m_sDisabledImage = image != nullptr ? image : L"";
  Invalidate();
}

// Works on the live native window only. Without one the request is dropped, not remembered for
// later.
void CNativeEditHostUI::SetSel(long start, long end) {
  if (HWND hwnd = GetEditWnd()) ::SendMessageW(hwnd, EM_SETSEL, static_cast<WPARAM>(start), end);
}

void CNativeEditHostUI::SetSelAll() {
  // For EM_SETSEL a start of 0 with an end of -1 means the whole text.
  SetSel(0, -1);
}

// Replaces the selection, or inserts at the caret if nothing is selected. FALSE makes the change
// one that the user cannot undo.
void CNativeEditHostUI::SetReplaceSel(LPCWSTR text) {
  if (HWND hwnd = GetEditWnd()) {
    ::SendMessageW(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text != nullptr ? text : L""));
  }
}

void CNativeEditHostUI::SetPromptText(LPCWSTR text) {
  m_sPromptText = text != nullptr ? text : L"";
  Invalidate();
}

void CNativeEditHostUI::SetEnabled(bool enable) {
  CControlUI::SetEnabled(enable);
  // While disabled, DoEvent ignores the mouse leaving, so a hover bit left set here would still be
  // there when the edit is enabled again.
  if (!IsEnabled()) m_uButtonState = 0;
}

// Hides the native window but keeps its object for the next focus. Focus is then dropped if this
// control has it, or whoever has it when m_bHidingClearsAnyFocus is set, so the keyboard does not
// stay with something unseen.
void CNativeEditHostUI::HideNativeWindow() {
  if (m_pWindow == nullptr) return;
  m_pWindow->ShowWindow(false, true);
  if ((m_bHidingClearsAnyFocus || IsFocused()) && m_pManager != nullptr) m_pManager->SetFocus(nullptr);
}

void CNativeEditHostUI::SetVisible(bool visible) {
  CControlUI::SetVisible(visible);
  // Asks for the resulting visibility, not the argument. Becoming visible does not bring the
  // native window back; that happens in ShowNativeWindow.
  if (!IsVisible()) HideNativeWindow();
}

void CNativeEditHostUI::SetInternVisible(bool visible) {
  // Recorded, so that a page that hides the edit hides its native window.
  CControlUI::SetInternVisible(visible);
  if (!IsVisible()) HideNativeWindow();
}

void CNativeEditHostUI::SetPos(RECT rc, bool pixels) {
  // The base class takes the new position first, since NativeRect works from the control. The
  // rectangle is already in pixels here, hence the true.
  CControlUI::SetPos(ToPixels(rc, pixels), true);
  if (HWND hwnd = GetEditWnd()) {
    const RECT native = CNativeEditWnd::NativeRect(this);
    ::SetWindowPos(hwnd, nullptr, native.left, native.top, native.right - native.left,
                   native.bottom - native.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

SIZE CNativeEditHostUI::EstimateSize(SIZE szAvailable, bool pixels) {
  // A fixed height wins; the font decides only when none is set.
  if (GetFixedHeight(true) != 0) return CControlUI::EstimateSize(szAvailable, pixels);
  // Six units, scaled, match the default padding of 3 above and below. With a font 16 pixels high
  // the result is 22 at 100%; a changed text padding does not alter it.
  int height = CHighDpi::ToPixel(6, this);
  if (m_pManager != nullptr) height += m_pManager->GetFontHeight(GetFont(), GetScaleFactor());
  return SIZE{GetFixedWidth(pixels), pixels ? height : ToLogical(height, false)};
}

// Makes the native window object on first need and reuses it later; Init runs on each call.
// Without a manager, or if none could be made, nothing is shown.
void CNativeEditHostUI::ShowNativeWindow() {
  if (m_pManager == nullptr) return;
  if (m_pWindow == nullptr) m_pWindow = MakeNativeWindow();
  if (m_pWindow == nullptr) return;
  m_pWindow->Init();
}

// In the switch, return ends the event here, while break hands it on to the label. Disabled edits
// mostly take the second way.
void CNativeEditHostUI::DoEvent(TEventUI& event) {
  if (ForwardMouseWhileDisabled(event)) return;
  const bool enabled = IsEnabled();
  // Read once before the switch, so it tells whether a native window object existed when the event
  // arrived.
  const bool hasWindow = m_pWindow != nullptr;
  switch (event.Type) {
    case UIEVENT_SETCURSOR:
      if (!enabled) break;
      ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
      return;
    case UIEVENT_WINDOWSIZE:
      if (hasWindow && m_pManager != nullptr) m_pManager->SetFocusNeeded(this);
      break;
    case UIEVENT_SCROLLWHEEL:
      // While a native window exists the wheel is swallowed and does not reach the label's
      // handling.
      if (hasWindow) return;
      break;
    case UIEVENT_SETFOCUS:
      if (!enabled) break;
      // Recorded first: the native window's "win_edit_start" handlers may ask.
      // The edit stays focused while the keyboard is in its native window.
      m_bFocused = true;
      ShowNativeWindow();
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      if (!enabled) break;
      m_bFocused = false;
      Invalidate();
      return;
    case UIEVENT_MOUSEMOVE:
    case UIEVENT_BUTTONUP:
    case UIEVENT_CONTEXTMENU:
      return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
      if (enabled) {
        // Bit 0x08 records the pointer being over the control, and the other bits are kept: 0x01
        // becomes 0x09 on entering and 0x01 again on leaving.
        m_uButtonState =
            event.Type == UIEVENT_MOUSEENTER ? (m_uButtonState | 0x08) : (m_uButtonState & ~0x08u);
        Invalidate();
      }
      return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_RBUTTONDOWN:
    case UIEVENT_DBLCLICK: {
      if (!enabled) break;
      // With the capture held, mouse messages would keep going to the capturing window instead of
      // the native edit.
      if (m_pManager != nullptr) m_pManager->ReleaseCapture();
      // A press on the focused edit shows the native window and selects the text if it hit the
      // control. Without the focus, the text is selected only if a native window object already
      // exists.
      if (IsFocused()) {
        ShowNativeWindow();
        const RECT item = GetPos(true);
        if (::PtInRect(&item, event.ptMouse)) SelectAll(GetEditWnd());
      } else if (hasWindow) {
        SelectAll(GetEditWnd());
      }
      return;
    }
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

void CNativeEditHostUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  // Only the exact text "true" switches a flag on; "TRUE" or "1" switch it off. The comparison
  // runs for every attribute, so value must not be null even for those that are no flags.
  const bool on = wcscmp(value, L"true") == 0;
  if (wcscmp(name, L"readonly") == 0) {
    SetReadOnly(on);
  } else if (wcscmp(name, L"numberonly") == 0) {
    SetNumberOnly(on);
  } else if (wcscmp(name, L"password") == 0) {
    SetPasswordMode(on);
  } else if (wcscmp(name, L"maxchar") == 0) {
    // Reads leading decimal digits: "20" gives 20, while a value without a number gives 0, which
    // the system edit takes as its largest limit.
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
  } else {
    CLabelUI::SetAttribute(name, value);
  }
}

void CNativeEditHostUI::PaintStatusImage(HDC hDC) {
  PaintEditStateImages(this, hDC, m_uButtonState, m_sNormalImage, m_sHotImage, m_sFocusedImage,
                       m_sDisabledImage, m_bHotImageWhenFocused);
}

void CNativeEditHostUI::PaintBorder(HDC hDC) {
  // No default focus frame: the caret shows the focus, and a focus border
  // colour or focused image is the look the markup asked for.
  CControlUI::PaintBorder(hDC);
}

void CNativeEditHostUI::PaintText(HDC hDC) {
  // Without the focus the control paints its text itself: the prompt while
  // the text is empty, else the text or one password character per
  // character.
  if (m_pManager == nullptr) return;
  const RECT padding = GetTextPadding(true);
  RECT rc = GetPos(true);
  rc.left += padding.left;
  rc.top += padding.top;
  rc.right -= padding.right;
  rc.bottom -= padding.bottom;
  // Forced to one line whatever style the label has, as the native edit is a single-line one.
  const UINT style = GetTextStyle() | DT_SINGLELINE;
  const bool highContrast = HighContrastIsUsing();
  const CDuiString text = GetText();
  if (text.IsEmpty()) {
    // With neither text nor prompt there is nothing to draw.
    if (m_sPromptText.IsEmpty()) return;
    const DWORD color = highContrast ? HighContrastGetColor(kHCCDisableText) : m_dwPromptColor;
    CRenderEngine::DrawTextW(hDC, m_pManager, rc, m_sPromptText.GetData(), color, GetFont(), style, true,
                             false, this);
    return;
  }
  std::wstring shown;
  if (m_bPasswordMode) {
    // In password mode the string to draw is built from mask characters alone, so "abc" with '*'
    // is drawn as "***" and the real text is not passed to the drawing call.
    for (LPCWSTR p = text.GetData(); *p != L'\0'; p = ::CharNextW(p)) shown += m_cPasswordChar;
  } else {
    shown = text.GetData();
  }
  DWORD color = GetTextColor();
  // Zero means that no colour was set, and the manager's default is used. Opaque black,
  // 0xFF000000, is not zero and is kept.
  if (color == 0) color = m_pManager->GetDefaultFontColor();
  DWORD disabledColor = GetDisabledTextColor();
  if (disabledColor == 0) disabledColor = m_pManager->GetDefaultDisabledColor();
  DWORD used = IsEnabled() ? color : disabledColor;
  // High contrast overrides both the control's own colours and the defaults, but still tells
  // enabled from disabled.
  if (highContrast) used = HighContrastGetColor(IsEnabled() ? kHCCText : kHCCDisableText);
  CRenderEngine::DrawTextW(hDC, m_pManager, rc, shown.c_str(), used, GetFont(), style, true, false, this);
}

CAccProxyObject* CNativeEditHostUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccEditProxy>();
}

}  // namespace DuiLib
