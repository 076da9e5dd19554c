// The settings window's personal meeting ID and tracking fields, shown for
// real and driven as the user meets it (activation of the controls, typing
// into the focused edit, Enter on the reminder's link): the tracking rows
// from the profile, the PMI change reminder, the disabled-PMI warning, and
// the personal meeting's settings fetched from the stand-in meeting client
// behind the nested wait dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/controls/combo_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "meeting.pb.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/state/default_setting_file.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/state/settings_registry.h"
#include "platform/modal_dialog.h"
#include "record_text.h"
#include "settings/buddy_select_box.h"
#include "settings/pmi_change_reminder.h"
#include "settings/setting_gates.h"
#include "settings/tracking_field_row.h"
#include "settings_window_script.h"
#include "standin_fixture.h"
#include "test_support/thread_window.h"
#include "test_support/window_picture.h"
#include "winhelpers/json_text.h"
#include "winhelpers/registry.h"
#include "winhelpers/resource_loader.h"

namespace {

namespace proto = com::quorvex::webapp::proto;
using settings_test::Checked;
using settings_test::Find;
using settings_test::Press;
using settings_test::Script;
using settings_test::Shown;
using settings_test::TypeInto;
using winhelpers::FromUtf8;
using winhelpers::ToUtf8;

// What the window's capability source returns during a test. Both fixtures set it back to 0, so a
// test that needs a capability sets it before it makes its window.
std::uint32_t g_capabilities = 0;
std::uint32_t TestCapabilities() {
  return g_capabilities;
}

// Removes what the window keeps between runs. It runs before and after a test, as a silenced
// warning or a remembered choice would otherwise change what the next window shows.
void CleanRegistry() {
  for (const wchar_t* name :
       {L"showSetting", L"usePMI", L"warning_151", L"warning_280", L"forceIncludeUrlInLocation"})
    DeleteRegValue(HKEY_CURRENT_USER, kOutlookPluginKey, name);
  RemoveDefaultSettingFile(nullptr);
}

// Holds bare pointers: the strings must live until SignIn has copied them into the profile.
struct TrackingField {
  const char* id;
  const char* name;
  // The proposed values joined by "^^^", as in "CC1^^^CC2"; an empty text proposes none.
  const char* values;
  bool required;
};

// The process-wide state after a profile reply: the account's personal
// meeting ID, its option word 3, its schedule-for hosts and the profile's
// tracking fields.
std::unique_ptr<CGlobalInfo> SignIn(const char* roomMeetingId, std::int64_t configOption3,
                                    const std::vector<TrackingField>& fields, const char* bosses = nullptr) {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  for (const TrackingField& field : fields) {
    proto::TrackingField* added = profile.add_tracking_fields();
    added->set_id(field.id);
    added->set_trackingfield(field.name);
    added->set_trackingvalue(field.values);
    added->set_required(field.required);
  }
  // The profile record travels as Base64 text in "proto", while the meeting ID, option word and
  // hosts stand beside it as plain JSON.
  Json::Value reply(Json::objectValue);
  reply["proto"] = ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  reply["roomMeetingId"] = roomMeetingId;
  // Needs the 64-bit type, as one test sets bit 39 of this word.
  reply["userOption3"] = Json::Value::Int64(configOption3);
  // Without hosts the key is left out altogether, which is not the same reply as an empty list.
  if (bosses != nullptr) {
    Json::Value list;
    EXPECT_TRUE(winhelpers::ParseJson(bosses, &list));
    reply["bosses"] = list;
  }
  auto info = std::make_unique<CGlobalInfo>();
  info->SetProfileText(FromUtf8(winhelpers::WriteCompactJson(reply)));
  return info;
}

// The window's settings as it would hand them to its caller. This works after ShowModal has
// returned and also for a window that was not shown at all.
Json::Value Data(CDuiSettingWnd& window) {
  Brm::CStringT<wchar_t> text;
  window.GetData(text);
  Json::Value value;
  EXPECT_TRUE(winhelpers::ParseJson(ToUtf8(text.c_str()), &value));
  return value;
}

// The edit inside a row's combo box, or null when the row or its combo box does not exist, so that
// a step can test for it instead of reading past the end.
DuiLib::CRichEditUI* RowEdit(CDuiSettingWnd& window, std::size_t row) {
  if (row >= window.TrackingRows().size()) return nullptr;
  DuiLib::CComboUI* combo = window.TrackingRows()[row]->GetCombo();
  return combo != nullptr ? combo->GetEdit() : nullptr;
}

// A missing control counts as disabled, so an expected false proves something only next to an
// expected true for the same name.
bool Enabled(CDuiSettingWnd& window, const wchar_t* name) {
  DuiLib::CControlUI* control = Find(window, name);
  return control != nullptr && control->IsEnabled();
}

class PmiTrackingWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // S_FALSE, for a thread that is initialised already, passes too, and it needs the same
    // CoUninitialize that TearDown makes.
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    // The source is shared by all windows of the process, so the one found here is kept and put
    // back in TearDown.
    previous_ = CDuiSettingWnd::SetCapabilitySource(&TestCapabilities);
    g_capabilities = 0;
    CleanRegistry();
  }
  void TearDown() override {
    // The signed-in state is released first, while the capability source and COM are still in
    // place.
    info_.reset();
    CleanRegistry();
    CDuiSettingWnd::SetCapabilitySource(previous_);
    ::CoUninitialize();
  }

  CDuiSettingWnd::CapabilitySource previous_ = nullptr;
  std::unique_ptr<CGlobalInfo> info_;
};

// A separator between values, at the start or doubled yields an empty value, while one at the very
// end adds nothing: "^^^a" gives two values and "a^^^" gives one. Two carets alone are ordinary
// text.
TEST(TrackingFieldRowTest, ProposedValuesSplitAtEachSeparator) {
  const struct {
    const wchar_t* joined;
    std::vector<std::wstring> values;
  } cases[] = {
      {L"", {}},         {L"a", {L"a"}},         {L"a^^^b", {L"a", L"b"}}, {L"a^^^^^^b", {L"a", L"", L"b"}},
      {L"a^^^", {L"a"}}, {L"^^^a", {L"", L"a"}}, {L"a^^b", {L"a^^b"}},
  };
  for (const auto& c : cases) {
    std::vector<std::wstring> got;
    for (const Brm::CStringT<wchar_t>& value : TrackingFieldRow::SplitValues(c.joined))
      got.emplace_back(value.c_str());
    EXPECT_EQ(got, c.values) << ToUtf8(c.joined);
  }
}

TEST_F(PmiTrackingWindowTest, TrackingRowsComeFromTheProfileAndARequiredBlankHoldsContinue) {
  // Field 7 is required and has no stored value, so it blocks Continue; field 8 is optional and
  // gets one from the settings below.
  info_ = SignIn("", 0, {{"7", "Cost centre", "CC1^^^CC2", true}, {"8", "Project", "", false}});
  CDuiSettingWnd window(L"[]", L"");
  window.SetData(
      L"{\"trackingFields\":[{\"id\":\"8\",\"mtValue\":\"Apollo\"},{\"id\":\"8 \",\"mtValue\":\"x\"}]}");
  // Ten characters more than the edit takes, so the cut shows.
  const std::wstring typed(60, L'k');
  // The flags start at the opposite of what is expected, and the count at -1, so a step that did
  // not run fails the checks instead of passing them.
  struct Seen {
    std::size_t rows = 0;
    bool hintOnRequired = true, hintOnOptional = false;
    int proposed = -1;
    std::wstring optionalText;
    bool continueAtFirst = true, continueTyped = false, continueBlanks = true;
    std::wstring requiredText;
  } seen;
  // The steps run while ShowModal holds its message loop, so what they record may be read only
  // after it has returned.
  Script script(window,
                {
                    [&](CDuiSettingWnd& w) {
                      seen.rows = w.TrackingRows().size();
                      // Leaves the step before the rows are indexed; the row count is then
                      // asserted after the window has closed.
                      if (seen.rows != 2) return;
                      // The hint sits beside the combo box of an optional field only.
                      auto* requiredLine =
                          static_cast<DuiLib::CContainerUI*>(w.TrackingRows()[0]->GetCombo()->GetParent());
                      auto* optionalLine =
                          static_cast<DuiLib::CContainerUI*>(w.TrackingRows()[1]->GetCombo()->GetParent());
                      // A second control in the line can only be the hint, as the combo box itself
                      // is the first.
                      seen.hintOnRequired = requiredLine->GetCount() > 1;
                      seen.hintOnOptional = optionalLine->GetCount() > 1;
                      seen.proposed = w.TrackingRows()[0]->GetCombo()->GetCount();
                      seen.optionalText = w.TrackingRows()[1]->GetCombo()->GetText().GetData();
                      seen.continueAtFirst = Enabled(w, L"btn_continue");
                    },
                    [&](CDuiSettingWnd& w) {
                      // Three blanks must not count as a value for a required field.
                      TypeInto(w, RowEdit(w, 0), L"   ");
                      seen.continueBlanks = Enabled(w, L"btn_continue");
                      // Takes the blanks out again; left in, they would use up three of the fifty
                      // characters and spoil the comparison of the text.
                      RowEdit(w, 0)->SetText(L"");
                      TypeInto(w, RowEdit(w, 0), typed);
                      seen.continueTyped = Enabled(w, L"btn_continue");
                      seen.requiredText = w.TrackingRows()[0]->GetCombo()->GetText().GetData();
                    },
                    [](CDuiSettingWnd& w) { Press(w, L"btn_continue"); },
                });
  // Continue was blocked at first, so this result also shows that the typed value released it.
  EXPECT_EQ(window.ShowModal(nullptr), kSettingContinue);
  ASSERT_EQ(seen.rows, 2u);
  EXPECT_FALSE(seen.hintOnRequired);
  EXPECT_TRUE(seen.hintOnOptional);
  EXPECT_EQ(seen.proposed, 2);
  EXPECT_EQ(seen.optionalText, L"Apollo");  // "8 " matches no field
  EXPECT_FALSE(seen.continueAtFirst);
  EXPECT_FALSE(seen.continueBlanks);
  EXPECT_TRUE(seen.continueTyped);
  // The edit takes 50 characters and refuses the rest.
  EXPECT_EQ(seen.requiredText, typed.substr(0, TrackingFieldRow::kMaxValueLength));

  const Json::Value fields = Data(window)["trackingFields"];
  // Two entries, one for each field of the profile and in its order: the stored entry "8 " is
  // dropped, not carried along.
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0]["id"].asString(), "7");
  // The text that leaves the window is the cut one, not the sixty characters typed.
  EXPECT_EQ(fields[0]["mtValue"].asString(), std::string(50, 'k'));
  EXPECT_TRUE(fields[0]["required"].asBool());
  EXPECT_EQ(fields[1]["mtValue"].asString(), "Apollo");
}

// The limit must hold on each way a value gets in: stored settings, a paste into an empty edit,
// typing into a full one, and pastes that replace a selection or the whole text.
TEST_F(PmiTrackingWindowTest, ATrackingValueKeepsFiftyCharactersFromStoredSettingsAndFromAPaste) {
  info_ = SignIn("", 0, {{"7", "Cost centre", "", true}});
  CDuiSettingWnd window(L"[]", L"");
  window.SetData(
      (L"{\"trackingFields\":[{\"id\":\"7\",\"mtValue\":\"" + std::wstring(10000, L's') + L"\"}]}").c_str());
  const size_t limit = TrackingFieldRow::kMaxValueLength;
  std::wstring stored, pasted, pastedOver, pastedOverAll, typedAfter;
  Script script(window, {
                            [&](CDuiSettingWnd& w) {
                              // A failed ASSERT in a step leaves that step alone, not the test;
                              // the later steps still run and close the window.
                              ASSERT_NE(RowEdit(w, 0), nullptr);
                              stored = RowEdit(w, 0)->GetText().GetData();
                              // Emptied so that the whole limit is free for the paste.
                              RowEdit(w, 0)->SetText(L"");
                              settings_test::PasteInto(w, RowEdit(w, 0), std::wstring(64 * 1024, L'p'));
                              pasted = RowEdit(w, 0)->GetText().GetData();
                              // The edit is full now, so this character must be refused.
                              TypeInto(w, RowEdit(w, 0), L"z");
                              typedAfter = RowEdit(w, 0)->GetText().GetData();
                              // Over a selection: what the selection frees is the room.
                              RowEdit(w, 0)->SetText(L"abcdef");
                              // Selects "cd". Four characters stay, so 50 - 4 = 46 of the pasted
                              // ones fit between "ab" and "ef".
                              RowEdit(w, 0)->SetSel(2, 4);
                              settings_test::PasteInto(w, RowEdit(w, 0), std::wstring(100, L'q'));
                              pastedOver = RowEdit(w, 0)->GetText().GetData();
                              // Over everything, selected with Ctrl+A: the limit is the room.
                              test_support::SendCtrlKey(w.GetHWND(), 'A');
                              settings_test::PasteInto(w, RowEdit(w, 0), std::wstring(100, L'r'));
                              pastedOverAll = RowEdit(w, 0)->GetText().GetData();
                            },
                            [](CDuiSettingWnd& w) { Press(w, L"btn_continue"); },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingContinue);
  EXPECT_EQ(stored, std::wstring(limit, L's'));
  EXPECT_EQ(pasted, std::wstring(limit, L'p'));
  EXPECT_EQ(typedAfter, pasted) << "the limit holds after a paste";
  EXPECT_EQ(pastedOver, L"ab" + std::wstring(limit - 4, L'q') + L"ef");
  EXPECT_EQ(pastedOverAll, std::wstring(limit, L'r'));
  // The last paste is what Continue sends, which shows that the data follow the edit and not the
  // value first stored.
  EXPECT_EQ(Data(window)["trackingFields"][0]["mtValue"].asString(), std::string(limit, 'r'));

  // This window has no edit to enforce the limit, so the cut must happen in the handling of the
  // settings themselves.
  CDuiSettingWnd unshown(L"[]", L"");
  unshown.SetData(
      (L"{\"trackingFields\":[{\"id\":\"7\",\"mtValue\":\"" + std::wstring(10000, L's') + L"\"}]}").c_str());
  EXPECT_EQ(Data(unshown)["trackingFields"][0]["mtValue"].asString(), std::string(limit, 's'))
      << "a stored value is cut to the field's limit";
}

// With far more rows than a screen holds, the window must stay within the work area, keep Continue
// visible below the scrolling options, and let the last row be reached.
TEST_F(PmiTrackingWindowTest, FiveHundredTrackingRowsScrollAndContinueStaysWithinReachOfTheMouse) {
  std::vector<std::string> ids, names;
  for (int i = 0; i < 500; ++i) {
    ids.push_back(std::to_string(i));
    names.push_back("Field " + std::to_string(i + 1));
  }
  std::vector<TrackingField> fields;
  // A loop of its own, run once both vectors are complete: a push_back may move the strings, and a
  // pointer taken earlier from c_str() would then dangle.
  for (int i = 0; i < 500; ++i) fields.push_back({ids[i].c_str(), names[i].c_str(), "", false});
  info_ = SignIn("", 0, fields);
  CDuiSettingWnd window(L"[]", L"");
  bool inside = false, buttonShown = false, scrolls = false, lastRowShown = false;
  std::string where;
  long range = 0;
  Script script(
      window,
      {
          [](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
          [&](CDuiSettingWnd& w) {
            HWND hwnd = w.GetHWND();
            RECT rc = {}, client = {};
            ::GetWindowRect(hwnd, &rc);
            ::GetClientRect(hwnd, &client);
            // The work area leaves out the taskbar, so a window as high as the whole screen would
            // fail here.
            const RECT work = settings_test::WorkArea(hwnd);
            inside = rc.top >= work.top && rc.bottom <= work.bottom;
            const RECT button = Find(w, L"btn_continue")->GetPos(true);
            // The last condition rejects a button squeezed to no height, which would otherwise
            // pass as lying inside the client area.
            buttonShown = button.top >= 0 && button.bottom <= client.bottom && button.bottom > button.top;
            // GetInterface hands out an untyped pointer for the name asked for, so the cast is
            // right only for that same name.
            auto* panel =
                static_cast<DuiLib::CContainerUI*>(Find(w, L"rootOptionPanel")->GetInterface(L"Container"));
            ASSERT_NE(panel, nullptr);
            scrolls = panel->GetVerticalScrollBar() != nullptr && panel->GetVerticalScrollBar()->IsVisible();
            // Kept for the failure message, which sets the position reached in the next step
            // against this range.
            range = panel->GetScrollRange(true).cy;
            // The last row is measured in the next step, when the scrolled layout has had its
            // messages.
            panel->SetScrollPos(SIZE{0, panel->GetScrollRange(true).cy}, true);
          },
          [&](CDuiSettingWnd& w) {
            // Scrolled to the end, the last row lies inside the options' area.
            const RECT area = Find(w, L"rootOptionPanel")->GetPos(true);
            const RECT last = w.TrackingRows().back()->GetCombo()->GetPos(true);
            lastRowShown = last.top >= area.top && last.bottom <= area.bottom;
            where = std::to_string(static_cast<DuiLib::CContainerUI*>(
                                       Find(w, L"rootOptionPanel")->GetInterface(L"Container"))
                                       ->GetScrollPos(true)
                                       .cy) +
                    "/" + std::to_string(range) + " " + std::to_string(last.top) + "," +
                    std::to_string(last.bottom) + " in " + std::to_string(area.top) + "," +
                    std::to_string(area.bottom);
            // The mouse on Continue.
            settings_test::PostClick(w.GetHWND(), Find(w, L"btn_continue"));
          },
      });
  // No step presses Continue directly. The posted click alone ends the window, so this result
  // shows that the button can be hit where it is drawn.
  EXPECT_EQ(window.ShowModal(nullptr), kSettingContinue);
  EXPECT_TRUE(inside);
  EXPECT_TRUE(buttonShown);
  EXPECT_TRUE(scrolls);
  EXPECT_TRUE(lastRowShown) << where;
}

// Whether `control` lies inside `panel`.
bool Inside(DuiLib::CControlUI* control, DuiLib::CControlUI* panel) {
  // Climbs from the control through its parents; the panel counts as inside itself, and null is
  // inside nothing.
  for (DuiLib::CControlUI* up = control; up != nullptr; up = up->GetParent()) {
    if (up == panel) return true;
  }
  return false;
}

// Walks the focus down and up again by keyboard and then sets it by a click on a half hidden row.
// After each move the focused control must lie wholly inside the visible part of the options.
TEST_F(PmiTrackingWindowTest, ManyTrackingRowsScrollTheFocusIntoViewForTabShiftTabAndAClick) {
  constexpr int kFields = 16;
  std::vector<std::string> ids, names;
  for (int i = 0; i < kFields; ++i) {
    ids.push_back(std::to_string(i));
    names.push_back("Field " + std::to_string(i + 1));
  }
  std::vector<TrackingField> fields;
  // Filled after both string vectors are complete, as the fields keep pointers into their strings.
  for (int i = 0; i < kFields; ++i) fields.push_back({ids[i].c_str(), names[i].c_str(), "", false});
  info_ = SignIn("", 0, fields);
  CDuiSettingWnd window(L"[]", L"");

  // Every stop Tab reaches in the options, with where it lay against them.
  struct Stop {
    std::string where;
    bool inView = false;
  };
  std::vector<Stop> forward, backward;
  // A set, as the walk passes the same rows in both directions; it ends at sixteen when no row was
  // missed.
  std::set<DuiLib::CControlUI*> rowsReached;
  bool scrolls = false, clickFocused = false, clickInView = false, pictureSaved = false;
  std::string clickWhere;
  const auto panelOf = [](CDuiSettingWnd& w) {
    return static_cast<DuiLib::CContainerUI*>(Find(w, L"rootOptionPanel")->GetInterface(L"Container"));
  };
  // The part of the panel in which rows can be seen: its rectangle less the top and bottom insets.
  // The sides stay as they are, because the checks compare heights alone.
  const auto view = [&](CDuiSettingWnd& w) {
    RECT area = panelOf(w)->GetPos(true);
    const RECT inset = panelOf(w)->GetInset(true);
    area.top += inset.top;
    area.bottom -= inset.bottom;
    return area;
  };
  // Gives the failure messages a form such as "name 410..440 in 120..430", from which one can read
  // on which side the control sticks out.
  const auto describe = [&](CDuiSettingWnd& w, DuiLib::CControlUI* control) {
    const RECT rc = control->GetPos(true);
    const RECT area = view(w);
    return winhelpers::ToUtf8(control->GetName().GetData()) + " " + std::to_string(rc.top) + ".." +
           std::to_string(rc.bottom) + " in " + std::to_string(area.top) + ".." + std::to_string(area.bottom);
  };
  // The focus after the last Tab, when it is in the options.
  const auto look = [&](CDuiSettingWnd& w, std::vector<Stop>& stops) {
    DuiLib::CControlUI* focus = w.GetPaintManager()->GetFocus();
    // Stops outside the scrolling options, such as the buttons, are skipped: they do not scroll,
    // and the visible area says nothing about them.
    if (focus == nullptr || !Inside(focus, panelOf(w))) return;
    const RECT rc = focus->GetPos(true);
    const RECT area = view(w);
    stops.push_back({describe(w, focus), rc.top >= area.top && rc.bottom <= area.bottom});
    // Tells a row's own edit from the other controls in the options, so that just the rows count
    // towards the sixteen.
    for (std::size_t i = 0; i < w.TrackingRows().size(); ++i) {
      if (focus == RowEdit(w, i)) rowsReached.insert(focus);
    }
  };
  // Writes the key table of this thread, where the high bit 0x80 means down. Posted key messages
  // do not change that table, so Shift has to be held this way for Tab to go backwards.
  const auto holdShift = [](bool down) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    ::SetKeyboardState(keys);
  };
  // The key is posted, so the focus has not moved yet when the step returns; the step after it
  // sees the result.
  const auto tab = [](CDuiSettingWnd& w) { settings_test::PostKey(w.GetHWND(), VK_TAB); };

  std::vector<Script::Step> steps = {
      [](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
      [&](CDuiSettingWnd& w) {
        scrolls =
            panelOf(w)->GetVerticalScrollBar() != nullptr && panelOf(w)->GetVerticalScrollBar()->IsVisible();
        // With no focus to start from, the first Tab enters at the beginning and the rows are met
        // from the top.
        w.GetPaintManager()->SetFocus(nullptr);
        tab(w);
      },
  };
  // From the first stop down through every row, then back up: each step
  // looks at where the last Tab went and presses the next.
  const auto tabs = [&](std::vector<Stop>& stops) {
    // 3 * 16 + 40 = 88 presses in each direction. That leaves room for stops other than the
    // sixteen row edits; with too few presses the count of reached rows falls short.
    for (int i = 0; i < 3 * kFields + 40; ++i) {
      // The steps run after this helper has returned, so each keeps the address of the vector by
      // value. The vectors and the helper lambdas belong to the test body and outlive the window.
      steps.push_back([&, out = &stops](CDuiSettingWnd& w) {
        look(w, *out);
        tab(w);
      });
    }
  };
  tabs(forward);
  steps.push_back([&](CDuiSettingWnd& w) {
    // Shift goes down before the Tab is posted and stays down through the steps that follow, as
    // those keys are handled between steps.
    holdShift(true);
    tab(w);
  });
  tabs(backward);
  steps.push_back([&](CDuiSettingWnd& w) {
    // Released before the click, which would otherwise arrive with Shift held.
    holdShift(false);
    // A click on the visible part of a row the panel's bottom edge cuts.
    const RECT area = view(w);
    // Scrolls in steps of ten pixels until some row crosses the bottom edge, so the test does not
    // depend on row heights or on the size of the screen.
    DuiLib::CControlUI* cut = nullptr;
    for (int scroll = 0; cut == nullptr && scroll <= panelOf(w)->GetScrollRange(true).cy; scroll += 10) {
      panelOf(w)->SetScrollPos(SIZE{0, scroll}, true);
      for (std::size_t i = 0; i < w.TrackingRows().size() && cut == nullptr; ++i) {
        const RECT rc = RowEdit(w, i)->GetPos(true);
        // More than four pixels must show, enough to click on, and some part must lie below the
        // edge, so that the row really has to be scrolled.
        if (rc.top < area.bottom - 4 && rc.bottom > area.bottom) cut = RowEdit(w, i);
      }
    }
    ASSERT_NE(cut, nullptr);
    // Without a focus beforehand, the one found in the next step can only come from the click.
    w.GetPaintManager()->SetFocus(nullptr);
    const RECT rc = cut->GetPos(true);
    // Halfway down the visible part: with the row's top at 300 and the edge at 312 the click lands
    // at 306, not on the hidden half.
    settings_test::PostClickAt(w.GetHWND(), POINT{rc.left + 20, (rc.top + area.bottom) / 2});
  });
  steps.push_back([&](CDuiSettingWnd& w) {
    DuiLib::CControlUI* focus = w.GetPaintManager()->GetFocus();
    ASSERT_NE(focus, nullptr);
    clickFocused = false;
    // The click counts if it focused any of the row edits; which row it was depends on the scroll
    // position found above.
    for (std::size_t i = 0; i < w.TrackingRows().size(); ++i)
      clickFocused = clickFocused || focus == RowEdit(w, i);
    const RECT rc = focus->GetPos(true);
    const RECT area = view(w);
    // The row was cut by the edge before the click, so being wholly in view now means that the
    // focus scrolled the panel.
    clickInView = rc.top >= area.top && rc.bottom <= area.bottom;
    clickWhere = describe(w, focus);
    ::RedrawWindow(w.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    pictureSaved = test_support::SaveWindowPicture(w.GetHWND(), "meetplanner_pictures",
                                                   "settings_tracking_focus_scrolled.png");
  });
  steps.push_back([](CDuiSettingWnd& w) { Press(w, L"btn_cancel"); });
  Script script(window, steps);
  window.ShowModal(nullptr);
  holdShift(false);  // the window may have closed before the step that lets go

  // If everything fitted without scrolling, the checks below would hold without testing anything.
  ASSERT_TRUE(scrolls) << "the options need more room than the screen has";
  EXPECT_EQ(rowsReached.size(), static_cast<std::size_t>(kFields)) << "Tab reaches every row";
  // The loops below pass on empty lists, so the walk must first be shown to have recorded stops.
  ASSERT_FALSE(forward.empty());
  ASSERT_FALSE(backward.empty());
  for (const Stop& stop : forward) EXPECT_TRUE(stop.inView) << "Tab to " << stop.where;
  for (const Stop& stop : backward) EXPECT_TRUE(stop.inView) << "Shift+Tab to " << stop.where;
  EXPECT_TRUE(clickFocused) << clickWhere;
  EXPECT_TRUE(clickInView) << clickWhere;
  EXPECT_TRUE(pictureSaved);
}

// What the reminder bar looked like after one step.
struct BarSeen {
  // Plain copies, because the bar may be gone when the values are compared after the window has
  // closed.
  bool exists = false;
  // Serves for comparing identity alone and is not to be dereferenced.
  const void* holder = nullptr;
  bool holderShown = false;
  int holderHeight = 0;
  std::wstring accessibleName;
};

BarSeen LookAtBar(CDuiSettingWnd& w) {
  BarSeen seen;
  CPMIChangeReminder* bar = w.PMIChangeReminder();
  // Without a bar the defaults stand, with `exists` false.
  if (bar == nullptr) return seen;
  seen.exists = true;
  seen.holder = bar->GetHolder();
  seen.holderShown = bar->GetHolder() != nullptr && bar->GetHolder()->IsVisible();
  // The fixed height the holder was given, not the height it was laid out at.
  seen.holderHeight = bar->GetHolder() != nullptr ? bar->GetHolder()->GetFixedHeight() : 0;
  if (bar->GetLabel() != nullptr && bar->GetLabel()->GetAccProxyObject() != nullptr)
    seen.accessibleName = bar->GetLabel()->GetAccProxyObject()->GetDisplayName().GetData();
  return seen;
}

TEST_F(PmiTrackingWindowTest, OnThePersonalMeetingIdTheFirstChangeShowsTheReminderOnceAndItsLinkTakesItBack) {
  info_ = SignIn("1234567890", 0, {{"7", "Cost centre", "", false}});
  CDuiSettingWnd window(L"[]", L"");
  // The window opens on the personal meeting ID. This fixture runs no meeting client, so there
  // would be no answer to a switch made in the window.
  window.SetData(L"{\"usePMI\":true}");
  BarSeen atCreation, afterPassword, afterVideo, afterLink, onNewId;
  const void* passwordPanel = nullptr;
  bool pictureSaved = false;
  Script script(window, {
                            [&](CDuiSettingWnd& w) {
                              atCreation = LookAtBar(w);
                              // The panel expected to hold the bar, as the first change is made at
                              // the passcode.
                              passwordPanel = Find(w, L"panel_meetingpassword_change_reminder");
                              Press(w, L"chk_password");
                              afterPassword = LookAtBar(w);
                              ::RedrawWindow(w.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                              pictureSaved = test_support::SaveWindowPicture(
                                  w.GetHWND(), "meetplanner_pictures", "settings_pmi_change_reminder.png");
                            },
                            [&](CDuiSettingWnd& w) {
                              Press(w, L"radiobtn_hostvideooff");
                              afterVideo = LookAtBar(w);
                            },
                            [&](CDuiSettingWnd& w) {
                              // The keyboard user follows the link: focus and Enter.
                              ::UpdateWindow(w.GetHWND());
                              // The link is reached through the label's focus, so the label has to
                              // accept the keyboard.
                              w.GetPaintManager()->SetFocus(w.PMIChangeReminder()->GetLabel());
                              settings_test::SendKey(w.GetHWND(), VK_RETURN);
                              afterLink = LookAtBar(w);
                            },
                            [&](CDuiSettingWnd& w) {
                              // On a new meeting ID neither the passcode box nor a tracking value
                              // may bring the bar back.
                              Press(w, L"new_meetingid");
                              Press(w, L"chk_password");
                              TypeInto(w, RowEdit(w, 0), L"x");
                              onNewId = LookAtBar(w);
                            },
                            [](CDuiSettingWnd& w) { Press(w, L"btn_cancel"); },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_TRUE(pictureSaved);
  EXPECT_FALSE(atCreation.exists);  // the window's own settings showed none
  ASSERT_TRUE(afterPassword.exists);
  EXPECT_EQ(afterPassword.holder, passwordPanel);
  EXPECT_TRUE(afterPassword.holderShown);
  EXPECT_EQ(afterPassword.holderHeight, CPMIChangeReminder::kHeight);
  // Screen readers hear the text without its markup.
  EXPECT_FALSE(afterPassword.accessibleName.empty());
  // A brace left in the spoken text would mean that the link markup reached the accessible name.
  EXPECT_EQ(afterPassword.accessibleName.find(L'{'), std::wstring::npos)
      << ToUtf8(afterPassword.accessibleName.c_str());
  // A second change adds no second bar.
  EXPECT_TRUE(afterVideo.exists);
  // The second change was made at the host video, yet the bar stays where the first one put it.
  EXPECT_EQ(afterVideo.holder, passwordPanel);
  EXPECT_FALSE(afterLink.exists);
  EXPECT_FALSE(onNewId.exists);
}

// The language the replaced source reports; the test sets it anew for each case.
LANGID g_uiLanguage = 0;
LANGID TestUiLanguage() {
  return g_uiLanguage;
}

TEST_F(PmiTrackingWindowTest, TheReminderIsTallerWhereItsTextTakesTwoLines) {
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  const struct {
    const char* name;
    LANGID language;
    int height;
  } cases[] = {
      {"en", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), CPMIChangeReminder::kHeight},
      {"de", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), CPMIChangeReminder::kHeight},
      {"ru", MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), CPMIChangeReminder::kTallHeight},
      {"ja", MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), CPMIChangeReminder::kTallHeight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the window is made, so that its texts and the height of the bar follow this
    // language.
    g_uiLanguage = c.language;
    info_ = SignIn("1234567890", 0, {});
    CDuiSettingWnd window(L"[]", L"");
    window.SetData(L"{\"usePMI\":true}");
    BarSeen seen;
    int barHeight = 0;
    Script script(window, {
                              [&](CDuiSettingWnd& w) {
                                Press(w, L"chk_password");
                                seen = LookAtBar(w);
                                // The bar's own height is read here, while the window is open, and
                                // must agree with the height given to its holder.
                                if (w.PMIChangeReminder() != nullptr)
                                  barHeight = w.PMIChangeReminder()->GetFixedHeight();
                              },
                              [](CDuiSettingWnd& w) { Press(w, L"btn_cancel"); },
                          });
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    ASSERT_TRUE(seen.exists);
    EXPECT_EQ(seen.holderHeight, c.height);
    EXPECT_EQ(barHeight, c.height);
    // Released before the next round: an assignment from SignIn alone would build the new state
    // while the old one still exists.
    info_.reset();
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
}

// A tracking row has a fixed height, so it must grow to make room for the bar, and by one bar
// alone however many characters follow.
TEST_F(PmiTrackingWindowTest, ATrackingValueTypedOnThePersonalMeetingIdGrowsItsRowByTheBar) {
  info_ = SignIn("1234567890", 0, {{"7", "Cost centre", "", true}});
  CDuiSettingWnd window(L"[]", L"");
  window.SetData(L"{\"usePMI\":true}");
  int rowBefore = 0, rowAfterFirst = 0, rowAfterSecond = 0;
  BarSeen first;
  const void* extra = nullptr;
  Script script(window, {
                            [&](CDuiSettingWnd& w) {
                              TrackingFieldRow* row = w.TrackingRows().at(0);
                              // The place in the row that is set aside for the bar; the holder is
                              // compared with it after the window has closed.
                              extra = row->GetExtraArea();
                              // Measured before the first character, as the growth is judged
                              // against this height and not against a fixed number.
                              rowBefore = row->GetRowLayout()->GetFixedHeight();
                              TypeInto(w, RowEdit(w, 0), L"a");
                              first = LookAtBar(w);
                              rowAfterFirst = row->GetRowLayout()->GetFixedHeight();
                              // The bar is there already, so this second change must leave the
                              // height as it is.
                              TypeInto(w, RowEdit(w, 0), L"b");
                              rowAfterSecond = row->GetRowLayout()->GetFixedHeight();
                            },
                            [](CDuiSettingWnd& w) { Press(w, L"btn_cancel"); },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  ASSERT_TRUE(first.exists);
  EXPECT_EQ(first.holder, extra);
  EXPECT_EQ(rowAfterFirst, rowBefore + CPMIChangeReminder::kHeight);
  EXPECT_EQ(rowAfterSecond, rowAfterFirst);
}

// The cases depend on their order: the first closes the warning, and the second expects the mark
// which that left in the registry.
TEST_F(PmiTrackingWindowTest, APersonalMeetingIdDisabledForTheAccountForcesANewIdAndItsWarningCanBeSilenced) {
  // Bit 39 of option word 3. The shift is made in 64 bits, as it would overflow a plain int.
  constexpr std::int64_t kPmiDisabled = std::int64_t(1) << 39;
  struct Case {
    const char* name;
    const char* roomMeetingId;
    bool silenced;      // warning_280 set before
    bool closeWarning;  // the user closes the warning
    bool warningShown;
  } const cases[] = {
      {"first window", "1234567890", false, true, true},
      {"after closing", "1234567890", true, false, false},
      {"personal meeting ID 0", "0", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.silenced) {
      // Confirms that closing the warning in the previous case really stored the mark; without it
      // the silent second window would prove little.
      DWORD value = 0;
      ASSERT_NE(ReadRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"warning_280", &value), 0);
      EXPECT_EQ(value, 1u);
    } else {
      // Clears the mark for the other cases, so that in the last one the missing warning is due to
      // the meeting ID 0 and not to an earlier click.
      DeleteRegValue(HKEY_CURRENT_USER, kOutlookPluginKey, L"warning_280");
    }
    info_ = SignIn(c.roomMeetingId, kPmiDisabled, {});
    CDuiSettingWnd window(L"[]", L"");
    // The settings ask for the personal meeting ID, which the account no longer allows; the window
    // has to override them.
    window.SetData(L"{\"usePMI\":true}");
    bool choiceShown = true, newSelected = false, warningShown = false, closeShown = false;
    bool warningAfterClose = true;
    std::wstring text;
    int panelHeight = 0;
    Script script(window, {
                              [&](CDuiSettingWnd& w) {
                                choiceShown = Shown(w, L"panel_meetingid");
                                newSelected = Checked(w, L"new_meetingid");
                                warningShown = Shown(w, L"panel_disablepmi_warning");
                                closeShown = Shown(w, L"icon_disablepmi_warning_close");
                                if (DuiLib::CControlUI* label = Find(w, L"lb_disablepmi_warning"))
                                  text = label->GetText().GetData();
                                if (DuiLib::CControlUI* panel = Find(w, L"panel_disablepmi_warning"))
                                  panelHeight = panel->GetFixedHeight();
                                // Pressed in the first case alone. In the others the line below
                                // just reads the panel again.
                                if (c.closeWarning) Press(w, L"icon_disablepmi_warning_close");
                                warningAfterClose = Shown(w, L"panel_disablepmi_warning");
                              },
                              [](CDuiSettingWnd& w) { Press(w, L"btn_continue"); },
                          });
    EXPECT_EQ(window.ShowModal(nullptr), kSettingContinue);
    EXPECT_FALSE(choiceShown);
    EXPECT_TRUE(newSelected);
    EXPECT_EQ(warningShown, c.warningShown);
    if (c.warningShown) {
      // The text comes from the planner's string table, so the check does not depend on the
      // language of the machine.
      EXPECT_EQ(text, LoadPlannerString(280));
      EXPECT_TRUE(closeShown);
      // A minimum and not an exact height, as the panel may be taller where the text wraps.
      EXPECT_GE(panelHeight, 32);
    }
    if (c.closeWarning) {
      EXPECT_FALSE(warningAfterClose);
    }
    // The forced choice must also reach the data and not just the controls, although the settings
    // said true.
    EXPECT_FALSE(Data(window)["usePMI"].asBool());
    info_.reset();
  }
}

// The user's own personal meeting ID is allowed here; choosing the host takes the choice away. The
// warning then names that host.
TEST_F(PmiTrackingWindowTest, AHostWhosePersonalMeetingIdIsDisabledIsNamedInTheWarning) {
  const struct {
    // A name ending in a small s takes the apostrophe alone, as in "Jess'", while one ending in a
    // capital S still gets "'s", as in "JAMES's".
    const char* displayName;
    const char* roomMeetingId;
    std::wstring message;  // empty: no warning
  } cases[] = {
      {"Jess", "1234567890", L"Jess' personal meeting ID cannot be used. The meeting gets a new meeting ID."},
      {"JAMES", "1234567890",
       L"JAMES's personal meeting ID cannot be used. The meeting gets a new meeting ID."},
      {"Jess", "0", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.displayName);
    // Left without its closing brace on purpose: the profile's list closes it at once, while the
    // second list first adds disablePmi and the dial-in country.
    const std::string host = std::string("{\"hostId\":\"b1\",\"email\":\"boss@x.com\",\"displayName\":\"") +
                             c.displayName + "\",\"pmi\":\"5550001111\"";
    info_ = SignIn(c.roomMeetingId, 0, {}, ("[" + host + "}]").c_str());
    // The profile's entry for the host does not say that the personal meeting ID is disabled. That
    // comes with the list set next, so both are needed before the window is made.
    info_->ResetScheduleForList();
    ASSERT_TRUE(info_->GetScheduleForList()->SetScheduleForCountries(
        FromUtf8("{\"bosses\":[" + host + ",\"disablePmi\":true,\"availableDialinCountry\":{}}]}")));
    CDuiSettingWnd window(L"[]", L"");
    window.SetData(L"{\"usePMI\":false}");
    bool choiceBefore = false, choiceAfter = true, warningShown = false, newSelected = false;
    std::wstring text;
    Script script(window, {
                              [](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
                              [&](CDuiSettingWnd& w) {
                                // Taken before the host is chosen: the choice must be there first,
                                // or its absence afterwards would not be the host's doing.
                                choiceBefore = Shown(w, L"panel_meetingid");
                                Press(w, L"chk_schedulefor");
                                choiceAfter = Shown(w, L"panel_meetingid");
                                newSelected = Checked(w, L"new_meetingid");
                                warningShown = Shown(w, L"panel_disablepmi_warning");
                                if (DuiLib::CControlUI* label = Find(w, L"lb_disablepmi_warning"))
                                  text = label->GetText().GetData();
                              },
                              [](CDuiSettingWnd& w) { Press(w, L"btn_cancel"); },
                          });
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    EXPECT_TRUE(choiceBefore);
    EXPECT_FALSE(choiceAfter);
    EXPECT_TRUE(newSelected);
    // With a personal meeting ID of 0 the choice disappears just the same, but no message explains
    // it.
    EXPECT_EQ(warningShown, !c.message.empty());
    if (!c.message.empty()) {
      EXPECT_EQ(text, c.message);
    }
    info_.reset();
  }
}

TEST_F(PmiTrackingWindowTest, RestoringTheDefaultsForgetsTheStoredOnesAndShowsTheProfiles) {
  info_ = SignIn("", 0, {});
  // The stored defaults turn the host video on while the profile's settings below are empty; that
  // difference makes the window offer the restore.
  ASSERT_TRUE(WriteDefaultSettingFile(nullptr, L"{\"enableHostVideo\":true,\"usePMI\":false}"));
  // A remembered choice kept outside the file, which the restore has to remove as well.
  ASSERT_NE(WriteRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"forceIncludeUrlInLocation", 1), 0);
  CDuiSettingWnd window(L"[]", L"");
  window.SetData(L"{}");
  // Hands over the profile's settings as the other side of the comparison.
  window.UpdateDiffFromProfile(L"{}");
  bool offeredBefore = false, offeredAfter = true, hostVideoBefore = false, hostVideoAfter = true;
  Script script(window, {
                            [&](CDuiSettingWnd& w) {
                              offeredBefore = Shown(w, L"btn_loadSetting");
                              hostVideoBefore = Checked(w, L"radiobtn_hostvideoon");
                              Press(w, L"btn_loadSetting");
                              // Looks at the whole line around the button, which must go once
                              // there is nothing left to restore.
                              offeredAfter = Shown(w, L"loadSettingLayout");
                              hostVideoAfter = Checked(w, L"radiobtn_hostvideoon");
                            },
                            [](CDuiSettingWnd& w) { Press(w, L"btn_cancel"); },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_TRUE(offeredBefore);
  EXPECT_TRUE(hostVideoBefore);
  EXPECT_FALSE(offeredAfter);
  EXPECT_FALSE(hostVideoAfter);
  // Restoring deletes the stored defaults right away, even though the window was then cancelled.
  EXPECT_TRUE(ReadDefaultSettingFile(nullptr).IsEmpty());
  DWORD value = 7;
  // A result of 0 means that the value could not be read: it was removed, not just set to 0.
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"forceIncludeUrlInLocation", &value), 0);
}

// Restoring the defaults on the personal meeting ID reloads nothing of the
// account: its two provider accounts stay, and the second one chosen for
// the meeting's telephone audio is what Continue sends.
TEST_F(PmiTrackingWindowTest, RestoringTheDefaultsOnThePersonalMeetingIdKeepsTheProviderAccounts) {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_user_option3(1LL << 8);  // the personal meeting ID by default
  // The two empty entries stand for two provider accounts; their number is what gives the list a
  // second one to choose.
  info_ = settings_test::SignedIn(
      "{\"roomMeetingId\":\"1234567890\",\"tspAccounts\":[{},{}],\"tspServiceProvider\":\"Acme\"}", profile);
  ASSERT_NE(info_, nullptr);
  // Stored defaults that differ from the profile's offer the restore.
  ASSERT_TRUE(WriteDefaultSettingFile(nullptr, L"{\"usePMI\":true,\"addJoinUrlToLocation\":false}"));
  CDuiSettingWnd window(L"[]", L"");
  // The option counts accounts from one while the list counts from zero, so 2 here must show as
  // selection 1 further down.
  window.SetData(L"{\"usePMI\":true,\"tspAudioOption\":2}");
  window.UpdateDiffFromProfile(L"{\"usePMI\":true,\"tspAudioOption\":2}");
  bool offered = false, pmi = false, telephony = false, listShown = false;
  int account = -1;
  Script script(window, {
                            [&](CDuiSettingWnd& w) {
                              offered = Shown(w, L"btn_loadSetting");
                              Press(w, L"btn_loadSetting");
                            },
                            [&](CDuiSettingWnd& w) {
                              // Read in a step of its own, after the messages of the restore have
                              // been handled.
                              pmi = Checked(w, L"personal_meetingid");
                              telephony = Checked(w, L"radiotsp_audio_telephony");
                              listShown = Shown(w, L"combo_tsp");
                              if (DuiLib::CControlUI* list = Find(w, L"combo_tsp"))
                                account =
                                    static_cast<DuiLib::CComboUI*>(list->GetInterface(L"Combo"))->GetCurSel();
                              Press(w, L"btn_continue");
                            },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingContinue);
  // Shows that both steps ran, so the values checked below were really read from the window.
  EXPECT_EQ(script.done(), 2u);
  EXPECT_TRUE(offered);
  EXPECT_TRUE(pmi);
  EXPECT_TRUE(telephony);
  EXPECT_TRUE(listShown);
  EXPECT_EQ(account, 1) << "the second provider account shown";
  // Selection 1 of the list must go out as 2 again; a reload that lost the accounts would change
  // this number.
  EXPECT_EQ(Data(window)["tspAudioOption"].asInt(), 2) << "the second provider account";
}

// A personal meeting as the meeting client gives it: a passcode, host video
// on, join before host.
std::string PmiMeetingRecord() {
  proto::MeetingProto meeting;
  meeting.set_meeting_key(1234567890);
  // The tests look for this passcode in the window and in its data as proof that the record
  // arrived.
  meeting.set_meeting_password("pmi-42");
  meeting.set_num_29(std::int64_t(1) << 27);  // the personal meeting ID; every other choice on
  return ToUtf8(meetplanner_test::Base64Of(meeting).c_str());
}

// Presses Cancel in the wait dialog of this thread as soon as it shows and
// `g_requestOut` says the client got the request: the dialog may show
// before the request reaches the client's log.
std::function<bool()> g_requestOut;

VOID CALLBACK CancelTheWait(HWND, UINT, UINT_PTR timer, DWORD) {
  // The timer keeps ticking until the request is out. Cancelling earlier would leave the count of
  // requests to chance.
  if (!g_requestOut || !g_requestOut()) return;
  // "#32770" is the class name Windows gives its standard dialogs.
  const HWND dialog = test_support::ThreadWindow(L"#32770");
  // The dialog is not up yet, so the timer stays and the next tick looks again.
  if (dialog == nullptr) return;
  ::KillTimer(nullptr, timer);
  ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

class PmiFetchTest : public bridge_test::InstalledClientTest {
 protected:
  void SetUp() override {
    // The base fixture sets up the installed client first and takes it down last, so it surrounds
    // all that is done here.
    InstalledClientTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    previous_ = CDuiSettingWnd::SetCapabilitySource(&TestCapabilities);
    g_capabilities = 0;
    CleanRegistry();
  }
  void TearDown() override {
    // The service is taken out of use before the signed-in state goes, so that nothing reaches it
    // during the teardown.
    CKivoService::SetInstance(nullptr);
    info_.reset();
    CleanRegistry();
    CDuiSettingWnd::SetCapabilitySource(previous_);
    ::CoUninitialize();
    InstalledClientTest::TearDown();
  }
  // The order matters: the client must run before the reply channel is taken over, and the
  // signed-in state must exist before its resource module can be asked for.
  void Start(const std::string& scenario, const char* bosses = nullptr) {
    StartStandIn(scenario);
    // The personal meeting ID used here is the number that the requests and PmiReply() carry.
    info_ = SignIn("1234567890", 0, {}, bosses);
    // The wait dialog's template is the resource module's.
    platform::SetResourceInstance(info_->GetResourceModule());
    CKivoService::SetInstance(&service());
    // The fixture took the reply channel for its own sink: give it back.
    SetChannelSink(&service());
  }
  // The pump lives as long as the add-in: once per process, as the reply
  // window it opens is made only once.
  static CKivoService& service() {
    // Created at the first use and not deleted; between tests it is just taken out of use through
    // SetInstance.
    static CKivoService* pump = new CKivoService();
    return *pump;
  }
  // The schedule requests (kind 4) the client got, decoded.
  std::vector<std::string> ScheduleTexts() const {
    std::vector<std::string> texts;
    // Keeps the order of the log, so the tests can tell the first request from the second.
    for (const bridge_test::LoggedRequest& request : Requests()) {
      if (request.kind == 4) texts.push_back(bridge_test::RequestText(request));
    }
    return texts;
  }

  CDuiSettingWnd::CapabilitySource previous_ = nullptr;
  std::unique_ptr<CGlobalInfo> info_;
};

std::string PmiReply() {
  // The text begins with the meeting's number, followed by thirteen filler fields and then by the
  // Base64 record.
  return "reply 4:4 4 text 1234567890;a;b;c;d;e;f;g;h;i;j;k;l;m;" + PmiMeetingRecord() + "\n";
}
// The text of the personal meeting `pmi` of another host: it names that meeting.
std::string PmiReplyOf(const std::string& pmi) {
  // The number stands in the part that names the request as well as in the text, so one scenario
  // can hold this line beside PmiReply() and answer the two meetings separately.
  return "reply 4:4:" + pmi + " 4 text " + pmi + ";a;b;c;d;e;f;g;h;i;j;k;l;m;" + PmiMeetingRecord() + "\n";
}

TEST_F(PmiFetchTest, ChoosingThePersonalMeetingIdShowsItsSettingsFromTheClient) {
  Start(PmiReply());
  CDuiSettingWnd window(L"[]", L"");
  // Starts on a new meeting ID, so that choosing the personal one is a real change and causes the
  // request.
  window.SetData(L"{\"usePMI\":false}");
  bool pmiSelected = false, passwordOn = false, hostVideoOn = false;
  std::wstring password;
  Script script(window, {
                            [&](CDuiSettingWnd& w) {
                              // Returns when the answer has been put into the window, so the
                              // controls can be read on the next lines.
                              Press(w, L"personal_meetingid");  // the wait dialog runs inside
                              pmiSelected = Checked(w, L"personal_meetingid");
                              passwordOn = Checked(w, L"chk_password");
                              hostVideoOn = Checked(w, L"radiobtn_hostvideoon");
                              if (DuiLib::CControlUI* edit = Find(w, L"edit_pwd"))
                                password = edit->GetText().GetData();
                            },
                            [](CDuiSettingWnd& w) { Press(w, L"btn_continue"); },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingContinue);
  const std::vector<std::string> texts = ScheduleTexts();
  // One choice makes one request; a second would mean that the window asked again while it was
  // applying the answer.
  ASSERT_EQ(texts.size(), 1u);
  // The request names the meeting by the signed-in user's personal meeting ID.
  EXPECT_EQ(texts[0], "4;1234567890;msOutlook;1");
  EXPECT_TRUE(pmiSelected);
  EXPECT_TRUE(passwordOn);
  EXPECT_TRUE(hostVideoOn);
  EXPECT_EQ(password, L"pmi-42");
  const Json::Value data = Data(window);
  EXPECT_TRUE(data["usePMI"].asBool());
  // The passcode has to go out with the data too, not just appear in the edit.
  EXPECT_EQ(data["meetingPassword"].asString(), "pmi-42");
}

TEST_F(PmiFetchTest, BackToANewMeetingIdTheAlternateHostsAddedStay) {
  // Set before the window is made, as the box for alternate hosts depends on this capability.
  g_capabilities = kCapAlternateHosts;
  Start(PmiReply());
  CDuiSettingWnd window(L"[]", L"");
  window.SetData(L"{\"usePMI\":false}");
  std::vector<std::wstring> keys;
  Script script(window, {
                            [](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
                            [](CDuiSettingWnd& w) { Press(w, L"personal_meetingid"); },
                            [](CDuiSettingWnd& w) {
                              // Makes sure the host is added while the personal meeting is chosen;
                              // otherwise the switch back would test nothing.
                              ASSERT_TRUE(Checked(w, L"personal_meetingid"));
                              // The semicolon ends the entry and turns the typed address into a
                              // chosen person.
                              TypeInto(w, w.GetAlternateHostBox()->GetRichEdit(), L"kim@x.com;");
                            },
                            [](CDuiSettingWnd& w) { Press(w, L"new_meetingid"); },
                            [&](CDuiSettingWnd& w) {
                              EXPECT_TRUE(Checked(w, L"new_meetingid"));
                              // Read after the switch back, which replaces the meeting's settings
                              // but must not drop the people chosen.
                              std::set<Brm::CStringT<wchar_t>> chosen;
                              w.GetAlternateHostBox()->GetSelectedKeys(chosen);
                              for (const auto& key : chosen) keys.push_back(key.c_str());
                              Press(w, L"btn_continue");
                            },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingContinue);
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"kim@x.com"}));
  const Json::Value hosts = Data(window)["alternateHosts"];
  // The address appears once in the data: the switch neither lost nor doubled it.
  ASSERT_EQ(hosts.size(), 1u);
  EXPECT_EQ(hosts[0].asString(), "kim@x.com");
}

TEST_F(PmiFetchTest, TheRemindersLinkLoadsThePersonalMeetingsSettingsAgain) {
  Start(PmiReply());
  CDuiSettingWnd window(L"[]", L"");
  window.SetData(L"{\"usePMI\":false}");
  bool barAfterChange = false, hostVideoAfterChange = true, barAfterLink = true, hostVideoAfterLink = false;
  Script script(window, {
                            [](CDuiSettingWnd& w) { Press(w, L"personal_meetingid"); },
                            [&](CDuiSettingWnd& w) {
                              // The personal meeting came with host video on, so this is a change
                              // the link has to undo.
                              Press(w, L"radiobtn_hostvideooff");
                              barAfterChange = w.PMIChangeReminder() != nullptr;
                              hostVideoAfterChange = Checked(w, L"radiobtn_hostvideoon");
                            },
                            [&](CDuiSettingWnd& w) {
                              // The keyboard user follows the link: focus and Enter.
                              ::UpdateWindow(w.GetHWND());
                              // Without a bar there is no link to follow. The values then keep
                              // their failing defaults instead of the step reading through null.
                              if (w.PMIChangeReminder() == nullptr) return;
                              w.GetPaintManager()->SetFocus(w.PMIChangeReminder()->GetLabel());
                              // The wait dialog runs inside.
                              settings_test::SendKey(w.GetHWND(), VK_RETURN);
                              barAfterLink = w.PMIChangeReminder() != nullptr;
                              hostVideoAfterLink = Checked(w, L"radiobtn_hostvideoon");
                            },
                            [](CDuiSettingWnd& w) { Press(w, L"btn_cancel"); },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_TRUE(barAfterChange);
  EXPECT_FALSE(hostVideoAfterChange);
  EXPECT_FALSE(barAfterLink);
  EXPECT_TRUE(hostVideoAfterLink);
  // Two equal requests: the link asks the client afresh and does not put back the settings
  // received the first time.
  EXPECT_EQ(ScheduleTexts(),
            (std::vector<std::string>{"4;1234567890;msOutlook;1", "4;1234567890;msOutlook;1"}));
}

TEST_F(PmiFetchTest, CancellingTheWaitLeavesTheWindowAsItWas) {
  // With an empty scenario no reply is set, so the wait dialog can end only through its Cancel
  // button.
  Start("");  // the client never answers
  CDuiSettingWnd window(L"[]", L"");
  window.SetData(L"{\"usePMI\":false}");
  bool pmiSelected = true, newSelected = false, hostVideoOn = true;
  Script script(window, {
                            [&](CDuiSettingWnd& w) {
                              // Cancelled all the same once a request that never came out
                              // had long enough: the count below then fails.
                              const ULONGLONG late = ::GetTickCount64() + 10000;
                              // Captures by value, because the timer procedure calls it from the
                              // nested dialog's message loop. One logged request releases the
                              // cancelling, and so does the passing of ten seconds.
                              g_requestOut = [this, late] {
                                return ScheduleTexts().size() == 1 || ::GetTickCount64() > late;
                              };
                              // A timer without a window belongs to this thread, and the wait
                              // dialog's own message loop dispatches it. It has to run before the
                              // press, which does not return until the dialog is closed.
                              const UINT_PTR timer =
                                  ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &CancelTheWait);
                              Press(w, L"personal_meetingid");
                              ::KillTimer(nullptr, timer);
                              // The function holds `this`, so it must not outlive the test.
                              g_requestOut = nullptr;
                              // The press had selected the personal meeting ID; the cancelled wait
                              // must put the earlier choice back.
                              pmiSelected = Checked(w, L"personal_meetingid");
                              newSelected = Checked(w, L"new_meetingid");
                              hostVideoOn = Checked(w, L"radiobtn_hostvideoon");
                            },
                            [](CDuiSettingWnd& w) { Press(w, L"btn_continue"); },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingContinue);
  EXPECT_EQ(ScheduleTexts().size(), 1u);
  // The cancelled request must also leave the queue, or the next one would wait behind it.
  EXPECT_EQ(CKivoService::Get()->QueueLength(), 0u);
  EXPECT_FALSE(pmiSelected);
  EXPECT_TRUE(newSelected);
  // Host video is on in the personal meeting, so finding it off shows that none of its settings
  // came in.
  EXPECT_FALSE(hostVideoOn);
  EXPECT_FALSE(Data(window)["usePMI"].asBool());
}

// The personal meeting ID stays chosen while the host changes, so the window has to fetch a second
// meeting and send everything under the host's name.
TEST_F(PmiFetchTest, ChangingTheScheduleForHostLoadsThatHostsPersonalMeetingAndTheRequestNamesTheHost) {
  g_capabilities = 0x40000;  // per-host settings
  // Both replies are needed: the window first asks for the user's own meeting and then for the
  // host's.
  Start(PmiReply() + PmiReplyOf("5550001111"),
        "[{\"hostId\":\"b1\",\"email\":\"boss@x.com\",\"displayName\":\"Boss\",\"pmi\":\"5550001111\"}]");
  // The list is made anew before the reply with the host's details is applied to it.
  info_->ResetScheduleForList();
  ASSERT_TRUE(info_->GetScheduleForList()->SetScheduleForCountries(
      L"{\"bosses\":[{\"hostId\":\"b1\",\"email\":\"boss@x.com\",\"displayName\":\"Boss\",\"pmi\":"
      L"\"5550001111\","
      L"\"availableDialinCountry\":{\"hash\":\"h\"}}]}"));
  CDuiSettingWnd window(L"[]", L"");
  window.SetData(L"{\"usePMI\":false}");
  std::wstring caption;
  Script script(window, {
                            [](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
                            [](CDuiSettingWnd& w) { Press(w, L"personal_meetingid"); },
                            [&](CDuiSettingWnd& w) {
                              // Ticking the box chooses the one host in the list, which starts the
                              // second request at once.
                              Press(w, L"chk_schedulefor");  // the wait dialog runs inside
                              if (DuiLib::CControlUI* option = Find(w, L"personal_meetingid"))
                                caption = option->GetText().GetData();
                            },
                            [](CDuiSettingWnd& w) { Press(w, L"btn_continue"); },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingContinue);
  const std::vector<std::string> texts = ScheduleTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "4;1234567890;msOutlook;1");  // the user's own, before the host was chosen
  // The second request carries the host's number in place of the user's.
  EXPECT_EQ(texts[1], "4;5550001111;msOutlook;1");
  // The choice shows the number in groups: 5550001111 appears as 555-000-1111.
  EXPECT_NE(caption.find(L"555-000-1111"), std::wstring::npos) << ToUtf8(caption.c_str());
  const Json::Value data = Data(window);
  // The data name the host by the mail address and not by the host ID "b1".
  EXPECT_EQ(data["scheduleFor"].asString(), "boss@x.com");
  EXPECT_EQ(data["meetingPassword"].asString(), "pmi-42");
  // The host's personal meeting is kept: switching back to it asks nothing.
  EXPECT_FALSE(info_->GetScheduleForList()->GetHostIdByEmail(L"5550001111").IsEmpty());
  Brm::CStringT<wchar_t> link;
  window.GetErrorLinkText(link);
  // The link text carries the host's display name once a host is chosen.
  EXPECT_EQ(std::wstring(link.c_str()), L"Boss");
}

// A meeting on a new meeting ID keeps the option the account withdrew; the
// personal meeting's settings, fetched from the client, leave it out.
TEST_F(PmiFetchTest, ThePersonalMeetingsSettingsLeaveTheWithdrawnOptionOut) {
  g_capabilities = kCapMeetingAuth;
  Start(PmiReply());
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_num_11(1);  // the account may restrict who joins
  // Replaces the state that Start() signed in, as that profile has no authentication options.
  info_ = settings_test::SignedIn(
      "{\"roomMeetingId\":\"1234567890\",\"meetingAuths\":["
      "{\"authId\":\"any\",\"authName\":\"Anyone signed in\",\"authType\":0,\"defaultAuth\":true},"
      "{\"authId\":\"dom\",\"authName\":\"Company domains\",\"authType\":1,\"authDomain\":\"x.com\"}]}",
      profile);
  ASSERT_NE(info_, nullptr);
  // Start() took the resource module from the state just replaced, so it is set again from the new
  // one.
  platform::SetResourceInstance(info_->GetResourceModule());
  CDuiSettingWnd window(L"[]", L"123456789");
  // The meeting uses the option "gone", which is not in the account's list above; the window has
  // to add it for this meeting alone.
  window.SetData(
      L"{\"usePMI\":false,\"isSignedInUsersMeetingOn\":true,\"meetingAuth\":{\"authId\":\"gone\","
      L"\"authName\":\"Old partners\",\"authType\":1,\"authDomain\":\"partner.com\"}}");
  auto entries = [](CDuiSettingWnd& w) {
    std::vector<std::wstring> texts;
    // A control that is no combo box yields null here and then an empty list, which fails the
    // comparisons below.
    auto* list = static_cast<DuiLib::CComboUI*>(Find(w, L"combo_authlist")->GetInterface(L"Combo"));
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i)
      texts.push_back(list->GetItemAt(i)->GetText().GetData());
    return texts;
  };
  std::vector<std::wstring> before, after;
  bool pmi = false;
  Script script(window, {
                            [](CDuiSettingWnd& w) { Press(w, L"btn_more"); },
                            [&](CDuiSettingWnd& w) {
                              // Read before the switch, while the meeting still has its own
                              // settings.
                              before = entries(w);
                              Press(w, L"personal_meetingid");  // the wait dialog runs inside
                            },
                            [&](CDuiSettingWnd& w) {
                              pmi = Checked(w, L"personal_meetingid");
                              // Pressing toggles the box, so it is pressed only when the fetched
                              // settings left it off; the list of options belongs to the ticked
                              // state.
                              if (!Checked(w, L"chk_signedinuser")) Press(w, L"chk_signedinuser");
                            },
                            [&](CDuiSettingWnd& w) {
                              // Read one step later, after the press has been handled.
                              after = entries(w);
                              Press(w, L"btn_cancel");
                            },
                        });
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  // The fourth step fills `after` and closes the window, so the comparisons below need it to have
  // run.
  EXPECT_EQ(script.done(), 4u);
  // The withdrawn option follows the account's own two.
  EXPECT_EQ(before, (std::vector<std::wstring>{L"Anyone signed in", L"Company domains", L"Old partners"}));
  EXPECT_TRUE(pmi);
  // The switch must drop the added entry from the list, not merely select another one.
  EXPECT_EQ(after, (std::vector<std::wstring>{L"Anyone signed in", L"Company domains"}));
}

}  // namespace
