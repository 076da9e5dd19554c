// The settings window shown for real and driven as its user meets it: More
// and Less show only what the meeting client and the account offer and the
// window stays inside the work area; the password's rules keep Continue
// disabled, refuse characters and give a generated password. The window is
// driven from inside its modal loop (a timer of the test's thread) through
// the controls' activation and keyboard input to the password edit.
#include "settings/dui_setting_wnd.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control_acc.h"
#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/edit_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/link_opener.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/records/schedule_for_list.h"
#include "meetplanner/state/global_info.h"
#include "record_text.h"
#include "settings/setting_gates.h"
#include "settings_window_script.h"
#include "test_support/thread_window.h"
#include "test_support/window_picture.h"
#include "winhelpers/json_text.h"

namespace {

namespace proto = com::quorvex::webapp::proto;
using winhelpers::FromUtf8;
using winhelpers::ToUtf8;
using namespace settings_test;

// The window lies inside the work area of its monitor.
void ExpectInsideWorkArea(CDuiSettingWnd& window, const char* when) {
  // The rectangle starts empty, so if the window's rectangle can't be read, the height check at
  // the end fails instead of letting zeros pass as a position inside the work area. The top and
  // bottom edges are the ones compared.
  RECT rc = {};
  ::GetWindowRect(window.GetHWND(), &rc);
  const RECT work = WorkArea(window.GetHWND());
  EXPECT_GE(rc.top, work.top) << when;
  EXPECT_LE(rc.bottom, work.bottom) << when;
  EXPECT_GT(rc.bottom - rc.top, 0) << when;
}

// A missing button counts as disabled. An expected true therefore also proves that the button
// exists, while an expected false does not.
bool ContinueEnabled(CDuiSettingWnd& window) {
  DuiLib::CControlUI* button = Find(window, L"btn_continue");
  return button != nullptr && button->IsEnabled();
}

using SettingWndOptionsTest = settings_test::SettingWindowTest;

TEST_F(SettingWndOptionsTest, MoreAndLessShowOnlyWhatTheClientOffers) {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  profile.set_user_option(1LL << 28);   // cloud recording; local is offered while bit 51 is clear
  profile.set_user_option3(1LL << 27);  // join-before-host time
  struct Case {
    const char* what;
    std::uint32_t capabilities;
    // What must show after More is pressed. Even with every option the recording choice stays
    // hidden, although the recording box itself shows.
    bool waitingRoom, mute, record, recordChoice, jbhTime;
  } const cases[] = {
      {"client without the options", 0, false, false, false, false, false},
      {"waiting room only", kCapWaitingRoom, true, false, false, false, false},
      {"every option", kCapWaitingRoom | kCapMuteOnEntry | kCapAutoRecording | kCapJbhTime, true, true, true,
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The sign-in and the client's capabilities are in place before the window is built, and each
    // case builds a window of its own, so nothing carries over from the case before.
    SignIn("{}", profile);
    g_capabilities = c.capabilities;
    CDuiSettingWnd window(L"[]", L"");
    // The steps run while ShowModal below is running, one after another. Each press is the last
    // act of its step, and its effect is checked at the start of the next one.
    Script script(window, {
                              [&](CDuiSettingWnd& w) {
                                EXPECT_FALSE(w.IsMoreOptionsExpanded());
                                EXPECT_TRUE(Shown(w, L"btn_more"));
                                EXPECT_FALSE(Shown(w, L"btn_less"));
                                // Collapsed, the window hides these rows in each case, including
                                // the one where the client offers them all.
                                for (const wchar_t* name :
                                     {L"chk_waitingroom", L"chk_joinbeforehost", L"chk_muteuponentry",
                                      L"chk_auto_record", L"combo_jbhtime"}) {
                                  EXPECT_FALSE(Shown(w, name)) << ToUtf8(name);
                                }
                                ExpectInsideWorkArea(w, "collapsed");
                                Press(w, L"btn_more");
                              },
                              [&](CDuiSettingWnd& w) {
                                EXPECT_TRUE(w.IsMoreOptionsExpanded());
                                EXPECT_TRUE(Shown(w, L"btn_less"));
                                EXPECT_FALSE(Shown(w, L"btn_more"));
                                EXPECT_TRUE(Shown(w, L"chk_joinbeforehost"));
                                EXPECT_EQ(Shown(w, L"chk_waitingroom"), c.waitingRoom);
                                EXPECT_EQ(Shown(w, L"chk_muteuponentry"), c.mute);
                                EXPECT_EQ(Shown(w, L"chk_auto_record"), c.record);
                                EXPECT_EQ(Shown(w, L"panel_auto_record"), c.recordChoice);
                                // The time list may be absent from the layout, so its visibility
                                // is compared when the control is found.
                                if (Find(w, L"combo_jbhtime") != nullptr) {
                                  EXPECT_EQ(Shown(w, L"combo_jbhtime"), c.jbhTime);
                                }
                                // The focus goes to the waiting room when it shows.
                                DuiLib::CControlUI* focus = w.GetPaintManager()->GetFocus();
                                // Where the waiting room is not offered, no particular focus is
                                // expected.
                                if (c.waitingRoom) {
                                  EXPECT_EQ(focus, Find(w, L"chk_waitingroom"));
                                }
                                ExpectInsideWorkArea(w, "expanded");
                                Press(w, L"btn_less");
                              },
                              [&](CDuiSettingWnd& w) {
                                EXPECT_FALSE(w.IsMoreOptionsExpanded());
                                EXPECT_FALSE(Shown(w, L"chk_waitingroom"));
                                EXPECT_FALSE(Shown(w, L"chk_joinbeforehost"));
                                // Less hides itself when pressed, so the focus has to move to a
                                // control that still shows, which is More.
                                EXPECT_EQ(w.GetPaintManager()->GetFocus(), Find(w, L"btn_more"));
                                ExpectInsideWorkArea(w, "collapsed again");
                                Press(w, L"btn_cancel");
                              },
                          });
    // ShowModal returns once a step has pressed Cancel. The count of finished steps then proves
    // that the window did not close early and skip some of the checks.
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    EXPECT_EQ(script.done(), 3u);
  }
}

TEST_F(SettingWndOptionsTest, TheGroupsGrowWithTheRowsThatShow) {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  SignIn("{}", profile);
  g_capabilities = kCapWaitingRoom | kCapMuteOnEntry;
  CDuiSettingWnd window(L"[]", L"");
  // Filled by the first step and read by the second. It lives outside both because each step is a
  // separate call.
  int collapsed = 0;
  Script script(window, {
                            [&](CDuiSettingWnd& w) {
                              // An ASSERT inside a step returns from that step alone, not from the
                              // test, so the press at the end of the step is skipped as well.
                              ASSERT_NE(Find(w, L"group_meetingOption"), nullptr);
                              collapsed = Find(w, L"group_meetingOption")->GetFixedHeight(false);
                              Press(w, L"btn_more");
                            },
                            [&](CDuiSettingWnd& w) {
                              // Waiting room, join before host, mute on entry and the join link
                              // in the location (Outlook, new meeting: the invitation's place
                              // too), 30 each.
                              const int rows = 30 * (4 + (Shown(w, L"chk_invitation_top") ? 1 : 0));
                              ASSERT_NE(Find(w, L"group_meetingOption"), nullptr);
                              // Four rows add 4 * 30 = 120 to the collapsed height. With the
                              // invitation's place showing, it is 5 * 30 = 150.
                              EXPECT_EQ(Find(w, L"group_meetingOption")->GetFixedHeight(false),
                                        collapsed + rows);
                              Press(w, L"btn_cancel");
                            },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_EQ(script.done(), 2u);
}

TEST_F(SettingWndOptionsTest, PasswordRulesHoldContinueAndRefuseCharacters) {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  // A letter, a special character and at least eight characters.
  SignIn("{\"passwordRulesOption\":20,\"passwordMinLength\":8}", profile);
  g_capabilities = 0;  // an older client: no '+' nor ';'
  CDuiSettingWnd window(L"[]", L"");
  Script script(window, {
                            [&](CDuiSettingWnd& w) {
                              // The box may start checked or not. The test needs it off first, so
                              // that the press at the end of this step turns it on.
                              if (Checked(w, L"chk_password")) Press(w, L"chk_password");
                              EXPECT_TRUE(ContinueEnabled(w)) << "no password, nothing to check";
                              // The edit may have no native window while the box is off, so
                              // clearing is done when there is one. Old text has to go, because a
                              // password is generated for an empty edit.
                              HWND native = FocusPassword(w);
                              if (native != nullptr) ClearAndType(native, L"");
                              Press(w, L"chk_password");
                            },
                            [&](CDuiSettingWnd& w) {
                              // Checked with no text: a password is made that meets the rules.
                              ASSERT_TRUE(Checked(w, L"chk_password"));
                              // The generated password has exactly the account's minimum of eight
                              // characters and is held to the same rule check that the user's
                              // configuration provides.
                              const std::wstring generated = PasswordText(w);
                              EXPECT_EQ(generated.size(), 8u);
                              std::uint64_t failed = 0;
                              EXPECT_TRUE(info_->GetUserConfig().CheckPasswordRules(
                                  Brm::CStringT<wchar_t>(generated.c_str()), &failed))
                                  << ToUtf8(generated.c_str());
                              EXPECT_TRUE(ContinueEnabled(w));
                              EXPECT_TRUE(Shown(w, L"edit_pwd"));

                              HWND native = FocusPassword(w);
                              ASSERT_NE(native, nullptr);
                              // The keystrokes go to the native edit, but the manager must agree
                              // that the password control has the focus. The checks on the error
                              // line below are about a user who is still in the box.
                              ASSERT_EQ(w.GetPaintManager()->GetFocus(), Find(w, L"edit_pwd"));
                              ClearAndType(native, L"ab+c;d");
                              // Six characters are typed and two are refused: '+' and ';' drop out
                              // and "abcd" stays. That is four characters with no special one, so
                              // both the length and the special-character rule hold Continue back.
                              EXPECT_EQ(PasswordText(w), L"abcd");
                              EXPECT_FALSE(ContinueEnabled(w));
                              // Still typing: the rule error does not flash up.
                              EXPECT_FALSE(Shown(w, L"lb_pwderr_info"));
                              EXPECT_TRUE(Shown(w, L"lb_passwordhelp"));

                              // Typed after the text already there. "abcd" and "1!34" make eight
                              // characters with letters and a '!', so every rule is met at once.
                              Type(native, L"1!34");
                              EXPECT_EQ(PasswordText(w), L"abcd1!34");
                              EXPECT_TRUE(ContinueEnabled(w));

                              // Eight digits satisfy the length, but there is no letter. This
                              // shows that Continue is disabled for what the password contains and
                              // not merely for being short.
                              ClearAndType(native, L"12345678");
                              EXPECT_FALSE(ContinueEnabled(w)) << "digits only break the letter rule";
                              // The help line that showed with the four characters "abcd" must be
                              // gone with these eight.
                              EXPECT_FALSE(Shown(w, L"lb_passwordhelp"));
                              // The box is turned off while the edit still holds a password that
                              // breaks the rules, so the next step can show that a leftover text
                              // no longer holds Continue.
                              Press(w, L"chk_password");
                            },
                            [&](CDuiSettingWnd& w) {
                              // Without a password there is nothing to check.
                              EXPECT_FALSE(Checked(w, L"chk_password"));
                              EXPECT_TRUE(ContinueEnabled(w));
                              EXPECT_FALSE(Shown(w, L"edit_pwd"));
                              EXPECT_FALSE(Shown(w, L"lb_pwderr_info"));
                              EXPECT_FALSE(Shown(w, L"lb_passwordhelp"));
                              Press(w, L"btn_cancel");
                            },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_EQ(script.done(), 3u);
}

TEST_F(SettingWndOptionsTest, AnAccountThatRequiresAPasswordGetsOneMadeForIt) {
  // The box and the generated password reach the account's minimum, however
  // long; the user can type one of that length too.
  for (const int minimum : {8, 12, 40}) {
    SCOPED_TRACE(minimum);
    proto::UserProfile profile;
    profile.set_host_id("me@x.com");
    // The minimum goes into the JSON as a number, so the second round signs in with
    // "passwordMinLength":12. The same rules option as in the test above asks for a letter and a
    // special character.
    SignIn(("{\"userOption3\":65536,\"passwordRulesOption\":20,\"passwordMinLength\":" +
            std::to_string(minimum) + "}")
               .c_str(),
           profile);
    CDuiSettingWnd window(L"[]", L"");
    std::wstring shown;
    // Exactly as long as the minimum: a letter, a special character, then sevens. For 8 that is
    // "a!" and six sevens, for 40 it is "a!" and thirty-eight.
    const std::wstring typed = L"a!" + std::wstring(minimum - 2, L'7');
    Script script(window, {
                              [&](CDuiSettingWnd& w) {
                                // Nothing has been pressed yet, so the box is on because of the
                                // account's settings.
                                EXPECT_TRUE(Checked(w, L"chk_password"));
                                HWND native = FocusPassword(w);
                                ASSERT_NE(native, nullptr);
                                ClearAndType(native, typed);
                                // At a minimum of 40 this fails if the edit cuts its text at a
                                // shorter length, since the whole typed password must come back.
                                EXPECT_EQ(PasswordText(w), typed);
                                EXPECT_TRUE(ContinueEnabled(w)) << "a typed password of the minimum";
                                // Emptied before the box is turned off. Otherwise turning it on
                                // again would find the typed password and there would be no reason
                                // to make a new one.
                                ClearAndType(native, L"");
                                Press(w, L"chk_password");
                              },
                              [&](CDuiSettingWnd& w) {
                                Press(w, L"chk_password");  // on again with no text: one is made
                              },
                              [&](CDuiSettingWnd& w) {
                                // Kept outside the step so that it can be compared with the
                                // password in the meeting's settings after the window has closed.
                                shown = PasswordText(w);
                                EXPECT_EQ(shown.size(), static_cast<size_t>(minimum));
                                std::uint64_t failed = 0;
                                EXPECT_TRUE(info_->GetUserConfig().CheckPasswordRules(
                                    Brm::CStringT<wchar_t>(shown.c_str()), &failed))
                                    << ToUtf8(shown.c_str());
                                EXPECT_TRUE(ContinueEnabled(w));
                                Press(w, L"btn_continue");
                              },
                          });
    // These are ASSERTs because the settings read below mean something only if the window was left
    // with Continue and each step ran.
    ASSERT_EQ(window.ShowModal(nullptr), kSettingContinue);
    ASSERT_EQ(script.done(), 3u);
    Brm::CStringT<wchar_t> settings;
    // The window object outlives its modal run, so the settings can still be read from it here.
    window.GetData(settings);
    Json::Value sent;
    ASSERT_TRUE(winhelpers::ParseJson(ToUtf8(settings.c_str()), &sent));
    // The password sent must be the very one the user saw, not one generated anew on Continue.
    EXPECT_EQ(sent["meetingPassword"].asString(), ToUtf8(shown.c_str()));
  }
}

// Finds the box by its layout name and asks the control for its rich edit interface. A missing
// control gives null, so the first step that uses the box checks for that before going on.
DuiLib::CRichEditUI* ThirdPartyAudioBox(CDuiSettingWnd& window) {
  DuiLib::CControlUI* control = Find(window, L"edit_3rdPartyAudio");
  return control != nullptr ? static_cast<DuiLib::CRichEditUI*>(control->GetInterface(L"RichEdit")) : nullptr;
}

TEST_F(SettingWndOptionsTest, TheThirdPartyAudioBoxTakesEnterAsANewLineAndKeepsItsLimit) {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  profile.set_user_option(1LL << 25);  // audio of another provider
  profile.set_num_30(0);
  SignIn("{}", profile);
  CDuiSettingWnd window(L"[]", L"");
  // Saved data far beyond the limit: 10000 characters for a box that holds 2048. Option 3 selects
  // the other provider's audio, so the box is visible from the start.
  window.SetData((L"{\"audioOption\":3,\"thirdPartyAudio\":\"" + std::wstring(10000, L'd') + L"\"}").c_str());
  const size_t limit = 2048;  // the layout's maxchar
  // These are copied inside the steps and compared after the window has closed, because the box's
  // content changes several times on the way.
  std::wstring stored, pasted, typedAfter, pastedOverAll;
  // Lines of a dial-in text, far more than the box takes.
  std::wstring clipboard;
  while (clipboard.size() < 64 * 1024) clipboard += L"Dial 555 0100 then 4242#\r\n";
  Script script(window, {
                            [&](CDuiSettingWnd& w) {
                              DuiLib::CRichEditUI* box = ThirdPartyAudioBox(w);
                              ASSERT_NE(box, nullptr);
                              ASSERT_TRUE(box->IsVisible());
                              // Read before the box is emptied: this is what the window kept of
                              // the 10000 characters it was given.
                              stored = box->GetText().GetData();
                              box->SetText(L"");
                              // Typed first, then followed by Enter as posted key messages. Posted
                              // messages pass through the window's own message loop, where Enter
                              // could be taken as a press of Continue, so the outcome is looked at
                              // in the next step.
                              TypeInto(w, box, L"Dial 555 0100");
                              ::PostMessageW(w.GetHWND(), WM_KEYDOWN, VK_RETURN, 1);
                              ::PostMessageW(w.GetHWND(), WM_CHAR, L'\r', 1);
                              ::PostMessageW(w.GetHWND(), WM_KEYUP, VK_RETURN, 0xC0000001);
                            },
                            [&](CDuiSettingWnd& w) {
                              DuiLib::CRichEditUI* box = ThirdPartyAudioBox(w);
                              TypeInto(w, box, L"4242#");
                              // The box reports a line break as a single '\r', so Enter adds one
                              // character and the text typed afterwards starts on the second line.
                              EXPECT_EQ(std::wstring(box->GetText().GetData()), L"Dial 555 0100\r4242#");
                              box->SetText(L"");
                              settings_test::PasteInto(w, box, clipboard);
                              pasted = box->GetText().GetData();
                              // The box is full after the paste, so this character must be refused
                              // and the text stay as it was.
                              TypeInto(w, box, L"z");
                              typedAfter = box->GetText().GetData();
                              // Everything selected with Ctrl+A makes room for the limit, not one more.
                              test_support::SendCtrlKey(w.GetHWND(), 'A');
                              // The selected 2048 characters are replaced, so the limit has to
                              // count them as free room. If it did not, the paste would bring in
                              // nothing; if it counted wrongly, the result would differ from the
                              // first paste.
                              settings_test::PasteInto(w, box, clipboard);
                              pastedOverAll = box->GetText().GetData();
                              Press(w, L"btn_continue");
                            },
                        });
  // Continue is pressed at the end of the second step. Had Enter closed the window in the first,
  // the step count below would be 1.
  EXPECT_EQ(window.ShowModal(nullptr), kSettingContinue);
  EXPECT_EQ(script.done(), 2u) << "Enter in the box must not close the window";
  EXPECT_EQ(stored, std::wstring(limit, L'd'));
  ASSERT_EQ(pasted.size(), limit);
  // The clipboard's line is 24 characters and "\r\n". In the box the break shrinks to '\r', so the
  // first line takes 25 characters.
  EXPECT_EQ(pasted.substr(0, 25), L"Dial 555 0100 then 4242#\r");
  EXPECT_EQ(typedAfter, pasted) << "the limit holds after a paste";
  EXPECT_EQ(pastedOverAll, pasted);
  // The text that is sent keeps the same length. Breaks turned back into "\r\n" on the way out
  // would push it over the limit.
  EXPECT_EQ(FromUtf8(SettingsOf(window)["thirdPartyAudio"].asString()).GetLength(), limit);
}

// The account's other provider's audio, its text typed over by the user:
// Continue waits for a text and the meeting carries the one typed, with
// the audio type locked by the account as much as without.
TEST_F(SettingWndOptionsTest, TheThirdPartyAudioTypedIsSentWhetherOrNotTheAudioTypeIsLocked) {
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "not locked");
    proto::UserProfile profile;
    profile.set_host_id("me@x.com");
    profile.set_basic_user(0);
    profile.set_user_option(1LL << 25);  // audio of another provider
    profile.set_num_30(0);
    // The two runs differ in this lock alone, so any difference between them comes from the locked
    // audio type.
    if (locked) profile.set_lock_option(1LL << 3);
    SignIn("{\"enableThirdPartyAudio\":true,\"use3rdPartyAsDefaultAudio\":true}", profile);
    CDuiSettingWnd window(L"[]", L"");
    window.SetData(L"{\"audioOption\":3,\"thirdPartyAudio\":\"Old bridge\"}");
    // If the step did not run, chosen, boxEnabled and heldWhenBlank would keep these starting
    // values and fail the checks after the window closes.
    bool chosen = false, choiceEnabled = true, boxEnabled = false, heldWhenBlank = false;
    std::wstring before;
    Script script(window, {
                              [&](CDuiSettingWnd& w) {
                                chosen = Checked(w, L"radiobtn_audio_3rd");
                                choiceEnabled = Find(w, L"radiobtn_audio_3rd")->IsEnabled();
                                DuiLib::CRichEditUI* box = ThirdPartyAudioBox(w);
                                ASSERT_NE(box, nullptr);
                                ASSERT_TRUE(box->IsVisible());
                                boxEnabled = box->IsEnabled();
                                before = box->GetText().GetData();
                                // Select all and erase: Continue waits for a text.
                                w.GetPaintManager()->SetFocus(box);
                                // Erased with keys as a user would do it, not by setting the text,
                                // so the window has to notice the edit by itself. The state of
                                // Continue is read before any new text is typed.
                                test_support::SendCtrlKey(w.GetHWND(), 'A');
                                settings_test::SendKey(w.GetHWND(), VK_DELETE);
                                heldWhenBlank = !Find(w, L"btn_continue")->IsEnabled();
                                TypeInto(w, box, L"New bridge");
                                Press(w, L"btn_continue");
                              },
                          });
    ASSERT_EQ(window.ShowModal(nullptr), kSettingContinue);
    EXPECT_TRUE(chosen);
    // The lock disables the choice of the audio type, while the text box next to it stays
    // editable. The two have to be told apart, which is why both are checked.
    EXPECT_EQ(choiceEnabled, !locked);
    EXPECT_TRUE(boxEnabled);
    EXPECT_EQ(before, L"Old bridge");
    EXPECT_TRUE(heldWhenBlank);
    const Json::Value sent = SettingsOf(window);
    // The type is still sent when locked, together with the new text instead of the "Old bridge"
    // loaded at the start.
    EXPECT_EQ(sent["audioOption"].asInt(), 3);
    EXPECT_EQ(sent["thirdPartyAudio"].asString(), "New bridge");
  }
}

TEST_F(SettingWndOptionsTest, EveryTabStopShowsFocusHasANameAndSaysItTakesTheFocus) {
  // Turned on before the window is built and off again after it closes, so that the names and
  // states can be read during the steps and later tests start without it.
  DuiLib::EnableAccSupport(1);
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  profile.set_user_option(1LL << 25);  // four audio choices: the tile shows
  profile.set_num_30(0);
  proto::TrackingField* field = profile.add_tracking_fields();
  field->set_id("1");
  field->set_trackingfield("Field 1");
  field->set_trackingvalue("A^^^B");
  SignIn("{}", profile);
  g_capabilities = kCapWaitingRoom;
  CDuiSettingWnd window(L"[]", L"");
  // One place where the focus stopped. The name and state are read while the window runs, but the
  // control pointer is used after ShowModal as well, so the window object must outlive the list of
  // stops.
  struct Stop {
    DuiLib::CControlUI* control;
    std::wstring name;
    LONG state;
  };
  std::vector<Stop> stops;
  bool cycled = false;
  // More comes first so that the tour also covers the rows it reveals.
  std::vector<Script::Step> steps = {[](CDuiSettingWnd& w) { Press(w, L"btn_more"); }};
  // One Tab a step, recording where the focus went, until it comes round.
  for (int i = 0; i < 80; ++i) {
    // The first of these steps records the focus before any Tab is sent, so the tour starts
    // wherever More has left it.
    steps.push_back([&](CDuiSettingWnd& w) {
      DuiLib::CControlUI* focus = w.GetPaintManager()->GetFocus();
      // Once the tour is complete the remaining steps do nothing. They still run and count, so the
      // number done is the same however many stops there are: 1 + 80 + 1 = 82.
      if (cycled) return;
      if (focus != nullptr) {
        // The tour ends at its first stop. If the focus got caught among other controls it would
        // not come back here, and after the 80 steps cycled would still be false.
        if (!stops.empty() && stops.front().control == focus) {
          cycled = true;
          return;
        }
        stops.push_back({focus, AccName(focus), AccState(focus)});
      }
      // Posted, not sent, so the Tab goes through the window's message loop. The control it
      // reaches is seen by the next step. Tab is also sent when nothing has the focus, which lets
      // the tour get going.
      settings_test::PostKey(w.GetHWND(), VK_TAB);
    });
  }
  steps.push_back([](CDuiSettingWnd& w) { Press(w, L"btn_cancel"); });
  Script script(window, steps);
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_EQ(script.done(), steps.size());
  DuiLib::EnableAccSupport(0);
  EXPECT_TRUE(cycled);
  // Guards against a tour that comes round after a handful of controls and would pass the other
  // checks with most of the window left out.
  EXPECT_GT(stops.size(), 10u);
  bool trackingStop = false;
  for (const Stop& stop : stops) {
    SCOPED_TRACE(ToUtf8(stop.control->GetName().GetData()) + " / " + ToUtf8(stop.control->GetClass()));
    // Converting one side to std::wstring makes this a comparison of the text and not of two
    // pointers.
    EXPECT_NE(stop.control->GetClass(), std::wstring(L"TileLayoutUI")) << "a stop that shows no focus";
    // A name made of spaces alone counts as no name, since a screen reader would have nothing to
    // say.
    EXPECT_FALSE(stop.name.empty() || stop.name.find_first_not_of(L' ') == std::wstring::npos);
    EXPECT_NE(stop.state & STATE_SYSTEM_FOCUSABLE, 0);
    // The tracking row has to carry the name of the field given in the profile above, not a
    // general one.
    if (stop.name == L"Field 1") trackingStop = true;
  }
  EXPECT_TRUE(trackingStop) << "the tracking row is reached and named by its field";
}

// Globals, because a timer procedure receives no pointer of its own through which the test could
// hand it these values.
HWND g_settingsWindow = nullptr;
bool g_dropDownPictured = false;
RECT g_dropDownRect = {};
// Inside the drop-down's own loop: the picture of the window with the list
// open, then the list closed.
VOID CALLBACK PictureOpenList(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  // The list is a separate window of the same thread, found by its class name.
  const HWND dropDown = test_support::ThreadWindow(L"kivo_dui_combobox_droplist");
  // With no list open the picture flag stays false, and the test fails on that after the window
  // closes.
  if (dropDown == nullptr) return;
  ::GetWindowRect(dropDown, &g_dropDownRect);
  // Both windows go into one picture. The message posted after it closes the list, which lets the
  // Activate call in the test return.
  g_dropDownPictured = test_support::SaveWindowsPicture(
      {g_settingsWindow, dropDown}, "meetplanner_settings_pictures", "settings_window_list_open.png");
  ::PostMessageW(dropDown, WM_CANCELMODE, 0, 0);
}

TEST_F(SettingWndOptionsTest, TheInvitationLanguageListOpensOverTheWindow) {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  SignIn("{}", profile);
  g_capabilities = kCapInviteLanguage | kCapWaitingRoom;
  CDuiSettingWnd window(L"[]", L"");
  window.SetInvitationLanguage(L"fr");
  RECT list = {}, box = {};
  Script script(window, {
                            [](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
                            [&](CDuiSettingWnd& w) {
                              ASSERT_TRUE(Shown(w, L"combo_inviteLanguage"));
                              g_settingsWindow = w.GetHWND();
                              // Reset before the list opens, so a true value afterwards comes from
                              // this run. The timer is also set before Activate, because Activate
                              // blocks and nothing after it could run while the list is open.
                              g_dropDownPictured = false;
                              ::SetTimer(nullptr, 0, 300, &PictureOpenList);
                              Find(w, L"combo_inviteLanguage")->Activate();  // runs until the list closes
                              // The box's position is relative to the window's client area and is
                              // mapped to the screen next, since the list's rectangle was taken in
                              // screen coordinates.
                              box = Find(w, L"combo_inviteLanguage")->GetPos(true);
                              ::MapWindowPoints(w.GetHWND(), nullptr, reinterpret_cast<POINT*>(&box), 2);
                            },
                            [](CDuiSettingWnd& w) { Press(w, L"btn_cancel"); },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_EQ(script.done(), 3u);
  EXPECT_TRUE(g_dropDownPictured);
  list = g_dropDownRect;
  // The list opens under (or over) its box, as wide as it at least, and
  // shows the languages.
  EXPECT_GE(list.right - list.left, box.right - box.left - 1);
  // Screen coordinates with one pixel of slack. The list may open downwards from the box or, where
  // there is no room, upwards, but it must not cover the box.
  EXPECT_TRUE(list.top >= box.bottom - 1 || list.bottom <= box.top + 1) << list.top << " " << box.bottom;
  EXPECT_GT(list.bottom - list.top, 60);
}

// The launch function is a plain function pointer with no room for context, so the recorded links
// live in this static. It survives between cases and has to be cleared for each one.
std::vector<std::wstring>& Launched() {
  static std::vector<std::wstring> links;
  return links;
}
// Takes the place of the real launcher: it notes the link and reports success, so no browser or
// program is started by the test.
bool RecordLaunch(LPCWSTR url) {
  Launched().push_back(url);
  return true;
}

TEST_F(SettingWndOptionsTest, TheAccountsLinksOpenOnlyAsWebPages) {
  struct Case {
    const char* url;
    bool opened;
  } const cases[] = {
      {"https://example.com/upgrade", true},
      {"http://example.com/events", true},
      {"file:///C:/Windows/system32/calc.exe", false},
      {"C:\\Windows\\system32\\calc.exe", false},
      {"javascript:alert(1)", false},
  };
  // The replacement holds for the whole process, so the previous function is kept and put back at
  // the end. A failed ASSERT inside a step does not skip that, as it leaves the step alone.
  const DuiLib::LinkLaunchFunction previous = DuiLib::SetLinkLaunchFunction(&RecordLaunch);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Json::Value config;
    // The same address goes into both of the account's links, so each case tests the upgrade label
    // and the public event link together.
    config["upgradeInfo"]["upgradeLink"] = c.url;
    config["publiceventlisturl"] = c.url;
    proto::UserProfile profile;
    profile.set_host_id("me@x.com");
    // Written through the JSON writer so that the backslashes in the path case are escaped
    // properly.
    SignIn(winhelpers::WriteCompactJson(config).c_str(), profile);
    Launched().clear();
    CDuiSettingWnd window(L"[]", L"");
    Script script(window, {
                              [&](CDuiSettingWnd& w) {
                                // The user follows each link of the window.
                                for (const wchar_t* name : {L"lb_needUpgrade", L"txt_publicEvent"}) {
                                  DuiLib::CControlUI* link = Find(w, name);
                                  ASSERT_NE(link, nullptr) << ToUtf8(name);
                                  // Sends the notification of a followed link directly to the
                                  // window, which then has to decide whether the address may be
                                  // opened.
                                  w.GetPaintManager()->SendNotify(link, L"link");
                                }
                                Press(w, L"btn_cancel");
                              },
                          });
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    EXPECT_EQ(script.done(), 1u);
    // Two links share the address, so an accepted one is launched twice and a refused one not at
    // all. Comparing the whole list also shows that the address reaches the launcher unchanged.
    const std::vector<std::wstring> expected =
        c.opened ? std::vector<std::wstring>(2, FromUtf8(c.url).c_str()) : std::vector<std::wstring>();
    EXPECT_EQ(Launched(), expected);
  }
  DuiLib::SetLinkLaunchFunction(previous);
}

TEST_F(SettingWndOptionsTest, TheWiderClientTakesEveryPrintableCharacter) {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  SignIn("{}", profile);
  g_capabilities = kCapPasswordCharacters;
  CDuiSettingWnd window(L"[]", L"");
  Script script(window, {
                            [&](CDuiSettingWnd& w) {
                              // The password edit has to show before it can take the focus.
                              if (!Checked(w, L"chk_password")) Press(w, L"chk_password");
                              HWND native = FocusPassword(w);
                              ASSERT_NE(native, nullptr);
                              // Seven characters are typed and six stay: '+' and ';' are accepted
                              // with this capability, unlike in the test of the older client,
                              // while the space is still refused.
                              ClearAndType(native, L"a+b;c d");
                              EXPECT_EQ(PasswordText(w), L"a+b;cd");
                              Press(w, L"btn_cancel");
                            },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_EQ(script.done(), 1u);
}

TEST_F(SettingWndOptionsTest, ContinueWaitsForARegionWhileAdditionalRegionsAreOn) {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_user_option3(1LL << 37);  // the account may add regions
  // Each entry is a code, a colon and a name. The order is deliberately not that of the names, and
  // "US" and "us" differ in case alone, yet both must be kept as regions of their own.
  for (const char* region : {"US:America", "EU:Europe", "XX:Alpha", "LA:Latin", "us:zulu"}) {
    profile.add_dc_regions(region);
  }
  SignIn("{}", profile);
  g_capabilities = kCapRegionCustomization;
  CDuiSettingWnd window(L"[]", L"");
  Script script(window,
                {
                    [&](CDuiSettingWnd& w) {
                      // Sorted by the profile's names; three rows on the left, two on the right.
                      ASSERT_EQ(w.RegionItems().size(), 5u);
                      // By name the order is Alpha, America, Europe, Latin, zulu, so the codes run
                      // XX, US, EU, LA, us. Sorting by code would put EU first.
                      EXPECT_EQ(w.RegionItems()[0].code, L"XX");
                      EXPECT_EQ(w.RegionItems()[4].code, L"us");
                      EXPECT_EQ(w.RegionItems()[4].displayName, L"zulu");
                      // Five items split as three and two: indexes 0 to 2 go to the left column, 3
                      // and 4 to the right.
                      EXPECT_EQ(w.RegionItems()[0].checkbox->GetParent(), Find(w, L"panel_dc_list_left"));
                      EXPECT_EQ(w.RegionItems()[3].checkbox->GetParent(), Find(w, L"panel_dc_list_right"));
                      EXPECT_EQ(Find(w, L"panel_dc_list_left")->GetFixedHeight(false), 84);
                      EXPECT_FALSE(Shown(w, L"chk_additional_dc_regions"));
                      Press(w, L"btn_more");
                    },
                    [&](CDuiSettingWnd& w) {
                      EXPECT_TRUE(Shown(w, L"chk_additional_dc_regions"));
                      // Pressed only when it is off, since a second press would turn the
                      // additional regions off again.
                      if (!Checked(w, L"chk_additional_dc_regions")) Press(w, L"chk_additional_dc_regions");
                      EXPECT_TRUE(Shown(w, L"panel_unchecked_dc_list"));
                      // No region has been chosen yet, so this press must be refused. If the
                      // window accepted it, the two steps after this one would not run and the
                      // count at the end would fall short.
                      Press(w, L"btn_continue");
                    },
                    [&](CDuiSettingWnd& w) {
                      // Refused: the window stays, the note asks for a region.
                      EXPECT_TRUE(::IsWindowVisible(w.GetHWND()));
                      EXPECT_TRUE(Shown(w, L"lb_check_dc_note"));
                      // Index 1 is America. One chosen region is enough to satisfy Continue.
                      EXPECT_TRUE(w.RegionItems()[1].checkbox->Activate());
                    },
                    [&](CDuiSettingWnd& w) {
                      // The note must go as soon as a region is chosen, without waiting for
                      // another press of Continue.
                      EXPECT_FALSE(Shown(w, L"lb_check_dc_note"));
                      ExpectInsideWorkArea(w, "with the regions");
                      Press(w, L"btn_continue");
                    },
                });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingContinue);
  EXPECT_EQ(script.done(), 4u);
}

TEST_F(SettingWndOptionsTest, TheMeetingsRegionsAreKeptAndSentByTheirCodes) {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_user_option3(1LL << 37);  // the account may add regions
  for (const char* region : {"US:America", "EU:Europe", "LA:Latin"}) profile.add_dc_regions(region);
  SignIn("{}", profile);
  g_capabilities = kCapRegionCustomization;
  CDuiSettingWnd window(L"[]", L"");
  // A meeting saved earlier, with two of the account's three regions. It names them by code, while
  // the window shows them by name.
  window.SetData(L"{\"enableRegionCustomization\":true,\"additionalDCRegions\":[\"EU\",\"LA\"]}");
  std::vector<bool> checked;
  Script script(window, {
                            [](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
                            [&](CDuiSettingWnd& w) {
                              ASSERT_EQ(w.RegionItems().size(), 3u);
                              // The boxes are read before the test touches any of them. Sorted by
                              // name they are America, Europe, Latin, so EU and LA give false,
                              // true, true.
                              for (const DataCenterRegionItem& item : w.RegionItems())
                                checked.push_back(item.checkbox->GetCheck());
                              EXPECT_TRUE(w.RegionItems()[0].checkbox->Activate());  // America
                            },
                            [](CDuiSettingWnd& w) { Press(w, L"btn_continue"); },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingContinue);
  EXPECT_EQ(script.done(), 3u);
  EXPECT_EQ(checked, (std::vector<bool>{false, true, true}));
  const Json::Value settings = SettingsOf(window);
  std::vector<std::string> sent;
  for (const Json::Value& code : settings["additionalDCRegions"]) sent.push_back(code.asString());
  // The region added by hand joins the two that were loaded. It comes first because the codes
  // follow the order of the list, not the order in which they were chosen.
  EXPECT_EQ(sent, (std::vector<std::string>{"US", "EU", "LA"})) << winhelpers::WriteCompactJson(settings);
}

// The regions follow the host the new meeting is for: choosing a
// schedule-for host shows that host's regions, and a host chosen on the
// personal meeting ID brings its regions with the change to a new meeting
// ID. The account itself offers none.
TEST_F(SettingWndOptionsTest, ANewMeetingShowsTheRegionsOfTheHostItIsFor) {
  struct Case {
    const char* what;
    // On the personal meeting ID, choosing a host is not enough for the regions to show. They
    // appear with the second press, which changes to a new meeting ID.
    bool usePmi;
    std::vector<const wchar_t*> presses;  // after More, one step each
    std::vector<bool> hostRegionsShown;   // after each press
  } const cases[] = {
      {"schedule for and back", false, {L"chk_schedulefor", L"chk_schedulefor"}, {true, false}},
      {"a host chosen on the personal meeting ID",
       true,
       {L"chk_schedulefor", L"new_meetingid"},
       {false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    proto::UserProfile profile;
    profile.set_host_id("me@x.com");
    // The sign-in names the other host but carries no regions. These come with the host's details
    // loaded below, so a region that shows can't be the account's own.
    SignIn(
        "{\"roomMeetingId\":\"1234567890\",\"bosses\":[{\"hostId\":\"b1\",\"email\":\"boss@x.com\","
        "\"displayName\":\"Boss\",\"pmi\":\"5550001111\"}]}",
        profile);
    info_->ResetScheduleForList();
    ASSERT_TRUE(info_->GetScheduleForList()->SetScheduleForCountries(
        L"{\"bosses\":[{\"hostId\":\"b1\",\"email\":\"boss@x.com\",\"displayName\":\"Boss\","
        L"\"pmi\":\"5550001111\",\"availableDialinCountry\":{\"hash\":\"h\"},\"isSupportAdditionalDc\":true,"
        L"\"webUncheckedDCInfos\":[{\"dc\":\"YY\",\"name\":\"Bravo\"},{\"dc\":\"XX\",\"name\":\"Alpha\"}]}]"
        L"}"));
    CDuiSettingWnd window(L"[]", L"");
    window.SetData(c.usePmi ? L"{\"usePMI\":true}" : L"{\"usePMI\":false}");
    std::vector<bool> shown;
    std::vector<std::vector<std::wstring>> names;
    std::vector<Script::Step> steps = {[&](CDuiSettingWnd& w) {
      // Confirms the starting point, since both cases depend on which kind of meeting ID is
      // selected before the first press.
      EXPECT_EQ(Checked(w, L"personal_meetingid"), c.usePmi);
      Press(w, L"btn_more");
    }};
    for (const wchar_t* press : c.presses) {
      // The control's name is captured by value because the loop variable is gone by the time the
      // step runs. The result lists are captured by reference and live until the window has
      // closed.
      steps.push_back([&, press](CDuiSettingWnd& w) {
        // Nothing in this test turns the additional regions on, so the list under that box must
        // stay closed throughout, even when the box itself shows.
        EXPECT_FALSE(Shown(w, L"panel_unchecked_dc_list"));
        Press(w, press);
        shown.push_back(Shown(w, L"panel_data_center_region") && Shown(w, L"chk_additional_dc_regions"));
        std::vector<std::wstring> rows;
        // A region without a check box is recorded under a marker, so it fails the comparison of
        // names instead of crashing the step.
        for (const DataCenterRegionItem& item : w.RegionItems())
          rows.push_back(item.checkbox != nullptr ? item.checkbox->GetText().GetData() : L"<no box>");
        names.push_back(rows);
      });
    }
    steps.push_back([](CDuiSettingWnd& w) { Press(w, L"btn_cancel"); });
    Script script(window, steps);
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    EXPECT_EQ(script.done(), steps.size());
    EXPECT_EQ(shown, c.hostRegionsShown);
    // The loop uses one index for both lists, so their lengths must agree before it starts.
    ASSERT_EQ(names.size(), c.hostRegionsShown.size());
    for (size_t i = 0; i < names.size(); ++i) {
      // After a press that leaves the regions hidden, the names behind them don't matter and are
      // not compared.
      if (!c.hostRegionsShown[i]) continue;
      // The host's data lists Bravo before Alpha, so this order shows that its regions are sorted
      // by name like the account's own.
      EXPECT_EQ(names[i], (std::vector<std::wstring>{L"Alpha", L"Bravo"})) << i;
    }
  }
}

// The join-before-host row at 96 DPI, with and without the time choice:
// the check box reads its whole text, and the time list and its label
// follow it inside the row.
TEST_F(SettingWndOptionsTest, TheJoinBeforeHostRowShowsItsWholeText) {
  struct Case {
    const char* what;
    bool timeChoice;
    const char* picture;
  } const cases[] = {
      {"without the time choice", false, "join_before_host.png"},
      {"with the time choice", true, "join_before_host_time.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    proto::UserProfile profile;
    profile.set_host_id("me@x.com");
    // The time list needs both the account's permission and the client's capability. The case
    // turns the two on or off together.
    if (c.timeChoice) profile.set_user_option3(1LL << 27);  // the account lets the host choose the time
    SignIn("{}", profile);
    g_capabilities = c.timeChoice ? static_cast<std::uint32_t>(kCapJbhTime) : 0u;
    CDuiSettingWnd window(L"[]", L"");
    // The room a text takes in its control's font, in logical units.
    auto textWidth = [&window](DuiLib::CControlUI* control) {
      auto* label = static_cast<DuiLib::CLabelUI*>(control->GetInterface(L"Label"));
      DuiLib::CPaintManagerUI* manager = window.GetPaintManager();
      // Measured on a single line in a rectangle far wider than the row, so the text is neither
      // wrapped nor cut and the result is the width it really needs.
      const SIZE size = DuiLib::CRenderEngine::NewGetTextSize(
          manager->GetPaintDC(), manager, label->GetText().GetData(), label->GetFont(), 0,
          label->GetTextStyle() | DT_SINGLELINE, RECT{0, 0, 9999, 9999}, false, manager);
      return static_cast<int>(size.cx);
    };
    Script script(
        window, {
                    [&](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
                    [&](CDuiSettingWnd& w) {
                      ::UpdateWindow(w.GetHWND());
                      DuiLib::CControlUI* box = Find(w, L"chk_joinbeforehost");
                      DuiLib::CControlUI* row = Find(w, L"panel_jbh");
                      ASSERT_NE(box, nullptr);
                      ASSERT_TRUE(Shown(w, L"panel_jbh"));
                      EXPECT_FALSE(box->GetText().IsEmpty());
                      // Read after the pending paint has been carried out, so the layout reflects
                      // the row that More has just revealed. The positions are in the same logical
                      // units as the measured text.
                      const RECT boxPos = box->GetPos(false);
                      const RECT rowPos = row->GetPos(false);
                      const RECT padding =
                          static_cast<DuiLib::CLabelUI*>(box->GetInterface(L"Label"))->GetTextPadding(false);
                      // The padding is not available to the text and is taken off first. A box 200
                      // wide with 20 of padding on the left and none on the right, for instance,
                      // has room for a text of up to 180.
                      EXPECT_GE(boxPos.right - boxPos.left - padding.left - padding.right, textWidth(box))
                          << winhelpers::ToUtf8(box->GetText().GetData());
                      EXPECT_LE(boxPos.right, rowPos.right);
                      EXPECT_EQ(Shown(w, L"combo_jbhtime"), c.timeChoice);
                      if (c.timeChoice) {
                        DuiLib::CControlUI* time = Find(w, L"combo_jbhtime");
                        DuiLib::CControlUI* after = Find(w, L"lb_jhbbeforestart");
                        // The order from left to right is box, time list, label. Each must start
                        // no earlier than where the one before it ends, so none of them covers
                        // another.
                        EXPECT_GE(time->GetPos(false).left, boxPos.right);
                        const RECT afterPos = after->GetPos(false);
                        EXPECT_GE(afterPos.left, time->GetPos(false).right);
                        // No padding is taken off here: the label's full width is compared with
                        // its text.
                        EXPECT_GE(afterPos.right - afterPos.left, textWidth(after))
                            << winhelpers::ToUtf8(after->GetText().GetData());
                        // The label is the last in the row, so its right edge inside the row means
                        // that the whole line fits.
                        EXPECT_LE(afterPos.right, rowPos.right);
                      }
                      // The picture is for a person to look at, and no check depends on it. It is
                      // taken before Cancel, while the row is still on the screen.
                      test_support::SaveWindowPicture(w.GetHWND(), "meetplanner_settings_pictures",
                                                      c.picture);
                      Press(w, L"btn_cancel");
                    },
                });
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    EXPECT_EQ(script.done(), 2u);
  }
}

}  // namespace
