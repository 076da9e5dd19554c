// The settings window at other DPIs: the monitor's DPI changes under the
// shown window, as when a user at 125 or 150 % moves it there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>

#include "duilib/core/high_dpi.h"
#include "settings/pmi_change_reminder.h"
#include "settings_window_driver.h"

namespace {

using namespace settings_window_test;
namespace proto = com::quorvex::webapp::proto;
using winhelpers::FromUtf8;
using winhelpers::ToUtf8;

// The Spanish window, 590 logical units wide, is wider than the 1,024-pixel
// screen at 192 DPI: the screen gives it what it has. Back at 96 DPI the
// window asks for its own width again, not for what the screen left it.
TEST_F(SettingsWindowTest, BackAtItsDpiTheWindowHasTheWidthItHadThereWhateverTheScreenGaveItMeanwhile) {
  SignIn();
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  g_uiLanguage = MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN);
  CDuiSettingWnd window(L"[]", L"");
  LONG before = 0, squeezed = 0, after = 0, screen = 0;
  std::vector<std::wstring> cut;
  WindowDriver driver(window, {MeasureWidth(&before), DpiChange(192), MeasureWidth(&squeezed), DpiChange(96),
                               MeasureWidth(&after),
                               [&](CDuiSettingWnd& shown) {
                                 const RECT work = WorkArea(shown.GetHWND());
                                 screen = work.right - work.left;
                                 cut = CutTexts(shown);
                                 return true;
                               },
                               Press(L"btn_cancel")});
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  winhelpers::SetUiLanguageSource(previousLanguage);
  ASSERT_GT(before, 0);
  // The case holds only where the screen squeezed the window at 192 DPI.
  ASSERT_GT(before * 2, screen);
  EXPECT_EQ(squeezed, screen);
  EXPECT_EQ(after, before);
  for (const std::wstring& text : cut) ADD_FAILURE() << "cut: " << ToUtf8(text.c_str());
}

// Where the alternate hosts' box and its edit lie, and how high the edit's
// prompt needs to be, in pixels.
struct HostBoxSeen {
  RECT panel = {}, box = {}, edit = {};
  int promptHeight = 0;
  std::wstring prompt;
};
Step LookAtHostBox(HostBoxSeen* seen) {
  return [seen](CDuiSettingWnd& window) {
    CBuddySelectBoxUI* box = window.GetAlternateHostBox();
    if (box == nullptr || !box->IsVisible() || box->GetRichEdit() == nullptr) return false;
    DuiLib::CPaintManagerUI* manager = window.GetPaintManager();
    // Laid out as the next paint shows it.
    manager->RunPendingLayout();
    DuiLib::CRichEditUI* edit = box->GetRichEdit();
    seen->panel = Find(window, L"panel_alternatehost")->GetPos(true);
    seen->box = box->GetPos(true);
    const RECT inset = edit->GetInset(true);
    seen->edit = edit->GetPos(true);
    seen->edit.top += inset.top;
    seen->edit.bottom -= inset.bottom;
    seen->prompt = box->GetPromptText().c_str();
    const RECT room = {0, 0, 9999, 9999};
    seen->promptHeight =
        DuiLib::CRenderEngine::NewGetTextSize(manager->GetPaintDC(), manager, seen->prompt.c_str(),
                                              edit->GetFont(), 0, DT_SINGLELINE, room, true, manager)
            .cy;
    return true;
  };
}

// At 144 and 192 DPI the alternate hosts' box grows with the window: as
// high again as at 96 DPI by the DPI's ratio, inside its row, its prompt
// whole inside it.
TEST_F(SettingsWindowTest, TheAlternateHostsBoxAndItsPromptGrowWithTheDpi) {
  SignIn();
  g_capabilities = kCapAlternateHosts;
  HostBoxSeen at96;
  {
    CDuiSettingWnd window(L"[]", L"");
    WindowDriver driver(window, {Press(L"btn_more"), LookAtHostBox(&at96), Press(L"btn_cancel")});
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  }
  ASSERT_FALSE(at96.prompt.empty());
  for (const UINT dpi : {144u, 192u}) {
    SCOPED_TRACE(std::to_string(dpi) + " DPI");
    CDuiSettingWnd window(L"[]", L"");
    HostBoxSeen seen;
    SIZE size = {};
    std::vector<std::uint32_t> pixels;
    WindowDriver driver(window, {DpiChange(dpi), Press(L"btn_more"), LookAtHostBox(&seen),
                                 [](CDuiSettingWnd& shown) {
                                   // The box at the top of the options, for the picture.
                                   auto* options = static_cast<DuiLib::CContainerUI*>(
                                       Find(shown, L"rootOptionPanel")->GetInterface(L"Container"));
                                   options->ScrollIntoView(shown.GetAlternateHostBox());
                                   return true;
                                 },
                                 Picture("settings_window_alternate_hosts_" + std::to_string(dpi) + "dpi.png",
                                         &size, &pixels),
                                 Press(L"btn_cancel")});
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    const int height96 = at96.box.bottom - at96.box.top;
    EXPECT_NEAR(seen.box.bottom - seen.box.top, ::MulDiv(height96, static_cast<int>(dpi), 96), 1);
    EXPECT_TRUE(Inside(seen.box, seen.panel)) << Text(seen.box) << " in " << Text(seen.panel);
    EXPECT_TRUE(Inside(seen.edit, seen.box)) << Text(seen.edit) << " in " << Text(seen.box);
    EXPECT_GE(seen.edit.bottom - seen.edit.top, seen.promptHeight) << "the prompt is cut";
  }
}

// The user has clicked into the alternate hosts' box near the end of the
// options and types there when the monitor's DPI goes to 192: the options
// now scroll, and the box with its caret is scrolled into their view, not
// left under the buttons.
TEST_F(SettingsWindowTest, AfterADpiChangeTheFocusedBoxAndItsCaretStayInView) {
  SignIn();
  g_capabilities = kCapAlternateHosts;
  CDuiSettingWnd window(L"[]", L"");
  bool clicked = false, focused = false, scrolls = false;
  RECT view = {}, edit = {}, buttons = {};
  POINT caret = {-1, -1};
  WindowDriver driver(window, {Press(L"btn_more"),
                               [&](CDuiSettingWnd& shown) {
                                 // A click into the box where the window shows it.
                                 const RECT box = shown.GetAlternateHostBox()->GetPos(true);
                                 RECT client = {};
                                 ::GetClientRect(shown.GetHWND(), &client);
                                 const POINT at = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
                                 if (!::PtInRect(&client, at)) return true;
                                 clicked = true;
                                 ::SetForegroundWindow(shown.GetHWND());
                                 settings_test::PostClickAt(shown.GetHWND(), at);
                                 return true;
                               },
                               [](CDuiSettingWnd& shown) {
                                 ::PostMessageW(shown.GetHWND(), WM_CHAR, L'a', 1);
                                 return true;
                               },
                               DpiChange(192),
                               [&](CDuiSettingWnd& shown) {
                                 DuiLib::CPaintManagerUI* manager = shown.GetPaintManager();
                                 DuiLib::CRichEditUI* hosts = shown.GetAlternateHostBox()->GetRichEdit();
                                 focused = manager->GetFocus() == hosts;
                                 auto* options = static_cast<DuiLib::CContainerUI*>(
                                     Find(shown, L"rootOptionPanel")->GetInterface(L"Container"));
                                 DuiLib::CScrollBarUI* bar = options->GetVerticalScrollBar();
                                 scrolls = bar != nullptr && bar->IsVisible();
                                 view = options->GetPos(true);
                                 if (scrolls) view.right = bar->GetPos(true).left;
                                 edit = hosts->GetPos(true);
                                 buttons = Find(shown, L"btn_cancel")->GetParent()->GetPos(true);
                                 ::GetCaretPos(&caret);
                                 return true;
                               },
                               Press(L"btn_cancel")});
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  ASSERT_TRUE(clicked) << "the box lay outside the window at 96 DPI";
  ASSERT_TRUE(focused);
  ASSERT_TRUE(scrolls) << "the options fit at 192 DPI: the case does not arise";
  EXPECT_TRUE(Inside(edit, view)) << "the box " << Text(edit) << " in the options' view " << Text(view);
  EXPECT_TRUE(::PtInRect(&edit, caret))
      << "the caret at " << caret.x << "," << caret.y << " outside " << Text(edit);
  EXPECT_FALSE(::PtInRect(&buttons, caret)) << "the caret is drawn on the buttons' row";
}

// What the audio choices showed.
struct AudioChoicesSeen {
  std::vector<std::wstring> cut;  // the choices cut or crowded
  int visible = 0;
};
constexpr const wchar_t* kAudioChoices[] = {L"radiobtn_audio_telephony", L"radiotsp_audio_telephony",
                                            L"radiobtn_audio_voip", L"radiobtn_audio_both",
                                            L"radiobtn_audio_3rd"};

// At 192 DPI the window's 520 logical units are wider than the tests'
// 1,024-pixel screen, which gives it what it has, and the options scroll:
// the audio choices take the columns that room leaves them, each text whole
// in its control and inside its row, and a click on each where the window
// shows it chooses it. Three choices (a plain account) and four (audio of
// another provider), in each language the window has texts for.
TEST_F(SettingsWindowTest, SqueezedAt192DpiEachAudioChoiceShowsWholeAndTakesItsClick) {
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  for (const bool thirdParty : {false, true}) {
    if (thirdParty) {
      info_ = SignedInWithThirdPartyAudio();
    } else {
      SignIn();
    }
    for (const UiLanguage& language : kResourceLanguages) {
      SCOPED_TRACE(std::string(language.name) + (thirdParty ? ", third-party audio" : ", plain account"));
      g_uiLanguage = language.language;
      CDuiSettingWnd window(L"[]", L"");
      if (thirdParty) window.SetData(L"{\"audioOption\":3}");
      AudioChoicesSeen seen;
      LONG width = 0, screen = 0;
      std::vector<std::string> unclicked;
      std::vector<Step> steps = {
          DpiChange(192), [&](CDuiSettingWnd& shown) {
            RECT rc = {};
            ::GetWindowRect(shown.GetHWND(), &rc);
            width = rc.right - rc.left;
            const RECT work = WorkArea(shown.GetHWND());
            screen = work.right - work.left;
            for (const std::vector<std::wstring>& found : {CutTexts(shown), CrowdedTexts(shown)}) {
              for (const std::wstring& text : found) {
                for (const wchar_t* name : kAudioChoices) {
                  if (StartsWith(text, name)) seen.cut.push_back(text);
                }
              }
            }
            return true;
          }};
      for (const wchar_t* name : kAudioChoices) {
        // Scrolled into the options' view, then clicked where it shows.
        steps.push_back([&seen, name](CDuiSettingWnd& shown) {
          DuiLib::CControlUI* choice = Find(shown, name);
          if (choice == nullptr || !choice->IsVisible()) return true;
          ++seen.visible;
          auto* options =
              static_cast<DuiLib::CContainerUI*>(Find(shown, L"rootOptionPanel")->GetInterface(L"Container"));
          options->ScrollIntoView(choice);
          shown.GetPaintManager()->RunPendingLayout();
          ::SetForegroundWindow(shown.GetHWND());
          settings_test::PostClick(shown.GetHWND(), choice);
          return true;
        });
        steps.push_back([&unclicked, name](CDuiSettingWnd& shown) {
          DuiLib::CControlUI* choice = Find(shown, name);
          if (choice != nullptr && choice->IsVisible() && !settings_test::Checked(shown, name))
            unclicked.push_back(ToUtf8(name));
          return true;
        });
      }
      steps.push_back(Press(L"btn_cancel"));
      WindowDriver driver(window, steps);
      EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
      // The case holds only where the screen squeezed the window.
      EXPECT_EQ(width, screen);
      EXPECT_EQ(seen.visible, thirdParty ? 4 : 3);
      for (const std::wstring& text : seen.cut) ADD_FAILURE() << "cut: " << ToUtf8(text.c_str());
      for (const std::string& name : unclicked) ADD_FAILURE() << name << " not chosen by its click";
    }
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
}

// At 192 DPI the tests' 1,024-pixel screen gives the window less than its
// 520 logical units; at 240 DPI less again, so that the check box's French
// text takes more lines than the check box is high. In each language the
// window has texts for, the bottom row's check box, Cancel and Continue
// each show their text whole, lie inside the window and apart, and the
// check box still takes a click where the window shows it and Space.
TEST_F(SettingsWindowTest, SqueezedAt192And240DpiTheBottomRowShowsWholeAndItsCheckBoxTakesClickAndSpace) {
  SignIn();
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  constexpr const wchar_t* kRow[] = {L"chk_saveandnotshowagain", L"btn_cancel", L"btn_continue"};
  constexpr const wchar_t* kBox = L"chk_saveandnotshowagain";
  for (const UINT dpi : {192u, 240u}) {
    for (const UiLanguage& language : kResourceLanguages) {
      SCOPED_TRACE(std::string(language.name) + " at " + std::to_string(dpi) + " DPI");
      g_uiLanguage = language.language;
      CDuiSettingWnd window(L"[]", L"");
      std::vector<std::string> faults;
      LONG width = 0, screen = 0;
      bool before = false, afterClick = false, afterSpace = false;
      SIZE size = {};
      std::vector<std::uint32_t> pixels;
      WindowDriver driver(
          window,
          {DpiChange(dpi),
           Picture("settings_window_bottom_row_" + std::string(language.name) + "_" + std::to_string(dpi) +
                       "dpi.png",
                   &size, &pixels),
           [&](CDuiSettingWnd& shown) {
             RECT rc = {}, client = {};
             ::GetWindowRect(shown.GetHWND(), &rc);
             ::GetClientRect(shown.GetHWND(), &client);
             width = rc.right - rc.left;
             const RECT work = WorkArea(shown.GetHWND());
             screen = work.right - work.left;
             for (const std::vector<std::wstring>& found : {CutTexts(shown), CrowdedTexts(shown)}) {
               for (const std::wstring& text : found) {
                 for (const wchar_t* name : kRow) {
                   if (StartsWith(text, name)) faults.push_back(ToUtf8(text.c_str()));
                 }
               }
             }
             RECT pos[std::size(kRow)] = {};
             for (std::size_t i = 0; i < std::size(kRow); ++i) {
               DuiLib::CControlUI* control = Find(shown, kRow[i]);
               if (control != nullptr && control->IsVisible()) pos[i] = control->GetPos(true);
               if (::IsRectEmpty(&pos[i]) || !Inside(pos[i], client))
                 faults.push_back(ToUtf8(kRow[i]) + " " + Text(pos[i]) + " not inside " + Text(client));
               for (std::size_t j = 0; j < i; ++j) {
                 RECT both = {};
                 if (::IntersectRect(&both, &pos[i], &pos[j]))
                   faults.push_back(ToUtf8(kRow[i]) + " " + Text(pos[i]) + " meets " + ToUtf8(kRow[j]));
               }
             }
             before = settings_test::Checked(shown, kBox);
             ::SetForegroundWindow(shown.GetHWND());
             settings_test::PostClick(shown.GetHWND(), Find(shown, kBox));
             return true;
           },
           [&](CDuiSettingWnd& shown) {
             afterClick = settings_test::Checked(shown, kBox);
             return true;
           },
           SpaceOn(kBox),
           [&](CDuiSettingWnd& shown) {
             afterSpace = settings_test::Checked(shown, kBox);
             return true;
           },
           Press(L"btn_cancel")});
      EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
      // The case holds only where the screen squeezed the window.
      EXPECT_EQ(width, screen);
      EXPECT_GT(size.cx, 0);
      for (const std::string& fault : faults) ADD_FAILURE() << fault;
      EXPECT_NE(afterClick, before) << "the click left the check box as it was";
      EXPECT_EQ(afterSpace, before) << "Space left the check box as the click made it";
    }
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
}

// Back at 96 DPI after 240, the French window is as it was before: each
// text on one line, each list and edit at its width, the rows, the groups
// and the window as high as they were, drawn alike. At 240 DPI the bottom
// row's check box took three lines, and with the advanced options open their
// check boxes wrapped too, their rows and the options' group growing as
// they did; a free plan's duration warning, tracking names and countries'
// summary wrapped and its lists and passcode box narrowed; on the personal
// meeting ID its choice and the reminder bar wrapped.
TEST_F(SettingsWindowTest, BackAt96DpiTheWrappedTextsAndNarrowedBoxesAreAsBeforeTheScreenSqueezedThem) {
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  g_uiLanguage = MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH);
  const struct {
    const char* name;
    const char* picture;
    void (*signIn)(std::unique_ptr<CGlobalInfo>*);  // null: a plain account
    const wchar_t* settings;                        // given to the window; null for none
    const wchar_t* appointment;
    const wchar_t* press;  // pressed first; null for none
    bool more;
  } cases[] = {
      {"More closed", "settings_window_fr", nullptr, nullptr, nullptr, nullptr, false},
      {"every option, More open", "settings_window_fr_more", &SignInWithEveryOption, nullptr, nullptr,
       nullptr, true},
      {"a free plan, More open", "settings_window_fr_free_plan_more", &SignInWithFreePlanAndFields, nullptr,
       L"{\"duration\":\"60\"}", L"chk_password", true},
      {"the personal meeting ID and its reminder bar, More open",
       "settings_window_fr_personal_meeting_id_more", &SignInWithPersonalMeetingId, L"{\"usePMI\":true}",
       nullptr, L"chk_password", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.signIn != nullptr) {
      c.signIn(&info_);
    } else {
      SignIn();
    }
    CDuiSettingWnd window(L"[]", L"");
    if (c.settings != nullptr) window.SetData(c.settings);
    if (c.appointment != nullptr) window.SetAppointmentInfo(c.appointment);
    SIZE before = {}, squeezed = {}, after = {};
    std::vector<std::uint32_t> pixelsBefore, pixelsSqueezed, pixelsAfter;
    const std::string name = c.picture;
    // The options scrolled to their top: the DPI change keeps the focused
    // check box in view, wherever that leaves the options.
    const Step top = [](CDuiSettingWnd& shown) {
      auto* options =
          static_cast<DuiLib::CContainerUI*>(Find(shown, L"rootOptionPanel")->GetInterface(L"Container"));
      options->SetScrollPos(SIZE{0, 0}, true);
      return true;
    };
    std::vector<Step> steps;
    if (c.press != nullptr) steps.push_back(Press(c.press));
    if (c.more) steps.push_back(Press(L"btn_more"));
    // Squeezed, the options' group grows with the rows its check boxes
    // wrapped: none of its rows is pushed out of it.
    std::vector<std::string> outside;
    const Step rowsInGroup = [&outside](CDuiSettingWnd& shown) {
      auto* group =
          static_cast<DuiLib::CContainerUI*>(Find(shown, L"group_meetingOption")->GetInterface(L"Container"));
      auto* column = static_cast<DuiLib::CContainerUI*>(group->GetItemAt(0)->GetInterface(L"Container"));
      shown.GetPaintManager()->RunPendingLayout();
      const RECT room = column->GetPos(true);
      for (int i = 0; i < column->GetCount(); ++i) {
        DuiLib::CControlUI* row = column->GetItemAt(i);
        const RECT pos = row->GetPos(true);
        if (row->IsVisible() && !::IsRectEmpty(&pos) && !Inside(pos, room))
          outside.push_back(ToUtf8(row->GetName().GetData()) + " " + Text(pos) + " outside " + Text(room));
      }
      return true;
    };
    for (Step step : {top, Picture(name + "_96dpi_before.png", &before, &pixelsBefore), DpiChange(240),
                      Picture(name + "_240dpi.png", &squeezed, &pixelsSqueezed), rowsInGroup, DpiChange(96),
                      top, Picture(name + "_96dpi_after.png", &after, &pixelsAfter), Press(L"btn_cancel")})
      steps.push_back(step);
    WindowDriver driver(window, steps);
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    ASSERT_GT(before.cx, 0);
    ASSERT_GT(squeezed.cx, 0);
    EXPECT_EQ(after.cx, before.cx);
    EXPECT_EQ(after.cy, before.cy);
    EXPECT_TRUE(pixelsAfter == pixelsBefore) << "the window is drawn otherwise than before";
    for (const std::string& row : outside) ADD_FAILURE() << row;
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
}

// Where a check box's tick and its text begin to show, in pixels down
// from the box's top: the first row of the picture where the tick's column
// (left of the text) or the text differs from the box's background.
struct InkTops {
  int tick = -1, text = -1;
  int height = 0;  // the box's
};
Step LookAtInkTops(const wchar_t* name, InkTops* seen, const std::string& picture) {
  return [name, seen, picture](CDuiSettingWnd& window) {
    DuiLib::CControlUI* box = Find(window, name);
    if (box == nullptr || !box->IsVisible()) return false;
    DuiLib::CControlUI* panel = Find(window, L"rootOptionPanel");
    for (DuiLib::CControlUI* outer = box->GetParent(); outer != nullptr; outer = outer->GetParent()) {
      if (outer == panel)
        static_cast<DuiLib::CContainerUI*>(panel->GetInterface(L"Container"))->ScrollIntoView(box);
    }
    window.GetPaintManager()->RunPendingLayout();
    SIZE size = {};
    std::vector<std::uint32_t> pixels;
    Picture(picture, &size, &pixels)(window);
    const RECT rc = box->GetPos(true);
    const int textLeft =
        rc.left + static_cast<DuiLib::CLabelUI*>(box->GetInterface(L"Label"))->GetTextPadding(true).left;
    if (rc.left < 0 || rc.top < 0 || rc.right > size.cx || rc.bottom > size.cy) return true;
    const auto at = [&](LONG x, LONG y) { return pixels[static_cast<std::size_t>(y) * size.cx + x]; };
    std::map<std::uint32_t, int> counts;
    for (LONG y = rc.top; y < rc.bottom; ++y) {
      for (LONG x = rc.left; x < rc.right; ++x) ++counts[at(x, y)];
    }
    const std::uint32_t background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
          return a.second < b.second;
        })->first;
    const auto ink = [background](std::uint32_t colour) {
      int difference = 0;
      for (int shift : {0, 8, 16})
        difference += std::abs(static_cast<int>((colour >> shift) & 0xFF) -
                               static_cast<int>((background >> shift) & 0xFF));
      return difference > 150;
    };
    seen->height = rc.bottom - rc.top;
    for (LONG y = rc.top; y < rc.bottom; ++y) {
      for (LONG x = rc.left; x < rc.right; ++x) {
        int& top = x < textLeft ? seen->tick : seen->text;
        if (top < 0 && ink(at(x, y))) top = y - rc.top;
      }
    }
    return true;
  };
}

// At 240 DPI the French texts of the options' long check boxes and of the
// bottom row's wrap. The tick of each stands beside its first line, as a
// one-line check box's stands beside its line: the text begins as far
// below the tick's top as there, not half a line higher.
TEST_F(SettingsWindowTest, AWrappedCheckBoxsTickStandsBesideItsFirstLine) {
  SignInWithEveryOption(&info_);
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  g_uiLanguage = MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH);
  constexpr const wchar_t* kOneLine = L"chk_waitingroom";
  constexpr const wchar_t* kWrapping[] = {L"chk_publicEvent", L"chk_joinbeforehost", L"chk_signedinuser",
                                          L"chk_audiowatermark", L"chk_saveandnotshowagain"};
  CDuiSettingWnd window(L"[]", L"");
  InkTops oneLine;
  InkTops wrapped[std::size(kWrapping)];
  std::vector<Step> steps = {Press(L"btn_more"), SpaceOn(L"chk_publicEvent"), DpiChange(240),
                             LookAtInkTops(kOneLine, &oneLine, "settings_window_fr_240dpi_one_line.png")};
  for (std::size_t i = 0; i < std::size(kWrapping); ++i) {
    steps.push_back(LookAtInkTops(kWrapping[i], &wrapped[i],
                                  "settings_window_fr_240dpi_wrapped_" + ToUtf8(kWrapping[i]) + ".png"));
  }
  steps.push_back(Press(L"btn_cancel"));
  WindowDriver driver(window, steps);
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  winhelpers::SetUiLanguageSource(previousLanguage);
  ASSERT_GE(oneLine.tick, 0);
  ASSERT_GE(oneLine.text, 0);
  const int below = oneLine.text - oneLine.tick;
  // Capitals and tall letters begin a few pixels apart.
  const int tolerance = oneLine.height / 12;
  for (std::size_t i = 0; i < std::size(kWrapping); ++i) {
    SCOPED_TRACE(ToUtf8(kWrapping[i]));
    // The case holds only where the text wrapped.
    ASSERT_GT(wrapped[i].height, oneLine.height);
    ASSERT_GE(wrapped[i].tick, 0);
    ASSERT_GE(wrapped[i].text, 0);
    EXPECT_NEAR(wrapped[i].text - wrapped[i].tick, below, tolerance)
        << "the text begins " << wrapped[i].text << " px down the box, its tick " << wrapped[i].tick;
  }
}

// The rows that a wrapped text makes taller (the meeting ID's choices, the
// dial-in countries' row, the duration warning, each tracking row and the
// reminder bar's holder) that reach, or a box round which reaches, into the
// next row or box after one of them, up to the options' panel: that one is
// drawn over it.
std::vector<std::wstring> GrownRowsUnderTheNext(CDuiSettingWnd& window) {
  std::vector<DuiLib::CControlUI*> rows;
  for (const wchar_t* name : {L"panel_meetingid", L"panel_country_selector", L"layout_durationWarning"})
    rows.push_back(Find(window, name));
  for (const TrackingFieldRow* row : window.TrackingRows()) rows.push_back(row->GetRowLayout());
  if (window.PMIChangeReminder() != nullptr) rows.push_back(window.PMIChangeReminder()->GetHolder());
  DuiLib::CControlUI* options = Find(window, L"rootOptionPanel");
  std::vector<std::wstring> under;
  for (DuiLib::CControlUI* row : rows) {
    if (row == nullptr || !row->IsVisible()) continue;
    LONG bottom = row->GetPos(true).bottom;
    for (DuiLib::CControlUI* box = row; box != options && box->GetParent() != nullptr;
         box = box->GetParent()) {
      bottom = std::max(bottom, box->GetPos(true).bottom);
      auto* holder = static_cast<DuiLib::CContainerUI*>(box->GetParent()->GetInterface(L"Container"));
      for (int i = holder != nullptr ? holder->GetItemIndex(box) + 1 : 0;
           holder != nullptr && i < holder->GetCount(); ++i) {
        DuiLib::CControlUI* next = holder->GetItemAt(i);
        if (!next->IsVisible() || next->IsFloat()) continue;
        if (bottom > next->GetPos(true).top) under.push_back(NameAt(row) + L" under " + NameAt(next));
        break;
      }
    }
  }
  return under;
}

// The check boxes, choices, the dial-in countries' summary and the tracking
// fields' names that wrap their text while the window is narrower than the
// work area: the window widens for such a text on one line, and only a
// screen too narrow for it makes it wrap.
std::vector<std::wstring> WrappedWhereTheWindowCouldWiden(CDuiSettingWnd& window) {
  RECT rc = {};
  ::GetWindowRect(window.GetHWND(), &rc);
  const RECT work = WorkArea(window.GetHWND());
  std::vector<std::wstring> wrapped;
  if (rc.right - rc.left >= work.right - work.left) return wrapped;
  std::vector<DuiLib::CControlUI*> texts = {Find(window, L"country_digest")};
  for (const TrackingFieldRow* row : window.TrackingRows()) texts.push_back(row->GetNameLabel());
  ForEachInItsRoom(window,
                   [&texts](DuiLib::CControlUI* child, LONG, LONG, const std::vector<DuiLib::CControlUI*>&) {
                     if (child->GetInterface(L"Option") != nullptr) texts.push_back(child);
                   });
  for (DuiLib::CControlUI* control : texts) {
    auto* label =
        control != nullptr ? static_cast<DuiLib::CLabelUI*>(control->GetInterface(L"Label")) : nullptr;
    if (label != nullptr && label->IsVisible() && (label->GetTextStyle() & DT_WORDBREAK) != 0)
      wrapped.push_back(NameAt(control) + L" wraps in a window " + std::to_wstring(rc.right - rc.left) +
                        L" wide of " + std::to_wstring(work.right - work.left));
  }
  return wrapped;
}

// What the window showed with the reminder bar: a text cut (the bar's, or
// the empty passcode box's prompt beside the change), a list, edit or
// button past its row, and the bar or its holder reaching past the box
// round it.
Step LookAtReminderBar(std::vector<std::string>* faults, int* barHeight) {
  return [faults, barHeight](CDuiSettingWnd& shown) {
    CPMIChangeReminder* bar = shown.PMIChangeReminder();
    if (bar == nullptr || bar->GetHolder() == nullptr) {
      faults->push_back("no reminder bar");
      return true;
    }
    static_cast<DuiLib::CContainerUI*>(Find(shown, L"rootOptionPanel")->GetInterface(L"Container"))
        ->ScrollIntoView(bar->GetHolder());
    shown.GetPaintManager()->RunPendingLayout();
    for (const std::vector<std::wstring>& found : {CutTexts(shown), FramedPastTheirRows(shown)}) {
      for (const std::wstring& text : found) faults->push_back(ToUtf8(text.c_str()));
    }
    const RECT pos = bar->GetPos(true), holder = bar->GetHolder()->GetPos(true),
               row = bar->GetHolder()->GetParent()->GetPos(true);
    if (!Inside(pos, holder))
      faults->push_back("the bar " + Text(pos) + " outside its holder " + Text(holder));
    if (holder.top < row.top || holder.bottom > row.bottom)
      faults->push_back("the holder " + Text(holder) + " past the box round it " + Text(row));
    *barHeight = pos.bottom - pos.top;
    return true;
  };
}

// On the personal meeting ID a change shows the reminder bar where it was
// made: among the main page's rows (the passcode's) or among the advanced
// options (the waiting room's; a tracking field's is the DPI table's). At
// 240 DPI the French and German texts take a third line: the bar and the
// rows round it grow by it, whether it showed before or after the DPI
// changed.
TEST_F(SettingsWindowTest, At240DpiTheReminderBarAndTheRowsRoundItGrowByItsThirdLine) {
  SignInWithPersonalMeetingId(&info_);
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  const struct {
    const char* name;
    const char* picture;
    std::vector<Step> change;
  } changes[] = {
      {"the passcode", "passcode", {Press(L"chk_password")}},
      {"the waiting room", "waiting_room", {Press(L"btn_more"), Press(L"chk_waitingroom")}},
  };
  for (const UiLanguage& language : {kResourceLanguages[1], kResourceLanguages[2]}) {
    g_uiLanguage = language.language;
    for (const auto& change : changes) {
      for (const bool dpiFirst : {false, true}) {
        SCOPED_TRACE(std::string(language.name) + ", " + change.name +
                     (dpiFirst ? ", the DPI changed first" : ", the bar shown first"));
        CDuiSettingWnd window(L"[]", L"");
        window.SetData(L"{\"usePMI\":true}");
        std::vector<std::string> faults;
        int barHeight = 0;
        std::vector<Step> steps;
        if (dpiFirst) steps.push_back(DpiChange(240));
        steps.insert(steps.end(), change.change.begin(), change.change.end());
        if (!dpiFirst) steps.push_back(DpiChange(240));
        steps.push_back(LookAtReminderBar(&faults, &barHeight));
        SIZE size = {};
        std::vector<std::uint32_t> pixels;
        steps.push_back(Picture("settings_window_reminder_bar_" + std::string(language.name) + "_" +
                                    std::string(dpiFirst ? "after" : "before") + "_dpi_change_" +
                                    std::string(change.picture) + ".png",
                                &size, &pixels));
        steps.push_back(Press(L"btn_cancel"));
        WindowDriver driver(window, steps);
        EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
        // The case holds only where the text took more than the bar's own height.
        EXPECT_GT(barHeight, DuiLib::CHighDpi::ToPixel(CPMIChangeReminder::kHeight, 250u));
        for (const std::string& fault : faults) ADD_FAILURE() << fault;
      }
    }
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
}

// At 96, 120, 144, 192 and 240 DPI, in each language the window has texts
// for, every text of the main page and of the advanced options shows whole
// within its row, and no list, edit or button reaches past its row: the
// monitor's DPI changes under the shown window, as when a user at 125, 150,
// 200 or 250 % moves it there, before the options are opened or while they
// are open. At 192 and 240 DPI the tests' 1,024-pixel screen gives the
// window less than its logical width: the audio choices take the columns
// that width leaves them, the video rows' columns narrow, and a check box
// whose text does not fit its row on one line wraps it (the public event's
// beside the link that checking it shows). The accounts: one with every
// option it can have, a plain one (its join-before-host box has no time
// list beside it and a longer text), one with third-party audio (four audio
// choices in two columns), a free one with a meeting longer than its plan
// allows (the duration warning), long tracking fields, dial-in countries
// chosen and a passcode asked for, and one on its personal meeting ID with
// the reminder bar that a change there shows. One case for each account and DPI, so that the cases
// share out among test runs.
enum Account { kEveryOption, kPlain, kThirdPartyAudio, kFreePlan, kPersonalMeetingId };
struct AccountAtDpi {
  Account account;
  UINT dpi;
};
// Each account's name in the cases' names and in the names of its pictures
// (none for the one with every option, whose pictures came first).
struct AccountNames {
  const char* testCase;
  const char* picture;
};
AccountNames NamesOf(Account account) {
  switch (account) {
    case kEveryOption:
      return {"EveryOption", ""};
    case kPlain:
      return {"PlainAccount", "plain_"};
    case kThirdPartyAudio:
      return {"ThirdPartyAudio", "third_party_audio_"};
    case kFreePlan:
      return {"FreePlan", "free_plan_"};
    case kPersonalMeetingId:
      return {"PersonalMeetingId", "personal_meeting_id_"};
  }
  return {"", ""};
}
std::string CaseName(const ::testing::TestParamInfo<AccountAtDpi>& info) {
  return std::string(NamesOf(info.param.account).testCase) + "At" + std::to_string(info.param.dpi) + "Dpi";
}

class EachTextFitsTest : public SettingsWindowTest, public ::testing::WithParamInterface<AccountAtDpi> {};

TEST_P(EachTextFitsTest, ItsControlAndRowInEachLanguage) {
  const Account account = GetParam().account;
  const UINT dpi = GetParam().dpi;
  switch (account) {
    case kEveryOption:
      SignInWithEveryOption(&info_);
      break;
    case kPlain:
      SignIn();
      g_capabilities = 0;
      break;
    case kThirdPartyAudio:
      info_ = SignedInWithThirdPartyAudio();
      g_capabilities = 0;
      break;
    case kFreePlan:
      SignInWithFreePlanAndFields(&info_);
      break;
    case kPersonalMeetingId:
      SignInWithPersonalMeetingId(&info_);
      break;
  }
  const bool everyOption = account == kEveryOption;
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  for (const UiLanguage& c : kResourceLanguages) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi) + " DPI");
    g_uiLanguage = c.language;
    for (const bool moreFirst : {false, true}) {
      SCOPED_TRACE(moreFirst ? "options opened first" : "DPI changed first");
      CDuiSettingWnd window(L"[]", L"");
      if (account == kThirdPartyAudio) window.SetData(L"{\"audioOption\":3}");
      if (account == kFreePlan) window.SetAppointmentInfo(L"{\"duration\":\"60\"}");
      if (account == kPersonalMeetingId) window.SetData(L"{\"usePMI\":true}");
      std::vector<std::wstring> main, more;
      UINT mainDpi = 0, moreDpi = 0;
      SIZE size = {};
      std::vector<std::uint32_t> pixels;
      auto look = [](std::vector<std::wstring>* seen, UINT* at) {
        return [seen, at](CDuiSettingWnd& shown) {
          *at = shown.GetPaintManager()->GetDpi();
          for (const std::vector<std::wstring>& found :
               {CutTexts(shown), CrowdedTexts(shown), FramedPastTheirRows(shown),
                GrownRowsUnderTheNext(shown), WrappedWhereTheWindowCouldWiden(shown)})
            seen->insert(seen->end(), found.begin(), found.end());
          return true;
        };
      };
      const std::string picture = std::string("settings_window_") + NamesOf(account).picture + c.name + "_" +
                                  std::to_string(dpi) + "dpi";
      const bool pictured =
          (everyOption ? dpi >= 144 : account == kFreePlan || account == kPersonalMeetingId) && !moreFirst;
      std::vector<Step> steps;
      bool barShown = false;
      if (account == kPersonalMeetingId) {
        // A value typed into the required tracking field changes the
        // personal meeting: the reminder bar shows in its row.
        steps.push_back([&barShown](CDuiSettingWnd& shown) {
          const std::vector<TrackingFieldRow*>& rows = shown.TrackingRows();
          if (rows.empty() || rows[0]->GetCombo() == nullptr) return true;
          settings_test::TypeInto(shown, rows[0]->GetCombo()->GetEdit(), L"a");
          barShown = shown.PMIChangeReminder() != nullptr;
          return true;
        });
      }
      // A passcode asked for shows the passcode's box beside its check box.
      if (account == kFreePlan) steps.push_back(Press(L"chk_password"));
      if (!moreFirst) {
        if (dpi != 96) steps.push_back(DpiChange(dpi));
        steps.push_back(look(&main, &mainDpi));
        if (pictured) {
          // The meeting ID's choice at the top of the options, which the
          // focus in a tracking field may have scrolled.
          steps.push_back([](CDuiSettingWnd& shown) {
            static_cast<DuiLib::CContainerUI*>(Find(shown, L"rootOptionPanel")->GetInterface(L"Container"))
                ->SetScrollPos(SIZE{0, 0}, true);
            return true;
          });
          steps.push_back(Picture(picture + ".png", &size, &pixels));
        }
      }
      steps.push_back(Press(L"btn_more"));
      // A public event shows its link beside the check box.
      if (everyOption) steps.push_back(SpaceOn(L"chk_publicEvent"));
      if (moreFirst && dpi != 96) steps.push_back(DpiChange(dpi));
      steps.push_back(look(&more, &moreDpi));
      bool tiles = false;
      int audioChoices = 0;
      steps.push_back([&tiles, &audioChoices](CDuiSettingWnd& shown) {
        tiles = Find(shown, L"audioLayout")->IsVisible();
        for (const wchar_t* name : kAudioChoices) audioChoices += settings_test::Shown(shown, name) ? 1 : 0;
        return true;
      });
      if (pictured) {
        // The advanced options (the tracking fields, for the accounts that
        // have them) at the top of the scrolled options.
        const wchar_t* top = everyOption ? L"group_meetingOption" : L"panel_tracking";
        steps.push_back([top](CDuiSettingWnd& shown) {
          auto* panel =
              static_cast<DuiLib::CContainerUI*>(Find(shown, L"rootOptionPanel")->GetInterface(L"Container"));
          const LONG offset = Find(shown, top)->GetPos(true).top - panel->GetPos(true).top;
          panel->SetScrollPos(SIZE{0, panel->GetScrollPos(true).cy + offset}, true);
          return true;
        });
        steps.push_back(Picture(picture + "_more.png", &size, &pixels));
      }
      steps.push_back(Press(L"btn_cancel"));
      WindowDriver driver(window, steps);
      EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
      EXPECT_EQ(mainDpi, moreFirst ? 0 : dpi);
      EXPECT_EQ(moreDpi, dpi);
      if (account == kPersonalMeetingId) {
        EXPECT_TRUE(barShown);
      }
      // At 192 and 240 DPI the width the screen leaves picks the audio
      // choices' arrangement; whichever it is, the checks above hold each
      // choice's text whole.
      if (dpi < 192) {
        EXPECT_EQ(tiles, account == kThirdPartyAudio);
      }
      EXPECT_EQ(audioChoices, account == kThirdPartyAudio ? 4 : 3);
      for (const std::wstring& text : main) ADD_FAILURE() << "main page: " << ToUtf8(text.c_str());
      for (const std::wstring& text : more) ADD_FAILURE() << "advanced options: " << ToUtf8(text.c_str());
    }
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
}

std::vector<AccountAtDpi> AccountsAndDpis() {
  std::vector<AccountAtDpi> cases;
  for (const Account account : {kEveryOption, kPlain, kThirdPartyAudio, kFreePlan, kPersonalMeetingId}) {
    for (const UINT dpi : {96u, 120u, 144u, 192u, 240u}) cases.push_back({account, dpi});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(AccountsAndDpis, EachTextFitsTest, ::testing::ValuesIn(AccountsAndDpis()), CaseName);

}  // namespace
