// CKUIWindowBaseImpl: the base of the scheduling component's small toolkit
// windows (the announcer, and the companions of the settings window). It
// owns the window's paint manager and its two icons, turns the toolkit's
// notifications into three hooks, and swaps the layouts' preferred face
// "Segoe UI" for "Arial" where that face is not installed (Wine has none).
//
// Derived windows, on WM_CREATE: SetWindowIcons, CreatePaintManager, build
// their layout with this object as builder callback, AttachDialog,
// AddNotifier(this), ApplyUIFontFace, then their own step. Every other
// message goes to RouteMessage.
//
// Clicks and links reach derived windows through OnNotify only: no message
// carrying a control's address is posted to the window, where another
// program could send the same message with any address.
#pragma once

#include <windows.h>

#include <memory>

#include "duilib/markup/dialog_builder.h"
#include "duilib/window/notify_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "duilib/window/window_wnd.h"
#include "meetplanner/windows/window_icons.h"

class CKUIWindowBaseImpl : public DuiLib::CWindowWnd,
                           public DuiLib::INotifyUI,
                           public DuiLib::IDialogBuilderCallback {
 public:
  CKUIWindowBaseImpl() = default;
  ~CKUIWindowBaseImpl() override;
  CKUIWindowBaseImpl(const CKUIWindowBaseImpl&) = delete;
  CKUIWindowBaseImpl& operator=(const CKUIWindowBaseImpl&) = delete;

  void Notify(DuiLib::TNotifyUI& msg) override;
  DuiLib::CControlUI* CreateControl(LPCWSTR className) override;

  // Loads icons 123 (small) and 124 (big) of the resource module and sets
  // those that loaded; nothing without a window.
  void SetWindowIcons();
  void DestroyWindowIcons();
  // "Segoe UI" of the layout becomes "Arial" when it is not installed.
  void ApplyUIFontFace();

  DuiLib::CPaintManagerUI* GetPaintManager() const { return paintManager_.get(); }

 protected:
  virtual void OnNotify(DuiLib::TNotifyUI&) {}
  virtual void OnDialogOK() {}
  virtual void OnDialogCancel() {}

  // A new paint manager for the window (one left from an earlier window is
  // deleted first).
  DuiLib::CPaintManagerUI* CreatePaintManager();
  // The paint manager first; a message it does not take goes to the
  // toolkit window's default handling.
  LRESULT RouteMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnFinalMessage(HWND hwnd) override;

  std::unique_ptr<DuiLib::CPaintManagerUI> paintManager_;

 private:
  CWindowIcons icons_;
};

// The face the scheduler's windows draw with: "Segoe UI" when it is
// installed, else "Arial". Asked once per process.
bool IsUIFontInstalled();
const wchar_t* GetUIFontFace();
// The "Segoe UI" fonts of `manager` become "Arial" when that face is not
// installed.
void ApplyUIFontFace(DuiLib::CPaintManagerUI* manager);
