// The wait dialog on screens of 100, 200 and 250 %, as a system-aware host
// shows it: its template grows with the system's DPI, and so must what the
// dialog sizes itself (its two lines' fonts, the grey band behind Cancel,
// the place of its picture). Wine reads the system's DPI ("LogPixels" of
// the user's desktop settings) when a process starts: each DPI is shown in
// a process of its own, this program again, which runs the disabled case
// below and ends with its result.
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/tick_dlg.h"
#include "meetplanner/state/global_info.h"
#include "platform/modal_dialog.h"
#include "test_support/process.h"
#include "test_support/system_dpi.h"
#include "test_support/window_picture.h"
#include "winhelpers/resource_loader.h"

namespace {

constexpr wchar_t kDpiVariable[] = L"WAIT_DIALOG_TEST_DPI";
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBand = 0xF2F2F2;

UINT DpiAsked() {
  wchar_t value[16] = {};
  return ::GetEnvironmentVariableW(kDpiVariable, value, 16) > 0 ? static_cast<UINT>(_wtoi(value)) : 0;
}

int FontHeight(HWND window) {
  LOGFONTW font = {};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)), sizeof(font), &font);
  return font.lfHeight;
}

RECT ClientRectOf(HWND control, HWND dialog) {
  RECT rc = {};
  ::GetWindowRect(control, &rc);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

// What the dialog shows once it painted: its client area's pixels, read
// from the screen, and where its controls lie.
class LookedAtWait : public CTickDlg {
 public:
  explicit LookedAtWait(std::string name) : name_(std::move(name)) {}
  INT_PTR Action(HWND parent) override { return ShowModal(parent); }
  void KivoFeedback(int, const wchar_t*) override {}
  void OnTick() override {
    // A few ticks: the first paint and a frame of the picture came.
    if (++ticks_ < 30) return;
    dpi = ::GetDpiForWindow(Handle());
    dialogFont = FontHeight(Handle());
    for (const int id : {1001, 1003}) {
      HWND line = ::GetDlgItem(Handle(), id);
      lineFonts.push_back(FontHeight(line));
      wchar_t text[256] = {};
      ::GetWindowTextW(line, text, 256);
      RECT room = {};
      ::GetClientRect(line, &room);
      RECT need = room;
      const HDC dc = ::GetDC(line);
      const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(line, WM_GETFONT, 0, 0)));
      ::DrawTextW(dc, text, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_LEFT);
      ::SelectObject(dc, old);
      ::ReleaseDC(line, dc);
      if (need.right > room.right || need.bottom > room.bottom) cutLines.push_back(text);
    }
    cancel = ClientRectOf(::GetDlgItem(Handle(), IDCANCEL), Handle());
    picture = ClientRectOf(::GetDlgItem(Handle(), 1002), Handle());
    ::GetClientRect(Handle(), &client);
    ::GetWindowRect(Handle(), &window);
    SIZE size = {};
    test_support::ReadClientPixels(Handle(), &size, &pixels);
    test_support::SaveWindowPicture(Handle(), "meetplanner_pictures", "wait_dialog_" + name_ + ".png");
    EndWait(kDone);
  }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * client.right + x]; }

  UINT dpi = 0;
  int dialogFont = 0;
  std::vector<int> lineFonts;
  std::vector<std::wstring> cutLines;
  RECT cancel = {}, picture = {}, client = {}, window = {};
  std::vector<std::uint32_t> pixels;

 private:
  std::string name_;
  int ticks_ = 0;
};

LANGID g_language = 0;
LANGID TestLanguage() {
  return g_language;
}

// Each DPI in a process of its own (the case below); their failures are
// printed by them.
TEST(WaitDialogAtDpi, GrowsWithTheScreenAsItsTemplateDoes) {
  wchar_t self[MAX_PATH] = {};
  ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  for (const DWORD dpi : {96u, 192u, 240u}) {
    SCOPED_TRACE(std::to_string(dpi) + " DPI");
    test_support::SystemDpi system(dpi);
    ::SetEnvironmentVariableW(kDpiVariable, std::to_wstring(dpi).c_str());
    const DWORD result =
        test_support::RunProgram(std::wstring(L"\"") + self +
                                 L"\" --gtest_also_run_disabled_tests"
                                 L" --gtest_filter=WaitDialogAtDpi.DISABLED_ShownInThisProcess");
    ::SetEnvironmentVariableW(kDpiVariable, nullptr);
    EXPECT_EQ(result, 0u) << "the dialog at " << dpi << " DPI: see its process's failures above";
  }
}

TEST(WaitDialogAtDpi, DISABLED_ShownInThisProcess) {
  const UINT asked = DpiAsked();
  ASSERT_NE(asked, 0u) << "run by WaitDialogAtDpi.GrowsWithTheScreenAsItsTemplateDoes";
  // The host's awareness: the system's DPI, which the template follows.
  ::SetProcessDPIAware();
  CGlobalInfo global;  // the scheduler's resource module
  ASSERT_NE(global.GetResourceModule(), nullptr);
  platform::SetResourceInstance(global.GetResourceModule());
  // A request waits on a pump; without one its wait ends at once.
  CKivoService pump;
  CKivoService::SetInstance(&pump);
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestLanguage);
  const struct {
    const char* name;
    LANGID language;
  } languages[] = {{"en", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)},
                   {"fr", MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH)},
                   {"de", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)},
                   {"es", MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN)},
                   {"zh-TW", MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL)}};
  for (const auto& language : languages) {
    SCOPED_TRACE(language.name);
    g_language = language.language;
    LookedAtWait wait(std::string(language.name) + "_" + std::to_string(asked) + "dpi");
    EXPECT_EQ(wait.Action(nullptr), CTickDlg::kDone);
    ASSERT_EQ(wait.dpi, asked) << "the system's DPI did not take";

    // The lines' fonts are their 96-DPI sizes (15 and 12 pixels, the
    // dialog's own font 12) grown as the dialog's font grew, and each line
    // shows whole.
    ASSERT_EQ(wait.lineFonts.size(), 2u);
    EXPECT_NEAR(wait.lineFonts[0], ::MulDiv(wait.dialogFont, 15, 12), 1);
    EXPECT_NEAR(wait.lineFonts[1], ::MulDiv(wait.dialogFont, 12, 12), 1);
    for (const std::wstring& line : wait.cutLines) ADD_FAILURE() << "cut: " << testing::PrintToString(line);

    // The dialog lies inside the screen's work area.
    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT both = {};
    ::IntersectRect(&both, &wait.window, &work);
    EXPECT_TRUE(::EqualRect(&both, &wait.window)) << "the dialog " << wait.window.right - wait.window.left
                                                  << " pixels wide, the work area " << work.right - work.left;

    // Cancel stands inside the grey band along the bottom, white above it.
    ASSERT_EQ(wait.pixels.size(), static_cast<std::size_t>(wait.client.right) * wait.client.bottom);
    EXPECT_LE(wait.cancel.right, wait.client.right);
    for (int y = wait.cancel.top; y < wait.client.bottom; ++y) {
      ASSERT_EQ(wait.At(2, y), kBand) << "at y " << y << " of " << wait.client.bottom;
    }
    EXPECT_EQ(wait.At(2, wait.picture.top), kWhite);

    // The picture's dots are drawn in the place the template keeps for
    // them, between the two lines.
    int inside = 0, outside = 0;
    POINT firstOutside = {-1, -1};
    for (int y = wait.picture.top; y < wait.picture.bottom; ++y) {
      for (int x = 0; x < wait.client.right; ++x) {
        if (wait.At(x, y) == kWhite) continue;
        const bool in = x >= wait.picture.left && x < wait.picture.right;
        ++(in ? inside : outside);
        if (!in && firstOutside.x < 0) firstOutside = POINT{x, y};
      }
    }
    EXPECT_GT(inside, 0) << "no dots in their place";
    EXPECT_EQ(outside, 0) << "dots beside their place, from (" << firstOutside.x << ", " << firstOutside.y
                          << "); their place (" << wait.picture.left << ", " << wait.picture.top << ") to ("
                          << wait.picture.right << ", " << wait.picture.bottom << ")";
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
  CKivoService::SetInstance(nullptr);
  platform::SetResourceInstance(nullptr);
}

}  // namespace
