// The system edit window of CEditUI.
#include "edit_wnd.h"

#include <cwchar>

#include "duilib/controls/edit_ui.h"

namespace DuiLib {

namespace {

// More than any edit holds (EM_LIMITTEXT tops at 0x7FFFFFFE; the toolkit's
// edits hold far less): a clipboard text past it is refused unread.
constexpr size_t kMaxPasteChars = 1u << 20;

bool AlwaysPasses(wchar_t ch) {
  return ch == 1 || ch == 3 || ch == 8 || ch == 22 || ch == 24;
}

}  // namespace

CEditWnd::CEditWnd(CEditUI* owner) : CNativeEditWnd(owner) {}

LRESULT CEditWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  auto* edit = static_cast<CEditUI*>(m_pOwner);  // null once the owner is gone
  if (edit == nullptr) return CWindowWnd::HandleMessage(message, wParam, lParam);
  switch (message) {
    case WM_SETFOCUS:
      if (!Notify(L"win_edit_start")) return 0;
      break;
    case WM_KILLFOCUS: {
      const LRESULT result = ::DefWindowProcW(m_hWnd, message, wParam, lParam);
      OnKillFocus(reinterpret_cast<HWND>(wParam));
      Notify(L"win_edit_end");
      return result;
    }
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        Notify(L"return");  // a handler may delete the owner and this window
        return 0;
      }
      break;
    case WM_CHAR: {
      const auto ch = static_cast<wchar_t>(wParam);
      const CDuiString valid = edit->GetValidChars();
      if (!AlwaysPasses(ch) && !valid.IsEmpty() && wcschr(valid.GetData(), ch) == nullptr) return 0;
      if (edit->IsFloatingLabelMode()) edit->Invalidate();
      break;
    }
    case WM_PASTE: {
      const CDuiString valid = edit->GetValidChars();
      if (valid.IsEmpty()) break;
      CDuiString text;
      if (!::IsClipboardFormatAvailable(CF_UNICODETEXT)) break;
      // A text that cannot be read whole is refused like an invalid one.
      if (!native_edit::ReadClipboardText(m_hWnd, kMaxPasteChars, text)) return 0;
      if (!native_edit::AllValid(text, valid)) return 0;
      break;
    }
    default: {
      LRESULT result = 0;
      if (HandleCommon(message, wParam, lParam, result)) return result;
      break;
    }
  }
  return CWindowWnd::HandleMessage(message, wParam, lParam);
}

}  // namespace DuiLib
