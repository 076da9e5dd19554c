// The settings window's options of who may join and of automatic recording,
// shown for real and driven as their user meets them: More opens the
// options, boxes and buttons are activated as a click or Space does, the
// authentication list is chosen from with the keyboard, the domain link
// opens the domain editor, which is typed into and saved. The meeting
// client never reports the capabilities these options wait for: the tests
// set them through the window's capability seam.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "control_acc.h"
#include "duilib/controls/combo_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/link_opener.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/requests/planner_strings.h"
#include "record_text.h"
#include "settings/auth_record_texts.h"
#include "settings/dui_setting_wnd.h"
#include "settings/pmi_change_reminder.h"
#include "settings/select_countries.h"
#include "settings/setting_gates.h"
#include "settings_window_script.h"
#include "test_support/window_picture.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

namespace {

namespace proto = com::quorvex::webapp::proto;
using settings_test::Checked;
using settings_test::Find;
using settings_test::g_capabilities;
using settings_test::Press;
using settings_test::Script;
using settings_test::Shown;
using winhelpers::FromUtf8;
using winhelpers::ToUtf8;

using SettingWndAuthTest = settings_test::SettingWindowTest;

std::wstring Text(CDuiSettingWnd& window, const wchar_t* name) {
  DuiLib::CControlUI* control = Find(window, name);
  return control != nullptr ? control->GetText().GetData() : L"<none>";
}

// The window hands its settings out as wide text, while the parser takes UTF-8, hence the
// conversion. Text that does not parse is reported here but does not stop the test; the
// comparisons that follow then run on whatever was parsed. The callers read the data after
// ShowModal has answered kSettingContinue.
Json::Value Data(CDuiSettingWnd& window) {
  Brm::CStringT<wchar_t> settings;
  window.GetData(settings);
  Json::Value data;
  EXPECT_TRUE(winhelpers::ParseJson(ToUtf8(settings.c_str()), &data));
  return data;
}

// Chooses entry `steps` rows below the current one of a combo box with the
// keyboard: the keys wait in the queue of the drop-down's loop, which the
// activation runs.
void ChooseBelow(CDuiSettingWnd& window, const wchar_t* name, int steps) {
  // A fatal check ends this helper, not the script step that called it. The combo box must be
  // visible, so a caller that has to check a box first does so in an earlier step.
  DuiLib::CControlUI* combo = Find(window, name);
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(combo->IsVisible());
  combo->SetFocus();
  // The keys have to be posted before Activate, which runs the list's own loop and so does not
  // return until the list closes. With `steps` 0 there is no Down key, and Return picks the
  // current row again; "the same option" case relies on that.
  for (int i = 0; i < steps; ++i) settings_test::PostKey(window.GetHWND(), VK_DOWN);
  settings_test::PostKey(window.GetHWND(), VK_RETURN);
  combo->Activate();
}

// Reads the rows in list order, top to bottom, from the combo box itself, so the list need not be
// dropped down. The name must belong to a control of the window; if that control hands out no
// Combo interface, the result is an empty list.
std::vector<std::wstring> Entries(CDuiSettingWnd& window, const wchar_t* name) {
  std::vector<std::wstring> entries;
  auto* combo = static_cast<DuiLib::CComboUI*>(Find(window, name)->GetInterface(L"Combo"));
  for (int i = 0; combo != nullptr && i < combo->GetCount(); ++i)
    entries.push_back(combo->GetItemAt(i)->GetText().GetData());
  return entries;
}

// The client and account that offer automatic recording, local and cloud
// as the profile says.
proto::UserProfile RecordingProfile(bool local, bool cloud, bool byDefault, bool cloudByDefault) {
  // Packs four answers into the option bits. Bit 51 works the other way round: it is set when
  // local recording is not offered, so a profile with local recording alone is 0. Both kinds, on
  // by default and cloud by default, set bits 28, 5 and 30, which makes 1342177312. The constants
  // are 1LL because bit 51 does not fit a 32-bit integer.
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  long long option = 0;
  if (!local) option |= 1LL << 51;
  if (cloud) option |= 1LL << 28;
  if (byDefault) option |= 1LL << 5;
  if (cloudByDefault) option |= 1LL << 30;
  profile.set_user_option(option);
  return profile;
}

// Runs five profiles through the same three steps: look at the collapsed window and press More,
// check the box's starting state and make the case's presses, then check the local/cloud choice
// and continue. What was saved is read after the window has closed.
TEST_F(SettingWndAuthTest, AutoRecordingOffersWhatTheProfileOffersAndSavesTheChoice) {
  struct Case {
    const char* what;
    // What the profile offers and has switched on, passed to RecordingProfile in this order.
    // `byDefault` is also the state the box is expected to have when the options open.
    bool local, cloud, byDefault, cloudByDefault;
    // The string that labels the box: 128 when local recording alone is offered, 127 for cloud
    // alone, 126 for both.
    UINT text;
    // Pressed in this order within one step. In "both, cloud chosen" the box comes first, since
    // the radio buttons belong to the choice that its check mark brings up. An empty list leaves
    // the defaults untouched.
    std::vector<const wchar_t*> presses;  // after More
    // True when both kinds are offered and the box ends up checked. With one kind offered there is
    // nothing to choose, so the panel stays hidden even though the box is checked.
    bool choiceShown;                     // the local/cloud choice, box checked
    bool savedLocal, savedCloud;
  } const cases[] = {
      {"local only, checked", true, false, false, false, 128, {L"chk_auto_record"}, false, true, false},
      {"cloud only, checked", false, true, false, false, 127, {L"chk_auto_record"}, false, false, true},
      {"both, cloud chosen",
       true,
       true,
       false,
       false,
       126,
       {L"chk_auto_record", L"radiobtn_cloud_record"},
       true,
       false,
       true},
      {"both, local by default", true, true, true, false, 126, {}, true, true, false},
      {"both, cloud by default, then unchecked",
       true,
       true,
       true,
       true,
       126,
       {L"chk_auto_record"},
       false,
       false,
       false},
  };
  // A new sign-in and a new window for each case, so no choice carries over from the case before.
  // The account and the capabilities are set before the window is built.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SignIn("{}", RecordingProfile(c.local, c.cloud, c.byDefault, c.cloudByDefault));
    g_capabilities = kCapAutoRecording;
    CDuiSettingWnd window(L"[]", L"");
    // The steps are handed over before ShowModal, which does not return until the window closes,
    // and they run while it is open. The last step therefore has to press Continue or Cancel, or
    // the test would hang in ShowModal.
    Script script(window, {
                              [&](CDuiSettingWnd& w) {
                                EXPECT_FALSE(Shown(w, L"chk_auto_record")) << "collapsed";
                                // The label is compared while the box is still hidden: it has to
                                // be right before More is pressed, not set by the expanding.
                                EXPECT_EQ(Text(w, L"chk_auto_record"), LoadPlannerString(c.text));
                                Press(w, L"btn_more");
                              },
                              [&](CDuiSettingWnd& w) {
                                EXPECT_TRUE(Shown(w, L"chk_auto_record"));
                                // The box starts as the account's default says, so the same press
                                // checks it in the first three cases and unchecks it in the last
                                // one.
                                EXPECT_EQ(Checked(w, L"chk_auto_record"), c.byDefault);
                                for (const wchar_t* name : c.presses) Press(w, name);
                              },
                              [&](CDuiSettingWnd& w) {
                                // Read one step after the presses. For the last case the box was
                                // on by default and one press took the check mark away, so the
                                // panel must be gone and both kinds must be saved as false.
                                EXPECT_EQ(Shown(w, L"panel_auto_record"), c.choiceShown);
                                if (c.cloudByDefault) {
                                  // Unchecked, the radio buttons still show the cloud.
                                  EXPECT_TRUE(Checked(w, L"radiobtn_cloud_record"));
                                }
                                Press(w, L"btn_continue");
                              },
                          });
    // Fatal, because the saved data means nothing if the window was left in another way than by
    // Continue.
    ASSERT_EQ(window.ShowModal(nullptr), kSettingContinue);
    const Json::Value data = Data(window);
    // Compared as JSON values, not through asBool: a member that is missing reads as null, which
    // differs from false here but would pass as false with asBool. So both members have to be
    // written even when recording is off.
    EXPECT_EQ(data["enableAutoRecordingLocal"], Json::Value(c.savedLocal));
    EXPECT_EQ(data["enableAutoRecordingCloud"], Json::Value(c.savedCloud));
  }
}

// An account with two authentication options, the second admitting only
// users of listed domains.
constexpr char kAuthConfig[] =
    "{\"meetingAuths\":["
    "{\"authId\":\"any\",\"authName\":\"Anyone signed in\",\"authType\":0,\"defaultAuth\":true},"
    "{\"authId\":\"dom\",\"authName\":\"Company domains\",\"authType\":1,\"authDomain\":\"example.com\"}]}";

proto::UserProfile AuthProfile() {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_num_11(1);  // the account may restrict who joins
  return profile;
}

// Follows one choice from the unchecked box to the saved settings: check the box, move to the
// domain option, open the editor from the link, have a list refused, have a corrected list
// accepted, continue. The steps build on one another, so their order matters; step four, for
// instance, finds the domain row only because step three moved the list.
TEST_F(SettingWndAuthTest, ADomainOptionsListIsEditedCheckedAndSaved) {
  // While the test runs, launching a link does nothing and answers that it worked, so no browser
  // opens. The function that was set before is put back at the end.
  const DuiLib::LinkLaunchFunction previous = DuiLib::SetLinkLaunchFunction([](LPCWSTR) { return true; });
  SignIn(kAuthConfig, AuthProfile());
  g_capabilities = kCapMeetingAuth;
  CDuiSettingWnd window(L"[]", L"");
  Script script(window, {
                            [&](CDuiSettingWnd& w) {
                              EXPECT_FALSE(Shown(w, L"chk_signedinuser")) << "collapsed";
                              Press(w, L"btn_more");
                            },
                            [&](CDuiSettingWnd& w) {
                              EXPECT_TRUE(Shown(w, L"chk_signedinuser"));
                              // The account's settings hold no userOption3, whose bit 28 would
                              // switch the restriction on, so the box starts unchecked and the
                              // list stays hidden until it is pressed.
                              EXPECT_FALSE(Checked(w, L"chk_signedinuser"));
                              EXPECT_FALSE(Shown(w, L"combo_authlist"));
                              Press(w, L"chk_signedinuser");
                            },
                            [&](CDuiSettingWnd& w) {
                              // Two options: the list shows them in the account's order, the
                              // default chosen; it admits anyone signed in, so no domain row.
                              EXPECT_TRUE(Shown(w, L"combo_authlist"));
                              EXPECT_EQ(Entries(w, L"combo_authlist"),
                                        (std::vector<std::wstring>{L"Anyone signed in", L"Company domains"}));
                              EXPECT_EQ(Text(w, L"combo_authlist"), L"Anyone signed in");
                              EXPECT_FALSE(Shown(w, L"panel_domain_editor"));
                              // One row down from "Anyone signed in" is "Company domains". Its
                              // effects are looked at in the next step.
                              ChooseBelow(w, L"combo_authlist", 1);
                            },
                            [&](CDuiSettingWnd& w) {
                              ASSERT_NE(w.GetSelectedAuthItem(), nullptr);
                              EXPECT_EQ(w.GetSelectedAuthItem()->authId, L"dom");
                              EXPECT_TRUE(Shown(w, L"panel_domain_editor"));
                              EXPECT_TRUE(Shown(w, L"link_domain_edit"));
                              EXPECT_EQ(Text(w, L"domain_digest"), L"example.com");
                              // The control's text holds the link markup around string 248, so the
                              // expected text has to be built with the same tags.
                              EXPECT_EQ(Text(w, L"link_domain_edit"),
                                        L"{f 1}{a}" + LoadPlannerString(248) + L"{/a}{/f}");
                              // The picture is taken before the link opens the editor, so that it
                              // shows the settings window with the domain row and nothing in front
                              // of it.
                              test_support::SaveWindowPicture(w.GetHWND(), "meetplanner_settings_pictures",
                                                              "signed_in_domains.png");
                              // Sends the notification of an activated link, with the link control
                              // as its sender, straight to the window's paint manager. No mouse
                              // position inside the drawn text has to be worked out for it.
                              w.GetPaintManager()->SendNotify(Find(w, L"link_domain_edit"), L"link");
                            },
                            [&](CDuiSettingWnd& w) {
                              // The editor, owned by the window, shows the option's domains.
                              CEditDomainsWnd* editor = w.GetDomainEditor();
                              // The opening does not wait for the editor to close, since the
                              // script goes on to its next step with the editor visible. The
                              // checks on the handle below need a live editor, so they come after
                              // this one and are fatal where later lines depend on them.
                              ASSERT_NE(editor, nullptr);
                              HWND shown = editor->GetHWND();
                              ASSERT_TRUE(::IsWindowVisible(shown));
                              EXPECT_EQ(::GetWindow(shown, GW_OWNER), w.GetHWND());
                              // One buffer serves both calls: first it receives the class name,
                              // then the title, which overwrites it. The class name has to be
                              // compared before the second call.
                              wchar_t text[128] = {};
                              ::GetClassNameW(shown, text, 128);
                              EXPECT_STREQ(text, L"ScheduleCEditDomains");
                              ::GetWindowTextW(shown, text, 128);
                              EXPECT_EQ(std::wstring(text), LoadPlannerString(250));
                              ASSERT_NE(editor->GetEdit(), nullptr);
                              EXPECT_EQ(std::wstring(editor->GetEdit()->GetText().GetData()), L"example.com");
                              // Typed with a bad entry first: refused, the editor stays.
                              editor->GetEdit()->SetFocus();
                              // With the old text selected, the leading backspace in the typed
                              // string deletes it. Without the selection the backspace would take
                              // away one character and the new domains would be mixed with the old
                              // ones.
                              editor->GetEdit()->SetSelAll();
                              // The characters go to the editor's window, which passes them to the
                              // control that has the focus, so the focus is set first. Looping
                              // over a std::wstring and not over the literal matters: the
                              // literal's array includes its closing null character, which would
                              // be sent as one more key.
                              for (wchar_t ch : std::wstring(L"\bexample.com; bad ;Sub.Example.org"))
                                ::SendMessageW(shown, WM_CHAR, ch, 1);
                              // The editor is a window with its own paint manager and its own
                              // controls, so the button is looked up there and not with Find on
                              // the settings window.
                              editor->GetPaintManager()->FindControl(L"button_save")->Activate();
                            },
                            [&](CDuiSettingWnd& w) {
                              // The refusal is seen from three sides: the editor's window is still
                              // visible, the settings window still shows the old domain, and the
                              // editor can be typed into again.
                              CEditDomainsWnd* editor = w.GetDomainEditor();
                              ASSERT_TRUE(::IsWindowVisible(editor->GetHWND()));
                              EXPECT_EQ(Text(w, L"domain_digest"), L"example.com") << "nothing handed back";
                              editor->GetEdit()->SetFocus();
                              editor->GetEdit()->SetSelAll();
                              // The accepted list has a space after the semicolon and two commas
                              // at its end. Saved, it becomes "example.com,Sub.Example.org": the
                              // separator is a comma, the space and the empty entries are dropped,
                              // and the capital letters stay as typed.
                              for (wchar_t ch : std::wstring(L"\bexample.com; Sub.Example.org,,"))
                                ::SendMessageW(editor->GetHWND(), WM_CHAR, ch, 1);
                              editor->GetPaintManager()->FindControl(L"button_save")->Activate();
                            },
                            [&](CDuiSettingWnd& w) {
                              // The settings window still answers with the editor object after the
                              // editor's own window has been destroyed, which is why the handle is
                              // tested and not the pointer.
                              EXPECT_FALSE(::IsWindow(w.GetDomainEditor()->GetHWND()))
                                  << "saved: the editor closed";
                              EXPECT_EQ(Text(w, L"domain_digest"), L"example.com,Sub.Example.org");
                              Press(w, L"btn_continue");
                            },
                        });
  ASSERT_EQ(window.ShowModal(nullptr), kSettingContinue);
  // Shows that the script reached its last step. Without this count, checks in a step that did not
  // run would be missed without a failure.
  EXPECT_EQ(script.done(), 7u);
  const Json::Value data = Data(window);
  EXPECT_TRUE(data["isSignedInUsersMeetingOn"].asBool());
  EXPECT_EQ(data["meetingAuth"]["authId"].asString(), "dom");
  EXPECT_EQ(data["meetingAuth"]["authType"].asInt(), 1);
  // The meeting carries the edited list, not the "example.com" that the account offers for this
  // option.
  EXPECT_EQ(data["meetingAuth"]["authDomain"].asString(), "example.com,Sub.Example.org");
  DuiLib::SetLinkLaunchFunction(previous);
}

// With the box locked, the user cannot change the option or its domains, so the row shows a
// digest. A list too long for the digest gets a link that counts the domains, and a short one gets
// no link text at all.
TEST_F(SettingWndAuthTest, ALockedChoiceShowsItsDomainsWithoutAnEditLink) {
  const std::wstring longList = L"example.com,example.org,example.net";  // 35 characters, three domains
  struct Case {
    const char* what;
    std::wstring domains;
    // Cut after 30 characters with "..." added. The long list of 35 characters becomes
    // "example.com,example.org,exampl...", so the cut may fall inside a domain. The 11 characters
    // of the short list are shown whole.
    std::wstring digest;
    bool link;  // the string-260 link, counting the domains
  } const cases[] = {
      {"short list", L"example.com", L"example.com", false},
      {"long list", longList, longList.substr(0, 30) + L"...", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Signed-in users on by default (bit 28), locked by the administrator
    // (bit 20), the domain option the default.
    Json::Value config;
    // The shared account text is parsed so that single members can be replaced for this test; the
    // constant itself stays as the other tests need it.
    ASSERT_TRUE(winhelpers::ParseJson(kAuthConfig, &config));
    config["userOption3"] = 1 << 28;
    config["userOption4"] = 1 << 20;
    // The default is moved, not added: the first option gives it up before the second takes it, so
    // that exactly one option is the default.
    config["meetingAuths"][0]["defaultAuth"] = false;
    config["meetingAuths"][1]["defaultAuth"] = true;
    config["meetingAuths"][1]["authDomain"] = ToUtf8(c.domains.c_str());
    SignIn(winhelpers::WriteCompactJson(config).c_str(), AuthProfile());
    g_capabilities = kCapMeetingAuth;
    // An empty string is expected for the short list, meaning that the control has no text. For
    // the long list, string 260 is filled with 3, the number of domains in `longList`, inside the
    // same markup as an edit link.
    const std::wstring link =
        c.link ? L"{f 1}{a}" + FormatCountText(LoadPlannerString(260), 3) + L"{/a}{/f}" : std::wstring();
    CDuiSettingWnd window(L"[]", L"");
    Script script(window, {
                              [&](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
                              [&](CDuiSettingWnd& w) {
                                // Found once and asked directly, since the point is a box that is
                                // visible and checked yet disabled. Nothing has been pressed but
                                // More: the check mark and the domain row come from the account's
                                // defaults.
                                DuiLib::CControlUI* box = Find(w, L"chk_signedinuser");
                                ASSERT_NE(box, nullptr);
                                EXPECT_TRUE(box->IsVisible());
                                EXPECT_FALSE(box->IsEnabled());
                                EXPECT_TRUE(Checked(w, L"chk_signedinuser"));
                                EXPECT_TRUE(Shown(w, L"panel_domain_editor"));
                                EXPECT_EQ(Text(w, L"domain_digest"), c.digest);
                                EXPECT_EQ(Text(w, L"link_domain_edit"), link);
                                Press(w, L"btn_continue");
                              },
                          });
    ASSERT_EQ(window.ShowModal(nullptr), kSettingContinue);
    // The cut is for display alone. The saved option holds the full 35 characters of the long
    // list, not the digest with its dots.
    EXPECT_EQ(Data(window)["meetingAuth"]["authDomain"].asString(), ToUtf8(c.domains.c_str()));
  }
}

// The meeting was saved with an option, "gone", that the account's list does not have. The test
// looks at it first as loaded, then after another option was chosen, and then after it was
// dropped.
TEST_F(SettingWndAuthTest, AMeetingsWithdrawnOptionIsListedLastAndReportedWhenReplaced) {
  SignIn(kAuthConfig, AuthProfile());
  g_capabilities = kCapMeetingAuth;
  CDuiSettingWnd window(L"[]", L"123456789");
  // Loaded before the window is shown, so the list already holds the meeting's option when the
  // first step runs. Its name and domains can come from nowhere but this text, because the account
  // does not know "gone".
  window.SetData(
      L"{\"isSignedInUsersMeetingOn\":true,\"meetingAuth\":{\"authId\":\"gone\",\"authName\":\"Old "
      L"partners\","
      L"\"authType\":1,\"authDomain\":\"partner.com\"}}");
  Script script(window, {
                            [&](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
                            [&](CDuiSettingWnd& w) {
                              // The meeting's own option, no longer offered, is the last one
                              // and chosen, with the meeting's domains.
                              EXPECT_EQ(Entries(w, L"combo_authlist"),
                                        (std::vector<std::wstring>{L"Anyone signed in", L"Company domains",
                                                                   L"Old partners"}));
                              EXPECT_EQ(Text(w, L"combo_authlist"), L"Old partners");
                              EXPECT_EQ(Text(w, L"domain_digest"), L"partner.com");
                              // Being withdrawn is not reported by itself: as long as the loaded
                              // option is still the chosen one, there is no message and the window
                              // does not count it as replaced.
                              EXPECT_FALSE(Shown(w, L"text_auth_deleted_error"));
                              EXPECT_FALSE(w.IsLoadedAuthOptionReplaced());
                              // Up twice: the first option.
                              Find(w, L"combo_authlist")->SetFocus();
                              // From the third row, two steps up reach the first. ChooseBelow
                              // moves downwards only, so the keys are posted here in the same way:
                              // all of them first, then Activate to run the list.
                              settings_test::PostKey(w.GetHWND(), VK_UP);
                              settings_test::PostKey(w.GetHWND(), VK_UP);
                              settings_test::PostKey(w.GetHWND(), VK_RETURN);
                              Find(w, L"combo_authlist")->Activate();
                            },
                            [&](CDuiSettingWnd& w) {
                              EXPECT_EQ(Text(w, L"combo_authlist"), L"Anyone signed in");
                              EXPECT_TRUE(w.IsLoadedAuthOptionReplaced());
                              EXPECT_TRUE(Shown(w, L"text_auth_deleted_error"));
                              // String 255 is filled with the name of the option that was given
                              // up, not with the one now chosen.
                              EXPECT_EQ(Text(w, L"text_auth_deleted_error"),
                                        FormatPlannerString(LoadPlannerString(255), L"Old partners"));
                              // "Anyone signed in" has authType 0 and no domains, so the row that
                              // showed "partner.com" goes away.
                              EXPECT_FALSE(Shown(w, L"panel_domain_editor"));
                              // A change of the meeting ID drops the withdrawn option.
                              w.DropLoadedAuthOption();
                              // Dropping takes the third row away and also clears the replaced
                              // state. The chosen option is left as it was, so the saved authId is
                              // "any".
                              EXPECT_EQ(Entries(w, L"combo_authlist"),
                                        (std::vector<std::wstring>{L"Anyone signed in", L"Company domains"}));
                              EXPECT_FALSE(w.IsLoadedAuthOptionReplaced());
                              Press(w, L"btn_continue");
                            },
                        });
  ASSERT_EQ(window.ShowModal(nullptr), kSettingContinue);
  EXPECT_EQ(script.done(), 3u);
  EXPECT_EQ(Data(window)["meetingAuth"]["authId"].asString(), "any");
}

// The account's only option is named in the box itself; a name past 40
// characters shows its first 40 and "..." there, as a screen reader reads
// the box too, and whole in the tooltip, the same when the window opens
// and after the meeting ID changed.
TEST_F(SettingWndAuthTest, TheOnlyOptionsNameIsCutAlikeWheneverTheBoxShowsIt) {
  const std::wstring forty = L"Partners of the company and its branches";  // 40 characters
  // The cases are built from this string, with one or seventeen characters added. If its length
  // changed, they would no longer sit on either side of the limit, so the length is checked first.
  ASSERT_EQ(forty.size(), 40u);
  struct Case {
    const char* what;
    std::wstring name;
    // Just the name is cut; the text in front of it does not count towards the 40. With "!" added
    // the name has 41 characters, and the box shows the first 40 and "...", which makes it longer
    // than the name it shortens.
    std::wstring shown;   // after the box's own text and ": "
    bool tooltip;         // the whole name in the tooltip
    const char* picture;  // or null
  } const cases[] = {
      {"forty characters", forty, forty, false, nullptr},
      {"forty-one characters", forty + L"!", forty + L"...", true, "signed_in_only_option_cut.png"},
      {"fifty-seven characters", forty + L" in every country", forty + L"...", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json::Value config;
    // Gives the account a personal meeting ID, which the window needs to open on it and then
    // change to a new one.
    config["roomMeetingId"] = "1234567890";
    config["meetingAuths"][0]["authId"] = "only";
    config["meetingAuths"][0]["authName"] = ToUtf8(c.name.c_str());
    config["meetingAuths"][0]["authType"] = 0;
    config["meetingAuths"][0]["defaultAuth"] = true;
    SignIn(winhelpers::WriteCompactJson(config).c_str(), AuthProfile());
    g_capabilities = kCapMeetingAuth;
    CDuiSettingWnd window(L"[]", L"");
    // Starts on the personal meeting ID, so that pressing new_meetingid in the second step is a
    // real change.
    window.SetData(L"{\"usePMI\":true}");
    // The script's steps add to these lists and the test compares them after the window has
    // closed. Each gets two entries, one for the opened window and one for the changed meeting ID.
    std::vector<std::wstring> texts, tooltips, names;
    // Used by two steps so that both read the box in the same way. If the box is missing, the
    // fatal check ends just this reading; the lists then stay short and the comparisons at the end
    // fail.
    auto read = [&](CDuiSettingWnd& w) {
      DuiLib::CControlUI* box = Find(w, L"chk_signedinuser");
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->IsVisible());
      texts.push_back(box->GetText().GetData());
      tooltips.push_back(box->GetToolTip().GetData());
      names.push_back(AccName(box));
    };
    Script script(window, {
                              [&](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
                              [&](CDuiSettingWnd& w) {
                                read(w);
                                if (c.picture != nullptr) {
                                  test_support::SaveWindowPicture(w.GetHWND(),
                                                                  "meetplanner_settings_pictures", c.picture);
                                }
                                Press(w, L"new_meetingid");
                              },
                              [&](CDuiSettingWnd& w) {
                                read(w);
                                Press(w, L"btn_cancel");
                              },
                          });
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    EXPECT_EQ(script.done(), 3u);
    const std::wstring head = LoadPlannerString(123) + L": ";
    // The head is string 123 followed by the two characters ": ". A length above 2 proves that the
    // string was loaded; otherwise an empty label could match on both sides.
    ASSERT_GT(head.size(), 2u);
    // A name that fits is already whole in the box, so no tooltip is expected. A cut name appears
    // there in full, with the same head as in the box.
    const std::wstring tooltip = c.tooltip ? head + c.name : L"";
    EXPECT_EQ(texts, (std::vector<std::wstring>{head + c.shown, head + c.shown}));
    // The accessible name is the same cut text as the one shown, not the full name from the
    // tooltip.
    EXPECT_EQ(names, texts);
    EXPECT_EQ(tooltips, (std::vector<std::wstring>{tooltip, tooltip}));
  }
}

// The withdrawn option belongs to the meeting it was loaded with: choosing
// the other meeting ID takes it out of the list. A personal meeting whose
// settings cannot be fetched (no meeting client here) leaves the window as
// it was, the option included.
TEST_F(SettingWndAuthTest, ChoosingTheOtherMeetingIdDropsTheWithdrawnOption) {
  // The same two options as in kAuthConfig, with a personal meeting ID added so that both meeting
  // ID choices can be used.
  constexpr char kPmiAuthConfig[] =
      "{\"roomMeetingId\":\"1234567890\",\"meetingAuths\":["
      "{\"authId\":\"any\",\"authName\":\"Anyone signed in\",\"authType\":0,\"defaultAuth\":true},"
      "{\"authId\":\"dom\",\"authName\":\"Company domains\",\"authType\":1,\"authDomain\":\"example.com\"}]}";
  const std::vector<std::wstring> offered = {L"Anyone signed in", L"Company domains"};
  const std::vector<std::wstring> withWithdrawn = {L"Anyone signed in", L"Company domains", L"Old partners"};
  struct Case {
    const char* what;
    // Empty for a new meeting. The second case gives a key, and so edits an existing meeting that
    // has its own ID.
    const wchar_t* meetingKey;
    bool usePmi;           // the meeting's own choice
    const wchar_t* press;  // the other meeting ID
    // Whether the personal meeting ID is chosen after the press. It is false in both cases for
    // different reasons: in the first the user left it, in the second the change to it did not
    // happen because its settings could not be fetched.
    bool pmiAfter;
    std::vector<std::wstring> entriesAfter;
    const wchar_t* chosenAfter;
  } const cases[] = {
      {"to a new meeting ID", L"", true, L"new_meetingid", false, offered, L"Anyone signed in"},
      {"to the personal meeting ID, not fetched", L"123456789", false, L"personal_meetingid", false,
       withWithdrawn, L"Old partners"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SignIn(kPmiAuthConfig, AuthProfile());
    g_capabilities = kCapMeetingAuth;
    CDuiSettingWnd window(L"[]", c.meetingKey);
    // The text is put together with the case's usePMI value. The temporary string lives until the
    // end of this statement, so the pointer from c_str() is good for the whole of the SetData
    // call.
    window.SetData(
        (std::wstring(L"{\"usePMI\":") + (c.usePmi ? L"true" : L"false") +
         L",\"isSignedInUsersMeetingOn\":true,\"meetingAuth\":{\"authId\":\"gone\",\"authName\":\"Old "
         L"partners\",\"authType\":1,\"authDomain\":\"partner.com\"}}")
            .c_str());
    std::vector<std::wstring> entriesBefore, entriesAfter;
    std::wstring chosenAfter;
    // Both start as the opposite of what is expected, so a step that did not run cannot pass by
    // chance.
    bool pmiBefore = !c.usePmi, pmiAfter = !c.pmiAfter;
    Script script(window, {
                              [&](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
                              [&](CDuiSettingWnd& w) {
                                pmiBefore = Checked(w, L"personal_meetingid");
                                entriesBefore = Entries(w, L"combo_authlist");
                                Press(w, c.press);
                              },
                              [&](CDuiSettingWnd& w) {
                                // Read in a step of its own, after the press on the meeting ID has
                                // been handled.
                                pmiAfter = Checked(w, L"personal_meetingid");
                                // The new meeting ID takes the account's default: the user
                                // checks the box again to see the list.
                                if (!Checked(w, L"chk_signedinuser")) Press(w, L"chk_signedinuser");
                              },
                              [&](CDuiSettingWnd& w) {
                                // In the first case the box was unchecked by the change and has
                                // been checked again, which leaves the account's default, "Anyone
                                // signed in". In the second it stayed checked, and "Old partners"
                                // is still the chosen entry.
                                EXPECT_TRUE(Shown(w, L"combo_authlist"));
                                entriesAfter = Entries(w, L"combo_authlist");
                                chosenAfter = Text(w, L"combo_authlist");
                                EXPECT_FALSE(Shown(w, L"text_auth_deleted_error"));
                                Press(w, L"btn_cancel");
                              },
                          });
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    EXPECT_EQ(script.done(), 4u);
    EXPECT_EQ(pmiBefore, c.usePmi);
    EXPECT_EQ(entriesBefore, withWithdrawn);
    EXPECT_EQ(pmiAfter, c.pmiAfter);
    EXPECT_EQ(entriesAfter, c.entriesAfter);
    EXPECT_EQ(chosenAfter, c.chosenAfter);
  }
}

// On the personal meeting ID, another option or other domains for the
// chosen one change the personal meeting: the reminder shows in the
// signed-in users' panel. The same option, or the same domains in other
// case, change nothing.
TEST_F(SettingWndAuthTest, AnotherOptionOrOtherDomainsOnThePersonalMeetingIdShowTheReminder) {
  constexpr char kPmiAuthConfig[] =
      "{\"roomMeetingId\":\"1234567890\",\"meetingAuths\":["
      "{\"authId\":\"any\",\"authName\":\"Anyone signed in\",\"authType\":0,\"defaultAuth\":true},"
      "{\"authId\":\"dom\",\"authName\":\"Company domains\",\"authType\":1,\"authDomain\":\"example.com\"}]}";
  const DuiLib::LinkLaunchFunction previous = DuiLib::SetLinkLaunchFunction([](LPCWSTR) { return true; });
  // The option that the personal meeting already has. Both match an option of the account in ID
  // and type, so the window opens with no withdrawn option, and a change made by the script is the
  // sole reason for a reminder.
  constexpr wchar_t kAnyone[] = L"{\"authId\":\"any\",\"authType\":0}";
  constexpr wchar_t kDomains[] = L"{\"authId\":\"dom\",\"authType\":1,\"authDomain\":\"example.com\"}";
  struct Case {
    const char* what;
    const wchar_t* chosen;  // the meeting's option
    // From kAnyone, 1 moves to "Company domains", and 0 confirms the row that is already chosen.
    // With -1 the list is left alone and the domain editor is used.
    int rowsDown;           // moved down the list; -1: the domains edited instead
    const wchar_t* domains;
    bool reminder;
  } const cases[] = {
      {"another option", kAnyone, 1, L"", true},
      {"the same option", kAnyone, 0, L"", false},
      {"other domains", kDomains, -1, L"example.org", true},
      {"the same domains in other case", kDomains, -1, L"EXAMPLE.COM", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SignIn(kPmiAuthConfig, AuthProfile());
    g_capabilities = kCapMeetingAuth;
    CDuiSettingWnd window(L"[]", L"");
    window.SetData((std::wstring(L"{\"usePMI\":true,\"isSignedInUsersMeetingOn\":true,\"meetingAuth\":") +
                    c.chosen + L"}")
                       .c_str());
    // `barBefore` starts as true and `pmi` as false, the opposite of what is expected, so the
    // second step must have run for the checks to pass.
    bool pmi = false, barBefore = true, barAfter = false;
    const void* holder = nullptr;
    const void* panel = nullptr;
    Script script(window, {
                              [&](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
                              [&](CDuiSettingWnd& w) {
                                pmi = Checked(w, L"personal_meetingid");
                                barBefore = w.PMIChangeReminder() != nullptr;
                                // Remembered while the window is open. After it has closed, this
                                // pointer and `holder` are compared with each other but no longer
                                // followed.
                                panel = Find(w, L"panel_signedinuser_reminder");
                                if (c.rowsDown >= 0)
                                  ChooseBelow(w, L"combo_authlist", c.rowsDown);
                                else
                                  w.GetPaintManager()->SendNotify(Find(w, L"link_domain_edit"), L"link");
                              },
                              [&](CDuiSettingWnd& w) {
                                // The list cases have nothing to do here, yet the step stays in
                                // the script, so that both kinds of case run four steps and the
                                // count at the end is the same.
                                if (c.rowsDown >= 0) return;
                                CEditDomainsWnd* editor = w.GetDomainEditor();
                                ASSERT_NE(editor, nullptr);
                                editor->GetEdit()->SetFocus();
                                editor->GetEdit()->SetSelAll();
                                // The backspace goes in front of the case's domains to delete the
                                // selected old list. In the last case "EXAMPLE.COM" replaces
                                // "example.com": a different text, but the same domain, so no
                                // reminder is expected.
                                for (wchar_t ch : L"\b" + std::wstring(c.domains))
                                  ::SendMessageW(editor->GetHWND(), WM_CHAR, ch, 1);
                                editor->GetPaintManager()->FindControl(L"button_save")->Activate();
                              },
                              [&](CDuiSettingWnd& w) {
                                // The reminder exists only while it is shown, so a null pointer
                                // means there is none. Its holder may be asked for just when it
                                // exists.
                                barAfter = w.PMIChangeReminder() != nullptr;
                                if (barAfter) holder = w.PMIChangeReminder()->GetHolder();
                                Press(w, L"btn_cancel");
                              },
                          });
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    EXPECT_EQ(script.done(), 4u);
    EXPECT_TRUE(pmi) << "on the personal meeting ID";
    EXPECT_FALSE(barBefore);
    EXPECT_EQ(barAfter, c.reminder);
    if (c.reminder) {
      // It is not enough that a reminder shows: it has to sit in the panel of the signed-in users'
      // option, next to what was changed.
      EXPECT_EQ(holder, panel);
    }
  }
  DuiLib::SetLinkLaunchFunction(previous);
}

// Held in a static because KeepLine is a plain function passed by its address and cannot capture a
// list of the test's own. It outlives the test, so the test clears it before use.
std::vector<std::wstring>& Lines() {
  static std::vector<std::wstring> lines;
  return lines;
}
void KeepLine(const std::wstring& line) {
  Lines().push_back(line);
}
// Links that the window asked to open, kept in the same way as the log lines and likewise cleared
// before use.
std::vector<std::wstring>& Launched() {
  static std::vector<std::wstring> links;
  return links;
}
// Takes the place of the real launch: it notes the link and answers that it opened, without
// opening anything.
bool RecordLaunch(LPCWSTR url) {
  Launched().push_back(url);
  return true;
}

// Checks the country row before More is pressed, as it is not among the collapsed options, and the
// public event row afterwards. Two links without an address must end in a log line and not in a
// launch.
TEST_F(SettingWndAuthTest, ThePublicEventAndCountryRowsAnswerTheirLinks) {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_user_option3(1LL << 3);  // the public event
  SignIn(
      "{\"supportFeatureOptions\":1,\"upgradeInfo\":{\"upgradeLink\":\"\"},"
      "\"availableDialinCountry\":{\"selectedCountries\":[\"DE\",\"FR\",\"IT\"]}}",
      profile);
  g_capabilities = kCapPublicEvent | kCapDialinCountry;
  // The launch function and the log sink apply beyond this window, so the previous ones are kept
  // here and put back once the window has closed.
  const DuiLib::LinkLaunchFunction previousLaunch = DuiLib::SetLinkLaunchFunction(&RecordLaunch);
  const Output2CONSOLE::SinkFn previousSink = Output2CONSOLE::SetSink(&KeepLine);
  Launched().clear();
  Lines().clear();
  CDuiSettingWnd window(L"[]", L"");
  Script script(window, {
                            [&](CDuiSettingWnd& w) {
                              // The country row shows with telephone audio; its link names the summary.
                              EXPECT_TRUE(Shown(w, L"panel_country_selector"));
                              EXPECT_TRUE(Shown(w, L"link_country_select"));
                              w.GetPaintManager()->SendNotify(Find(w, L"link_country_select"), L"link");
                              // The link opens the picker over the window.
                              ASSERT_NE(w.GetCountryPicker(), nullptr);
                              EXPECT_TRUE(::IsWindowVisible(w.GetCountryPicker()->GetHWND()));
                              EXPECT_EQ(::GetWindow(w.GetCountryPicker()->GetHWND(), GW_OWNER), w.GetHWND());
                              // Computer audio has no dial-in numbers to choose countries for, so
                              // the row goes away within the same step.
                              Press(w, L"radiobtn_audio_voip");
                              EXPECT_FALSE(Shown(w, L"panel_country_selector"));
                              Press(w, L"btn_more");
                            },
                            [&](CDuiSettingWnd& w) {
                              ASSERT_TRUE(Shown(w, L"chk_publicEvent"));
                              // The starting state is read and not assumed. The text beside the
                              // box has to follow it through two presses, back to where it began.
                              const bool before = Checked(w, L"chk_publicEvent");
                              EXPECT_EQ(Shown(w, L"txt_publicEvent"), before);
                              Press(w, L"chk_publicEvent");
                              EXPECT_EQ(Shown(w, L"txt_publicEvent"), !before);
                              Press(w, L"chk_publicEvent");
                              EXPECT_EQ(Shown(w, L"txt_publicEvent"), before);
                              // Both links are empty: logged, nothing opened.
                              w.GetPaintManager()->SendNotify(Find(w, L"txt_publicEvent"), L"link");
                              w.GetPaintManager()->SendNotify(Find(w, L"lb_needUpgrade"), L"link");
                              Press(w, L"btn_cancel");
                            },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  Output2CONSOLE::SetSink(previousSink);
  DuiLib::SetLinkLaunchFunction(previousLaunch);
  EXPECT_EQ(script.done(), 2u);
  EXPECT_TRUE(Launched().empty());
  // Looks for the text anywhere in a kept line, so whatever else the log puts around the message,
  // and lines from other code, do not matter.
  auto logged = [](const wchar_t* text) {
    for (const std::wstring& line : Lines()) {
      if (line.find(text) != std::wstring::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(logged(L"Public event link is empty"));
  EXPECT_TRUE(logged(L"Upgrade link is empty"));
}

// Signed in to an account that chooses its dial-in countries, Germany
// chosen, with a client that offers the choice.
std::unique_ptr<CGlobalInfo> CountryChoosingAccount() {
  // Also sets the capability as a side effect, before signing in. The caller owns the returned
  // object and keeps it in the fixture's info_ while its window is in use.
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  g_capabilities = kCapDialinCountry;
  return settings_test::SignedIn(
      "{\"supportFeatureOptions\":1,\"availableDialinCountry\":{\"selectedCountries\":[\"DE\"]}}", profile);
}

// Whether window `above` stands in front of window `below`.
bool InFrontOf(HWND above, HWND below) {
  // GW_HWNDPREV gives the next window up in the stacking order, so the walk climbs from `below` to
  // the top and ends on null. A window is not in front of itself, since the walk starts one above
  // it.
  for (HWND w = ::GetWindow(below, GW_HWNDPREV); w != nullptr; w = ::GetWindow(w, GW_HWNDPREV)) {
    if (w == above) return true;
  }
  return false;
}

// The country link with the picker already open brings it back in front of
// a window that covered it, and the opening answers that it showed.
TEST_F(SettingWndAuthTest, TheCountryLinkBringsAnOpenPickerToTheFront) {
  info_ = CountryChoosingAccount();
  CDuiSettingWnd window(L"[]", L"");
  HWND cover = nullptr;
  bool coveredBefore = false, coveredAfter = true, shownAgain = false;
  Script script(window, {
                            [&](CDuiSettingWnd& w) {
                              w.GetPaintManager()->SendNotify(Find(w, L"link_country_select"), L"link");
                              ASSERT_NE(w.GetCountryPicker(), nullptr);
                              HWND picker = w.GetCountryPicker()->GetHWND();
                              ASSERT_TRUE(::IsWindowVisible(picker));
                              // Another program's window over the picker.
                              RECT place = {};
                              ::GetWindowRect(picker, &place);
                              // The cover has no owner and exactly the picker's rectangle. It is
                              // shown and raised without being activated, so it takes the place in
                              // front without taking the focus from the picker or the settings
                              // window.
                              cover = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, place.left, place.top,
                                                        place.right - place.left, place.bottom - place.top,
                                                        nullptr, nullptr, nullptr, nullptr);
                              ASSERT_NE(cover, nullptr);
                              ::ShowWindow(cover, SW_SHOWNOACTIVATE);
                              ::SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0,
                                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                              // Proves that the cover really was in front. Without this, finding
                              // it behind the picker after the second link would say nothing.
                              coveredBefore = InFrontOf(cover, picker);
                              w.GetPaintManager()->SendNotify(Find(w, L"link_country_select"), L"link");
                              coveredAfter = InFrontOf(cover, picker);
                              // Asked for a third time, directly, to see the answer for a picker
                              // that is already open. The close message after it is posted, not
                              // sent, so it is handled once this step is over.
                              shownAgain = w.ShowCountrySelector();
                              ::PostMessageW(picker, WM_CLOSE, 0, 0);
                            },
                            [](CDuiSettingWnd& w) { Press(w, L"btn_cancel"); },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  // The cover belongs to no window, so closing the settings window does not take it along. It is
  // null if the step ended before creating it.
  if (cover != nullptr) ::DestroyWindow(cover);
  EXPECT_EQ(script.done(), 2u);
  EXPECT_TRUE(coveredBefore);
  EXPECT_FALSE(coveredAfter);
  EXPECT_TRUE(shownAgain);
}

// A new meeting for another host goes out with that host's dial-in
// countries, and the country row names them: a host who has none keeps the
// account's hash and toll-free choice, a host the schedule-for list left out
// gets the account's own countries. A host chosen on the personal meeting
// ID brings them with the change to a new meeting ID; with computer audio
// the row stays hidden. The client offers per-host settings here; it never
// does in the field.
TEST_F(SettingWndAuthTest, AMeetingForAnotherHostGoesOutWithThatHostsDialInCountries) {
  struct Case {
    const char* what;
    const wchar_t* host;
    // Alice is 0, Bob 1 and Carol 2. The account's list and the countries text use different
    // orders, so the row cannot be read off the latter.
    int below;             // rows below the first host (the list is by name)
    bool onPmi;            // chosen on the personal meeting ID, then a new meeting ID
    const wchar_t* audio;  // chosen first; null: the account's telephone audio
    const char* hash;
    // "null" for Carol: her entry has an empty country object, so no selection is saved for her,
    // whereas the hash is still the account's "own".
    const char* countries;  // "selectedCountries", compact
    bool rowShown;          // the country row
    const wchar_t* named;   // by the row's summary; null: not looked at
    // The account includes toll-free numbers and Alice's own countries do not mention them. So the
    // box is offered for Bob and Carol, who use the account's choice, and not for Alice.
    bool tollFreeOffered;   // the picker's box
  } const cases[] = {
      {"a host with countries of her own", L"Alice", 0, false, nullptr, "ha", R"(["FR"])", true, L"France",
       false},
      {"a host the list left out", L"Bob", 1, false, nullptr, "own", R"(["DE"])", true, L"Germany", true},
      {"a host without countries", L"Carol", 2, false, nullptr, "own", "null", true, nullptr, true},
      {"a host chosen on the personal meeting ID", L"Alice", 0, true, nullptr, "ha", R"(["FR"])", true,
       L"France", false},
      {"a host chosen with computer audio", L"Alice", 0, false, L"radiobtn_audio_voip", "ha", R"(["FR"])",
       false, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    proto::UserProfile profile;
    profile.set_host_id("me@x.com");
    SignIn(
        "{\"roomMeetingId\":\"1234567890\",\"supportFeatureOptions\":1,"
        "\"availableDialinCountry\":{\"hash\":\"own\",\"selectedCountries\":[\"DE\"],"
        "\"allCountries\":[\"DE\",\"FR\",\"IT\"],\"enableIncludeTollFree\":true},\"bosses\":["
        "{\"hostId\":\"a\",\"email\":\"alice@x.com\",\"displayName\":\"Alice\",\"pmi\":\"5550001111\"},"
        "{\"hostId\":\"b\",\"email\":\"bob@x.com\",\"displayName\":\"Bob\",\"pmi\":\"5550002222\"},"
        "{\"hostId\":\"c\",\"email\":\"carol@x.com\",\"displayName\":\"Carol\",\"pmi\":\"5550003333\"}]}",
        profile);
    // Bob's entry came without countries: the list keeps the hosts before him.
    info_->ResetScheduleForList();
    ASSERT_TRUE(info_->GetScheduleForList()->SetScheduleForCountries(
        L"{\"bosses\":[{\"hostId\":\"a\",\"email\":\"alice@x.com\",\"displayName\":\"Alice\","
        L"\"availableDialinCountry\":{\"hash\":\"ha\",\"selectedCountries\":[\"FR\"],"
        L"\"allCountries\":[\"FR\",\"IT\"]}},"
        L"{\"hostId\":\"c\",\"email\":\"carol@x.com\",\"displayName\":\"Carol\",\"availableDialinCountry\":{}"
        L"},"
        L"{\"hostId\":\"b\",\"email\":\"bob@x.com\",\"displayName\":\"Bob\"}]}"));
    g_capabilities = kCapDialinCountry | kCapScheduleFor;
    CDuiSettingWnd window(L"[]", L"");
    window.SetData(c.onPmi ? L"{\"usePMI\":true}" : L"{\"usePMI\":false}");
    std::wstring named;
    // Set to the opposite of the expected values, so that both must really be read by the fifth
    // step.
    bool rowShown = !c.rowShown, tollFreeShown = !c.tollFreeOffered;
    Script script(window, {
                              [](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
                              [&](CDuiSettingWnd& w) {
                                if (c.audio != nullptr) Press(w, c.audio);
                                Press(w, L"chk_schedulefor");
                              },
                              [&](CDuiSettingWnd& w) {
                                // Checking the box in the step before has chosen the first host,
                                // Alice, so her cases need no move in the list.
                                if (c.below > 0) ChooseBelow(w, L"combo_schedulefor", c.below);
                              },
                              [&](CDuiSettingWnd& w) {
                                // Choosing a host does not by itself change the meeting ID. In the
                                // case that starts on the personal meeting ID, the change is made
                                // here, after the host was chosen.
                                EXPECT_EQ(Checked(w, L"personal_meetingid"), c.onPmi);
                                if (c.onPmi) Press(w, L"new_meetingid");
                              },
                              [&](CDuiSettingWnd& w) {
                                EXPECT_EQ(Text(w, L"combo_schedulefor"), c.host);
                                rowShown = Shown(w, L"panel_country_selector");
                                named = Text(w, L"country_digest");
                                // The notification is sent even where the row is hidden, as with
                                // computer audio; the picker opens all the same, so its toll-free
                                // box can be checked in that case too.
                                w.GetPaintManager()->SendNotify(Find(w, L"link_country_select"), L"link");
                                ASSERT_NE(w.GetCountryPicker(), nullptr);
                                HWND picker = w.GetCountryPicker()->GetHWND();
                                DuiLib::CControlUI* box =
                                    w.GetCountryPicker()->GetPaintManager()->FindControl(L"chk_toll_free");
                                // A picker without such a box counts the same as one that hides
                                // it.
                                tollFreeShown = box != nullptr && box->IsVisible();
                                ::PostMessageW(picker, WM_CLOSE, 0, 0);
                              },
                              [](CDuiSettingWnd& w) { Press(w, L"btn_continue"); },
                          });
    ASSERT_EQ(window.ShowModal(nullptr), kSettingContinue);
    EXPECT_EQ(script.done(), 6u);
    const Json::Value countries = Data(window)["availableDialinCountry"];
    EXPECT_EQ(countries["hash"].asString(), c.hash);
    // The compact writer ends its text with a line break, which the expected text needs as well.
    // Comparing the written form also tells a null selection from an empty list.
    EXPECT_EQ(winhelpers::WriteCompactJson(countries["selectedCountries"]), std::string(c.countries) + "\n");
    EXPECT_EQ(rowShown, c.rowShown);
    if (c.named != nullptr) {
      EXPECT_NE(named.find(c.named), std::wstring::npos) << ToUtf8(named.c_str());
    }
    EXPECT_EQ(tollFreeShown, c.tollFreeOffered);
  }
}

// Tries to leave by the button and then by the Enter key while the picker is open. Neither may
// close the settings window; once the picker is done, the same button does.
TEST_F(SettingWndAuthTest, ContinueWaitsWhileTheCountryPickerIsOpen) {
  info_ = CountryChoosingAccount();
  CDuiSettingWnd window(L"[]", L"");
  bool openAfterContinue = false, openAfterEnter = false;
  Script script(window, {
                            [&](CDuiSettingWnd& w) {
                              w.GetPaintManager()->SendNotify(Find(w, L"link_country_select"), L"link");
                              ASSERT_NE(w.GetCountryPicker(), nullptr);
                              ASSERT_TRUE(::IsWindowVisible(w.GetCountryPicker()->GetHWND()));
                              Press(w, L"btn_continue");
                            },
                            [&](CDuiSettingWnd& w) {
                              // Looked at in the step after the press, when the press has been
                              // handled. If Continue had gone through, the window would no longer
                              // be visible.
                              openAfterContinue = ::IsWindowVisible(w.GetHWND()) != FALSE;
                              settings_test::PostKey(w.GetHWND(), VK_RETURN);
                            },
                            [&](CDuiSettingWnd& w) {
                              openAfterEnter = ::IsWindowVisible(w.GetHWND()) != FALSE;
                              // The picker's Done closes it; then Continue goes on.
                              w.GetCountryPicker()->GetPaintManager()->FindControl(L"btn_done")->Activate();
                            },
                            [&](CDuiSettingWnd& w) {
                              // The picker object is still there after Done, so its handle can be
                              // asked; whether its window was hidden or destroyed, it no longer
                              // counts as visible.
                              EXPECT_FALSE(::IsWindowVisible(w.GetCountryPicker()->GetHWND()));
                              Press(w, L"btn_continue");
                            },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingContinue);
  // All four steps ran, so the result came from the second press on Continue and not from the
  // first press or from Enter.
  EXPECT_EQ(script.done(), 4u);
  EXPECT_TRUE(openAfterContinue);
  EXPECT_TRUE(openAfterEnter);
}

}  // namespace
