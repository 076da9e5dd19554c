// The system edit window of the single-line edits and what their painting
// shares.
#include "native_edit_wnd.h"

#include <cwchar>
#include <string>

#include "duilib/controls/control_alive_guard.h"
#include "duilib/controls/native_edit_host_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/window/paint_manager_ui.h"
#include "platform/unique_handle.h"

namespace DuiLib {

namespace {

// The reflected messages the paint manager passes on to a child window.
constexpr UINT kReflectedCommand = WM_COMMAND + 0x2000;
constexpr UINT kReflectedColorEdit = WM_CTLCOLOREDIT + 0x2000;
constexpr UINT kReflectedColorStatic = WM_CTLCOLORSTATIC + 0x2000;
// An owner background with this value leaves the colours to the system: HandleCommon then answers
// the colour message with 0 and sets nothing on the DC.
constexpr DWORD kSystemBackground = 0xFFFFFFFF;

// Drops the alpha byte and swaps the order, since a COLORREF holds red in its lowest byte:
// 0xFF112233 becomes 0x00332211.
COLORREF ToColorRef(DWORD argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

}  // namespace

CNativeEditWnd::~CNativeEditWnd() = default;

// Shared by Init for both the first placing and every later one. With 30 pixels left after the
// padding and a font 16 high, the top moves down by 7 and the bottom lies 16 below it.
RECT CNativeEditWnd::NativeRect(CLabelUI* control) {
  const RECT padding = control->GetTextPadding(true);
  RECT rc = control->GetPos(true);
  rc.left += padding.left;
  rc.top += padding.top;
  rc.right -= padding.right;
  rc.bottom -= padding.bottom;
  CPaintManagerUI* manager = control->GetManager();
  // Without a manager the font cannot be measured, so the padded rectangle is returned uncut.
  if (manager == nullptr) return rc;
  const int fontHeight = manager->GetFontHeight(control->GetFont(), control->GetScaleFactor());
  const int height = rc.bottom - rc.top;
  // A font height of 0, or one that fills the area or exceeds it, leaves the padded rectangle
  // whole.
  if (fontHeight > 0 && fontHeight < height) {
    rc.top += (height - fontHeight) / 2;
    rc.bottom = rc.top + fontHeight;
  }
  return rc;
}

// Reads the owner's manager unchecked, so the caller must have made sure there is one, as Init
// does. A font index of -1 means that the owner names no font.
HFONT CNativeEditWnd::OwnerFont() {
  CPaintManagerUI* manager = m_pOwner->GetManager();
  HFONT font = nullptr;
  if (m_pOwner->GetFont() != -1) font = manager->GetFont(m_pOwner->GetFont(), m_pOwner->GetScaleFactor());
  // The default font record's font; none when there is no such record.
  return font != nullptr ? font : manager->GetDefaultFont();
}

// Runs at every focus, not only the first: an existing window is moved and then gets all settings
// again, because the owner may have changed while it was hidden. Without a manager, or when the
// window cannot be made, it returns with m_bInit as it was.
void CNativeEditWnd::Init() {
  CPaintManagerUI* manager = m_pOwner->GetManager();
  if (manager == nullptr) return;
  const RECT rc = NativeRect(m_pOwner);
  // WS_VISIBLE is left out, so a new window stays hidden until its font, text and state are set.
  // ES_AUTOHSCROLL lets the text grow past the window's width.
  DWORD style = WS_CHILD | ES_AUTOHSCROLL;
  if (m_pOwner->IsPasswordMode()) style |= ES_PASSWORD;
  if (m_hWnd != nullptr) {
    ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
  } else {
    // Create is given logical units, so the pixel rectangle is converted back at the owner's scale
    // first.
    const RECT logical = CHighDpi::ToLogic(rc, m_pOwner->GetScaleFactor());
    if (Create(manager->GetPaintWindow(), nullptr, style, 0, logical, nullptr, 0xFFFFFFFF, nullptr, false) ==
        nullptr) {
      return;
    }
    // Exactly over the text area, whatever scale the window was made at.
    ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(OwnerFont()), TRUE);
  ::SendMessageW(m_hWnd, EM_LIMITTEXT, m_pOwner->GetMaxChar(), 0);
  // The mask follows the mode also on a window made before the mode
  // changed, so that a password never shows in clear.
  ::SendMessageW(m_hWnd, EM_SETPASSWORDCHAR, m_pOwner->IsPasswordMode() ? m_pOwner->GetPasswordChar() : 0, 0);
  ::SetWindowTextW(m_hWnd, m_pOwner->GetText().GetData());
  ::SendMessageW(m_hWnd, EM_SETMODIFY, FALSE, 0);
  ::SendMessageW(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  ::EnableWindow(m_hWnd, m_pOwner->IsEnabled() ? TRUE : FALSE);
  ::SendMessageW(m_hWnd, EM_SETREADONLY, m_pOwner->IsReadOnly() ? TRUE : FALSE, 0);
  // The owner's style bits are added to the current ones; bits the window already has stay set.
  const LONG_PTR current = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, current | static_cast<LONG_PTR>(m_pOwner->GetWindowStyls()));
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  ::SetFocus(m_hWnd);
  // Set last: at the first run the change notice raised by setting the text above finds it false,
  // and ReportText does not hand the owner its own text back.
  m_bInit = true;
}

// The caller must not use the pointer afterwards, as both branches end in the deletion of this
// object.
void CNativeEditWnd::Dispose() {
  // Cleared before the window goes: the messages sent during the destruction then bypass the
  // owner's handling, and OnFinalMessage does not call an owner that is itself being destroyed.
  m_pOwner = nullptr;
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
    ::DestroyWindow(m_hWnd);
  } else {
    // With no window there is no final message to delete the object, so it is done here.
    delete this;
  }
}

// Also answers true when there is no owner or manager and nothing was sent. After false the caller
// must not touch a member, since this window goes with its owner.
bool CNativeEditWnd::Notify(LPCWSTR type) {
  if (m_pOwner == nullptr || m_pOwner->GetManager() == nullptr) return true;
  // The guard lives on the stack, so it can still be asked after the handler has freed the owner
  // and this object.
  CControlAliveGuard alive(m_pOwner);
  m_pOwner->GetManager()->SendNotify(m_pOwner, type);
  return alive.IsAlive();
}

void CNativeEditWnd::ReportText() {
  if (m_bInit && m_pOwner != nullptr) m_pOwner->NativeTextChanged(native_edit::WindowText(m_hWnd));
}

// Moving the focus to another window under the same root hides the edit but raises no kill-focus
// event for the owner.
void CNativeEditWnd::OnKillFocus(HWND gaining) {
  if (!::IsWindow(m_hWnd)) return;
  const HWND root = ::GetAncestor(m_hWnd, GA_ROOT);
  ::ShowWindow(m_hWnd, SW_HIDE);
  if (m_pOwner == nullptr) return;
  // The gaining window is null when the focus goes to no window of this thread's input, for
  // instance to another program; that counts as leaving too.
  if (gaining == nullptr || ::GetAncestor(gaining, GA_ROOT) != root) {
    TEventUI event;
    event.Type = UIEVENT_KILLFOCUS;
    event.pSender = m_pOwner;
    event.dwTimestamp = ::GetTickCount();
    m_pOwner->Event(event);
  }
}

LRESULT CNativeEditWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (m_pOwner != nullptr) {
    // When either handler answers true, only the local result is read from here on, because the
    // handler may have freed this object.
    if (HandleOwnMessage(message, wParam, lParam, result)) return result;
    if (HandleCommon(message, wParam, lParam, result)) return result;
  }
  return CWindowWnd::HandleMessage(message, wParam, lParam);
}

bool CNativeEditWnd::HandleCommon(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (m_pOwner == nullptr) return false;
  switch (message) {
    case WM_KILLFOCUS:
      // Not passed on to the system edit.
      result = ::DefWindowProcW(m_hWnd, message, wParam, lParam);
      OnKillFocus(reinterpret_cast<HWND>(wParam));
      OnFocusLost();
      return true;
    case WM_KEYDOWN:
      // Only Return is taken, and it is kept from the system edit; other keys go on to it.
      if (wParam != VK_RETURN) return false;
      Notify(L"return");  // a handler may delete the owner and this window
      result = 0;
      return true;
    case kReflectedCommand:
      if (HIWORD(wParam) == EN_CHANGE) {
        ReportText();
      } else if (HIWORD(wParam) == EN_UPDATE) {
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
      }
      result = 0;
      return true;
    // A read-only or disabled system edit asks for its colours with the static message instead of
    // the edit one, so both are answered alike.
    case kReflectedColorEdit:
    case kReflectedColorStatic: {
      const DWORD background = m_pOwner->GetNativeEditBkColor();
      result = 0;
      if (background == kSystemBackground) return true;
      HDC dc = reinterpret_cast<HDC>(wParam);
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, ToColorRef(m_pOwner->GetTextColor()));
      // The edit paints with the brush after this call has returned, so the member keeps it alive;
      // reset frees the one handed out before.
      m_hBkBrush.reset(::CreateSolidBrush(ToColorRef(background)));
      result = reinterpret_cast<LRESULT>(m_hBkBrush.get());
      return true;
    }
    case WM_PAINT:
      // The prompt needs all three: the owner's flag, an empty window and a prompt text. Otherwise
      // the system edit paints alone.
      if (m_pOwner->m_bShowPromptTextWhenFocus && ::GetWindowTextLengthW(m_hWnd) == 0 &&
          !m_pOwner->GetPromptText().IsEmpty()) {
        PaintWithPrompt();
        result = 0;
        return true;
      }
      return false;
    default:
      return false;
  }
}

// The system edit handles WM_PAINT first, which validates the update region; without that the
// message would keep coming. The background and the prompt are then drawn over its result.
void CNativeEditWnd::PaintWithPrompt() {
  ::CallWindowProcW(m_OldWndProc, m_hWnd, WM_PAINT, 0, 0);
  CPaintManagerUI* manager = m_pOwner->GetManager();
  const platform::WindowDC window(m_hWnd);
  if (!window) return;
  HDC dc = window.get();
  RECT client = {};
  ::GetClientRect(m_hWnd, &client);
  // The class may have no background brush; the system window colour stands in for it.
  auto brush = reinterpret_cast<HBRUSH>(::GetClassLongPtrW(m_hWnd, GCLP_HBRBACKGROUND));
  ::FillRect(dc, &client, brush != nullptr ? brush : ::GetSysColorBrush(COLOR_WINDOW));
  if (manager != nullptr) {
    const DWORD color =
        m_pOwner->HighContrastIsUsing() ? HighContrastGetColor(kHCCDisableText) : m_pOwner->m_dwPromptColor;
    CRenderEngine::DrawTextW(dc, manager, client, m_pOwner->GetPromptText().GetData(), color,
                             m_pOwner->GetFont(), m_pOwner->GetTextStyle() | DT_SINGLELINE, true, false,
                             m_pOwner);
  }
}

// The owner is told before the deletion so that it can drop its pointer. After Dispose the owner
// is null and only the deletion is left.
void CNativeEditWnd::OnFinalMessage(HWND) {
  if (m_pOwner != nullptr) {
    m_pOwner->Invalidate();
    m_pOwner->NativeWindowGone();
  }
  delete this;
}

namespace native_edit {

// Text longer than maxChars is refused whole, not cut, and `text` is then left untouched. With a
// limit of 4, "12345" stops the count at 5 and gives false.
bool ReadClipboardText(HWND owner, size_t maxChars, CDuiString& text) {
  if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !::OpenClipboard(owner)) return false;
  bool read = false;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
      // The block need not hold a terminating zero: its size bounds the read.
      const size_t size = ::GlobalSize(data) / sizeof(wchar_t);
      size_t length = 0;
      while (length < size && length <= maxChars && chars[length] != L'\0') ++length;
      // The loop may count one character beyond the limit, which is how a text that is too long is
      // told from one that just fits.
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

// An empty text passes. The comparison is exact, so upper and lower case are different characters.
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
  // One character more than the length, for the terminating zero that GetWindowTextW writes.
  std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(hwnd, buffer.data(), length + 1);
  // The length asked for beforehand may exceed what is really copied, so the buffer is cut to the
  // copied count; a failed read gives an empty text.
  buffer.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return CDuiString(buffer.c_str());
}

}  // namespace native_edit

}  // namespace DuiLib
