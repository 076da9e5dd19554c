// The password-rule tip as the user meets it in the shown settings window,
// driven by keyboard input to the password edit: the tip appears under the
// edit without taking the activation or the focus, its marks follow each
// keystroke, ending the edit with a broken rule shows and announces the
// error and refits the window, and moving the window hides the tip.
#include "meetplanner/windows/pwd_tip.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "alert_recorder.h"
#include "control_acc.h"
#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/edit_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/drawing/render_engine.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/windows/acc_notify.h"
#include "record_text.h"
#include "settings/dui_setting_wnd.h"
#include "settings_window_script.h"
#include "test_support/dib_canvas.h"
#include "test_support/window_picture.h"
#include "winhelpers/json_text.h"

namespace {

using meetplanner_test::AlertRecorder;

namespace proto = com::quorvex::webapp::proto;
using winhelpers::ToUtf8;
using namespace settings_test;

constexpr wchar_t kInvalidLook[] = L"res='input_box_error.png' restype='KPIMGRES' corner='10,10,10,10'";
constexpr wchar_t kValidLook[] = L"res='input_box_normal.png' restype='KPIMGRES' corner='10,10,10,10'";

std::uint32_t NoCapabilities() {
  return 0;
}

CSchedulerPwdTip* TipOf(CDuiSettingWnd& w) {
  return w.GetPasswordTip() != nullptr ? w.GetPasswordTip()->GetTip() : nullptr;
}

bool TipShown(CDuiSettingWnd& w) {
  CSchedulerPwdTip* tip = TipOf(w);
  return tip != nullptr && ::IsWindowVisible(tip->GetHWND());
}

DuiLib::CControlUI* InTip(CDuiSettingWnd& w, const std::wstring& name) {
  CSchedulerPwdTip* tip = TipOf(w);
  return tip != nullptr && tip->GetPaintManager() != nullptr
             ? tip->GetPaintManager()->FindControl(name.c_str())
             : nullptr;
}

bool ShownInTip(CDuiSettingWnd& w, const std::wstring& name) {
  DuiLib::CControlUI* control = InTip(w, name);
  return control != nullptr && control->IsVisible();
}

// What the tip shows of rule row `row` (1 to 5): hidden, met or not met.
enum class Row { kHidden, kMet, kUnmet };
const wchar_t* const kPanels[] = {L"panel_only_num", L"panel_limit_char", L"panel_have_letter",
                                  L"panel_have_number", L"panel_have_special_char"};
Row RowState(CDuiSettingWnd& w, int row) {
  if (!ShownInTip(w, kPanels[row - 1])) return Row::kHidden;
  const std::wstring n = L"panel" + std::to_wstring(row);
  const bool met = ShownInTip(w, n + L"_icon_right");
  const bool unmet = ShownInTip(w, n + L"_icon_ini");
  auto* text = static_cast<DuiLib::CLabelUI*>(InTip(w, n + L"_lb_text")->GetInterface(L"Label"));
  const DWORD colour = text->GetTextColor();
  if (met && !unmet && colour == kPwdRuleMetColor) return Row::kMet;
  if (!met && unmet && colour == kPwdRuleUnmetColor) return Row::kUnmet;
  ADD_FAILURE() << "row " << row << " shows both marks or the wrong colour";
  return Row::kHidden;
}

std::wstring LookOf(CDuiSettingWnd& w) {
  auto* edit = static_cast<DuiLib::CEditUI*>(Find(w, L"edit_pwd")->GetInterface(L"Edit"));
  return edit->GetNormalImage();
}

// The passcode box's name as a screen reader reads it.
std::wstring AccessibleName(CDuiSettingWnd& w) {
  return AccName(Find(w, L"edit_pwd"));
}

std::wstring TextInTip(CDuiSettingWnd& w, int row) {
  DuiLib::CControlUI* text = InTip(w, L"panel" + std::to_wstring(row) + L"_lb_text");
  return text != nullptr ? text->GetText().GetData() : L"<no text>";
}

int WindowHeight(CDuiSettingWnd& w) {
  RECT rc = {};
  ::GetWindowRect(w.GetHWND(), &rc);
  return rc.bottom - rc.top;
}

RECT EditOnScreen(CDuiSettingWnd& w) {
  RECT rc = Find(w, L"edit_pwd")->GetPos(true);
  ::MapWindowPoints(w.GetHWND(), nullptr, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

// The tip takes neither the activation nor the focus from the window.
void ExpectTypingStaysInTheWindow(CDuiSettingWnd& w, HWND native, const char* when) {
  EXPECT_EQ(::GetForegroundWindow(), w.GetHWND()) << when;
  EXPECT_EQ(::GetFocus(), native) << when;
  EXPECT_EQ(::GetActiveWindow(), w.GetHWND()) << when;
}

// The settings window as the screen shows it with the tip over it, saved
// as PNG into meetplanner_pictures/ for people. The tip is a layered window,
// whose content a copy of its window DC does not hold: it is painted by
// its toolkit into a bitmap and laid over the window's picture.
bool SavePictureWithTip(CDuiSettingWnd& w, CSchedulerPwdTip& tip, const char* name) {
  RECT window = {}, popup = {}, all = {};
  ::GetWindowRect(w.GetHWND(), &window);
  ::GetWindowRect(tip.GetHWND(), &popup);
  ::UnionRect(&all, &window, &popup);
  test_support::DibCanvas canvas(all.right - all.left, all.bottom - all.top);
  HDC windowDc = ::GetWindowDC(w.GetHWND());
  ::BitBlt(canvas.dc(), window.left - all.left, window.top - all.top, window.right - window.left,
           window.bottom - window.top, windowDc, 0, 0, SRCCOPY);
  ::ReleaseDC(w.GetHWND(), windowDc);
  DuiLib::CPaintManagerUI* manager = tip.GetPaintManager();
  RECT client = {0, 0, popup.right - popup.left, popup.bottom - popup.top};
  HBITMAP tipBitmap = DuiLib::CRenderEngine::GenerateBitmap(manager, manager->GetRoot(), client);
  if (tipBitmap == nullptr) return false;
  HDC tipDc = ::CreateCompatibleDC(canvas.dc());
  const HGDIOBJ old = ::SelectObject(tipDc, tipBitmap);
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::AlphaBlend(canvas.dc(), popup.left - all.left, popup.top - all.top, client.right, client.bottom, tipDc, 0,
               0, client.right, client.bottom, blend);
  ::SelectObject(tipDc, old);
  ::DeleteDC(tipDc);
  ::DeleteObject(tipBitmap);
  ::GdiFlush();
  return test_support::SavePixelsPicture(canvas.bits(), canvas.width(), canvas.height(),
                                         "meetplanner_pictures", name);
}

// The colour (0xRRGGBB) of the pixel at `x`, `y` of `window`'s client area
// as its toolkit `manager` paints it; 0 outside the client area.
std::uint32_t PixelAt(HWND window, DuiLib::CPaintManagerUI* manager, int x, int y) {
  RECT client = {};
  ::GetClientRect(window, &client);
  if (x < 0 || y < 0 || x >= client.right || y >= client.bottom) return 0;
  HBITMAP painted = DuiLib::CRenderEngine::GenerateBitmap(manager, manager->GetRoot(), client);
  if (painted == nullptr) return 0;
  test_support::DibCanvas canvas(client.right, client.bottom);
  HDC source = ::CreateCompatibleDC(canvas.dc());
  const HGDIOBJ old = ::SelectObject(source, painted);
  ::BitBlt(canvas.dc(), 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
  ::SelectObject(source, old);
  ::DeleteDC(source);
  ::DeleteObject(painted);
  return canvas.At(x, y) & 0xFFFFFF;
}

// The colour of the tip's pixel at `x`, `y` of its client area, as its
// toolkit paints it (the tip is a layered window): 0 where the frame
// leaves the window transparent.
std::uint32_t TipPixelAt(CSchedulerPwdTip& tip, int x, int y) {
  return PixelAt(tip.GetHWND(), tip.GetPaintManager(), x, y);
}

class PwdTipWindowTest : public ::testing::Test {
 protected:
  // The host's thread is a COM apartment, which the accessibility objects need.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    previous_ = CDuiSettingWnd::SetCapabilitySource(&NoCapabilities);
    DuiLib::EnableAccSupport(1);
  }
  void TearDown() override {
    CPluginAccNotifyCenter::Instance().AccUninitNotification();
    info_.reset();
    CDuiSettingWnd::SetCapabilitySource(previous_);
    ::CoUninitialize();
  }
  void SignIn(const char* configJson) {
    proto::UserProfile profile;
    profile.set_host_id("me@x.com");
    info_ = SignedIn(configJson, profile);
  }

  CDuiSettingWnd::CapabilitySource previous_ = nullptr;
  std::unique_ptr<CGlobalInfo> info_;
};

TEST_F(PwdTipWindowTest, TheTipFollowsTypingAndEndingTheEditShowsTheError) {
  // A letter and a digit, at least 8 characters (a rule the tip does not list).
  SignIn("{\"passwordRulesOption\":12,\"passwordMinLength\":8}");
  AlertRecorder recorder;
  ASSERT_TRUE(recorder.hooked());
  CDuiSettingWnd window(L"[]", L"");
  HWND native = nullptr;
  int plainHeight = 0;
  size_t heardBefore = 0;
  Script script(
      window, {
                  [&](CDuiSettingWnd& w) {
                    // The announcer, as the component's global state makes it.
                    ASSERT_EQ(CPluginAccNotifyCenter::Instance().AccInitNotification(), 1);
                    if (!Checked(w, L"chk_password")) Press(w, L"chk_password");
                    ::SetForegroundWindow(w.GetHWND());
                  },
                  [&](CDuiSettingWnd& w) {
                    ASSERT_FALSE(Shown(w, L"lb_pwderr_info"));
                    EXPECT_EQ(LookOf(w), kValidLook);
                    EXPECT_EQ(TipOf(w), nullptr) << "no tip before the first edit";
                    plainHeight = WindowHeight(w);

                    native = FocusPassword(w);
                    ASSERT_NE(native, nullptr);
                    ASSERT_TRUE(TipShown(w));
                    HWND tip = TipOf(w)->GetHWND();
                    EXPECT_NE(::GetWindowLongPtrW(tip, GWL_EXSTYLE) & WS_EX_NOACTIVATE, 0);
                    EXPECT_EQ(::GetWindow(tip, GW_OWNER), w.GetHWND());
                    ExpectTypingStaysInTheWindow(w, native, "the tip shows");
                    // Under the edit, its arrow reaching 5 units over the edit's edge.
                    RECT tipRect = {};
                    ::GetWindowRect(tip, &tipRect);
                    const RECT edit = EditOnScreen(w);
                    EXPECT_EQ(tipRect.top, edit.bottom - 5);
                    EXPECT_LT(tipRect.left, (edit.left + edit.right) / 2);
                    EXPECT_GT(tipRect.right, (edit.left + edit.right) / 2);
                    // The wheel does not scroll the window under the tip.
                    for (UINT wheel : {WM_MOUSEWHEEL, WM_MOUSEHWHEEL}) {
                      bool handled = false;
                      w.GetPasswordTip()->MessageHandler(wheel, MAKEWPARAM(0, WHEEL_DELTA), 0, handled);
                      EXPECT_TRUE(handled) << wheel;
                    }
                    ClearAndType(native, L"abc");
                    ExpectTypingStaysInTheWindow(w, native, "typing");
                    EXPECT_EQ(RowState(w, 1), Row::kHidden);
                    EXPECT_EQ(RowState(w, 2), Row::kHidden) << "the length is not one of the rules";
                    EXPECT_EQ(RowState(w, 3), Row::kMet);
                    EXPECT_EQ(RowState(w, 4), Row::kUnmet);
                    EXPECT_EQ(RowState(w, 5), Row::kHidden);
                    EXPECT_EQ(LookOf(w), kInvalidLook);
                    EXPECT_FALSE(Shown(w, L"lb_pwderr_info")) << "no error while typing";
                    const std::wstring name = AccessibleName(w);
                    EXPECT_NE(name.find(TextInTip(w, 4)), std::wstring::npos) << ToUtf8(name.c_str());
                    EXPECT_EQ(name.find(TextInTip(w, 3)), std::wstring::npos) << ToUtf8(name.c_str());
                  },
                  [&](CDuiSettingWnd& w) {
                    // Both windows have painted what the keystrokes changed.
                    ASSERT_TRUE(TipShown(w));
                    EXPECT_TRUE(test_support::SaveWindowPicture(w.GetHWND(), "meetplanner_pictures",
                                                                "settings_password_edit.png"));
                    EXPECT_TRUE(SavePictureWithTip(w, *TipOf(w), "settings_password_tip.png"));
                    // The whole arrow stands over the edit's centre: 9 rows
                    // below its tip it is about 15 pixels wide, with nothing
                    // of the frame beside it.
                    RECT tipRect = {};
                    ::GetWindowRect(TipOf(w)->GetHWND(), &tipRect);
                    const RECT edit = EditOnScreen(w);
                    const int arrowX = (edit.left + edit.right) / 2 - tipRect.left;
                    for (int dx : {-4, 0, 4})
                      EXPECT_NE(TipPixelAt(*TipOf(w), arrowX + dx, 12), 0u) << "arrow at " << dx;
                    for (int dx : {-14, 14})
                      EXPECT_EQ(TipPixelAt(*TipOf(w), arrowX + dx, 12), 0u) << "beside the arrow at " << dx;

                    Type(native, L"1");
                    EXPECT_EQ(RowState(w, 3), Row::kMet);
                    EXPECT_EQ(RowState(w, 4), Row::kMet);
                    EXPECT_EQ(LookOf(w), kInvalidLook) << "still shorter than 8";
                    EXPECT_EQ(AccessibleName(w), Find(w, L"chk_password")->GetText().GetData())
                        << "every rule shown is met: the box's label alone";

                    heardBefore = recorder.Heard(0).size();
                    // Tab leaves the edit.
                    settings_test::PostKey(native, VK_TAB);
                  },
                  [&](CDuiSettingWnd& w) {
                    EXPECT_FALSE(TipShown(w));
                    EXPECT_TRUE(Shown(w, L"lb_pwderr_info"));
                    EXPECT_EQ(LookOf(w), kInvalidLook);
                    EXPECT_EQ(WindowHeight(w), plainHeight) << "the error has its row in the password group";
                    const std::vector<std::wstring> heard = recorder.Heard(heardBefore + 1);
                    ASSERT_EQ(heard.size(), heardBefore + 1);
                    EXPECT_EQ(heard.back(), Find(w, L"lb_pwderr_info")->GetText().GetData());

                    native = FocusPassword(w);
                    ASSERT_TRUE(TipShown(w));
                    ClearAndType(native, L"abcd1234");
                    EXPECT_EQ(LookOf(w), kValidLook);
                    EXPECT_EQ(RowState(w, 4), Row::kMet);
                    heardBefore = recorder.Heard(0).size();
                    // Moving the window ends the edit: the tip would stay behind.
                    RECT rc = {};
                    ::GetWindowRect(w.GetHWND(), &rc);
                    ::SetWindowPos(w.GetHWND(), nullptr, rc.left + 12, rc.top + 8, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                  },
                  [&](CDuiSettingWnd& w) {
                    EXPECT_FALSE(TipShown(w));
                    EXPECT_NE(::GetFocus(), native);
                    bool handled = false;
                    w.GetPasswordTip()->MessageHandler(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0, handled);
                    EXPECT_FALSE(handled) << "without the tip the wheel scrolls";
                    EXPECT_FALSE(Shown(w, L"lb_pwderr_info")) << "a valid password clears the error";
                    EXPECT_EQ(WindowHeight(w), plainHeight);
                    EXPECT_EQ(recorder.Heard(0).size(), heardBefore) << "nothing to announce";

                    // An empty password is an error at the end of the edit, whatever the rules.
                    native = FocusPassword(w);
                    ASSERT_TRUE(TipShown(w));
                    ClearAndType(native, L"");
                    EXPECT_EQ(PasswordText(w), L"");
                    RECT rc = {};
                    ::GetWindowRect(w.GetHWND(), &rc);
                    ::SetWindowPos(w.GetHWND(), nullptr, rc.left - 12, rc.top - 8, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                  },
                  [&](CDuiSettingWnd& w) {
                    EXPECT_FALSE(TipShown(w));
                    EXPECT_TRUE(Shown(w, L"lb_pwderr_info"));
                    EXPECT_EQ(LookOf(w), kInvalidLook);
                    Press(w, L"btn_cancel");
                  },
              });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_EQ(script.done(), 6u);
}

// Typed key by key, the passcode box is read by its label first and then
// the rules its text still breaks; the passcode is its value, never part of
// its name, whether a rule is broken or not.
TEST_F(PwdTipWindowTest, ThePasscodeBoxKeepsItsLabelAndNeverSaysThePasscodeInItsName) {
  SignIn("{\"passwordRulesOption\":12,\"passwordMinLength\":0}");  // a letter and a digit
  CDuiSettingWnd window(L"[]", L"");
  const int kLetter = 3, kDigit = 4;
  struct Key {
    wchar_t key;
    const wchar_t* text;  // the box's text after the key
    std::vector<int> unmet;
  } const keys[] = {
      {L'Z', L"Z", {kDigit}},  {L'q', L"Zq", {kDigit}},
      {L'7', L"Zq7", {}},      {L'9', L"Zq79", {}},
      {L'\b', L"Zq7", {}},     {L'\b', L"Zq", {kDigit}},
      {L'\b', L"Z", {kDigit}}, {L'\b', L"", {kLetter, kDigit}},
  };
  Script script(
      window, {
                  [&](CDuiSettingWnd& w) {
                    if (!Checked(w, L"chk_password")) Press(w, L"chk_password");
                  },
                  [&](CDuiSettingWnd& w) {
                    const std::wstring label = Find(w, L"chk_password")->GetText().GetData();
                    ASSERT_FALSE(label.empty());
                    // The passcode the window drew for the meeting.
                    const std::wstring drawn = PasswordText(w);
                    ASSERT_FALSE(drawn.empty());
                    EXPECT_EQ(AccessibleName(w).find(drawn), std::wstring::npos)
                        << ToUtf8(AccessibleName(w).c_str());
                    HWND native = FocusPassword(w);
                    ASSERT_NE(native, nullptr);
                    ASSERT_TRUE(TipShown(w));
                    ::SendMessageW(native, EM_SETSEL, 0, -1);
                    ::SendMessageW(native, WM_CHAR, L'\b', 1);
                    for (const Key& k : keys) {
                      Type(native, std::wstring(1, k.key));
                      ASSERT_EQ(PasswordText(w), k.text);
                      const std::wstring name = AccessibleName(w);
                      SCOPED_TRACE(ToUtf8((std::wstring(L"after \"") + k.text + L"\": " + name).c_str()));
                      EXPECT_EQ(name.compare(0, label.size(), label), 0) << "the label leads";
                      if (*k.text != L'\0') {
                        EXPECT_EQ(name.find(k.text), std::wstring::npos);
                      }
                      for (int row : {kLetter, kDigit}) {
                        const bool unmet = std::find(k.unmet.begin(), k.unmet.end(), row) != k.unmet.end();
                        EXPECT_EQ(name.find(TextInTip(w, row)) != std::wstring::npos, unmet) << "row " << row;
                      }
                      if (k.unmet.empty()) {
                        EXPECT_EQ(name, label);
                      }
                    }
                    Press(w, L"btn_cancel");
                  },
              });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_EQ(script.done(), 2u);
}

// Tabbed into, the passcode box shows its blue focus border and a screen
// reader hears it focused; tabbed away from, its grey border is back.
TEST_F(PwdTipWindowTest, ThePasscodeBoxShowsItsBlueBorderWhileFocused) {
  constexpr std::uint32_t kBorder = 0xB8C0CA;
  constexpr std::uint32_t kFocusBorder = 0x0E72ED;
  SignIn("{\"passwordRulesOption\":12,\"passwordMinLength\":8}");
  CDuiSettingWnd window(L"[]", L"");
  DuiLib::CControlUI* edit = nullptr;
  // The middle of the box's top edge, and of its left edge.
  auto edges = [&](CDuiSettingWnd& w) {
    const RECT rc = edit->GetPos(true);
    return std::vector<std::uint32_t>{
        PixelAt(w.GetHWND(), w.GetPaintManager(), (rc.left + rc.right) / 2, rc.top),
        PixelAt(w.GetHWND(), w.GetPaintManager(), rc.left, (rc.top + rc.bottom) / 2)};
  };
  const std::vector<std::uint32_t> grey = {kBorder, kBorder};
  const std::vector<std::uint32_t> blue = {kFocusBorder, kFocusBorder};
  Script script(window, {
                            [&](CDuiSettingWnd& w) {
                              if (!Checked(w, L"chk_password")) Press(w, L"chk_password");
                              ::SetForegroundWindow(w.GetHWND());
                            },
                            [&](CDuiSettingWnd& w) {
                              edit = Find(w, L"edit_pwd");
                              ASSERT_NE(edit, nullptr);
                              ASSERT_TRUE(edit->IsVisible());
                              EXPECT_EQ(edges(w), grey);
                              w.GetPaintManager()->SetFocus(Find(w, L"chk_password"));
                              settings_test::PostKey(::GetFocus(), VK_TAB);
                            },
                            [&](CDuiSettingWnd& w) {
                              ASSERT_EQ(w.GetPaintManager()->GetFocus(), edit);
                              EXPECT_TRUE(edit->IsFocused());
                              EXPECT_NE(AccState(edit) & STATE_SYSTEM_FOCUSED, 0);
                              EXPECT_EQ(edges(w), blue);
                              settings_test::PostKey(::GetFocus(), VK_TAB);
                            },
                            [&](CDuiSettingWnd& w) {
                              EXPECT_NE(w.GetPaintManager()->GetFocus(), edit);
                              EXPECT_FALSE(edit->IsFocused());
                              EXPECT_EQ(AccState(edit) & STATE_SYSTEM_FOCUSED, 0);
                              EXPECT_EQ(edges(w), grey);
                              Press(w, L"btn_cancel");
                            },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_EQ(script.done(), 4u);
}

}  // namespace

namespace {

// The rows the tip shows and marks for the account's rules, as the user
// types: only the rules in force have a row, and "digits only" leaves the
// letter and special-character rules unchecked.
TEST_F(PwdTipWindowTest, TheTipListsTheRulesInForceAndMarksWhatTheTextMeets) {
  struct Case {
    const char* config;
    const wchar_t* typed;
    Row rows[5];
    bool valid;
  };
  const Row H = Row::kHidden, M = Row::kMet, U = Row::kUnmet;
  const Case cases[] = {
      {"{\"passwordRulesOption\":1,\"passwordMinLength\":0}", L"12a", {U, H, H, H, H}, false},
      {"{\"passwordRulesOption\":1,\"passwordMinLength\":0}", L"123", {M, H, H, H, H}, true},
      {"{\"passwordRulesOption\":5,\"passwordMinLength\":0}", L"123", {M, H, M, H, H}, true},
      // The minimum length counts even where its row is not shown.
      {"{\"passwordRulesOption\":8,\"passwordMinLength\":6}", L"12345", {H, H, H, M, H}, false},
      {"{\"passwordRulesOption\":26,\"passwordMinLength\":6}", L"ab1!", {H, U, H, M, M}, false},
      {"{\"passwordRulesOption\":26,\"passwordMinLength\":6}", L"ab1!cd", {H, M, H, M, M}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.config << " " << ToUtf8(c.typed));
    SignIn(c.config);
    CDuiSettingWnd window(L"[]", L"");
    Script script(window, {
                              [&](CDuiSettingWnd& w) {
                                if (!Checked(w, L"chk_password")) Press(w, L"chk_password");
                              },
                              [&](CDuiSettingWnd& w) {
                                HWND native = FocusPassword(w);
                                ASSERT_NE(native, nullptr);
                                ASSERT_TRUE(TipShown(w));
                                ClearAndType(native, c.typed);
                                ASSERT_EQ(PasswordText(w), c.typed);
                                for (int row = 1; row <= 5; ++row)
                                  EXPECT_EQ(RowState(w, row), c.rows[row - 1]) << "row " << row;
                                EXPECT_EQ(LookOf(w), c.valid ? kValidLook : kInvalidLook);
                                Press(w, L"btn_cancel");
                              },
                          });
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    EXPECT_EQ(script.done(), 2u);
  }
}

}  // namespace
