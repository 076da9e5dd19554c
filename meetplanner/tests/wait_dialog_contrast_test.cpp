// The wait dialog in high contrast as Windows sets it (the mode as the
// toolkit reads it, and the theme's system colours): opened in normal
// colours, switched into High Contrast Black while it shows and back, as
// the system tells its windows of it (WM_SETTINGCHANGE for the mode, then
// WM_SYSCOLORCHANGE for the colours). At each stage its ground, its lines
// and its picture are read from the screen.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/tick_dlg.h"
#include "meetplanner/state/global_info.h"
#include "platform/modal_dialog.h"
#include "test_support/window_checks.h"
#include "test_support/window_gallery.h"
#include "test_support/window_picture.h"

namespace {

constexpr int kStatusLine = 1001;
constexpr int kPicturePlace = 1002;
constexpr SIZE kPictureSize = {160, 20};  // images/waiting/waiting2.gif
// The picture's own colours (images/waiting/make_waiting_gifs.py).
constexpr std::uint32_t kPictureGround = 0xFFFFFF;
constexpr std::uint32_t kDimDot = 0xC8D3E6;
constexpr std::uint32_t kLitDot = 0x2D6CDF;

std::uint32_t Rgb(COLORREF colour) {
  return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// What one stage shows.
struct Look {
  std::uint32_t ground = 0;
  std::uint32_t lineGround = 0;          // the status line's most common colour
  double lineInk = 0;                    // its ink against that, as a ratio
  std::map<std::uint32_t, int> picture;  // the picture's colours, by count
};

// Reads the dialog at each stage once its repaint came: a stage runs its
// change, and is read some ticks later (paints go before the timer).
class StagedWait : public CTickDlg {
 public:
  explicit StagedWait(std::vector<std::function<void(HWND)>> changes) : changes_(std::move(changes)) {}
  INT_PTR Action(HWND parent) override { return ShowModal(parent); }
  void KivoFeedback(int, const wchar_t*) override {}
  void OnTick() override {
    if (++ticks_ < 30) return;
    ticks_ = 0;
    looks.push_back(Read());
    if (looks.size() > changes_.size()) {
      EndWait(kDone);
      return;
    }
    changes_[looks.size() - 1](Handle());
  }

  std::vector<Look> looks;

 private:
  RECT PlaceOf(int id) const {
    RECT rc = {};
    ::GetWindowRect(::GetDlgItem(Handle(), id), &rc);
    ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
  }

  Look Read() const {
    Look look;
    SIZE size = {};
    std::vector<std::uint32_t> pixels;
    if (!test_support::ReadClientPixels(Handle(), &size, &pixels)) return look;
    const auto at = [&](LONG x, LONG y) {
      return pixels[static_cast<std::size_t>(y) * size.cx + x] & 0xFFFFFF;
    };
    look.ground = at(1, 1);
    const RECT line = PlaceOf(kStatusLine);
    std::map<std::uint32_t, int> counts;
    for (LONG y = line.top; y < line.bottom && y < size.cy; ++y) {
      for (LONG x = line.left; x < line.right && x < size.cx; ++x) ++counts[at(x, y)];
    }
    if (!counts.empty()) {
      look.lineGround = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                        })->first;
      for (const auto& [colour, count] : counts)
        look.lineInk = std::max(look.lineInk, test_support::ContrastRatio(colour, look.lineGround));
    }
    const RECT place = PlaceOf(kPicturePlace);
    for (LONG y = place.top; y < place.top + kPictureSize.cy && y < size.cy; ++y) {
      for (LONG x = place.left; x < place.left + kPictureSize.cx && x < size.cx; ++x)
        ++look.picture[at(x, y)];
    }
    return look;
  }

  std::vector<std::function<void(HWND)>> changes_;
  int ticks_ = 0;
};

const test_support::GalleryContrast& Contrast(const char* name) {
  for (const test_support::GalleryContrast& contrast : test_support::GalleryContrasts()) {
    if (std::string(contrast.name) == name) return contrast;
  }
  ADD_FAILURE() << "no contrast " << name;
  return test_support::GalleryContrasts().front();
}

// What Windows sends its top-level windows when high contrast is turned on
// or off: the mode's change, then the colours'.
void TellOfTheChange(HWND dialog) {
  ::SendMessageW(dialog, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
  ::SendMessageW(dialog, WM_SYSCOLORCHANGE, 0, 0);
}

TEST(WaitDialogContrast, FollowsHighContrastTurnedOnAndOffWhileItShows) {
  CGlobalInfo global;  // the scheduler's resource module
  ASSERT_NE(global.GetResourceModule(), nullptr);
  platform::SetResourceInstance(global.GetResourceModule());
  // A request waits on a pump; without one its wait ends at once.
  CKivoService pump;
  CKivoService::SetInstance(&pump);
  std::unique_ptr<test_support::ContrastMode> mode;
  std::uint32_t window = 0, gray = 0, highlight = 0;
  StagedWait wait({[&](HWND dialog) {
                     mode = std::make_unique<test_support::ContrastMode>(Contrast("high_contrast_black"));
                     window = Rgb(::GetSysColor(COLOR_WINDOW));
                     gray = Rgb(::GetSysColor(COLOR_GRAYTEXT));
                     highlight = Rgb(::GetSysColor(COLOR_HIGHLIGHT));
                     TellOfTheChange(dialog);
                   },
                   [&](HWND dialog) {
                     mode.reset();
                     TellOfTheChange(dialog);
                   }});
  EXPECT_EQ(wait.Action(nullptr), CTickDlg::kDone);
  mode.reset();
  CKivoService::SetInstance(nullptr);
  platform::SetResourceInstance(nullptr);
  ASSERT_EQ(wait.looks.size(), 3u);

  // Opened and closed in normal colours: white, the picture's own blues.
  for (const Look* look : {&wait.looks[0], &wait.looks[2]}) {
    SCOPED_TRACE(look == &wait.looks[0] ? "opened" : "back from high contrast");
    EXPECT_EQ(look->ground, 0xFFFFFFu) << std::hex << look->ground;
    EXPECT_EQ(look->lineGround, 0xFFFFFFu) << std::hex << look->lineGround;
    EXPECT_GE(look->lineInk, 4.5);
    EXPECT_GT(look->picture.count(kLitDot), 0u) << "the lit dot is not in its blue";
    EXPECT_GT(look->picture.count(kDimDot), 0u);
  }
  // In High Contrast Black: the theme's window colour behind everything,
  // the lines readable on it, the picture only in the theme's colours.
  const Look& high = wait.looks[1];
  ASSERT_EQ(window, 0x000000u) << "the theme did not take";
  EXPECT_EQ(high.ground, window) << std::hex << high.ground;
  EXPECT_EQ(high.lineGround, window) << std::hex << high.lineGround;
  EXPECT_GE(high.lineInk, 4.5);
  for (const auto& [colour, count] : high.picture) {
    EXPECT_TRUE(colour == window || colour == gray || colour == highlight)
        << count << " pixels of the picture in " << std::hex << colour;
  }
  EXPECT_EQ(high.picture.count(kPictureGround), 0u) << "a white strip in a black dialog";
  EXPECT_GT(high.picture.count(highlight), 0u) << "the lit dot is not in the theme's selection colour";
}

}  // namespace
