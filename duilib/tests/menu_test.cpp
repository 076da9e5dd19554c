// The pop-up menu under Wine, as its user meets it: shown beside a
// foreground owner window, driven by the keys the owner receives (the menu
// never takes the activation, so the owner forwards them) and by the mouse
// in the menu window.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "acc_test_support.h"
#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/controls/modeless_menu.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "picture_output.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using shown::Guarded;
using shown::Pump;
using UIMenu::CMenuBase;
using UIMenu::CMenuItemBase;
using UIMenu::CMenuItemIconString;

// A foreground owner window that records the menu-loop messages it gets. A
// plain window: a toolkit window's own manager would hide the whole menu
// chain on Escape before the menu sees the key.
class OwnerWindow : public CWindowWnd {
 public:
  OwnerWindow() {
    Create(nullptr, L"menu owner", WS_POPUP, 0, 20, 20, 300, 200, nullptr, 100, nullptr, false);
    ::ShowWindow(GetHWND(), SW_SHOW);
    ::SetForegroundWindow(GetHWND());
    Pump();
  }
  ~OwnerWindow() override {
    if (GetHWND() != nullptr) ::DestroyWindow(GetHWND());
  }
  // A key pressed while the owner has the keyboard.
  void Press(WPARAM key) {
    ::PostMessageW(GetHWND(), WM_KEYDOWN, key, 1);
    ::PostMessageW(GetHWND(), WM_KEYUP, key, 0xC0000001);
    Pump();
  }
  std::vector<std::wstring> loop;

 protected:
  const wchar_t* GetWindowClassName() const override { return L"DuiMenuOwnerWindow"; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ENTERMENULOOP) loop.push_back(L"enter:" + std::to_wstring(wParam));
    if (message == WM_EXITMENULOOP) loop.push_back(L"exit:" + std::to_wstring(wParam));
    return CWindowWnd::HandleMessage(message, wParam, lParam);
  }
};

struct MenuEntry {
  unsigned id;
  const wchar_t* caption;
  CModelessMenu* submenu;
  bool enabled;
};

// Fills a menu with items and records what its observer hears.
class TestMenu : public IModelessWindowUIProvider, public UIMenu::IMenuObserver {
 public:
  explicit TestMenu(std::vector<MenuEntry> items) : items_(std::move(items)) {}

  void OnUIInit(CModelessWindow*, CVerticalLayoutUI* root, CDuiString&) override {
    root->SetBkColor(0xFFFFFFFF);
  }
  void OnUIInitContent(CModelessWindow* window) override {
    auto* menu = static_cast<CModelessMenu*>(window);
    for (const MenuEntry& entry : items_) {
      auto* item = new Guarded<CMenuItemIconString>();
      item->SetID(entry.id);
      item->SetSubMenu(entry.submenu);
      menu->AddItem(item);
      item->SetCaption(entry.caption, true);
      item->SetEnabled(entry.enabled);
    }
    if (fill) fill(*menu);
    for (int width : extraWidths) {
      auto* control = new CControlUI();
      control->SetFixedWidth(width);
      control->SetFixedHeight(10);
      menu->GetRoot()->Add(control);
    }
  }

  void OnMenuBeforeShow() override { heard.push_back(L"beforeshow"); }
  void OnMenuItemClick(CMenuBase* menu, unsigned id) override {
    heard.push_back(L"click:" + std::to_wstring(id));
    if (closeOnClick) static_cast<CModelessMenu*>(menu)->MenuClose();
  }
  void OnMenuShown(CMenuBase*) override {
    heard.push_back(L"shown");
    shownAt = ::GetTickCount();
  }
  void OnMenuHidden(CMenuBase*) override {
    heard.push_back(L"hidden");
    hiddenAt = ::GetTickCount();
  }

  std::vector<std::wstring> heard;
  std::vector<int> extraWidths;
  std::function<void(CModelessMenu&)> fill;  // more items, after those above
  bool closeOnClick = false;
  DWORD shownAt = 0;   // tick count when the menu last showed
  DWORD hiddenAt = 0;  // and when it last hid

 private:
  std::vector<MenuEntry> items_;
};

bool Heard(const TestMenu& menu, const std::wstring& what) {
  for (const std::wstring& entry : menu.heard) {
    if (entry == what) return true;
  }
  return false;
}

// Moves the cursor onto `control` of `menu` and tells the menu window so.
void HoverOver(CModelessMenu& menu, CControlUI* control) {
  const POINT at = shown::Centre(control);
  POINT screen = at;
  ::ClientToScreen(menu.GetHWND(), &screen);
  ::SetCursorPos(screen.x, screen.y);
  ::PostMessageW(menu.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  Pump();
}

void ClickOn(CModelessMenu& menu, CControlUI* control) {
  HoverOver(menu, control);
  const POINT at = shown::Centre(control);
  ::PostMessageW(menu.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  ::PostMessageW(menu.GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  Pump();
}

struct MenuEvent {
  DWORD event;
  HWND hwnd;
};
std::vector<MenuEvent> g_menuEvents;
void CALLBACK MenuEventHook(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG, DWORD, DWORD) {
  if (idObject == OBJID_CLIENT) g_menuEvents.push_back({event, hwnd});
}

class MenuTest : public ::testing::Test {
 protected:
  // Every test starts with the pointer resting away from the menus, wherever
  // the test before left it.
  void SetUp() override { ::SetCursorPos(1000, 740); }
  void TearDown() override {
    CModelessWindow::HideShowingInstance();
    Pump();
  }
  OwnerWindow owner;
};

TEST_F(MenuTest, ShowingAndClosingTellTheOwnerAndScreenReadersWhileTheOwnerStaysActive) {
  TestMenu content({{1, L"Open", nullptr, true}, {2, L"Save", nullptr, true}});
  CModelessMenu menu;
  menu.MenuInit(owner.GetHWND(), &content, &content);
  g_menuEvents.clear();
  // In context: the end event names a window that is destroyed right after
  // it, and an out-of-context event for a dead window is not delivered.
  HWINEVENTHOOK hook =
      ::SetWinEventHook(EVENT_SYSTEM_MENUPOPUPSTART, EVENT_SYSTEM_MENUPOPUPEND, ::GetModuleHandleW(nullptr),
                        &MenuEventHook, ::GetCurrentProcessId(), ::GetCurrentThreadId(), WINEVENT_INCONTEXT);
  ASSERT_NE(hook, nullptr);

  menu.MenuShow(40, 60, false, false);
  Pump();
  const HWND popup = menu.GetHWND();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(menu.IsMenuVisible());
  EXPECT_EQ(::GetWindow(popup, GW_OWNER), owner.GetHWND());
  EXPECT_EQ(::GetForegroundWindow(), owner.GetHWND());
  EXPECT_EQ(owner.loop, (std::vector<std::wstring>{L"enter:0"}));
  EXPECT_EQ(content.heard, (std::vector<std::wstring>{L"beforeshow", L"shown"}));
  EXPECT_EQ(menu.GetItemCount(), 2);
  EXPECT_EQ(menu.GetItemByID(2), menu.GetLastItem());

  // A click of the mouse into the menu window does not activate it.
  EXPECT_EQ(::SendMessageW(popup, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(owner.GetHWND()),
                           MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_NOACTIVATE);

  menu.MenuClose();
  Pump();
  EXPECT_FALSE(::IsWindow(popup));
  EXPECT_EQ(owner.loop, (std::vector<std::wstring>{L"enter:0", L"exit:1"}));
  EXPECT_EQ(::GetForegroundWindow(), owner.GetHWND());
  ::UnhookWinEvent(hook);
  ASSERT_EQ(g_menuEvents.size(), 2u);
  EXPECT_EQ(g_menuEvents[0].event, static_cast<DWORD>(EVENT_SYSTEM_MENUPOPUPSTART));
  EXPECT_EQ(g_menuEvents[0].hwnd, popup);
  EXPECT_EQ(g_menuEvents[1].event, static_cast<DWORD>(EVENT_SYSTEM_MENUPOPUPEND));
}

TEST_F(MenuTest, AMenuThatClosesItselfStillEndsTheOwnersMenuLoop) {
  TestMenu content({{1, L"Open", nullptr, true}});
  CModelessMenu menu;
  menu.MenuInit(owner.GetHWND(), &content, &content);
  menu.MenuShow(40, 60, false, false);
  Pump();
  owner.Press(VK_ESCAPE);
  Pump(50);
  EXPECT_FALSE(::IsWindow(menu.GetHWND()));
  EXPECT_EQ(owner.loop, (std::vector<std::wstring>{L"enter:0", L"exit:1"}));
}

TEST_F(MenuTest, AMenuOwnedByADeadWindowDoesNotShow) {
  TestMenu content({{1, L"Open", nullptr, true}});
  CModelessMenu menu;
  HWND gone =
      ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ::DestroyWindow(gone);
  menu.MenuInit(gone, &content, &content);
  menu.MenuShow(40, 60, false, false);
  EXPECT_EQ(content.heard, (std::vector<std::wstring>{L"beforeshow"}));
  EXPECT_EQ(menu.GetHWND(), nullptr);
}

TEST_F(MenuTest, TheMenuSizeFollowsItsContentWithinThePropertyLimits) {
  struct Case {
    int items;
    int contentWidth;
    SIZE expected;
  } cases[] = {
      {2, 150, {200, 2 * 32 + 10}},
      {2, 640, {640, 2 * 32 + 10}},
      {2, 2500, {2000, 2 * 32 + 10}},
      {40, 0, {200, 800}},
  };
  for (const Case& c : cases) {
    std::vector<MenuEntry> items;
    for (int i = 0; i < c.items; ++i) items.push_back({static_cast<unsigned>(i + 1), L"Item", nullptr, true});
    TestMenu content(items);
    if (c.contentWidth > 0) content.extraWidths.push_back(c.contentWidth);
    CModelessMenu menu;
    menu.MenuInit(owner.GetHWND(), &content, &content);
    menu.MenuShow(0, 0, false, false);
    Pump();
    const SIZE size = menu.EstimateSize();
    EXPECT_EQ(size.cx, c.expected.cx) << c.items << " items, content " << c.contentWidth;
    EXPECT_EQ(size.cy, c.expected.cy) << c.items << " items, content " << c.contentWidth;
    RECT window = {};
    ::GetWindowRect(menu.GetHWND(), &window);
    EXPECT_EQ(window.bottom - window.top, c.expected.cy);
    menu.MenuClose();
  }
}

TEST_F(MenuTest, ASubmenuOpensAfterItsDelayAndEscapeClosesOneLevelAtATime) {
  TestMenu subContent({{21, L"Inner", nullptr, true}});
  CModelessMenu sub;
  sub.MenuInit(owner.GetHWND(), &subContent, &subContent);
  TestMenu content({{1, L"Plain", nullptr, true}, {2, L"More", &sub, true}});
  CModelessMenu menu;
  menu.MenuInit(owner.GetHWND(), &content, &content);
  menu.MenuShow(40, 60, false, false);
  Pump();

  // Timed from before the move (the delay cannot start earlier) to the
  // moment the submenu showed, so a slow pump cannot shorten it.
  const DWORD hovered = ::GetTickCount();
  HoverOver(menu, menu.GetItemByID(2));
  while (!sub.IsMenuVisible() && ::GetTickCount() - hovered < 2000) Pump(10);
  ASSERT_TRUE(sub.IsMenuVisible());
  EXPECT_GE(static_cast<LONG>(subContent.shownAt - hovered), 280) << "opened before its delay";
  EXPECT_EQ(sub.GetParentMenu(), &menu);
  RECT outer = {};
  RECT inner = {};
  ::GetWindowRect(menu.GetHWND(), &outer);
  ::GetWindowRect(sub.GetHWND(), &inner);
  EXPECT_GE(inner.left, outer.right - 1) << "the submenu opens beside its item";

  // Moving to a plain item closes the submenu after the delay.
  const DWORD left = ::GetTickCount();
  HoverOver(menu, menu.GetItemByID(1));
  while (sub.IsMenuVisible() && ::GetTickCount() - left < 2000) Pump(10);
  ASSERT_FALSE(sub.IsMenuVisible());
  EXPECT_GE(static_cast<LONG>(subContent.hiddenAt - left), 280) << "closed before its delay";

  // Keyboard: Down onto "More", Right opens at once; Escape closes only the
  // submenu, a second Escape the menu.
  owner.Press(VK_DOWN);
  EXPECT_EQ(menu.GetHoverItem(), menu.GetItemByID(2));
  owner.Press(VK_RIGHT);
  EXPECT_TRUE(sub.IsMenuVisible());
  owner.Press(VK_ESCAPE);
  EXPECT_FALSE(sub.IsMenuVisible());
  EXPECT_TRUE(menu.IsMenuVisible());
  owner.Press(VK_ESCAPE);
  EXPECT_FALSE(menu.IsMenuVisible());
  EXPECT_EQ(::GetForegroundWindow(), owner.GetHWND());
}

TEST_F(MenuTest, ReturnClicksTheHoveredItemAndClosesTheWholeChain) {
  TestMenu subContent({{21, L"First", nullptr, true}, {22, L"Second", nullptr, true}});
  CModelessMenu sub;
  sub.MenuInit(owner.GetHWND(), &subContent, &subContent);
  TestMenu content({{1, L"Plain", nullptr, true}, {2, L"More", &sub, true}});
  CModelessMenu menu;
  menu.MenuInit(owner.GetHWND(), &content, &content);
  menu.MenuShow(40, 60, false, false);
  Pump();

  owner.Press(VK_UP);  // no hover yet: the last item
  EXPECT_EQ(menu.GetHoverItem(), menu.GetItemByID(2));
  owner.Press(VK_RETURN);
  ASSERT_TRUE(sub.IsMenuVisible());
  owner.Press(VK_DOWN);
  owner.Press(VK_DOWN);
  EXPECT_EQ(sub.GetHoverItem(), sub.GetItemByID(22));
  const HWND outer = menu.GetHWND();
  const HWND inner = sub.GetHWND();
  owner.Press(VK_RETURN);
  EXPECT_TRUE(Heard(subContent, L"click:22"));
  EXPECT_FALSE(Heard(content, L"click:2")) << "an item with a submenu is not clicked";
  Pump(50);
  EXPECT_FALSE(::IsWindow(outer));
  EXPECT_FALSE(::IsWindow(inner));
  EXPECT_EQ(::GetForegroundWindow(), owner.GetHWND());
  EXPECT_EQ(::GetActiveWindow(), owner.GetHWND());
}

// The system sends a mouse move to the window under a resting pointer
// whenever windows appear or vanish around it. Over a menu driven by the
// keys, such a move is no pointing: it must not take the hover from the
// item the keys chose, nor close the submenu they opened.
TEST_F(MenuTest, AnUnmovedPointerOverTheMenuLeavesTheKeysChoiceAlone) {
  TestMenu subContent({{21, L"First", nullptr, true}, {22, L"Second", nullptr, true}});
  CModelessMenu sub;
  sub.MenuInit(owner.GetHWND(), &subContent, &subContent);
  TestMenu content({{1, L"Plain", nullptr, true}, {2, L"More", &sub, true}});
  CModelessMenu menu;
  menu.MenuInit(owner.GetHWND(), &content, &content);
  // The pointer rests where "Plain" shows.
  menu.MenuShow(40, 60, false, false);
  Pump();
  const POINT plain = shown::Centre(menu.GetItemByID(1));
  menu.MenuClose();
  Pump();
  ::SetCursorPos(40 + plain.x, 60 + plain.y);
  menu.MenuShow(40, 60, false, false);
  Pump();
  POINT screen = plain;
  ::ClientToScreen(menu.GetHWND(), &screen);
  ASSERT_EQ(screen.x, 40 + plain.x);
  ASSERT_EQ(screen.y, 60 + plain.y);

  owner.Press(VK_UP);
  ASSERT_EQ(menu.GetHoverItem(), menu.GetItemByID(2));
  owner.Press(VK_RETURN);
  ASSERT_TRUE(sub.IsMenuVisible());
  // The submenu's window changed what lies around the pointer.
  ::PostMessageW(menu.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(plain.x, plain.y));
  Pump();
  EXPECT_EQ(menu.GetHoverItem(), menu.GetItemByID(2));
  Pump(450);  // longer than the submenu's close delay
  ASSERT_TRUE(sub.IsMenuVisible()) << "a resting pointer closed the submenu";
  owner.Press(VK_DOWN);
  owner.Press(VK_DOWN);
  owner.Press(VK_RETURN);
  EXPECT_TRUE(Heard(subContent, L"click:22"));
  EXPECT_FALSE(Heard(content, L"click:1"));

  // A pointer that moves still points.
  menu.MenuShow(40, 60, false, false);
  Pump();
  owner.Press(VK_DOWN);
  ASSERT_EQ(menu.GetHoverItem(), menu.GetItemByID(1));
  HoverOver(menu, menu.GetItemByID(2));
  EXPECT_EQ(menu.GetHoverItem(), menu.GetItemByID(2));
}

TEST_F(MenuTest, LeftIsSwallowedOnKeyDownOnlyInATopLevelMenu) {
  TestMenu content({{1, L"Plain", nullptr, true}});
  CModelessMenu menu;
  menu.MenuInit(owner.GetHWND(), &content, &content);
  menu.MenuShow(40, 60, false, false);
  Pump();
  EXPECT_TRUE(menu.ForwardKeyMessage(WM_KEYDOWN, VK_LEFT, 1));
  EXPECT_FALSE(menu.ForwardKeyMessage(WM_KEYUP, VK_LEFT, 0xC0000001));
  EXPECT_TRUE(menu.IsMenuVisible());
  EXPECT_FALSE(menu.ForwardKeyMessage(WM_KEYDOWN, 'A', 1));
}

TEST_F(MenuTest, AButtonDownTheOwnerReportsOutsideTheMenuChainHidesIt) {
  TestMenu subContent({{21, L"Inner", nullptr, true}});
  CModelessMenu sub;
  sub.MenuInit(owner.GetHWND(), &subContent, &subContent);
  TestMenu content({{1, L"More", &sub, true}});
  CModelessMenu menu;
  menu.MenuInit(owner.GetHWND(), &content, &content);
  menu.MenuShow(40, 60, false, false);
  Pump();
  owner.Press(VK_DOWN);
  owner.Press(VK_RIGHT);
  ASSERT_TRUE(sub.IsMenuVisible());
  RECT inner = {};
  ::GetWindowRect(sub.GetHWND(), &inner);
  struct Case {
    int message;
    POINT at;
    bool hides;
  } cases[] = {
      {WM_MOUSEMOVE, {900, 700}, false},
      {WM_LBUTTONDOWN, {inner.left + 2, inner.top + 2}, false},  // inside the submenu
      {WM_RBUTTONDOWN, {900, 700}, true},
  };
  for (const Case& c : cases) {
    menu.HandleMouseMessage(c.message, c.at.x, c.at.y);
    EXPECT_EQ(menu.IsMenuVisible(), !c.hides) << c.message;
  }
  EXPECT_FALSE(sub.IsMenuVisible());
}

// The observer closes the menu window while the click is being handled in
// it: the items and the window's manager are freed with the window, and
// nothing may touch them afterwards (the items' memory becomes unreadable).
TEST_F(MenuTest, AnObserverMayCloseTheMenuInsideItsClick) {
  TestMenu content({{1, L"Open", nullptr, true}, {2, L"Save", nullptr, true}});
  content.closeOnClick = true;
  CModelessMenu menu;
  menu.MenuInit(owner.GetHWND(), &content, &content);

  menu.MenuShow(40, 60, false, false);
  Pump();
  ClickOn(menu, menu.GetItemByID(2));
  EXPECT_TRUE(Heard(content, L"click:2"));
  EXPECT_EQ(menu.GetHWND(), nullptr);

  menu.MenuShow(40, 60, false, false);  // and again by the keyboard
  Pump();
  content.heard.clear();
  owner.Press(VK_DOWN);
  owner.Press(VK_RETURN);
  EXPECT_EQ(content.heard, (std::vector<std::wstring>{L"click:1"}));
  EXPECT_EQ(menu.GetHWND(), nullptr);
  EXPECT_EQ(owner.loop.back(), L"exit:1");
}

TEST_F(MenuTest, KeyNavigationSkipsDisabledItemsAndDropsItemsDisabledLater) {
  TestMenu content({{1, L"One", nullptr, true}, {2, L"Two", nullptr, false}, {3, L"Three", nullptr, true}});
  CModelessMenu menu;
  menu.MenuInit(owner.GetHWND(), &content, &content);
  menu.MenuShow(40, 60, false, false);
  Pump();
  menu.AddSeperator(9, 0xFFFFFFFF);

  struct Step {
    WPARAM key;
    unsigned expected;
  } steps[] = {{VK_DOWN, 1}, {VK_DOWN, 3}, {VK_DOWN, 1}, {VK_UP, 3}};
  for (const Step& step : steps) {
    owner.Press(step.key);
    ASSERT_NE(menu.GetHoverItem(), nullptr);
    EXPECT_EQ(menu.GetHoverItem()->GetID(), step.expected);
  }
  menu.GetItemByID(1)->SetEnabled(false);
  owner.Press(VK_DOWN);
  EXPECT_EQ(menu.GetHoverItem()->GetID(), 3u) << "the disabled item left the list";
  EXPECT_TRUE(menu.GetItemByID(3)->IsItemHovered());

  // A removed item leaves the navigation with it.
  menu.RemoveItemByID(3);
  EXPECT_EQ(menu.GetHoverItem(), nullptr);
  owner.Press(VK_DOWN);
  EXPECT_EQ(menu.GetHoverItem(), nullptr);
  EXPECT_EQ(menu.GetItemCount(), 3);
}

TEST_F(MenuTest, ItemsTakeTheirLookFromTheMenuProperty) {
  TestMenu content({});
  CMenuItemIconString* noIcon = nullptr;
  CMenuItemIconString* withIcon = nullptr;
  CMenuItemIconString* onlyString = nullptr;
  UIMenu::CMenuItemSeperator* standard = nullptr;
  UIMenu::CMenuItemSeperator* red = nullptr;
  content.fill = [&](CModelessMenu& menu) {
    noIcon = menu.AddItemIconString(1, L"", L"No icon", L"Ctrl+N", true);
    withIcon = menu.AddItemIconString(2, L"file='icon.png'", L"Icon", L"", true);
    onlyString = menu.AddItemOnlyString(3, L"Plain", true, 17);
    standard = menu.AddSeperator(4, 0xFFFFFFFF);
    red = menu.AddSeperator(5, 0xFFFF0000);
  };
  CModelessMenu menu;
  menu.MenuInit(owner.GetHWND(), &content, &content);
  menu.MenuShow(40, 60, false, false);
  Pump();
  ASSERT_TRUE(noIcon && withIcon && onlyString && standard && red);

  struct Indent {
    CMenuItemIconString* item;
    int left;
  } indents[] = {{noIcon, 42}, {withIcon, 0}, {onlyString, 17}};
  for (const Indent& indent : indents) {
    EXPECT_EQ(indent.item->GetCaptionControl()->GetTextPadding().left, indent.left)
        << indent.item->GetText().GetData();
  }
  EXPECT_EQ(noIcon->GetFixedHeight(), 32);
  EXPECT_EQ(noIcon->GetShortcutControl()->GetText(), CDuiString(L"Ctrl+N"));
  EXPECT_EQ(standard->GetLineControl()->GetBkColor(), 0xFFDCDCDCu);
  EXPECT_EQ(red->GetLineControl()->GetBkColor(), 0xFFFF0000u);
  EXPECT_EQ(standard->GetFixedHeight(), 8);
  EXPECT_FALSE(standard->IsEnabled());

  // Hovering colours the item and its caption.
  HoverOver(menu, noIcon);
  EXPECT_EQ(noIcon->GetBkColor(), 0xFFEFEFEFu);
  EXPECT_EQ(noIcon->GetCaptionControl()->GetTextColor(), 0xFFFF0000u);
  EXPECT_EQ(withIcon->GetBkColor(), 0xFFFFFFFFu);

  // Clicking toggles the selected bit.
  content.heard.clear();
  EXPECT_FALSE(noIcon->IsItemSelected());
  noIcon->OnClick();
  EXPECT_TRUE(noIcon->IsItemSelected());
  EXPECT_TRUE(Heard(content, L"click:1"));
}

TEST_F(MenuTest, ItemsAnswerScreenReadersAsMenuItemsOrCheckButtons) {
  TestMenu content({});
  CModelessMenu menu;
  menu.MenuInit(owner.GetHWND(), &content, &content);
  menu.MenuShow(40, 60, false, false);
  Pump();
  CMenuItemIconString* plain = menu.AddItemIconString(1, L"", L"Open", L"", true);
  CMenuItemIconString* checkable = menu.AddItemIconString(2, L"", L"Bold", L"", true);
  checkable->SetCheckable(true);
  checkable->CheckItem(true);
  checkable->SelectItem(true);
  CMenuItemIconString* disabled = menu.AddItemOnlyString(3, L"Gone", false, 0);

  struct Case {
    CMenuItemBase* item;
    LONG role;
    const wchar_t* value;
    DWORD wanted;
    DWORD unwanted;
  } cases[] = {
      {plain, ROLE_SYSTEM_MENUITEM, L"Open", STATE_SYSTEM_SELECTABLE,
       STATE_SYSTEM_CHECKED | STATE_SYSTEM_SELECTED},
      {checkable, ROLE_SYSTEM_CHECKBUTTON, L"Bold",
       STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_CHECKED | STATE_SYSTEM_SELECTED, 0},
      {disabled, ROLE_SYSTEM_MENUITEM, L"Gone", STATE_SYSTEM_UNAVAILABLE, STATE_SYSTEM_SELECTABLE},
  };
  for (const Case& c : cases) {
    CAccProxyObject* proxy = c.item->GetAccProxyObject();
    ASSERT_NE(proxy, nullptr);
    VARIANT self = acctest::Self();
    VARIANT role;
    ASSERT_EQ(proxy->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.lVal, c.role) << c.value;
    BSTR value = nullptr;
    ASSERT_EQ(proxy->get_accValue(self, &value), S_OK);
    EXPECT_STREQ(value, c.value);
    ::SysFreeString(value);
    VARIANT state;
    ASSERT_EQ(proxy->get_accState(self, &state), S_OK);
    EXPECT_EQ(static_cast<DWORD>(state.lVal) & c.wanted, c.wanted) << c.value;
    EXPECT_EQ(static_cast<DWORD>(state.lVal) & c.unwanted, 0u) << c.value;
  }
  EXPECT_EQ(menu.GetRoot()->GetCustomizeAccRole(), ROLE_SYSTEM_MENUPOPUP);
}

// A control inside an XML item that records the key events it gets.
class KeyRecorder : public CControlUI {
 public:
  void DoEvent(TEventUI& event) override {
    if (event.Type == UIEVENT_KEYDOWN) keys.push_back(event.chKey);
    CControlUI::DoEvent(event);
  }
  std::vector<WCHAR> keys;
};

// An XML item that builds one inner control, which the keys walk to.
class InnerControlItem : public UIMenu::CMenuItemXML {
 public:
  explicit InnerControlItem(CPaintManagerUI* manager) : CMenuItemXML(manager) {
    inner = new KeyRecorder();
    inner->SetName(L"inner");
    inner->SetFixedHeight(20);
    inner->SetFixedWidth(80);
    Add(inner);
    SetFixedHeight(28);
    SetEnabled(true);
  }
  void Notify(TNotifyUI& msg) override { notified.push_back(msg.sType.GetData()); }
  LRESULT MessageHandler(UINT, WPARAM, LPARAM, bool& handled) override {
    handled = false;
    return 0;
  }
  int GetContentWidth() override { return 120; }
  void OnChildHover(CControlUI* control, bool hover) override {
    hovers.push_back(std::wstring(control->GetName().GetData()) + (hover ? L":on" : L":off"));
  }
  void AddToMenuKeyNavigate() override {
    if (IsEnabled() && m_pMenu != nullptr) m_pMenu->AddKeyNavigateControl(inner);
  }
  KeyRecorder* inner;
  std::vector<std::wstring> notified;
  std::vector<std::wstring> hovers;
};

TEST_F(MenuTest, KeysReachAControlInsideAnXmlItemAndItsItemClickClosesTheLevel) {
  TestMenu content({{1, L"Plain", nullptr, true}});
  InnerControlItem* xml = nullptr;
  UIMenu::CMenuItemXML* disabledXml = nullptr;
  content.fill = [&](CModelessMenu& menu) {
    xml = new InnerControlItem(menu.GetPaintManager());
    menu.AddItem(xml);
    auto* later = new InnerControlItem(menu.GetPaintManager());
    later->SetEnabled(false);  // as its constructor leaves a plain XML item
    menu.AddItem(later);
    disabledXml = later;
  };
  CModelessMenu menu;
  menu.MenuInit(owner.GetHWND(), &content, &content);
  menu.MenuShow(40, 60, false, false);
  Pump();
  ASSERT_NE(xml, nullptr);
  EXPECT_EQ(UIMenu::CMenuBase::GetMenuItemXML(xml->inner), xml);
  EXPECT_EQ(UIMenu::CMenuBase::ToMenuItemXML(disabledXml), disabledXml);

  owner.Press(VK_DOWN);  // the plain item
  owner.Press(VK_DOWN);  // the control inside the XML item; the disabled item is not in the walk
  EXPECT_EQ(menu.GetHoverControl(), xml->inner);
  EXPECT_EQ(xml->hovers, (std::vector<std::wstring>{L"inner:on"}));
  EXPECT_TRUE(xml->inner->IsFocused());
  owner.Press(VK_SPACE);
  EXPECT_EQ(xml->inner->keys, (std::vector<WCHAR>{VK_SPACE}));
  xml->inner->keys.clear();
  owner.Press(VK_RETURN);
  ASSERT_FALSE(xml->inner->keys.empty());
  EXPECT_EQ(xml->inner->keys.back(), VK_RETURN);
  EXPECT_TRUE(menu.IsMenuVisible());
  owner.Press(VK_DOWN);  // wraps to the plain item
  EXPECT_EQ(menu.GetHoverItem(), menu.GetItemByID(1));
  EXPECT_EQ(xml->hovers.back(), L"inner:off");

  // A list inside an XML item reports "itemclick": the menu level closes,
  // and the XML item heard it too.
  menu.GetPaintManager()->SendNotify(xml->inner, L"itemclick");
  EXPECT_FALSE(menu.IsMenuVisible());
  EXPECT_FALSE(xml->notified.empty());
  EXPECT_EQ(xml->notified.back(), L"itemclick");
}

TEST_F(MenuTest, PictureOfAnOpenMenuWithItsSubmenu) {
  ::SetCursorPos(1000, 740);  // away from the menus: the keys choose
  TestMenu subContent({{21, L"Inner one", nullptr, true}, {22, L"Inner two", nullptr, true}});
  CModelessMenu sub;
  sub.MenuInit(owner.GetHWND(), &subContent, &subContent);
  TestMenu content(
      {{1, L"Open", nullptr, true}, {2, L"Recent", &sub, true}, {3, L"Disabled", nullptr, false}});
  content.fill = [](CModelessMenu& menu) {
    menu.AddSeperator(9, 0xFFFFFFFF);
    menu.AddItemIconString(4, L"", L"Close", L"Ctrl+W", true);
  };
  CModelessMenu menu;
  menu.MenuInit(owner.GetHWND(), &content, &content);
  menu.MenuShow(40, 60, false, false);
  Pump();
  owner.Press(VK_DOWN);
  owner.Press(VK_DOWN);
  owner.Press(VK_RIGHT);
  ASSERT_TRUE(sub.IsMenuVisible());
  EXPECT_EQ(menu.GetHoverItem(), menu.GetItemByID(2));
  RECT window = {};
  ::GetWindowRect(menu.GetHWND(), &window);
  HBITMAP picture =
      CRenderEngine::GenerateBitmap(menu.GetPaintManager(), menu.GetRoot(),
                                    RECT{0, 0, window.right - window.left, window.bottom - window.top});
  ASSERT_NE(picture, nullptr);
  // The hovered item stands out from a plain one, and both show their
  // captions on their ground.
  const RECT hovered = menu.GetItemByID(2)->GetPos(true);
  const RECT plain = menu.GetItemByID(1)->GetPos(true);
  // Above the caption, amid the row.
  auto ground = [&](const RECT& rc) {
    return picturetest::PixelAt(picture, (rc.left + rc.right) / 2, rc.top + 3);
  };
  const uint32_t hoveredGround = ground(hovered);
  const uint32_t plainGround = ground(plain);
  EXPECT_NE(hoveredGround, plainGround);
  EXPECT_TRUE(picturetest::DrawsOn(picture, hovered, hoveredGround));
  EXPECT_TRUE(picturetest::DrawsOn(picture, plain, plainGround));
  EXPECT_TRUE(picturetest::SavePng(picture, L"menu_open"));
  ::DeleteObject(picture);
}

}  // namespace
}  // namespace DuiLib
