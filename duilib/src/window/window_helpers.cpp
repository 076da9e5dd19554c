/*
 * Cancels the open combo box drop lists found among the top-level windows, and gives window
 * messages a readable name for tracing. The two jobs share no state.
 */
#include "duilib/window/window_helpers.h"

#include <cwchar>

namespace DuiLib {
namespace {

// Called once for each top-level window. If the class name can't be read, the zeroed buffer stays
// empty and matches nothing.
BOOL CALLBACK CancelDropList(HWND hwnd, LPARAM) {
  wchar_t className[64] = {};
  ::GetClassNameW(hwnd, className, 64);
  if (::wcscmp(className, L"kivo_dui_combobox_droplist") == 0) {
    // At most 500 ms is spent on one window, so a hung one can't block the caller.
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(hwnd, WM_CANCELMODE, 0, 0, SMTO_ABORTIFHUNG, 500, &result);
  }
  // TRUE keeps the enumeration going, so further drop lists are reached too.
  return TRUE;
}

}  // namespace

void DUI_EnterCancelMode() {
  ::EnumWindows(CancelDropList, 0);
}

void DUI__Trace(const wchar_t*, ...) {}

const wchar_t* DUI__TraceMsg(UINT message) {
// #x quotes the argument unexpanded: MSGDEF(WM_PAINT) returns L"WM_PAINT".
#define MSGDEF(x) \
  case x:         \
    return L"" #x
  switch (message) {
    MSGDEF(WM_SETCURSOR);
    MSGDEF(WM_NCHITTEST);
    MSGDEF(WM_NCPAINT);
    MSGDEF(WM_PAINT);
    MSGDEF(WM_ERASEBKGND);
    MSGDEF(WM_NCMOUSEMOVE);
    MSGDEF(WM_MOUSEMOVE);
    MSGDEF(WM_MOUSELEAVE);
    MSGDEF(WM_MOUSEHOVER);
    MSGDEF(WM_NOTIFY);
    MSGDEF(WM_COMMAND);
    MSGDEF(WM_MEASUREITEM);
    MSGDEF(WM_DRAWITEM);
    MSGDEF(WM_LBUTTONDOWN);
    MSGDEF(WM_LBUTTONUP);
    MSGDEF(WM_LBUTTONDBLCLK);
    MSGDEF(WM_RBUTTONDOWN);
    MSGDEF(WM_RBUTTONUP);
    MSGDEF(WM_RBUTTONDBLCLK);
    MSGDEF(WM_SETFOCUS);
    MSGDEF(WM_KILLFOCUS);
    MSGDEF(WM_MOVE);
    MSGDEF(WM_SIZE);
    MSGDEF(WM_SIZING);
    MSGDEF(WM_MOVING);
    MSGDEF(WM_GETMINMAXINFO);
    MSGDEF(WM_CAPTURECHANGED);
    MSGDEF(WM_WINDOWPOSCHANGED);
    MSGDEF(WM_WINDOWPOSCHANGING);
    MSGDEF(WM_NCCALCSIZE);
    MSGDEF(WM_NCCREATE);
    MSGDEF(WM_NCDESTROY);
    MSGDEF(WM_TIMER);
    MSGDEF(WM_KEYDOWN);
    MSGDEF(WM_KEYUP);
    MSGDEF(WM_CHAR);
    MSGDEF(WM_SYSKEYDOWN);
    MSGDEF(WM_SYSKEYUP);
    MSGDEF(WM_SYSCOMMAND);
    MSGDEF(WM_SYSCHAR);
    MSGDEF(WM_VSCROLL);
    MSGDEF(WM_HSCROLL);
    MSGDEF(WM_SHOWWINDOW);
    MSGDEF(WM_PARENTNOTIFY);
    MSGDEF(WM_CREATE);
    MSGDEF(WM_NCACTIVATE);
    MSGDEF(WM_ACTIVATE);
    MSGDEF(WM_ACTIVATEAPP);
    MSGDEF(WM_CLOSE);
    MSGDEF(WM_DESTROY);
    MSGDEF(WM_GETICON);
    MSGDEF(WM_GETTEXT);
    MSGDEF(WM_GETTEXTLENGTH);
    default:
      break;
  }
#undef MSGDEF
  // Shared by all calls: the next unlisted message overwrites the text. 0x401 becomes "0x0401".
  static wchar_t buffer[16];
  ::swprintf(buffer, 16, L"0x%04X", message);
  return buffer;
}

}  // namespace DuiLib
