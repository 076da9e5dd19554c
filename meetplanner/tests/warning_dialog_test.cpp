// The warning the user can silence, shown for real and driven as its user
// meets it (see warning_driver.h): what it shows per warning, what OK, Back,
// the box and the close box answer and store, how the scheduler object asks
// for it, and which links leave it.
#include "meetplanner/windows/warning_dialog.h"

#include <windows.h>
#include <wrl/client.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "duilib/controls/link_opener.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "kivo_scheduler_lib.h"
#include "meetplanner/com_objects/kivo_scheduler.h"
#include "meetplanner/com_objects/planner_module.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/state/settings_registry.h"
#include "platform/com_object.h"
#include "test_support/window_picture.h"
#include "warning_driver.h"
#include "winhelpers/registry.h"

namespace {

using warning_test::Click;
using warning_test::Do;
using warning_test::Key;
using warning_test::Look;
using warning_test::Seen;
using warning_test::Step;
using warning_test::TabTo;
using warning_test::WarningDriver;

std::wstring Text(UINT id) {
  return LoadPlannerString(id);
}

// The registry flag of `id`: -1 when there is none.
long long Flag(int id) {
  DWORD value = 0;
  const std::wstring name = L"warning_" + std::to_wstring(id);
  if (!ReadRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, name.c_str(), &value)) return -1;
  return static_cast<long long>(value);
}

std::vector<std::wstring>& Launched() {
  static std::vector<std::wstring> links;
  return links;
}
bool RecordLaunch(LPCWSTR url) {
  Launched().push_back(url);
  return true;
}

class WarningDialogTest : public ::testing::Test {
 protected:
  // The host's thread is a COM apartment, which the accessibility objects
  // need.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    PlannerGlobalState();
    Clean();
    Launched().clear();
    previousLaunch_ = DuiLib::SetLinkLaunchFunction(&RecordLaunch);
  }
  void TearDown() override {
    DuiLib::SetLinkLaunchFunction(previousLaunch_);
    CGlobalInfo::Get()->SetProfileText(L"{}");
    Clean();
    ::CoUninitialize();
  }
  static void Clean() {
    for (int id : {kDurationWarningId, kInvitationEditedWarningId, kDeletedWarningId}) {
      DeleteRegValue(HKEY_CURRENT_USER, kOutlookPluginKey, (L"warning_" + std::to_wstring(id)).c_str());
    }
  }
  DuiLib::LinkLaunchFunction previousLaunch_ = nullptr;
};

TEST_F(WarningDialogTest, EachWarningShowsItsTextAndButtons) {
  struct Case {
    int id;
    const wchar_t* textControl;  // the one text control shown
    std::wstring text;           // a part of its text
    bool back;
    UINT okText;
  } const cases[] = {
      {kDurationWarningId, L"lb_durationWarning", L"40", true, 156},
      {kInvitationEditedWarningId, L"lb_warning", Text(136), false, 156},
      {kDeletedWarningId, L"lb_durationWarning", L"{a }", false, 258},  // no trash-can link in the profile
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    WarningDriver driver(L"btn_ok");
    CDuiWarningWithNotShowAgain warning(c.id);
    EXPECT_EQ(warning.ShowModal(), kWarningOk);
    ASSERT_EQ(driver.seen().size(), 1u);
    const Seen& seen = driver.seen()[0];
    EXPECT_EQ(seen.title, Text(111));
    const warning_test::Item* ok = seen.Visible(L"btn_ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text, Text(c.okText));
    const warning_test::Item* back = seen.Visible(L"btn_back");
    EXPECT_EQ(back != nullptr, c.back);
    if (back != nullptr) {
      EXPECT_EQ(back->text, Text(155));
    }
    const warning_test::Item* box = seen.Visible(L"chk_notshowagain");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, Text(157));
    EXPECT_FALSE(box->checked);  // no flag yet: the box is clear
    const warning_test::Item* text = seen.Visible(c.textControl);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text.find(c.text), std::wstring::npos) << text->text;
    const wchar_t* other =
        std::wstring(c.textControl) == L"lb_warning" ? L"lb_durationWarning" : L"lb_warning";
    EXPECT_EQ(seen.Visible(other), nullptr);
  }
  EXPECT_TRUE(Launched().empty());
}

TEST_F(WarningDialogTest, TheButtonsAnswerAndStoreTheBox) {
  struct Case {
    const char* what;
    const wchar_t* button;  // empty: the caption's close box
    bool tick;
    UINT result;
    long long flag;  // afterwards
  } const cases[] = {
      {"ok", L"btn_ok", false, kWarningOk, 1},
      {"tick and ok", L"btn_ok", true, kWarningOk, 0},
      {"tick and back", L"btn_back", true, kWarningBack, 0},
      {"back", L"btn_back", false, kWarningBack, 1},
      {"close box", L"", true, kWarningClosed, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clean();
    WarningDriver driver(c.button, c.tick ? L"chk_notshowagain" : L"");
    CDuiWarningWithNotShowAgain warning(kDurationWarningId);
    EXPECT_EQ(warning.ShowModal(), c.result);
    EXPECT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(Flag(kDurationWarningId), c.flag);
  }
}

TEST_F(WarningDialogTest, ASilencedWarningShowsItsBoxTicked) {
  WriteWarningShown(kInvitationEditedWarningId, false);
  WarningDriver driver(L"btn_ok", L"chk_notshowagain");  // the user clears the box again
  CDuiWarningWithNotShowAgain warning(kInvitationEditedWarningId);
  EXPECT_EQ(warning.ShowModal(), kWarningOk);
  ASSERT_EQ(driver.seen().size(), 1u);
  const warning_test::Item* box = driver.seen()[0].Visible(L"chk_notshowagain");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->checked);
  EXPECT_EQ(Flag(kInvitationEditedWarningId), 1);
}

TEST_F(WarningDialogTest, TheSchedulerAsksTheUserUnlessTheWarningIsSilenced) {
  Microsoft::WRL::ComPtr<IKivoScheduler> scheduler;
  ASSERT_HRESULT_SUCCEEDED(platform::ComObject<CKivoScheduler>::Create(scheduler.ReleaseAndGetAddressOf()));
  {
    WarningDriver driver(L"btn_back");
    EXPECT_EQ(scheduler->WarningAsNeeded(kDurationWarningId), S_FALSE);
    EXPECT_EQ(driver.seen().size(), 1u);
  }
  {
    WarningDriver driver(L"");  // the caption's close box
    EXPECT_EQ(scheduler->WarningAsNeeded(kInvitationEditedWarningId), S_FALSE);
    EXPECT_EQ(driver.seen().size(), 1u);
  }
  {
    // OK of 151 holds for the rest of this scheduler object's life.
    WarningDriver driver(L"btn_ok");
    EXPECT_EQ(scheduler->WarningAsNeeded(kDurationWarningId), S_OK);
    EXPECT_EQ(scheduler->WarningAsNeeded(kDurationWarningId), S_OK);
    EXPECT_EQ(driver.seen().size(), 1u);
  }
  {
    // Silenced: nothing is shown.
    WriteWarningShown(kDeletedWarningId, false);
    WarningDriver driver(L"btn_ok");
    EXPECT_EQ(scheduler->WarningAsNeeded(kDeletedWarningId), S_OK);
    EXPECT_TRUE(driver.seen().empty());
  }
}

// The account's link is put into the text's link markup only when it is a
// plain web link: another kind of target, or markup braces, leave the link
// without a target (which the toolkit's opener refuses).
TEST_F(WarningDialogTest, OnlyWebLinksOfTheAccountBecomeTheWarningsLink) {
  struct Case {
    const wchar_t* link;
    bool kept;
  } const cases[] = {
      {L"https://example.com/upgrade?plan=pro", true},
      {L"file:///C:/Windows/System32/calc.exe", false},
      {L"https://example.com/{a file:x}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.link);
    std::wstring profile = L"{\"upgradeInfo\":{\"upgradeLink\":\"";
    profile += c.link;
    profile += L"\"}}";
    CGlobalInfo::Get()->SetProfileText(profile.c_str());
    WarningDriver driver(L"btn_ok");
    CDuiWarningWithNotShowAgain warning(kDurationWarningId);
    EXPECT_EQ(warning.ShowModal(), kWarningOk);
    ASSERT_EQ(driver.seen().size(), 1u);
    const warning_test::Item* text = driver.seen()[0].Visible(L"lb_durationWarning");
    ASSERT_NE(text, nullptr);
    const std::wstring expected = c.kept ? std::wstring(L"{a ") + c.link + L"}" : std::wstring(L"{a }");
    EXPECT_NE(text->text.find(expected), std::wstring::npos) << text->text;
  }
  EXPECT_TRUE(Launched().empty());
}

// The keyboard alone: OK has the focus when the window opens, Enter and
// Space press the focused button, Tab walks to the box and the buttons,
// Escape goes back where Back is shown and otherwise closes as the close
// box does (nothing stored).
TEST_F(WarningDialogTest, TheKeyboardAnswersTheWarning) {
  struct Case {
    const char* what;
    int id;
    std::vector<Step> steps;
    UINT result;
    long long flag;  // afterwards; -1 none
  } const cases[] = {
      {"enter", kInvitationEditedWarningId, {Key(VK_RETURN)}, kWarningOk, 1},
      {"space", kInvitationEditedWarningId, {Key(VK_SPACE)}, kWarningOk, 1},
      {"escape without back", kInvitationEditedWarningId, {Key(VK_ESCAPE)}, kWarningClosed, -1},
      {"escape with back", kDurationWarningId, {Key(VK_ESCAPE)}, kWarningBack, 1},
      {"enter on back", kDurationWarningId, {TabTo(L"btn_back"), Key(VK_RETURN)}, kWarningBack, 1},
      {"tick, then enter on ok",
       kDurationWarningId,
       {TabTo(L"chk_notshowagain"), Key(VK_SPACE), TabTo(L"btn_ok"), Key(VK_RETURN)},
       kWarningOk,
       0},
      {"tick, then escape",
       kDeletedWarningId,
       {TabTo(L"chk_notshowagain"), Key(VK_SPACE), Key(VK_ESCAPE)},
       kWarningClosed,
       -1},
      {"tick, then escape with back",
       kDurationWarningId,
       {TabTo(L"chk_notshowagain"), Key(VK_SPACE), Key(VK_ESCAPE)},
       kWarningBack,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clean();
    WarningDriver driver(c.steps);
    CDuiWarningWithNotShowAgain warning(c.id);
    EXPECT_EQ(warning.ShowModal(), c.result);
    EXPECT_TRUE(driver.stepsTaken()) << std::string(driver.failure().begin(), driver.failure().end());
    ASSERT_EQ(driver.seen().size(), 1u);
    const warning_test::Item* ok = driver.seen()[0].Visible(L"btn_ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->focused);
    EXPECT_EQ(Flag(c.id), c.flag);
  }
}

// What a screen reader meets: the box as a check box named by its text,
// with its state, and the buttons as push buttons; the box ticked from the
// keyboard reads as checked and focused.
TEST_F(WarningDialogTest, AScreenReaderMeetsTheBoxAsACheckBoxWithItsState) {
  WarningDriver driver({TabTo(L"chk_notshowagain"), Key(VK_SPACE), Look(), Click(L"btn_back")});
  CDuiWarningWithNotShowAgain warning(kDurationWarningId);
  EXPECT_EQ(warning.ShowModal(), kWarningBack);
  EXPECT_TRUE(driver.stepsTaken());
  ASSERT_EQ(driver.seen().size(), 2u);
  const warning_test::AccItem* before = driver.seen()[0].Acc(ROLE_SYSTEM_CHECKBUTTON);
  const warning_test::AccItem* after = driver.seen()[1].Acc(ROLE_SYSTEM_CHECKBUTTON);
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(before->name, Text(157));
  EXPECT_EQ(before->state & STATE_SYSTEM_CHECKED, 0);
  EXPECT_NE(after->state & STATE_SYSTEM_CHECKED, 0);
  EXPECT_NE(after->state & STATE_SYSTEM_FOCUSED, 0);
  std::vector<std::wstring> buttons;
  for (const warning_test::AccItem& item : driver.seen()[0].acc) {
    if (item.role == ROLE_SYSTEM_PUSHBUTTON) buttons.push_back(item.name);
  }
  EXPECT_EQ(buttons, (std::vector<std::wstring>{Text(155), Text(156)}));
  EXPECT_EQ(Flag(kDurationWarningId), 0);
}

bool HighContrastOn() {
  return true;
}

// The box's square as the window draws it (0xRRGGBB, row by row); a
// picture of the whole window for people goes to meetplanner_pictures/.
Step BoxPicture(std::vector<std::uint32_t>* pixels, std::string picture) {
  return Do([pixels, picture](HWND window, DuiLib::CPaintManagerUI* manager) {
    DuiLib::CControlUI* box = manager->FindControl(L"chk_notshowagain");
    ASSERT_NE(box, nullptr);
    const RECT pos = box->GetPos();
    // The mark stands at the left end of the box, as high as the box.
    const int side = pos.bottom - pos.top;
    const RECT square = {pos.left, pos.top, pos.left + side, pos.bottom};
    HBITMAP bitmap =
        DuiLib::CRenderEngine::GenerateBitmap(manager, manager->GetRoot(), manager->GetRoot()->GetPos());
    DIBSECTION section = {};
    ::GetObjectW(bitmap, sizeof(section), &section);
    ::GdiFlush();
    const auto* bits = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
    const int width = section.dsBm.bmWidth, height = section.dsBm.bmHeight;
    pixels->clear();
    for (int y = square.top; y < square.bottom && bits != nullptr; ++y) {
      for (int x = square.left; x < square.right; ++x) {
        pixels->push_back(bits[static_cast<std::size_t>(height - 1 - y) * width + x] & 0xFFFFFF);
      }
    }
    ::DeleteObject(bitmap);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(test_support::SaveWindowPicture(window, "meetplanner_pictures", picture));
  });
}

bool Has(const std::vector<std::uint32_t>& pixels, std::uint32_t color) {
  for (std::uint32_t pixel : pixels) {
    if (pixel == (color & 0xFFFFFF)) return true;
  }
  return false;
}

// The box is drawn with its mark, clear and ticked: with the check marks
// of the product's look, and under high contrast with the system's colours.
TEST_F(WarningDialogTest, TheBoxShowsItsMarkInNormalAndHighContrastModes) {
  std::vector<std::uint32_t> clear, ticked, contrastClear, contrastTicked;
  {
    WarningDriver driver({BoxPicture(&clear, "warning_box_clear.png"), Click(L"chk_notshowagain"),
                          BoxPicture(&ticked, "warning_box_ticked.png"), Click(L"btn_back")});
    CDuiWarningWithNotShowAgain warning(kDurationWarningId);
    EXPECT_EQ(warning.ShowModal(), kWarningBack);
    EXPECT_TRUE(driver.stepsTaken());
  }
  Clean();  // Back stored the ticked box
  const auto previous = DuiLib::CHighContrast::SetModeQuery(&HighContrastOn);
  DuiLib::CHighContrast::Instance()->ResetHighContrastMode();
  {
    WarningDriver driver(
        {BoxPicture(&contrastClear, "warning_box_clear_high_contrast.png"), Click(L"chk_notshowagain"),
         BoxPicture(&contrastTicked, "warning_box_ticked_high_contrast.png"), Click(L"btn_back")});
    CDuiWarningWithNotShowAgain warning(kDurationWarningId);
    EXPECT_EQ(warning.ShowModal(), kWarningBack);
    EXPECT_TRUE(driver.stepsTaken());
  }
  const DWORD selected = DuiLib::HighContrastGetColor(DuiLib::kHCCSelectedBack);
  DuiLib::CHighContrast::SetModeQuery(previous);
  DuiLib::CHighContrast::Instance()->ResetHighContrastMode();

  ASSERT_FALSE(clear.empty());
  EXPECT_NE(clear, ticked);
  EXPECT_TRUE(Has(ticked, 0x0E72ED));  // the ticked mark's blue
  EXPECT_FALSE(Has(clear, 0x0E72ED));
  ASSERT_EQ(contrastClear.size(), clear.size());
  EXPECT_NE(contrastClear, contrastTicked);
  EXPECT_NE(contrastTicked, ticked);
  EXPECT_TRUE(Has(contrastTicked, selected)) << std::hex << selected;
  EXPECT_FALSE(Has(contrastClear, selected)) << std::hex << selected;
}

}  // namespace
