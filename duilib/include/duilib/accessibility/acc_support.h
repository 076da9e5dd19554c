// The process-wide accessibility switches and the functions that raise
// accessibility (MSAA) events for toolkit windows.
//
// Support is on at start: controls hand out proxies and events are raised.
// Extended support (the UI Automation bridge of the proxies) is off at
// start. Both switches are plain integers, read and written on the UI thread.
#pragma once

#include <windows.h>

namespace DuiLib {

class CControlUI;

void EnableAccSupport(int enable);
int IsAccSupportEnabled();
void EnableAccExSupport(int enable);
int IsAccExSupportEnabled();

// NotifyWinEvent with these values, only while support is on.
void AccNotifyEvent(DWORD event, HWND hWnd, LONG idObject, LONG idChild);

// Raises `event` for `control`: its manager's paint window, the object id
// that window's manager hands out for the control, child CHILDID_SELF.
// Nothing without a manager or a paint window, or while support is off.
void AccNotifyControlEvent(DWORD event, CControlUI* control);

}  // namespace DuiLib
