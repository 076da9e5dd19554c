// The screen-reader announcer: one hidden window per process whose label
// "alert_info" is exposed as an alert. Announcing a text puts it into that
// label and raises the system alert event for it, which screen readers read
// out. CGlobalInfo::Init creates the window, Uninit destroys it; every call
// comes on the host's user-interface thread.
#pragma once

#include <windows.h>

#include "meetplanner/windows/window_base.h"

namespace DuiLib {
class CLabelUI;
}

class CPluginAccNotifyWnd : public CKUIWindowBaseImpl {
 public:
  // 0 while accessibility support is off or without the alert label; else
  // sets the text, raises EVENT_SYSTEM_ALERT and answers 1.
  int Announce(const wchar_t* text);

  DuiLib::CLabelUI* GetAlertLabel() const { return alertLabel_; }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"plugin_acc_notify_wnd"; }
  UINT GetClassStyle() const override { return CS_VREDRAW | CS_HREDRAW; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void InitAllControl();

  DuiLib::CLabelUI* alertLabel_ = nullptr;
  DuiLib::CLabelUI* textLabel_ = nullptr;
};

class CPluginAccNotifyCenter {
 public:
  static CPluginAccNotifyCenter& Instance();

  // Creates the hidden window when there is none: 1 when it exists
  // afterwards, 0 when it could not be made.
  int AccInitNotification();
  // Destroys the window and forgets it.
  void AccUninitNotification();
  // 0 without a live window or without a text; else 1, whether the window
  // announced it or not (accessibility support may be off).
  int Announce(const wchar_t* text);

  HWND GetWindow() const;

 private:
  CPluginAccNotifyCenter() = default;
  CPluginAccNotifyWnd* window_ = nullptr;
};
