// The animated picture in a shown window: a three-frame GIF (red, green,
// blue, shown for 10, 20 and 30 hundredths of a second) made here, written
// to a file and loaded through the "giffile" attribute; the frames are
// watched in the window's rendering.
#include <windows.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "duilib/controls/gif_image_ui.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using shown::Picture;
using shown::Pump;
using shown::ShownWindow;

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;

// A GIF of 4 x 4 pixels whose frame i is filled with palette colour i
// (red, green, blue) and stays delays[i] hundredths of a second.
std::vector<uint8_t> MakeGif(const std::vector<uint16_t>& delays) {
  std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0xF1, 0, 0};
  const uint8_t palette[] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  gif.insert(gif.end(), palette, palette + sizeof(palette));
  const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P',
                          'E',  '2',  '.',  '0', 3,   1,   0,   0,   0};
  gif.insert(gif.end(), loop, loop + sizeof(loop));
  for (size_t frame = 0; frame < delays.size(); ++frame) {
    const uint8_t control[] = {0x21,
                               0xF9,
                               4,
                               0x04,
                               static_cast<uint8_t>(delays[frame] & 0xFF),
                               static_cast<uint8_t>(delays[frame] >> 8),
                               0,
                               0};
    gif.insert(gif.end(), control, control + sizeof(control));
    const uint8_t image[] = {0x2C, 0, 0, 0, 0, 4, 0, 4, 0, 0};
    gif.insert(gif.end(), image, image + sizeof(image));
    // LZW with 3-bit codes: a clear code (4) before every pixel keeps the
    // code width, then the end code (5).
    std::vector<int> codes;
    for (int pixel = 0; pixel < 16; ++pixel) {
      codes.push_back(4);
      codes.push_back(static_cast<int>(frame));
    }
    codes.push_back(5);
    std::vector<uint8_t> data;
    uint32_t bits = 0;
    int count = 0;
    for (int code : codes) {
      bits |= static_cast<uint32_t>(code) << count;
      count += 3;
      while (count >= 8) {
        data.push_back(static_cast<uint8_t>(bits & 0xFF));
        bits >>= 8;
        count -= 8;
      }
    }
    if (count > 0) data.push_back(static_cast<uint8_t>(bits & 0xFF));
    gif.push_back(2);  // minimum code size
    gif.push_back(static_cast<uint8_t>(data.size()));
    gif.insert(gif.end(), data.begin(), data.end());
    gif.push_back(0);
  }
  gif.push_back(0x3B);
  return gif;
}

std::wstring WriteGif(const wchar_t* name, const std::vector<uint8_t>& bytes) {
  wchar_t folder[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + name;
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
  return path;
}

class GifImageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&s_token, &input, nullptr);
  }
  static void TearDownTestSuite() { Gdiplus::GdiplusShutdown(s_token); }

  CGifImageUI* Build(const std::wstring& attributes) {
    const std::wstring xml =
        L"<Window><VerticalLayout bkcolor=\"#FFFFFFFF\">"
        L"<GifImage name=\"gif\" width=\"40\" height=\"40\" " +
        attributes + L"/><Control/></VerticalLayout></Window>";
    window_.reset();
    window_ = std::make_unique<ShownWindow>(60, 60);
    root_ = window_->Build(xml.c_str());
    return static_cast<CGifImageUI*>(window_->manager.FindControl(L"gif"));
  }
  uint32_t Shown(CGifImageUI* gif) {
    const RECT rc = gif->GetPos(true);
    Picture picture(*window_, root_, 60, 60);
    return picture.At(rc.left + 1, rc.top + 1);
  }
  // A frame change as the watcher saw it: it happened after `before` and
  // by `at`, both read around the message it was made in.
  struct Change {
    uint32_t colour;
    DWORD before;
    DWORD at;
  };
  // The frames shown, the first as the watch began, until `count` were seen
  // or `limitMs` passed. The picture's frame changes only while the thread
  // handles a message (its timer), so the watcher handles them one at a
  // time and looks after each: no frame goes unseen and no change is timed
  // late, however slowly the looks come on a busy machine.
  std::vector<Change> Watch(CGifImageUI* gif, size_t count, DWORD limitMs = 10000) {
    const DWORD start = ::GetTickCount();
    std::vector<Change> changes = {{Shown(gif), start, start}};
    while (changes.size() < count && ::GetTickCount() - start < limitMs) {
      MSG msg;
      if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        continue;
      }
      const DWORD before = ::GetTickCount();
      if (!CPaintManagerUI::TranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
      const uint32_t colour = Shown(gif);
      if (colour != changes.back().colour) changes.push_back({colour, before, ::GetTickCount()});
    }
    return changes;
  }

  static inline ULONG_PTR s_token = 0;
  std::unique_ptr<ShownWindow> window_;
  CControlUI* root_ = nullptr;
};

TEST_F(GifImageTest, AThreeFrameGifAnimatesWithItsOwnDelaysAndStopReturnsToFrameZero) {
  const std::wstring path = WriteGif(L"duilib_gif_three.gif", MakeGif({10, 20, 30}));
  CGifImageUI* gif = Build(L"giffile=\"" + path + L"\" autoplay=\"true\"");
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->GetFrameCount(), 3);
  EXPECT_TRUE(gif->IsAnimatedGIF());
  EXPECT_TRUE(gif->IsPlaying());
  EXPECT_EQ(gif->GetGifSize().cx, 4);

  // A whole round and one frame more, each change bracketed.
  const std::vector<Change> changes = Watch(gif, 6);
  ASSERT_EQ(changes.size(), 6u) << "a whole round was seen";
  // A frame is replaced once the next frame's delay has passed since it
  // came (timers are late, never early): red stays 200 ms, green 300 ms,
  // blue 100 ms. The first change is left out: the frame shown when the
  // watch began came before it.
  const uint32_t order[] = {kRed, kGreen, kBlue};
  const DWORD stays[] = {100, 200, 300};
  for (size_t i = 1; i + 1 < changes.size(); ++i) {
    int frame = 0;
    while (frame < 3 && order[frame] != changes[i].colour) ++frame;
    ASSERT_LT(frame, 3) << std::hex << changes[i].colour;
    EXPECT_EQ(changes[i + 1].colour, order[(frame + 1) % 3]) << "frames in order";
    EXPECT_GE(changes[i + 1].at - changes[i].before, stays[(frame + 1) % 3]) << "frame " << frame;
  }

  gif->Stop();
  EXPECT_FALSE(gif->IsPlaying());
  EXPECT_EQ(Shown(gif), kRed);
  Pump(150);
  EXPECT_EQ(Shown(gif), kRed) << "stopped";
  gif->Play();
  const std::vector<Change> again = Watch(gif, 2);
  EXPECT_EQ(again.front().colour, kRed);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[1].colour, kGreen) << "a new start runs from frame 0";
}

TEST_F(GifImageTest, ZeroDelaysDoNotSpin) {
  const std::wstring path = WriteGif(L"duilib_gif_zero.gif", MakeGif({0, 0, 0}));
  CGifImageUI* gif = Build(L"giffile=\"" + path + L"\" autoplay=\"true\"");
  ASSERT_NE(gif, nullptr);
  ASSERT_TRUE(gif->IsPlaying());
  const std::vector<Change> changes = Watch(gif, 5);
  ASSERT_EQ(changes.size(), 5u) << "it still animates";
  // A frame a timer tick would be a change every 10 ms.
  for (size_t i = 1; i + 1 < changes.size(); ++i) {
    EXPECT_GE(changes[i + 1].at - changes[i].before, CGifImageUI::kShortDelayMs) << "change " << i;
  }
}

TEST_F(GifImageTest, OnlyAnAnimatedPictureAfterItsFilePlays) {
  struct Case {
    std::vector<uint16_t> delays;
    const wchar_t* order;  // the attributes around the file
    bool playing;
  } cases[] = {
      {{10}, L"file-then-autoplay", false},
      {{10, 20, 30}, L"autoplay-then-file", false},
      {{10, 20, 30}, L"file-then-autoplay", true},
  };
  for (const Case& c : cases) {
    const std::wstring path = WriteGif(L"duilib_gif_case.gif", MakeGif(c.delays));
    const std::wstring file = L"giffile=\"" + path + L"\" ";
    const std::wstring attributes = wcscmp(c.order, L"file-then-autoplay") == 0
                                        ? file + L"autoplay=\"true\""
                                        : L"autoplay=\"true\" " + file;
    CGifImageUI* gif = Build(attributes);
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->IsAnimatedGIF(), c.delays.size() > 1) << c.order;
    EXPECT_EQ(gif->IsPlaying(), c.playing) << c.delays.size() << " frames, " << c.order;
    gif->Stop();
  }
  CGifImageUI* missing = Build(L"giffile=\"no such picture.gif\"");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->GetGifSize().cx, 0);
  EXPECT_FALSE(missing->IsAnimatedGIF());
}

TEST_F(GifImageTest, ClickingThePictureClicksLikeAButton) {
  const std::wstring path = WriteGif(L"duilib_gif_click.gif", MakeGif({10, 20}));
  CGifImageUI* gif = Build(L"giffile=\"" + path + L"\"");
  ASSERT_NE(gif, nullptr);
  shown::NotifyLog log(window_->manager);
  window_->Click(shown::Centre(gif));
  EXPECT_EQ(log.Of(L"click"), (std::vector<std::wstring>{L"click:gif:0"}));
  EXPECT_EQ(gif->GetControlFlags() & UIFLAG_TABSTOP, 0u);
}

// The delay property as a picture may carry it: values for fewer frames
// than the picture has, zero delays. The values end at an unreadable page,
// so a read past them faults.
TEST(GifFrameDelays, AreReadWithinThePropertyAndNeverZero) {
  SYSTEM_INFO system = {};
  ::GetSystemInfo(&system);
  const DWORD page = system.dwPageSize;
  auto* pages =
      static_cast<uint8_t*>(::VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(pages, nullptr);
  DWORD old = 0;
  ASSERT_TRUE(::VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));
  auto* values = reinterpret_cast<UINT32*>(pages + page - 2 * sizeof(UINT32));
  values[0] = 25;
  values[1] = 0;

  Gdiplus::PropertyItem item = {};
  item.id = 0x5100;
  item.type = 4;
  item.length = 2 * sizeof(UINT32);
  item.value = values;
  struct Case {
    int frame;
    UINT ms;
  } cases[] = {{0, 250},
               {1, CGifImageUI::kShortDelayMs},
               {2, CGifImageUI::kShortDelayMs},
               {-1, CGifImageUI::kShortDelayMs},
               {1000, CGifImageUI::kShortDelayMs}};
  for (const Case& c : cases) EXPECT_EQ(CGifImageUI::FrameDelayMs(&item, c.frame), c.ms) << c.frame;
  values[1] = 1;
  EXPECT_EQ(CGifImageUI::FrameDelayMs(&item, 1), CGifImageUI::kShortDelayMs);
  values[1] = 2;
  EXPECT_EQ(CGifImageUI::FrameDelayMs(&item, 1), 20u);
  EXPECT_EQ(CGifImageUI::FrameDelayMs(nullptr, 0), CGifImageUI::kShortDelayMs);
  ::VirtualFree(pages, 0, MEM_RELEASE);
}

}  // namespace
}  // namespace DuiLib
