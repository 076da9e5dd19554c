// CComboWnd: a combo box's drop-down window: a borderless tool window that
// never activates, with a paint manager of its own whose root is a vertical
// layout holding the combo's items while it is open, and the message loop
// that keeps it open.
//
// Owned by the combo. The loop may outlive the combo (a handler or the
// owner window's end destroys it): the combo then calls OwnerGone, which
// closes the window; the object then frees itself with its window, or,
// while its loop runs, is freed by the loop's runner.
#pragma once

#include <windows.h>

#include "duilib/window/paint_manager_ui.h"
#include "duilib/window/window_wnd.h"

namespace DuiLib {

class CComboUI;
class CVerticalLayoutUI;

class CComboWnd : public CWindowWnd {
 public:
  static constexpr const wchar_t* kClassName = L"kivo_dui_combobox_droplist";

  CComboWnd() = default;

  UINT GetScaleFactor() override { return m_pm.GetScaleFactor(); }
  UINT GetDpi() override { return m_pm.GetDpi(); }

  // Creates and shows the window below (or above) `owner` without
  // activating it, `hover` hot and at the top; false when no window exists.
  bool ShowDropList(CComboUI* owner, int hover);
  // Recomputes the rectangle of a showing drop-down.
  void Reposition();
  // Runs until an exit request, an outside click, a change of the
  // foreground window, cancel mode or quit; destroys the window at the end.
  void RunDropLoop();
  // Ends the loop at its next turn.
  void RequestExit();
  bool IsExitRequested() const { return m_nExit != 0; }
  bool IsLoopRunning() const { return m_bInLoop; }
  // The selection when the drop-down opened.
  int GetInitialHover() const { return m_iInitialHover; }
  // The combo is being destroyed: the window closes (handing the items
  // back) and the object no longer calls it.
  void OwnerGone();
  // Scrolls the drop layout so that `index` shows; with `top` it becomes
  // the first row. Logical units.
  void EnsureItemVisible(int index, bool top);
  CPaintManagerUI& GetManager() { return m_pm; }
  CVerticalLayoutUI* GetLayout() const { return m_pLayout; }

 protected:
  const wchar_t* GetWindowClassName() const override { return kClassName; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hwnd) override;

 private:
  RECT CalcDropRect();
  LRESULT OnCreate();

  CPaintManagerUI m_pm;
  CComboUI* m_pOwner = nullptr;            // not owned
  CVerticalLayoutUI* m_pLayout = nullptr;  // the manager's root
  int m_nExit = 1;
  int m_iInitialHover = -1;
  bool m_bInLoop = false;
  bool m_bDestroying = false;  // inside this window's WM_DESTROY
  bool m_bOrphan = false;      // the combo is gone
};

}  // namespace DuiLib
