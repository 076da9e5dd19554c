// Options and check boxes in a shown window driven by posted input: radio
// groups, toggling, arrow keys, the one Tab stop of a group, group lists
// that follow the window, handlers that free the option, and the
// high-contrast radio and check marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duilib/controls/option_ui.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/layouts/horizontal_layout_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using shown::Centre;
using shown::Guarded;
using shown::NotifyLog;
using shown::Picture;
using shown::ShownWindow;

// Buttons "before" and "after" around three options of group "g" (the
// second selected) and a check box.
constexpr wchar_t kGroupLayout[] =
    L"<Window><VerticalLayout>"
    L"<Button name=\"before\" height=\"30\" text=\"Before\"/>"
    L"<HorizontalLayout height=\"30\">"
    L"<Option name=\"o1\" group=\"g\" text=\"One\"/>"
    L"<Option name=\"o2\" group=\"g\" text=\"Two\" selected=\"true\"/>"
    L"<Option name=\"o3\" group=\"g\" text=\"Three\"/>"
    L"</HorizontalLayout>"
    L"<CheckBox name=\"chk\" height=\"30\" text=\"Remind me\"/>"
    L"<Option name=\"alone\" height=\"30\" text=\"Alone\"/>"
    L"<Button name=\"after\" height=\"30\" text=\"After\"/>"
    L"<Control/>"
    L"</VerticalLayout></Window>";

struct GroupWindow {
  GroupWindow() : window(360, 240) { window.Build(kGroupLayout); }
  COptionUI* Option(const wchar_t* name) {
    return static_cast<COptionUI*>(window.manager.FindControl(name)->GetInterface(L"Option"));
  }
  ShownWindow window;
};

TEST(OptionUITest, OnlyTheNewChoiceAnnouncesItself) {
  GroupWindow ui;
  NotifyLog log(ui.window.manager);
  ASSERT_TRUE(ui.Option(L"o2")->IsSelected());
  ui.window.Click(Centre(ui.Option(L"o1")));
  EXPECT_EQ(log.Of(L"selectchanged"), (std::vector<std::wstring>{L"selectchanged:o1:0"}));
  EXPECT_TRUE(ui.Option(L"o1")->IsSelected());
  EXPECT_FALSE(ui.Option(L"o2")->IsSelected());
  // Picking it again: a click, no change.
  log.entries.clear();
  ui.window.Click(Centre(ui.Option(L"o1")));
  EXPECT_EQ(log.Of(L"click"), (std::vector<std::wstring>{L"click:o1:0"}));
  EXPECT_TRUE(log.Of(L"selectchanged").empty());
  EXPECT_TRUE(ui.Option(L"o1")->IsSelected());
  // Without notification the others are deselected silently too.
  log.entries.clear();
  ui.Option(L"o3")->SelectedWithoutNotify(true);
  EXPECT_TRUE(log.entries.empty());
  EXPECT_FALSE(ui.Option(L"o1")->IsSelected());
}

TEST(OptionUITest, CheckBoxesAndLoneOptionsToggle) {
  GroupWindow ui;
  NotifyLog log(ui.window.manager);
  for (const wchar_t* name : {L"chk", L"alone"}) {
    log.entries.clear();
    ui.window.Click(Centre(ui.Option(name)));
    const std::wstring id = name;
    std::vector<std::wstring> order;
    for (const std::wstring& entry : log.entries) {
      if (entry.rfind(L"click:", 0) == 0 || entry.rfind(L"selectchanged:", 0) == 0) order.push_back(entry);
    }
    EXPECT_EQ(order, (std::vector<std::wstring>{L"click:" + id + L":0", L"selectchanged:" + id + L":0"}))
        << name;
    EXPECT_TRUE(ui.Option(name)->IsSelected()) << name;
    ui.window.Click(Centre(ui.Option(name)));
    EXPECT_FALSE(ui.Option(name)->IsSelected()) << name;
  }
  auto* check = static_cast<CCheckBoxUI*>(ui.Option(L"chk"));
  EXPECT_STREQ(check->GetClass(), L"CheckBoxUI");
  check->SetCheck(true);
  EXPECT_TRUE(check->GetCheck());
}

TEST(OptionUITest, ArrowsWalkTheGroupWrappingAndSkipUnavailableMembers) {
  GroupWindow ui;
  NotifyLog log(ui.window.manager);
  ui.window.manager.SetFocus(ui.Option(L"o3"));
  ui.window.Press(VK_RIGHT);  // the last member wraps to the first
  EXPECT_TRUE(ui.Option(L"o1")->IsSelected());
  EXPECT_EQ(ui.window.manager.GetFocus(), ui.Option(L"o1"));
  EXPECT_EQ(log.Of(L"selectchanged"), (std::vector<std::wstring>{L"selectchanged:o1:0"}));
  ui.Option(L"o2")->SetEnabled(false);
  ui.window.Press(VK_DOWN);
  EXPECT_EQ(ui.window.manager.GetFocus(), ui.Option(L"o3"));
  ui.Option(L"o2")->SetEnabled(true);
  ui.Option(L"o1")->SetVisible(false);
  ui.window.Press(VK_RIGHT);
  EXPECT_EQ(ui.window.manager.GetFocus(), ui.Option(L"o2"));
  ui.window.Press(VK_LEFT);
  EXPECT_EQ(ui.window.manager.GetFocus(), ui.Option(L"o3"));
  EXPECT_TRUE(ui.Option(L"o3")->IsSelected());
  // An option without the focus does not move it.
  EXPECT_FALSE(ui.Option(L"o2")->SwitchFocusToSibling(true, true));
}

TEST(OptionUITest, TabStopsOnceOnAGroup) {
  GroupWindow ui;
  ui.window.manager.SetFocus(ui.window.manager.FindControl(L"before"));
  std::vector<std::wstring> stops;
  for (int i = 0; i < 4; ++i) {
    ui.window.Press(VK_TAB);
    stops.push_back(ui.window.manager.GetFocus()->GetName().GetData());
  }
  EXPECT_EQ(stops, (std::vector<std::wstring>{L"o2", L"chk", L"alone", L"after"}));
  // Backwards the same; a group without a choice keeps every member's stop.
  ui.window.manager.SetFocus(ui.window.manager.FindControl(L"chk"));
  ::BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_SHIFT] = 0x80;
  ::SetKeyboardState(keys);
  ui.window.Press(VK_TAB);
  keys[VK_SHIFT] = 0;
  ::SetKeyboardState(keys);
  EXPECT_EQ(ui.window.manager.GetFocus(), ui.Option(L"o2"));
  ui.Option(L"o2")->Selected(false);
  ui.window.manager.SetFocus(ui.window.manager.FindControl(L"before"));
  ui.window.Press(VK_TAB);
  EXPECT_EQ(ui.window.manager.GetFocus(), ui.Option(L"o1"));
  ui.window.Press(VK_TAB);
  EXPECT_EQ(ui.window.manager.GetFocus(), ui.Option(L"o2"));
}

// An option that leaves its window (its manager cleared, or set to another
// window's) leaves its group: selecting a former peer never reaches it,
// even after it is freed (its memory faults once freed).
TEST(OptionUITest, AnOptionLeavesItsGroupWithItsWindow) {
  for (bool toOtherWindow : {false, true}) {
    ShownWindow window(200, 100);
    ShownWindow other(200, 100);
    auto* root = new CHorizontalLayoutUI();
    auto* stays = new COptionUI();
    auto* leaves = new Guarded<COptionUI>();
    stays->SetGroup(L"g");
    leaves->SetGroup(L"g");
    root->Add(stays);
    root->Add(leaves);
    ASSERT_TRUE(window.Attach(root));
    leaves->Selected(true);
    leaves->SetManager(toOtherWindow ? &other.manager : nullptr, nullptr, false);
    root->SetAutoDestroy(false);
    ASSERT_TRUE(root->Remove(leaves));
    delete leaves;
    stays->Selected(true);  // deselects the group's other members
    EXPECT_TRUE(stays->IsSelected());
    ASSERT_NE(window.manager.GetOptionGroup(L"g"), nullptr);
    EXPECT_EQ(window.manager.GetOptionGroup(L"g")->GetSize(), 1);
    EXPECT_EQ(other.manager.GetOptionGroup(L"g"), nullptr);
  }
}

TEST(OptionUITest, ClearingTheGroupTakesTheOptionOut) {
  GroupWindow ui;
  ui.Option(L"o2")->SetGroup(nullptr);
  ui.Option(L"o1")->Selected(true);
  EXPECT_TRUE(ui.Option(L"o2")->IsSelected());
  EXPECT_EQ(ui.window.manager.GetOptionGroup(L"g")->GetSize(), 2);
}

// A "click" handler that frees the option ends the activation: the option
// is not selected afterwards through freed memory.
TEST(OptionUITest, AClickHandlerMayFreeTheOption) {
  ShownWindow window(200, 100);
  auto* root = new CVerticalLayoutUI();
  root->SetDelayedDestroy(false);
  auto* option = new Guarded<COptionUI>();
  option->SetFixedHeight(40);
  root->Add(option);
  root->Add(new CControlUI());
  ASSERT_TRUE(window.Attach(root));
  struct Remover : INotifyUI {
    void Notify(TNotifyUI& msg) override {
      if (msg.sType == L"click") root->Remove(msg.pSender);
      if (msg.sType == L"selectchanged") ++changes;
    }
    CVerticalLayoutUI* root = nullptr;
    int changes = 0;
  } remover;
  remover.root = root;
  window.manager.AddNotifier(&remover);
  window.Click(Centre(option));
  EXPECT_EQ(root->GetCount(), 1);
  EXPECT_EQ(remover.changes, 0);
  window.manager.RemoveNotifier(&remover);
}

// Options a container gives up without freeing them (its owner keeps them)
// leave the window with it: the focus and the group let go of them, and a
// later click on a peer does not reach them through the container that
// held them, freed since.
TEST(OptionUITest, OptionsTakenOutOfAContainerThatKeepsThemLeaveTheWindow) {
  ShownWindow window(200, 130);
  auto* root = new CVerticalLayoutUI();
  root->SetDelayedDestroy(false);
  auto* holder = new Guarded<CHorizontalLayoutUI>();
  holder->SetFixedHeight(40);
  holder->SetAutoDestroy(false);
  COptionUI taken[2];
  for (COptionUI& option : taken) {
    option.SetGroup(L"g");
    holder->Add(&option);
  }
  auto* peer = new COptionUI();
  peer->SetGroup(L"g");
  peer->SetFixedHeight(40);
  root->Add(holder);
  root->Add(peer);
  root->Add(new CControlUI());
  ASSERT_TRUE(window.Attach(root));
  window.Click(Centre(&taken[0]));
  ASSERT_TRUE(taken[0].IsSelected());
  ASSERT_EQ(window.manager.GetFocus(), &taken[0]);

  holder->RemoveAll();
  for (COptionUI& option : taken) {
    EXPECT_EQ(option.GetParent(), nullptr);
    EXPECT_EQ(option.GetManager(), nullptr);
  }
  EXPECT_EQ(window.manager.GetFocus(), nullptr);
  ASSERT_NE(window.manager.GetOptionGroup(L"g"), nullptr);
  EXPECT_EQ(window.manager.GetOptionGroup(L"g")->GetSize(), 1);
  ASSERT_TRUE(root->Remove(holder));  // freed at once
  window.Repaint();

  window.Click(Centre(peer));
  EXPECT_TRUE(peer->IsSelected());
  EXPECT_TRUE(taken[0].IsSelected());  // out of the window, out of its group
}

// High contrast -----------------------------------------------------------------------

bool HighContrastOn() {
  return true;
}

class HighContrastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Colours whose red and blue differ, so that a swapped channel shows.
    ASSERT_TRUE(::SetSysColors(3, kIndices, kColors));
    previous_ = CHighContrast::SetModeQuery(&HighContrastOn);
    CHighContrast::Instance()->SetSupportHighContrast(true);
    CHighContrast::Instance()->ResetHighContrastMode();
    ASSERT_TRUE(HighContrastSupportAndModeON());
  }
  void TearDown() override {
    CHighContrast::SetModeQuery(previous_);
    CHighContrast::Release();
    ::SetSysColors(3, kIndices, saved_);
  }
  static constexpr int kIndices[3] = {COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_BTNTEXT};
  static constexpr COLORREF kColors[3] = {RGB(0x20, 0x60, 0xE0), RGB(0xFF, 0xC0, 0x10),
                                          RGB(0x10, 0x90, 0x40)};
  COLORREF saved_[3] = {::GetSysColor(COLOR_HIGHLIGHT), ::GetSysColor(COLOR_HIGHLIGHTTEXT),
                        ::GetSysColor(COLOR_BTNTEXT)};
  CHighContrast::ModeQuery previous_ = nullptr;
};

uint32_t Rgb(COLORREF color) {
  return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

TEST_F(HighContrastTest, RadioAndCheckMarksInThePalettesColours) {
  ShownWindow window(200, 120);
  CControlUI* root = window.Build(
      L"<Window><VerticalLayout>"
      L"<Option name=\"on\" group=\"r\" height=\"40\" textpadding=\"30,0,0,0\" selected=\"true\"/>"
      L"<Option name=\"off\" group=\"r\" height=\"40\" textpadding=\"30,0,0,0\"/>"
      L"<CheckBox name=\"chk\" height=\"40\" textpadding=\"30,0,0,0\" selected=\"true\"/>"
      L"</VerticalLayout></Window>");
  ASSERT_NE(root, nullptr);
  auto* on = static_cast<COptionUI*>(window.manager.FindControl(L"on"));
  auto* off = static_cast<COptionUI*>(window.manager.FindControl(L"off"));
  auto* check = static_cast<CCheckBoxUI*>(window.manager.FindControl(L"chk"));
  const uint32_t selectedBack = Rgb(kColors[0]);
  const uint32_t selectedText = Rgb(kColors[1]);
  const uint32_t buttonText = Rgb(kColors[2]);
  Picture picture(window, root, 200, 120);

  // The radio mark: a 20 x 20 circle for a left padding of 30.
  const RECT radio = on->GetHCCustomDrawFlag();
  ASSERT_EQ(radio.right - radio.left, 20);
  const int cx = (radio.left + radio.right) / 2;
  const int cy = (radio.top + radio.bottom) / 2;
  EXPECT_EQ(picture.At(cx, cy), selectedBack);                 // inside the ring
  EXPECT_EQ(picture.At(cx - 20 * 11 / 35, cy), selectedText);  // on the ring
  const RECT empty = off->GetHCCustomDrawFlag();
  const int ey = (empty.top + empty.bottom) / 2;
  EXPECT_EQ(picture.At((empty.left + empty.right) / 2, ey), picture.At(150, ey));  // hollow
  EXPECT_EQ(picture.At(empty.left + 20 * 4 / 35 + 1, ey), buttonText);             // its outline

  // The check mark: filled square, tick in the selected text colour.
  const RECT box = check->GetHCCustomDrawFlag();
  const int w = box.right - box.left;
  EXPECT_EQ(picture.At(box.left + w / 2, box.top + 3), selectedBack);
  EXPECT_EQ(picture.At(box.left + 7 * w / 20, box.top + 15 * w / 20 - 1), selectedText);
}

}  // namespace
}  // namespace DuiLib
