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

// The named control takes the keyboard's focus and gets Space, as a user
// who tabbed to it presses it.
inline Step SpaceOn(const wchar_t* name) {
  return [name](CDuiSettingWnd& window) {
    DuiLib::CControlUI* control = Find(window, name);
    if (control == nullptr || !control->IsVisible()) return false;
    window.GetPaintManager()->SetFocus(control);
    settings_test::PostKey(window.GetHWND(), VK_SPACE);
    return true;
  };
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
    DuiLib::CPaintManagerUI* manager = window.GetPaintManager();
    RECT rc = {};
    ::GetClientRect(window.GetHWND(), &rc);
    if (manager == nullptr || manager->GetRoot() == nullptr || rc.right <= 0 || rc.bottom <= 0) return false;
    manager->GetRoot()->SetPos(rc, true);
    HBITMAP bitmap = DuiLib::CRenderEngine::GenerateBitmap(manager, manager->GetRoot(), rc);
    DIBSECTION section = {};
    ::GetObjectW(bitmap, sizeof(section), &section);
    ::GdiFlush();
    const auto* bits = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
    const int width = rc.right, height = rc.bottom;
    pixels->assign(static_cast<std::size_t>(width) * height, 0);
    for (int row = 0; row < height && bits != nullptr; ++row) {
      for (int column = 0; column < width; ++column) {
        (*pixels)[static_cast<std::size_t>(row) * width + column] =
            bits[static_cast<std::size_t>(height - 1 - row) * width + column] & 0xFFFFFF;
      }
    }
    ::DeleteObject(bitmap);
    *size = SIZE{width, height};
    EXPECT_TRUE(test_support::SavePixelsPicture(pixels->data(), width, height, "meetplanner_pictures", name));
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

// What a text with inline markup shows: its characters without the tags
// (the window's texts use no escaped brackets). `font` gets the index of
// the first numbered font tag, the font the texts here are drawn in.
inline std::wstring PlainTextOfMarkup(const std::wstring& markup, int* font) {
  std::wstring plain;
  for (std::size_t i = 0; i < markup.size(); ++i) {
    if (markup[i] != L'{' && markup[i] != L'<') {
      plain += markup[i];
      continue;
    }
    const std::size_t end = markup.find_first_of(L"}>", i);
    if (end == std::wstring::npos) break;
    const std::size_t value = markup.find_first_not_of(L' ', i + 2);
    if (markup[i + 1] == L'f' && value < end && iswdigit(markup[value]) && *font < 0)
      *font = std::stoi(markup.substr(value, end - value));
    i = end;
  }
  return plain;
}

// The visible labels, check boxes, options, buttons, texts and edits (an
// empty one's prompt) of the window whose text needs more room than the
// control gives it: wider than a single line allows, or taller than a
// word-wrapped one is. A text with inline markup is measured by the
// characters it shows, in the font its markup names.
inline std::vector<std::wstring> CutTexts(CDuiSettingWnd& window) {
  DuiLib::CPaintManagerUI* manager = window.GetPaintManager();
  std::vector<std::wstring> cut;
  std::vector<DuiLib::CControlUI*> pending = {manager->GetRoot()};
  while (!pending.empty()) {
    DuiLib::CControlUI* control = pending.back();
    pending.pop_back();
    if (control == nullptr || !control->IsVisible()) continue;
    if (auto* box = static_cast<DuiLib::IContainerUI*>(control->GetInterface(L"IContainer"))) {
      for (int i = 0; i < box->GetCount(); ++i) pending.push_back(box->GetItemAt(i));
    }
    auto* label = static_cast<DuiLib::CLabelUI*>(control->GetInterface(L"Label"));
    if (label == nullptr) continue;
    int font = -1;
    std::wstring text = label->IsShowHtml() ? PlainTextOfMarkup(control->GetText().GetData(), &font)
                                            : std::wstring(control->GetText().GetData());
    // An empty edit shows its prompt.
    auto* edit = static_cast<DuiLib::CEditUI*>(control->GetInterface(L"Edit"));
    if (text.empty() && edit != nullptr) text = edit->GetPromptText().GetData();
    if (text.empty()) continue;
    if (font < 0) font = label->GetFont();
    const RECT pos = control->GetPos(true);
    const RECT padding = label->GetTextPadding(true);
    const int width = (pos.right - pos.left) - padding.left - padding.right;
    const int height = (pos.bottom - pos.top) - padding.top - padding.bottom;
    if (width <= 0 || height <= 0) {
      cut.push_back(control->GetName().GetData() + std::wstring(L" (no room): ") + text);
      continue;
    }
    // The markup's layout centres (or bottom-aligns) one line's height: such
    // a marked-up text shows its first line only.
    const UINT style = label->GetTextStyle();
    const bool wraps =
        (style & DT_WORDBREAK) != 0 && !(label->IsShowHtml() && (style & (DT_VCENTER | DT_BOTTOM)) != 0);
    const RECT bounds = {0, 0, wraps ? width : 9999, 9999};
    const SIZE need =
        DuiLib::CRenderEngine::NewGetTextSize(manager->GetPaintDC(), manager, text.c_str(), font, 0,
                                              wraps ? DT_WORDBREAK : DT_SINGLELINE, bounds, true, manager);
    if (need.cx > width || need.cy > height)
      cut.push_back(control->GetName().GetData() + std::wstring(L": ") + text + L" (needs " +
                    std::to_wstring(need.cx) + L"x" + std::to_wstring(need.cy) + L", has " +
                    std::to_wstring(width) + L"x" + std::to_wstring(height) + L")");
  }
  return cut;
}

// Every option the account and the client can offer.
inline void SignInWithEveryOption(std::unique_ptr<CGlobalInfo>* info) {
  Json::Value config(Json::objectValue);
  config["roomMeetingId"] = 1234567890;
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

// The visible controls with a text that leave the room their row has or
// that meet a visible neighbour's rectangle: there the text is drawn over
// by the neighbour or clipped however wide its own control is.
inline std::vector<std::wstring> CrowdedTexts(CDuiSettingWnd& window) {
  std::vector<std::wstring> crowded;
  ForEachInItsRoom(window, [&crowded](DuiLib::CControlUI* child, LONG left, LONG right,
                                      const std::vector<DuiLib::CControlUI*>& siblings) {
    if (child->GetInterface(L"Label") == nullptr || child->GetText().IsEmpty()) return;
    const RECT rc = child->GetPos(true);
    const std::wstring name = NameAt(child);
    if (rc.left < left || rc.right > right)
      crowded.push_back(name + L" leaves " + std::to_wstring(left) + L".." + std::to_wstring(right));
    for (DuiLib::CControlUI* other : siblings) {
      RECT both = {};
      const RECT theirs = other->GetPos(true);
      if (other != child && ::IntersectRect(&both, &rc, &theirs))
        crowded.push_back(name + L" meets " + NameAt(other));
    }
  });
  return crowded;
}

// The visible framed controls (lists, edits, buttons) that reach past the
// row or box that holds them: across, past the room the boxes round them
// leave (their border and a list's arrow are cut there, or drawn under the
// options' scroll bar); down, past their own row.
inline std::vector<std::wstring> FramedPastTheirRows(CDuiSettingWnd& window) {
  std::vector<std::wstring> past;
  ForEachInItsRoom(window, [&past](DuiLib::CControlUI* child, LONG left, LONG right,
                                   const std::vector<DuiLib::CControlUI*>&) {
    // A check box or a choice (a button without a frame) is no such control.
    bool framed = false;
    for (const wchar_t* kind : {L"Combo", L"Edit", L"RichEdit", L"List", L"Button"})
      framed = framed || child->GetInterface(kind) != nullptr;
    if (!framed || child->GetInterface(L"Option") != nullptr) return;
    const RECT rc = child->GetPos(true);
    if (rc.left < left || rc.right > right)
      past.push_back(NameAt(child) + L" leaves " + std::to_wstring(left) + L".." + std::to_wstring(right));
    const RECT row = child->GetParent()->GetPos(true);
    if (rc.top < row.top || rc.bottom > row.bottom)
      past.push_back(NameAt(child) + L" past its row " + FromUtf8(Text(row)).c_str());
  });
  return past;
}

}  // namespace settings_window_test
