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

bool CEditWnd::HandleOwnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  auto* edit = static_cast<CEditUI*>(m_pOwner);
  result = 0;
  switch (message) {
    case WM_SETFOCUS:
      return !Notify(L"win_edit_start");
    case WM_CHAR: {
      const auto ch = static_cast<wchar_t>(wParam);
      const CDuiString valid = edit->GetValidChars();
      if (!AlwaysPasses(ch) && !valid.IsEmpty() && wcschr(valid.GetData(), ch) == nullptr) return true;
      if (edit->IsFloatingLabelMode()) edit->Invalidate();
      return false;
    }
    case WM_PASTE: {
      const CDuiString valid = edit->GetValidChars();
      if (valid.IsEmpty() || !::IsClipboardFormatAvailable(CF_UNICODETEXT)) return false;
      // A text that cannot be read whole is refused like an invalid one.
      CDuiString text;
      if (!native_edit::ReadClipboardText(m_hWnd, kMaxPasteChars, text)) return true;
      return !native_edit::AllValid(text, valid);
    }
    default:
      return false;
  }
}

}  // namespace DuiLib
