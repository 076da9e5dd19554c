// The settings window's alternate hosts, shown for real and driven as their
// user meets them, from inside the window's modal loop: a click puts the
// caret into the picker, typed characters and keys are posted to the window
// and reach the picker through the loop's own translation. Typing opens the
// results without activating them, Down and Enter choose a person,
// Backspace takes one out, a typed address followed by ';' becomes a
// person, a text that is no address holds Continue back, and Continue
// hands the chosen addresses on.
#include "settings/dui_setting_wnd.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "duilib/controls/rich_edit_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/windows/shadow_frame.h"
#include "record_text.h"
#include "settings/buddy_select_box.h"
#include "settings/buddy_select_handler.h"
#include "settings/pmi_change_reminder.h"
#include "settings/setting_gates.h"
#include "settings_window_script.h"
#include "test_support/window_picture.h"
#include "winhelpers/json_text.h"

namespace {

namespace proto = com::quorvex::webapp::proto;
using settings_test::Find;
using settings_test::Press;
using settings_test::Script;
using settings_test::Shown;
using winhelpers::FromUtf8;
using winhelpers::ToUtf8;

std::uint32_t g_capabilities = 0;
std::uint32_t TestCapabilities() {
  return g_capabilities;
}

const wchar_t kInvitees[] =
    L"[{\"email\":\"ann@x.com\",\"displayName\":\"Ann "
    L"Lee\"},{\"email\":\"andy@x.com\",\"displayName\":\"Andy "
    L"Moss\"},{\"email\":\"carl@x.com\"}]";

LPARAM PointParam(POINT pt) {
  return MAKELPARAM(pt.x, pt.y);
}

void PostClick(HWND window, DuiLib::CControlUI* control) {
  const RECT rc = control->GetPos(true);
  const POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  ::PostMessageW(window, WM_MOUSEMOVE, 0, PointParam(pt));
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(pt));
  ::PostMessageW(window, WM_LBUTTONUP, 0, PointParam(pt));
}
void PostText(HWND window, const std::wstring& text) {
  for (wchar_t ch : text) ::PostMessageW(window, WM_CHAR, ch, 1);
}
void PostKey(HWND window, UINT key) {
  const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16 | 1;
  ::PostMessageW(window, WM_KEYDOWN, key, scan);
  ::PostMessageW(window, WM_KEYUP, key, scan | 0xC0000000);
}

std::vector<std::wstring> Keys(CDuiSettingWnd& window) {
  std::vector<std::wstring> keys;
  CBuddySelectBoxUI* box = window.GetAlternateHostBox();
  for (int i = 0; box != nullptr && i < box->GetCount(); ++i) {
    auto* element =
        static_cast<CBuddySelectBoxElementUI*>(box->GetItemAt(i)->GetInterface(L"BuddySelectBoxElement"));
    if (element != nullptr) keys.push_back(element->GetKey().c_str());
  }
  return keys;
}
std::wstring EditText(CDuiSettingWnd& window) {
  CBuddySelectBoxUI* box = window.GetAlternateHostBox();
  return box != nullptr ? box->GetEditText().c_str() : L"<no box>";
}
bool ContinueEnabled(CDuiSettingWnd& window) {
  DuiLib::CControlUI* button = Find(window, L"btn_continue");
  return button != nullptr && button->IsEnabled();
}
bool EditFocused(CDuiSettingWnd& window) {
  CBuddySelectBoxUI* box = window.GetAlternateHostBox();
  return box != nullptr && window.GetPaintManager()->GetFocus() == box->GetRichEdit();
}

class SettingWndAlternateHostsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = CDuiSettingWnd::SetCapabilitySource(&TestCapabilities);
    g_capabilities = kCapAlternateHosts;
    proto::UserProfile profile;
    profile.set_host_id("me@x.com");
    profile.set_basic_user(0);  // a paid account
    Json::Value reply(Json::objectValue);
    reply["proto"] = ToUtf8(meetplanner_test::Base64Of(profile).c_str());
    info_ = std::make_unique<CGlobalInfo>();
    info_->SetProfileText(FromUtf8(winhelpers::WriteCompactJson(reply)));
  }
  void TearDown() override {
    info_.reset();
    CDuiSettingWnd::SetCapabilitySource(previous_);
  }

  CDuiSettingWnd::CapabilitySource previous_ = nullptr;
  std::unique_ptr<CGlobalInfo> info_;
};

TEST_F(SettingWndAlternateHostsTest, TypingOpensTheResultsWhileTheKeyboardStaysInTheEdit) {
  CDuiSettingWnd window(L"[]", L"");
  window.SetInvitees(kInvitees);
  Script script(
      window, {
                  [&](CDuiSettingWnd& w) {
                    Press(w, L"btn_more");
                    ASSERT_TRUE(Shown(w, L"selectedbox_alternatehost"));
                  },
                  [&](CDuiSettingWnd& w) { PostClick(w.GetHWND(), w.GetAlternateHostBox()->GetRichEdit()); },
                  [&](CDuiSettingWnd& w) {
                    ASSERT_TRUE(EditFocused(w));
                    PostText(w.GetHWND(), L"an");
                  },
                  [&](CDuiSettingWnd& w) {
                    CBuddySelectHandler* picker = w.GetAlternateHostPicker();
                    ASSERT_NE(picker, nullptr);
                    ASSERT_TRUE(picker->IsResultsVisible());
                    HWND popup = picker->GetResultsWindow()->GetHWND();
                    EXPECT_EQ(::GetActiveWindow(), w.GetHWND()) << "the results show without activation";
                    EXPECT_NE(::GetFocus(), popup);
                    EXPECT_TRUE(EditFocused(w));
                    // The shadow lies around the results.
                    CShadowFrame* shadow = picker->GetResultsWindow()->GetShadowFrame();
                    ASSERT_NE(shadow, nullptr);
                    EXPECT_TRUE(::IsWindowVisible(shadow->GetHWND()));
                    RECT results = {};
                    RECT around = {};
                    ::GetWindowRect(popup, &results);
                    ::GetWindowRect(shadow->GetHWND(), &around);
                    EXPECT_EQ(around.left, results.left - 3);
                    EXPECT_EQ(around.bottom, results.bottom + 3);
                    EXPECT_EQ(picker->GetResults(),
                              (std::vector<Brm::CStringT<wchar_t>>{L"andy@x.com", L"ann@x.com"}));
                    test_support::SaveWindowPicture(w.GetHWND(), "meetplanner_pictures",
                                                    "alternate_hosts_window.png");
                    test_support::SaveWindowPicture(popup, "meetplanner_pictures",
                                                    "alternate_hosts_results.png");
                    PostKey(w.GetHWND(), VK_DOWN);
                    PostKey(w.GetHWND(), VK_RETURN);
                  },
                  [&](CDuiSettingWnd& w) {
                    EXPECT_EQ(Keys(w), (std::vector<std::wstring>{L"ann@x.com"}));
                    EXPECT_EQ(EditText(w), L"");
                    EXPECT_TRUE(EditFocused(w));
                    PostKey(w.GetHWND(), VK_BACK);
                  },
                  [&](CDuiSettingWnd& w) {
                    EXPECT_TRUE(Keys(w).empty()) << "Backspace in the empty edit takes the person out";
                    Press(w, L"btn_cancel");
                  },
              });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_EQ(script.done(), 6u);
}

TEST_F(SettingWndAlternateHostsTest, TypedAddressesBecomePeopleAndOnlyValidOnesLetContinueGo) {
  CDuiSettingWnd window(L"[]", L"");
  window.SetInvitees(kInvitees);
  Script script(
      window, {
                  [&](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
                  [&](CDuiSettingWnd& w) { PostClick(w.GetHWND(), w.GetAlternateHostBox()->GetRichEdit()); },
                  [&](CDuiSettingWnd& w) {
                    ASSERT_TRUE(EditFocused(w));
                    PostText(w.GetHWND(), L"a@b.com;");
                  },
                  [&](CDuiSettingWnd& w) {
                    EXPECT_EQ(Keys(w), (std::vector<std::wstring>{L"a@b.com"}));
                    EXPECT_EQ(EditText(w), L"");
                    EXPECT_TRUE(ContinueEnabled(w));
                    // Several addresses at once, as a paste puts them: each ended
                    // one becomes a person once, the last waits.
                    w.GetAlternateHostBox()->GetRichEdit()->SetText(L"b@b.com;c@c.com;d@d.com");
                    EXPECT_EQ(Keys(w), (std::vector<std::wstring>{L"a@b.com", L"b@b.com", L"c@c.com"}));
                    EXPECT_EQ(EditText(w), L"d@d.com");
                    w.GetAlternateHostBox()->GetRichEdit()->SetSelAll();
                    PostKey(w.GetHWND(), VK_BACK);
                    // Not yet ended by ';': stays text, and blocks Continue.
                    PostText(w.GetHWND(), L"carl@x.com;nonsense");
                  },
                  [&](CDuiSettingWnd& w) {
                    EXPECT_EQ(Keys(w),
                              (std::vector<std::wstring>{L"a@b.com", L"b@b.com", L"c@c.com", L"carl@x.com"}));
                    EXPECT_EQ(EditText(w), L"nonsense");
                    EXPECT_FALSE(ContinueEnabled(w));
                    w.GetAlternateHostBox()->GetRichEdit()->SetSelAll();
                    PostKey(w.GetHWND(), VK_BACK);
                    PostText(w.GetHWND(), L"dan@x.com");
                  },
                  [&](CDuiSettingWnd& w) {
                    EXPECT_EQ(EditText(w), L"dan@x.com") << "a valid address waits for ';'";
                    EXPECT_TRUE(ContinueEnabled(w));
                    Press(w, L"btn_continue");
                  },
              });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingContinue);
  EXPECT_EQ(script.done(), 6u);

  // Continue took the typed address too; the addresses go into the
  // settings, each once.
  const Json::Value settings = settings_test::SettingsOf(window);
  std::set<std::string> hosts;
  for (const Json::Value& host : settings["alternateHosts"]) hosts.insert(host.asString());
  EXPECT_EQ(hosts, (std::set<std::string>{"a@b.com", "b@b.com", "c@c.com", "carl@x.com", "dan@x.com"}));
}

TEST_F(SettingWndAlternateHostsTest, PastedEntriesBecomePeopleWholeAndTheRestStaysAsTyped) {
  CDuiSettingWnd window(L"[]", L"");
  // Many addresses at once: each becomes a person, in one pass.
  std::wstring many;
  std::vector<std::wstring> manyKeys;
  for (int i = 0; i < 400; ++i) {
    manyKeys.push_back(L"h" + std::to_wstring(i) + L"@x.com");
    many += manyKeys.back() + L";";
  }
  const struct {
    const wchar_t* what;
    std::wstring pasted;
    std::vector<std::wstring> keys;
    std::wstring rest;
  } cases[] = {
      {L"one address inside another", L"a@x.com;ba@x.com;", {L"a@x.com", L"ba@x.com"}, L""},
      {L"entries that are no address stay",
       L"x@y.com;bad entry;z@y.com;tail",
       {L"x@y.com", L"z@y.com"},
       L"bad entry;tail"},
      {L"the same address twice", L"d@y.com; d@y.com;", {L"d@y.com"}, L""},
      {L"four hundred addresses", many, manyKeys, L""},
  };
  std::vector<std::vector<std::wstring>> keys;
  std::vector<std::wstring> rests;
  std::vector<Script::Step> steps = {[](CDuiSettingWnd& w) { Press(w, L"btn_more"); }};
  for (const auto& c : cases) {
    steps.push_back([&](CDuiSettingWnd& w) {
      CBuddySelectBoxUI* box = w.GetAlternateHostBox();
      ASSERT_NE(box, nullptr);
      box->RemoveAll();
      box->SetText(L"");
      settings_test::PasteInto(w, box->GetRichEdit(), c.pasted);
      keys.push_back(Keys(w));
      rests.push_back(EditText(w));
    });
  }
  steps.push_back([](CDuiSettingWnd& w) { Press(w, L"btn_cancel"); });
  Script script(window, steps);
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  ASSERT_EQ(keys.size(), sizeof(cases) / sizeof(cases[0]));
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(ToUtf8(cases[i].what));
    EXPECT_EQ(keys[i], cases[i].keys);
    EXPECT_EQ(rests[i], cases[i].rest);
  }
}

TEST_F(SettingWndAlternateHostsTest, InviteesWithoutANameOrAnAddressAreNotOffered) {
  CDuiSettingWnd window(L"[]", L"");
  window.SetInvitees(
      L"[{\"email\":\"ann@x.com\",\"displayName\":\"Ann Lee\"},{\"displayName\":\"Anna\"},"
      L"{\"email\":\"anon@x.com\"},{\"email\":\"\",\"displayName\":\"\"},{}]");
  std::vector<std::wstring> results;
  Script script(
      window, {
                  [&](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
                  [&](CDuiSettingWnd& w) { PostClick(w.GetHWND(), w.GetAlternateHostBox()->GetRichEdit()); },
                  [&](CDuiSettingWnd& w) { PostText(w.GetHWND(), L"an"); },
                  [&](CDuiSettingWnd& w) {
                    ASSERT_NE(w.GetAlternateHostPicker(), nullptr);
                    for (const auto& email : w.GetAlternateHostPicker()->GetResults())
                      results.push_back(email.c_str());
                    Press(w, L"btn_cancel");
                  },
              });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_EQ(results, (std::vector<std::wstring>{L"ann@x.com"}));
}

TEST_F(SettingWndAlternateHostsTest, ChangingThePersonalMeetingsHostsShowsTheChangeReminder) {
  struct Case {
    const char* what;
    bool pmi;  // the meeting is on the personal meeting ID
    const wchar_t* typed;
    bool choose;  // the first result is chosen with Down and Enter
    bool reminder;
  } const cases[] = {
      {"an address typed", true, L"d", false, true},
      {"a person chosen", true, L"an", true, true},
      {"an address typed on a generated ID", false, L"d", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    proto::UserProfile profile;
    profile.set_host_id("me@x.com");
    profile.set_basic_user(0);
    Json::Value reply(Json::objectValue);
    reply["roomMeetingId"] = 1234567890;
    reply["proto"] = ToUtf8(meetplanner_test::Base64Of(profile).c_str());
    info_ = std::make_unique<CGlobalInfo>();
    info_->SetProfileText(FromUtf8(winhelpers::WriteCompactJson(reply)));
    CDuiSettingWnd window(L"[]", L"");
    window.SetInvitees(kInvitees);
    window.SetData(c.pmi ? L"{\"usePMI\":true}" : L"{\"usePMI\":false}");
    bool pmi = !c.pmi, barBefore = true, barAfter = false;
    const void* holder = nullptr;
    const void* panel = nullptr;
    Script script(window, {
                              [&](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
                              [&](CDuiSettingWnd& w) {
                                pmi = settings_test::Checked(w, L"personal_meetingid");
                                barBefore = w.PMIChangeReminder() != nullptr;
                                panel = Find(w, L"panel_alternatehost_reminder");
                                PostClick(w.GetHWND(), w.GetAlternateHostBox()->GetRichEdit());
                              },
                              [&](CDuiSettingWnd& w) {
                                ASSERT_TRUE(EditFocused(w));
                                PostText(w.GetHWND(), c.typed);
                                if (c.choose) {
                                  PostKey(w.GetHWND(), VK_DOWN);
                                  PostKey(w.GetHWND(), VK_RETURN);
                                }
                              },
                              [&](CDuiSettingWnd& w) {
                                barAfter = w.PMIChangeReminder() != nullptr;
                                if (barAfter) holder = w.PMIChangeReminder()->GetHolder();
                                Press(w, L"btn_cancel");
                              },
                          });
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    EXPECT_EQ(script.done(), 4u);
    EXPECT_EQ(pmi, c.pmi);
    EXPECT_FALSE(barBefore);
    EXPECT_EQ(barAfter, c.reminder);
    if (c.reminder) {
      EXPECT_EQ(holder, panel);
    }
  }
}

TEST_F(SettingWndAlternateHostsTest, TheMeetingsHostsShowAsPeopleNamedLikeTheInvitees) {
  CDuiSettingWnd window(L"[]", L"");
  window.SetInvitees(kInvitees);
  window.SetData(L"{\"alternateHosts\":[\"ANN@X.COM\",\"zed@y.com\"]}");
  std::vector<std::wstring> captions;
  Script script(window, {
                            [&](CDuiSettingWnd& w) {
                              CBuddySelectBoxUI* box = w.GetAlternateHostBox();
                              ASSERT_NE(box, nullptr);
                              for (int i = 0; i < box->GetCount(); ++i) {
                                if (box->GetItemAt(i) != box->GetRichEdit())
                                  captions.push_back(box->GetItemAt(i)->GetText().GetData());
                              }
                              Press(w, L"btn_cancel");
                            },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  // An invitee's address in other letters is that invitee; another address
  // is shown as itself.
  EXPECT_EQ(captions, (std::vector<std::wstring>{L"Ann Lee", L"zed@y.com"}));
}

TEST_F(SettingWndAlternateHostsTest, WithoutTheFeatureTheMeetingsHostsStayAsTheyWere) {
  g_capabilities = 0;
  CDuiSettingWnd window(L"[]", L"");
  window.SetData(L"{\"alternateHosts\":[\"ann@x.com\"]}");
  Script script(window, {
                            [&](CDuiSettingWnd& w) {
                              EXPECT_FALSE(Shown(w, L"panel_alternatehost"));
                              Press(w, L"btn_continue");
                            },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingContinue);
  const Json::Value settings = settings_test::SettingsOf(window);
  std::vector<std::string> hosts;
  for (const Json::Value& host : settings["alternateHosts"]) hosts.push_back(host.asString());
  EXPECT_EQ(hosts, (std::vector<std::string>{"ann@x.com"})) << "nothing converted or collected";
}

}  // namespace
