// The add-in's error messages by code.
#include "mailaddin/state/global_info.h"
#include "wlog/wlog.h"

namespace {

constexpr UINT kCaptionString = 101;

int ShowSystemMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  return ::MessageBoxW(owner, text, caption, type);
}

mailaddin::MessageBoxShower g_messageBox = &ShowSystemMessageBox;

// The string id of an error code's text; 0 for a code without one.
UINT ErrorTextId(int code) {
  // The string ids do not follow the order of the codes, so each is mapped by hand; 5003 and
  // 100006000 share text 119.
  switch (code) {
    case 1:
      return 107;
    case 2:
      return 105;
    case 3:
      return 106;
    case 4:
      return 108;
    case 6:
      return 112;
    case 7:
      return 208;
    case 777:
      return 104;
    case 999:
      return 109;
    case 3001:
      return 110;
    case 5003:
    case 100006000:
      return 119;
    default:
      return 0;
  }
}

}  // namespace

namespace mailaddin {

// Returns the shower used until now, so that a caller can put it back; null restores the system
// message box.
MessageBoxShower SetMessageBoxShower(MessageBoxShower shower) {
  const MessageBoxShower previous = g_messageBox;
  g_messageBox = shower != nullptr ? shower : &ShowSystemMessageBox;
  return previous;
}

}  // namespace mailaddin

void CGlobalInfo::PopupError(int code) {
  CAutoFunTrace trace(L"CGlobalInfo::PopupError");
  if (code == 0) return;
  // Called for its effect: it loads the resource module before the strings are looked up.
  GetResourceModuleName();
  const UINT textId = ErrorTextId(code);
  // A code without a text still shows a box, with the caption and an empty message; only code 0
  // shows none.
  const Brm::CStringT<wchar_t> text = textId != 0 ? LoadStringById(textId) : Brm::CStringT<wchar_t>();
  const Brm::CStringT<wchar_t> caption = LoadStringById(kCaptionString);
  g_messageBox(::GetActiveWindow(), text.c_str(), caption.c_str(), MB_OK);
}
