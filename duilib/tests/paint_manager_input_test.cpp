// The paint manager's input under Wine: synthesised mouse and keyboard
// messages reach the right control; focus walks by Tab with wrap; Alt
// shortcuts; Enter and Escape; tooltips.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "duilib/markup/dialog_builder.h"
#include "koprc_module.h"
#include "paint_test_support.h"

namespace DuiLib {
namespace {

// Drives a paint manager by three routes: messages sent to its real window, direct calls of
// MessageHandler, and MSG structures given to the static TranslateMessage as a message loop would
// do before dispatching. Probe controls write the events they receive into a shared log, while a
// second log gathers the manager's notifications. A typical test brings hover, press or focus into
// a known state, clears the event log and compares what a single further step adds, so the
// clearing has to come after the preparation. The shortcut tests build their own windows and trees
// and judge by the focus that results.
constexpr int kMouseHover = 12;

// Root 400x300 holding A (10,10 100x50), B (150,10 100x50) and a control
// transparent to the mouse lying over B's right half.
class PaintInputTest : public ::testing::Test {
 protected:
  // The glass is added last, so it lies above b where they overlap, from x 200 to 250. Layout
  // comes at the end because the hit tests need the rectangles it assigns.
  void SetUp() override {
    ASSERT_NE(nullptr, window_.CreateAt(400, 300));
    root_ = new CContainerUI;
    root_->SetName(L"root");
    a_ = AddProbe(root_, &log_, L"a", 10, 10, 100, 50);
    b_ = AddProbe(root_, &log_, L"b", 150, 10, 100, 50);
    glass_ = AddProbe(root_, &log_, L"glass", 200, 0, 100, 100);
    glass_->SetTransparent(true);
    ASSERT_TRUE(window_.pm.AttachDialog(root_));
    window_.pm.AddNotifier(&notes_);
    Layout(window_);
  }
  // Members are destroyed in reverse order, so notes_ goes before window_. Without this removal
  // the manager would still hold a pointer to a dead listener while it frees its tree.
  void TearDown() override { window_.pm.RemoveNotifier(&notes_); }

  // SendMessageW returns only after the window procedure has handled the message, so a test can
  // read the log on the next line without pumping a queue.
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(window_, message, wParam, lParam);
  }
  // Takes client coordinates, which is what the move and button messages carry. The wheel message
  // needs screen coordinates and so goes through Send instead.
  void MouseAt(UINT message, int x, int y, WPARAM wParam = 0) { Send(message, wParam, MAKELPARAM(x, y)); }

  // The events of one control, in order.
  std::vector<int> EventsOf(const wchar_t* name) const {
    // Keeps the order within one control but loses the order between controls. A test that cares
    // which of two controls was told first has to index log_ itself.
    std::vector<int> types;
    for (const auto& record : log_) {
      if (record.control == name) types.push_back(record.type);
    }
    return types;
  }

  // The log outlives the window: the tree reports its last events while
  // the manager frees it.
  std::vector<EventRecord> log_;
  CManagedWindow window_;
  CContainerUI* root_ = nullptr;
  CProbeControl* a_ = nullptr;
  CProbeControl* b_ = nullptr;
  CProbeControl* glass_ = nullptr;
  CNotifyLog notes_;
};

TEST_F(PaintInputTest, TheHitTestFindsTheTopmostControlThatTakesTheMouse) {
  // Right and bottom edges are exclusive: a starts at 10 and is 100 wide, so x 109 still hits it
  // and x 110 falls through to the root. The point (220, 20) lies inside both b and the glass and
  // must yield b.
  struct Case {
    POINT point;
    const wchar_t* expected;  // null: the root
  } cases[] = {
      {{20, 20}, L"a"},     {{109, 59}, L"a"},
      {{110, 20}, nullptr}, {{160, 20}, L"b"},  // glass lies over b's right half but is transparent
      {{220, 20}, L"b"},    {{5, 5}, nullptr},
  };
  for (const Case& c : cases) {
    CControlUI* found = window_.pm.FindControl(c.point);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(std::wstring(c.expected != nullptr ? c.expected : L"root"), found->GetName().GetData())
        << c.point.x << "," << c.point.y;
  }
}

// The first move only puts the hover on a and is cleared away. The second must then log exactly
// three records, the leave before the enter, which is why log_ is indexed directly instead of
// filtered by control.
TEST_F(PaintInputTest, MovingFromAToBLeavesAEntersBAndMovesB) {
  MouseAt(WM_MOUSEMOVE, 20, 20);
  log_.clear();
  MouseAt(WM_MOUSEMOVE, 160, 20);
  ASSERT_EQ(3u, log_.size());
  EXPECT_EQ(L"a", log_[0].control);
  EXPECT_EQ(UIEVENT_MOUSELEAVE, log_[0].type);
  EXPECT_EQ(L"b", log_[1].control);
  EXPECT_EQ(UIEVENT_MOUSEENTER, log_[1].type);
  EXPECT_EQ(L"b", log_[2].control);
  EXPECT_EQ(UIEVENT_MOUSEMOVE, log_[2].type);
  EXPECT_EQ(160, log_[2].point.x);
  EXPECT_EQ(POINT({160, 20}).y, window_.pm.GetMousePos().y);
}

TEST_F(PaintInputTest, ThePressedControlGetsTheMovesAndTheReleaseEvenOutsideItself) {
  MouseAt(WM_MOUSEMOVE, 20, 20);
  MouseAt(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
  EXPECT_TRUE(window_.pm.IsCaptured());
  log_.clear();
  MouseAt(WM_MOUSEMOVE, 160, 20, MK_LBUTTON);
  // Hover follows the mouse, the move goes to the pressed control.
  EXPECT_EQ((std::vector<int>{UIEVENT_MOUSELEAVE, UIEVENT_MOUSEMOVE}), EventsOf(L"a"));
  EXPECT_EQ((std::vector<int>{UIEVENT_MOUSEENTER}), EventsOf(L"b"));
  log_.clear();
  MouseAt(WM_LBUTTONUP, 390, 290);  // outside both
  // The hover left a during the earlier drag, so the release is the one event a receives here,
  // although (390, 290) lies over the root alone.
  EXPECT_EQ((std::vector<int>{UIEVENT_BUTTONUP}), EventsOf(L"a"));
  EXPECT_FALSE(window_.pm.IsCaptured());
  log_.clear();
  MouseAt(WM_LBUTTONUP, 20, 20);  // no pressed control any more
  EXPECT_TRUE(log_.empty());
}

// Only the sign of the delta counts: negative gives 1 and positive gives 0. The case of -1 shows
// that even a fraction of a notch has a direction and is not rounded away to nothing.
TEST_F(PaintInputTest, TheWheelTellsItsDirection) {
  struct Case {
    short delta;
    WPARAM expected;
  } cases[] = {{-WHEEL_DELTA, 1}, {WHEEL_DELTA, 0}, {-1, 1}};
  for (const Case& c : cases) {
    // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages. Unconverted, (20,
    // 20) would name a point relative to the desktop and could miss a.
    POINT screen = {20, 20};
    ::ClientToScreen(window_, &screen);
    log_.clear();
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, c.delta), MAKELPARAM(screen.x, screen.y));
    ASSERT_FALSE(log_.empty());
    EXPECT_EQ(UIEVENT_SCROLLWHEEL, log_[0].type);
    EXPECT_EQ(L"a", log_[0].control);
    EXPECT_EQ(c.expected, log_[0].wParam) << c.delta;
  }
}

TEST_F(PaintInputTest, SetCursorGoesToTheFirstAncestorThatWantsItAndNotWhileCaptured) {
  POINT screen = {20, 20};
  ::ClientToScreen(window_, &screen);
  ::SetCursorPos(screen.x, screen.y);
  POINT cursor = {};
  ::GetCursorPos(&cursor);
  // WM_SETCURSOR carries no position, so the real cursor has to rest over a. Where the system
  // refuses to move it the test has no ground to stand on and is skipped rather than failed.
  if (cursor.x != screen.x || cursor.y != screen.y) GTEST_SKIP() << "the cursor cannot be placed here";
  // The handler is called directly because its return value tells whether the manager took the
  // message. SendMessageW would hide that and give back only the result.
  LRESULT result = 0;
  EXPECT_FALSE(
      window_.pm.MessageHandler(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, 0), result));  // nobody wants it
  a_->flags = UIFLAG_SETCURSOR;
  EXPECT_TRUE(window_.pm.MessageHandler(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, 0), result));
  EXPECT_EQ((std::vector<int>{UIEVENT_SETCURSOR}), EventsOf(L"a"));
  EXPECT_FALSE(window_.pm.MessageHandler(WM_SETCURSOR, 0, MAKELPARAM(HTCAPTION, 0), result));
  window_.pm.SetCapture();
  log_.clear();
  // During capture the message still counts as taken, yet no control hears of it. Both checks are
  // needed, since the return value is the same as in the uncaptured case above.
  EXPECT_TRUE(window_.pm.MessageHandler(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, 0), result));
  EXPECT_TRUE(log_.empty());
  window_.pm.ReleaseCapture();
}

// The key goes down while a has the focus and comes up after b has received it. The release still
// belongs to a, so a sees a complete pair, while the character that follows goes to b, the focus
// at that moment.
TEST_F(PaintInputTest, KeysGoToTheFocusAndTheKeyUpToTheControlThatGotTheKeyDown) {
  a_->flags = UIFLAG_TABSTOP;
  b_->flags = UIFLAG_TABSTOP;
  window_.pm.SetFocus(a_);
  log_.clear();
  Send(WM_KEYDOWN, 'X', 0);
  window_.pm.SetFocus(b_);
  Send(WM_KEYUP, 'X', 0);
  Send(WM_CHAR, 'x', 0);
  EXPECT_EQ((std::vector<int>{UIEVENT_KEYDOWN, UIEVENT_KILLFOCUS, UIEVENT_KEYUP}), EventsOf(L"a"));
  EXPECT_EQ((std::vector<int>{UIEVENT_SETFOCUS, UIEVENT_CHAR}), EventsOf(L"b"));
}

// Tab and Shift+Tab through the message loop's pre-translation.
class TabOrderTest : public PaintInputTest {
 protected:
  // The base set-up must run first, as it creates the root and attaches it. The stops then follow
  // in the order a, b, c, hidden. All four carry the tab stop flag, so visibility alone keeps the
  // last one out of the walk. The second Layout places the two controls added since the first.
  void SetUp() override {
    PaintInputTest::SetUp();
    c_ = AddProbe(root_, &log_, L"c", 10, 100, 100, 50);
    hidden_ = AddProbe(root_, &log_, L"hidden", 10, 200, 100, 50);
    hidden_->SetVisible(false);
    for (CProbeControl* probe : {a_, b_, c_, hidden_}) probe->flags = UIFLAG_TABSTOP;
    Layout(window_);
  }
  // Shift is not part of a WM_KEYDOWN message, so it is set in the thread's keyboard state, where
  // 0x80 marks a key as down. The Ctrl keys are cleared so that leftover state cannot turn the
  // press into Ctrl+Tab, and Shift is released again so that later presses start clean. Returns
  // whether the pre-translation consumed the key.
  bool PressTab(bool shift) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_LCONTROL] = keys[VK_RCONTROL] = keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    MSG msg = {window_, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    const bool taken = CPaintManagerUI::TranslateMessage(&msg);
    keys[VK_SHIFT] = 0;
    ::SetKeyboardState(keys);
    return taken;
  }
  // Gives an empty string when nothing has the focus, so tests can compare names without checking
  // for null.
  std::wstring Focus() const {
    CControlUI* focus = window_.pm.GetFocus();
    return focus != nullptr ? focus->GetName().GetData() : L"";
  }
  CProbeControl* c_ = nullptr;
  CProbeControl* hidden_ = nullptr;
};

TEST_F(TabOrderTest, TabWalksTheVisibleStopsAndWrapsBothWays) {
  EXPECT_TRUE(PressTab(false));
  EXPECT_EQ(L"a", Focus());
  EXPECT_EQ(1, window_.pm.IsNeedFocusIndicator());
  // The notification is counted after the first Tab, which is the press that switches the
  // indicator on.
  EXPECT_EQ(1, notes_.Count(L"focus_indicator_changed"));
  EXPECT_TRUE(PressTab(false));
  EXPECT_EQ(L"b", Focus());
  EXPECT_TRUE(PressTab(false));
  EXPECT_EQ(L"c", Focus());
  EXPECT_TRUE(PressTab(false));
  EXPECT_EQ(L"a", Focus());  // wrapped past the hidden stop
  EXPECT_TRUE(PressTab(true));
  EXPECT_EQ(L"c", Focus());  // Shift+Tab on the first wraps to the last
  EXPECT_TRUE(PressTab(true));
  EXPECT_EQ(L"b", Focus());
  // The hidden stop was added after c, yet c is reported as the last: both end points are taken
  // from the visible stops, the same set the walk uses.
  EXPECT_EQ(c_, window_.pm.GetLastFocusableControl());
  EXPECT_EQ(a_, window_.pm.GetFirstFocusableControl());
}

// Without a focus there is nothing to step back from, so the direction is ignored and a is chosen.
// This differs from Shift+Tab pressed on a, which wraps to c.
TEST_F(TabOrderTest, ShiftTabWithoutFocusTakesTheFirstStop) {
  EXPECT_TRUE(PressTab(true));
  EXPECT_EQ(L"a", Focus());
}

// A false return means the key is not consumed and goes on to normal dispatch, where b can handle
// it. The focus must not have moved on the way.
TEST_F(TabOrderTest, AFocusControlThatWantsTabKeepsIt) {
  window_.pm.SetFocus(b_);
  b_->wantsKey = VK_TAB;
  EXPECT_FALSE(PressTab(false));
  EXPECT_EQ(L"b", Focus());
}

TEST_F(TabOrderTest, ATranslatorThatTakesTheKeyRunsFirst) {
  // Returning 0 tells the manager that the key was taken. PressTab then reports true although the
  // focus stays empty, which shows that the Tab walk never ran.
  struct Swallow : ITranslateAccelerator {
    int seen = 0;
    LRESULT Translate(MSG*) override {
      ++seen;
      return 0;
    }
  } swallow;
  window_.pm.AddTranslateAccelerator(&swallow);
  EXPECT_TRUE(PressTab(false));
  EXPECT_EQ(1, swallow.seen);
  EXPECT_EQ(L"", Focus());
  // The translator is a local object while the manager lives until the fixture is destroyed, so it
  // has to be unregistered before the test returns.
  window_.pm.RemoveTranslateAccelerator(&swallow);
}

// The messages name the edit's own window, not the managed one, so the manager has to be found
// through the parent. Tab is consumed and sets the toolkit focus, while the letter is refused so
// that it can still be dispatched to the edit.
TEST_F(TabOrderTest, TabInANativeChildEditMovesTheToolkitFocusAndLettersPassThrough) {
  HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 300, 200, 80, 20, window_, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(nullptr, edit);
  MSG tab = {edit, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_TRUE(CPaintManagerUI::TranslateMessage(&tab));
  EXPECT_EQ(L"a", Focus());
  MSG letter = {edit, WM_KEYDOWN, 'K', 0, 0, {0, 0}};
  EXPECT_FALSE(CPaintManagerUI::TranslateMessage(&letter));
  ::DestroyWindow(edit);
}

// A Tab pressed before the paint that a changed layout waits for (typed
// right behind the key that changed it) moves the focus all the same, both
// ways, once that layout ran: it is not lost.
TEST_F(TabOrderTest, ATabWhileALayoutWaitsMovesTheFocusOnceTheLayoutRan) {
  const struct {
    const char* what;
    bool shift;
    int from;  // of the stops a, b, c
    const wchar_t* to;
  } cases[] = {
      {"Tab", false, 0, L"b"},
      {"Shift+Tab", true, 2, L"b"},
      {"Tab round from the last stop", false, 2, L"a"},
  };
  CProbeControl* const stops[] = {a_, b_, c_};
  LONG height = 50;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    window_.pm.SetFocus(stops[c.from]);
    // Each case asks for a new height, 60, then 70, then 80, so that every round is a real change
    // that leaves a layout waiting. The assertion below guards that precondition, without which
    // the case would prove nothing.
    height += 10;
    c_->SetFixedHeight(height, true);
    ASSERT_TRUE(c_->IsUpdateNeeded()) << "a layout waits";
    EXPECT_TRUE(PressTab(c.shift));
    EXPECT_EQ(c.to, Focus());
    EXPECT_FALSE(c_->IsUpdateNeeded()) << "the layout ran";
  }
}

TEST_F(TabOrderTest, SetFocusOnTheFocusedControlThatCaresSendsOnlyFocusAgain) {
  window_.pm.SetFocus(a_);
  a_->SetCareResetFocus(true);
  log_.clear();
  window_.pm.SetFocus(a_);
  EXPECT_EQ((std::vector<int>{UIEVENT_RESETFOCUS}), EventsOf(L"a"));
  window_.pm.SetFocus(hidden_);  // invisible: the old focus goes, none comes
  EXPECT_EQ(L"", Focus());
}

// Alt+letter through the pre-translation, on small trees of the root's
// children in layout order. A label hands its shortcut on to the first
// control after it that takes the focus, as a labelled field of a form
// expects, wherever that field sits.
TEST(ShortcutTest, AltLetterActivatesTheFirstFieldAfterALabelWithThatShortcut) {
  // A box is created when the first node that needs it turns up, which fixes its position among
  // the root's children. Later nodes for that box join it there, even if root nodes were listed in
  // between.
  enum Place { kRoot, kBox, kInnerBox };  // the root, a box after the nodes so far, a box in that box
  struct Node {
    const wchar_t* name;
    const wchar_t* className;
    wchar_t shortcut;
    bool visible;
    bool enabled;
    bool tabStop;
    Place place;
  };
  constexpr bool kShown = true, kHidden = false, kOn = true, kOff = false, kStop = true, kNoStop = false;
  struct Case {
    const char* what;
    std::vector<Node> nodes;
    WPARAM key;
    const wchar_t* expected;  // empty: nobody, the message goes on
  } cases[] = {
      {"field label field",
       {{L"edit1", L"EditUI", 0, kShown, kOn, kStop, kRoot},
        {L"label", L"LabelUI", L'K', kShown, kOn, kNoStop, kRoot},
        {L"edit2", L"EditUI", 0, kShown, kOn, kStop, kRoot}},
       'k',
       L"edit2"},
      {"label field",
       {{L"label", L"LabelUI", L'K', kShown, kOn, kNoStop, kRoot},
        {L"edit", L"EditUI", 0, kShown, kOn, kStop, kRoot}},
       'K',
       L"edit"},
      {"a button with the shortcut is itself the target",
       {{L"edit1", L"EditUI", 0, kShown, kOn, kStop, kRoot},
        {L"button", L"ButtonUI", L'K', kShown, kOn, kStop, kRoot},
        {L"edit2", L"EditUI", 0, kShown, kOn, kStop, kRoot}},
       'k',
       L"button"},
      {"hidden and disabled fields are passed over, letter case does not matter",
       {{L"label", L"LabelUI", L'k', kShown, kOn, kNoStop, kRoot},
        {L"hidden", L"EditUI", 0, kHidden, kOn, kStop, kRoot},
        {L"off", L"EditUI", 0, kShown, kOff, kStop, kRoot},
        {L"edit", L"EditUI", 0, kShown, kOn, kStop, kRoot}},
       'K',
       L"edit"},
      {"a labelled field in a row of its own",
       {{L"label", L"LabelUI", L'K', kShown, kOn, kNoStop, kBox},
        {L"edit1", L"EditUI", 0, kShown, kOn, kStop, kBox},
        {L"edit2", L"EditUI", 0, kShown, kOn, kStop, kRoot}},
       'k',
       L"edit1"},
      {"the field in a container of its own after the label",
       {{L"label", L"LabelUI", L'K', kShown, kOn, kNoStop, kRoot},
        {L"edit1", L"EditUI", 0, kShown, kOn, kStop, kBox},
        {L"edit2", L"EditUI", 0, kShown, kOn, kStop, kRoot}},
       'k',
       L"edit1"},
      {"a spacer and a picture between the label and the field, deep in containers",
       {{L"label", L"LabelUI", L'K', kShown, kOn, kNoStop, kRoot},
        {L"spacer", L"ControlUI", 0, kShown, kOn, kNoStop, kRoot},
        {L"icon", L"IconUI", 0, kShown, kOn, kNoStop, kBox},
        {L"edit", L"EditUI", 0, kShown, kOn, kStop, kInnerBox}},
       'k',
       L"edit"},
      {"a label with only a spacer after it",
       {{L"edit1", L"EditUI", 0, kShown, kOn, kStop, kRoot},
        {L"label", L"LabelUI", L'K', kShown, kOn, kNoStop, kRoot},
        {L"spacer", L"ControlUI", 0, kShown, kOn, kNoStop, kRoot}},
       'k',
       L""},
      {"a label with nothing after it",
       {{L"edit1", L"EditUI", 0, kShown, kOn, kStop, kRoot},
        {L"label", L"LabelUI", L'K', kShown, kOn, kNoStop, kRoot}},
       'k',
       L""},
      {"nobody has the letter",
       {{L"edit1", L"EditUI", 0, kShown, kOn, kStop, kRoot},
        {L"label", L"LabelUI", L'K', kShown, kOn, kNoStop, kRoot},
        {L"edit2", L"EditUI", 0, kShown, kOn, kStop, kRoot}},
       'z',
       L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the window so that it is destroyed after it: the probes may still report
    // events while the manager frees them.
    std::vector<EventRecord> log;
    CManagedWindow window;
    ASSERT_NE(nullptr, window.CreateAt(400, 300));
    auto* root = new CContainerUI;
    CContainerUI* box = nullptr;
    CContainerUI* innerBox = nullptr;
    std::vector<CProbeControl*> probes;
    for (const Node& node : c.nodes) {
      auto* probe = new CProbeControl(&log, node.name);
      probe->className = node.className;
      probe->flags = node.tabStop ? UIFLAG_TABSTOP : 0;
      probe->SetShortcut(node.shortcut);
      probe->SetVisible(node.visible);
      probe->SetEnabled(node.enabled);
      // A node for the inner box also creates the outer one if it is not there yet, so box is
      // never null when the inner box is added to it.
      if (node.place != kRoot && box == nullptr) {
        box = new CContainerUI;
        root->Add(box);
      }
      if (node.place == kInnerBox && innerBox == nullptr) {
        innerBox = new CContainerUI;
        box->Add(innerBox);
      }
      (node.place == kRoot ? root : node.place == kBox ? box : innerBox)->Add(probe);
      probes.push_back(probe);
    }
    ASSERT_TRUE(window.pm.AttachDialog(root));
    ::PostMessageW(window, WM_SYSCHAR, c.key, 0);
    // The message is posted and taken back out of the queue, with a filter for WM_SYSCHAR alone,
    // so the pre-translation sees it as a message loop would deliver it and other waiting messages
    // stay where they are.
    MSG msg = {};
    ASSERT_TRUE(::PeekMessageW(&msg, window, WM_SYSCHAR, WM_SYSCHAR, PM_REMOVE));
    EXPECT_EQ(*c.expected != L'\0', CPaintManagerUI::TranslateMessage(&msg));
    CControlUI* focus = window.pm.GetFocus();
    EXPECT_EQ(std::wstring(c.expected), focus != nullptr ? focus->GetName().GetData() : L"");
    for (CProbeControl* probe : probes) {
      const std::wstring name = probe->GetName().GetData();
      // The focus alone would not show whether the label or a skipped field was activated as well,
      // so each probe is checked: one activation for the target, none for the others.
      EXPECT_EQ(name == c.expected ? 1 : 0, probe->activations) << name;
    }
  }
}

// A resource with a numeric name arrives as a small integer in place of a pointer. String names
// are passed over, because the caller looks each layout up by number. Returning TRUE keeps the
// enumeration going.
BOOL CALLBACK CollectLayoutId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR ids) {
  if (IS_INTRESOURCE(name)) reinterpret_cast<std::vector<WORD>*>(ids)->push_back(LOWORD(name));
  return TRUE;
}

// Used as a visitor, not a search: returning null each time means no match ends the walk, so the
// whole tree is covered while the matches gather in the caller's vector.
CControlUI* CALLBACK CollectShortcut(CControlUI* control, LPVOID controls) {
  if (control->GetShortcut() != 0) static_cast<std::vector<CControlUI*>*>(controls)->push_back(control);
  return nullptr;
}

// Every shortcut of the product's layouts focuses a field that takes the
// focus: Alt+letter never lands on a container, a spacer or nothing.
TEST(ShortcutTest, EveryShortcutOfTheProductsLayoutsReachesAField) {
  drawtest::KoprcModule koprc;
  ASSERT_NE(koprc.get(), nullptr);
  std::vector<WORD> ids;
  ::EnumResourceNamesW(koprc.get(), L"XML", &CollectLayoutId, reinterpret_cast<LONG_PTR>(&ids));
  ASSERT_FALSE(ids.empty());
  int built = 0;
  for (WORD id : ids) {
    SCOPED_TRACE(id);
    HRSRC found = ::FindResourceW(koprc.get(), MAKEINTRESOURCEW(id), L"XML");
    HGLOBAL loaded = found != nullptr ? ::LoadResource(koprc.get(), found) : nullptr;
    ASSERT_NE(loaded, nullptr);
    const auto* bytes = static_cast<const char*>(::LockResource(loaded));
    const int size = static_cast<int>(::SizeofResource(koprc.get(), found));
    // The first call measures and the second fills. The byte count is passed explicitly because
    // resource data need not end in a zero, so the length returned includes no terminator.
    std::wstring xml(static_cast<size_t>(::MultiByteToWideChar(CP_UTF8, 0, bytes, size, nullptr, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes, size, xml.data(), static_cast<int>(xml.size()));
    // A UTF-8 byte order mark converts to the single character 0xFEFF. It is dropped so that the
    // text given to the builder starts with the markup itself.
    if (!xml.empty() && xml[0] == 0xFEFF) xml.erase(0, 1);
    CManagedWindow window;
    ASSERT_NE(nullptr, window.CreateAt(800, 600));
    CDialogBuilder builder;
    CControlUI* root = builder.Create(STRINGorID(xml.c_str()), nullptr, nullptr, &window.pm);
    if (root == nullptr) continue;  // a fragment of product controls the toolkit alone does not make
    ASSERT_TRUE(window.pm.AttachDialog(root));
    ++built;
    std::vector<CControlUI*> labelled;
    root->FindControl(CollectShortcut, &labelled, UIFIND_ALL);
    for (CControlUI* control : labelled) {
      if (!control->IsVisible() || !control->IsEnabled()) continue;
      // Clears what the previous shortcut left behind. Otherwise a shortcut that reaches nothing
      // could pass on the focus set by the one before it.
      window.pm.SetFocus(nullptr);
      ::PostMessageW(window, WM_SYSCHAR, control->GetShortcut(), 0);
      MSG msg = {};
      ASSERT_TRUE(::PeekMessageW(&msg, window, WM_SYSCHAR, WM_SYSCHAR, PM_REMOVE));
      EXPECT_TRUE(CPaintManagerUI::TranslateMessage(&msg)) << control->GetName().GetData();
      CControlUI* focus = window.pm.GetFocus();
      ASSERT_NE(focus, nullptr) << control->GetName().GetData();
      EXPECT_NE(focus->GetControlFlags() & UIFLAG_TABSTOP, 0u) << focus->GetName().GetData();
    }
  }
  // Layouts that cannot be built are skipped above, so without this check the test would pass even
  // if none of them had been examined.
  EXPECT_GT(built, 0);
}

TEST_F(TabOrderTest, EnterAndEscapeBecomeWindowNotifications) {
  MSG enter = {window_, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  MSG escape = {window_, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
  EXPECT_FALSE(CPaintManagerUI::TranslateMessage(&enter));  // still dispatched
  EXPECT_FALSE(CPaintManagerUI::TranslateMessage(&escape));
  ASSERT_EQ(1, notes_.Count(L"dialogidok"));
  ASSERT_EQ(1, notes_.Count(L"dialogidcancel"));
  // The notification log keeps types, senders and parameters in parallel, so the position of the
  // type serves as index for the other two. The count asserted above guarantees that the search
  // finds an entry.
  const auto ok = std::find(notes_.types.begin(), notes_.types.end(), L"dialogidok") - notes_.types.begin();
  EXPECT_EQ(nullptr, notes_.senders[ok]);
  EXPECT_EQ(1u, notes_.wParams[ok]);
}

TEST_F(PaintInputTest, HoverShowsTheTooltipOnlyForControlsThatHaveOne) {
  MouseAt(WM_MOUSEMOVE, 20, 20);
  // The hover message is sent by hand, so the test does not depend on the system's hover delay.
  Send(WM_MOUSEHOVER, 0, MAKELPARAM(20, 20));
  EXPECT_EQ(nullptr, window_.pm.GetTooltipWindow());  // an empty tooltip makes no window
  EXPECT_EQ((std::vector<int>{UIEVENT_MOUSEENTER, UIEVENT_MOUSEMOVE, kMouseHover}), EventsOf(L"a"));

  a_->SetToolTip(L"Start the meeting");
  MouseAt(WM_MOUSEMOVE, 21, 20);
  Send(WM_MOUSEHOVER, 0, MAKELPARAM(21, 20));
  HWND tooltip = window_.pm.GetTooltipWindow();
  ASSERT_NE(nullptr, tooltip);
  wchar_t className[64] = {};
  ::GetClassNameW(tooltip, className, 64);
  EXPECT_STREQ(TOOLTIPS_CLASSW, className);
  // The tooltip window must have exactly one tool registered, besides merely existing.
  EXPECT_EQ(1, ::SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0));

  // Moving on to another control hides it; the window stays for later use.
  MouseAt(WM_MOUSEMOVE, 160, 20);
  EXPECT_EQ(tooltip, window_.pm.GetTooltipWindow());
  window_.pm.ShowToolTip(a_, true);
  window_.pm.ShowToolTip(nullptr, false);
}

TEST_F(PaintInputTest, LeavingTheWindowLeavesTheHoveredControl) {
  MouseAt(WM_MOUSEMOVE, 20, 20);
  log_.clear();
  Send(WM_MOUSELEAVE, 0, 0);
  // Only the first event is compared, so the test leaves open whether a hears anything after the
  // leave.
  const std::vector<int> events = EventsOf(L"a");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(UIEVENT_MOUSELEAVE, events.front());
}

TEST_F(PaintInputTest, CloseLeavesReleasesAndClearsTheFocus) {
  a_->flags = UIFLAG_TABSTOP;
  MouseAt(WM_MOUSEMOVE, 20, 20);
  MouseAt(WM_LBUTTONDOWN, 20, 20);
  EXPECT_EQ(a_, window_.pm.GetFocus());
  // Switched on beforehand so that the zero at the end shows closing resets it, not that it was
  // never set.
  window_.pm.SetNeedFocusIndicator(1);
  log_.clear();
  LRESULT result = 0;
  // A false return lets the close proceed. Before that the manager winds up its state in a fixed
  // order: a loses the hover, receives a release although no button message came, and last loses
  // the focus that the press had given it.
  EXPECT_FALSE(window_.pm.MessageHandler(WM_CLOSE, 0, 0, result));
  EXPECT_EQ((std::vector<int>{UIEVENT_MOUSELEAVE, UIEVENT_BUTTONUP, UIEVENT_KILLFOCUS}), EventsOf(L"a"));
  EXPECT_EQ(nullptr, window_.pm.GetFocus());
  EXPECT_EQ(0, window_.pm.IsNeedFocusIndicator());
}

}  // namespace
}  // namespace DuiLib
