/*
 * Shows a popup menu in a window of its own that declines activation on a click, so keys are
 * passed in through ForwardKeyMessage. MenuInit has to come first; MenuShow then creates the
 * window, whose WM_CREATE builds the control tree with the provider's help, and WM_DESTROY drops
 * those pointers again. Submenus are menus of the same kind hung on items: m_pPendingItem names
 * the item concerned, timers open or close its submenu after a delay, and m_pShownSubMenu links a
 * menu to the one it opened. Hiding, hit tests and keys follow that link down the chain. A chosen
 * item is reported to the observer before the chain is hidden.
 */
#include "duilib/controls/modeless_menu.h"

#include <windowsx.h>

#include <algorithm>

#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/focus_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/layouts/vertical_layout_ui.h"

namespace DuiLib {

using UIMenu::CMenuItemBase;

namespace {

// The cast is unchecked, so a parent or submenu that reaches this code must really be a
// CModelessMenu.
CModelessMenu* AsWindowMenu(UIMenu::CMenuBase* menu) {
  return static_cast<CModelessMenu*>(menu);
}

// Keys that act on the menu itself when released; ForwardKeyMessage offers them to HandleKey
// before the window sees them.
bool IsMenuKey(int key) {
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_RETURN:
    case VK_TAB:
    case VK_ESCAPE:
      return true;
    default:
      return false;
  }
}

}  // namespace

CModelessMenu::~CModelessMenu() {
  // The window calls into this object until it is gone.
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

// Needed before MenuShow, which returns early without a live owner window. The observer may be
// null, as it is tested before each call.
void CModelessMenu::MenuInit(HWND owner, IModelessWindowUIProvider* provider,
                             UIMenu::IMenuObserver* observer) {
  m_hParent = owner;
  SetUIProvider(provider);
  m_pObserver = observer;
}

void CModelessMenu::MenuShow(int x, int y, bool above, bool keep) {
  // The observer is told first, before the owner is tested, so this call can come without an
  // OnMenuShown after it.
  if (m_pObserver != nullptr) m_pObserver->OnMenuBeforeShow();
  if (m_hParent == nullptr || !::IsWindow(m_hParent)) return;
  ::ReleaseCapture();
  // A menu that is not visible may still have a window, for example one waiting for its posted
  // WM_CLOSE. It is destroyed first, so the new window starts with fresh content.
  if (!IsVisible()) {
    MenuClose();
    Create(m_hParent);
  }
  ::GetCursorPos(&m_ptPointer);
  // The pointer position was recorded just before this, so the mouse move that the system sends
  // for the appearing window compares equal in IsPointerUnmoved and selects nothing.
  ShowModeless(x, y, above, keep);
  if (m_pObserver != nullptr) m_pObserver->OnMenuShown(this);
  if (m_pm != nullptr && m_pm->GetRoot() != nullptr && m_hWnd != nullptr) {
    // The flag pairs the two loop messages: showing a menu that is already up sends no second
    // WM_ENTERMENULOOP.
    if (::IsWindow(m_hParent) && !m_bInMenuLoop) {
      m_bInMenuLoop = true;
      ::SendMessageW(m_hParent, WM_ENTERMENULOOP, 0, 0);
    }
    AccNotifyEvent(EVENT_SYSTEM_MENUPOPUPSTART, m_hWnd, OBJID_CLIENT, CHILDID_SELF);
  }
}

// Destroys the window at once, unlike HideModeless, which posts WM_CLOSE. The end events go out
// first, while m_hWnd is still a window that can be named in them. OnDestroy calls ExitMenuLoop
// again, which then does nothing.
void CModelessMenu::MenuClose() {
  if (m_pm != nullptr && m_pm->GetRoot() != nullptr) {
    ExitMenuLoop();
    AccNotifyEvent(EVENT_SYSTEM_MENUPOPUPEND, m_hWnd, OBJID_CLIENT, CHILDID_SELF);
  }
  ::ReleaseCapture();
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void CModelessMenu::ExitMenuLoop() {
  if (!m_bInMenuLoop) return;
  // Cleared before the send, because the owner's handler may come back into this menu and must not
  // cause a second WM_EXITMENULOOP.
  m_bInMenuLoop = false;
  if (::IsWindow(m_hParent)) ::SendMessageW(m_hParent, WM_EXITMENULOOP, 1, 0);
}

// Window -------------------------------------------------------------------------------

LRESULT CModelessMenu::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The base popup handling goes first; a message it answers does not reach the switch below.
  if (ProcessWindowMessage(m_hWnd, message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_CREATE:
      OnCreate();
      break;
    case WM_DESTROY:
      OnDestroy();
      break;
    case WM_MOUSEACTIVATE:
      // Clicking the menu leaves the active window as it is, so the owner does not lose activation
      // while the menu is up.
      return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
      // The system moves the mouse whenever windows change around a resting
      // pointer: that is no pointing, and it must not take the hover from the
      // item the keys chose (nor close the submenu they opened).
      if (IsPointerUnmoved(lParam)) return 0;
      break;
    default:
      break;
  }
  return DispatchPopupMessage(message, wParam, lParam);
}

// Compares in screen coordinates, because client coordinates change when the window itself moves
// under a resting pointer. With (500, 300) recorded, a move that maps to (500, 300) is dropped,
// while (501, 300) is recorded and handled.
bool CModelessMenu::IsPointerUnmoved(LPARAM lParam) {
  if (lParam == static_cast<LPARAM>(-1)) return false;  // the manager's own "mouse left"
  POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ClientToScreen(m_hWnd, &at);
  if (at.x == m_ptPointer.x && at.y == m_ptPointer.y) return true;
  m_ptPointer = at;
  return false;
}

void CModelessMenu::OnFinalMessage(HWND) {
  RetirePopupManager();
}

// The order matters: the provider sets up the root before it is attached to the manager and fills
// in the content afterwards. The focus frame is added after that content, so it follows the
// provider's items among the root's children.
void CModelessMenu::OnCreate() {
  MakePopupManager(nullptr, nullptr);
  m_pm->AddFont(L"Segoe UI", 12, false, false, false);
  m_pm->AddFont(L"Segoe UI", 12, true, false, false);

  m_pRoot = new CVerticalLayoutUI();
  if (m_pUIProvider != nullptr) m_pUIProvider->OnUIInit(this, m_pRoot, m_sSubFlagImage);
  m_pRoot->SetCustomizeAccRole(L"menupopup");
  m_pRoot->SetHCMShowBorder(true);
  m_pRoot->SetHCMBorderSize(1);
  m_pFocusFrame = new CFocusUI();
  m_pm->AttachDialog(m_pRoot);
  m_pm->AddNotifier(this);
  if (m_pUIProvider != nullptr) m_pUIProvider->OnUIInitContent(this);
  m_pRoot->Add(m_pFocusFrame);
  m_pm->SetResetFocusFlag(false);
  // A new number for each created window lets OnItemClick notice that the observer replaced the
  // menu during its call.
  ++m_nGeneration;
  InitWindow();
}

void CModelessMenu::OnDestroy() {
  if (GetShowingInstance() == this) SetShowingInstance(nullptr);
  // An owner told of a menu loop is told of its end, however the menu closed.
  ExitMenuLoop();
  // Has to run before m_pRoot is cleared, since the timers are registered on the root and
  // StopTimers returns early without it.
  StopTimers();
  // The item methods take a null root as "no window" and return zero, null or nothing, so calls
  // after the window is gone find no stale controls.
  m_pRoot = nullptr;
  m_pFocusFrame = nullptr;
  CleanAll();
  if (!m_bKeep) {
    SetShowingInstance(nullptr);
    UnsubclassSuperiors();
  }
}

// Showing and hiding -------------------------------------------------------------------

void CModelessMenu::ShowModeless(int x, int y, bool above, bool keep) {
  CModelessWindow::ShowModeless(x, y, above, keep);
}

// The observer hears of the hiding before the window is hidden. WM_CLOSE is posted, not sent, so a
// handler of this window that led here can finish before the window closes.
void CModelessMenu::HideModeless() {
  if (m_pFocusFrame != nullptr) m_pFocusFrame->SetVisible(false);
  if (m_pObserver != nullptr) m_pObserver->OnMenuHidden(this);
  CModelessWindow::HideModeless();
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

// Hides this menu and the submenus below it; parent menus stay.
void CModelessMenu::DoHide() {
  HideModeless();
  HideSub();
}

void CModelessMenu::HideSub() {
  // The link is not cleared here, so a set m_pShownSubMenu does not prove that the submenu is on
  // screen; ForwardKeyMessage asks for its visibility as well.
  if (m_pShownSubMenu != nullptr) AsWindowMenu(m_pShownSubMenu)->DoHide();
}

// Climbs to the menu without a parent and hides from there, so the whole chain closes whichever
// level asked for it.
void CModelessMenu::HideOverall() {
  CModelessMenu* top = this;
  while (top->GetParentMenu() != nullptr) top = AsWindowMenu(top->GetParentMenu());
  top->DoHide();
}

// Takes screen coordinates. A point in an open submenu counts as inside its parent too, which
// keeps a click there from closing the chain. A hidden menu answers false without asking its
// submenu.
bool CModelessMenu::IsPointIn(int x, int y) {
  if (!IsVisible()) return false;
  RECT window = {};
  ::GetWindowRect(m_hWnd, &window);
  if (::PtInRect(&window, POINT{x, y})) return true;
  return m_pShownSubMenu != nullptr && AsWindowMenu(m_pShownSubMenu)->IsPointIn(x, y);
}

// Only left and right button presses count, in the client or non-client area. A press inside the
// chain is left to the menu it hit; one elsewhere closes all levels.
void CModelessMenu::HandleMouseMessage(int message, int x, int y) {
  if (!IsMenuVisible()) return;
  if (message != WM_NCLBUTTONDOWN && message != WM_NCRBUTTONDOWN && message != WM_LBUTTONDOWN &&
      message != WM_RBUTTONDOWN) {
    return;
  }
  if (!IsPointIn(x, y)) HideOverall();
}

// Takes the widest child and the sum of the heights, then adds the inset. Children 120 and 180
// wide and 24 high each, with an inset of 2 on every side, give 184 by 52 before the limits.
SIZE CModelessMenu::EstimateSize() {
  if (m_pRoot == nullptr) return SIZE{0, 0};
  int width = 0;
  int height = 0;
  for (int i = 0; i < m_pRoot->GetCount(); ++i) {
    CControlUI* child = m_pRoot->GetItemAt(i);
    // Hidden and floating children take no room in the column.
    if (child == nullptr || !child->IsVisible() || child->IsFloat()) continue;
    CMenuItemBase* item = ToMenuItem(child);
    width = (std::max)(width, item != nullptr ? item->GetContentWidth() : child->GetFixedWidth());
    height += child->GetFixedHeight();
  }
  const RECT inset = m_pRoot->GetInset();
  width += inset.left + inset.right;
  height += inset.top + inset.bottom;
  // The maximum is applied last, so it wins if the minimum is larger. Height has an upper limit
  // only.
  width = (std::min)(m_property.nMaxWidth, (std::max)(m_property.nMinWidth, width));
  height = (std::min)(m_property.nMaxHeight, height);
  return SIZE{width, height};
}

// Items --------------------------------------------------------------------------------

void CModelessMenu::AddItem(CMenuItemBase* item) {
  if (m_pRoot == nullptr || item == nullptr) return;
  // The item is tied to this menu only once the root has accepted it.
  if (!m_pRoot->Add(item)) return;
  item->SetMenu(this);
}

int CModelessMenu::GetItemCount() {
  if (m_pRoot == nullptr) return 0;
  int count = 0;
  for (int i = 0; i < m_pRoot->GetCount(); ++i) {
    if (ToMenuItem(m_pRoot->GetItemAt(i)) != nullptr) ++count;
  }
  return count;
}

// Positions start at 0 and count menu items alone. With item, other control, item as children,
// position 1 gives the third child.
CMenuItemBase* CModelessMenu::GetItemByPosition(int position) {
  if (m_pRoot == nullptr || position < 0) return nullptr;
  for (int i = 0; i < m_pRoot->GetCount(); ++i) {
    CMenuItemBase* item = ToMenuItem(m_pRoot->GetItemAt(i));
    // The test for null comes first, so a child that is no menu item does not use up a position.
    if (item != nullptr && position-- == 0) return item;
  }
  return nullptr;
}

CMenuItemBase* CModelessMenu::GetItemByID(unsigned id) {
  if (m_pRoot == nullptr) return nullptr;
  for (int i = 0; i < m_pRoot->GetCount(); ++i) {
    CMenuItemBase* item = ToMenuItem(m_pRoot->GetItemAt(i));
    // If several items share an id, the first in child order is returned.
    if (item != nullptr && item->GetID() == id) return item;
  }
  return nullptr;
}

void CModelessMenu::RemoveItem(CMenuItemBase* item) {
  if (item == nullptr || m_pRoot == nullptr) return;
  // The menu's lists must not keep the freed item or its children.
  auto inside = [item](CControlUI* control) {
    for (; control != nullptr; control = control->GetParent()) {
      if (control == item) return true;
    }
    return false;
  };
  m_keyNavigate.erase(std::remove_if(m_keyNavigate.begin(), m_keyNavigate.end(), inside),
                      m_keyNavigate.end());
  // Runs backwards, so that removing an entry does not shift those still to be looked at.
  for (int i = m_aNeedNotifyItems.GetSize() - 1; i >= 0; --i) {
    auto* notify = static_cast<INotifyUI*>(m_aNeedNotifyItems[i]);
    // The item pointer is converted to INotifyUI* for the comparison, which matches the type kept
    // in the list; the raw addresses could differ with several base classes.
    if (UIMenu::CMenuItemXML* xml = ToMenuItemXML(item); xml != nullptr && notify == xml)
      m_aNeedNotifyItems.Remove(i);
  }
  if (inside(m_pHoverControl)) m_pHoverControl = nullptr;
  // A running submenu timer would use the pending item when it fires, so both go together.
  if (m_pPendingItem == item) {
    StopTimers();
    m_pPendingItem = nullptr;
  }
  // Comes last: the clean-up above still reads the item and its parent links.
  m_pRoot->Remove(item);
}

void CModelessMenu::RemoveItemByPosition(int position) {
  RemoveItem(GetItemByPosition(position));
}

void CModelessMenu::RemoveItemByID(unsigned id) {
  RemoveItem(GetItemByID(id));
}

// Gives screen coordinates, as DoPopupSubMenu needs them to place another window. Without an item
// or a window the rectangle is empty.
CDuiRect CModelessMenu::GetItemRect(CMenuItemBase* item) {
  if (item == nullptr || m_hWnd == nullptr) return CDuiRect();
  const RECT rc = item->GetPos(true);
  POINT topLeft = {rc.left, rc.top};
  POINT bottomRight = {rc.right, rc.bottom};
  ::ClientToScreen(m_hWnd, &topLeft);
  ::ClientToScreen(m_hWnd, &bottomRight);
  return CDuiRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

// The frame is moved over a focused control that is no menu item; for menu items it is hidden.
void CModelessMenu::OnItemFocus(CControlUI* control) {
  if (m_pFocusFrame == nullptr || control == nullptr) return;
  if (ToMenuItem(control) != nullptr) {
    m_pFocusFrame->SetVisible(false);
    return;
  }
  m_pFocusFrame->SetPos(control->GetPos(true), true);
  m_pFocusFrame->SetVisible(true);
}

void CModelessMenu::OnItemClick(CMenuItemBase* item) {
  // An item with a submenu is no choice, so clicking it reports nothing and leaves the menu open.
  if (item == nullptr || item->GetSubMenu() != nullptr) return;
  const unsigned generation = m_nGeneration;
  if (m_pObserver != nullptr) m_pObserver->OnMenuItemClick(this, item->GetID());
  // The observer may have closed the window (or shown a new one): then the
  // menu it clicked in is gone and nothing is left to hide.
  if (m_hWnd == nullptr || generation != m_nGeneration) return;
  HideOverall();
}

// Submenus ------------------------------------------------------------------------------

void CModelessMenu::StartTimer(UINT id, int delay) {
  // At most one of the three submenu timers runs at a time: starting one cancels a pending opening
  // or closing. A delay of 0 or less becomes 1.
  StopTimers();
  if (m_pm != nullptr && m_pRoot != nullptr)
    m_pm->SetTimer(m_pRoot, id, static_cast<UINT>((std::max)(delay, 1)));
}

// Only the menu's own timers: controls of an XML item keep theirs.
void CModelessMenu::StopTimers() {
  if (m_pm == nullptr || m_pRoot == nullptr) return;
  m_pm->KillTimer(m_pRoot, kTimerPopupSubMenu);
  m_pm->KillTimer(m_pRoot, kTimerCloseSubMenu);
  m_pm->KillTimer(m_pRoot, kTimerCloseAllSubMenu);
}

void CModelessMenu::TimerPopupSubMenu(CMenuItemBase* item) {
  m_pPendingItem = item;
  StartTimer(kTimerPopupSubMenu, m_property.nSubMenuOpenDelay);
}

void CModelessMenu::TimerCloseSubMenu(CMenuItemBase* item) {
  m_pPendingItem = item;
  StartTimer(kTimerCloseSubMenu, m_property.nSubMenuCloseDelay);
}

// Leaves m_pPendingItem alone, since closing all needs no item.
void CModelessMenu::TimerCloseAllSubMenu() {
  StartTimer(kTimerCloseAllSubMenu, m_property.nSubMenuCloseDelay);
}

void CModelessMenu::DoPopupSubMenu() {
  // Window timers repeat until killed, so stopping them here makes each request fire once.
  StopTimers();
  CMenuItemBase* item = m_pPendingItem;
  if (item == nullptr || item->GetSubMenu() == nullptr) return;
  CModelessMenu* sub = AsWindowMenu(item->GetSubMenu());
  // Another item's submenu goes first, so one submenu per level is shown.
  if (m_pShownSubMenu != nullptr && m_pShownSubMenu != sub) HideSub();
  const CDuiRect rc = GetItemRect(item);
  // Starts one scaled pixel past the item plus the root's right inset. At 100% with the item
  // ending at 300 and an inset of 2, x is 303; the top lines up with the item.
  const int x = rc.right + CHighDpi::ToPixel(1, GetScaleFactor()) +
                (m_pRoot != nullptr ? m_pRoot->GetInset(true).right : 0);
  sub->MenuShow(x, rc.top, false, true);
  m_pShownSubMenu = sub;
}

void CModelessMenu::DoCloseSubMenu() {
  StopTimers();
  CMenuItemBase* item = m_pPendingItem;
  if (item == nullptr || item->GetSubMenu() == nullptr) return;
  // The submenu stays if the pointer has moved into it during the delay.
  if (!AsWindowMenu(item->GetSubMenu())->IsMouseOver()) HideSub();
}

void CModelessMenu::DoCloseAllSubMenu() {
  StopTimers();
  HideSub();
}

// Notifications and keys ----------------------------------------------------------------

void CModelessMenu::OnNotify(TNotifyUI& msg) {
  if (msg.sType == L"itemclick") {
    DoHide();
  } else if (msg.sType == L"timer") {
    switch (msg.wParam) {
      case kTimerPopupSubMenu:
        DoPopupSubMenu();
        break;
      case kTimerCloseSubMenu:
        DoCloseSubMenu();
        break;
      case kTimerCloseAllSubMenu:
        DoCloseAllSubMenu();
        break;
      default:
        break;
    }
  }
  // A copy: a handler may change the list.
  std::vector<INotifyUI*> items;
  // Handlers are called from the last registered to the first, and they receive timer and click
  // messages too, after the menu has acted on them.
  for (int i = m_aNeedNotifyItems.GetSize() - 1; i >= 0; --i) {
    items.push_back(static_cast<INotifyUI*>(m_aNeedNotifyItems[i]));
  }
  for (INotifyUI* item : items) item->Notify(msg);
}

bool CModelessMenu::ForwardKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The deepest visible submenu gets the key, so the arrows work in the menu opened last.
  if (m_pShownSubMenu != nullptr && AsWindowMenu(m_pShownSubMenu)->IsMenuVisible()) {
    return AsWindowMenu(m_pShownSubMenu)->ForwardKeyMessage(message, wParam, lParam);
  }
  const int key = static_cast<int>(wParam);
  // The menu acts on the release. A key that HandleKey declines, such as VK_LEFT in a menu without
  // a parent, still goes to the window below.
  if (message == WM_KEYUP && IsMenuKey(key) && HandleKey(key)) return true;
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) ::SendMessageW(m_hWnd, message, wParam, lParam);
  if (message != WM_KEYDOWN) return false;
  // These presses are reported as handled although the menu acts on their release, so the caller
  // can keep them from the owner.
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_RETURN:
    case VK_SPACE:
    case VK_ESCAPE:
      return true;
    default:
      return false;
  }
}

// Tries the hovered control first and the general menu keys last. True means the key is used up.
bool CModelessMenu::HandleKey(int key) {
  CControlUI* hover = m_pHoverControl;
  CMenuItemBase* item = ToMenuItem(hover);
  if (item != nullptr && item->GetSubMenu() != nullptr && (key == VK_RIGHT || key == VK_RETURN)) {
    // Uses the same path as the timer, but without the delay.
    m_pPendingItem = item;
    DoPopupSubMenu();
    return true;
  }
  if (item != nullptr && item->GetSubMenu() == nullptr && key == VK_RETURN) {
    OnItemClick(item);
    return true;
  }
  if (hover != nullptr && item == nullptr && (key == VK_SPACE || key == VK_RETURN)) {
    // A hovered control that is no menu item gets the key as an event of its own, so that it can
    // react as if it had the keyboard.
    TEventUI event;
    event.Type = UIEVENT_KEYDOWN;
    event.pSender = hover;
    event.chKey = static_cast<WCHAR>(key);
    event.dwTimestamp = ::GetTickCount();
    hover->Event(event);
    return true;
  }
  switch (key) {
    case VK_ESCAPE:
    case VK_TAB:
      DoHide();
      return true;
    case VK_LEFT:
      // Left closes a submenu and returns to its parent; a menu without a parent has nowhere to go
      // back to.
      if (GetParentMenu() == nullptr) return false;
      DoHide();
      return true;
    case VK_UP:
    case VK_DOWN:
      NavigateMenuItem(key == VK_DOWN);
      return true;
    default:
      return false;
  }
}

}  // namespace DuiLib
