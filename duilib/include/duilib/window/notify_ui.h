// TNotifyUI: one notification a control sends to its window ("click",
// "selectchanged", ...); INotifyUI: a receiver of notifications.
#pragma once

#include <windows.h>

#include "duilib/core/dui_string.h"

namespace DuiLib {

class CControlUI;

struct TNotifyUI {
  CDuiString sType;        // the notification's type name
  CDuiString sVirtualWnd;  // the virtual window it is addressed to, or empty
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse = {0, 0};
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

class INotifyUI {
 public:
  virtual void Notify(TNotifyUI& msg) = 0;

 protected:
  ~INotifyUI() = default;
};

}  // namespace DuiLib
