// The self-animating picture: the frames and delays its thread draws, its
// pause and stop, and the wait dialog that shows one while a request waits.
// The pictures are solid frames with the delays their names say
// (koprc/src/images/waiting/make_waiting_gifs.py writes them).
#include "meetplanner/windows/image_ex.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/tick_dlg.h"
#include "meetplanner/state/global_info.h"
#include "platform/modal_dialog.h"
#include "test_support/window_picture.h"

namespace {

struct Step {
  HWND window;
  UINT frame;
  DWORD delay;
  bool windowAlive;
};

// What the animation threads report, with an event set once `wanted`
// steps were seen. A holding log keeps the thread that made the last wanted
// step until Release(), so that its frame stays on the window meanwhile.
class StepLog {
 public:
  explicit StepLog(std::size_t wanted, bool hold = false)
      : wanted_(wanted),
        hold_(hold),
        enough_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        released_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    ImageEx::SetStepObserver(&StepLog::Seen, this);
  }
  ~StepLog() {
    Release();
    ImageEx::SetStepObserver(nullptr, nullptr);
    ::CloseHandle(enough_);
    ::CloseHandle(released_);
  }
  bool WaitForEnough() { return ::WaitForSingleObject(enough_, 20000) == WAIT_OBJECT_0; }
  void Release() { ::SetEvent(released_); }
  std::vector<Step> Steps() {
    std::lock_guard<std::mutex> lock(mutex_);
    return steps_;
  }

 private:
  static void Seen(void* context, HWND window, UINT frame, DWORD delay) {
    auto* log = static_cast<StepLog*>(context);
    bool last = false;
    {
      std::lock_guard<std::mutex> lock(log->mutex_);
      log->steps_.push_back({window, frame, delay, ::IsWindow(window) != FALSE});
      last = log->steps_.size() == log->wanted_;
    }
    if (!last) return;
    ::SetEvent(log->enough_);
    if (log->hold_) ::WaitForSingleObject(log->released_, INFINITE);
  }

  std::size_t wanted_;
  bool hold_;
  HANDLE enough_;
  HANDLE released_;
  std::mutex mutex_;
  std::vector<Step> steps_;
};

class ImageExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    window_ = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 64, 64, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    ::DestroyWindow(window_);
    Gdiplus::GdiplusShutdown(token_);
  }
  static std::unique_ptr<ImageEx> Load(const wchar_t* name) {
    const std::wstring path = std::wstring(L"meetplanner_image_data\\") + name;
    return std::unique_ptr<ImageEx>(new ImageEx(path.c_str(), FALSE));
  }

  ULONG_PTR token_ = 0;
  HWND window_ = nullptr;
};

TEST_F(ImageExTest, EachFrameStaysForItsOwnDelay) {
  struct Case {
    const wchar_t* file;
    UINT frames;
    std::vector<DWORD> delays;  // ms, per frame in drawing order
  };
  const Case cases[] = {
      {L"gif_four_frames.gif", 4, {100, 200, 300, 400}},
      // 0 means "no delay given": a tenth of a second, never a busy loop.
      {L"gif_zero_delays.gif", 3, {100, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file);
    // The log outlives the image, whose thread reports to it.
    const std::size_t wanted = c.frames + 2;
    StepLog log(wanted);
    auto image = Load(c.file);
    ASSERT_EQ(image->GetLastStatus(), Gdiplus::Ok);
    EXPECT_TRUE(image->IsAnimatedGIF());
    ASSERT_TRUE(image->StartAnimation(window_, POINT{4, 4}));
    ASSERT_TRUE(log.WaitForEnough());
    image.reset();
    EXPECT_EQ(ImageEx::RunningAnimations(), 0);
    const std::vector<Step> steps = log.Steps();
    ASSERT_GE(steps.size(), wanted);
    for (std::size_t i = 0; i < wanted; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(steps[i].window, window_);
      EXPECT_EQ(steps[i].frame, i % c.frames);
      EXPECT_EQ(steps[i].delay, c.delays[i % c.frames]);
    }
  }
}

TEST_F(ImageExTest, AStillPictureStartsNothing) {
  auto image = Load(L"gif_one_frame.gif");
  EXPECT_EQ(image->GetLastStatus(), Gdiplus::Ok);
  EXPECT_FALSE(image->IsAnimatedGIF());
  EXPECT_FALSE(image->StartAnimation(window_, POINT{0, 0}));
  EXPECT_FALSE(image->SetPause(true));
  EXPECT_EQ(ImageEx::RunningAnimations(), 0);
  EXPECT_EQ(image->GetSize().cx, 8);
}

TEST_F(ImageExTest, AMissingPictureStartsNothing) {
  auto file = Load(L"no_such_picture.gif");
  EXPECT_FALSE(file->StartAnimation(window_, POINT{0, 0}));
  std::unique_ptr<ImageEx> resource(new ImageEx(L"KPIMGRES", L"NO_SUCH_PICTURE.GIF"));
  EXPECT_NE(resource->GetLastStatus(), Gdiplus::Ok);
  EXPECT_FALSE(resource->StartAnimation(window_, POINT{0, 0}));
  EXPECT_EQ(ImageEx::RunningAnimations(), 0);
}

TEST_F(ImageExTest, ASecondStartIsNoSecondAnimation) {
  StepLog log(6);
  auto image = Load(L"gif_four_frames.gif");
  ASSERT_TRUE(image->StartAnimation(window_, POINT{0, 0}));
  EXPECT_FALSE(image->StartAnimation(window_, POINT{20, 20}));
  EXPECT_EQ(ImageEx::RunningAnimations(), 1);
  ASSERT_TRUE(log.WaitForEnough());
  const std::vector<Step> steps = log.Steps();
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(steps[i].frame, i % 4) << i;
}

TEST_F(ImageExTest, APausedAnimationDrawsNothingAndStillStopsWhenDestroyed) {
  StepLog log(1);
  auto image = Load(L"gif_zero_delays.gif");
  ASSERT_TRUE(image->StartAnimation(window_, POINT{0, 0}));
  ASSERT_TRUE(log.WaitForEnough());
  EXPECT_TRUE(image->SetPause(true));
  // At most the step under way when the pause came ends.
  ::Sleep(250);
  const std::size_t pausedAt = log.Steps().size();
  ::Sleep(400);
  EXPECT_EQ(log.Steps().size(), pausedAt);
  EXPECT_FALSE(image->SetPause(false));
  EXPECT_TRUE(image->SetPause(true));
  image.reset();  // waits for the paused thread: a hang here is the fault
  EXPECT_EQ(ImageEx::RunningAnimations(), 0);
}

// The wait dialog of a request: it shows the animation while it waits and
// ends it when its window goes. Its log holds the animation on the third
// frame: the picture is then taken with that frame on the window and no
// other being drawn. The window is then invalidated, as uncovering it does,
// and read again once its own repaint came (paint goes before the timer).
class AnimatedWait : public CTickDlg {
 public:
  explicit AnimatedWait(StepLog& log) : log_(log) {}
  INT_PTR Action(HWND parent) override { return ShowModal(parent); }
  void KivoFeedback(int, const wchar_t*) override {}
  void OnTick() override {
    if (log_.Steps().size() < 3) return;
    RECT box;
    if (!pictureTaken_) {
      // Once only: a window that cannot be read ends the wait below, empty.
      pictureTaken_ = true;
      test_support::ReadWindowPixels(Handle(), &box, &shown);
      pictureSaved = test_support::SaveWindowPicture(Handle(), "meetplanner_pictures", "wait_dialog.png");
      ::InvalidateRect(Handle(), nullptr, TRUE);
      return;
    }
    test_support::ReadWindowPixels(Handle(), &box, &repainted);
    log_.Release();
    EndWait(kDone);
  }
  bool pictureSaved = false;
  std::vector<std::uint32_t> shown;
  std::vector<std::uint32_t> repainted;

 private:
  StepLog& log_;
  bool pictureTaken_ = false;
};

TEST_F(ImageExTest, TheWaitDialogKeepsItsFrameThroughARepaintAndEndsItsAnimationBeforeItsWindow) {
  CGlobalInfo global;  // the scheduler's resource module
  ASSERT_NE(global.GetResourceModule(), nullptr);
  platform::SetResourceInstance(global.GetResourceModule());
  // A request waits on a pump (which unpublishes itself when it goes);
  // without one its wait ends at once.
  CKivoService pump;
  CKivoService::SetInstance(&pump);
  StepLog log(3, true);
  AnimatedWait wait(log);
  EXPECT_EQ(wait.Action(nullptr), CTickDlg::kDone);
  EXPECT_TRUE(wait.pictureSaved);
  ASSERT_FALSE(wait.shown.empty());
  // A repaint shows the frame on the window, never a blank in its place.
  EXPECT_TRUE(wait.repainted == wait.shown);
  // The dialog object still exists: its window is gone, and so is the
  // animation that drew into it.
  EXPECT_EQ(ImageEx::RunningAnimations(), 0);
  const std::vector<Step> steps = log.Steps();
  ASSERT_GE(steps.size(), 3u);
  for (const Step& step : steps) {
    EXPECT_TRUE(step.windowAlive);
    EXPECT_EQ(step.delay, 100u);  // the picture's own tenth of a second
  }
  platform::SetResourceInstance(nullptr);
}

}  // namespace
