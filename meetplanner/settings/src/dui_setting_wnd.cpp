#include "settings/dui_setting_wnd.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/controls/button_ui.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/edit_ui.h"
#include "duilib/controls/group_box_ui.h"
#include "duilib/controls/icon_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/controls/text_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/requests/client_offers.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/state/settings_registry.h"
#include "meetplanner/state/settings_utils.h"
#include "meetplanner/windows/acc_notify.h"
#include "meetplanner/windows/markup_link.h"
#include "meetplanner/windows/window_base.h"
#include "needed_width.h"
#include "settings/buddy_select_box.h"
#include "settings/buddy_select_handler.h"
#include "settings/setting_gates.h"
#include "settings/setting_wnd_names.h"
#include "settings/setting_wnd_strings.h"
#include "winhelpers/registry.h"
#include "winhelpers/resource_loader.h"
#include "wlog/wlog.h"

namespace {

namespace ids = setting_wnd_string;

constexpr UINT kLayout = 101;
constexpr UINT kWindowIcon = 125;
constexpr DWORD kWindowStyle =
    WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;

// The client's capabilities as the component asks them, so that a commit
// checks the client once for the window's gates and its own requests alike.
CDuiSettingWnd::CapabilitySource g_capabilitySource = &ClientCapabilities;

std::uint32_t CurrentCapabilities() {
  return g_capabilitySource();
}

SettingsSources ProcessSources() {
  SettingsSources sources;
  if (CGlobalInfo* info = CGlobalInfo::Get()) {
    sources.config = &info->GetUserConfig();
    sources.profile = &info->GetUserProfile();
    if (const CScheduleForList* list = info->GetScheduleForList()) list->GetHosts(sources.scheduleForHosts);
  }
  sources.capabilityReader = &CurrentCapabilities;
  sources.uiDefaultLanguage = InvitationLanguageFor(winhelpers::UiLanguage());
  return sources;
}

HMODULE ThisModule() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

// The control of that name when it answers the interface `kind`; a control
// of another kind under the name is left alone.
template <class T>
void Bind(DuiLib::CPaintManagerUI& manager, const wchar_t* name, const wchar_t* kind, T*& slot,
          UINT textId = 0) {
  slot = nullptr;
  DuiLib::CControlUI* control = manager.FindControl(name);
  if (control == nullptr) return;
  slot = static_cast<T*>(control->GetInterface(kind));
  if (slot == nullptr) return;
  if (textId != 0) {
    const std::wstring text = LoadPlannerString(textId);
    if (!text.empty()) control->SetText(text.c_str());
  }
}

// Check boxes answer as options; only a real check box is bound.
void BindCheckBox(DuiLib::CPaintManagerUI& manager, const wchar_t* name, DuiLib::CCheckBoxUI*& slot,
                  UINT textId = 0) {
  DuiLib::COptionUI* option = nullptr;
  Bind(manager, name, L"Option", option, textId);
  slot = option != nullptr && wcscmp(option->GetClass(), L"CheckBoxUI") == 0
             ? static_cast<DuiLib::CCheckBoxUI*>(option)
             : nullptr;
}

template <class T>
void SetVisible(T* control, bool visible) {
  if (control != nullptr) control->SetVisible(visible);
}

void SetAccessibleDisplayName(DuiLib::CControlUI* control, UINT id) {
  DuiLib::CAccProxyObject* proxy = control != nullptr ? control->GetAccProxyObject() : nullptr;
  if (proxy != nullptr) proxy->SetDisplayName(LoadPlannerString(id).c_str());
}

template <class T>
void SetText(T* control, UINT id) {
  if (control == nullptr) return;
  const std::wstring text = LoadPlannerString(id);
  if (!text.empty()) control->SetText(text.c_str());
}

// The sum of the heights and vertical paddings of the visible children
// that take part in the layout.
int RowsHeight(DuiLib::CContainerUI* panel, int first) {
  int height = 0;
  for (int i = first; panel != nullptr && i < panel->GetCount(); ++i) {
    DuiLib::CControlUI* child = panel->GetItemAt(i);
    if (child == nullptr || !child->IsVisible() || child->IsFloat()) continue;
    const RECT padding = child->GetPadding();
    height += padding.top + child->GetFixedHeight() + padding.bottom;
  }
  return height;
}

// Measures every text that sizes its control to it again in the fonts of
// the window's current DPI. The toolkit scales such a control by the DPI's
// ratio alone unless the control names a font of its own; the window's
// default font is not as wide again at 144 DPI as at 96 (13 points become
// 20 pixels, not 19.5), so a scaled width cuts the text's end.
void MeasureAutoWidthsAgain(DuiLib::CControlUI* root) {
  std::vector<DuiLib::CControlUI*> pending = {root};
  while (!pending.empty()) {
    DuiLib::CControlUI* control = pending.back();
    pending.pop_back();
    if (control == nullptr) continue;
    if (auto* box = static_cast<DuiLib::IContainerUI*>(control->GetInterface(L"IContainer"))) {
      for (int i = 0; i < box->GetCount(); ++i) pending.push_back(box->GetItemAt(i));
    }
    auto* label = static_cast<DuiLib::CLabelUI*>(control->GetInterface(L"Label"));
    if (label != nullptr && label->GetAutoWidth()) label->ApplyAutoWidth();
  }
}

}  // namespace

CDuiSettingWnd::CDuiSettingWnd(const Brm::CStringT<wchar_t>& ownerText,
                               const Brm::CStringT<wchar_t>& meetingKey)
    : model_(ProcessSources(), ownerText, meetingKey),
      durationWarningOn_(IsWarningNotShowAgain(ids::kUpgrade)) {
  // "warning_280" silences the disabled-PMI warning when it is not 0.
  DWORD silenced = 0;
  pmiWarningSilenced_ =
      ReadRegDword(HKEY_CURRENT_USER, kOutlookPluginKey, L"warning_280", &silenced) != 0 && silenced != 0;
  LoadCountryNames();
}

CDuiSettingWnd::~CDuiSettingWnd() {
  if (GetHWND() != nullptr) ::DestroyWindow(GetHWND());
  DropTrackingRows();
  DestroyAlternateHostPicker();
  controls_ = SettingsControls();
  delete manager_;
}

CDuiSettingWnd::CapabilitySource CDuiSettingWnd::SetCapabilitySource(CapabilitySource source) {
  const CapabilitySource previous = g_capabilitySource;
  g_capabilitySource = source ? source : &ClientCapabilities;
  return previous;
}

UINT CDuiSettingWnd::ShowModal(HWND parent) {
  shown_ = true;
  HINSTANCE module = ThisModule();
  DuiLib::CPaintManagerUI::SetInstance(module);
  DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::CPaintManagerUI::GetInstancePath().GetData());
  if (CGlobalInfo* global = CGlobalInfo::Get())
    DuiLib::CPaintManagerUI::SetResourceDll(global->GetResourceModule());
  // The window follows the system's high-contrast mode.
  if (DuiLib::CHighContrast* highContrast = DuiLib::CHighContrast::Instance())
    highContrast->SetSupportHighContrast(true);

  const std::wstring title =
      LoadPlannerString(model_.IsExistingMeeting() ? ids::kTitleExisting : ids::kTitleNew);
  if (Create(parent, title.c_str(), kWindowStyle, WS_EX_WINDOWEDGE, 0, 0, 0, 0, nullptr, 0xFFFFFFFF, nullptr,
             false) == nullptr) {
    WLOG(0) << L"the settings window could not be created";
    return kSettingClosed;
  }
  CenterWindow();
  return CWindowWnd::ShowModal();
}

LRESULT CDuiSettingWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    OnCreate();
    return 0;
  }
  if (message == WM_DESTROY) OnDestroy();
  // A click anywhere in the window closes the alternate hosts' results.
  if (message == WM_LBUTTONDOWN && buddySelectHandler_ != nullptr) buddySelectHandler_->HideResults();
  if (message == kAlternateHostLeftMessage) {
    OnAlternateHostLeftByClick();
    return 0;
  }
  LRESULT result = 0;
  pressing_ = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_POINTERDOWN;
  const bool handled = manager_ != nullptr && manager_->GetPaintWindow() != nullptr &&
                       manager_->MessageHandler(message, wParam, lParam, result);
  pressing_ = false;
  AfterMouseMessage(message);
  if (handled) return result;
  return CWindowWnd::HandleMessage(message, wParam, lParam);
}

DuiLib::CControlUI* CDuiSettingWnd::CreateControl(LPCWSTR className) {
  if (manager_ == nullptr || className == nullptr) return nullptr;
  if (DuiLib::CControlUI* picker = CreateBuddySelectControl(className)) return picker;
  return manager_->CreateControl(className);
}

void CDuiSettingWnd::OnCreate() {
  SettingsUpdateGuard guard;
  // A window shown again starts from a new tree.
  controls_ = SettingsControls();
  delete manager_;
  manager_ = new DuiLib::CPaintManagerUI();
  manager_->Init(GetHWND());
  SetWindowIcons();

  DuiLib::CControlUI* root = nullptr;
  if (CGlobalInfo* global = CGlobalInfo::Get()) {
    const Brm::CStringT<wchar_t> layout = global->LoadTextResource(kLayout, "XML");
    if (!layout.IsEmpty()) {
      DuiLib::CDialogBuilder builder;
      root = builder.Create(DuiLib::STRINGorID(layout.c_str()), nullptr, this, manager_);
    }
  }
  if (root == nullptr) {
    WLOG(0) << L"Failed to parse XML";
  }
  manager_->AttachDialog(root);
  manager_->AddNotifier(this);
  ApplyUIFontFace(manager_);
  askedClientWidth_ = LayoutClientWidth();

  BindControls();
  ApplyCreationTexts();
  AdjustLayoutForLanguage();
  RecordWrappingTexts();
  RecordFramedControls();
  InitInviteLanguageControls();
  InitJbhTimeControls();
  InitTspControls();
  InitScheduleForControls();
  BuildTrackingRows(model_.state.panel_tracking);
  UpdatePersonalMeetingIdText();
  BuildRegionCheckboxes();
  FillAuthList();
  ApplyOptionLocks();
  InitAlternateHostPicker();
  UpdateDataToUI();
  UpdatePmiDisabledWarning();
  InitAccessibleNames();
  AttachPasswordTip();
  FitWindowToContent();
  FocusOpeningStop();
}

void CDuiSettingWnd::ApplyCreationTexts() {
  SettingsControls& c = controls_;
  const SettingsState& s = model_.state;
  const SettingsPermissions& p = model_.permissions;
  const CSettingGates& gates = model_.Gates();
  const CGlobalInfo* global = CGlobalInfo::Get();

  // The free plan's duration limit, for a meeting longer than it.
  const bool paid = global != nullptr && global->GetUserProfile().IsPaidUser();
  const bool warn = !paid && model_.GetDuration() > 40 && durationWarningOn_;
  if (c.layout_durationWarning != nullptr && c.lb_needUpgrade != nullptr && c.chk_warningNotShow != nullptr) {
    c.layout_durationWarning->SetVisible(warn);
    c.lb_needUpgrade->SetVisible(warn);
    c.chk_warningNotShow->SetVisible(warn);
    if (global != nullptr) upgradeLink_ = global->GetUserConfig().GetUpgradeLinkInfo();
    const std::wstring text = L"{f 1}" +
                              FormatPlannerString(LoadPlannerString(ids::kUpgrade),
                                                  SafeLinkTarget(upgradeLink_.upgradeLink, L"settings")) +
                              L"{/f}";
    c.lb_needUpgrade->SetText(text.c_str());
    c.chk_warningNotShow->SetText(LoadPlannerString(ids::kWarningNotShow).c_str());
  } else {
    WLOG(2) << L"m_durationWarnLayout or m_linkNeedUpgrade or m_chkWarningNotShow is NULL";
  }

  if (c.link_country_select != nullptr)
    c.link_country_select->SetText(
        (L"{f 1}{a}" + LoadPlannerString(ids::kCountrySelect) + L"{/a}{/f}").c_str());

  // The host client decides what the invitation may hold.
  const bool notes = GetHostClientKind() == 1;  // Notes
  if (notes) SetVisible(c.chk_url_in_location, false);
  if (notes || model_.IsExistingMeeting()) SetVisible(c.chk_invitation_top, false);
  if (c.chk_invitation_top != nullptr) c.chk_invitation_top->SetCheck(ReadPutInvitationAtTheTop());

  if (c.lb_alternatehost != nullptr)
    c.lb_alternatehost->SetText(LoadPlannerString(ids::kAlternateHostsTitle).c_str());
  if (c.edit_3rdPartyAudio != nullptr)
    c.edit_3rdPartyAudio->SetEventMask(c.edit_3rdPartyAudio->GetEventMask() | ENM_CHANGE);
  // The password box takes as many characters as the account's minimum asks.
  if (c.edit_pwd != nullptr && model_.Config() != nullptr) {
    const int minimum = std::min(model_.Config()->GetPasswordMinLength(), kPasswordMaxLength);
    if (minimum > static_cast<int>(c.edit_pwd->GetMaxChar())) c.edit_pwd->SetMaxChar(minimum);
  }

  SetText(c.chk_auto_record, ids::kAutoRecord);
  SetText(c.radiobtn_local_record, ids::kLocalRecord);
  SetText(c.radiobtn_cloud_record, ids::kCloudRecord);
  SetText(c.chk_publicEvent, ids::kPublicEvent);
  if (c.txt_publicEvent != nullptr) {
    const std::wstring url =
        global != nullptr ? SafeLinkTarget(global->GetUserConfig().GetPublicEventListUrl(), L"settings")
                          : std::wstring();
    c.txt_publicEvent->SetText(
        (L"{f 1}{a " + url + L"}" + LoadPlannerString(ids::kPublicEventLink) + L"{/a}{/f}").c_str());
  }

  // The personal meeting ID follows its caption.
  if (c.personal_meetingid != nullptr) {
    personalMeetingIdCaption_ = c.personal_meetingid->GetText().GetData();
    if (!p.pmiNumber.IsEmpty()) {
      const Brm::CStringT<wchar_t> number = FormatMeetingNumber(p.pmiNumber, L"-");
      c.personal_meetingid->SetText((personalMeetingIdCaption_ + number.c_str()).c_str());
    }
  }
  if (c.new_meetingid != nullptr) newMeetingIdCaption_ = c.new_meetingid->GetText().GetData();

  if (c.chk_saveandnotshowagain != nullptr) c.chk_saveandnotshowagain->SetCheck(s.chk_saveandnotshowagain);
  SetText(c.chk_signedinuser, ids::kSignedInUsers);
  const bool auths = gates.IsMeetingAuthSupported() && !p.meetingAuths.empty();
  if (c.chk_signedinuser != nullptr) {
    c.chk_signedinuser->SetVisible(auths);
    c.chk_signedinuser->SetCheck(s.chk_signedinuser);
  }
  if (c.chk_audiowatermark != nullptr) {
    c.chk_audiowatermark->SetVisible(s.chk_signedinuser && p.audioWatermarkSupported && auths);
    c.chk_audiowatermark->SetCheck(gates.IsLocked(12) && p.audioWatermarkSupported);
  }

  if (!gates.IsAlternateHostOffered()) SetVisible(c.panel_alternatehost, false);
  if (!gates.IsDialinCountrySelectable() || p.enableTsp) ShowDialinCountrySelector(false);
}

// Wider windows for the languages whose texts run longer.
void CDuiSettingWnd::AdjustLayoutForLanguage() {
  const LANGID language = winhelpers::UiLanguage();
  if (language == 0x0804) {
    if (controls_.layout_durationWarning != nullptr) controls_.layout_durationWarning->SetFixedHeight(69);
    return;
  }
  switch (PRIMARYLANGID(language)) {
    case LANG_PORTUGUESE:
    case LANG_FRENCH:
      SetClientWidth(570);
      break;
    case LANG_SPANISH:
      SetClientWidth(590);
      SetJbhListWidth(140);
      break;
    case LANG_RUSSIAN:
      SetClientWidth(600);
      break;
    default:
      break;
  }
  switch (PRIMARYLANGID(language)) {
    case LANG_RUSSIAN:
    case LANG_JAPANESE:
    case LANG_GERMAN:
      if (controls_.chk_signedinuser != nullptr)
        controls_.chk_signedinuser->SetToolTip(controls_.chk_signedinuser->GetText().GetData());
      break;
    default:
      break;
  }
}

int CDuiSettingWnd::LayoutClientWidth() {
  HWND window = GetHWND();
  const SIZE size = manager_ != nullptr ? manager_->GetInitSize() : SIZE{0, 0};
  if (window == nullptr || size.cx <= 0) return 0;
  RECT frame = {0, 0, 0, 0};
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
  DuiLib::CHighDpi::AdjustWindowRectExHdpi(&frame, style, FALSE, exStyle, this);
  return DuiLib::CHighDpi::ToLogic(static_cast<int>(size.cx), GetScaleFactor()) - (frame.right - frame.left);
}

void CDuiSettingWnd::SetWindowIcons() {
  CGlobalInfo* global = CGlobalInfo::Get();
  icons_.Set(GetHWND(), global != nullptr ? global->GetResourceModule() : nullptr, kWindowIcon, kWindowIcon);
}

void CDuiSettingWnd::DestroyWindowIcons() {
  icons_.Destroy();
}

void CDuiSettingWnd::OnDestroy() {
  DestroyWindowIcons();
  if (editDomainsWnd_ != nullptr && ::IsWindow(editDomainsWnd_->GetHWND()))
    ::DestroyWindow(editDomainsWnd_->GetHWND());
  ClearAuthList();
  DestroyAlternateHostPicker();
  // The tree goes with the paint manager; nothing may reach it through the
  // bound pointers any more.
  RemovePMIChangeReminder();
  DropTrackingRows();

  pwdTip_.reset();
  controls_ = SettingsControls();
}

void CDuiSettingWnd::BindControls() {
  if (manager_ == nullptr) return;
  DuiLib::CPaintManagerUI& m = *manager_;
  SettingsControls& c = controls_;
  Bind(m, L"rootPanel", L"Container", c.rootPanel);
  Bind(m, L"rootOptionPanel", L"Container", c.rootOptionPanel);
  // Top.
  Bind(m, L"btn_loadSetting", L"Button", c.btn_loadSetting, ids::kLoadSetting);
  Bind(m, L"loadSettingLayout", L"Container", c.loadSettingLayout);
  Bind(m, L"panel_meetingpassword_change_reminder", L"Container", c.panel_meetingpassword_change_reminder);
  Bind(m, L"panel_video_change_reminder", L"Container", c.panel_video_change_reminder);
  Bind(m, L"panel_audio_change_reminder", L"Container", c.panel_audio_change_reminder);
  Bind(m, L"panel_waitingroom_reminder", L"Container", c.panel_waitingroom_reminder);
  Bind(m, L"panel_joinbeforehost_reminder", L"Container", c.panel_joinbeforehost_reminder);
  Bind(m, L"panel_muteuponentry_reminder", L"Container", c.panel_muteuponentry_reminder);
  Bind(m, L"panel_signedinuser_reminder", L"Container", c.panel_signedinuser_reminder);
  Bind(m, L"panel_audiowatermark_reminder", L"Container", c.panel_audiowatermark_reminder);
  Bind(m, L"panel_auto_record_reminder", L"Container", c.panel_auto_record_reminder);
  Bind(m, L"panel_alternatehost_reminder", L"Container", c.panel_alternatehost_reminder);
  Bind(m, L"layout_durationWarning", L"Container", c.layout_durationWarning);
  Bind(m, L"publcEventLayout", L"Container", c.publcEventLayout);
  BindCheckBox(m, L"chk_publicEvent", c.chk_publicEvent);
  Bind(m, L"txt_publicEvent", L"Text", c.txt_publicEvent);
  Bind(m, L"panel_inviteLanguage", L"Container", c.panel_inviteLanguage);
  // Meeting ID.
  Bind(m, L"group_meetingidOption", L"GroupBox", c.group_meetingidOption, ids::kMeetingIdGroup);
  Bind(m, L"new_meetingid", L"Option", c.new_meetingid, ids::kNewMeetingId);
  Bind(m, L"personal_meetingid", L"Option", c.personal_meetingid, ids::kPersonalMeetingId);
  Bind(m, L"panel_meetingid", L"Container", c.panel_meetingid);
  Bind(m, L"panel_disablepmi_warning", L"Container", c.panel_disablepmi_warning);
  Bind(m, L"icon_disablepmi_warning_close", L"Button", c.icon_disablepmi_warning_close);
  Bind(m, L"lb_disablepmi_warning", L"Label", c.lb_disablepmi_warning);
  if (DuiLib::CControlUI* blank = m.FindControl(L"ctl_disablepmi_blank")) c.ctl_disablepmi_blank = blank;
  // Password.
  Bind(m, L"group_meetingPasswordOption", L"GroupBox", c.group_meetingPasswordOption, ids::kPasswordGroup);
  BindCheckBox(m, L"chk_password", c.chk_password, ids::kPassword);
  Bind(m, L"edit_pwd", L"Edit", c.edit_pwd);
  Bind(m, L"lb_passwordhelp", L"Label", c.lb_passwordhelp);
  Bind(m, L"lb_pwderr_info", L"Label", c.lb_pwderr_info, ids::kPasswordError);
  if (c.edit_pwd != nullptr) {
    c.edit_pwd->SetPromptText(LoadPlannerString(ids::kPasswordPrompt).c_str());
    c.edit_pwd->SetValidChars(model_.Gates().IsExtendedPasswordCharsSupported() ? kPasswordCharacters
                                                                                : kPasswordCharactersNarrow);
  }
  if (c.lb_passwordhelp != nullptr)
    c.lb_passwordhelp->SetToolTip(LoadPlannerString(ids::kPasswordHelp).c_str());
  // Video.
  Bind(m, L"group_videoOption", L"GroupBox", c.group_videoOption, ids::kVideoGroup);
  Bind(m, L"lb_videooptionhosttitle", L"Label", c.lb_videooptionhosttitle, ids::kHostVideo);
  Bind(m, L"radiobtn_hostvideoon", L"Option", c.radiobtn_hostvideoon, ids::kVideoOn);
  Bind(m, L"radiobtn_hostvideooff", L"Option", c.radiobtn_hostvideooff, ids::kVideoOff);
  Bind(m, L"lb_videooptionattendeetitle", L"Label", c.lb_videooptionattendeetitle, ids::kAttendeeVideo);
  Bind(m, L"radiobtn_attendeevideoon", L"Option", c.radiobtn_attendeevideoon, ids::kVideoOn);
  Bind(m, L"radiobtn_attendeevideooff", L"Option", c.radiobtn_attendeevideooff, ids::kVideoOff);
  // Both rows' columns are alike in the layout.
  DuiLib::CControlUI* const videoColumns[] = {c.lb_videooptionhosttitle, c.radiobtn_hostvideoon,
                                              c.radiobtn_hostvideooff};
  for (int i = 0; i < 3; ++i)
    videoColumnWidths_[i] = videoColumns[i] != nullptr ? videoColumns[i]->GetFixedWidth() : 0;
  // Audio.
  Bind(m, L"group_audioOption", L"GroupBox", c.group_audioOption, ids::kAudioGroup);
  Bind(m, L"radiobtn_audio_telephony", L"Option", c.radiobtn_audio_telephony, ids::kAudioTelephony);
  Bind(m, L"radiobtn_audio_voip", L"Option", c.radiobtn_audio_voip, ids::kAudioComputer);
  Bind(m, L"radiobtn_audio_both", L"Option", c.radiobtn_audio_both, ids::kAudioBoth);
  Bind(m, L"radiobtn_audio_3rd", L"Option", c.radiobtn_audio_3rd, ids::kAudioThirdParty);
  Bind(m, L"edit_3rdPartyAudio", L"RichEdit", c.edit_3rdPartyAudio);
  Bind(m, L"audioLayout", L"Container", c.audioLayout);
  Bind(m, L"audioSimpleLayout", L"Container", c.audioSimpleLayout);
  Bind(m, L"radiotsp_audio_telephony", L"Option", c.radiotsp_audio_telephony);
  Bind(m, L"combo_tsp", L"Combo", c.combo_tsp);
  // Meeting options.
  Bind(m, L"group_meetingOption", L"GroupBox", c.group_meetingOption);
  Bind(m, L"btn_more", L"Button", c.btn_more, ids::kMoreLess);
  Bind(m, L"btn_less", L"Button", c.btn_less, ids::kMoreLess);
  // One text for both; screen readers hear which way each one goes.
  SetAccessibleDisplayName(c.btn_more, ids::kShowMoreName);
  SetAccessibleDisplayName(c.btn_less, ids::kShowLessName);
  BindCheckBox(m, L"chk_waitingroom", c.chk_waitingroom, ids::kWaitingRoom);
  BindCheckBox(m, L"chk_joinbeforehost", c.chk_joinbeforehost, ids::kJoinBeforeHost);
  Bind(m, L"panel_jbh", L"Container", c.panel_jbh);
  Bind(m, L"combo_jbhtime", L"Combo", c.combo_jbhtime);
  Bind(m, L"lb_jhbbeforestart", L"Label", c.lb_jhbbeforestart, ids::kJbhBeforeStart);
  BindCheckBox(m, L"chk_muteuponentry", c.chk_muteuponentry, ids::kMuteOnEntry);
  BindCheckBox(m, L"chk_signedinuser", c.chk_signedinuser, ids::kSignedInUsers);
  Bind(m, L"combo_authlist", L"Combo", c.combo_authlist);
  Bind(m, L"panel_domain_editor", L"Container", c.panel_domain_editor);
  Bind(m, L"domain_digest", L"Label", c.domain_digest);
  Bind(m, L"link_domain_edit", L"Text", c.link_domain_edit);
  Bind(m, L"panel_auth_deleted_error", L"Container", c.panel_auth_deleted_error);
  Bind(m, L"text_auth_deleted_error", L"Label", c.text_auth_deleted_error);
  BindCheckBox(m, L"chk_audiowatermark", c.chk_audiowatermark, ids::kAudioWatermark);
  Bind(m, L"panel_auto_record", L"Container", c.panel_auto_record);
  BindCheckBox(m, L"chk_auto_record", c.chk_auto_record);
  Bind(m, L"radiobtn_local_record", L"Option", c.radiobtn_local_record);
  Bind(m, L"radiobtn_cloud_record", L"Option", c.radiobtn_cloud_record);
  Bind(m, L"panel_tracking", L"Container", c.panel_tracking);
  // Alternate hosts.
  Bind(m, L"panel_alternatehost", L"Container", c.panel_alternatehost);
  Bind(m, L"lb_alternatehost", L"Label", c.lb_alternatehost, ids::kAlternateHostsTitle);
  c.selectedbox_alternatehost = m.FindControl(L"selectedbox_alternatehost");
  Bind(m, L"lb_alternatehost_error", L"Label", c.lb_alternatehost_error, ids::kAlternateHostRefused);
  // The add-in's preferences.
  BindCheckBox(m, L"chk_url_in_location", c.chk_url_in_location, ids::kUrlInLocation);
  BindCheckBox(m, L"chk_invitation_top", c.chk_invitation_top, ids::kInvitationTop);
  Bind(m, L"lb_inviteLanguage", L"Label", c.lb_inviteLanguage, ids::kInviteLanguage);
  Bind(m, L"combo_inviteLanguage", L"Combo", c.combo_inviteLanguage);
  // Dial-in countries.
  Bind(m, L"panel_country_selector", L"Container", c.panel_country_selector);
  Bind(m, L"country_digest", L"Label", c.country_digest);
  Bind(m, L"link_country_select", L"Text", c.link_country_select);
  // Schedule for.
  Bind(m, L"panel_schedulefor", L"Container", c.panel_schedulefor);
  BindCheckBox(m, L"chk_schedulefor", c.chk_schedulefor, ids::kScheduleFor);
  Bind(m, L"lb_scheduleforname", L"Label", c.lb_scheduleforname);
  Bind(m, L"combo_schedulefor", L"Combo", c.combo_schedulefor);
  // Warnings and buttons.
  Bind(m, L"lb_needUpgrade", L"Text", c.lb_needUpgrade);
  BindCheckBox(m, L"chk_warningNotShow", c.chk_warningNotShow);
  Bind(m, L"btn_continue", L"Button", c.btn_continue, ids::kContinue);
  Bind(m, L"btn_cancel", L"Button", c.btn_cancel, ids::kCancel);
  BindCheckBox(m, L"chk_saveandnotshowagain", c.chk_saveandnotshowagain, ids::kSaveAndNotShowAgain);
  Bind(m, L"panel_bottom_row", L"Container", c.panel_bottom_row);
  // Data-centre regions.
  Bind(m, L"panel_data_center_region", L"Container", c.panel_data_center_region);
  BindCheckBox(m, L"chk_additional_dc_regions", c.chk_additional_dc_regions, ids::kAdditionalRegions);
  Bind(m, L"panel_unchecked_dc_list", L"Container", c.panel_unchecked_dc_list);
  Bind(m, L"panel_dc_list_left", L"Container", c.panel_dc_list_left);
  Bind(m, L"panel_dc_list_right", L"Container", c.panel_dc_list_right);
  Bind(m, L"lb_check_dc_note", L"Label", c.lb_check_dc_note, ids::kCheckRegionNote);
}

void CDuiSettingWnd::FitWindowToContent() {
  HWND window = GetHWND();
  if (window == nullptr) return;
  RECT rc = {};
  DuiLib::CHighDpi::GetWindowRectHdpi(window, &rc, this);
  const RECT work = DuiLib::CHighDpi::GetNearScreenRectHdpi(window, true, GetScaleFactor());
  RECT frame = {0, 0, 0, 0};
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
  const BOOL menu = (style & WS_CHILD) == 0 && ::GetMenu(window) != nullptr;
  DuiLib::CHighDpi::AdjustWindowRectExHdpi(&frame, style, menu, exStyle, this);
  // The width asked for: the layout's (or the language's), widened by as
  // much as a text needs beyond its row (a font is not as wide again at
  // 144 DPI as at 96, so a row that just fits at 96 DPI would cut its last
  // text there) and by the options' scroll bar while it shows. The screen
  // may give the window less; what it got is never asked for again.
  int clientWidth = askedClientWidth_;
  // The rows that a narrower screen squeezes (the video rows' columns, the
  // check boxes that wrap) in a client area `width` pixels wide, less
  // `bar` beside the options' scroll bar.
  const auto fitRows = [this](int width, int bar) {
    FitVideoColumns(width, bar);
    FitFramedControls(width, bar);
    FitWrappingTexts(width, bar);
    FitDomainDigest(width, bar);
  };
  // They ask for the layout's widths and each text on one line, whatever
  // a narrower screen made of them before.
  fitRows(0, 0);
  // The client width in pixels that a text needs beyond the width asked
  // for; 0 where none does.
  int neededPixels = 0;
  if (controls_.rootPanel != nullptr && manager_ != nullptr && clientWidth > 0) {
    const int scale = static_cast<int>(GetScaleFactor());
    // The audio choices ask for the arrangement their count gives them,
    // whatever a narrower screen made of it before.
    const int need = std::max(NeededWidth(controls_.rootPanel, manager_), AudioChoicesNeededWidth());
    const int missing = need - DuiLib::CHighDpi::ToPixel(askedClientWidth_, GetScaleFactor());
    if (missing > 0) {
      clientWidth += (missing * 100 + scale - 1) / scale;
      neededPixels = need;
    }
  }
  // The client width in pixels that the screen gives a window asking for
  // `asked` logical units, `bar` more for the options' scroll bar, with the
  // frame the window has now: where a text widened the window, never less
  // than it needs, however the frame's logical units round to pixels.
  constexpr UINT kPixels = 100;
  const RECT screen = DuiLib::CHighDpi::GetNearScreenRectHdpi(window, true, kPixels);
  RECT outer = {}, client = {};
  ::GetWindowRect(window, &outer);
  ::GetClientRect(window, &client);
  const LONG framePixels = (outer.right - outer.left) - (client.right - client.left);
  const auto givenClient = [&](int asked, int bar) {
    const RECT wanted = {rc.left, 0, rc.left + asked + bar + (frame.right - frame.left), 0};
    const RECT pixels = DuiLib::CHighDpi::ToPixel(wanted, GetScaleFactor());
    LONG width = pixels.right - pixels.left - framePixels;
    if (neededPixels > 0)
      width = std::max<LONG>(width, neededPixels + DuiLib::CHighDpi::ToPixel(bar, GetScaleFactor()));
    return static_cast<int>(std::min(width, screen.right - screen.left - framePixels));
  };
  int options = 0, content = 0;
  const auto sumHeights = [&] {
    options = RowsHeight(controls_.rootOptionPanel, 0);
    if (controls_.rootOptionPanel != nullptr) controls_.rootOptionPanel->SetFixedHeight(options);
    content = 0;
    if (controls_.rootPanel != nullptr) {
      // The first row of the root panel is the option panel just summed.
      content = RowsHeight(controls_.rootPanel, 1);
      if (controls_.rootPanel->GetCount() > 0) content += options;
      controls_.rootPanel->SetFixedHeight(content);
    }
  };
  if (clientWidth > 0) fitRows(givenClient(clientWidth, 0), 0);
  sumHeights();
  // The audio choices take the room the given width leaves them; where
  // that makes the options scroll, the room the scroll bar leaves. The
  // arrangement is chosen before it is applied, so that the choices (and
  // the one among them that has the focus) move only when it changes.
  DuiLib::CContainerUI* group = controls_.group_audioOption;
  if (clientWidth > 0 && group != nullptr && group->IsVisible()) {
    int columns = AudioColumnsFor(givenClient(clientWidth, 0), 0);
    const int taller = AudioGroupHeightFor(columns) - AudioGroupHeightFor(audioColumns_);
    if (controls_.rootOptionPanel != nullptr &&
        content + taller + (frame.bottom - frame.top) > work.bottom - work.top) {
      controls_.rootOptionPanel->EnableScrollBar(true, false);
      if (DuiLib::CScrollBarUI* bar = controls_.rootOptionPanel->GetVerticalScrollBar()) {
        columns = AudioColumnsFor(givenClient(clientWidth, bar->GetFixedWidth()), bar->GetFixedWidth(true));
      }
    }
    if (SetAudioColumns(columns)) sumHeights();
  }
  // Where the options scroll, the window widens by their scroll bar, which
  // takes its room from the rows beside it.
  if (clientWidth > 0 && controls_.rootOptionPanel != nullptr &&
      content + (frame.bottom - frame.top) > work.bottom - work.top) {
    controls_.rootOptionPanel->EnableScrollBar(true, false);
    if (DuiLib::CScrollBarUI* bar = controls_.rootOptionPanel->GetVerticalScrollBar()) {
      fitRows(givenClient(clientWidth, bar->GetFixedWidth()), bar->GetFixedWidth(true));
      sumHeights();
    }
  }
  int barWidth = 0;  // logical
  if (content > 0) {
    const int height = content + (frame.bottom - frame.top);
    const int excess = height - (work.bottom - work.top);
    // Options taller than the work area scroll inside the window, so that
    // the buttons under them stay in view.
    if (controls_.rootOptionPanel != nullptr) {
      controls_.rootOptionPanel->EnableScrollBar(excess > 0, false);
      if (excess > 0) controls_.rootOptionPanel->SetFixedHeight(std::max(options - excess, 0));
      DuiLib::CScrollBarUI* bar = controls_.rootOptionPanel->GetVerticalScrollBar();
      // The scroll bar takes its room from the options beside it: the
      // window widens by as much while it shows, so that no option's text
      // is cut.
      if (excess > 0 && bar != nullptr) barWidth = bar->GetFixedWidth();
    }
    if (excess > 0) {
      if (controls_.rootPanel != nullptr) controls_.rootPanel->SetFixedHeight(content - excess);
      rc.top = work.top;
      rc.bottom = work.bottom;
    } else {
      // A window that grows keeps its top only while it still fits below
      // it; otherwise it moves up so that none of it leaves the work area.
      rc.top = std::max(work.top, std::min(rc.top, work.bottom - height));
      rc.bottom = rc.top + height;
    }
  } else if (rc.bottom - rc.top > work.bottom - work.top) {
    rc.top = work.top;
    rc.bottom = work.bottom;
  }
  // Placed in pixels, inside the work area: a window that widened (the
  // scroll bar's room, a new DPI) moves left as far as it must, and no edge
  // rounded from logical units leaves the work area by a pixel.
  RECT placed = DuiLib::CHighDpi::ToPixel(rc, GetScaleFactor());
  const LONG width = clientWidth > 0 ? givenClient(clientWidth, barWidth) + framePixels
                                     : std::min(placed.right - placed.left, screen.right - screen.left);
  const LONG height = std::min(placed.bottom - placed.top, screen.bottom - screen.top);
  placed.left = std::max(screen.left, std::min(placed.left, screen.right - width));
  placed.top = std::max(screen.top, std::min(placed.top, screen.bottom - height));
  DuiLib::CHighDpi::SetWindowPosHdpi(window, nullptr, placed.left, placed.top, width, height,
                                     SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE, kPixels, this);
}

void CDuiSettingWnd::Notify(DuiLib::TNotifyUI& msg) {
  // Enter and Escape, as in the component's other windows: Enter confirms
  // only while Continue could be pressed.
  if (msg.sType == L"dialogidok") {
    const DuiLib::CButtonUI* button = controls_.btn_continue;
    if (button != nullptr && button->IsVisible() && button->IsEnabled()) OnOK();
    return;
  }
  if (msg.sType == L"dialogidcancel") {
    OnCancel();
    return;
  }
  // The rows take other pixels at a new DPI and the work area other
  // logical units: the window asks for its logical width again (not the
  // width a smaller screen left it) and is fitted to its rows again (the
  // options scroll if need be), so that Continue and Cancel stay inside it,
  // whether the system resized it or not.
  if (msg.sType == L"dpi_changed") {
    SetDpiAndScaleFactor(manager_);
    MeasureAutoWidthsAgain(manager_ != nullptr ? manager_->GetRoot() : nullptr);
    FitWindowToContent();
    return;
  }
  if (AnswerAccNameQuery(msg)) return;
  if (msg.pSender == nullptr) return;
  if (HandlePmiNotify(msg) || HandleTrackingNotify(msg)) return;
  const bool handled = HandleAuthAndRecordNotify(msg) || HandleOptionNotify(msg);
  ShowReminderForChange(msg);
  if (handled) return;
  if (HandleAlternateHostNotify(msg)) return;
  if (msg.sType == L"click") {
    if (msg.pSender == controls_.btn_continue) {
      OnOK();
    } else if (msg.pSender == controls_.btn_cancel) {
      OnCancel();
    }
  }
}

void CDuiSettingWnd::OnOK() {
  // The countries being chosen would be lost: the picker answers first.
  if (countryPicker_ != nullptr && ::IsWindowVisible(countryPicker_->GetHWND())) return;
  if (!ValidateRegionSelection()) {
    if (controls_.lb_check_dc_note != nullptr)
      CPluginAccNotifyCenter::Instance().Announce(controls_.lb_check_dc_note->GetText().GetData());
    return;
  }
  SettingsState& s = model_.state;
  const SettingsPermissions& p = model_.permissions;
  const SettingsControls& c = controls_;
  if (c.chk_saveandnotshowagain != nullptr) {
    WriteShowSetting(!c.chk_saveandnotshowagain->IsSelected(),
                     model_.IsOwnerScheduleForHost() ? p.scheduleForHost.email.c_str() : nullptr);
  }
  if (c.chk_warningNotShow != nullptr && c.chk_warningNotShow->IsVisible() &&
      c.chk_warningNotShow->IsSelected())
    WriteWarningShown(ids::kUpgrade, false);
  // The texts of the commit's error 3105.
  s.m_strScheduleForDisplayName = L"";
  if (c.new_meetingid != nullptr) s.m_strNewMeetingIdLabel = c.new_meetingid->GetText().GetData();
  ReadScheduleForChoice();
  ReadTrackingRows();
  ReadInvitationLanguage();
  ReadAlternateHosts();
  UpdateUIToData();
  Close(kSettingContinue);
}

void CDuiSettingWnd::OnCancel() {
  Close(kSettingCancelled);
}
