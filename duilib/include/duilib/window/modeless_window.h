// CModelessWindow: a pop-up shown next to a point (a drop-down menu, a
// calendar) without taking activation. One pop-up is showing at a time in
// the process; it hides itself when its owner windows move, resize, lose
// activation, are clicked or destroyed, which it learns by subclassing them
// (CModelessWindowSuperior). IModelessWindowUIProvider supplies its content.
#pragma once

#include <windows.h>

#include "duilib/controls/popup_manager_keeper.h"
#include "duilib/core/dui_string.h"
#include "duilib/window/simple_window.h"

namespace DuiLib {

class CModelessWindow;
class CVerticalLayoutUI;

class IModelessWindowUIProvider {
 public:
  virtual void OnUIInit(CModelessWindow* window, CVerticalLayoutUI* root, CDuiString& layout) = 0;
  virtual void OnUIInitContent(CModelessWindow* window) = 0;

 protected:
  ~IModelessWindowUIProvider() = default;
};

// Subclasses one owner window of a pop-up and hides the pop-up when the
// owner moves, sizes, is clicked, deactivated or destroyed.
class CModelessWindowSuperior {
 public:
  explicit CModelessWindowSuperior(CModelessWindow* modeless) : m_pModeless(modeless) {}
  ~CModelessWindowSuperior() { Unsubclass(); }
  CModelessWindowSuperior(const CModelessWindowSuperior&) = delete;
  CModelessWindowSuperior& operator=(const CModelessWindowSuperior&) = delete;

  bool Subclass(HWND hwnd);
  // Restores the previous procedure when the window lives and ours is still
  // its current one.
  void Unsubclass();
  HWND GetHWND() const { return m_hWnd; }

 private:
  static LRESULT CALLBACK SuperiorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  CModelessWindow* m_pModeless;  // not owned
  HWND m_hWnd = nullptr;
  WNDPROC m_pfnPrevProc = nullptr;
};

class CModelessWindow : public CDuiSimpleWindow {
 public:
  CModelessWindow();
  ~CModelessWindow() override;

  HWND Create(HWND parent);
  virtual void ShowModeless(int x, int y, bool above, bool keep);
  virtual void HideModeless();
  virtual void DoKeyMessage(int key) = 0;
  virtual bool ForwardKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void HideOverall() = 0;
  virtual SIZE EstimateSize() = 0;  // logical units
  virtual void HandleMouseMessage(int message, int x, int y) = 0;

  void UnsubclassSuperiors();
  bool IsVisible() const;
  bool IsMouseOver() const;

  static bool IsShowingInstance() { return s_pShowingInstance != nullptr; }
  static void HideShowingInstance();

 protected:
  const wchar_t* GetWindowClassName() const override { return L"WCN_ModelessWnd"; }
  void SetUIProvider(IModelessWindowUIProvider* provider) { m_pUIProvider = provider; }
  static void SetShowingInstance(CModelessWindow* instance) { s_pShowingInstance = instance; }
  static CModelessWindow* GetShowingInstance() { return s_pShowingInstance; }
  // Makes the window's paint manager afresh (one still handling a message
  // is freed once that returns): notifying `notifier` and sharing the
  // resources of `parentResources` when given, scaled for the parent
  // window's DPI, with a transparent background.
  void MakePopupManager(INotifyUI* notifier, CPaintManagerUI* parentResources);
  // Frees the paint manager now, or once the message under way returns.
  void RetirePopupManager() { m_keeper.Retire(m_pm); }
  // A message after the pop-up's own handling: the paint manager's, then
  // the window base's; 0 when a handler destroyed the window meanwhile.
  LRESULT DispatchPopupMessage(UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hParent = nullptr;
  bool m_bKeep = false;
  IModelessWindowUIProvider* m_pUIProvider = nullptr;  // not owned
  CModelessWindowSuperior* m_pParentSuperior;          // owned
  CModelessWindowSuperior* m_pOwnerSuperior;           // owned

 private:
  CPopupManagerKeeper m_keeper;
  static CModelessWindow* s_pShowingInstance;
};

}  // namespace DuiLib
