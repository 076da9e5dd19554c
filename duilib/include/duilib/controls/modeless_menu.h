// CModelessMenu: the toolkit's pop-up menu. A modeless pop-up that never
// takes the activation from its owner and follows it through the owner's
// subclassing; the owner's window procedure forwards it the keyboard. Each
// submenu is another CModelessMenu that an item names. The owner fills the
// menu through a UI provider every time the window is created and learns of
// showing, hiding and clicks through IMenuObserver.
#pragma once

#include <windows.h>

#include "duilib/controls/menu_ui.h"
#include "duilib/window/modeless_window.h"

namespace DuiLib {

class CFocusUI;
class CVerticalLayoutUI;

class CModelessMenu : public CModelessWindow, public UIMenu::CMenuBase {
 public:
  static constexpr UINT kTimerPopupSubMenu = 1001;
  static constexpr UINT kTimerCloseSubMenu = 1002;
  static constexpr UINT kTimerCloseAllSubMenu = 1003;

  CModelessMenu() = default;
  ~CModelessMenu() override;

  void MenuInit(HWND owner, IModelessWindowUIProvider* provider, UIMenu::IMenuObserver* observer);
  void MenuShow(int x, int y, bool above, bool keep);
  void MenuClose();

  // CModelessWindow
  void OnNotify(TNotifyUI& msg) override;
  void ShowModeless(int x, int y, bool above, bool keep) override;
  void HideModeless() override;
  void DoKeyMessage(int key) override { HandleKey(key); }
  bool ForwardKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void HideOverall() override;
  SIZE EstimateSize() override;
  void HandleMouseMessage(int message, int x, int y) override;
  virtual void InitWindow() {}

  // CMenuBase
  void AddItem(UIMenu::CMenuItemBase* item) override;
  void OnItemClick(UIMenu::CMenuItemBase* item) override;
  void OnItemFocus(CControlUI* control) override;
  void OnItemSelect(UIMenu::CMenuItemBase*) override {}
  bool IsMenuVisible() override { return IsVisible(); }
  CDuiRect GetItemRect(UIMenu::CMenuItemBase* item) override;
  void TimerPopupSubMenu(UIMenu::CMenuItemBase* item) override;
  void TimerCloseSubMenu(UIMenu::CMenuItemBase* item) override;
  void TimerCloseAllSubMenu() override;
  void DoPopupSubMenu() override;
  void DoCloseSubMenu() override;
  void DoCloseAllSubMenu() override;

  int GetItemCount();
  UIMenu::CMenuItemBase* GetItemByPosition(int position);
  UIMenu::CMenuItemBase* GetFirstItem() { return GetItemByPosition(0); }
  UIMenu::CMenuItemBase* GetLastItem() { return GetItemByPosition(GetItemCount() - 1); }
  UIMenu::CMenuItemBase* GetItemByID(unsigned id);
  void RemoveItemByPosition(int position);
  void RemoveItemByID(unsigned id);

  // The key action of the menu level; true when the key was used.
  bool HandleKey(int key);
  // This level and its submenus.
  void DoHide();
  void HideSub();
  // The screen point lies in this menu's window or a shown submenu's.
  bool IsPointIn(int x, int y);
  CModelessMenu* GetShownSubMenu() const { return static_cast<CModelessMenu*>(m_pShownSubMenu); }
  CVerticalLayoutUI* GetRoot() const { return m_pRoot; }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hwnd) override;
  const wchar_t* GetWindowClassName() const override { return L"WCN_ModelessMenu"; }

 private:
  void OnCreate();
  void OnDestroy();
  void StartTimer(UINT id, int delay);
  void StopTimers();
  void ExitMenuLoop();
  void RemoveItem(UIMenu::CMenuItemBase* item);
  bool IsPointerUnmoved(LPARAM lParam);

  CVerticalLayoutUI* m_pRoot = nullptr;  // owned by the paint manager
  CFocusUI* m_pFocusFrame = nullptr;     // a child of the root
  bool m_bInMenuLoop = false;            // the owner got WM_ENTERMENULOOP and no exit yet
  unsigned m_nGeneration = 0;            // windows created so far
  POINT m_ptPointer = {};                // the pointer on the screen, as last seen
};

}  // namespace DuiLib
