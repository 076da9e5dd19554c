// Round buttons on the toolkit's rendering of a shown window: the rounded
// background, state borders, and the ratio's bounds.
#include <gtest/gtest.h>

#include "duilib/controls/round_button_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using shown::Centre;
using shown::Picture;
using shown::ShownWindow;

TEST(RoundButtonUITest, RatioIsKeptBetweenZeroAndOne) {
  // The ratio expected after clamping: 1.5 comes back as 1.0 and -0.2 as 0.0, while 0.5 and the
  // bound 0 itself pass through unchanged.
  struct Case {
    const wchar_t* value;
    float ratio;
  } cases[] = {{L"0.5", 0.5f}, {L"1.5", 1.0f}, {L"-0.2", 0.0f}, {L"0", 0.0f}};
  for (const Case& c : cases) {
    CRoundButtonUI button;
    button.SetAttribute(L"RoundRatio", c.value);  // names ignore case
    EXPECT_FLOAT_EQ(button.GetRoundRatio(), c.ratio) << c.value;
  }
  CRoundButtonUI button;
  button.SetRoundBorderColor(CRoundButtonUI::kHot, 0xFF112233);
  // The getter reports through this flag whether the state has a colour of its own. It is true
  // after the first read, so the false after the removal shows that the getter writes it both
  // ways.
  bool set = false;
  EXPECT_EQ(button.GetRoundBorderColor(CRoundButtonUI::kHot, set), 0xFF112233u);
  EXPECT_TRUE(set);
  button.RemoveRoundBorderColor(CRoundButtonUI::kHot);
  EXPECT_EQ(button.GetRoundBorderColor(CRoundButtonUI::kHot, set), 0u);
  EXPECT_FALSE(set);
}

// Shows a 200 x 100 window with one 100 x 40 blue button on white. The caller's attributes go into
// the button's tag, and the element name can be varied to test how markup is read.
struct RoundWindow {
  explicit RoundWindow(const wchar_t* attributes, const wchar_t* element = L"RoundButton")
      : window(200, 100) {
    const std::wstring xml =
        std::wstring(L"<Window><VerticalLayout bkcolor=\"#FFFFFFFF\" inset=\"20,20,20,20\"><") + element +
        L" name=\"round\" width=\"100\" height=\"40\" bkcolor=\"#FF3060C0\" " + attributes +
        L"/><Control/></VerticalLayout></Window>";
    root = window.Build(xml.c_str());
    // The cast is unchecked, so the element must create a round button; the pointer is null if no
    // control has that name.
    button = static_cast<CRoundButtonUI*>(window.manager.FindControl(L"round"));
  }
  ShownWindow window;
  CControlUI* root = nullptr;
  CRoundButtonUI* button = nullptr;
};

TEST(RoundButtonUITest, CornersAreRoundUnlessTheRatioIsZero) {
  RoundWindow pill(L"roundratio=\"0.5\"");
  ASSERT_NE(pill.button, nullptr);
  // The rectangle also serves the second window, whose layout differs only in the ratio.
  const RECT rc = pill.button->GetPos(true);
  Picture round(pill.window, pill.root, 200, 100);
  // Half of 100 x 40 is the button's centre, which is filled whatever the ratio.
  EXPECT_EQ(round.At(rc.left + 50, rc.top + 20), 0x3060C0u);
  EXPECT_EQ(round.At(rc.left + 1, rc.top + 1), 0xFFFFFFu);  // outside the pill
  RoundWindow square(L"roundratio=\"0\"");
  Picture plain(square.window, square.root, 200, 100);
  EXPECT_EQ(plain.At(rc.left + 1, rc.top + 1), 0x3060C0u);
}

// Layouts name the round button in any letter case.
TEST(RoundButtonUITest, TheElementNameIsReadInAnyLetterCase) {
  for (const wchar_t* element : {L"RoundButton", L"roundbutton", L"ROUNDBUTTON", L"roundButton"}) {
    RoundWindow ui(L"roundratio=\"0.5\"", element);
    // Looked up as a plain control so that the class name is checked without relying on the
    // fixture's cast.
    CControlUI* found = ui.window.manager.FindControl(L"round");
    ASSERT_NE(found, nullptr) << element;
    EXPECT_STREQ(found->GetClass(), L"RoundButtonUI");
    const RECT rc = found->GetPos(true);
    Picture picture(ui.window, ui.root, 200, 100);
    EXPECT_EQ(picture.At(rc.left + 50, rc.top + 20), 0x3060C0u) << element;
    EXPECT_EQ(picture.At(rc.left + 1, rc.top + 1), 0xFFFFFFu) << element;
  }
}

TEST(RoundButtonUITest, AHotButtonWithoutAHotBorderDrawsNone) {
  RoundWindow ui(
      L"roundratio=\"0\" roundbordersize=\"4\" normalbordercolor=\"#FF102010\" hotbkcolor=\"#FFC03020\"");
  const RECT rc = ui.button->GetPos(true);
  // Halfway down the left edge, one pixel in: inside the 4 pixel border and far from the corners.
  const int edgeY = rc.top + 20;
  EXPECT_EQ(Picture(ui.window, ui.root, 200, 100).At(rc.left + 1, edgeY), 0x102010u);  // normal border
  ui.window.MoveTo(Centre(ui.button));
  ASSERT_NE(ui.button->GetButtonState() & UISTATE_HOT, 0u);
  // A new picture renders the button again, now hot. The hot background at the edge proves that
  // the normal border colour is not used as a fallback.
  EXPECT_EQ(Picture(ui.window, ui.root, 200, 100).At(rc.left + 1, edgeY), 0xC03020u);  // hot, no border
}

}  // namespace
}  // namespace DuiLib
