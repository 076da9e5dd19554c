// A window that uses every control of the text, button, bar, slider and
// tab family, built from markup, laid out and painted at 96 and 192 DPI.
// The pictures are written to duilib_pictures/ beside the tests for people
// to look at; the text in them must be twice as tall at 192 DPI.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bars_test_support.h"
#include "duilib/drawing/res_manager.h"
#include "test_support/window_picture.h"

namespace DuiLib {
namespace {

using barstest::BarsWindow;

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// Every element name of the family, with its class.
struct Element {
  const wchar_t* name;  // the control's name in the gallery
  const wchar_t* className;
};
const Element kElements[] = {
    {L"label", L"LabelUI"},
    {L"text", L"TextUI"},
    {L"button", L"ButtonUI"},
    {L"option", L"OptionUI"},
    {L"checkbox", L"CheckBoxUI"},
    {L"multiimagebutton", L"ButtonUI"},
    {L"bubblebutton", L"BubbleButtonUI"},
    {L"bubbleoption", L"BubbleOptionUI"},
    {L"buttonlayout", L"ButtonLayoutUI"},
    {L"groupbox", L"GroupBoxUI"},
    {L"icon", L"IconUI"},
    {L"progress", L"ProgressUI"},
    {L"slider", L"SliderUI"},
    {L"scrollbar", L"ScrollBarUI"},
    {L"tabs", L"HorizontalTabBarUI"},
    {L"vtabs", L"VerticalTabBarUI"},
    {L"extabs", L"HorizontalTabBarExUI"},
    {L"tab0", L"TabBarSimpleItemUI"},
    {L"tab1", L"TabBarSimpleItemUI"},
    {L"flow", L"EditStyleLayoutUI"},
    {L"bubblebox", L"VerticalLayoutUI"},
};

// The rows and columns of `area` holding pixels darker than mid grey.
RECT InkBox(const std::vector<uint32_t>& pixels, int width, const RECT& area) {
  RECT box = {area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const uint32_t v = pixels[static_cast<size_t>(y) * width + x];
      if (((v >> 16) & 0xFF) > 0x80 || ((v >> 8) & 0xFF) > 0x80 || (v & 0xFF) > 0x80) continue;
      box.left = (std::min)(box.left, static_cast<LONG>(x));
      box.top = (std::min)(box.top, static_cast<LONG>(y));
      box.right = (std::max)(box.right, static_cast<LONG>(x + 1));
      box.bottom = (std::max)(box.bottom, static_cast<LONG>(y + 1));
    }
  }
  if (box.left >= box.right) box = RECT{};
  return box;
}

class ControlsGalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourceDll(::GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourcePath(ProgramFolder().c_str());
  }
  void TearDown() override { CResManager::Release(); }
};

TEST_F(ControlsGalleryTest, EveryControlBuildsLaysOutAndPaintsAt96And192Dpi) {
  int inkHeight[2] = {0, 0};
  int pass = 0;
  for (UINT dpi : {96u, 192u}) {
    const UINT scale = CHighDpi::CalculateScaleFactor(dpi);
    auto P = [scale](int logical) { return CHighDpi::ToPixel(logical, scale); };
    const int W = P(480);
    const int H = P(360);
    BarsWindow window(W, H, dpi);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(STRINGorID(L"duilib_test_layouts\\controls_gallery.xml"), nullptr,
                                      nullptr, &window.manager);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(window.Attach(root));
    for (const Element& element : kElements) {
      CControlUI* control = window.manager.FindControl(element.name);
      ASSERT_NE(control, nullptr) << element.name;
      EXPECT_STREQ(control->GetClass(), element.className) << element.name;
      const RECT rc = control->GetPos(true);
      EXPECT_GT(rc.right - rc.left, 0) << element.name << " at " << dpi;
      EXPECT_GT(rc.bottom - rc.top, 0) << element.name << " at " << dpi;
    }
    // Lengths follow the DPI.
    EXPECT_EQ(window.manager.FindControl(L"tabs")->GetPos(true).bottom, P(8) + P(28)) << dpi;
    EXPECT_EQ(window.manager.FindControl(L"tab1")->GetPos(true).left, P(8) + P(90) + P(2)) << dpi;

    std::vector<uint32_t> pixels = window.Picture(root);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(W) * H);
    // The progress bar's fill: 40 of 100.
    const RECT progress = window.manager.FindControl(L"progress")->GetPos(true);
    const int midY = (progress.top + progress.bottom) / 2;
    EXPECT_EQ(
        window.At(pixels, progress.left + (progress.right - progress.left) * 40 / 100 - 2, midY) & 0xFFFFFF,
        0x3060C0u)
        << dpi;
    EXPECT_EQ(window.At(pixels, progress.right - 2, midY) & 0xFFFFFF, 0xE0E0E0u) << dpi;
    // The bubble button's badge.
    const RECT chat = window.manager.FindControl(L"bubblebutton")->GetPos(true);
    EXPECT_EQ(window.At(pixels, chat.left + P(44) + P(4), chat.top + P(7)) & 0xFFFFFF, 0xFA3C3Cu) << dpi;
    // The label's text, measured by its ink.
    const RECT label = window.manager.FindControl(L"label")->GetPos(true);
    const RECT ink = InkBox(pixels, W, label);
    inkHeight[pass++] = ink.bottom - ink.top;

    EXPECT_TRUE(test_support::SavePixelsPicture(pixels.data(), W, H, "duilib_pictures",
                                                "controls_gallery_" + std::to_string(dpi) + "dpi.png"));
  }
  // "Meeting" in the 12-pixel default font: about 9 rows of ink, twice as
  // many at twice the DPI.
  ASSERT_GT(inkHeight[0], 5);
  EXPECT_NEAR(inkHeight[1], 2 * inkHeight[0], 2);
}

}  // namespace
}  // namespace DuiLib
