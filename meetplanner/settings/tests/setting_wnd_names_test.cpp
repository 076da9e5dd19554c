// The names a screen reader hears for the settings window's controls, read
// through each control's accessibility object as a screen reader reads them.
#include "settings/setting_wnd_names.h"

#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <duilib/accessibility/acc_proxy_object.h>
#include <duilib/accessibility/acc_support.h>
#include <duilib/controls/control_ui.h>
#include <duilib/markup/dialog_builder.h>
#include <duilib/window/paint_manager_ui.h>
#include <duilib/window/window_wnd.h>

#include <string>

namespace {

using namespace DuiLib;

// Answers the name queries of its controls as the settings window does.
class NamesWindow : public CWindowWnd, public INotifyUI {
 public:
  // WS_POPUP without WS_VISIBLE keeps the window hidden, which is enough for name queries. Create
  // sends WM_CREATE before it returns, so the manager is already initialised when the constructor
  // ends.
  NamesWindow() { Create(nullptr, L"names", WS_POPUP, 0, 0, 0, 400, 600, nullptr, 100, nullptr, false); }
  void Notify(TNotifyUI& msg) override { AnswerAccNameQuery(msg); }
  ~NamesWindow() override {
    // The window is destroyed here, while the manager still exists, because the messages sent
    // during destruction still reach HandleMessage and the manager.
    if (GetHWND() != nullptr) ::DestroyWindow(GetHWND());
  }
  CPaintManagerUI manager;

 protected:
  const wchar_t* GetWindowClassName() const override { return L"SettingsNamesTestWindow"; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The manager must be given the window handle before it is offered any message. Messages that
    // arrive before WM_CREATE find no paint window below and go to the base class.
    if (message == WM_CREATE) manager.Init(GetHWND());
    LRESULT result = 0;
    if (manager.GetPaintWindow() != nullptr && manager.MessageHandler(message, wParam, lParam, result))
      return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
  }
};

// Only the controls the names read, under their layout names; the control
// kinds do not matter for the names.
const wchar_t kLayout[] =
    L"<Window size=\"400,600\"><VerticalLayout>"
    L"<Label name=\"lb_needUpgrade\" text=\"Upgrade {a}now{/a}\"/>"
    L"<Label name=\"group_meetingidOption\" text=\"Meeting ID\"/>"
    L"<Option name=\"new_meetingid\" text=\"Generate\"/>"
    L"<Option name=\"personal_meetingid\" text=\"Personal\"/>"
    L"<CheckBox name=\"chk_password\" text=\"Require password\"/>"
    L"<Edit name=\"edit_pwd\"/>"
    L"<Label name=\"group_videoOption\" text=\"Video\"/>"
    L"<Label name=\"lb_videooptionhosttitle\" text=\"Host:\"/>"
    L"<Option name=\"radiobtn_hostvideooff\" text=\"Off\"/>"
    L"<Label name=\"group_audioOption\" text=\"Audio\"/>"
    L"<TileLayout name=\"audioLayout\"><Option name=\"radiobtn_audio_voip\" text=\"Computer\"/>"
    L"<Option name=\"radiobtn_audio_3rd\" text=\"Other provider\"/></TileLayout>"
    L"<RichEdit name=\"edit_3rdPartyAudio\" text=\"Dial 555\"/>"
    L"<CheckBox name=\"chk_joinbeforehost\" text=\"Join before host\"/>"
    L"<Label name=\"combo_jbhtime\" text=\"10 minutes\"/>"
    L"<Label name=\"lb_jhbbeforestart\" text=\"before start\"/>"
    L"<CheckBox name=\"chk_auto_record\" text=\"Record\"/>"
    L"<Option name=\"radiobtn_cloud_record\" text=\"In the cloud\"/>"
    L"<Label name=\"combo_authlist\" text=\"Any account\"/>"
    L"<Label name=\"link_domain_edit\" text=\"Edit\"/>"
    L"</VerticalLayout></Window>";

// Stands in for the string table. 152 replaces the upgrade label's marked-up text, and 259 and 223
// are the two join-before-host texts that SetJoinBeforeHostText picks for true and false.
Brm::CStringT<wchar_t> Strings(unsigned id) {
  switch (id) {
    case 152:
      return L"Upgrade your account";
    case 223:
      return L"Allow joining before the host";
    case 259:
      return L"Allow joining";
    default:
      return L"";
  }
}

class SettingWndNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The switch takes no window, so it holds beyond this test. It is turned on before the
    // controls are built, and TearDown turns it off again for the next test.
    EnableAccSupport(1);
    ASSERT_NE(window_.GetHWND(), nullptr);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(STRINGorID(kLayout), nullptr, nullptr, &window_.manager);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(window_.manager.AttachDialog(root));
    // Without this registration the name queries would not reach NamesWindow::Notify, and the
    // controls would be read without the names under test.
    window_.manager.AddNotifier(&window_);
  }
  void TearDown() override { EnableAccSupport(0); }

  std::wstring NameOf(const wchar_t* control) {
    CControlUI* found = window_.manager.FindControl(control);
    if (!found || !found->GetAccProxyObject()) return L"<none>";
    VARIANT self;
    // VT_I4 with CHILDID_SELF asks for the name of the object itself, not of one of its children.
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    if (found->GetAccProxyObject()->get_accName(self, &name) != S_OK) return L"<failed>";
    // The caller owns the returned BSTR, so its text is copied before it is freed.
    std::wstring text = name ? name : L"";
    ::SysFreeString(name);
    return text;
  }

  NamesWindow window_;
};

// Enough for failure messages: ASCII passes through and every other character becomes '?'.
std::string Utf8(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

TEST_F(SettingWndNamesTest, ControlsAreReadWithTheirGroupsAndLabels) {
  // With the time list hidden, the join-before-host box is expected to read as its own text alone.
  // The next test covers the longer name.
  window_.manager.FindControl(L"combo_jbhtime")->SetVisible(false);
  window_.manager.FindControl(L"edit_pwd")->SetText(L"722048");
  SetAccessibleNames(window_.manager, &Strings);
  struct Case {
    const wchar_t* control;
    const wchar_t* name;
  } const cases[] = {
      {L"lb_needUpgrade", L"Upgrade your account"},
      {L"new_meetingid", L"Meeting ID Generate"},
      {L"personal_meetingid", L"Meeting ID Personal"},
      {L"edit_pwd", L"Require password"},  // the password is its value, not its name
      {L"audioLayout", L"Audio"},          // the list of the audio choices
      {L"edit_3rdPartyAudio", L"Other provider Dial 555"},
      // The group's title and the row's title are read as words.
      {L"radiobtn_hostvideooff", L"Video Host: Off"},
      {L"radiobtn_audio_voip", L"Audio Computer"},
      {L"radiobtn_cloud_record", L"Record In the cloud"},
      {L"combo_authlist", L"Any account"},  // no text in "chk_signedinuser": no prefix
      {L"link_domain_edit", L"Edit"},       // no "domain_digest": left alone
      {L"chk_joinbeforehost", L"Join before host"},
  };
  // Each name is the title followed by the control's own text. For new_meetingid the group gives
  // "Meeting ID" and the option "Generate", which makes "Meeting ID Generate".
  for (const Case& c : cases) {
    EXPECT_EQ(NameOf(c.control), c.name) << Utf8(c.control);
  }
}

TEST_F(SettingWndNamesTest, JoinBeforeHostIsReadWithItsTimeWhileThatShows) {
  SetAccessibleNames(window_.manager, &Strings);
  // Three texts are joined here: the box's, the chosen time and the label after it. The time list
  // carries the same full name, so either stop tells the whole setting.
  EXPECT_EQ(NameOf(L"chk_joinbeforehost"), L"Join before host 10 minutes before start");
  EXPECT_EQ(NameOf(L"combo_jbhtime"), L"Join before host 10 minutes before start");

  window_.manager.FindControl(L"combo_jbhtime")->SetVisible(false);
  // The refresh comes after the visibility change because the name depends on whether the time
  // list shows at that moment.
  UpdateJbhAccessibleNames(window_.manager);
  EXPECT_EQ(NameOf(L"chk_joinbeforehost"), L"Join before host");

  // A new text for the box must reach its accessible name too, with no further refresh call from
  // here.
  SetJoinBeforeHostText(window_.manager, &Strings, true);
  EXPECT_EQ(NameOf(L"chk_joinbeforehost"), L"Allow joining");
  SetJoinBeforeHostText(window_.manager, &Strings, false);
  EXPECT_EQ(NameOf(L"chk_joinbeforehost"), L"Allow joining before the host");
}

TEST_F(SettingWndNamesTest, NothingIsSetWhileAccessibilityIsOff) {
  EnableAccSupport(0);
  SetAccessibleNames(window_.manager, &Strings);  // no proxies: must not crash
  EnableAccSupport(1);
  // Once support is on again the option reads as its bare text, without the "Meeting ID" prefix,
  // which proves that the earlier call left nothing behind.
  EXPECT_EQ(NameOf(L"new_meetingid"), L"Generate");
}

}  // namespace
