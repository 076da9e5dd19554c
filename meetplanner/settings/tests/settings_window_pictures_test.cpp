// Pictures of the settings window, saved into meetplanner_pictures/ and
// checked where it matters: at 96 and 144 DPI and in high contrast, with
// More open at 144 DPI, the regions' and tracking rows, every option locked,
// the advanced options in each language, each row's texts on one line, and
// each focused control's focus box whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "duilib/core/high_dpi.h"
#include "settings_window_driver.h"
#include "test_support/keyboard_walk.h"

namespace {

using namespace settings_window_test;
namespace proto = com::quorvex::webapp::proto;
using winhelpers::FromUtf8;
using winhelpers::ToUtf8;

TEST_F(SettingsWindowTest, PicturesAt96144And192DpiAndInHighContrast) {
  SignIn();
  SIZE size96 = {}, size144 = {}, sizeContrast = {};
  std::vector<std::uint32_t> pixels96, pixels144, pixelsContrast;
  {
    CDuiSettingWnd window(L"[]", L"");
    WindowDriver driver(window,
                        {Picture("settings_window_96dpi.png", &size96, &pixels96), DpiChange(144),
                         Picture("settings_window_144dpi.png", &size144, &pixels144), Press(L"btn_cancel")});
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  }
  // At 192 DPI the window's 520 logical units take more than the 1,024
  // pixels of the tests' screen: it has the screen's width. The options
  // scroll; the picture shows them scrolled to the audio choices.
  SIZE size192 = {};
  std::vector<std::uint32_t> pixels192;
  LONG screen = 0;
  {
    CDuiSettingWnd window(L"[]", L"");
    WindowDriver driver(window, {DpiChange(192),
                                 [](CDuiSettingWnd& shown) {
                                   auto* options = static_cast<DuiLib::CContainerUI*>(
                                       Find(shown, L"rootOptionPanel")->GetInterface(L"Container"));
                                   options->ScrollIntoView(Find(shown, L"group_audioOption"));
                                   return true;
                                 },
                                 Picture("settings_window_192dpi.png", &size192, &pixels192),
                                 [&screen](CDuiSettingWnd& shown) {
                                   const RECT work = WorkArea(shown.GetHWND());
                                   screen = work.right - work.left;
                                   return true;
                                 },
                                 Press(L"btn_cancel")});
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  }
  const auto previous = DuiLib::CHighContrast::SetModeQuery(&HighContrastOn);
  DuiLib::CHighContrast::Instance()->ResetHighContrastMode();
  const std::uint32_t contrastText = DuiLib::HighContrastGetColor(DuiLib::kHCCText) & 0xFFFFFF;
  const std::uint32_t buttonBack = DuiLib::HighContrastGetColor(DuiLib::kHCCButtonBack) & 0xFFFFFF;
  std::vector<std::pair<std::wstring, RECT>> headings;
  RECT more = {};
  int moreFrame = 0;
  {
    CDuiSettingWnd window(L"[]", L"");
    WindowDriver driver(
        window, {Picture("settings_window_high_contrast.png", &sizeContrast, &pixelsContrast),
                 [&](CDuiSettingWnd& shown) {
                   for (const wchar_t* name : {L"group_meetingidOption", L"group_meetingPasswordOption",
                                               L"group_videoOption", L"group_audioOption"})
                     headings.emplace_back(name, Find(shown, name)->GetPos(true));
                   DuiLib::CControlUI* button = Find(shown, L"btn_more");
                   more = button->GetPos(true);
                   moreFrame = DuiLib::CHighDpi::ToPixel(button->GetHCMBorderSize(), button);
                   return true;
                 },
                 Press(L"btn_cancel")});
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  }
  DuiLib::CHighContrast::SetModeQuery(previous);
  DuiLib::CHighContrast::Instance()->ResetHighContrastMode();

  ASSERT_GT(size96.cx, 0);
  // At 144 DPI the window is half as large again. Its frame is budgeted
  // at the new DPI's metrics; on a monitor the system still draws at 96
  // DPI the frame is thinner and the client area taller by the difference.
  EXPECT_NEAR(size144.cx, size96.cx * 3 / 2, 3);
  EXPECT_GE(size144.cy, size96.cy * 3 / 2 - 1);
  EXPECT_LE(size144.cy, size96.cy * 3 / 2 + 16);
  RECT frame = {0, 0, 0, 0};
  ::AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_WINDOWEDGE);
  EXPECT_NEAR(size192.cx, std::min<LONG>(size96.cx * 2, screen - (frame.right - frame.left)), 4);
  // High contrast draws with the system's colours, not the layout's, and
  // every section's heading ("Meeting ID", "Security", "Video", "Audio")
  // stands above its options in the text colour.
  ASSERT_EQ(sizeContrast.cx, size96.cx);
  EXPECT_NE(pixelsContrast, pixels96);
  for (const auto& heading : headings) {
    int ink = 0;
    for (int y = heading.second.top; y < heading.second.top + 12; ++y) {
      for (int x = heading.second.left; x < heading.second.left + 40; ++x)
        ink += pixelsContrast[static_cast<std::size_t>(y) * sizeContrast.cx + x] == contrastText ? 1 : 0;
    }
    EXPECT_GT(ink, 0) << "no heading drawn: " << ToUtf8(heading.first.c_str());
  }
  // The advanced options' button has a frame round it in high contrast:
  // its text keeps clear of the frame (the first column of ink inside the
  // frame stands two pixels or more from it).
  ASSERT_GT(moreFrame, 0);
  LONG firstInk = more.right;
  for (LONG y = more.top + moreFrame; y < more.bottom - moreFrame; ++y) {
    for (LONG x = more.left + moreFrame; x < firstInk; ++x) {
      if (pixelsContrast[static_cast<std::size_t>(y) * sizeContrast.cx + x] != buttonBack) firstInk = x;
    }
  }
  EXPECT_LT(firstInk, more.right) << "no text in the button";
  EXPECT_GE(firstInk - (more.left + moreFrame), 2) << "the frame touches the text";
}

// With More open the monitor's DPI goes from 96 to 144: the window is
// fitted to its rows again within the work area (the options scroll where
// they do not fit), so Continue and Cancel stay inside it, at the new size,
// and a click on Cancel where the window shows it closes the window.
TEST_F(SettingsWindowTest, AfterAChangeTo144DpiWithMoreOpenTheWindowFitsItsRowsInTheWorkArea) {
  SignIn();
  CDuiSettingWnd window(L"[]", L"");
  Placement at96, at144;
  bool pictureSaved = false, clicked = false;
  WindowDriver driver(
      window,
      {Press(L"btn_more"), Measure(&at96), DpiChange(144), Measure(&at144), [&](CDuiSettingWnd& shown) {
         pictureSaved = test_support::SaveWindowPicture(shown.GetHWND(), "meetplanner_pictures",
                                                        "settings_window_more_144dpi.png");
         // The click lands where the window shows Cancel.
         const RECT cancel = Find(shown, L"btn_cancel")->GetPos(true);
         const POINT at = {(cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2};
         RECT client = {};
         ::GetClientRect(shown.GetHWND(), &client);
         if (::PtInRect(&client, at)) {
           clicked = true;
           settings_test::PostClickAt(shown.GetHWND(), at);
         } else {
           settings_test::PostKey(shown.GetHWND(), VK_ESCAPE);
         }
         return true;
       }});
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_TRUE(clicked) << "Cancel lies outside the window";
  EXPECT_TRUE(pictureSaved);
  for (const Placement* placed : {&at96, &at144}) {
    SCOPED_TRACE(placed == &at96 ? "96 DPI" : "144 DPI");
    EXPECT_TRUE(Inside(placed->window, placed->work))
        << Text(placed->window) << " in the work area " << Text(placed->work);
    EXPECT_TRUE(Inside(placed->continueButton, placed->client))
        << "Continue " << Text(placed->continueButton) << " in " << Text(placed->client);
    EXPECT_TRUE(Inside(placed->cancel, placed->client))
        << "Cancel " << Text(placed->cancel) << " in " << Text(placed->client);
  }
  // The buttons are half as large again, the window as high as its rows or
  // the work area.
  EXPECT_NEAR(at144.cancel.bottom - at144.cancel.top, (at96.cancel.bottom - at96.cancel.top) * 3 / 2, 1);
  EXPECT_NEAR(at144.cancel.right - at144.cancel.left, (at96.cancel.right - at96.cancel.left) * 3 / 2, 1);
  if (at144.scrolls) {
    EXPECT_EQ(at144.window.bottom - at144.window.top, at144.work.bottom - at144.work.top);
  } else {
    EXPECT_NEAR(at144.client.bottom, at96.client.bottom * 3 / 2, 2);
  }
}

// The ink the pictures are judged by: a colour channel's distance from white.
bool Dark(std::uint32_t colour, std::uint32_t below) {
  return ((colour >> 16) & 0xFF) < below && ((colour >> 8) & 0xFF) < below && (colour & 0xFF) < below;
}

bool Blue(std::uint32_t colour) {
  return (colour & 0xFF) > 0xC0 && ((colour >> 16) & 0xFF) < 0x60;
}

TEST_F(SettingsWindowTest, PicturesOfTheRegionAndTrackingRowsShowTheirBoxesListsAndScrollBar) {
  // Regions offered and twenty tracking fields, taller than the screen: the
  // options scroll.
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  profile.set_user_option3(1LL << 37);
  for (const char* region : {"US:us1", "EU:eu-central", "AU:au-east"}) profile.add_dc_regions(region);
  for (int i = 0; i < 20; ++i) {
    proto::TrackingField* field = profile.add_tracking_fields();
    field->set_id(std::to_string(i));
    field->set_trackingfield(i == 0 ? "Project" : "Cost centre " + std::to_string(i));
    field->set_trackingvalue(i == 0 ? "Apollo^^^Gemini" : "");
    field->set_required(i == 0);
  }
  Json::Value reply(Json::objectValue);
  reply["proto"] = ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  info_ = std::make_unique<CGlobalInfo>();
  info_->SetProfileText(FromUtf8(winhelpers::WriteCompactJson(reply)));
  g_capabilities = kCapRegionCustomization;

  // What the picture holds where: the regions' first (ticked) and second
  // box, the first tracking row's list and the options' scroll bar thumb.
  struct Places {
    RECT ticked = {}, unticked = {}, list = {}, thumb = {};
  };
  struct Mode {
    const char* picture;
    UINT dpi;  // 0: as shown
    bool highContrast;
  } const modes[] = {{"settings_window_regions_tracking.png", 0, false},
                     {"settings_window_regions_tracking_144dpi.png", 144, false},
                     {"settings_window_regions_tracking_high_contrast.png", 0, true}};
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.picture);
    DuiLib::CHighContrast::ModeQuery previous = nullptr;
    if (mode.highContrast) {
      previous = DuiLib::CHighContrast::SetModeQuery(&HighContrastOn);
      DuiLib::CHighContrast::Instance()->ResetHighContrastMode();
    }
    CDuiSettingWnd window(L"[]", L"");
    window.SetData(L"{\"trackingFields\":[{\"id\":\"0\",\"mtValue\":\"Apollo\"}]}");
    SIZE size = {};
    std::vector<std::uint32_t> pixels;
    Places places;
    bool scrolls = false;
    auto column = [](CDuiSettingWnd& shown, int index) {
      auto* left =
          static_cast<DuiLib::CContainerUI*>(Find(shown, L"panel_dc_list_left")->GetInterface(L"Container"));
      return left != nullptr ? left->GetItemAt(index) : nullptr;
    };
    auto options = [](CDuiSettingWnd& shown) {
      return static_cast<DuiLib::CContainerUI*>(Find(shown, L"rootOptionPanel")->GetInterface(L"Container"));
    };
    std::vector<Step> steps;
    if (mode.dpi != 0) steps.push_back(DpiChange(mode.dpi));
    steps.insert(steps.end(), {Press(L"btn_more"), SpaceOn(L"chk_additional_dc_regions"),
                               [&](CDuiSettingWnd& shown) {
                                 DuiLib::CControlUI* first = column(shown, 0);
                                 if (first == nullptr || !first->IsVisible()) return false;
                                 first->Activate();
                                 // The regions at the top of the scrolled options.
                                 DuiLib::CContainerUI* panel = options(shown);
                                 const LONG offset =
                                     Find(shown, L"panel_data_center_region")->GetPos(true).top -
                                     panel->GetPos(true).top;
                                 panel->SetScrollPos(SIZE{0, panel->GetScrollPos(true).cy + offset}, true);
                                 return true;
                               },
                               Picture(mode.picture, &size, &pixels),
                               [&](CDuiSettingWnd& shown) {
                                 places.ticked = column(shown, 0)->GetPos(true);
                                 places.unticked = column(shown, 1)->GetPos(true);
                                 places.list = shown.TrackingRows().at(0)->GetCombo()->GetPos(true);
                                 DuiLib::CScrollBarUI* bar = options(shown)->GetVerticalScrollBar();
                                 scrolls = bar != nullptr && bar->IsVisible();
                                 if (scrolls) places.thumb = bar->GetThumbRect();
                                 return true;
                               },
                               Press(L"btn_cancel")});
    {
      WindowDriver driver(window, steps);
      EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    }
    if (mode.highContrast) {
      DuiLib::CHighContrast::SetModeQuery(previous);
      DuiLib::CHighContrast::Instance()->ResetHighContrastMode();
    }
    ASSERT_GT(size.cx, 0);
    ASSERT_TRUE(scrolls);
    // High contrast draws these controls with the system's colours; its
    // picture is for people.
    if (mode.highContrast) continue;

    const double scale = mode.dpi != 0 ? mode.dpi / 96.0 : 1.0;
    auto pixel = [&](double x, double y) {
      const LONG px = static_cast<LONG>(x), py = static_cast<LONG>(y);
      if (px < 0 || py < 0 || px >= size.cx || py >= size.cy) return 0xFFFFFFu;
      return pixels[static_cast<std::size_t>(py) * size.cx + px];
    };
    // Whether a pixel of the band from `left` to `right` on row `y` is dark.
    auto inked = [&](double left, double right, double y, std::uint32_t below) {
      for (double x = left; x < right; x += 1) {
        if (Dark(pixel(x, y), below)) return true;
      }
      return false;
    };
    // A region's box is the 18-pixel cell six pixels down its row: an empty
    // box has a grey edge round white, a ticked one is blue.
    const double boxTop = places.unticked.top + 6 * scale, boxMiddle = boxTop + 9 * scale;
    EXPECT_TRUE(inked(places.unticked.left, places.unticked.left + 18 * scale, boxMiddle, 0xC0))
        << "the empty region box has no edge";
    EXPECT_EQ(pixel(places.unticked.left + 9 * scale, boxMiddle), 0xFFFFFFu);
    EXPECT_TRUE(Blue(pixel(places.ticked.left + 4.5 * scale, places.ticked.top + 10 * scale)))
        << std::hex << pixel(places.ticked.left + 4.5 * scale, places.ticked.top + 10 * scale);
    // The tracking list: a frame, and its arrow at the right end.
    const RECT& list = places.list;
    const double listMiddle = (list.top + list.bottom) / 2.0;
    EXPECT_TRUE(Dark(pixel(list.left, listMiddle), 0xD0) && !Dark(pixel(list.left, listMiddle), 0x90))
        << "no frame: " << std::hex << pixel(list.left, listMiddle);
    EXPECT_TRUE(inked(list.right - 25 * scale, list.right - 4 * scale, listMiddle, 0x90)) << "no arrow";
    // The scroll bar's thumb is filled, not a frame.
    const RECT& thumb = places.thumb;
    const std::uint32_t inside = pixel((thumb.left + thumb.right) / 2.0, (thumb.top + thumb.bottom) / 2.0);
    EXPECT_TRUE(Dark(inside, 0xE0) && !Dark(inside, 0x80)) << std::hex << inside;
  }
}

TEST_F(SettingsWindowTest, PictureWithEveryOptionLocked) {
  std::int64_t lockWord = 0;
  for (int bit : {1, 2, 3, 4, 5, 9, 11, 12, 16, 17, 18}) lockWord |= 1LL << bit;
  info_ = LockedAccount(lockWord, (1LL << 5) | (1LL << 28), (1LL << 3) | (1LL << 7) | (1LL << 9),
                        kSignedInConfig);
  g_capabilities = kCapMuteOnEntry | kCapAutoRecording | kCapPublicEvent | kCapAudioWatermark |
                   kCapMeetingAuth | kCapWaitingRoom;
  CDuiSettingWnd window(L"[]", L"");
  SIZE size = {};
  std::vector<std::uint32_t> pixels;
  WindowDriver driver(window, {Press(L"btn_more"), Picture("settings_window_locked.png", &size, &pixels),
                               Press(L"btn_cancel")});
  EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
  EXPECT_GT(size.cx, 0);
}

TEST_F(SettingsWindowTest, PicturesOfTheAdvancedOptionsInEachLanguageWithNoTextCut) {
  SignInWithEveryOption(&info_);
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  for (const UiLanguage& c : kResourceLanguages) {
    SCOPED_TRACE(c.name);
    g_uiLanguage = c.language;
    CDuiSettingWnd window(L"[]", L"");
    SIZE size = {};
    std::vector<std::uint32_t> pixels;
    std::vector<std::wstring> cut;
    bool linkShown = false;
    // A public event shows its link beside the check box.
    WindowDriver driver(window,
                        {Press(L"btn_more"), SpaceOn(L"chk_publicEvent"),
                         Picture(std::string("settings_window_advanced_") + c.name + ".png", &size, &pixels),
                         [&](CDuiSettingWnd& shown) {
                           DuiLib::CControlUI* link = Find(shown, L"txt_publicEvent");
                           linkShown = link != nullptr && link->IsVisible();
                           cut = CutTexts(shown);
                           return true;
                         },
                         Press(L"btn_cancel")});
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    EXPECT_GT(size.cx, 0);
    EXPECT_TRUE(linkShown);
    for (const std::wstring& text : cut) ADD_FAILURE() << "cut: " << ToUtf8(text.c_str());
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
}

// A row of the window reads as one line: each text beside a control
// stands on the line of that control's own text, and a list in a row is
// drawn as a framed box.
TEST_F(SettingsWindowTest, EachTextOfARowStandsOnTheLineOfItsControlsAndAListIsABoxWithItsArrow) {
  // An account whose personal meeting ID is barred (a warning row), whose
  // drawn passwords hold letters (the hint "?"), with dial-in countries to
  // choose, a public event and a host-chosen join-before-host time.
  Json::Value reply(Json::objectValue);
  ASSERT_TRUE(winhelpers::ParseJson(
      R"({"supportFeatureOptions":1,"availableDialinCountry":{"hash":"h1","includedTollfree":false,)"
      R"("selectedCountries":["DE","FR"],"allCountries":["DE","FR","IT"],"enableIncludeTollFree":true}})",
      &reply));
  reply["roomMeetingId"] = 1234567890;
  reply["userOption3"] = Json::Value::Int64(1LL << 39);
  reply["userOption4"] = Json::Value::Int64(1LL << 22);
  reply["useRandomPasswordByDefault"] = true;
  reply["publiceventlisturl"] = "https://events.example.com/list";
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  profile.set_user_option3((1LL << 3) | (1LL << 27));
  reply["proto"] = ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  info_ = std::make_unique<CGlobalInfo>();
  info_->SetProfileText(FromUtf8(winhelpers::WriteCompactJson(reply)));
  g_capabilities = kCapJbhTime | kCapInviteLanguage | kCapPublicEvent | kCapDialinCountry;
  struct Row {
    const wchar_t* before;  // null: nothing before
    const wchar_t* line;    // gives the row's line
    const wchar_t* after;   // null: nothing after
    // The line is the middle of the control's text, of a framed list's
    // text, or of a row that holds texts only.
    enum { kText, kList, kRow } kind;
  } const rows[] = {
      {L"lb_disablepmi_warning", L"icon_disablepmi_warning_close", nullptr, Row::kText},
      {nullptr, L"chk_password", L"lb_passwordhelp", Row::kText},
      {L"lb_videooptionhosttitle", L"radiobtn_hostvideoon", nullptr, Row::kText},
      {L"lb_videooptionattendeetitle", L"radiobtn_attendeevideoon", nullptr, Row::kText},
      {L"country_digest", L"panel_country_selector", L"link_country_select", Row::kRow},
      {nullptr, L"chk_publicEvent", L"txt_publicEvent", Row::kText},
      {L"chk_joinbeforehost", L"combo_jbhtime", L"lb_jhbbeforestart", Row::kList},
      {L"lb_inviteLanguage", L"combo_inviteLanguage", nullptr, Row::kList},
  };
  // In each language: the texts' lengths change where they wrap.
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  for (const UiLanguage& c : kResourceLanguages) {
    SCOPED_TRACE(c.name);
    g_uiLanguage = c.language;
    CDuiSettingWnd window(L"[]", L"");
    window.SetData(L"{\"enableJBH\":true,\"enableMeetingToPublicEvent\":true}");
    SIZE size = {};
    std::vector<std::uint32_t> pixels;
    // Where each control's text may be drawn: its place less its text padding.
    std::vector<std::pair<std::wstring, RECT>> places;
    std::vector<std::wstring> cut;
    WindowDriver driver(
        window, {Press(L"btn_more"),
                 [](CDuiSettingWnd& shown) {
                   // The user types a password of their own over the drawn
                   // one, which is new each time: the picture is then the
                   // same every run. Its letters bring the hint.
                   HWND native = settings_test::FocusPassword(shown);
                   EXPECT_NE(native, nullptr);
                   settings_test::ClearAndType(native, L"4plan7");
                   shown.GetPaintManager()->SetFocus(Find(shown, L"chk_password"));
                   return true;
                 },
                 Picture(std::string("settings_window_rows_") + c.name + ".png", &size, &pixels),
                 [&](CDuiSettingWnd& shown) {
                   cut = CutTexts(shown);
                   for (const Row& row : rows) {
                     for (const wchar_t* name : {row.before, row.line, row.after}) {
                       DuiLib::CControlUI* control = name ? Find(shown, name) : nullptr;
                       if (control == nullptr || !control->IsVisible()) continue;
                       RECT rc = control->GetPos(true);
                       if (auto* label = static_cast<DuiLib::CLabelUI*>(control->GetInterface(L"Label")))
                         rc.left += label->GetTextPadding(true).left;
                       places.emplace_back(name, rc);
                     }
                   }
                   return true;
                 },
                 Press(L"btn_cancel")});
    EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
    for (const std::wstring& text : cut) ADD_FAILURE() << "cut: " << ToUtf8(text.c_str());
    ASSERT_GT(size.cx, 0);
    auto pixel = [&](LONG x, LONG y) { return pixels[static_cast<std::size_t>(y) * size.cx + x]; };
    auto place = [&](const wchar_t* name) {
      for (const auto& [control, rect] : places) {
        if (control == name) return rect;
      }
      ADD_FAILURE() << ToUtf8(name) << " not shown";
      return RECT{};
    };
    // The middle of the rows of ink (text, dark or coloured) inside `rc`, in
    // doubled pixels; -1 without ink or outside the picture.
    auto textMiddle = [&](RECT rc) {
      if (rc.left < 0 || rc.top < 0 || rc.right > size.cx || rc.bottom > size.cy || rc.right - rc.left < 6)
        return -1L;
      const std::uint32_t ground = pixel(rc.left + 1, rc.top + 1);
      auto differs = [ground](std::uint32_t v, int shift) {
        return std::abs(static_cast<int>((v >> shift) & 0xFF) - static_cast<int>((ground >> shift) & 0xFF)) >
               0x60;
      };
      LONG top = -1, bottom = -1;
      for (LONG y = rc.top + 2; y < rc.bottom - 2; ++y) {
        for (LONG x = rc.left + 2; x < rc.right - 2; ++x) {
          const std::uint32_t v = pixel(x, y);
          if (differs(v, 16) || differs(v, 8) || differs(v, 0)) {
            if (top < 0) top = y;
            bottom = y;
            break;
          }
        }
      }
      return top < 0 ? -1L : top + bottom;
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(ToUtf8(row.line));
      const RECT box = place(row.line);
      if (row.kind == Row::kList) {
        ASSERT_GT(box.right - box.left, 4);
        const LONG midX = (box.left + box.right) / 2, midY = (box.top + box.bottom) / 2;
        for (const POINT& edge : {POINT{box.left, midY}, POINT{box.right - 1, midY}, POINT{midX, box.top},
                                  POINT{midX, box.bottom - 1}})
          EXPECT_EQ(pixel(edge.x, edge.y), 0xB8C0CAu) << "frame at " << edge.x << "," << edge.y;
        // Its arrow stands in the right padding, where no text goes.
        bool arrow = false;
        for (LONG x = box.right - 25; x < box.right - 4; ++x) arrow = arrow || Dark(pixel(x, midY), 0x90);
        EXPECT_TRUE(arrow) << "the list has no arrow";
      }
      const LONG line = row.kind == Row::kRow ? box.top + box.bottom : textMiddle(box);
      ASSERT_GE(line, 0);
      for (const wchar_t* text : {row.before, row.after}) {
        if (text == nullptr) continue;
        const LONG middle = textMiddle(place(text));
        EXPECT_GE(middle, 0) << ToUtf8(text) << " has no ink in the picture";
        // Three pixels either way: letters of other heights move the ink.
        EXPECT_LE(std::abs(middle - line), 6) << ToUtf8(text) << " " << middle << " against " << line;
      }
    }
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
}

// Every Tab stop of the window with every option open and a passcode asked
// for, walked by Tab in each language at 96 and 240 DPI, shows its whole
// focus box: the options scroll each stop into view with its frame (the
// alternate hosts' box, the last option, is the frame round the edit that
// takes the focus), and the passcode's box, shown after the window was
// fitted, takes the width its row leaves beside the options' scroll bar.
// Pictures of those two, focused, are saved from the screen.
TEST_F(SettingsWindowTest, EveryFocusedControlShowsItsWholeFocusBox) {
  SignInWithEveryOption(&info_);
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestUiLanguage);
  for (const UiLanguage& language : kResourceLanguages) {
    for (const UINT dpi : {96u, 240u}) {
      SCOPED_TRACE(std::string(language.name) + " at " + std::to_string(dpi) + " DPI");
      g_uiLanguage = language.language;
      CDuiSettingWnd window(L"[]", L"");
      std::vector<std::string> faults;
      std::vector<std::wstring> stops;
      const DuiLib::CControlUI* first = nullptr;
      int presses = 0;
      const std::string suffix = std::string("_") + language.name + "_" + std::to_string(dpi) + "dpi.png";
      std::vector<Step> steps;
      if (dpi != 96) steps.push_back(DpiChange(dpi));
      steps.insert(steps.end(), {Press(L"btn_more"), Press(L"chk_password"), [](CDuiSettingWnd& shown) {
                                   ::SetForegroundWindow(shown.GetHWND());
                                   return true;
                                 }});
      // One stop a tick, each reached by Tab, until Tab comes back round.
      steps.push_back([&](CDuiSettingWnd& shown) {
        DuiLib::CPaintManagerUI* manager = shown.GetPaintManager();
        manager->RunPendingLayout();
        DuiLib::CControlUI* focus = presses > 0 ? manager->GetFocus() : nullptr;
        if (focus != nullptr && presses > 1 && focus == first) return true;
        if (focus != nullptr) {
          if (first == nullptr) first = focus;
          stops.push_back(focus->GetName().GetData());
          for (const std::wstring& fault : test_support::FocusBoxCut(*manager))
            faults.push_back(ToUtf8(fault.c_str()));
          CBuddySelectBoxUI* box = shown.GetAlternateHostBox();
          if (focus == Find(shown, L"edit_pwd") || (box != nullptr && focus == box->GetRichEdit())) {
            const std::string what = focus == Find(shown, L"edit_pwd") ? "passcode" : "alternate_hosts";
            test_support::SaveWindowPicture(shown.GetHWND(), "meetplanner_pictures",
                                            "settings_window_focus_" + what + suffix);
          }
        }
        if (++presses > 80) return true;
        test_support::PostKeyPress(shown.GetHWND(), VK_TAB);
        return false;
      });
      steps.push_back(Press(L"btn_cancel"));
      WindowDriver driver(window, steps);
      EXPECT_EQ(window.ShowModal(nullptr), kSettingCancelled);
      EXPECT_LE(presses, 80) << "Tab never came back round";
      // The walk met the two boxes.
      EXPECT_NE(std::find(stops.begin(), stops.end(), L"edit_pwd"), stops.end());
      EXPECT_GT(stops.size(), 20u);
      for (const std::string& fault : faults) ADD_FAILURE() << fault;
    }
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
}

}  // namespace
