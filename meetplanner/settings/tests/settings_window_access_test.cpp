// The settings window as keyboard and screen-reader users meet it: locked
// options refuse both, every element is read with a name from the resource
// module, an unmeetable password rule is said, an alternate host that is no
// address is refused with its reason, and the join-before-host box is read
// with the time the keyboard chose.
#include <gtest/gtest.h>

#include "settings_window_driver.h"

namespace {

using namespace settings_window_test;
namespace proto = com::quorvex::webapp::proto;
using winhelpers::FromUtf8;
using winhelpers::ToUtf8;

TEST_F(SettingsWindowTest, ALockedSettingsControlIsDisabledAndTheProfilesValueIsSent) {
  DuiLib::EnableAccSupport(1);
  struct Case {
    const char* what;
    int bit;  // of the profile's lock word
    std::int64_t userOption, userOption3;
    const char* config;
    std::uint32_t capabilities;
    bool more;               // the control is among the advanced options
    const wchar_t* control;  // the user tries to change it
    const char* key;         // and the settings still carry the profile's value (none: not sent)
    const char* kept;
  } const cases[] = {
      {"host video", 1, 0, 0, "{}", 0, false, L"radiobtn_hostvideoon", "enableHostVideo", "false"},
      {"participants' video", 2, 0, 0, "{}", 0, false, L"radiobtn_attendeevideoon", "enableParticipantsVideo",
       "false"},
      {"audio type", 3, 0, 0, "{}", 0, false, L"radiobtn_audio_voip", "audioOption", "2"},
      {"join before host", 4, 0, 0, "{}", 0, true, L"chk_joinbeforehost", "enableJBH", "false"},
      {"mute on entry", 5, 0, 0, "{}", kCapMuteOnEntry, true, L"chk_muteuponentry", "muteOnEntry", "false"},
      {"automatic recording in the cloud", 9, (1LL << 5) | (1LL << 28) | (1LL << 30), 0, "{}",
       kCapAutoRecording, true, L"radiobtn_local_record", "enableAutoRecordingCloud", "true"},
      {"public event", 11, 0, 1LL << 3, "{}", kCapPublicEvent, true, L"chk_publicEvent",
       "enableMeetingToPublicEvent", "false"},
      {"audio watermark", 12, 0, 1LL << 7, kSignedInConfig, kCapAudioWatermark | kCapMeetingAuth, true,
       L"chk_audiowatermark", "enableAudioWatermark", "true"},
      {"personal meeting ID", 16, 0, 1LL << 8, "{\"roomMeetingId\":1234567890}", 0, false, L"new_meetingid",
       "usePMI", "true"},
      {"waiting room", 17, 0, 1LL << 9, "{}", kCapWaitingRoom, true, L"chk_waitingroom", "enableWaitingRoom",
       "true"},
      // The meeting's settings do not carry the join link's place.
      {"join link in the location", 18, 0, 0, "{}", 0, true, L"chk_url_in_location", nullptr, nullptr},
  };
  struct Way {
    const char* name;
    Step (*attempt)(const wchar_t*);
  } const ways[] = {{"keyboard", &SpaceOn}, {"accessibility", &AccAction}};
  for (const Case& c : cases) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(c.what) + " by " + way.name);
      info_ = LockedAccount(1LL << c.bit, c.userOption, c.userOption3, c.config);
      g_capabilities = c.capabilities;
      CDuiSettingWnd window(L"[]", L"");
      bool enabled = true, unavailable = false;
      std::vector<Step> steps;
      if (c.more) steps.push_back(Press(L"btn_more"));
      steps.push_back(way.attempt(c.control));
      steps.push_back([&](CDuiSettingWnd& shown) {
        DuiLib::CControlUI* control = Find(shown, c.control);
        if (control == nullptr) return false;
        enabled = control->IsEnabled();
        unavailable = AccUnavailable(control);
        return true;
      });
      steps.push_back(Press(L"btn_continue"));
      WindowDriver driver(window, steps);
      ASSERT_EQ(window.ShowModal(nullptr), kSettingContinue);
      EXPECT_FALSE(enabled);
      EXPECT_TRUE(unavailable);
      if (c.key != nullptr) {
        EXPECT_EQ(winhelpers::WriteCompactJson(SettingsOf(window)[c.key]), std::string(c.kept) + "\n");
      }
    }
  }
  DuiLib::EnableAccSupport(0);
}

TEST_F(SettingsWindowTest, ScreenReadersHearTheResourceModulesNamesInPlaceOfMarkupAndCodes) {
  DuiLib::EnableAccSupport(1);
  Json::Value reply(Json::objectValue);
  reply["publiceventlisturl"] = "https://events.example.com/list";
  // The personal meeting ID is barred: its warning shows, with its close box.
  reply["roomMeetingId"] = 1234567890;
  reply["userOption3"] = Json::Value::Int64(1LL << 39);
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  profile.set_user_option3((1LL << 3) | (1LL << 37));  // the public event, more regions
  for (const char* region : {"US:us1", "EU:eu-central", "LA:sa-east", "XX:Alpha"})
    profile.add_dc_regions(region);
  reply["proto"] = ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  info_ = std::make_unique<CGlobalInfo>();
  info_->SetProfileText(FromUtf8(winhelpers::WriteCompactJson(reply)));
  g_capabilities = kCapAlternateHosts | kCapInviteLanguage | kCapPublicEvent | kCapRegionCustomization;

  // Each name the resource module must give: a missing one reads empty.
  struct Name {
    const wchar_t* control;
    UINT id;
    enum { kWhole, kStart, kEnd } part;
  } const names[] = {
      {L"lb_needUpgrade", 152, Name::kWhole},    {L"btn_more", 170, Name::kWhole},
      {L"btn_less", 171, Name::kWhole},          {L"txt_publicEvent", 177, Name::kEnd},
      {L"combo_schedulefor", 178, Name::kStart}, {L"icon_disablepmi_warning_close", 256, Name::kWhole},
  };
  std::vector<std::pair<std::wstring, std::wstring>> heard;  // (name, what the string says)
  std::vector<std::wstring> languages, regions;
  std::wstring hostsEdit, hostsTitle;
  CDuiSettingWnd window(L"[]", L"");
  WindowDriver driver(window, {Press(L"btn_more"),
                               [&](CDuiSettingWnd& shown) {
                                 for (const Name& name : names) {
                                   const std::wstring text = LoadPlannerString(name.id);
                                   EXPECT_FALSE(text.empty()) << name.id;
                                   const std::wstring read = AccName(Find(shown, name.control));
                                   const bool found = name.part == Name::kWhole   ? read == text
                                                      : name.part == Name::kStart ? StartsWith(read, text)
                                                                                  : EndsWith(read, text);
                                   EXPECT_TRUE(found)
                                       << ToUtf8(name.control) << " reads " << ToUtf8(read.c_str());
                                 }
                                 auto* list = static_cast<DuiLib::CComboUI*>(
                                     Find(shown, L"combo_inviteLanguage")->GetInterface(L"Combo"));
                                 for (int i = 0; list != nullptr && i < list->GetCount(); ++i)
                                   languages.push_back(AccName(list->GetItemAt(i)));
                                 for (const DataCenterRegionItem& item : shown.RegionItems())
                                   regions.push_back(item.checkbox->GetText().GetData());
                                 hostsEdit = AccName(shown.GetAlternateHostBox()->GetRichEdit());
                                 hostsTitle = Find(shown, L"lb_alternatehost")->GetText().GetData();
                                 return true;
                               },
                               Press(L"btn_cancel")});
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  DuiLib::EnableAccSupport(0);

  // Each invitation language is read as one.
  const std::wstring suffix = LoadPlannerString(188);
  ASSERT_FALSE(suffix.empty());
  ASSERT_EQ(languages.size(), 10u);
  EXPECT_EQ(languages[0], LoadPlannerString(180) + L" " + suffix);
  for (const std::wstring& language : languages)
    EXPECT_TRUE(EndsWith(language, suffix)) << ToUtf8(language.c_str());
  // The regions by their codes' names, sorted by the profile's names; an
  // unknown code keeps the profile's.
  for (UINT id : {270u, 272u, 278u}) EXPECT_FALSE(LoadPlannerString(id).empty()) << id;
  EXPECT_EQ(regions, (std::vector<std::wstring>{L"Alpha", LoadPlannerString(272), LoadPlannerString(278),
                                                LoadPlannerString(270)}));
  // The alternate hosts' edit is read with its row's title.
  ASSERT_FALSE(hostsTitle.empty());
  EXPECT_TRUE(StartsWith(hostsEdit, hostsTitle + L" ")) << ToUtf8(hostsEdit.c_str());
}

// A screen reader walking the whole window of an account with third-party
// audio meets no element without a name: the list of its four audio
// choices and the box for the provider's text, still empty, are read with
// their labels. Layout panes and a group without a caption are passed
// through unsaid, so they need none.
TEST_F(SettingsWindowTest, EveryElementAScreenReaderMeetsHasAName) {
  DuiLib::EnableAccSupport(1);
  info_ = SignedInWithThirdPartyAudio();
  CDuiSettingWnd window(L"[]", L"");
  window.SetData(L"{\"audioOption\":3}");
  std::vector<test_support::AccElement> elements;
  std::wstring audioTitle, thirdPartyTitle;
  bool listShown = false;
  WindowDriver driver(window, {Press(L"btn_more"),
                               [&](CDuiSettingWnd& shown) {
                                 elements = test_support::AccElements(shown.GetHWND());
                                 audioTitle = Find(shown, L"group_audioOption")->GetText().GetData();
                                 thirdPartyTitle = Find(shown, L"radiobtn_audio_3rd")->GetText().GetData();
                                 listShown = Find(shown, L"audioLayout")->IsVisible();
                                 return true;
                               },
                               Press(L"btn_cancel")});
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  DuiLib::EnableAccSupport(0);
  ASSERT_TRUE(listShown) << "four audio choices stand in the list";
  ASSERT_FALSE(elements.empty());
  std::vector<std::string> lists, texts;
  for (const test_support::AccElement& element : elements) {
    if (element.role == ROLE_SYSTEM_LIST) lists.push_back(element.name);
    if (element.role == ROLE_SYSTEM_TEXT) texts.push_back(element.name);
    if (element.role == ROLE_SYSTEM_PANE || element.role == ROLE_SYSTEM_GROUPING) continue;
    EXPECT_FALSE(element.name.empty()) << "an element of role " << element.role << " has no name";
  }
  EXPECT_EQ(lists, (std::vector<std::string>{ToUtf8(audioTitle.c_str())}));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind(ToUtf8(thirdPartyTitle.c_str()), 0), 0u) << texts[0];
}

// A password is on by default and the account asks for at least 300
// characters, more than any password can have: the window says so where
// the password's error shows, in each language, and Continue stays held
// until the user turns the password off.
TEST_F(SettingsWindowTest, APasswordRuleNoPasswordCanMeetIsSaidAndHoldsContinue) {
  DuiLib::EnableAccSupport(1);
  Json::Value reply(Json::objectValue);
  reply["useRandomPasswordByDefault"] = true;
  reply["passwordRulesOption"] = 20;  // a digit and a special character
  reply["passwordMinLength"] = 300;
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  reply["proto"] = ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  info_ = std::make_unique<CGlobalInfo>();
  info_->SetProfileText(FromUtf8(winhelpers::WriteCompactJson(reply)));
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  const LANGID languages[] = {
      MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH),
      MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN), 0x0404};
  for (LANGID language : languages) {
    SCOPED_TRACE(language);
    g_uiLanguage = language;
    const std::wstring message = LoadPlannerString(setting_wnd_string::kPasswordRuleUnmeetable);
    ASSERT_FALSE(message.empty());
    // What the user meets: the error row's name, whether it shows and fits,
    // Continue's state and the password's text.
    struct Seen {
      std::wstring name;
      LONG state = -1;
      bool cut = false;
      LONG continueState = -1;
      std::wstring password;
    };
    auto look = [](CDuiSettingWnd& shown, Seen* seen) {
      DuiLib::CControlUI* error = Find(shown, L"lb_pwderr_info");
      seen->name = AccName(error);
      seen->state = AccState(error);
      for (const std::wstring& text : CutTexts(shown))
        seen->cut = seen->cut || text.rfind(L"lb_pwderr_info", 0) == 0;
      seen->continueState = AccState(Find(shown, L"btn_continue"));
      seen->password = Find(shown, L"edit_pwd")->GetText().GetData();
      return true;
    };
    Seen opened, off, on;
    meetplanner_test::AlertRecorder recorder;
    // The announcer, as the component's global state makes it.
    ASSERT_EQ(CPluginAccNotifyCenter::Instance().AccInitNotification(), 1);
    CDuiSettingWnd window(L"[]", L"");
    WindowDriver driver(window,
                        {[&](CDuiSettingWnd& shown) { return look(shown, &opened); }, Key(VK_RETURN),
                         Press(L"btn_continue"), SpaceOn(L"chk_password"),
                         [&](CDuiSettingWnd& shown) { return look(shown, &off); }, SpaceOn(L"chk_password"),
                         [&](CDuiSettingWnd& shown) { return look(shown, &on); }, Press(L"btn_cancel")});
    // Neither Enter nor Continue got through.
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);

    for (const Seen* seen : {&opened, &on}) {
      EXPECT_EQ(seen->name, message) << ToUtf8(seen->name.c_str());
      EXPECT_EQ(seen->state & STATE_SYSTEM_INVISIBLE, 0);
      EXPECT_FALSE(seen->cut);
      EXPECT_NE(seen->continueState & STATE_SYSTEM_UNAVAILABLE, 0);
      EXPECT_EQ(seen->password, L"");
    }
    // Without a password the rule is not the meeting's business.
    EXPECT_NE(off.state & STATE_SYSTEM_INVISIBLE, 0);
    EXPECT_EQ(off.continueState & STATE_SYSTEM_UNAVAILABLE, 0);
    // Heard when it showed: at the opening and when the password came back.
    const std::vector<std::wstring> heard = recorder.Heard(2);
    EXPECT_EQ(heard, (std::vector<std::wstring>{message, message}));
    CPluginAccNotifyCenter::Instance().AccUninitNotification();
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
  DuiLib::EnableAccSupport(0);
}

// The join-before-host box is read with the time chosen in its list: a
// keyboard user opens the list, moves to another time and takes it.
TEST_F(SettingsWindowTest, TheJoinBeforeHostBoxIsReadWithTheTimeTheKeyboardChose) {
  DuiLib::EnableAccSupport(1);
  SignIn(1LL << 27);  // the account lets the host choose the time
  g_capabilities = kCapJbhTime;
  CDuiSettingWnd window(L"[]", L"");
  window.SetData(L"{\"enableJBH\":true,\"jbhPriorTime\":5}");
  std::wstring before, after, beforeStart;
  WindowDriver driver(window, {Press(L"btn_more"),
                               [&](CDuiSettingWnd& shown) {
                                 DuiLib::CControlUI* list = Find(shown, L"combo_jbhtime");
                                 if (list == nullptr || !list->IsVisible()) return false;
                                 before = AccName(Find(shown, L"chk_joinbeforehost"));
                                 beforeStart = Find(shown, L"lb_jhbbeforestart")->GetText().GetData();
                                 ::SetForegroundWindow(shown.GetHWND());
                                 shown.GetPaintManager()->SetFocus(list);
                                 return true;
                               },
                               Key(VK_DOWN),  // opens the list
                               Key(VK_DOWN),  // the next time
                               Key(VK_RETURN),
                               [&](CDuiSettingWnd& shown) {
                                 after = AccName(Find(shown, L"chk_joinbeforehost"));
                                 return true;
                               },
                               Press(L"btn_continue")});
  EXPECT_EQ(window.ShowModal(nullptr), kSettingContinue);
  DuiLib::EnableAccSupport(0);
  ASSERT_FALSE(beforeStart.empty());
  const std::wstring minutes = L" " + LoadPlannerString(setting_wnd_string::kJbhMinutes) + L" " + beforeStart;
  EXPECT_TRUE(EndsWith(before, L"5" + minutes)) << ToUtf8(before.c_str());
  EXPECT_TRUE(EndsWith(after, L"10" + minutes)) << ToUtf8(after.c_str());
  EXPECT_EQ(SettingsOf(window)["jbhPriorTime"].asInt(), 10);
}

// A text left in the alternate hosts' box by Tab that is no address (a
// name that matches nobody, a half address, a name of the results that was
// not chosen) is refused with its reason on a line under the box, in each
// language at 96 and 240 DPI: the line shows whole and uncrowded, is read
// by its text, is heard each time the box is left so, and is read with the
// box when the user comes back to it; Continue waits. A mended text takes
// the line away and lets Continue go.
TEST_F(SettingsWindowTest, AnAlternateHostThatIsNoAddressIsRefusedWithItsReasonShownAndHeard) {
  DuiLib::EnableAccSupport(1);
  SignIn();
  g_capabilities = kCapAlternateHosts;
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  const wchar_t* const refusedTexts[] = {L"zzzq", L"someone@", L"an"};
  // What the user meets once Tab left the box.
  struct Seen {
    bool left = false;  // the focus went on
    bool shown = false;
    std::wstring name;
    LONG state = -1;
    std::wstring boxName;
    std::vector<std::wstring> faults;  // the line cut, crowded or out of the window
    LONG continueState = -1;
  };
  // Types `text` over whatever the box holds, as a user who went back into it.
  const auto typeInBox = [](const wchar_t* text) -> Step {
    return [text](CDuiSettingWnd& shown) {
      CBuddySelectBoxUI* box = shown.GetAlternateHostBox();
      if (box == nullptr || !box->IsVisible() || box->GetRichEdit() == nullptr) return false;
      shown.GetPaintManager()->SetFocus(box->GetRichEdit());
      box->GetRichEdit()->SetSelAll();
      for (const wchar_t* ch = text; *ch != L'\0'; ++ch) ::PostMessageW(shown.GetHWND(), WM_CHAR, *ch, 1);
      return true;
    };
  };
  const auto look = [](Seen* seen) -> Step {
    return [seen](CDuiSettingWnd& shown) {
      CBuddySelectBoxUI* box = shown.GetAlternateHostBox();
      seen->left = shown.GetPaintManager()->GetFocus() != box->GetRichEdit();
      DuiLib::CControlUI* line = Find(shown, L"lb_alternatehost_error");
      seen->shown = line != nullptr && line->IsVisible();
      seen->name = AccName(line);
      seen->state = AccState(line);
      seen->boxName = AccName(box->GetRichEdit());
      shown.GetPaintManager()->RunPendingLayout();
      for (const auto& found : {CutTexts(shown), CrowdedTexts(shown)}) {
        for (const std::wstring& fault : found) {
          if (StartsWith(fault, L"lb_alternatehost_error")) seen->faults.push_back(fault);
        }
      }
      // In the options' view, as the user sees it.
      const RECT view = Find(shown, L"rootOptionPanel")->GetPos(true);
      if (seen->shown && !Inside(line->GetPos(true), view))
        seen->faults.push_back(L"lb_alternatehost_error " +
                               std::wstring(FromUtf8(Text(line->GetPos(true))).c_str()) +
                               L" outside the options' view " + std::wstring(FromUtf8(Text(view)).c_str()));
      seen->continueState = AccState(Find(shown, L"btn_continue"));
      return true;
    };
  };
  for (const UiLanguage& language : kResourceLanguages) {
    for (const UINT dpi : {96u, 240u}) {
      SCOPED_TRACE(std::string(language.name) + " at " + std::to_string(dpi) + " DPI");
      g_uiLanguage = language.language;
      const std::wstring message = LoadPlannerString(setting_wnd_string::kAlternateHostRefused);
      ASSERT_FALSE(message.empty());
      Seen refused[3], mended;
      meetplanner_test::AlertRecorder recorder;
      // The announcer, as the component's global state makes it.
      ASSERT_EQ(CPluginAccNotifyCenter::Instance().AccInitNotification(), 1);
      CDuiSettingWnd window(L"[]", L"");
      window.SetInvitees(L"[{\"email\":\"ann@x.com\",\"displayName\":\"Ann Lee\"}]");
      std::vector<Step> steps;
      if (dpi != 96) steps.push_back(DpiChange(dpi));
      steps.push_back(Press(L"btn_more"));
      for (int i = 0; i < 3; ++i) {
        steps.insert(steps.end(), {typeInBox(refusedTexts[i]), Key(VK_TAB), look(&refused[i])});
      }
      // An address ended by ';' becomes a person, and the box is empty.
      steps.insert(steps.end(), {typeInBox(L"ann@x.com;"), Key(VK_TAB), look(&mended), Press(L"btn_cancel")});
      WindowDriver driver(window, steps);
      EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);

      for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(ToUtf8(refusedTexts[i]));
        const Seen& seen = refused[i];
        EXPECT_TRUE(seen.left);
        ASSERT_TRUE(seen.shown) << "no line says why the text was refused";
        EXPECT_EQ(seen.name, message) << ToUtf8(seen.name.c_str());
        EXPECT_EQ(seen.state & STATE_SYSTEM_INVISIBLE, 0);
        EXPECT_TRUE(EndsWith(seen.boxName, message)) << ToUtf8(seen.boxName.c_str());
        for (const std::wstring& fault : seen.faults) ADD_FAILURE() << ToUtf8(fault.c_str());
        EXPECT_NE(seen.continueState & STATE_SYSTEM_UNAVAILABLE, 0);
      }
      EXPECT_TRUE(mended.left);
      EXPECT_FALSE(mended.shown);
      EXPECT_FALSE(EndsWith(mended.boxName, message)) << ToUtf8(mended.boxName.c_str());
      EXPECT_EQ(mended.continueState & STATE_SYSTEM_UNAVAILABLE, 0);
      // Heard each time the box was left with a text it refused.
      EXPECT_EQ(recorder.Heard(3), (std::vector<std::wstring>{message, message, message}));
      CPluginAccNotifyCenter::Instance().AccUninitNotification();
    }
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
  DuiLib::EnableAccSupport(0);
}

}  // namespace
