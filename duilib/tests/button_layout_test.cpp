// The button layout as its user meets it: a group of controls that clicks
// as one button, its alignment words, and its labels following it under
// high contrast.
#include <gtest/gtest.h>

#include <vector>

#include "bars_test_support.h"
#include "duilib/controls/button_layout_ui.h"
#include "duilib/controls/button_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/res_manager.h"
#include "duilib/layouts/horizontal_layout_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"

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

// The Down arrow is the key of a drop-down layout, as of a drop-down button.
TEST_F(ButtonLayoutTest, DownClicksOnlyADropDownLayout) {
  window_.manager.SetFocus(layout_);
  window_.Press(VK_DOWN);
  EXPECT_TRUE(log_.Of(L"click").empty());
  layout_->SetDropdownButton(true);
  window_.Press(VK_DOWN);
  EXPECT_EQ(log_.Of(L"click"), (std::vector<std::wstring>{L"click:layout:0"}));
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

TEST_F(ButtonLayoutTest, ForeImagesFollowTheStateUnderTheForeStatusImage) {
  ASSERT_TRUE(controlstest::AddSolidImage(window_.manager, L"fore", 0x102030));
  ASSERT_TRUE(controlstest::AddSolidImage(window_.manager, L"hot", 0x3060C0));
  ASSERT_TRUE(controlstest::AddSolidImage(window_.manager, L"pushed", 0xC03020));
  ASSERT_TRUE(controlstest::AddSolidImage(window_.manager, L"off", 0x808080));
  ASSERT_TRUE(controlstest::AddSolidImage(window_.manager, L"badge", 0x20C040));
  layout_->ApplyAttributeList(
      L"bkcolor=\"#FFFFFFFF\" foreimage=\"fore\" hotforeimage=\"hot\" pushedforeimage=\"pushed\" "
      L"disabledforeimage=\"off\" forestatusimage=\"file='badge' dest='0,0,6,6'\"");
  label_->SetText(L"");
  // (face sampled at 100,20; the fore status image covers the top left corner)
  auto face = [this] { return window_.At(window_.Picture(window_.manager.GetRoot()), 100, 20) & 0xFFFFFF; };
  auto corner = [this] { return window_.At(window_.Picture(window_.manager.GetRoot()), 2, 2) & 0xFFFFFF; };
  EXPECT_EQ(face(), 0x102030u);
  EXPECT_EQ(corner(), 0x20C040u);
  window_.MoveTo(POINT{100, 20});
  EXPECT_EQ(face(), 0x3060C0u);
  window_.Down(POINT{100, 20});
  EXPECT_EQ(face(), 0xC03020u);
  EXPECT_EQ(corner(), 0x20C040u);
  window_.Up(POINT{100, 20});
  window_.MoveTo(POINT{100, 80});
  EXPECT_EQ(face(), 0x102030u);
  layout_->SetEnabled(false);
  EXPECT_EQ(face(), 0x808080u);
  // A state fore image that cannot be drawn falls back to the fore image.
  layout_->SetDisabledForeImage(L"file='no_such_image.png' scaletype='fitcenter'");
  EXPECT_EQ(face(), 0x102030u);
}

// A button layout with auto width is as wide as a label with the same text,
// font and padding (the label's own measure is checked against GDI).
TEST(ButtonLayoutAutoWidthTest, FollowsTheTextAsALabelDoes) {
  for (UINT dpi : {96u, 192u}) {
    SCOPED_TRACE(dpi);
    BarsWindow window(600, 100, dpi);
    auto* root = new CHorizontalLayoutUI();
    auto* layout = new CButtonLayoutUI();
    auto* label = new CLabelUI();
    for (CControlUI* control : {static_cast<CControlUI*>(layout), static_cast<CControlUI*>(label)}) {
      control->ApplyAttributeList(L"autowidth=\"true\" textpadding=\"4,0,6,0\" textcolor=\"#FF000000\"");
      root->Add(control);
    }
    ASSERT_TRUE(window.Attach(root));
    const wchar_t* const texts[] = {L"Join", L"Join before host", L""};
    for (const wchar_t* text : texts) {
      layout->SetText(text);
      label->SetText(text);
      EXPECT_EQ(layout->GetFixedWidth(true), label->GetFixedWidth(true)) << text;
    }
    layout->SetText(L"Join before host");
    const int measured = layout->GetFixedWidth(true);
    EXPECT_GT(measured, CHighDpi::ToPixel(10, layout));
    // A colour of the same alpha leaves the width; another alpha measures again.
    layout->SetFixedWidth(5, true);
    layout->SetTextColor(0xFF0000FF);
    EXPECT_EQ(layout->GetFixedWidth(true), 5);
    layout->SetTextColor(0x80000000);
    EXPECT_NEAR(layout->GetFixedWidth(true), measured, 4);
  }
}

TEST(ButtonLayoutAutoWidthTest, AutoMaxWidthSetsTheMaximumOnly) {
  BarsWindow window(600, 100);
  auto* root = new CHorizontalLayoutUI();
  auto* layout = new CButtonLayoutUI();
  layout->ApplyAttributeList(L"automaxwidth=\"true\" width=\"300\"");
  root->Add(layout);
  ASSERT_TRUE(window.Attach(root));
  layout->SetText(L"More");
  EXPECT_EQ(layout->GetFixedWidth(), 300);
  EXPECT_GT(layout->GetMaxWidth(true), 0);
  EXPECT_LT(layout->GetMaxWidth(true), 300);
  // Without a paint manager nothing is measured.
  CButtonLayoutUI loose;
  loose.SetAutoWidth(true);
  loose.SetFixedWidth(33);
  loose.SetText(L"Meeting settings");
  EXPECT_EQ(loose.GetFixedWidth(), 33);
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

  // Fonts by the name of a global font; an unknown name is no font.
  CResManager::AddGlobalFont(L"layout_caption", L"Tahoma", 14, true, false, false);
  layout.ApplyAttributeList(L"global_font=\"layout_caption\" global_hotfont=\"layout_caption\"");
  EXPECT_EQ(layout.GetFont(), CResManager::GetFontIndex(L"layout_caption"));
  EXPECT_NE(layout.GetFont(), -1);
  EXPECT_EQ(layout.GetHotFont(), layout.GetFont());
  layout.SetAttribute(L"global_hotfont", L"no_such_font");
  EXPECT_EQ(layout.GetHotFont(), -1);
}

}  // namespace
}  // namespace DuiLib
