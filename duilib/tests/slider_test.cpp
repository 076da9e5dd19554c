// The progress bar and the slider in shown windows: the slider driven by
// posted mouse, key and wheel input with "valuechanged", value events for
// screen readers, the correction of a range without room, and their
// high-contrast drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bars_test_support.h"
#include "duilib/controls/progress_ui.h"
#include "duilib/controls/slider_ui.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/layouts/container_ui.h"

namespace DuiLib {
namespace {

using barstest::BarsWindow;
using barstest::NotifyLog;

// A horizontal slider 0..100, 200 x 20 at 10,10, thumb 10 x 10.
class SliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = new CContainerUI();
    slider_ = new CSliderUI();
    slider_->SetName(L"slider");
    slider_->SetFloat(true);
    slider_->SetFixedXY(SIZE{10, 10}, true);
    slider_->SetFixedWidth(200, true);
    slider_->SetFixedHeight(20, true);
    root_->Add(slider_);
    ASSERT_TRUE(window_.Attach(root_));
  }
  // The pointer's x for `value`: the thumb's centre travels 190 pixels.
  static int XFor(int value) { return 10 + 5 + value * 190 / 100; }

  BarsWindow window_{300, 120};
  NotifyLog log_{window_.manager};
  CContainerUI* root_ = nullptr;
  CSliderUI* slider_ = nullptr;
};

TEST_F(SliderTest, AClickOnTheTrackMovesTheValueThere) {
  window_.Click(POINT{XFor(52) + 1, 20});
  EXPECT_EQ(slider_->GetValue(), 52);
  EXPECT_EQ(log_.Of(L"valuechanged"), (std::vector<std::wstring>{L"valuechanged:slider:0"}));
  // The ends take the minimum and the maximum.
  window_.Click(POINT{12, 20});
  EXPECT_EQ(slider_->GetValue(), 0);
  window_.Click(POINT{208, 20});
  EXPECT_EQ(slider_->GetValue(), 100);
}

TEST_F(SliderTest, DraggingTheThumbReportsEveryMove) {
  const RECT thumb = slider_->GetThumbRect(true);
  EXPECT_EQ(thumb.left, 10);
  EXPECT_EQ(thumb.right - thumb.left, 10);
  window_.Down(POINT{15, 20});
  EXPECT_NE(slider_->GetThumbState() & 0x40, 0u);
  window_.Drag(POINT{XFor(20) + 1, 20});
  EXPECT_EQ(slider_->GetValue(), 20);
  window_.Drag(POINT{XFor(20) + 1, 20});  // unchanged, reported all the same
  window_.Drag(POINT{XFor(40) + 1, 20});
  EXPECT_EQ(slider_->GetValue(), 40);
  EXPECT_EQ(slider_->GetThumbRect(true).left, 10 + 190 * 40 / 100);
  window_.Up(POINT{XFor(40) + 1, 20});
  EXPECT_EQ(slider_->GetThumbState() & 0x40, 0u);
  EXPECT_GE(log_.Of(L"valuechanged").size(), 3u);
}

TEST_F(SliderTest, ArrowKeysStepAndReportEvenAtTheEnd) {
  window_.manager.SetFocus(slider_);
  slider_->SetValue(99);
  struct Case {
    WPARAM key;
    bool mapUp;
    int expected;
  } cases[] = {
      {VK_RIGHT, false, 100}, {VK_RIGHT, false, 100}, {VK_LEFT, false, 99}, {VK_UP, false, 98},
      {VK_DOWN, false, 99},   {VK_UP, true, 100},     {VK_DOWN, true, 99},
  };
  size_t reported = 0;
  for (const Case& c : cases) {
    slider_->SetKeyRightMapUp(c.mapUp);
    window_.Press(c.key);
    EXPECT_EQ(slider_->GetValue(), c.expected) << c.key << " " << c.mapUp;
    EXPECT_EQ(log_.Of(L"valuechanged").size(), ++reported);
  }
  // A disabled slider ignores the keys.
  slider_->SetEnabled(false);
  window_.Press(VK_LEFT);
  EXPECT_EQ(slider_->GetValue(), 99);
}

TEST_F(SliderTest, TheWheelStepsByTheStepInPixels) {
  slider_->SetValue(50);
  slider_->SetChangeStep(5, true);
  window_.Wheel(POINT{100, 20}, true);
  EXPECT_EQ(slider_->GetValue(), 55);
  window_.Wheel(POINT{100, 20}, false);
  window_.Wheel(POINT{100, 20}, false);
  EXPECT_EQ(slider_->GetValue(), 45);
  EXPECT_EQ(log_.Of(L"valuechanged").size(), 3u);
}

TEST_F(SliderTest, ANonDraggableSliderStillTakesTheReleasePoint) {
  slider_->SetDraggable(false);
  window_.Down(POINT{15, 20});
  EXPECT_EQ(slider_->GetThumbState() & 0x40, 0u);
  window_.Up(POINT{XFor(70) + 1, 20});
  EXPECT_EQ(slider_->GetValue(), 70);
  window_.Click(POINT{XFor(70) + 1, 20});  // the same value again: nothing
  window_.Wheel(POINT{100, 20}, true);     // the wheel is for draggable sliders
  EXPECT_EQ(slider_->GetValue(), 70);
  EXPECT_EQ(log_.Of(L"valuechanged").size(), 1u);
}

// A slider or progress bar whose maximum is its minimum divides by nothing
// until its first paint corrects the maximum.
TEST(SliderRangeTest, AnEmptyRangeNeitherDividesByZeroNorMovesTheThumbOut) {
  BarsWindow window(300, 100);
  auto* root = new CContainerUI();
  auto* slider = new CSliderUI();
  slider->SetFloat(true);
  slider->SetFixedXY(SIZE{10, 10}, true);
  slider->SetFixedWidth(200, true);
  slider->SetFixedHeight(20, true);
  slider->ApplyAttributeList(L"min=\"5\" max=\"5\"");
  auto* progress = new CProgressUI();
  progress->ApplyAttributeList(L"min=\"3\" max=\"3\" forecolor=\"#FF00A000\"");
  progress->SetFloat(true);
  progress->SetFixedXY(SIZE{10, 50}, true);
  progress->SetFixedWidth(200, true);
  root->Add(slider);
  root->Add(progress);
  ASSERT_TRUE(window.manager.AttachDialog(root));
  root->SetPos(RECT{0, 0, 300, 100}, true);
  // Before any paint: the thumb sits at the minimum's end, input is safe.
  const RECT thumb = slider->GetThumbRect(true);
  EXPECT_EQ(thumb.left, 10);
  TEventUI up;
  up.Type = UIEVENT_BUTTONUP;
  up.pSender = slider;
  up.ptMouse = POINT{110, 20};
  slider->Event(up);
  EXPECT_EQ(slider->GetValue(), 5);  // the only value of the range
  // A paint corrects the maximum and keeps it: the bar is empty at 3..4.
  window.Show();
  EXPECT_EQ(slider->GetMaxValue(), 6);
  EXPECT_EQ(slider->GetValue(), 5);
  EXPECT_EQ(progress->GetMaxValue(), 4);
  EXPECT_EQ(progress->GetValue(), 3);
  std::vector<uint32_t> pixels = window.Picture(root);
  EXPECT_NE(window.At(pixels, 15, 55) & 0xFFFFFF, 0x00A000u);
  progress->SetValue(4);
  pixels = window.Picture(root);
  EXPECT_EQ(window.At(pixels, 205, 55) & 0xFFFFFF, 0x00A000u);
}

TEST(ProgressTest, FillsFromTheLeftOrFromTheBottom) {
  BarsWindow window(200, 200);
  auto* root = new CContainerUI();
  auto* across = new CProgressUI();
  across->ApplyAttributeList(
      L"float=\"true\" pos=\"0,0,100,20\" forecolor=\"FF3060C0\" max=\"200\" value=\"50\"");
  auto* upright = new CProgressUI();
  upright->ApplyAttributeList(
      L"float=\"true\" pos=\"120,0,140,100\" forecolor=\"FF3060C0\" hor=\"false\" value=\"30\"");
  root->Add(across);
  root->Add(upright);
  ASSERT_TRUE(window.Attach(root));
  EXPECT_STREQ(across->GetClass(), L"ProgressUI");
  EXPECT_EQ(across->GetInterface(L"Progress"), across);
  std::vector<uint32_t> pixels = window.Picture(root);
  EXPECT_EQ(window.At(pixels, 24, 10) & 0xFFFFFF, 0x3060C0u);  // a quarter of 100
  EXPECT_NE(window.At(pixels, 26, 10) & 0xFFFFFF, 0x3060C0u);
  EXPECT_EQ(window.At(pixels, 130, 71) & 0xFFFFFF, 0x3060C0u);  // the lower 30 of 100
  EXPECT_NE(window.At(pixels, 130, 69) & 0xFFFFFF, 0x3060C0u);
  // Outside the range: ignored.
  across->SetValue(201);
  across->SetValue(-1);
  EXPECT_EQ(across->GetValue(), 50);
}

// A range in the hundreds of millions (bytes, say) is scaled to pixels
// without overflowing.
TEST(ProgressTest, AHugeRangeStillFillsAndPlacesByItsShare) {
  BarsWindow window(300, 100);
  auto* root = new CContainerUI();
  auto* progress = new CProgressUI();
  progress->ApplyAttributeList(
      L"float=\"true\" pos=\"0,0,100,20\" forecolor=\"FF3060C0\" max=\"400000000\" value=\"100000000\"");
  auto* slider = new CSliderUI();
  slider->ApplyAttributeList(L"float=\"true\" pos=\"0,40,200,60\" max=\"400000000\" value=\"200000000\"");
  root->Add(progress);
  root->Add(slider);
  ASSERT_TRUE(window.Attach(root));
  const std::vector<uint32_t> pixels = window.Picture(root);
  EXPECT_EQ(window.At(pixels, 24, 10) & 0xFFFFFF, 0x3060C0u);  // a quarter of 100
  EXPECT_NE(window.At(pixels, 26, 10) & 0xFFFFFF, 0x3060C0u);
  const RECT thumb = slider->GetThumbRect(true);
  EXPECT_NEAR((thumb.left + thumb.right) / 2, 100, 1);  // the middle of the track
}

// Value events ------------------------------------------------------------------

std::vector<HWND>* g_valueEvents = nullptr;
void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG, LONG, DWORD, DWORD) {
  if (event == EVENT_OBJECT_VALUECHANGE && g_valueEvents != nullptr) g_valueEvents->push_back(hwnd);
}

class ValueEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_valueEvents = &events_;
    hook_ = ::SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, &OnWinEvent,
                              ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook_, nullptr);
  }
  void TearDown() override {
    ::UnhookWinEvent(hook_);
    g_valueEvents = nullptr;
  }
  size_t EventsOf(HWND hwnd) {
    window_.Pump(50);
    size_t count = 0;
    for (HWND seen : events_) count += seen == hwnd ? 1 : 0;
    return count;
  }

  std::vector<HWND> events_;
  HWINEVENTHOOK hook_ = nullptr;
  BarsWindow window_{300, 100};
};

TEST_F(ValueEventsTest, EveryValueChangeIsAnnounced) {
  auto* root = new CContainerUI();
  auto* progress = new CProgressUI();
  root->Add(progress);
  ASSERT_TRUE(window_.Attach(root));
  progress->SetValue(10);
  progress->SetValue(20);
  progress->SetValue(20);   // unchanged
  progress->SetValue(500);  // out of range
  EXPECT_EQ(EventsOf(window_.GetHWND()), 2u);
}

TEST_F(ValueEventsTest, OnlyWhenFocusedTheEventsOfAllBarsShareOnePeriod) {
  auto* root = new CContainerUI();
  auto* first = new CSliderUI();
  auto* second = new CSliderUI();
  for (CSliderUI* bar : {first, second}) {
    bar->SetNotifyAccOnlyInFocused(true);
    bar->SetNotifyAccPeriod(60000);
    root->Add(bar);
  }
  ASSERT_TRUE(window_.Attach(root));
  first->SetValue(10);  // not focused: silent
  EXPECT_EQ(EventsOf(window_.GetHWND()), 0u);
  window_.manager.SetFocus(first);
  first->SetValue(20);
  window_.manager.SetFocus(second);
  second->SetValue(30);  // another bar, within the same period
  first->SetValue(40);
  EXPECT_EQ(EventsOf(window_.GetHWND()), 1u);
}

// High contrast -----------------------------------------------------------------

TEST_F(SliderTest, HighContrastDrawsTrackFillAndAnEightUnitThumb) {
  barstest::HighContrastOn highContrast;
  const DWORD text = HighContrastGetColor(kHCCText) & 0xFFFFFF;
  const DWORD selected = HighContrastGetColor(kHCCSelectedBack) & 0xFFFFFF;
  ASSERT_NE(text, selected);
  slider_->SetThumbSize(SIZE{30, 30}, true);
  slider_->SetValue(50);

  // Track band 2 pixels at y 19..20; filled to 10 + 50% of (200 - 8).
  const RECT thumb = slider_->GetThumbRect(true);
  EXPECT_EQ(thumb.right - thumb.left, 8);
  EXPECT_EQ(thumb.left, 10 + 96);
  std::vector<uint32_t> pixels = window_.Picture(root_);
  EXPECT_EQ(window_.At(pixels, 50, 19) & 0xFFFFFF, selected);  // filled
  EXPECT_EQ(window_.At(pixels, 180, 19) & 0xFFFFFF, text);     // the rest of the track
  EXPECT_EQ(window_.At(pixels, 110, 13) & 0xFFFFFF, text);     // the thumb, full height
  EXPECT_NE(window_.At(pixels, 180, 13) & 0xFFFFFF, text);     // beside the track

  window_.MoveTo(POINT{110, 20});  // hot: the thumb in the selection colour
  pixels = window_.Picture(root_);
  EXPECT_EQ(window_.At(pixels, 110, 13) & 0xFFFFFF, selected);
}

}  // namespace
}  // namespace DuiLib
