// The update window: names the waiting version and lets the user install it
// or decline, and whether automatic checks go on ("autoUpdate").
//
// It posts WM_QUIT to end the command's loop: 1 after the installer was
// started, 2 when the user declined, 0 when the window was closed with its
// close box (then "autoUpdate" is left as it was). An install that fails
// tells why in a box (the package is gone or locked, its name is refused,
// it fails its check and was deleted, the installer did not start) and the
// window stays for another try or a cancel.
#pragma once

#include <windows.h>

#include "duilib/window/notify_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "duilib/window/window_wnd.h"

namespace DuiLib {
class CButtonUI;
class CLabelUI;
class CCheckBoxUI;
}  // namespace DuiLib

namespace addinstarter {

class CDuiUpdateConfirm : public DuiLib::CWindowWnd, public DuiLib::INotifyUI {
 public:
  // 0 the Outlook add-in, 2 the Lync plug-in.
  explicit CDuiUpdateConfirm(int productKind);
  ~CDuiUpdateConfirm() override;

  // Creates, centres and shows the window, owned by the active window.
  void ShowUpdateWindow();
  // What the window shows is laid out and drawn by it.
  DuiLib::CPaintManagerUI& GetPaintManager() { return m_pm; }

  void Notify(DuiLib::TNotifyUI& msg) override;
  void OnUpdate();
  void OnCancel();
  void SaveAutoUpdate();

 protected:
  const wchar_t* GetWindowClassName() const override { return L"DuiUpdateConfirm"; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void BuildContent();

  DuiLib::CPaintManagerUI m_pm;
  int m_nProductKind;
  // Controls of the layout, owned by the paint manager's tree; each may be
  // missing.
  DuiLib::CButtonUI* m_pBtnOk = nullptr;
  DuiLib::CButtonUI* m_pBtnCancel = nullptr;
  DuiLib::CLabelUI* m_pVersionInfo = nullptr;
  DuiLib::CLabelUI* m_pNewVersionFound = nullptr;
  DuiLib::CCheckBoxUI* m_pNotShowAgain = nullptr;
};

}  // namespace addinstarter
