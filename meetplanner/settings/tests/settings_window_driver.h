// Test helper of the settings window's tests, on the driver of
// settings_window_script.h: the steps that drive the shown window as its
// user meets it (a press as a click or Space gives it, keys, a screen
// reader's action, a DPI change, a picture), the accounts the tests sign
// in, and the checks that find a text cut or crowded by its neighbours.
#pragma once

#include "settings/dui_setting_wnd.h"

#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cwctype>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "alert_recorder.h"
#include "control_acc.h"
#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/combo_ui.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/edit_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/state/settings_registry.h"
#include "meetplanner/windows/acc_notify.h"
#include "record_text.h"
#include "settings/buddy_select_box.h"
#include "settings/setting_gates.h"
#include "settings/setting_wnd_strings.h"
#include "settings/tracking_field_row.h"
#include "settings_window_script.h"
#include "test_support/acc_elements.h"
#include "test_support/window_checks.h"
#include "test_support/window_picture.h"
#include "winhelpers/json_text.h"
#include "winhelpers/registry.h"
#include "winhelpers/resource_loader.h"
#include "wlog/wlog.h"

namespace settings_window_test {

namespace proto = com::quorvex::webapp::proto;
using winhelpers::FromUtf8;
using winhelpers::ToUtf8;

using settings_test::Find;
using settings_test::g_capabilities;
using settings_test::Seen;
using settings_test::SettingsOf;
using settings_test::TestCapabilities;
using settings_test::WindowDriver;
using settings_test::WorkArea;
using Step = WindowDriver::Step;

// Activates the named control as a click or Space does, once it shows; a
// disabled control takes the press as it takes a user's click: not at all.
inline Step Press(const wchar_t* name) {
  return [name](CDuiSettingWnd& window) {
    if (!settings_test::Shown(window, name)) return false;
    settings_test::Activate(window, name);
    return true;
  };
}

inline Step Key(WPARAM key) {
  return [key](CDuiSettingWnd& window) {
    settings_test::PostKey(window.GetHWND(), static_cast<UINT>(key));
    return true;
  };
}

// The named control takes the keyboard's focus and gets `key`, as a user
// who tabbed to it presses it.
inline Step KeyOn(const wchar_t* name, UINT key) {
  return [name, key](CDuiSettingWnd& window) {
    DuiLib::CControlUI* control = Find(window, name);
    if (control == nullptr || !control->IsVisible()) return false;
    window.GetPaintManager()->SetFocus(control);
    settings_test::PostKey(window.GetHWND(), key);
    return true;
  };
}
inline Step SpaceOn(const wchar_t* name) {
  return KeyOn(name, VK_SPACE);
}

// The named control's default action, as a screen reader's user gives it.
inline Step AccAction(const wchar_t* name) {
  return [name](CDuiSettingWnd& window) {
    DuiLib::CControlUI* control = Find(window, name);
    if (control == nullptr || !control->IsVisible()) return false;
    DuiLib::CAccProxyObject* proxy = control->GetAccProxyObject();
    EXPECT_NE(proxy, nullptr) << ToUtf8(name);
    if (proxy == nullptr) return true;
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    proxy->accDoDefaultAction(self);
    return true;
  };
}

inline Step CloseBox() {
  return [](CDuiSettingWnd& window) {
    ::PostMessageW(window.GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  };
}

// A picture of the window as the toolkit renders it, saved as PNG into
// meetplanner_pictures/ for people; `size` gets its size in pixels and
// `pixels` its colours (0xRRGGBB).
// The window is fitted to its rows at each DPI: its client area is drawn
// as it is.
inline Step Picture(std::string name, SIZE* size, std::vector<std::uint32_t>* pixels) {
  return [name, size, pixels](CDuiSettingWnd& window) {
    test_support::WindowPixels picture;
    if (window.GetPaintManager() == nullptr ||
        !test_support::RenderWindow(*window.GetPaintManager(), &picture))
      return false;
    *pixels = std::move(picture.pixels);
    *size = SIZE{picture.width, picture.height};
    EXPECT_TRUE(
        test_support::SavePixelsPicture(pixels->data(), size->cx, size->cy, "meetplanner_pictures", name));
    return true;
  };
}

// The monitor's DPI changes to `dpi` under the window, as when it is moved
// to another monitor.
inline Step DpiChange(UINT dpi) {
  return [dpi](CDuiSettingWnd& window) {
    RECT rc = {};
    ::GetWindowRect(window.GetHWND(), &rc);
    rc.right = rc.left + ::MulDiv(rc.right - rc.left, static_cast<int>(dpi), 96);
    rc.bottom = rc.top + ::MulDiv(rc.bottom - rc.top, static_cast<int>(dpi), 96);
    ::SendMessageW(window.GetHWND(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&rc));
    return true;
  };
}

inline bool HighContrastOn() {
  return true;
}

// The capability mask's seam of SettingWindowTest, with COM for the
// screen readers' interfaces and none of the add-in's registry switches
// left from another test.
class SettingsWindowTest : public settings_test::SettingWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    settings_test::SettingWindowTest::SetUp();
    Clean();
  }
  void TearDown() override {
    info_.reset();
    Clean();
    settings_test::SettingWindowTest::TearDown();
    ::CoUninitialize();
  }
  static void Clean() {
    for (const wchar_t* name :
         {L"showSetting", L"usePMI", L"putInvitationAtTheTop", L"warning_151", L"warning_280"})
      DeleteRegValue(HKEY_CURRENT_USER, kOutlookPluginKey, name);
  }
  // The process-wide state after a profile reply of a paid account.
  void SignIn(std::int64_t userOption3 = 0, const char* publicEventList = nullptr) {
    Json::Value config(Json::objectValue);
    if (publicEventList != nullptr) config["publiceventlisturl"] = publicEventList;
    proto::UserProfile profile;
    profile.set_host_id("me@x.com");
    profile.set_basic_user(0);
    profile.set_user_option3(userOption3);
    info_ = settings_test::SignedIn(winhelpers::WriteCompactJson(config).c_str(), profile);
  }
};

inline LANGID g_uiLanguage = 0;
inline LANGID TestUiLanguage() {
  return g_uiLanguage;
}

// The languages koprc has texts for.
struct UiLanguage {
  const char* name;
  LANGID language;
};
inline const UiLanguage kResourceLanguages[] = {
    {"en", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)},
    {"fr", MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH)},
    {"de", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)},
    {"es", MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN)},
    {"zh-TW", 0x0404},  // Chinese (Taiwan)
};

// Where the window and its buttons lie, in pixels.
struct Placement {
  RECT window = {}, client = {}, work = {}, continueButton = {}, cancel = {};
  bool scrolls = false;
};
inline Step Measure(Placement* placed) {
  return [placed](CDuiSettingWnd& window) {
    DuiLib::CControlUI* ok = Find(window, L"btn_continue");
    DuiLib::CControlUI* cancel = Find(window, L"btn_cancel");
    if (ok == nullptr || cancel == nullptr) return false;
    ::GetWindowRect(window.GetHWND(), &placed->window);
    ::GetClientRect(window.GetHWND(), &placed->client);
    placed->work = WorkArea(window.GetHWND());
    placed->continueButton = ok->GetPos(true);
    placed->cancel = cancel->GetPos(true);
    auto* options =
        static_cast<DuiLib::CContainerUI*>(Find(window, L"rootOptionPanel")->GetInterface(L"Container"));
    placed->scrolls = options != nullptr && options->GetVerticalScrollBar() != nullptr &&
                      options->GetVerticalScrollBar()->IsVisible();
    return true;
  };
}
// The width of the shown window in pixels.
inline Step MeasureWidth(LONG* width) {
  return [width](CDuiSettingWnd& window) {
    RECT rc = {};
    ::GetWindowRect(window.GetHWND(), &rc);
    *width = rc.right - rc.left;
    return true;
  };
}

inline bool Inside(const RECT& inner, const RECT& outer) {
  RECT both = {};
  return ::IntersectRect(&both, &inner, &outer) && ::EqualRect(&both, &inner);
}
inline std::string Text(const RECT& rc) {
  return std::to_string(rc.left) + "," + std::to_string(rc.top) + ".." + std::to_string(rc.right) + "," +
         std::to_string(rc.bottom);
}

// The process-wide state of an account whose profile carries these
// option words and lock word, with the configuration `config` beside it.
inline std::unique_ptr<CGlobalInfo> LockedAccount(std::int64_t lockWord, std::int64_t userOption,
                                                  std::int64_t userOption3, const char* config,
                                                  bool paid = true) {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(paid ? 0 : 1);
  profile.set_user_option(userOption);
  profile.set_user_option3(userOption3);
  profile.set_lock_option(lockWord);
  profile.set_num_11(1);  // the account may restrict who joins
  return settings_test::SignedIn(config, profile);
}

// One signed-in-users option, on by default: the watermark box shows.
inline constexpr char kSignedInConfig[] =
    "{\"userOption3\":268435456,\"meetingAuths\":[{\"authId\":\"any\",\"authName\":\"Anyone signed in\","
    "\"authType\":0,\"defaultAuth\":true}]}";

// What a screen reader hears of the control: unavailable or not.
inline bool AccUnavailable(DuiLib::CControlUI* control) {
  const LONG state = AccState(control);
  return state != -1 && (state & STATE_SYSTEM_UNAVAILABLE) != 0;
}

inline bool StartsWith(const std::wstring& text, const std::wstring& start) {
  return text.compare(0, start.size(), start) == 0;
}
inline bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// An account whose audio comes from another provider: four audio choices
// in two columns, and a box for the provider's text.
inline std::unique_ptr<CGlobalInfo> SignedInWithThirdPartyAudio() {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  profile.set_user_option(1LL << 25);  // audio of another provider
  profile.set_num_30(0);
  return settings_test::SignedIn("{}", profile);
}

// The shown window's labels, check boxes, options, buttons and texts whose
// text needs more room than the control gives it (test_support's check).
inline std::vector<std::wstring> CutTexts(CDuiSettingWnd& window) {
  return test_support::CutTexts(*window.GetPaintManager());
}

// Every option the account and the client can offer.
inline void SignInWithEveryOption(std::unique_ptr<CGlobalInfo>* info) {
  Json::Value config(Json::objectValue);
  config["roomMeetingId"] = 1234567890;
  config["publiceventlisturl"] = "https://events.example.com/list";
  config["userOption3"] = 268435456;  // only signed-in users, by default
  config["meetingAuths"][0]["authId"] = "any";
  config["meetingAuths"][0]["authName"] = "Anyone signed in";
  config["meetingAuths"][0]["authType"] = 0;
  config["meetingAuths"][0]["defaultAuth"] = true;
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  profile.set_num_11(1);
  profile.set_user_option((1LL << 5) | (1LL << 28));
  profile.set_user_option3((1LL << 3) | (1LL << 7) | (1LL << 27) | (1LL << 37));
  for (const char* region : {"US:us1", "EU:eu-central", "AU:au-east", "IN:in-west", "LA:sa-east"})
    profile.add_dc_regions(region);
  *info = settings_test::SignedIn(winhelpers::WriteCompactJson(config).c_str(), profile);
  g_capabilities = kCapAutoRecording | kCapMuteOnEntry | kCapAlternateHosts | kCapPublicEvent |
                   kCapAudioWatermark | kCapInviteLanguage | kCapWaitingRoom | kCapJbhTime | kCapMeetingAuth |
                   kCapRegionCustomization;
}

// The tracking fields of the accounts below: a required one and two
// optional ones, one of these with a 90-character name.
inline void AddLongTrackingFields(proto::UserProfile* profile) {
  const struct {
    const char* id;
    const char* name;
    bool required;
  } fields[] = {
      {"7", "Cost centre of the department that pays for this meeting", true},
      {"8", "Project", false},
      {"9", "Name of the customer, partner or internal programme this meeting belongs to, if there is one",
       false},
  };
  for (const auto& field : fields) {
    proto::TrackingField* added = profile->add_tracking_fields();
    added->set_id(field.id);
    added->set_trackingfield(field.name);
    added->set_trackingvalue("Alpha^^^Beta");
    added->set_required(field.required);
  }
}

// A free account, whose meetings end after 40 minutes, with the tracking
// fields above, choosing its dial-in countries (two with long names chosen,
// which the audio's country row names), and the options a free account can
// have.
inline void SignInWithFreePlanAndFields(std::unique_ptr<CGlobalInfo>* info) {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(1);
  profile.set_user_option3(1LL << 27);  // the time before the start that participants may join
  AddLongTrackingFields(&profile);
  *info = settings_test::SignedIn(
      "{\"supportFeatureOptions\":1,\"availableDialinCountry\":{\"selectedCountries\":[\"AE\",\"GB\"]}}",
      profile);
  g_capabilities = kCapDialinCountry | kCapMuteOnEntry | kCapInviteLanguage | kCapWaitingRoom | kCapJbhTime;
}

// A paid account with a personal meeting ID of nine digits and the tracking
// fields above.
inline void SignInWithPersonalMeetingId(std::unique_ptr<CGlobalInfo>* info) {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  AddLongTrackingFields(&profile);
  *info = settings_test::SignedIn("{\"roomMeetingId\":\"123456789\"}", profile);
  g_capabilities = kCapMuteOnEntry | kCapInviteLanguage | kCapWaitingRoom;
}

// Walks the visible controls of the window that take part in its layout,
// each with the room across that the boxes round it leave it (the part of
// every box round it that the options' scroll bar leaves free) and the
// visible children of its own box.
using RoomLook = std::function<void(DuiLib::CControlUI* control, LONG left, LONG right,
                                    const std::vector<DuiLib::CControlUI*>& siblings)>;
inline void ForEachInItsRoom(CDuiSettingWnd& window, const RoomLook& look) {
  struct Pending {
    DuiLib::CControlUI* control;
    LONG left, right;  // the room that the boxes round it leave
  };
  RECT client = {};
  ::GetClientRect(window.GetHWND(), &client);
  std::vector<Pending> pending = {{window.GetPaintManager()->GetRoot(), client.left, client.right}};
  while (!pending.empty()) {
    const Pending at = pending.back();
    pending.pop_back();
    auto* box = static_cast<DuiLib::CContainerUI*>(at.control->GetInterface(L"Container"));
    if (box == nullptr) continue;
    const RECT pos = box->GetPos(true);
    LONG left = std::max(at.left, pos.left), right = std::min(at.right, pos.right);
    DuiLib::CScrollBarUI* bar = box->GetVerticalScrollBar();
    if (bar != nullptr && bar->IsVisible()) right = std::min(right, bar->GetPos(true).left);
    std::vector<DuiLib::CControlUI*> shown;
    for (int i = 0; i < box->GetCount(); ++i) {
      DuiLib::CControlUI* child = box->GetItemAt(i);
      const RECT rc = child != nullptr ? child->GetPos(true) : RECT{};
      if (child == nullptr || !child->IsVisible() || child->IsFloat() || ::IsRectEmpty(&rc)) continue;
      shown.push_back(child);
      pending.push_back({child, left, right});
    }
    for (DuiLib::CControlUI* child : shown) look(child, left, right, shown);
  }
}

inline std::wstring NameAt(DuiLib::CControlUI* control) {
  const std::wstring name = control->GetName().IsEmpty() ? std::wstring(control->GetClass())
                                                         : std::wstring(control->GetName().GetData());
  return name + L" " + FromUtf8(Text(control->GetPos(true))).c_str();
}

// The shown window's texts that leave the room their row has or meet a
// visible neighbour (test_support's check).
inline std::vector<std::wstring> CrowdedTexts(CDuiSettingWnd& window) {
  return test_support::CrowdedTexts(*window.GetPaintManager());
}

// The visible framed controls (lists, edits, buttons) that reach past the
// row or box that holds them (test_support's check).
inline std::vector<std::wstring> FramedPastTheirRows(CDuiSettingWnd& window) {
  return test_support::FramedControlsOutside(*window.GetPaintManager());
}

}  // namespace settings_window_test
