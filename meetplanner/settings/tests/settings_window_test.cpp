// The meeting-settings window shown for real and driven as its user meets
// it: its title and width in each language, what Continue, Cancel, Enter,
// Escape and the close box give back, the switches it writes, its frame's
// icon, the free plan's warning, and its windows gone after it closed.
#include <gtest/gtest.h>

#include "settings_window_driver.h"

namespace {

using namespace settings_window_test;
namespace proto = com::quorvex::webapp::proto;
using winhelpers::FromUtf8;
using winhelpers::ToUtf8;

// The list is a function-local static, so the capture-free sink lambda of the layout test can
// reach it. It outlives the test that fills it, so that test empties it before it installs the
// sink.
std::vector<std::wstring>& LoggedLines() {
  static std::vector<std::wstring> lines;
  return lines;
}

// One window per title: an empty meeting number stands for a new meeting, a filled one for an
// existing meeting. Each window is shown modally and cancelled by the driver, and what the driver
// noted at its first tick is compared after the window has closed.
TEST_F(SettingsWindowTest, TheWindowIsTitledForANewOrAnExistingMeetingAndFitsTheWorkArea) {
  SignIn();
  struct Case {
    const wchar_t* meetingNumber;
    UINT title;
  } const cases[] = {{L"", setting_wnd_string::kTitleNew},
                     {L"123456789", setting_wnd_string::kTitleExisting}};
  for (const Case& c : cases) {
    CDuiSettingWnd window(L"[]", c.meetingNumber);
    // The driver must exist before ShowModal, which returns only once the window has closed: its
    // timer ticks inside that modal loop. Declared after the window, it is also destroyed before
    // it, so no tick can reach a window object that is gone.
    WindowDriver driver(window, {Press(L"btn_cancel")});
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    // Had the driver never met the window, seen() would hold nothing but defaults and the
    // comparisons below would fail without telling why, so the test stops here.
    ASSERT_TRUE(driver.met()) << c.meetingNumber;
    EXPECT_EQ(driver.seen().windowClass, L"DUIMainFrame");
    EXPECT_EQ(driver.seen().title, LoadPlannerString(c.title)) << c.meetingNumber;
    // Only the upper half holds the general window styles; the lower half is masked off.
    // 0x96C80000 is WS_POPUP, WS_VISIBLE, WS_CLIPSIBLINGS, WS_CLIPCHILDREN, WS_CAPTION and
    // WS_SYSMENU, so a sizing border or a minimize or maximize box would fail the test. The cast
    // keeps the comparison unsigned, as the style's top bit makes the LONG negative.
    EXPECT_EQ(static_cast<DWORD>(driver.seen().style) & 0xFFFF0000u, 0x96C80000u);
    EXPECT_TRUE(driver.seen().insideWorkArea) << c.meetingNumber;
  }
}

// What one shown window looked like under one UI language.
struct LanguageSeen {
  int clientWidth = 0;  // logical units at 96 DPI
  // The whole frame, borders included, and so wider than or as wide as the client area.
  int windowWidth = 0;
  int jbhListWidth = 0;
  std::wstring title, continueText, waitingRoomText;
};

// Each row shows a window of its own under its language. The first step copies sizes and texts out
// while the window lives, the second cancels it, and the checks run on the copy.
TEST_F(SettingsWindowTest, UnderEachUiLanguageTheWindowHasItsWidthAndThatLanguagesTexts) {
  // The join-before-host time and the waiting room are offered, so that both
  // are in the window.
  SignIn(1LL << 27);
  // 0x200000 is the bit the join-before-host test sets for the time list; the other bit is there
  // for the waiting room. Without both, the step below could not count on finding all the controls
  // it reads.
  g_capabilities = 0x200000 | 0x100000;
  // The language source belongs to the process, so the one replaced here is kept and put back at
  // the end. The loop uses EXPECT throughout: an ASSERT would leave the test early and skip that.
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  struct Case {
    const char* name;
    LANGID language;
    int clientWidth;  // 0: the layout's own window width stays
    int windowWidth;  // checked when clientWidth is 0
    // 0 asks for the same width as the English window's list, which is measured and not written
    // down here.
    int jbhListWidth;
    const wchar_t* title;
    const wchar_t* continueText;
    const wchar_t* waitingRoomText;
  } const cases[] = {
      {"en", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), 0, 520, 0, L"Edit meeting settings", L"Continue",
       L"Enable the waiting room"},
      {"fr", MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), 570, 0, 0,
       L"Modifier les param\u00e8tres de la r\u00e9union", L"Continuer", L"Activer la salle d'attente"},
      {"fr-CA", MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH_CANADIAN), 570, 0, 0,
       L"Modifier les param\u00e8tres de la r\u00e9union", L"Continuer", L"Activer la salle d'attente"},
      {"es", MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN), 590, 0, 140,
       L"Editar la configuraci\u00f3n de la reuni\u00f3n", L"Continuar", L"Activar la sala de espera"},
      // No Russian or Portuguese texts: the English ones, at the wider width.
      {"ru", MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), 600, 0, 0, L"Edit meeting settings", L"Continue",
       L"Enable the waiting room"},
      {"pt", MAKELANGID(LANG_PORTUGUESE, SUBLANG_PORTUGUESE_BRAZILIAN), 570, 0, 0, L"Edit meeting settings",
       L"Continue", L"Enable the waiting room"},
      {"de", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), 0, 520, 0, L"Besprechungseinstellungen bearbeiten",
       L"Weiter", L"Warteraum aktivieren"},
  };
  // Filled by the English row and read by the rows after it, so English has to stay first in the
  // table: a row before it would be compared with 0.
  int englishJbhListWidth = 0;
  for (const Case& c : cases) {
    // Set before the window is made, so that both its construction and its showing find this row's
    // language.
    g_uiLanguage = c.language;
    CDuiSettingWnd window(L"[]", L"123456789");
    LanguageSeen seen;
    // The step writes through a reference to `seen`, which is declared before the driver and so
    // outlives every tick.
    WindowDriver driver(window, {[&seen](CDuiSettingWnd& shown) {
                                   RECT client = {}, frame = {};
                                   ::GetClientRect(shown.GetHWND(), &client);
                                   ::GetWindowRect(shown.GetHWND(), &frame);
                                   seen.clientWidth = client.right - client.left;
                                   // The outer width is what the rows without a client width of
                                   // their own are checked by: 520 for English and German.
                                   seen.windowWidth = frame.right - frame.left;
                                   wchar_t title[256] = {};
                                   ::GetWindowTextW(shown.GetHWND(), title, 256);
                                   seen.title = title;
                                   DuiLib::CControlUI* list = Find(shown, L"combo_jbhtime");
                                   DuiLib::CControlUI* next = Find(shown, L"btn_continue");
                                   DuiLib::CControlUI* room = Find(shown, L"chk_waitingroom");
                                   // The controls are read only when all three are there.
                                   // Answering false keeps the driver on this step, and the next
                                   // tick runs it again from the top, sizes and title included.
                                   if (list == nullptr || next == nullptr || room == nullptr) return false;
                                   // This is the width set for the list, not the one it was given
                                   // on screen, so it can be compared with the table's number
                                   // directly.
                                   seen.jbhListWidth = list->GetFixedWidth();
                                   seen.continueText = next->GetText().GetData();
                                   seen.waitingRoomText = room->GetText().GetData();
                                   return true;
                                 },
                                 Press(L"btn_cancel")});
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled) << c.name;
    // French, for one, has 570 here and is checked by its client area; German has 0 and is checked
    // by its frame, 520.
    if (c.clientWidth != 0) {
      EXPECT_EQ(seen.clientWidth, c.clientWidth) << c.name;
    } else {
      EXPECT_EQ(seen.windowWidth, c.windowWidth) << c.name;
    }
    // Only Spanish widens the time list; the others keep the layout's.
    if (c.language == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)) englishJbhListWidth = seen.jbhListWidth;
    // Spanish names its own width, 140. French has 0 in the table and is held against what the
    // English window showed.
    EXPECT_EQ(seen.jbhListWidth, c.jbhListWidth != 0 ? c.jbhListWidth : englishJbhListWidth) << c.name;
    EXPECT_EQ(seen.title, c.title) << c.name;
    EXPECT_EQ(seen.continueText, c.continueText) << c.name;
    EXPECT_EQ(seen.waitingRoomText, c.waitingRoomText) << c.name;
  }
  // Left in place, the test's source would go on answering for the windows of later tests.
  winhelpers::SetUiLanguageSource(previousLanguage);
}

// A tracking field whose name is longer than the screen is wide: with More
// open the window takes the whole screen; collapsed again, and as it
// opens, it has the width of its layout, not less, and shows its texts
// whole.
TEST_F(SettingsWindowTest, AWindowTheScreenSqueezedHasItsOwnWidthOnceItsLongTextIsHidden) {
  // The account has a single tracking field, not required, whose long name is the only thing here
  // meant to push the window wider.
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  proto::TrackingField* field = profile.add_tracking_fields();
  field->set_id("1");
  // The phrase has 30 characters, so ten rounds give exactly 300. The cut to 300 below keeps that
  // length should the phrase change to one that does not divide it.
  std::string name;
  while (name.size() < 300) name += "Cost centre of the department ";
  field->set_trackingfield(name.substr(0, 300));
  field->set_required(false);
  // The fixture's member holds the signed-in state, so it lasts longer than the window that is
  // made after it.
  info_ = settings_test::SignedIn("{}", profile);
  CDuiSettingWnd window(L"[]", L"");
  LONG opened = 0, wide = 0, collapsed = 0;
  RECT work = {};
  std::vector<std::wstring> cutOpened, cutCollapsed;
  // Makes a step that stores the texts cut off at that moment in the given list. The inner lambda
  // copies the pointer: it outlives the call that made it, so a reference to the parameter would
  // dangle.
  auto look = [](std::vector<std::wstring>* cut) {
    return [cut](CDuiSettingWnd& shown) {
      *cut = CutTexts(shown);
      return true;
    };
  };
  // The order is the test: width and texts as opened, width with More open, then both again once
  // collapsed. The driver runs one step per tick, and timer messages come after other waiting
  // messages, so a measuring step sees the window after the press before it was handled.
  WindowDriver driver(window,
                      {MeasureWidth(&opened), look(&cutOpened), Press(L"btn_more"), MeasureWidth(&wide),
                       Press(L"btn_less"), MeasureWidth(&collapsed), look(&cutCollapsed),
                       [&](CDuiSettingWnd& shown) {
                         // Read while the window is shown, since the monitor is found from its
                         // handle, which is no longer valid after ShowModal.
                         work = WorkArea(shown.GetHWND());
                         return true;
                       },
                       Press(L"btn_cancel")});
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  // Shows that the long name really filled the screen's work area. Without that, the width after
  // collapsing would prove nothing.
  EXPECT_EQ(wide, work.right - work.left);
  EXPECT_EQ(opened, 520);
  // The same width as when it opened: being squeezed to the screen in between must leave no trace.
  EXPECT_EQ(collapsed, 520);
  // Each cut text is a failure of its own that names the text; an empty list passes.
  for (const std::wstring& text : cutOpened) ADD_FAILURE() << "cut as it opened: " << ToUtf8(text.c_str());
  for (const std::wstring& text : cutCollapsed)
    ADD_FAILURE() << "cut once collapsed: " << ToUtf8(text.c_str());
}

// The dial-in countries' summary of the two longest names beside its
// "Select countries" link, at 96 DPI in each language: the window widens
// for the summary by as much as its row needs, the link counted, so that
// neither is cut or overlapped.
TEST_F(SettingsWindowTest, TheDialInCountriesSummaryShowsWholeBesideItsLinkInEachLanguage) {
  // Two of the account's three countries are selected, and their names make up the summary that is
  // measured.
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  info_ = settings_test::SignedIn(
      R"({"supportFeatureOptions":1,"availableDialinCountry":{"hash":"h1","includedTollfree":false,)"
      R"("selectedCountries":["VC","CD"],"allCountries":["VC","CD","IT"],)"
      R"("enableIncludeTollFree":true}})",
      profile);
  g_capabilities = kCapDialinCountry;
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  for (const UiLanguage& c : kResourceLanguages) {
    // Adds the language to every failure in this round, also to those that report nothing but a
    // text.
    SCOPED_TRACE(c.name);
    g_uiLanguage = c.language;
    CDuiSettingWnd window(L"[]", L"");
    // Starts false, so that a look that never took place fails the test instead of passing with an
    // empty list.
    bool shown = false;
    std::vector<std::wstring> cut;
    WindowDriver driver(window,
                        {[&](CDuiSettingWnd& seen) {
                           // A hidden or empty summary could be neither cut nor overlapped, and
                           // the test would pass without having looked at anything. So it is first
                           // made sure that there is a text to judge.
                           shown = Find(seen, L"country_digest")->IsVisible() &&
                                   !Find(seen, L"country_digest")->GetText().IsEmpty();
                           // Both kinds of trouble go into one list: texts cut off and texts that
                           // run into a neighbour.
                           for (const std::vector<std::wstring>& found : {CutTexts(seen), CrowdedTexts(seen)})
                             cut.insert(cut.end(), found.begin(), found.end());
                           return true;
                         },
                         Press(L"btn_cancel")});
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    EXPECT_TRUE(shown);
    for (const std::wstring& text : cut) ADD_FAILURE() << ToUtf8(text.c_str());
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
}

// Every row starts from the same settings, with both videos off, switches something on and then
// leaves the window in its own way. Only the two Continue rows may find the switch in the settings
// afterwards.
TEST_F(SettingsWindowTest, ContinueReadsTheChoicesBackAndOnlyContinueDoes) {
  SignIn();
  struct Case {
    const char* name;
    std::vector<Step> steps;
    UINT answer;
    bool hostVideo;  // in the settings afterwards
    bool participantsVideo;
  } const cases[] = {
      {"both videos on, then Continue",
       {Press(L"radiobtn_hostvideoon"), Press(L"radiobtn_attendeevideoon"), Press(L"btn_continue")},
       kSettingContinue,
       true,
       true},
      // The window opens on a choice, which takes Enter as Space: Enter
      // confirms from Continue, the default.
      {"host video on, then Enter on Continue",
       {Press(L"radiobtn_hostvideoon"), KeyOn(L"btn_continue", VK_RETURN)},
       kSettingContinue,
       true,
       false},
      {"host video on, then Cancel",
       {Press(L"radiobtn_hostvideoon"), Press(L"btn_cancel")},
       kSettingCancelled,
       false,
       false},
      {"host video on, then Escape",
       {Press(L"radiobtn_hostvideoon"), Key(VK_ESCAPE)},
       kSettingCancelled,
       false,
       false},
      {"host video on, then the close box",
       {Press(L"radiobtn_hostvideoon"), CloseBox()},
       kSettingClosed,
       false,
       false},
  };
  for (const Case& c : cases) {
    CDuiSettingWnd window(L"[]", L"");
    // Both switches are given as false, so a true afterwards can come only from the window's
    // controls. For "host video on, then Cancel" the radio button was pressed, yet enableHostVideo
    // still reads false.
    window.SetData(L"{\"enableHostVideo\":false,\"enableParticipantsVideo\":false,\"customKey\":[1,2]}");
    WindowDriver driver(window, c.steps);
    EXPECT_EQ(window.ShowModal(nullptr), c.answer) << c.name;
    // Read after ShowModal has returned: the settings belong to the window object, which is still
    // there when its window on screen is closed.
    const Json::Value data = SettingsOf(window);
    EXPECT_EQ(data["enableHostVideo"].asBool(), c.hostVideo) << c.name;
    EXPECT_EQ(data["enableParticipantsVideo"].asBool(), c.participantsVideo) << c.name;
    // A key the window does not know passes through whatever the answer.
    EXPECT_EQ(winhelpers::WriteCompactJson(data["customKey"]), "[1,2]\n") << c.name;
  }
}

// The minutes go in through the settings, are shown by the list and come back out on Continue,
// without a step that touches the list. So the test covers both directions of the conversion.
TEST_F(SettingsWindowTest, TheJoinBeforeHostTimeGoesThroughItsList) {
  // The client and the account offer the time.
  SignIn(1LL << 27);
  g_capabilities = 0x200000;
  struct Case {
    int given;       // minutes in the settings
    bool recurring;  // the appointment
    int sent;        // minutes after Continue
  } const cases[] = {{5, false, 5},
                     {10, false, 10},
                     {15, false, 15},
                     {0, false, 0},
                     // Not in the list: "any time".
                     {20, false, 0},
                     // A recurring meeting has no time to choose.
                     {10, true, 0}};
  for (const Case& c : cases) {
    CDuiSettingWnd window(L"[]", L"");
    // 10 comes back as 10, while 20 has no entry in the list and comes back as 0.
    window.SetData(FromUtf8("{\"jbhPriorTime\":" + std::to_string(c.given) + "}"));
    // The duration is text in this JSON, the recurrence a real boolean. With recurrence, a given
    // 10 comes back as 0.
    window.SetAppointmentInfo(c.recurring ? L"{\"duration\":\"30\",\"recurrence\":true}"
                                          : L"{\"duration\":\"30\"}");
    WindowDriver driver(window, {Press(L"btn_continue")});
    // Any other answer would leave the settings as they were given, and the comparison below would
    // no longer speak of the list. So the test stops.
    ASSERT_EQ(window.ShowModal(nullptr), kSettingContinue);
    EXPECT_EQ(SettingsOf(window)["jbhPriorTime"].asInt(), c.sent)
        << c.given << (c.recurring ? " recurring" : "");
  }
}

// Each link is given to the account, and the text of the control that shows it is read back from
// the window. A refused link must be absent from that text.
TEST_F(SettingsWindowTest, OnlyAPlainWebLinkOfTheAccountReachesTheWindowsMarkup) {
  struct Case {
    const char* link;
    bool kept;
  } const cases[] = {
      {"https://events.example.com/list", true},
      {"http://events.example.com/list", true},
      {"file:///C:/Windows/System32/calc.exe", false},
      {"https://x.example.com/}{a file:///C:/evil}", false},
      {"javascript:alert(1)", false},
      // Angle brackets open and close the markup's tags as braces do: the
      // link would end early and the rest be read as markup.
      {"https://events.example.com/<b>list", false},
      {"https://events.example.com/list><n>", false},
  };
  for (const Case& c : cases) {
    // The link is part of the account, so each row signs in anew before its window is made.
    SignIn(0, c.link);
    CDuiSettingWnd window(L"[]", L"");
    std::wstring text;
    WindowDriver driver(window, {[&text](CDuiSettingWnd& shown) {
                                   DuiLib::CControlUI* link = Find(shown, L"txt_publicEvent");
                                   // Waits for the control. Going on without it would leave the
                                   // text empty, which looks just like a refused link.
                                   if (link == nullptr) return false;
                                   text = link->GetText().GetData();
                                   return true;
                                 },
                                 Press(L"btn_cancel")});
    window.ShowModal(nullptr);
    // The link counts as kept only if it is found whole in the control's text.
    EXPECT_EQ(text.find(FromUtf8(c.link).c_str()) != std::wstring::npos, c.kept) << c.link;
    // The search for the whole link would miss one kept in part. The row with braces, for example,
    // hides a file: address behind an https one; this finds that piece should it alone get
    // through.
    EXPECT_EQ(text.find(L"file:"), std::wstring::npos) << c.link;
  }
}

// A ticked box is stored as 0 and an unticked one as 1, since the value says whether to show the
// window. Cancel stores neither.
TEST_F(SettingsWindowTest, TheShowSettingBoxIsWrittenOnContinueOnly) {
  SignIn();
  struct Case {
    const char* name;
    std::vector<Step> steps;
    long long stored;  // "showSetting" afterwards; -1 none
  } const cases[] = {
      {"ticked, then Continue", {Press(L"chk_saveandnotshowagain"), Press(L"btn_continue")}, 0},
      {"left, then Continue", {Press(L"btn_continue")}, 1},
      {"ticked, then Cancel", {Press(L"chk_saveandnotshowagain"), Press(L"btn_cancel")}, -1},
  };
  for (const Case& c : cases) {
    // Each row needs the registry without the value of the row before: the last one expects none,
    // but the second has just written 1.
    Clean();
    CDuiSettingWnd window(L"[]", L"");
    WindowDriver driver(window, c.steps);
    window.ShowModal(nullptr);
    DWORD value = 0;
    // -1 keeps a missing value apart from a stored 0, and the wider type holds it beside every
    // DWORD.
    const long long stored = ReadRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"showSetting", &value)
                                 ? static_cast<long long>(value)
                                 : -1;
    EXPECT_EQ(stored, c.stored) << c.name;
    // Only a stored 0 turns the showing off. After Cancel there is no value, -1 here, and the
    // setting still counts as enabled.
    EXPECT_EQ(window.IsShowSettingEnabled(), c.stored != 0) << c.name;
  }
}

TEST_F(SettingsWindowTest, TheFrameShowsIconOneTwentyFiveOfTheResourceModule) {
  SignIn();
  // LoadIconW hands out a shared icon: the same module and number give the same handle again. That
  // is why the handles can be compared below, and why this one is not destroyed.
  const HICON expected = ::LoadIconW(info_->GetResourceModule(), MAKEINTRESOURCEW(125));
  ASSERT_NE(expected, nullptr);
  CDuiSettingWnd window(L"[]", L"");
  LRESULT small = 0, big = 0;
  WindowDriver driver(window, {[&](CDuiSettingWnd& shown) {
                                 // Asked while the window is shown, as the message needs a live
                                 // window. The answer is 0 if no icon of that size was set.
                                 small = ::SendMessageW(shown.GetHWND(), WM_GETICON, ICON_SMALL, 0);
                                 big = ::SendMessageW(shown.GetHWND(), WM_GETICON, ICON_BIG, 0);
                                 return true;
                               },
                               Press(L"btn_cancel")});
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_EQ(reinterpret_cast<HICON>(small), expected);
  EXPECT_EQ(reinterpret_cast<HICON>(big), expected);
}

// The warning depends on three things: an unpaid account, more than 40 minutes, and no stored 0.
// Each of the first rows changes one of them, and the last two follow the box that silences the
// warning.
TEST_F(SettingsWindowTest, AFreeHostIsWarnedPastFortyMinutesUntilHeSilencesTheWarning) {
  struct Case {
    const char* what;
    bool paid;
    int minutes;
    long long stored;  // "warning_151" before; -1 none
    std::vector<Step> then;
    bool shown;
    long long after;  // "warning_151" afterwards; -1 none
  } const cases[] = {
      {"40 minutes", false, 40, -1, {Press(L"btn_continue")}, false, -1},
      {"41 minutes", false, 41, -1, {Press(L"btn_continue")}, true, -1},
      {"41 minutes, paid", true, 41, -1, {Press(L"btn_continue")}, false, -1},
      {"41 minutes, switch on", false, 41, 1, {Press(L"btn_continue")}, true, 1},
      {"41 minutes, silenced", false, 41, 0, {Press(L"btn_continue")}, false, 0},
      {"silenced now", false, 41, -1, {Press(L"chk_warningNotShow"), Press(L"btn_continue")}, true, 0},
      {"ticked, then cancelled",
       false,
       41,
       -1,
       {Press(L"chk_warningNotShow"), Press(L"btn_cancel")},
       true,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clean();
    // For -1 nothing is written, so the window meets a registry without the value, which is not
    // the same as a stored 0 or 1.
    if (c.stored >= 0) WriteRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"warning_151", c.stored);
    info_ = LockedAccount(0, 0, 0, "{}", c.paid);
    CDuiSettingWnd window(L"[]", L"");
    window.SetAppointmentInfo(FromUtf8("{\"duration\":\"" + std::to_string(c.minutes) + "\"}"));
    bool layout = false, link = false, box = false;
    // This look comes before the row's own steps, so it sees the window as it opened, before a box
    // is ticked or the window closed.
    std::vector<Step> steps = {[&](CDuiSettingWnd& shown) {
      DuiLib::CControlUI* warning = Find(shown, L"layout_durationWarning");
      if (warning == nullptr) return false;
      layout = warning->IsVisible();
      link = Find(shown, L"lb_needUpgrade")->IsVisible();
      box = Find(shown, L"chk_warningNotShow")->IsVisible();
      return true;
    }};
    // The row's steps follow the look, and the last of them closes the window and so ends
    // ShowModal.
    steps.insert(steps.end(), c.then.begin(), c.then.end());
    WindowDriver driver(window, steps);
    window.ShowModal(nullptr);
    // The warning's layout, its link and its box must appear and vanish together, so all three are
    // held against the same expectation.
    EXPECT_EQ(layout, c.shown);
    EXPECT_EQ(link, c.shown);
    EXPECT_EQ(box, c.shown);
    DWORD value = 0;
    const long long after = ReadRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"warning_151", &value)
                                ? static_cast<long long>(value)
                                : -1;
    // Continue with the box left alone writes nothing: a missing value stays missing and a 1 stays
    // 1. Ticked, it stores 0 with Continue, but Cancel drops the tick and the value stays missing.
    EXPECT_EQ(after, c.after);
  }
}

// The windows of this thread, top-level and child: the USER objects a
// window leaks. (Wine's GetGuiResources counts nothing, so the GDI count
// cannot be read here.)
BOOL CALLBACK CountWindow(HWND window, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  ::EnumChildWindows(window, &CountWindow, count);
  // TRUE keeps the enumeration going; FALSE would end it at the first window.
  return TRUE;
}
// EnumThreadWindows visits only top-level windows; the callback goes on to their children by
// itself. The number is meant for comparing two moments of the same thread.
int ThreadWindows() {
  int count = 0;
  ::EnumThreadWindows(::GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

TEST_F(SettingsWindowTest, OpeningAndClosingFiftyTimesLeavesNoWindowsBehind) {
  SignIn();
  // One full life of the window. The count is taken after ShowModal has returned but before the
  // window object is destroyed, as the locals go only after the return value is made.
  auto cycle = [] {
    CDuiSettingWnd window(L"[]", L"123456789");
    WindowDriver driver(window, {Press(L"btn_cancel")});
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    return ThreadWindows();
  };
  // The first windows make the process-wide ones (the toolkit's tooltips).
  cycle();
  // The second cycle gives the number to compare with, because the first has already made whatever
  // stays for the life of the process.
  const int windows = cycle();
  for (int i = 0; i < 50; ++i) cycle();
  // One window left behind per cycle would put the count at least 50 above the base, so an exact
  // match is asked for.
  EXPECT_EQ(ThreadWindows(), windows);
}

TEST_F(SettingsWindowTest, WithoutItsLayoutTheWindowSaysSoAndTheCloseBoxStillClosesIt) {
  // No process state: no resource module, so no layout.
  ASSERT_EQ(CGlobalInfo::Get(), nullptr);
  // Cleared before the sink goes in, so that an error found below was logged by this window.
  LoggedLines().clear();
  const auto previous =
      Output2CONSOLE::SetSink([](const std::wstring& line) { LoggedLines().push_back(line); });
  CDuiSettingWnd window(L"[]", L"");
  // Enter comes first and must not end the window: the answer expected is the close box's, which
  // shows that the window was still open for the second step.
  WindowDriver driver(window, {Key(VK_RETURN), CloseBox()});
  EXPECT_EQ(window.ShowModal(nullptr), kSettingClosed);
  // Put back before the lines are read, so that nothing is added to the list while the loop goes
  // through it.
  Output2CONSOLE::SetSink(previous);
  bool logged = false;
  for (const std::wstring& line : LoggedLines()) {
    // Searched for as a part of the line, so text around the message does not matter.
    if (line.find(L"ERROR: Failed to parse XML") != std::wstring::npos) logged = true;
  }
  EXPECT_TRUE(logged);
}

}  // namespace
