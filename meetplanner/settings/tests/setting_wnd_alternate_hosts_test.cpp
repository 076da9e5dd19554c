// The settings window's alternate hosts, shown for real and driven as their
// user meets them, from inside the window's modal loop: a click puts the
// caret into the picker, typed characters and keys are posted to the window
// and reach the picker through the loop's own translation. Typing opens the
// results without activating them, Down and Enter choose a person,
// Backspace takes one out, a typed address followed by ';' becomes a
// person, a text that is no address holds Continue back (and is refused,
// once the click that left the box is over, where it was aimed), Continue
// hands the chosen addresses on, and the options below a box that grows stay
// within reach of the wheel, the scroll bar and Tab, and where the scroll
// position puts them when the box shrinks out of view. Keys, clicks and the
// wheel that come before the window painted what the keys before them
// changed do what they do after that paint.
#include "settings/dui_setting_wnd.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "duilib/controls/combo_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/windows/shadow_frame.h"
#include "record_text.h"
#include "settings/buddy_select_box.h"
#include "settings/buddy_select_handler.h"
#include "settings/pmi_change_reminder.h"
#include "settings/setting_gates.h"
#include "settings/tracking_field_row.h"
#include "settings_window_script.h"
#include "test_support/window_picture.h"
#include "winhelpers/json_text.h"

namespace {

namespace proto = com::quorvex::webapp::proto;
using settings_test::Find;
using settings_test::PostClick;
using settings_test::PostKey;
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

void PostText(HWND window, const std::wstring& text) {
  for (wchar_t ch : text) ::PostMessageW(window, WM_CHAR, ch, 1);
}

// The hosts the box shows on its last line: taking them out takes a line
// off the box.
int HostsOnTheLastLine(CDuiSettingWnd& window) {
  std::vector<LONG> tops;
  CBuddySelectBoxUI* box = window.GetAlternateHostBox();
  for (int i = 0; box != nullptr && i < box->GetCount(); ++i) {
    if (box->GetItemAt(i)->GetInterface(L"BuddySelectBoxElement") != nullptr)
      tops.push_back(box->GetItemAt(i)->GetPos(true).top);
  }
  return tops.empty() ? 0 : static_cast<int>(std::count(tops.begin(), tops.end(), tops.back()));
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

// A click elsewhere takes the focus from a box that holds a text that is no
// address: the text is refused, but only once the click is over, so that
// what the user clicked does not move from under the pointer as the line
// that says why comes in. Cancel closes the window at the first click; a
// click on a check box turns it, and the line shows after it.
TEST_F(SettingWndAlternateHostsTest, AClickThatLeavesARefusedTextActsWhereItWasAimed) {
  for (const wchar_t* target : {L"btn_cancel", L"chk_invitation_top"}) {
    SCOPED_TRACE(ToUtf8(target));
    const bool cancel = std::wstring(target) == L"btn_cancel";
    CDuiSettingWnd window(L"[]", L"");
    bool before = false, after = false, lineShown = false;
    std::vector<Script::Step> steps = {
        [&](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
        [&](CDuiSettingWnd& w) { PostClick(w.GetHWND(), w.GetAlternateHostBox()->GetRichEdit()); },
        [&](CDuiSettingWnd& w) {
          ASSERT_TRUE(EditFocused(w));
          PostText(w.GetHWND(), L"zzzq");
        },
        [&](CDuiSettingWnd& w) {
          ASSERT_FALSE(Shown(w, L"lb_alternatehost_error")) << "refused while still typed";
          if (!cancel) before = settings_test::Checked(w, target);
          ::SetForegroundWindow(w.GetHWND());
          PostClick(w.GetHWND(), Find(w, target));
        },
    };
    if (!cancel) {
      steps.push_back([&](CDuiSettingWnd& w) {
        after = settings_test::Checked(w, target);
        lineShown = Shown(w, L"lb_alternatehost_error");
        Press(w, L"btn_cancel");
      });
    }
    Script script(window, steps);
    // A click that missed leaves the window to the script's own close.
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    if (!cancel) {
      EXPECT_NE(after, before) << "the click missed the check box";
      EXPECT_TRUE(lineShown);
    }
  }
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

// The options' scrolling area and what of it shows.
DuiLib::CContainerUI* OptionPanel(CDuiSettingWnd& window) {
  DuiLib::CControlUI* panel = Find(window, L"rootOptionPanel");
  return panel != nullptr ? static_cast<DuiLib::CContainerUI*>(panel->GetInterface(L"Container")) : nullptr;
}
RECT OptionView(CDuiSettingWnd& window) {
  RECT view = OptionPanel(window)->GetPos(true);
  const RECT inset = OptionPanel(window)->GetInset(true);
  view.top += inset.top;
  view.bottom -= inset.bottom;
  return view;
}
bool InView(CDuiSettingWnd& window, DuiLib::CControlUI* control) {
  const RECT rc = control->GetPos(true);
  const RECT view = OptionView(window);
  return rc.top >= view.top && rc.bottom <= view.bottom && rc.bottom > rc.top;
}
bool InsideOptions(CDuiSettingWnd& window, DuiLib::CControlUI* control) {
  for (DuiLib::CControlUI* up = control; up != nullptr; up = up->GetParent()) {
    if (up == OptionPanel(window)) return true;
  }
  return false;
}
std::string Where(CDuiSettingWnd& window, DuiLib::CControlUI* control) {
  const RECT rc = control->GetPos(true);
  const RECT view = OptionView(window);
  const std::wstring name = control->GetName().IsEmpty() ? control->GetClass() : control->GetName().GetData();
  return ToUtf8(name) + " " + std::to_string(rc.top) + ".." + std::to_string(rc.bottom) + " in " +
         std::to_string(view.top) + ".." + std::to_string(view.bottom) + ", scrolled " +
         std::to_string(OptionPanel(window)->GetScrollPos(true).cy) + " of " +
         std::to_string(OptionPanel(window)->GetScrollRange(true).cy);
}
// The wheel turned by `notches` over the options' left margin (down for a
// positive count), as many messages as a mouse sends.
void PostWheel(CDuiSettingWnd& window, int notches) {
  const RECT panel = OptionPanel(window)->GetPos(true);
  POINT at = {panel.left + 5, (panel.top + panel.bottom) / 2};
  ::ClientToScreen(window.GetHWND(), &at);
  const short delta = static_cast<short>(notches > 0 ? -WHEEL_DELTA : WHEEL_DELTA);
  for (int i = 0; i < std::abs(notches); ++i)
    ::PostMessageW(window.GetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(at.x, at.y));
}

// What of the options does not lie where the scroll position puts it: the
// rows follow one another at their heights from the view's top less the
// position, the range is what of them the view cannot hold, and the last
// tracking field lies inside every box around it. Empty when all is so.
std::string OptionRowsOutOfPlace(CDuiSettingWnd& window) {
  DuiLib::CContainerUI* panel = OptionPanel(window);
  const RECT view = OptionView(window);
  const LONG pos = panel->GetScrollPos(true).cy;
  const LONG range = panel->GetScrollRange(true).cy;
  std::string faults;
  LONG top = view.top - pos;
  LONG content = 0;
  for (int i = 0; i < panel->GetCount(); ++i) {
    DuiLib::CControlUI* row = panel->GetItemAt(i);
    if (!row->IsVisible() || row->IsFloat()) continue;
    const RECT padding = row->GetPadding(true);
    const LONG height = row->GetFixedHeight(true);
    const RECT rc = row->GetPos(true);
    if (rc.top != top + padding.top || rc.bottom != rc.top + height) {
      faults += "row " + std::to_string(i) + " at " + std::to_string(rc.top) + ".." +
                std::to_string(rc.bottom) + ", not " + std::to_string(top + padding.top) + ".." +
                std::to_string(top + padding.top + height) + "; ";
    }
    top += padding.top + height + padding.bottom;
    content += padding.top + height + padding.bottom;
  }
  const LONG expectedRange = std::max<LONG>(0, content - (view.bottom - view.top));
  if (range != expectedRange) {
    faults += "range " + std::to_string(range) + " for " + std::to_string(content) +
              " of rows in a view of " + std::to_string(view.bottom - view.top) + "; ";
  }
  if (pos < 0 || pos > range) faults += "position " + std::to_string(pos) + " outside the range; ";
  DuiLib::CControlUI* field = window.TrackingRows().back()->GetCombo();
  for (DuiLib::CControlUI* inner = field; inner->GetParent() != panel; inner = inner->GetParent()) {
    const RECT rc = inner->GetPos(true);
    const RECT outer = inner->GetParent()->GetPos(true);
    if (rc.top < outer.top || rc.bottom > outer.bottom) {
      faults += "the last field's " + ToUtf8(inner->GetClass()) + " " + std::to_string(rc.top) + ".." +
                std::to_string(rc.bottom) + " cut by its " + ToUtf8(inner->GetParent()->GetClass()) + " " +
                std::to_string(outer.top) + ".." + std::to_string(outer.bottom) + "; ";
      break;
    }
  }
  return faults;
}

// An ordinary account with `count` tracking fields under the hosts' box;
// `required` ones show without More.
std::unique_ptr<CGlobalInfo> SignInWithTrackingFields(int count, bool required = false) {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  for (int i = 1; i <= count; ++i) {
    proto::TrackingField* field = profile.add_tracking_fields();
    field->set_id(std::to_string(i));
    field->set_trackingfield("Field " + std::to_string(i));
    field->set_required(required);
  }
  Json::Value reply(Json::objectValue);
  reply["proto"] = ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  auto info = std::make_unique<CGlobalInfo>();
  info->SetProfileText(FromUtf8(winhelpers::WriteCompactJson(reply)));
  return info;
}

// `count` hosts as typed into the box (each ended by ';') and as a
// meeting's stored settings hold them.
std::wstring HostAddress(int i) {
  return L"host" + std::to_wstring(i) + L"@example.com";
}
std::wstring TypedHosts(int count) {
  std::wstring typed;
  for (int i = 0; i < count; ++i) typed += HostAddress(i) + L";";
  return typed;
}
std::wstring StoredHosts(int count) {
  std::wstring stored = L"{\"alternateHosts\":[";
  for (int i = 0; i < count; ++i) stored += (i > 0 ? L",\"" : L"\"") + HostAddress(i) + L"\"";
  return stored + L"]}";
}

TEST_F(SettingWndAlternateHostsTest, TheOptionsScrollRangeFollowsTheHostsAsTheyComeAndGo) {
  info_ = SignInWithTrackingFields(4);
  constexpr int kHosts = 30;
  const std::wstring typed = TypedHosts(kHosts);
  const std::wstring stored = StoredHosts(kHosts);

  const auto range = [](CDuiSettingWnd& w) { return OptionPanel(w)->GetScrollRange(true).cy; };
  const auto lastField = [](CDuiSettingWnd& w) { return w.TrackingRows().back()->GetCombo(); };
  const auto atEnd = [&](CDuiSettingWnd& w) {
    return OptionPanel(w)->GetScrollPos(true).cy == range(w) && InView(w, lastField(w));
  };
  const auto tab = [](CDuiSettingWnd& w) { PostKey(w.GetHWND(), VK_TAB); };
  const auto backspaces = [](CDuiSettingWnd& w, int count) {
    w.GetPaintManager()->SetFocus(w.GetAlternateHostBox()->GetRichEdit());
    for (int i = 0; i < count; ++i) PostKey(w.GetHWND(), VK_BACK);
  };

  // The hosts typed in one by one, and those of a meeting that has them
  // when the window opens.
  struct Case {
    const char* what;
    bool typed;
  } const cases[] = {{"hosts typed into the box", true}, {"the meeting's hosts", false}};
  long emptyRange = -1;  // the options without a host, before the typing
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDuiSettingWnd window(L"[]", L"");
    if (!c.typed) window.SetData(stored.c_str());
    std::size_t hostsAdded = 0, hostsHalf = 0, hostsLeft = 0;
    long rangeWithHosts = -1, rangeHalf = -1, rangeAfter = -1;
    bool wheelEnd = false, barEnd = false, pictureSaved = false;
    std::string wheelWhere, barWhere;
    std::vector<std::string> outOfView;
    std::size_t stops = 0;
    std::set<DuiLib::CControlUI*> fieldsReached;

    std::vector<Script::Step> steps = {[](CDuiSettingWnd& w) { Press(w, L"btn_more"); }};
    if (c.typed) {
      steps.push_back([&](CDuiSettingWnd& w) {
        emptyRange = range(w);
        PostClick(w.GetHWND(), w.GetAlternateHostBox()->GetRichEdit());
      });
      steps.push_back([&](CDuiSettingWnd& w) {
        ASSERT_TRUE(EditFocused(w));
        PostText(w.GetHWND(), typed);
      });
    }
    steps.push_back([&](CDuiSettingWnd& w) {
      hostsAdded = Keys(w).size();
      rangeWithHosts = range(w);
      PostWheel(w, rangeWithHosts / 20 + 5);
    });
    steps.push_back([&](CDuiSettingWnd& w) {
      wheelEnd = atEnd(w);
      wheelWhere = Where(w, lastField(w));
      if (c.typed) {
        ::RedrawWindow(w.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        pictureSaved = test_support::SaveWindowPicture(w.GetHWND(), "meetplanner_pictures",
                                                       "alternate_hosts_scrolled.png");
      }
      PostWheel(w, -(rangeWithHosts / 20 + 5));
    });
    steps.push_back([&](CDuiSettingWnd& w) {
      // Back at the top: the scroll bar's thumb dragged past the bar's end.
      EXPECT_EQ(OptionPanel(w)->GetScrollPos(true).cy, 0);
      DuiLib::CScrollBarUI* bar = OptionPanel(w)->GetVerticalScrollBar();
      ASSERT_NE(bar, nullptr);
      ASSERT_TRUE(bar->IsVisible());
      const RECT thumb = bar->GetThumbRect();
      const LPARAM grab = MAKELPARAM((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
      const LPARAM drop = MAKELPARAM((thumb.left + thumb.right) / 2, bar->GetPos(true).bottom + 50);
      ::PostMessageW(w.GetHWND(), WM_MOUSEMOVE, 0, grab);
      ::PostMessageW(w.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, grab);
      ::PostMessageW(w.GetHWND(), WM_MOUSEMOVE, MK_LBUTTON, drop);
      ::PostMessageW(w.GetHWND(), WM_LBUTTONUP, 0, drop);
    });
    steps.push_back([&](CDuiSettingWnd& w) {
      barEnd = atEnd(w);
      barWhere = Where(w, lastField(w));
      w.GetPaintManager()->SetFocus(nullptr);
      tab(w);
    });
    // Round every stop of the window and on: each focused option lies in
    // view.
    for (int i = 0; i < 60; ++i) {
      steps.push_back([&](CDuiSettingWnd& w) {
        DuiLib::CControlUI* focus = w.GetPaintManager()->GetFocus();
        if (focus != nullptr && InsideOptions(w, focus)) {
          ++stops;
          if (!InView(w, focus)) outOfView.push_back(Where(w, focus));
          for (TrackingFieldRow* row : w.TrackingRows()) {
            if (focus == row->GetCombo()->GetEdit()) fieldsReached.insert(focus);
          }
        }
        tab(w);
      });
    }
    steps.push_back([&](CDuiSettingWnd& w) { backspaces(w, kHosts / 2); });
    steps.push_back([&](CDuiSettingWnd& w) {
      hostsHalf = Keys(w).size();
      rangeHalf = range(w);
      backspaces(w, kHosts - kHosts / 2);
    });
    steps.push_back([&](CDuiSettingWnd& w) {
      hostsLeft = Keys(w).size();
      rangeAfter = range(w);
      Press(w, L"btn_cancel");
    });
    Script script(window, steps);
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    EXPECT_EQ(script.done(), steps.size());

    ASSERT_EQ(hostsAdded, static_cast<std::size_t>(kHosts));
    EXPECT_GT(rangeWithHosts, emptyRange) << "the options grew with the hosts";
    EXPECT_TRUE(wheelEnd) << "the wheel reaches the last field: " << wheelWhere;
    EXPECT_TRUE(barEnd) << "the scroll bar reaches the last field: " << barWhere;
    EXPECT_EQ(pictureSaved, c.typed);
    EXPECT_EQ(fieldsReached.size(), 4u) << "Tab reaches every field";
    EXPECT_GT(stops, 0u);
    EXPECT_TRUE(outOfView.empty()) << outOfView.size() << " of " << stops << " Tab stops out of view, first "
                                   << (outOfView.empty() ? "" : outOfView.front());
    // Taking the hosts out shrinks the range again, back to the options'
    // range without a host.
    EXPECT_EQ(hostsHalf, static_cast<std::size_t>(kHosts - kHosts / 2));
    EXPECT_LT(rangeHalf, rangeWithHosts);
    EXPECT_GT(rangeHalf, emptyRange);
    EXPECT_EQ(hostsLeft, 0u);
    EXPECT_EQ(rangeAfter, emptyRange);
  }
}

// Holds Shift down or lets it go at its place among the keys posted to a
// window, as the keyboard does: a message-only window of the test takes the
// message in its turn and sets the thread's key state, which the window's
// keys read (a posted key message does not change it).
class ShiftKey {
 public:
  ShiftKey() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &ShiftKey::Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TestShiftKey";
    ::RegisterClassW(&wc);
    window_ = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                nullptr);
  }
  // A failed check must not leave Shift held for the tests that follow.
  ~ShiftKey() {
    Hold(false);
    ::DestroyWindow(window_);
  }
  ShiftKey(const ShiftKey&) = delete;
  ShiftKey& operator=(const ShiftKey&) = delete;

  // Shift pressed (or let go) behind what is posted to `target` so far.
  void Post(HWND target, bool down) const {
    ::PostMessageW(window_, kHold, down ? 1 : 0, 0);
    const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyW(VK_SHIFT, MAPVK_VK_TO_VSC)) << 16 | 1;
    ::PostMessageW(target, down ? WM_KEYDOWN : WM_KEYUP, VK_SHIFT, down ? scan : scan | 0xC0000000);
  }

 private:
  static constexpr UINT kHold = WM_APP + 1;
  static void Hold(bool down) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    ::SetKeyboardState(keys);
  }
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kHold) return ::DefWindowProcW(window, message, wParam, lParam);
    Hold(wParam != 0);
    return 0;
  }
  HWND window_ = nullptr;
};

// More opened, the options wheeled down to the host box's edit and a click
// into it; `notch` gets the height of one wheel notch on the way.
std::vector<Script::Step> ClickIntoTheHostBox(LONG* notch) {
  return {
      [](CDuiSettingWnd& w) {
        Press(w, L"btn_more");
        PostWheel(w, 1);
      },
      [notch](CDuiSettingWnd& w) {
        *notch = OptionPanel(w)->GetScrollPos(true).cy;
        ASSERT_GT(*notch, 0);
        const LONG below = w.GetAlternateHostBox()->GetRichEdit()->GetPos(true).bottom - OptionView(w).bottom;
        if (below > 0) PostWheel(w, below / *notch + 1);
      },
      [](CDuiSettingWnd& w) {
        ASSERT_TRUE(InView(w, w.GetAlternateHostBox()->GetRichEdit()));
        PostClick(w.GetHWND(), w.GetAlternateHostBox()->GetRichEdit());
      },
  };
}

// Many tracking fields below the hosts: scrolled to the end, the box lies
// out of view above, the focus in its edit. Backspace takes hosts out
// there; then the wheel turns one notch up, the scroll bar's thumb is
// dragged up, or Shift+Tab moves the focus back (and the options scroll
// to it). The range and the position follow the shrunken content at once,
// and what follows the keys does the same whether it comes once the window
// showed their effect or right behind them, before the window had a paint:
// the same position and focus, the rows where the position puts them, none
// with a gap and none cut.
TEST_F(SettingWndAlternateHostsTest, HostsTakenOutWhileScrolledAwayLeaveTheRowsWhereThePositionPutsThem) {
  info_ = SignInWithTrackingFields(40);
  constexpr int kHosts = 30;
  const auto range = [](CDuiSettingWnd& w) { return OptionPanel(w)->GetScrollRange(true).cy; };
  const auto pos = [](CDuiSettingWnd& w) { return OptionPanel(w)->GetScrollPos(true).cy; };
  const auto lastField = [](CDuiSettingWnd& w) { return w.TrackingRows().back()->GetCombo(); };
  enum class Then { kWheel, kThumb, kShiftTab };
  constexpr int kLastLine = 0;  // the hosts of the box's last line, the least that shrinks it
  struct Case {
    const char* what;
    Then then;
    int removed;          // hosts taken out
    const char* picture;  // of the window once what follows the keys right behind them is done
  } const cases[] = {
      {"a wheel notch after every host", Then::kWheel, kHosts, "alternate_hosts_removed_scrolled.png"},
      {"a wheel notch after a line of hosts", Then::kWheel, kLastLine, nullptr},
      {"the thumb dragged after a line of hosts", Then::kThumb, kLastLine, nullptr},
      {"the thumb dragged after every host", Then::kThumb, kHosts, "alternate_hosts_removed_thumb.png"},
      {"Shift+Tab after a line of hosts", Then::kShiftTab, kLastLine, nullptr},
      {"Shift+Tab after every host", Then::kShiftTab, kHosts, "alternate_hosts_removed_shift_tab.png"},
  };
  // What the window shows once what follows the keys is done.
  struct Outcome {
    std::size_t hostsLeft = kHosts;
    LONG range = -1, pos = -1;
    std::string places = "<not run>", focus;
    bool editFocused = false, focusInView = false, pictureSaved = false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome outcomes[2];  // what follows the keys after a paint, then right behind them
    for (const bool behindKeys : {false, true}) {
      SCOPED_TRACE(behindKeys ? "right behind the keys" : "after a paint");
      Outcome& out = outcomes[behindKeys ? 1 : 0];
      CDuiSettingWnd window(L"[]", L"");
      window.SetData(StoredHosts(kHosts).c_str());
      const ShiftKey shift;
      LONG notch = -1, rangeWithHosts = -1, rangeAfter = -1;
      int removed = -1;
      bool endWithHosts = false, boxAbove = false, endAfter = false;
      std::string placesAfter, whereAfter;
      // The thumb as the window shows it, grabbed and dragged up by a third
      // of the view.
      const auto dragThumb = [](CDuiSettingWnd& w, const RECT& thumb) {
        const LONG by = (OptionView(w).bottom - OptionView(w).top) / 3;
        const POINT grab = {(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
        ::PostMessageW(w.GetHWND(), WM_MOUSEMOVE, 0, PointParam(grab));
        ::PostMessageW(w.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, PointParam(grab));
        ::PostMessageW(w.GetHWND(), WM_MOUSEMOVE, MK_LBUTTON, PointParam({grab.x, grab.y - by}));
        ::PostMessageW(w.GetHWND(), WM_LBUTTONUP, 0, PointParam({grab.x, grab.y - by}));
      };
      const auto then = [&](CDuiSettingWnd& w, const RECT& thumb) {
        switch (c.then) {
          case Then::kWheel:
            PostWheel(w, -1);
            break;
          case Then::kThumb:
            dragThumb(w, thumb);
            break;
          case Then::kShiftTab:
            shift.Post(w.GetHWND(), true);
            PostKey(w.GetHWND(), VK_TAB);
            shift.Post(w.GetHWND(), false);
            break;
        }
      };
      std::vector<Script::Step> steps = ClickIntoTheHostBox(&notch);
      steps.insert(steps.end(),
                   {
                       [&](CDuiSettingWnd& w) {
                         ASSERT_TRUE(EditFocused(w));
                         PostWheel(w, range(w) / notch + 5);
                       },
                       [&](CDuiSettingWnd& w) {
                         rangeWithHosts = range(w);
                         endWithHosts = pos(w) == rangeWithHosts && InView(w, lastField(w));
                         boxAbove = w.GetAlternateHostBox()->GetPos(true).bottom <= OptionView(w).top;
                         ASSERT_TRUE(EditFocused(w));
                         // Read before the keys: the thumb where the window shows it.
                         const RECT thumb = OptionPanel(w)->GetVerticalScrollBar()->GetThumbRect();
                         removed = c.removed == kLastLine ? HostsOnTheLastLine(w) : c.removed;
                         ASSERT_GT(removed, 0);
                         for (int i = 0; i < removed; ++i) PostKey(w.GetHWND(), VK_BACK);
                         if (behindKeys) then(w, thumb);
                       },
                   });
      if (!behindKeys) {
        steps.push_back([&](CDuiSettingWnd& w) {
          rangeAfter = range(w);
          endAfter = pos(w) == rangeAfter && InView(w, lastField(w));
          whereAfter = Where(w, lastField(w));
          placesAfter = OptionRowsOutOfPlace(w);
          then(w, OptionPanel(w)->GetVerticalScrollBar()->GetThumbRect());
        });
      }
      steps.push_back([&](CDuiSettingWnd& w) {
        out.hostsLeft = Keys(w).size();
        out.range = range(w);
        out.pos = pos(w);
        out.places = OptionRowsOutOfPlace(w);
        out.editFocused = EditFocused(w);
        DuiLib::CControlUI* focus = w.GetPaintManager()->GetFocus();
        if (focus != nullptr) {
          out.focus = Where(w, focus);
          out.focusInView = InView(w, focus);
        }
        if (behindKeys && c.picture != nullptr) {
          ::RedrawWindow(w.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
          out.pictureSaved = test_support::SaveWindowPicture(w.GetHWND(), "meetplanner_pictures", c.picture);
        }
        Press(w, L"btn_cancel");
      });
      Script script(window, steps);
      EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
      ASSERT_EQ(script.done(), steps.size());

      EXPECT_TRUE(endWithHosts) << "the wheel reaches the last field";
      EXPECT_TRUE(boxAbove) << "the hosts' box lies above the view";
      EXPECT_EQ(out.hostsLeft, static_cast<std::size_t>(kHosts - removed));
      EXPECT_LT(out.range, rangeWithHosts);
      EXPECT_EQ(out.places, "");
      if (!behindKeys) {
        // Taking the hosts out shrinks the options at once, though the box
        // is out of view: the last field stays at the view's bottom.
        EXPECT_LT(rangeAfter, rangeWithHosts);
        EXPECT_TRUE(endAfter) << whereAfter;
        EXPECT_EQ(placesAfter, "");
        EXPECT_EQ(out.range, rangeAfter);
      }
      switch (c.then) {
        case Then::kWheel:
          // One notch up from the new end.
          EXPECT_EQ(out.pos, out.range - notch);
          EXPECT_TRUE(out.editFocused) << out.focus;
          break;
        case Then::kThumb:
          EXPECT_LT(out.pos, out.range) << "the thumb moved up";
          EXPECT_GT(out.pos, 0);
          EXPECT_TRUE(out.editFocused) << out.focus;
          break;
        case Then::kShiftTab:
          EXPECT_FALSE(out.editFocused) << "the focus went back: " << out.focus;
          EXPECT_TRUE(out.focusInView) << out.focus;
          break;
      }
      EXPECT_EQ(out.pictureSaved, behindKeys && c.picture != nullptr);
    }
    // Right behind the keys, the same as once they showed.
    EXPECT_EQ(outcomes[1].range, outcomes[0].range);
    EXPECT_EQ(outcomes[1].pos, outcomes[0].pos);
    EXPECT_EQ(outcomes[1].focus, outcomes[0].focus);
  }
}

// The focus in the hosts' box: an address ended by ';', Tab and a letter
// typed in one burst, before the window had a paint. The address becomes a
// host, the Tab moves the focus on to the first tracking field and the
// letter lands there, as when each key comes once the window showed the
// one before: no key typed ahead is lost.
TEST_F(SettingWndAlternateHostsTest, KeysTypedAheadOfThePaintReachTheControlTheTabMovesTo) {
  info_ = SignInWithTrackingFields(4);
  struct Case {
    const char* what;
    bool burst;  // the keys posted at once, not each after the window showed the one before
    const char* picture;
  } const cases[] = {
      {"each key once the window showed the one before", false, nullptr},
      {"in one burst", true, "alternate_hosts_typed_ahead_tab.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDuiSettingWnd window(L"[]", L"");
    std::vector<std::wstring> keys;
    std::wstring boxText = L"<not run>", fieldText = L"<not run>";
    bool fieldFocused = false, pictureSaved = false;
    std::string focus;
    const auto tab = [](CDuiSettingWnd& w) { PostKey(w.GetHWND(), VK_TAB); };
    const auto letter = [](CDuiSettingWnd& w) { PostText(w.GetHWND(), L"x"); };
    std::vector<Script::Step> steps = {
        [](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
        [](CDuiSettingWnd& w) { PostClick(w.GetHWND(), w.GetAlternateHostBox()->GetRichEdit()); },
        [&](CDuiSettingWnd& w) {
          ASSERT_TRUE(EditFocused(w));
          PostText(w.GetHWND(), L"new.host@example.com;");
          if (c.burst) {
            tab(w);
            letter(w);
          }
        },
    };
    if (!c.burst) {
      steps.push_back(tab);
      steps.push_back(letter);
    }
    steps.push_back([&](CDuiSettingWnd& w) {
      keys = Keys(w);
      boxText = EditText(w);
      DuiLib::CControlUI* field = w.TrackingRows().front()->GetCombo()->GetEdit();
      fieldFocused = w.GetPaintManager()->GetFocus() == field;
      fieldText = field->GetText().GetData();
      if (w.GetPaintManager()->GetFocus() != nullptr) focus = Where(w, w.GetPaintManager()->GetFocus());
      if (c.picture != nullptr) {
        ::RedrawWindow(w.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        pictureSaved = test_support::SaveWindowPicture(w.GetHWND(), "meetplanner_pictures", c.picture);
      }
      Press(w, L"btn_cancel");
    });
    Script script(window, steps);
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    ASSERT_EQ(script.done(), steps.size());

    EXPECT_EQ(keys, (std::vector<std::wstring>{L"new.host@example.com"}));
    EXPECT_EQ(boxText, L"") << "the letter stays out of the hosts' box";
    EXPECT_TRUE(fieldFocused) << "the focus is on " << focus;
    EXPECT_EQ(fieldText, L"x");
    EXPECT_EQ(pictureSaved, c.picture != nullptr);
  }
}

// Keys posted to a window as it is shown: posted messages are taken before
// the window's WM_PAINT, so they come ahead of its first paint. Tells
// whether they really did (a marker posted behind them is taken before any
// WM_PAINT of the window).
class AheadOfTheFirstPaint {
 public:
  using Keys = void (*)(HWND window);
  AheadOfTheFirstPaint(CDuiSettingWnd& window, Keys keys) {
    Current() = this;
    window_ = &window;
    keys_ = keys;
    shown_ =
        ::SetWindowsHookExW(WH_CALLWNDPROC, &AheadOfTheFirstPaint::Shown, nullptr, ::GetCurrentThreadId());
    taken_ =
        ::SetWindowsHookExW(WH_GETMESSAGE, &AheadOfTheFirstPaint::Taken, nullptr, ::GetCurrentThreadId());
  }
  ~AheadOfTheFirstPaint() {
    ::UnhookWindowsHookEx(shown_);
    ::UnhookWindowsHookEx(taken_);
    Current() = nullptr;
  }
  AheadOfTheFirstPaint(const AheadOfTheFirstPaint&) = delete;
  AheadOfTheFirstPaint& operator=(const AheadOfTheFirstPaint&) = delete;

  bool posted() const { return posted_; }
  // The keys were all taken and the window had not painted yet.
  bool ahead() const { return markerTaken_ && !paintedBefore_; }

 private:
  static constexpr WPARAM kMarker = 0x7A11;
  static AheadOfTheFirstPaint*& Current() {
    static AheadOfTheFirstPaint* current = nullptr;
    return current;
  }
  static LRESULT CALLBACK Shown(int code, WPARAM wParam, LPARAM lParam) {
    AheadOfTheFirstPaint* self = Current();
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && self != nullptr && !self->posted_ && call->message == WM_SHOWWINDOW &&
        call->wParam != 0 && call->hwnd == self->window_->GetHWND()) {
      self->posted_ = true;
      self->keys_(call->hwnd);
      ::PostMessageW(call->hwnd, WM_NULL, kMarker, 0);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static LRESULT CALLBACK Taken(int code, WPARAM wParam, LPARAM lParam) {
    AheadOfTheFirstPaint* self = Current();
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && self != nullptr && self->posted_ &&
        msg->hwnd == self->window_->GetHWND()) {
      if (msg->message == WM_PAINT && !self->markerTaken_) self->paintedBefore_ = true;
      if (msg->message == WM_NULL && msg->wParam == kMarker) self->markerTaken_ = true;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }

  CDuiSettingWnd* window_ = nullptr;
  Keys keys_ = nullptr;
  HHOOK shown_ = nullptr;
  HHOOK taken_ = nullptr;
  bool posted_ = false, markerTaken_ = false, paintedBefore_ = false;
};

// The tracking field whose edit has the focus, -1 for none.
int FocusedField(CDuiSettingWnd& window) {
  DuiLib::CControlUI* focus = window.GetPaintManager()->GetFocus();
  const std::vector<TrackingFieldRow*> rows = window.TrackingRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (focus != nullptr && focus == rows[i]->GetCombo()->GetEdit()) return static_cast<int>(i);
  }
  return -1;
}

// Forty required fields make the options taller than the work area. Tabs
// and a letter typed before the window's first paint move the focus down
// to a field the first screen does not show: the window paints with that
// field in view and the letter in it, and a letter typed after the paint
// joins it there, the same field, text and place as when the keys come
// once the window showed.
TEST_F(SettingWndAlternateHostsTest, TabsTypedBeforeTheFirstPaintLeaveTheFocusInViewWhenItPaints) {
  info_ = SignInWithTrackingFields(40, true);
  constexpr int kTabs = 16;
  const auto typeAhead = [](HWND window) {
    for (int i = 0; i < kTabs; ++i) PostKey(window, VK_TAB);
    PostText(window, L"x");
  };
  struct Outcome {
    int field = -2;
    LONG pos = -1;
    bool inView = false, pictureSaved = false;
    std::wstring text = L"<not run>", textAfter = L"<not run>";
    std::string focus;
  };
  Outcome outcomes[2];  // the keys once the window showed, then ahead of its first paint
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "ahead of the first paint" : "once the window showed");
    Outcome& out = outcomes[ahead ? 1 : 0];
    CDuiSettingWnd window(L"[]", L"");
    AheadOfTheFirstPaint before(
        window, ahead ? +typeAhead : +[](HWND) {});
    std::vector<Script::Step> steps;
    if (!ahead) steps.push_back([&](CDuiSettingWnd& w) { typeAhead(w.GetHWND()); });
    steps.push_back([&](CDuiSettingWnd& w) {
      out.field = FocusedField(w);
      out.pos = OptionPanel(w)->GetScrollPos(true).cy;
      DuiLib::CControlUI* focus = w.GetPaintManager()->GetFocus();
      if (focus != nullptr) {
        out.focus = Where(w, focus);
        out.inView = InView(w, focus);
        out.text = focus->GetText().GetData();
      }
      if (ahead) {
        ::RedrawWindow(w.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        out.pictureSaved = test_support::SaveWindowPicture(w.GetHWND(), "meetplanner_pictures",
                                                           "tabs_typed_ahead_first_paint.png");
      }
      PostText(w.GetHWND(), L"y");
    });
    steps.push_back([&](CDuiSettingWnd& w) {
      const int field = FocusedField(w);
      out.textAfter = field >= 0 ? w.TrackingRows()[field]->GetCombo()->GetEdit()->GetText().GetData() : L"";
      Press(w, L"btn_cancel");
    });
    Script script(window, steps);
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    ASSERT_EQ(script.done(), steps.size());
    if (ahead) {
      ASSERT_TRUE(before.posted());
      ASSERT_TRUE(before.ahead()) << "the window painted before the keys were taken";
    }

    EXPECT_GT(out.field, 0) << "the Tabs reach the fields: " << out.focus;
    EXPECT_GT(out.pos, 0) << "the field lies below the first screen";
    EXPECT_TRUE(out.inView) << out.focus;
    EXPECT_EQ(out.text, L"x");
    EXPECT_EQ(out.textAfter, L"xy");
    EXPECT_EQ(out.pictureSaved, ahead);
  }
  EXPECT_EQ(outcomes[1].field, outcomes[0].field);
  EXPECT_EQ(outcomes[1].focus, outcomes[0].focus);
}

// Many tracking fields and the options scrolled to their middle, the hosts'
// box above the view with the focus in its edit. Backspace takes every
// host out, which moves the thumb down (the range shrinks, the position
// stays); then the thumb is pressed near its top where the window showed
// it and dragged down. It drags, whether the press comes right behind the
// keys, at the place the user saw, or once the window showed the keys'
// effect, at the thumb's new place: the options move down by as much, and
// never page up.
TEST_F(SettingWndAlternateHostsTest, AThumbPressedWhereItShowedDragsItAfterHostsAboveWentOut) {
  info_ = SignInWithTrackingFields(40);
  constexpr int kHosts = 30;
  const auto range = [](CDuiSettingWnd& w) { return OptionPanel(w)->GetScrollRange(true).cy; };
  const auto pos = [](CDuiSettingWnd& w) { return OptionPanel(w)->GetScrollPos(true).cy; };
  // Pressed two pixels below the thumb's top and dragged down by a sixth
  // of the view.
  const auto dragThumb = [](CDuiSettingWnd& w, const RECT& thumb) {
    const LONG by = (OptionView(w).bottom - OptionView(w).top) / 6;
    const POINT grab = {(thumb.left + thumb.right) / 2, thumb.top + 2};
    ::PostMessageW(w.GetHWND(), WM_MOUSEMOVE, 0, PointParam(grab));
    ::PostMessageW(w.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, PointParam(grab));
    ::PostMessageW(w.GetHWND(), WM_MOUSEMOVE, MK_LBUTTON, PointParam({grab.x, grab.y + by}));
    ::PostMessageW(w.GetHWND(), WM_LBUTTONUP, 0, PointParam({grab.x, grab.y + by}));
  };
  struct Outcome {
    LONG before = -1, range = -1, pos = -1;
    std::size_t hostsLeft = kHosts;
    std::string places = "<not run>";
    bool middle = false, boxAbove = false, thumbMoved = false, editFocused = false, pictureSaved = false;
  };
  Outcome outcomes[2];  // the press once the window showed the keys' effect, then right behind them
  for (const bool behindKeys : {false, true}) {
    SCOPED_TRACE(behindKeys ? "right behind the keys" : "after a paint");
    Outcome& out = outcomes[behindKeys ? 1 : 0];
    CDuiSettingWnd window(L"[]", L"");
    window.SetData(StoredHosts(kHosts).c_str());
    LONG notch = -1;
    RECT thumbBefore = {};
    std::vector<Script::Step> steps = ClickIntoTheHostBox(&notch);
    steps.insert(steps.end(), {
                                  [&](CDuiSettingWnd& w) {
                                    ASSERT_TRUE(EditFocused(w));
                                    // Down to the middle of the range, past the box.
                                    const LONG boxBelowTop =
                                        w.GetAlternateHostBox()->GetPos(true).bottom - OptionView(w).top;
                                    const LONG target = std::max(pos(w) + boxBelowTop, range(w) / 2);
                                    PostWheel(w, (target - pos(w)) / notch + 1);
                                  },
                                  [&](CDuiSettingWnd& w) {
                                    ASSERT_TRUE(EditFocused(w));
                                    out.before = pos(w);
                                    out.middle = out.before > 0 && out.before < range(w) - notch;
                                    out.boxAbove =
                                        w.GetAlternateHostBox()->GetPos(true).bottom <= OptionView(w).top;
                                    // Read before the keys: the thumb where the window shows it.
                                    thumbBefore = OptionPanel(w)->GetVerticalScrollBar()->GetThumbRect();
                                    for (int i = 0; i < kHosts; ++i) PostKey(w.GetHWND(), VK_BACK);
                                    if (behindKeys) dragThumb(w, thumbBefore);
                                  },
                              });
    if (!behindKeys) {
      steps.push_back([&](CDuiSettingWnd& w) {
        const RECT thumb = OptionPanel(w)->GetVerticalScrollBar()->GetThumbRect();
        out.thumbMoved = thumb.top > thumbBefore.top + 2;
        dragThumb(w, thumb);
      });
    }
    steps.push_back([&](CDuiSettingWnd& w) {
      out.hostsLeft = Keys(w).size();
      out.range = range(w);
      out.pos = pos(w);
      out.places = OptionRowsOutOfPlace(w);
      out.editFocused = EditFocused(w);
      if (behindKeys) {
        ::RedrawWindow(w.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        out.pictureSaved = test_support::SaveWindowPicture(w.GetHWND(), "meetplanner_pictures",
                                                           "alternate_hosts_removed_thumb_top.png");
      }
      Press(w, L"btn_cancel");
    });
    Script script(window, steps);
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    ASSERT_EQ(script.done(), steps.size());

    EXPECT_TRUE(out.middle) << out.before;
    EXPECT_TRUE(out.boxAbove);
    if (!behindKeys) {
      EXPECT_TRUE(out.thumbMoved) << "the shrunken range moves the thumb down, off the press";
    }
    EXPECT_EQ(out.hostsLeft, 0u);
    EXPECT_EQ(out.places, "");
    EXPECT_GT(out.pos, out.before) << "the thumb was dragged down, not paged up";
    EXPECT_LT(out.pos, out.range);
    EXPECT_TRUE(out.editFocused);
    EXPECT_EQ(out.pictureSaved, behindKeys);
  }
  // Right behind the keys, the same as once they showed.
  EXPECT_EQ(outcomes[1].range, outcomes[0].range);
  EXPECT_EQ(outcomes[1].pos, outcomes[0].pos);
}

}  // namespace
