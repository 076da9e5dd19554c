// The combo box in a shown, foreground window driven by posted input: the
// drop-down opens, selects and closes in the order its notifications tell,
// closes on every way out, opens upwards near the screen's bottom, filters
// as the user types, survives its owner window or itself going away while
// open, and opens through its accessibility object.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/combo_ui.h"
#include "duilib/controls/list_element_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/window/window_helpers.h"
#include "pictures_support.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using shown::Guarded;
using shown::NotifyLog;
using shown::ShownWindow;

constexpr wchar_t kDropClass[] = L"kivo_dui_combobox_droplist";

// A combo of three cities beside a button, its items 24 pixels high.
std::wstring ComboLayout(const wchar_t* comboAttributes = L"") {
  return std::wstring(
             L"<Window><Font name=\"Tahoma\" size=\"13\" default=\"true\"/>"
             L"<VerticalLayout bkcolor=\"#FFFFFFFF\" inset=\"10,10,10,10\">"
             L"<HorizontalLayout height=\"28\" childpadding=\"10\">"
             L"<Combo name=\"city\" width=\"160\" bkcolor=\"#FFF4F4F4\" bordersize=\"1\" "
             L"bordercolor=\"#FF8090A0\" textpadding=\"4,0,20,0\" ") +
         comboAttributes +
         L">"
         L"<ListLabelElement name=\"berlin\" text=\"Berlin\" height=\"24\"/>"
         L"<ListLabelElement name=\"uberlingen\" text=\"Uberlingen\" height=\"24\"/>"
         L"<ListLabelElement name=\"hamburg\" text=\"Hamburg\" height=\"24\"/>"
         L"</Combo>"
         L"<Button name=\"other\" width=\"80\" text=\"Other\" bkcolor=\"#FFE0E4EA\"/>"
         L"</HorizontalLayout><Control/></VerticalLayout></Window>";
}

// Runs `action` once, at the first notification of `type`.
class OnceAt : public INotifyUI {
 public:
  OnceAt(CPaintManagerUI& manager, const wchar_t* type, std::function<void()> action)
      : m_manager(manager), m_type(type), m_action(std::move(action)) {
    manager.AddNotifier(this);
  }
  ~OnceAt() { m_manager.RemoveNotifier(this); }
  void Notify(TNotifyUI& msg) override {
    if (m_done || m_type != msg.sType.GetData()) return;
    m_done = true;
    m_action();
  }
  bool done() const { return m_done; }

 private:
  CPaintManagerUI& m_manager;
  std::wstring m_type;
  std::function<void()> m_action;
  bool m_done = false;
};

bool AnyDropWindow() {
  return ::FindWindowW(kDropClass, nullptr) != nullptr;
}

std::vector<std::wstring> ComboEntries(const NotifyLog& log) {
  std::vector<std::wstring> found;
  for (const std::wstring& entry : log.entries) {
    if (entry.find(L":city:") != std::wstring::npos) found.push_back(entry);
  }
  return found;
}

TEST(ComboTest, KeysSelectInTheDropDownAndTheNotificationsComeInOrder) {
  ShownWindow window(300, 200);
  ASSERT_NE(window.Build(ComboLayout().c_str()), nullptr);
  auto* combo = static_cast<CComboUI*>(window.manager.FindControl(L"city"));
  ASSERT_NE(combo, nullptr);
  combo->SelectItem(0);
  combo->SetFocus();
  NotifyLog log(window.manager);

  LONG exStyle = 0;
  HWND dropWindow = nullptr;
  HWND foregroundWhileOpen = nullptr;
  HWND activeWhileOpen = nullptr;
  OnceAt open(window.manager, L"cmb_after_dropdown", [&] {
    dropWindow = combo->GetComboWnd();
    exStyle = ::GetWindowLongW(dropWindow, GWL_EXSTYLE);
    // The keys reach the loop as a user's would: posted to the owner.
    ::PostMessageW(window.GetHWND(), WM_KEYDOWN, VK_DOWN, 1);
    ::PostMessageW(window.GetHWND(), WM_KEYDOWN, VK_DOWN, 1);
    ::PostMessageW(window.GetHWND(), WM_KEYDOWN, VK_RETURN, 1);
  });
  OnceAt second(window.manager, L"itemselect", [&] {
    foregroundWhileOpen = ::GetForegroundWindow();
    activeWhileOpen = ::GetActiveWindow();
  });
  EXPECT_TRUE(combo->Activate());

  EXPECT_EQ(
      ComboEntries(log),
      (std::vector<std::wstring>{L"cmb_before_dropdown:city:0", L"cmb_after_dropdown:city:0",
                                 L"itemselect:city:1", L"itemselect:city:2", L"cmb_dropdown_closed:city:0"}));
  EXPECT_EQ(combo->GetCurSel(), 2);
  EXPECT_EQ(combo->GetText(), CDuiString(L"Hamburg"));
  EXPECT_NE(exStyle & WS_EX_NOACTIVATE, 0);
  EXPECT_NE(exStyle & WS_EX_TOOLWINDOW, 0);
  EXPECT_EQ(foregroundWhileOpen, window.GetHWND());
  EXPECT_NE(activeWhileOpen, dropWindow);
  EXPECT_FALSE(AnyDropWindow());
  EXPECT_EQ(::GetForegroundWindow(), window.GetHWND());
  EXPECT_EQ(combo->GetComboWnd(), nullptr);
  // The items are parked again and belong to the combo's window.
  EXPECT_EQ(combo->GetItemAt(0)->GetManager(), &window.manager);
  const RECT parked = combo->GetItemAt(0)->GetPos(true);
  EXPECT_TRUE(::IsRectEmpty(&parked));
}

TEST(ComboTest, ClickingAnItemInTheDropDownSelectsItAndCloses) {
  ShownWindow window(300, 200);
  ASSERT_NE(window.Build(ComboLayout().c_str()), nullptr);
  auto* combo = static_cast<CComboUI*>(window.manager.FindControl(L"city"));
  NotifyLog log(window.manager);
  OnceAt open(window.manager, L"cmb_after_dropdown", [&] {
    HWND drop = combo->GetComboWnd();
    // The third row's middle, in the drop window's client pixels.
    const LPARAM at = MAKELPARAM(20, 2 + 24 * 2 + 12);
    ::PostMessageW(drop, WM_MOUSEMOVE, 0, at);
    ::PostMessageW(drop, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(drop, WM_LBUTTONUP, 0, at);
  });
  EXPECT_TRUE(combo->Activate());
  EXPECT_EQ(combo->GetCurSel(), 2);
  EXPECT_EQ(log.Of(L"itemselect"), (std::vector<std::wstring>{L"itemselect:city:2"}));
  EXPECT_EQ(log.Of(L"cmb_dropdown_closed").size(), 1u);
  EXPECT_FALSE(AnyDropWindow());
}

CListLabelElementUI* City(const wchar_t* name) {
  auto* item = new CListLabelElementUI();
  item->SetText(name);
  item->SetFixedHeight(24, true);
  return item;
}

// Adding, removing and moving items keeps the selection on the same city;
// removing the selected one selects its neighbour; text finds items.
TEST(ComboTest, ItemOperationsKeepTheSelectionInStep) {
  ShownWindow window(300, 200);
  ASSERT_NE(window.Build(ComboLayout().c_str()), nullptr);
  auto* combo = static_cast<CComboUI*>(window.manager.FindControl(L"city"));
  combo->Add(City(L"Koeln"));
  combo->Add(City(L"Bonn"));  // Berlin, Uberlingen, Hamburg, Koeln, Bonn
  NotifyLog log(window.manager);
  struct Step {
    const char* what;
    std::function<void()> run;
    int selection;
    const wchar_t* text;
    std::vector<std::wstring> notified;
  };
  const std::vector<Step> steps = {
      {"select Hamburg", [&] { combo->SelectItem(2); }, 2, L"Hamburg", {L"itemselect:city:2"}},
      {"again", [&] { combo->SelectItem(2); }, 2, L"Hamburg", {}},
      {"insert before it", [&] { combo->AddAt(City(L"Aachen"), 0); }, 3, L"Hamburg", {}},
      {"move it to the end", [&] { combo->SetItemIndex(combo->GetItemAt(3), 5); }, 5, L"Hamburg", {}},
      {"remove the selected", [&] { combo->RemoveAt(5); }, 4, L"Bonn", {L"itemselect:city:4"}},
      {"text of an item", [&] { combo->SetText(L"Berlin"); }, 1, L"Berlin", {L"itemselect:city:1"}},
      {"text of none", [&] { combo->SetText(L"Paris"); }, 1, L"Berlin", {}},
      {"remove all", [&] { combo->RemoveAll(); }, -1, L"", {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    log.entries.clear();
    step.run();
    EXPECT_EQ(combo->GetCurSel(), step.selection);
    EXPECT_EQ(combo->GetText(), CDuiString(step.text));
    EXPECT_EQ(log.Of(L"itemselect"), step.notified);
    for (int i = 0; i < combo->GetCount(); ++i) {
      EXPECT_EQ(static_cast<IListItemUI*>(combo->GetItemAt(i)->GetInterface(L"ListItem"))->GetIndex(), i);
    }
  }
  combo->Add(City(L"Bonn"));
  EXPECT_EQ(combo->GetSelByText(L"Bonn"), 0);
  EXPECT_EQ(combo->GetSelByText(L"Paris"), -1);
  // A combo without items does not open.
  combo->RemoveAll();
  EXPECT_FALSE(combo->Activate());
  EXPECT_FALSE(AnyDropWindow());
}

// Every way out closes the drop-down, leaves the selection alone and hands
// the window back to its owner.
TEST(ComboTest, TheDropDownClosesOnEveryWayOut) {
  struct Case {
    const char* name;
    std::function<void(ShownWindow&, CComboUI*, HWND&)> close;
  };
  const std::vector<Case> cases = {
      {"outside click",
       [](ShownWindow& window, CComboUI*, HWND&) {
         // On the button beside the combo: the press is consumed, so the
         // button never sees a whole click.
         CControlUI* other = window.manager.FindControl(L"other");
         const POINT at = shown::Centre(other);
         ::PostMessageW(window.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
         ::PostMessageW(window.GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
       }},
      {"click on the combo itself",
       [](ShownWindow& window, CComboUI* combo, HWND&) {
         const POINT at = shown::Centre(combo);
         ::PostMessageW(window.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
         ::PostMessageW(window.GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
       }},
      {"cancel mode", [](ShownWindow&, CComboUI* combo,
                         HWND&) { ::PostMessageW(combo->GetComboWnd(), WM_CANCELMODE, 0, 0); }},
      {"cancel mode of the toolkit",
       [](ShownWindow& window, CComboUI*, HWND&) {
         // Sent from a timer of the owner while the loop runs.
         ::SetTimer(window.GetHWND(), 77, 20, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
           ::KillTimer(hwnd, id);
           DUI_EnterCancelMode();
         });
       }},
      {"another window comes to the front",
       [](ShownWindow&, CComboUI*, HWND& other) {
         other = ::CreateWindowExW(0, L"STATIC", L"front", WS_POPUP | WS_VISIBLE, 400, 400, 50, 50, nullptr,
                                   nullptr, nullptr, nullptr);
         ::SetForegroundWindow(other);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownWindow window(300, 200);
    ASSERT_NE(window.Build(ComboLayout().c_str()), nullptr);
    auto* combo = static_cast<CComboUI*>(window.manager.FindControl(L"city"));
    combo->SelectItem(1);
    NotifyLog log(window.manager);
    HWND other = nullptr;
    OnceAt open(window.manager, L"cmb_after_dropdown", [&] { c.close(window, combo, other); });
    EXPECT_TRUE(combo->Activate());
    shown::Pump();
    EXPECT_TRUE(open.done());
    EXPECT_FALSE(AnyDropWindow());
    EXPECT_EQ(log.Of(L"cmb_dropdown_closed").size(), 1u);
    EXPECT_EQ(log.Of(L"cmb_after_dropdown").size(), 1u) << "opened again";
    EXPECT_TRUE(log.Of(L"click").empty());
    EXPECT_TRUE(log.Of(L"itemselect").empty());
    EXPECT_EQ(combo->GetCurSel(), 1);
    if (other != nullptr) ::DestroyWindow(other);
  }
}

TEST(ComboTest, TheDropDownOpensBelowAndNearTheScreensBottomAbove) {
  const RECT work = [] {
    RECT rc = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
  }();
  struct Case {
    int windowTop;
    bool upwards;
  };
  for (const Case& c : {Case{0, false}, Case{static_cast<int>(work.bottom) - 60, true}}) {
    SCOPED_TRACE(c.windowTop);
    ShownWindow window(300, 50);
    ::SetWindowPos(window.GetHWND(), nullptr, 0, c.windowTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_NE(window.Build(ComboLayout().c_str()), nullptr);
    auto* combo = static_cast<CComboUI*>(window.manager.FindControl(L"city"));
    RECT drop = {};
    OnceAt open(window.manager, L"cmb_after_dropdown", [&] {
      ::GetWindowRect(combo->GetComboWnd(), &drop);
      ::PostMessageW(combo->GetComboWnd(), WM_CANCELMODE, 0, 0);
    });
    EXPECT_TRUE(combo->Activate());
    RECT rc = combo->GetPos(true);
    ::MapWindowPoints(window.GetHWND(), nullptr, reinterpret_cast<POINT*>(&rc), 2);
    // Three rows of 24, the drop layout's inset and border: 3 * 24 + 4.
    EXPECT_EQ(drop.bottom - drop.top, 76);
    EXPECT_EQ(drop.left, rc.left);
    EXPECT_EQ(drop.right, rc.right);
    if (c.upwards) {
      EXPECT_EQ(drop.bottom, rc.top - 1);
    } else {
      EXPECT_EQ(drop.top, rc.bottom + 1);
    }
  }
}

TEST(ComboTest, TypingFiltersCompletesAndEscapeRestoresTheFirstSelection) {
  ShownWindow window(300, 200);
  ASSERT_NE(window.Build(ComboLayout(L"editable=\"true\" autocomplete=\"true\"").c_str()), nullptr);
  auto* combo = static_cast<CComboUI*>(window.manager.FindControl(L"city"));
  ASSERT_NE(combo->GetEdit(), nullptr);
  combo->GetEdit()->SetFocus();
  shown::Pump();

  std::vector<bool> visible;
  CDuiString textWhileOpen;
  long selStart = -1;
  long selEnd = -1;
  int selectionWhileOpen = -2;
  OnceAt open(window.manager, L"cmb_after_dropdown", [&] {
    for (int i = 0; i < combo->GetCount(); ++i) visible.push_back(combo->GetItemAt(i)->IsVisible());
    textWhileOpen = combo->GetEdit()->GetText();
    combo->GetEdit()->GetSel(selStart, selEnd);
    selectionWhileOpen = combo->GetCurSel();
    ::PostMessageW(window.GetHWND(), WM_KEYDOWN, VK_DOWN, 1);
    ::PostMessageW(window.GetHWND(), WM_KEYDOWN, VK_ESCAPE, 1);
  });
  for (wchar_t ch : std::wstring(L"ber")) ::PostMessageW(window.GetHWND(), WM_CHAR, ch, 1);
  // The typing opens the drop-down from a timer; its loop serves the keys.
  for (int i = 0; i < 50 && !open.done(); ++i) shown::Pump(20);
  ASSERT_TRUE(open.done());
  shown::Pump();

  EXPECT_EQ(visible, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(textWhileOpen, CDuiString(L"Berlin"));
  EXPECT_EQ(selStart, 3);
  EXPECT_EQ(selEnd, 6);
  EXPECT_EQ(selectionWhileOpen, 0);
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_EQ(combo->GetText(), CDuiString(L"Berlin"));
  EXPECT_FALSE(AnyDropWindow());
}

// A window that frees itself, its manager and its controls when it is
// destroyed, as the application's windows do.
class SelfFreeingWindow : public ShownWindow {
 public:
  SelfFreeingWindow() : ShownWindow(300, 200) {}
  bool* freed = nullptr;

 protected:
  void OnFinalMessage(HWND) override {
    if (freed != nullptr) *freed = true;
    delete this;
  }
};

class GuardedComboCallback : public IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(LPCWSTR className) override {
    if (wcscmp(className, L"GuardedCombo") == 0) return new Guarded<CComboUI>();
    return nullptr;
  }
};

std::wstring GuardedLayout() {
  std::wstring layout = ComboLayout();
  const std::wstring from = L"<Combo ";
  layout.replace(layout.find(from), from.size(), L"<GuardedCombo ");
  layout.replace(layout.find(L"</Combo>"), 8, L"</GuardedCombo>");
  return layout;
}

// Closing the owner window frees the combo inside its own drop loop; the
// combo's memory faults on any later use, so Activate must return without
// touching it.
TEST(ComboTest, TheOwnerWindowClosedWhileTheDropDownIsOpen) {
  auto* window = new SelfFreeingWindow();
  bool freed = false;
  window->freed = &freed;
  GuardedComboCallback callback;
  ASSERT_NE(window->Build(GuardedLayout().c_str(), &callback), nullptr);
  auto* combo = static_cast<CComboUI*>(window->manager.FindControl(L"city"));
  // Not removed again: the manager goes with the window.
  struct CloseOnOpen : INotifyUI {
    HWND owner = nullptr;
    bool opened = false;
    void Notify(TNotifyUI& msg) override {
      if (msg.sType != L"cmb_after_dropdown") return;
      opened = true;
      ::PostMessageW(owner, WM_CLOSE, 0, 0);
    }
  } closer;
  closer.owner = window->GetHWND();
  window->manager.AddNotifier(&closer);
  EXPECT_TRUE(combo->Activate());
  EXPECT_TRUE(closer.opened);
  EXPECT_TRUE(freed);
  EXPECT_FALSE(::IsWindow(closer.owner));
  EXPECT_FALSE(AnyDropWindow());
}

// A handler removes the open combo from its layout: the loop ends, the
// drop window goes, and nothing touches the freed combo.
TEST(ComboTest, TheComboRemovedWhileItsDropDownIsOpen) {
  ShownWindow window(300, 200);
  GuardedComboCallback callback;
  ASSERT_NE(window.Build(GuardedLayout().c_str(), &callback), nullptr);
  auto* combo = static_cast<CComboUI*>(window.manager.FindControl(L"city"));
  auto* row = static_cast<CContainerUI*>(combo->GetParent());
  row->SetDelayedDestroy(false);
  combo->SetFocus();
  bool removed = false;
  OnceAt remove(window.manager, L"itemselect", [&] { removed = row->Remove(combo); });
  OnceAt open(window.manager, L"cmb_after_dropdown",
              [&] { ::PostMessageW(window.GetHWND(), WM_KEYDOWN, VK_DOWN, 1); });
  EXPECT_TRUE(combo->Activate());
  EXPECT_TRUE(removed);
  EXPECT_EQ(window.manager.FindControl(L"city"), nullptr);
  EXPECT_FALSE(AnyDropWindow());
  EXPECT_EQ(::GetForegroundWindow(), window.GetHWND());
  // The window goes on working.
  window.Repaint();
}

TEST(ComboTest, TheDefaultActionOfItsAccessibilityObjectOpensIt) {
  EnableAccSupport(1);
  ShownWindow window(300, 200);
  ASSERT_NE(window.Build(ComboLayout().c_str()), nullptr);
  auto* combo = static_cast<CComboUI*>(window.manager.FindControl(L"city"));
  combo->SelectItem(1);
  CAccProxyObject* proxy = combo->GetAccProxyObject();
  ASSERT_NE(proxy, nullptr);
  VARIANT self;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role;
  ASSERT_EQ(proxy->get_accRole(self, &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_COMBOBOX);
  LONG children = 0;
  EXPECT_EQ(proxy->get_accChildCount(&children), S_OK);
  EXPECT_EQ(children, 3);

  LONG hotState = 0;
  LONG otherState = 0;
  LONG itemRole = 0;
  OnceAt open(window.manager, L"cmb_after_dropdown", [&] {
    VARIANT state;
    if (CAccProxyObject* hot = combo->GetItemAt(1)->GetAccProxyObject()) {
      hot->get_accState(self, &state);
      hotState = state.lVal;
      hot->get_accRole(self, &role);
      itemRole = role.lVal;
    }
    if (CAccProxyObject* other = combo->GetItemAt(0)->GetAccProxyObject()) {
      other->get_accState(self, &state);
      otherState = state.lVal;
    }
    ::PostMessageW(combo->GetComboWnd(), WM_CANCELMODE, 0, 0);
  });
  EXPECT_EQ(proxy->accDoDefaultAction(self), S_OK);
  EXPECT_TRUE(open.done());
  EXPECT_EQ(itemRole, ROLE_SYSTEM_LISTITEM);
  EXPECT_NE(hotState & STATE_SYSTEM_FOCUSED, 0);
  EXPECT_EQ(otherState & STATE_SYSTEM_FOCUSED, 0);
  EXPECT_FALSE(AnyDropWindow());
  EnableAccSupport(0);
}

// The window with its combo open, as a person sees it: duilib_pictures/
// combo_open.png.
TEST(ComboTest, PictureOfAnOpenCombo) {
  ShownWindow window(300, 140);
  ASSERT_NE(window.Build(ComboLayout(L"itemhotbkcolor=\"#FFD8E8FF\" itemhottextcolor=\"#FF000000\"").c_str()),
            nullptr);
  auto* combo = static_cast<CComboUI*>(window.manager.FindControl(L"city"));
  combo->SelectItem(0);
  pictures::Canvas canvas(300, 140);
  RECT rows[2] = {};  // the first two items in the picture
  OnceAt open(window.manager, L"cmb_after_dropdown", [&] {
    window.Repaint();
    canvas.Render(&window.manager, window.manager.GetRoot(), 300, 140, 0, 0);
    HWND drop = combo->GetComboWnd();
    RECT rc = {};
    ::GetWindowRect(drop, &rc);
    ::MapWindowPoints(nullptr, window.GetHWND(), reinterpret_cast<POINT*>(&rc), 2);
    // While open the items belong to the drop-down's manager and layout.
    CControlUI* item = combo->GetItemAt(0);
    canvas.Render(item->GetManager(), item->GetParent(), rc.right - rc.left, rc.bottom - rc.top, rc.left,
                  rc.top);
    for (int i = 0; i < 2; ++i) {
      rows[i] = combo->GetItemAt(i)->GetPos(true);
      ::OffsetRect(&rows[i], rc.left, rc.top);
    }
    ::PostMessageW(drop, WM_CANCELMODE, 0, 0);
  });
  EXPECT_TRUE(combo->Activate());
  EXPECT_TRUE(open.done());
  // The chosen item stands out from the next one in the open list, both
  // show their text, and the field shows the chosen text.
  auto ground = [&](const RECT& rc) { return canvas.At(rc.right - 4, rc.top + 2); };
  EXPECT_NE(ground(rows[0]), ground(rows[1]));
  EXPECT_TRUE(canvas.DrawsOn(rows[0], ground(rows[0])));
  EXPECT_TRUE(canvas.DrawsOn(rows[1], ground(rows[1])));
  RECT field = combo->GetPos(true);
  ::InflateRect(&field, -2, -2);
  field.right -= 20;  // the text, left of the arrow
  EXPECT_TRUE(canvas.DrawsOn(field, 0xF4F4F4));
  canvas.Save("combo_open.png");
}

}  // namespace
}  // namespace DuiLib
