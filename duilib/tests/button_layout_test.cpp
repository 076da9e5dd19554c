// The button layout as its user meets it: a group of controls that clicks
// as one button, its alignment words, and its labels following it under
// high contrast.
#include <gtest/gtest.h>

#include <vector>

#include "bars_test_support.h"
#include "duilib/controls/button_layout_ui.h"
#include "duilib/controls/button_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/vertical_layout_ui.h"

namespace DuiLib {
namespace {

using barstest::BarsWindow;
using barstest::NotifyLog;

class ButtonLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* root = new CVerticalLayoutUI();
    layout_ = new CButtonLayoutUI();
    layout_->SetName(L"layout");
    layout_->SetFixedHeight(40, true);
    label_ = new CLabelUI();
    label_->SetName(L"label");
    label_->SetText(L"Join");
    layout_->Add(label_);
    root->Add(layout_);
    root->Add(new CControlUI());
    ASSERT_TRUE(window_.Attach(root));
  }

  BarsWindow window_{200, 100};
  NotifyLog log_{window_.manager};
  CButtonLayoutUI* layout_ = nullptr;
  CLabelUI* label_ = nullptr;
};

TEST_F(ButtonLayoutTest, AClickOnAControlInsideIsOneClickOfTheLayout) {
  window_.Click(POINT{100, 20});
  EXPECT_EQ(log_.Of(L"click"), (std::vector<std::wstring>{L"click:layout:0"}));
  // Pressed inside, released outside: no click, and the press is over.
  window_.Down(POINT{100, 20});
  EXPECT_NE(layout_->GetButtonState() & UISTATE_PUSHED, 0u);
  window_.Up(POINT{100, 80});
  EXPECT_EQ(log_.Of(L"click").size(), 1u);
  EXPECT_EQ(layout_->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED), 0u);
}

TEST_F(ButtonLayoutTest, SpaceAndEnterClickTheFocusedLayout) {
  window_.manager.SetFocus(layout_);
  window_.Press(VK_SPACE);
  window_.Press(VK_RETURN);
  EXPECT_EQ(log_.Of(L"click").size(), 2u);
  layout_->SetEnabled(false);
  window_.Click(POINT{100, 20});
  EXPECT_EQ(log_.Of(L"click").size(), 2u);
}

TEST_F(ButtonLayoutTest, HoveredUnderHighContrastItsLabelsTakeTheSelectionColour) {
  barstest::HighContrastOn highContrast;
  window_.MoveTo(POINT{100, 20});
  EXPECT_TRUE(layout_->hcsIsSelected());
  window_.Repaint();
  EXPECT_EQ(label_->GetHighContrastStateProvider(), static_cast<CHighContrastStateProvider*>(layout_));
  std::vector<uint32_t> pixels = window_.Picture(window_.manager.GetRoot());
  // The hot border in the selection colour, the face in the button colour.
  EXPECT_EQ(window_.At(pixels, 0, 20) & 0xFFFFFF, HighContrastGetColor(kHCCSelectedBack) & 0xFFFFFF);
  window_.MoveTo(POINT{100, 80});
  EXPECT_FALSE(layout_->hcsIsSelected());
  pixels = window_.Picture(window_.manager.GetRoot());
  EXPECT_EQ(window_.At(pixels, 0, 20) & 0xFFFFFF, HighContrastGetColor(kHCCButtonText) & 0xFFFFFF);
}

TEST(ButtonLayoutAttributesTest, AlignWordsGiveUpTheSingleCentredLine) {
  struct Case {
    const wchar_t* align;
    UINT expected;
  } cases[] = {
      {L"left", 0},
      {L"center", DT_SINGLELINE | DT_VCENTER | DT_CENTER},
      {L"right", DT_RIGHT},
  };
  for (const Case& c : cases) {
    CButtonLayoutUI layout;
    layout.SetAttribute(L"align", c.align);
    EXPECT_EQ(layout.GetTextStyle() & (DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_RIGHT), c.expected)
        << c.align;
  }
  CButtonLayoutUI layout;
  layout.ApplyAttributeList(
      L"hotbkcolor=\"#FF102030\" textpadding=\"1,2,3,4\" highcontrast_enablesnyctextcolor=\"FALSE\"");
  EXPECT_EQ(layout.GetHotBkColor(), 0xFF102030u);
  EXPECT_EQ(layout.GetTextPadding(true).bottom, 4);
  EXPECT_FALSE(layout.IsEnableSyncTextColor());
  EXPECT_STREQ(layout.GetClass(), L"ButtonLayoutUI");
  EXPECT_FALSE(layout.IsAccHitTestForChild());
}

}  // namespace
}  // namespace DuiLib
