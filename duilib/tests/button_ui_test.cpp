// Buttons in a shown window driven by posted input: clicks by mouse and
// keyboard, the states they go through, handlers that free the button,
// state colours and images that fail to load.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bars_test_support.h"
#include "duilib/controls/button_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using shown::Centre;
using shown::Guarded;
using shown::NotifyLog;
using shown::ShownWindow;

struct OneButton {
  OneButton() : window(300, 200) {
    root = new CVerticalLayoutUI();
    root->SetDelayedDestroy(false);
    root->SetBkColor(0xFFFFFFFF);
    button = new Guarded<CButtonUI>();
    button->SetName(L"ok");
    button->SetText(L"OK");
    button->SetFixedHeight(60);
    root->SetPadding(RECT{0, 0, 0, 0});
    root->Add(button);
    root->Add(new CControlUI());  // room below the button
    window.Attach(root);
  }
  ShownWindow window;
  CVerticalLayoutUI* root;
  CButtonUI* button;
};

TEST(ButtonUITest, DownAndUpInsideClicksOnce) {
  OneButton ui;
  NotifyLog log(ui.window.manager);
  ui.window.Click(Centre(ui.button));
  EXPECT_EQ(log.Of(L"click"), (std::vector<std::wstring>{L"click:ok:0"}));
  EXPECT_EQ(ui.button->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED), 0u);
}

TEST(ButtonUITest, DownInsideUpOutsideDoesNotClick) {
  OneButton ui;
  NotifyLog log(ui.window.manager);
  ui.window.Down(Centre(ui.button));
  EXPECT_EQ(ui.button->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED),
            UISTATE_PUSHED | UISTATE_CAPTURED);
  const POINT outside = {150, 150};
  ui.window.MoveTo(outside);
  EXPECT_EQ(ui.button->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED), UISTATE_CAPTURED);
  ui.window.Up(outside);
  EXPECT_TRUE(log.Of(L"click").empty());
  EXPECT_EQ(ui.button->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED), 0u);
}

TEST(ButtonUITest, KeysClickWhenReleased) {
  struct Case {
    WPARAM key;
    bool dropdown;
    size_t clicks;
  } cases[] = {
      {VK_SPACE, false, 1}, {VK_RETURN, false, 1}, {VK_DOWN, false, 0}, {VK_DOWN, true, 1}, {'A', false, 0}};
  for (const Case& c : cases) {
    OneButton ui;
    ui.button->SetDropdownButton(c.dropdown);
    NotifyLog log(ui.window.manager);
    ui.window.manager.SetFocus(ui.button);
    ui.window.KeyDown(c.key);
    EXPECT_TRUE(log.Of(L"click").empty()) << c.key << ": pressed only";
    ui.window.KeyUp(c.key);
    EXPECT_EQ(log.Of(L"click").size(), c.clicks) << c.key;
  }
}

TEST(ButtonUITest, ADisabledButtonAnnouncesTheMouseButStaysCold) {
  OneButton ui;
  ui.button->SetEnabled(false);
  NotifyLog log(ui.window.manager);
  ui.window.Click(Centre(ui.button));
  EXPECT_EQ(log.Of(L"mouseenter"), (std::vector<std::wstring>{L"mouseenter:ok:0"}));
  EXPECT_EQ(ui.button->GetButtonState() & UISTATE_HOT, 0u);
  EXPECT_TRUE(log.Of(L"click").empty());
}

// A handler that frees the button ends the button's part of the event: its
// memory faults once freed.
TEST(ButtonUITest, HandlersMayFreeTheButton) {
  for (const wchar_t* type : {L"mouseenter", L"click"}) {
    OneButton ui;
    struct Remover : INotifyUI {
      void Notify(TNotifyUI& msg) override {
        if (msg.sType != type) return;
        ++count;
        root->Remove(msg.pSender);
      }
      const wchar_t* type = nullptr;
      CVerticalLayoutUI* root = nullptr;
      int count = 0;
    } remover;
    remover.type = type;
    remover.root = ui.root;
    ui.window.manager.AddNotifier(&remover);
    ui.window.Click(Centre(ui.button));
    ui.window.MoveTo(POINT{150, 150});
    EXPECT_EQ(remover.count, 1) << type;
    EXPECT_EQ(ui.root->GetCount(), 1) << type;
    ui.window.manager.RemoveNotifier(&remover);
  }
}

uint32_t PixelAt(ShownWindow& window, CControlUI* root, POINT pt) {
  return shown::Picture(window, root, 300, 200).At(pt.x, pt.y);
}

TEST(ButtonUITest, HotColourAndAHotImageThatCannotLoad) {
  OneButton ui;
  ui.button->SetBkColor(0xFF102030);
  ui.button->SetHotBkColor(0xFF3060C0);
  // (the renderer reports a missing image as a failure for fitted images)
  ui.button->SetHotImage(L"file='no_such_image.png' scaletype='fitcenter'");
  ui.button->SetText(L"");
  const POINT centre = Centre(ui.button);
  EXPECT_EQ(PixelAt(ui.window, ui.root, centre), 0x102030u);
  ui.window.MoveTo(centre);
  ASSERT_NE(ui.button->GetButtonState() & UISTATE_HOT, 0u);
  EXPECT_EQ(PixelAt(ui.window, ui.root, centre), 0x3060C0u);
  EXPECT_STREQ(ui.button->GetHotImage(), L"");  // tried once, then dropped
  // Pushed without a pushed colour: the normal colour, not the hot one.
  ui.window.Down(centre);
  EXPECT_EQ(PixelAt(ui.window, ui.root, centre), 0x102030u);
  ui.window.Up(centre);
}

// A button's state colours may have blanks before their "#", as the button
// layout's always could.
TEST(ButtonUITest, StateColourAttributesSkipLeadingBlanks) {
  CButtonUI button;
  button.ApplyAttributeList(
      L"hotbkcolor=\" #FF3060C0\" pushedtextcolor=\"  #FFC03020\" focusedbkcolor=\"FF102030\"");
  EXPECT_EQ(button.GetHotBkColor(), 0xFF3060C0u);
  EXPECT_EQ(button.GetPushedTextColor(), 0xFFC03020u);
  EXPECT_EQ(button.GetFocusedBkColor(), 0xFF102030u);
}

// Under high contrast a frame is drawn round the button: a text aligned to
// its left or right edge keeps a gap from it at every scale, for the focus
// frame drawn inside it, whatever the text padding says.
TEST(ButtonUITest, UnderHighContrastATextAlignedToAnEdgeKeepsClearOfTheFrame) {
  barstest::HighContrastOn highContrast;
  for (const UINT dpi : {96u, 192u}) {
    for (const bool left : {true, false}) {
      SCOPED_TRACE(std::to_string(dpi) + (left ? " DPI, on the left" : " DPI, on the right"));
      ShownWindow window(400, 100, dpi);
      auto* root = new CVerticalLayoutUI();
      root->SetBkColor(0xFFFFFFFF);
      auto* button = new CButtonUI();
      button->SetText(L"Advanced options");
      button->SetAttribute(L"align", left ? L"left" : L"right");
      button->SetFixedHeight(30);
      root->Add(button);
      root->Add(new CControlUI());
      ASSERT_TRUE(window.Attach(root));
      const RECT rc = button->GetPos(true);
      const int frame = CHighDpi::ToPixel(button->GetHCMBorderSize(), button);
      const std::uint32_t back = HighContrastGetColor(kHCCButtonBack) & 0xFFFFFF;
      shown::Picture picture(window, root, rc.right, rc.bottom);
      // From the frame's inner edge towards the middle: the first column of ink.
      int gap = -1;
      for (int step = 0; gap < 0 && step < (rc.right - rc.left) / 2; ++step) {
        const int x = left ? rc.left + frame + step : rc.right - 1 - frame - step;
        for (int y = rc.top + frame; y < rc.bottom - frame; ++y) {
          if (picture.At(x, y) != back) gap = step;
        }
      }
      ASSERT_GE(gap, 0) << "no text drawn";
      EXPECT_GE(gap, CHighDpi::ToPixel(2, button)) << "the text touches the frame";
    }
  }
}

}  // namespace
}  // namespace DuiLib
