// CDuiSettingWnd: the meeting-settings window, a modal toolkit window over
// the settings model.
//
// It builds its model from the process-wide state: the account's
// configuration, profile and schedule-for list (CGlobalInfo; without it the
// model keeps its own defaults), the meeting client's capability mask, asked
// anew at each gate test, and the invitation language of the user's UI
// language.
//
// A window that the commit does not show leaves the model as it was built
// and set: GetData then gives the defaults and the given settings. ShowModal
// builds the window from layout 101 of the resource module; every control of
// the layout is optional (a missing one leaves its pointer null and every
// step that would use it is skipped), and a layout that does not build
// leaves an empty window that the close box still closes (answer 0).
// Only Continue (answer 1) reads the controls back into the model.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "brm/text/cstring.h"
#include "duilib/markup/dialog_builder.h"
#include "duilib/window/notify_ui.h"
#include "duilib/window/window_wnd.h"
#include "meetplanner/windows/pwd_tip.h"
#include "meetplanner/windows/window_icons.h"
#include "settings/country_names.h"

#include "meetplanner/records/person_entry.h"
#include "settings/data_center_region_item.h"
#include "settings/edit_domains_wnd.h"
#include "settings/select_countries.h"
#include "settings/settings_model.h"

namespace DuiLib {
class CButtonUI;
class CCheckBoxUI;
class CComboUI;
class CContainerUI;
class CControlUI;
class CEditUI;
class CGroupBoxUI;
class CIconUI;
class CLabelUI;
class COptionUI;
class CPaintManagerUI;
class CRichEditUI;
class CTextUI;
}  // namespace DuiLib
class CBuddySelectBoxUI;
class CBuddySelectHandler;

class CPMIChangeReminder;
class TrackingFieldRow;

// Raised while the window sets its own controls (its creation, a change of
// the meeting-ID choice), so that the handlers meant for the user's changes
// stay quiet. One count per process; not a lock.
class SettingsUpdateGuard {
 public:
  SettingsUpdateGuard() { ++count_; }
  ~SettingsUpdateGuard() { --count_; }
  SettingsUpdateGuard(const SettingsUpdateGuard&) = delete;
  SettingsUpdateGuard& operator=(const SettingsUpdateGuard&) = delete;
  // No window is setting its own controls.
  static bool IsIdle() { return count_ == 0; }

 private:
  static inline std::int64_t count_ = 0;
};

// ShowModal's answers.
constexpr UINT kSettingClosed = 0;     // the close box or the system menu
constexpr UINT kSettingContinue = 1;   // Continue: the choices were read back
constexpr UINT kSettingCancelled = 2;  // Cancel
constexpr UINT kSettingRefused = 7;    // a window that ended as refused

// One pointer per named control of layout 101, each named after its
// control; null while the window does not exist or the layout lacks it.
struct SettingsControls {
  // Top of the window.
  DuiLib::CContainerUI* rootPanel = nullptr;
  DuiLib::CContainerUI* rootOptionPanel = nullptr;
  DuiLib::CButtonUI* btn_loadSetting = nullptr;
  DuiLib::CContainerUI* loadSettingLayout = nullptr;
  DuiLib::CContainerUI* panel_meetingpassword_change_reminder = nullptr;
  DuiLib::CContainerUI* panel_video_change_reminder = nullptr;
  DuiLib::CContainerUI* panel_audio_change_reminder = nullptr;
  DuiLib::CContainerUI* panel_waitingroom_reminder = nullptr;
  DuiLib::CContainerUI* panel_joinbeforehost_reminder = nullptr;
  DuiLib::CContainerUI* panel_muteuponentry_reminder = nullptr;
  DuiLib::CContainerUI* panel_signedinuser_reminder = nullptr;
  DuiLib::CContainerUI* panel_audiowatermark_reminder = nullptr;
  DuiLib::CContainerUI* panel_auto_record_reminder = nullptr;
  DuiLib::CContainerUI* panel_alternatehost_reminder = nullptr;
  DuiLib::CContainerUI* layout_durationWarning = nullptr;
  DuiLib::CContainerUI* publcEventLayout = nullptr;
  DuiLib::CCheckBoxUI* chk_publicEvent = nullptr;
  DuiLib::CTextUI* txt_publicEvent = nullptr;
  DuiLib::CContainerUI* panel_inviteLanguage = nullptr;
  // Meeting ID.
  DuiLib::CGroupBoxUI* group_meetingidOption = nullptr;
  DuiLib::COptionUI* new_meetingid = nullptr;
  DuiLib::COptionUI* personal_meetingid = nullptr;
  DuiLib::CContainerUI* panel_meetingid = nullptr;
  DuiLib::CContainerUI* panel_disablepmi_warning = nullptr;
  DuiLib::CButtonUI* icon_disablepmi_warning_close = nullptr;  // closes the warning for good
  DuiLib::CLabelUI* lb_disablepmi_warning = nullptr;
  DuiLib::CControlUI* ctl_disablepmi_blank = nullptr;
  // Password.
  DuiLib::CGroupBoxUI* group_meetingPasswordOption = nullptr;
  DuiLib::CCheckBoxUI* chk_password = nullptr;
  DuiLib::CEditUI* edit_pwd = nullptr;
  DuiLib::CLabelUI* lb_passwordhelp = nullptr;
  DuiLib::CLabelUI* lb_pwderr_info = nullptr;
  // Video.
  DuiLib::CGroupBoxUI* group_videoOption = nullptr;
  DuiLib::CLabelUI* lb_videooptionhosttitle = nullptr;
  DuiLib::COptionUI* radiobtn_hostvideoon = nullptr;
  DuiLib::COptionUI* radiobtn_hostvideooff = nullptr;
  DuiLib::CLabelUI* lb_videooptionattendeetitle = nullptr;
  DuiLib::COptionUI* radiobtn_attendeevideoon = nullptr;
  DuiLib::COptionUI* radiobtn_attendeevideooff = nullptr;
  // Audio.
  DuiLib::CGroupBoxUI* group_audioOption = nullptr;
  DuiLib::COptionUI* radiobtn_audio_telephony = nullptr;
  DuiLib::COptionUI* radiobtn_audio_voip = nullptr;
  DuiLib::COptionUI* radiobtn_audio_both = nullptr;
  DuiLib::COptionUI* radiobtn_audio_3rd = nullptr;
  DuiLib::CRichEditUI* edit_3rdPartyAudio = nullptr;
  DuiLib::CContainerUI* audioLayout = nullptr;
  DuiLib::CContainerUI* audioSimpleLayout = nullptr;
  DuiLib::COptionUI* radiotsp_audio_telephony = nullptr;
  DuiLib::CComboUI* combo_tsp = nullptr;
  // Meeting options.
  DuiLib::CGroupBoxUI* group_meetingOption = nullptr;
  DuiLib::CButtonUI* btn_more = nullptr;
  DuiLib::CButtonUI* btn_less = nullptr;
  DuiLib::CCheckBoxUI* chk_waitingroom = nullptr;
  DuiLib::CCheckBoxUI* chk_joinbeforehost = nullptr;
  DuiLib::CContainerUI* panel_jbh = nullptr;
  DuiLib::CComboUI* combo_jbhtime = nullptr;
  DuiLib::CLabelUI* lb_jhbbeforestart = nullptr;
  DuiLib::CCheckBoxUI* chk_muteuponentry = nullptr;
  DuiLib::CCheckBoxUI* chk_signedinuser = nullptr;
  DuiLib::CComboUI* combo_authlist = nullptr;
  DuiLib::CContainerUI* panel_domain_editor = nullptr;
  DuiLib::CLabelUI* domain_digest = nullptr;
  DuiLib::CTextUI* link_domain_edit = nullptr;
  DuiLib::CContainerUI* panel_auth_deleted_error = nullptr;
  DuiLib::CLabelUI* text_auth_deleted_error = nullptr;
  DuiLib::CCheckBoxUI* chk_audiowatermark = nullptr;
  DuiLib::CContainerUI* panel_auto_record = nullptr;
  DuiLib::CCheckBoxUI* chk_auto_record = nullptr;
  DuiLib::COptionUI* radiobtn_local_record = nullptr;
  DuiLib::COptionUI* radiobtn_cloud_record = nullptr;
  DuiLib::CContainerUI* panel_tracking = nullptr;
  // Alternate hosts.
  DuiLib::CContainerUI* panel_alternatehost = nullptr;
  DuiLib::CLabelUI* lb_alternatehost = nullptr;
  DuiLib::CControlUI* selectedbox_alternatehost = nullptr;
  DuiLib::CLabelUI* lb_alternatehost_error = nullptr;  // why a typed text was refused
  // The add-in's preferences.
  DuiLib::CCheckBoxUI* chk_url_in_location = nullptr;
  DuiLib::CCheckBoxUI* chk_invitation_top = nullptr;
  DuiLib::CLabelUI* lb_inviteLanguage = nullptr;
  DuiLib::CComboUI* combo_inviteLanguage = nullptr;
  // Dial-in countries.
  DuiLib::CContainerUI* panel_country_selector = nullptr;
  DuiLib::CLabelUI* country_digest = nullptr;
  DuiLib::CTextUI* link_country_select = nullptr;
  // Schedule for.
  DuiLib::CContainerUI* panel_schedulefor = nullptr;
  DuiLib::CCheckBoxUI* chk_schedulefor = nullptr;
  DuiLib::CLabelUI* lb_scheduleforname = nullptr;
  DuiLib::CComboUI* combo_schedulefor = nullptr;
  // Warnings and buttons.
  DuiLib::CTextUI* lb_needUpgrade = nullptr;
  DuiLib::CCheckBoxUI* chk_warningNotShow = nullptr;
  DuiLib::CButtonUI* btn_continue = nullptr;
  DuiLib::CButtonUI* btn_cancel = nullptr;
  DuiLib::CCheckBoxUI* chk_saveandnotshowagain = nullptr;
  DuiLib::CContainerUI* panel_bottom_row = nullptr;  // that check box, Cancel and Continue
  // Data-centre regions.
  DuiLib::CContainerUI* panel_data_center_region = nullptr;
  DuiLib::CCheckBoxUI* chk_additional_dc_regions = nullptr;
  DuiLib::CContainerUI* panel_unchecked_dc_list = nullptr;
  DuiLib::CContainerUI* panel_dc_list_left = nullptr;
  DuiLib::CContainerUI* panel_dc_list_right = nullptr;
  DuiLib::CLabelUI* lb_check_dc_note = nullptr;
};

class CDuiSettingWnd : public DuiLib::CWindowWnd,
                       public DuiLib::INotifyUI,
                       public DuiLib::IDialogBuilderCallback,
                       public ISchedulePwdValidateSink,
                       public ICountrySelectionDoneSink,
                       public IDomainsEditDoneSink {
 public:
  // `ownerText`: the appointment owner's addresses, a JSON array of objects
  // with "smtp". An empty `meetingKey` is a new meeting.
  CDuiSettingWnd(const Brm::CStringT<wchar_t>& ownerText, const Brm::CStringT<wchar_t>& meetingKey);
  ~CDuiSettingWnd() override;
  CDuiSettingWnd(const CDuiSettingWnd&) = delete;
  CDuiSettingWnd& operator=(const CDuiSettingWnd&) = delete;

  // "duration" and "recurrence" of the appointment JSON.
  void SetAppointmentInfo(const Brm::CStringT<wchar_t>& appointmentInfo) {
    model_.SetAppointmentInfo(appointmentInfo);
  }
  // A JSON array of {"email", "displayName"}.
  void SetInvitees(const Brm::CStringT<wchar_t>& invitees) { model_.SetInvitees(invitees); }
  // Taken when not empty.
  void SetInvitationLanguage(Brm::CStringT<wchar_t> language) { model_.SetInvitationLanguage(language); }
  void GetInvitationLanguage(Brm::CStringT<wchar_t>& language) const {
    language = model_.GetInvitationLanguage();
  }

  // A meeting's settings JSON into the window's state.
  void SetData(const Brm::CStringT<wchar_t>& settings) { model_.SetData(settings); }
  // The window's choices as settings JSON; the defaults for a window never
  // shown, with a password drawn by the account's rules where one is on (no
  // one was there to type it). False when that password cannot be drawn:
  // the settings are written without it and must not be sent.
  bool GetData(Brm::CStringT<wchar_t>& settings) {
    const bool complete = shown_ || model_.GenerateMissingPassword();
    settings = model_.GetData();
    return complete;
  }
  // After SetData: whether the settings differ from the profile's defaults,
  // applying the user's stored defaults to a new meeting.
  void UpdateDiffFromProfile(const Brm::CStringT<wchar_t>& settings) {
    model_.UpdateDiffFromProfile(settings);
  }
  static bool IsSettingChanged(const Brm::CStringT<wchar_t>& oldSettings,
                               const Brm::CStringT<wchar_t>& newSettings) {
    return CSettingsModel::IsSettingChanged(oldSettings, newSettings);
  }
  // The show-setting switch, of the schedule-for host when the owner is one.
  bool IsShowSettingEnabled() const { return model_.IsShowSettingEnabled(); }
  bool IsUsePMI() const { return model_.IsUsePMI(); }
  // Writes, updates or removes the user's stored defaults.
  void StoreDefaultSettings() { model_.StoreDefaultSettings(); }

  // The texts of the commit's error 3105, set when the user confirms.
  void GetErrorLinkText(Brm::CStringT<wchar_t>& text) const {
    text = model_.state.m_strScheduleForDisplayName;
  }
  void GetErrorContactText(Brm::CStringT<wchar_t>& text) const { text = model_.state.m_strNewMeetingIdLabel; }

  // Shows the window modally over `parent` (may be null) and answers
  // kSettingContinue, kSettingCancelled or kSettingClosed; kSettingClosed
  // too when the window cannot be created.
  UINT ShowModal(HWND parent);

  // The toolkit's side.
  void Notify(DuiLib::TNotifyUI& msg) override;
  DuiLib::CControlUI* CreateControl(LPCWSTR className) override;
  DuiLib::CPaintManagerUI* GetPaintManager() const { return manager_; }
  const SettingsControls& Controls() const { return controls_; }

  // The model's state into the controls, and back.
  void UpdateDataToUI();
  void UpdateUIToData();
  // Disables the control of each setting the profile's lock word fixes.
  void ApplyOptionLocks();
  // Lock bit n of the profile's lock word; off without a profile.
  bool IsOptionLocked(int bit) const;

  // Where the window asks the meeting client's capability mask: the
  // component's ClientCapabilities by default (checked once per commit);
  // null restores it. Returns the previous source.
  using CapabilitySource = std::uint32_t (*)();
  static CapabilitySource SetCapabilitySource(CapabilitySource source);

  // The keyboard's focus (setting_wnd_focus.cpp): the window opens on its
  // first Tab stop; a control that hid itself, or was taken away, with the
  // focus hands it to the first of `next` that can take it (an option by
  // its group's selected one). Nothing while a control has the focus.
  void FocusOpeningStop();
  void HandFocusOn(std::initializer_list<DuiLib::CControlUI*> next);

  // More and Less, and the heights of the option groups that follow from
  // what shows (setting_wnd_options.cpp). Each refits the window.
  void SetMoreOptionsExpanded(bool expanded);
  bool IsMoreOptionsExpanded() const { return moreOptionsExpanded_; }
  void RelayoutMeetingOptions();
  // The audio choices: their arrangement and their group's height
  // (setting_wnd_audio.cpp).
  void RelayoutAudioOptions();
  // A visible word-wrapped label, and its parent, take the height its text
  // needs across "rootPanel", within the label's minimum and maximum.
  bool FitLabelHeight(DuiLib::CLabelUI* label);

  // The password and the Continue button (setting_wnd_password.cpp).
  bool ValidatePassword();
  void UpdateContinueButton();
  void UpdatePasswordHelp();
  void OnPasswordCheckChanged();
  void ApplyPmiPasswordRules();
  // The password-rule tip under "edit_pwd" (setting_wnd_pwd_tip.cpp).
  void AttachPasswordTip();
  void OnPwdValidateChanged() override;
  CSchedulerPwdTipHelper* GetPasswordTip() const { return pwdTip_.get(); }

  // The additional data-centre regions (setting_wnd_regions.cpp).
  void BuildRegionCheckboxes();
  void OnAdditionalRegionsChanged();
  // False, with the note shown, while the option is checked and no region
  // is; true when the layout lacks the option.
  bool ValidateRegionSelection();
  void ClearRegionControls();
  // A new meeting's regions again, for the host now chosen.
  void RefreshRegionsForNewMeeting();
  // The state's region choice into the check boxes, and back.
  void ShowRegionChoice();
  void ReadRegionChoice();
  const std::vector<DataCenterRegionItem>& RegionItems() const { return regionItems_; }

  // The dial-in countries (setting_wnd_countries.cpp): the names of the
  // resource module's country list, the picker (made once, living as long
  // as the window) and its result.
  const CountryNameMap& CountryNames() const { return countryNames_; }
  const CountryNameMap& CountryCodes() const { return countryCodes_; }
  // Opens the picker over the window with the state's dial-in countries,
  // or brings an open one to the front; false when it has no window.
  bool ShowCountrySelector();
  CSelectCountries* GetCountryPicker() const { return countryPicker_.get(); }
  // The picker's Done: the chosen codes in the order chosen, and the
  // toll-free choice, into the state.
  void OnCountrySelectionDone(const std::vector<Brm::CStringT<wchar_t>>& countries,
                              bool includeTollfree) override;

  // The names screen readers hear (setting_wnd_names.cpp).
  void InitAccessibleNames();
  void UpdateJbhAccessibleNames();

  // The account's tracking fields, one row each (setting_wnd_tracking.cpp).
  void BuildTrackingRows(const std::vector<TrackingFieldItem>& items);
  void ClearTrackingRows();
  void PushTrackingValuesToRows();
  const std::vector<TrackingFieldRow*>& TrackingRows() const { return trackingRows_; }

  // The meeting-ID choice, the schedule-for host and the personal meeting
  // ID's notices (setting_wnd_pmi.cpp).
  void OnMeetingIdOptionChanged();
  // The chosen host's personal meeting ID takes its own stored settings,
  // from the schedule-for list's cache or from the meeting client.
  void LoadPMISettings();
  void ApplyScheduleForHost();
  void OnScheduleForChanged();
  // The e-mail of the host chosen in "combo_schedulefor"; empty unless
  // "chk_schedulefor" is checked and the list shows a choice.
  Brm::CStringT<wchar_t> GetSelectedScheduleForEmail() const;
  void UpdatePersonalMeetingIdText();
  const Brm::CStringT<wchar_t>& ShownPmi() const { return shownPmi_; }
  // Shows the reminder bar in `panel` after the user changed an option of
  // a meeting on the personal meeting ID; once per window.
  void ShowPMIChangeReminder(DuiLib::CContainerUI* panel);
  void RemovePMIChangeReminder();
  CPMIChangeReminder* PMIChangeReminder() const { return pmiChangeReminder_; }
  void OnPMIChangeReminderLink();
  void UpdatePmiDisabledWarning();
  void OnCloseDisablePMIWarning();
  // "btn_loadSetting": back to the profile's defaults, forgetting the
  // user's stored ones.
  void OnRestoreProfileDefaults();

  // Who may join: signed-in users, the account's authentication options
  // and the sign-in domains of a domain option (setting_wnd_auth.cpp).
  bool IsMeetingAuthOffered() const;
  // The copy of the option that the selected item of the list holds; null
  // without a selection. Domain edits change that copy.
  MeetingAuthItem* GetSelectedAuthItem() const;
  void ClearAuthList();
  void FillAuthList();
  void UpdateDomainDigest(const std::wstring& domains);
  // In a client area `clientWidth` pixels wide (less `barWidth` beside the
  // options' scroll bar) the digest is shortened to what its row leaves
  // it; 0 shows it whole.
  void FitDomainDigest(int clientWidth, int barWidth);
  void UpdateAuthDomainControls();
  // The meeting was loaded with an option the account no longer offers,
  // and another option is selected.
  bool IsLoadedAuthOptionReplaced() const;
  // The meeting's withdrawn option leaves the list (the meeting ID changed).
  void DropLoadedAuthOption();
  void OpenDomainEditor();
  void OnDomainsEditDone(const std::wstring& domains) override;
  void OnSignedInUsersChanged();
  void OnAuthOptionChosen();
  CEditDomainsWnd* GetDomainEditor() const { return editDomainsWnd_.get(); }

  // Automatic recording, the public event, the account's links and the
  // dial-in country summary (setting_wnd_record.cpp).
  void ShowAutoRecording();
  void OnAutoRecordChanged();
  void ReadAutoRecording();
  void OnPublicEventChanged();
  void OnPublicEventLink();
  void OnUpgradeLink();
  void ShowDialinCountrySelector(bool show);
  // Where the account chooses its dial-in countries, the country row shows
  // with the telephone audio the window shows (which may be ahead of the
  // state).
  void ShowCountryRowForShownAudio();
  // Opens the dial-in country picker (ShowCountrySelector).
  void OnCountrySelectLink();

  // The alternate hosts (setting_wnd_alternate_hosts.cpp).
  // The appointment's invitees, then the remembered alternate hosts that
  // are no invitee (compared ignoring case).
  void GetAlternateHostCandidates(std::vector<PersonEntry>& candidates) const;
  // The first invitee's name for the address (ignoring case), else the address.
  Brm::CStringT<wchar_t> GetDisplayNameForEmail(const Brm::CStringT<wchar_t>& email) const;
  void AddAlternateHostItem(const Brm::CStringT<wchar_t>& email);
  // Typed addresses followed by ';' or a blank become items; with `force`
  // the last one too.
  void ConvertTypedAlternateHosts(bool force);
  // The valid addresses of the items, each once.
  void CollectAlternateHosts(std::vector<Brm::CStringT<wchar_t>>& emails) const;
  // Kept for alternateHosts.json, written after a commit that succeeded.
  void RememberAlternateHosts(const std::vector<Brm::CStringT<wchar_t>>& emails) const;
  CBuddySelectBoxUI* GetAlternateHostBox() const;
  CBuddySelectHandler* GetAlternateHostPicker() const { return buddySelectHandler_; }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"DUIMainFrame"; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnCreate();
  void OnDestroy();
  // Icon 125 of the resource module, small and big, in the window's frame.
  void SetWindowIcons();
  void DestroyWindowIcons();
  void BindControls();
  // The texts and first visibility that the window sets at its creation.
  void ApplyCreationTexts();
  void AdjustLayoutForLanguage();
  // The client width the window asks for from now on (logical units);
  // FitWindowToContent gives it to the window.
  void SetClientWidth(int width) { askedClientWidth_ = width; }
  // The client width of the layout's window size (logical units).
  int LayoutClientWidth();
  void SetJbhListWidth(int width);
  // Sums the visible rows of the option panels and fits the window's height
  // to them inside the work area.
  void FitWindowToContent();
  void OnOK();
  void OnCancel();
  // The lists' entries, filled once at creation.
  void InitTspControls();
  void InitInviteLanguageControls();
  void InitJbhTimeControls();
  // The join-before-host time list and its label.
  void ShowJbhTimeRow(bool show);
  // Selects entry `index` of `list`; nothing for an index past the last.
  static void SelectEntry(DuiLib::CComboUI* list, int index);
  // The selected entry, -1 for none or no list.
  static int GetEntry(const DuiLib::CComboUI* list);
  // Selects the entry of that language code; none when it is not listed.
  void SelectInvitationLanguage(const Brm::CStringT<wchar_t>& code);
  // The chosen invitation language, into the state.
  void ReadInvitationLanguage();
  // The join-before-host time chosen in its list, into the state.
  void ReadJbhTime();
  // With two provider accounts: whether the list names the second.
  bool IsSecondTspAccountChosen() const;
  void ShowTspList(bool show);
  bool IsTspListShown() const;
  // The audio choices shown.
  std::uint64_t CountVisibleAudioChoices() const;
  // Puts the choices into one row or into their tile, as `audioColumns_` says.
  void PlaceAudioChoices();
  // The width in pixels that the choices need in the arrangement their
  // count gives them, with what the boxes round them take; 0 without them.
  int AudioChoicesNeededWidth();
  // The arrangement that fits the choices into a window whose client area
  // is `clientWidth` pixels wide, less `barWidth` for the options' scroll
  // bar; the present one where that cannot be told.
  int AudioColumnsFor(int clientWidth, int barWidth);
  // The audio group's height with the choices in `columns`.
  int AudioGroupHeightFor(int columns);
  // Arranges the choices in `columns`; true when that changed anything.
  bool SetAudioColumns(int columns);
  // The texts that wrap where their row leaves them too little width
  // (setting_wnd_wrapping.cpp): the long check boxes, the personal meeting
  // ID's choice, the dial-in countries' summary, each tracking field's name,
  // and the marked-up texts of the duration warning and the reminder bar.
  // In a client area `clientWidth` pixels wide (less `barWidth` for those
  // among the options, beside their scroll bar) each keeps its text on one
  // line where its row leaves room for it, else wraps it, what holds it
  // grown by its lines after the first (a marked-up text's, by its lines
  // beyond the room its layout gives them); 0 puts each on one line, at the
  // layout's sizes. The boxes that sum their rows grow by as much.
  void FitWrappingTexts(int clientWidth, int barWidth);
  // The lists and edits of a fixed width beside other controls, and each
  // tracking row's value box (setting_wnd_framed_widths.cpp): in a client
  // area `clientWidth` pixels wide (less `barWidth` for the options' scroll
  // bar) each as wide as its layout says where its row leaves that; else
  // the label beside it gives up the room beyond its text, and the box what
  // its row still lacks, so that neither it nor what stands beside it
  // leaves the row. 0 gives the layout's widths.
  void FitFramedControls(int clientWidth, int barWidth);
  // The video rows' label and choices, which stand in columns
  // (setting_wnd_video_columns.cpp): in a client area `clientWidth` pixels
  // wide (less `barWidth` for the options' scroll bar) at the layout's
  // widths where those fit, else narrowed by what the row lacks, each
  // column no narrower than its widest text; 0 gives the layout's widths.
  void FitVideoColumns(int clientWidth, int barWidth);
  // The pixels that the wrapped texts inside `panel` add to its rows.
  int WrappedHeight(DuiLib::CControlUI* panel);
  // The layout's height (logical) of a wrapping text that is its own box,
  // to which its lines beyond the first add; its fixed height for another
  // control.
  int LayoutHeightOf(DuiLib::CControlUI* box) const;
  // `box`, which sums its rows, as high as `height` (logical) says of
  // them, with what the texts wrapped inside it add.
  void SetHeightWithWrapped(DuiLib::CControlUI* box, int height);
  // The meeting options' group as high as its rows at one line each, with
  // what its wrapped texts add.
  void ApplyMeetingOptionGroupHeight();
  // Every box that sums its rows (the option groups, the tracking rows and
  // their panel) with what the texts wrapped inside it add.
  void ApplyWrappedHeights();
  // The layout's wrapping texts with the sizes they take back on one line;
  // after AdjustLayoutForLanguage, which sets some of those sizes.
  void RecordWrappingTexts();
  // The layout's lists and edits of a fixed width with their widths; after
  // AdjustLayoutForLanguage, which sets some of those widths.
  void RecordFramedControls();

  // The handlers of the user's changes other than Continue and Cancel
  // (setting_wnd_actions.cpp); true when `msg` was one of theirs.
  bool HandleOptionNotify(DuiLib::TNotifyUI& msg);
  void OnHostVideoChanged();
  void OnAudioTypeChanged();
  void OnJoinBeforeHostChanged();
  // A time taken from "combo_jbhtime".
  void OnJbhTimeChosen();
  // The meeting-ID, schedule-for, reminder and tracking notifications; true
  // when `msg` was one of theirs. After the option handlers, the reminder
  // of the option the user changed.
  bool HandlePmiNotify(DuiLib::TNotifyUI& msg);
  bool HandleTrackingNotify(DuiLib::TNotifyUI& msg);
  void ShowReminderForChange(DuiLib::TNotifyUI& msg);
  // The schedule-for list's entries, filled once at creation.
  void InitScheduleForControls();
  // At Continue: the chosen host and the rows' values into the state.
  void ReadScheduleForChoice();
  void ReadTrackingRows();
  bool AreTrackingRowsValid() const;
  // The rows' heights and the reminder they may hold; the panel's height.
  int RelayoutTrackingRows();
  // More and Less: the optional rows go with the other options.
  void ShowTrackingRowsForMore(bool expanded);
  // The rows' objects go without touching their controls (the tree is gone).
  void DropTrackingRows();
  void OpenProfileLink(const Brm::CStringT<wchar_t>& url);
  // The end of UpdateDataToUI: the groups' heights for what shows,
  // Continue's state and the More/Less state kept across reloads.
  void ApplyOptionLayout();
  // The alternate hosts' picker: made with the window, its items shown and
  // read back, its notifications.
  void InitAlternateHostPicker();
  void DestroyAlternateHostPicker();
  void ShowAlternateHosts();
  void ReadAlternateHosts();
  bool HandleAlternateHostNotify(DuiLib::TNotifyUI& msg);
  void OnAlternateHostTextChanged();
  void OnAlternateHostsChanged();
  // A text that is no address, left behind in the box (by Tab or a click
  // elsewhere), is refused: the line under the box says why, where a
  // screen reader hears it, until the text is mended or gone.
  bool IsAlternateHostTextValid() const;
  void OnAlternateHostEditLeft();
  void ShowAlternateHostRefusal(bool refused);
  // A press that took the focus from the box: its refusal waits until the
  // click is over, so that what was pressed does not move from under it.
  void AfterMouseMessage(UINT message);
  void OnAlternateHostLeftByClick();

  // Reads the country names of the resource module (at construction).
  void LoadCountryNames();
  CountryNameMap countryNames_;  // code -> display name
  CountryNameMap countryCodes_;  // display name -> code
  std::unique_ptr<CSelectCountries> countryPicker_;

  bool moreOptionsExpanded_ = false;  // every window opens collapsed
  bool shown_ = false;                // ShowModal was called
  int askedClientWidth_ = 0;          // logical; 0 keeps the window's own width
  // A text that wraps, with what grows by its lines and the layout's sizes
  // (logical) that those take back where the text fits on one line.
  struct WrappingText {
    DuiLib::CLabelUI* text = nullptr;
    // The control that holds the text: the text itself, or a box round it;
    // null where the text fills its row.
    DuiLib::CControlUI* box = nullptr;
    // The row that holds the box, across which the text shares the width
    // with the row's other controls where the row is a horizontal one;
    // null where the box is a row of its own.
    DuiLib::CContainerUI* row = nullptr;
    int boxHeight = 0;
    int rowHeight = 0;
    // On one line the box has no height of its own but takes what its row
    // leaves it (`boxHeight`), from which it grows.
    bool boxTakesRest = false;
    bool autoWidth = false;  // its width is its text's on one line
  };
  // Calls `look` with each wrapping text: the layout's, each tracking
  // row's name and the reminder bar's (setting_wnd_wrapping.cpp).
  template <class Look>
  void ForEachWrappingText(const Look& look) const;
  std::vector<WrappingText> wrappingTexts_;  // the layout's
  // A list or an edit of a fixed width, with the row that holds it, the
  // label or check box of a fixed width beside it (which first gives up the
  // room beyond its text), and the layout's widths (logical).
  struct FramedControl {
    DuiLib::CControlUI* control = nullptr;
    DuiLib::CContainerUI* row = nullptr;
    int width = 0;
    DuiLib::CControlUI* beside = nullptr;
    int besideWidth = 0;
  };
  // The layout's ones and each tracking row's value box.
  std::vector<FramedControl> FramedControls() const;
  std::vector<FramedControl> framedControls_;
  // The meeting ID's group's height (logical) in the layout.
  int meetingIdGroupHeight_ = 0;
  // The widths (logical) of the video rows' columns in the layout.
  int videoColumnWidths_[3] = {};
  // The meeting options' group's height (logical) with each row on one line.
  int meetingOptionGroupHeight_ = 0;
  bool convertingAlternateHosts_ = false;
  // Posted to the window once a click that left the box is over.
  static constexpr UINT kAlternateHostLeftMessage = WM_APP + 1;
  bool alternateHostRefused_ = false;  // lb_alternatehost_error says why
  bool pressing_ = false;              // a mouse press is being handled
  bool alternateHostLeftByPress_ = false;
  // The handlers of the options of setting_wnd_auth.cpp and
  // setting_wnd_record.cpp; true when `msg` was one of theirs.
  bool HandleAuthAndRecordNotify(DuiLib::TNotifyUI& msg);
  // The meeting's chosen option into the list (a withdrawn one appended),
  // and the selected one back into the state.
  void ShowMeetingAuth();
  void ReadMeetingAuth();
  // The copies the items of combo_authlist point to, in item order.
  std::vector<std::unique_ptr<MeetingAuthItem>> authItemCopies_;
  // The authId of the meeting's own option when the account no longer
  // offers it (the list's last entry); empty otherwise.
  Brm::CStringT<wchar_t> loadedAuthId_;
  // Created on the first use of the domain link, kept with the window.
  std::unique_ptr<CEditDomainsWnd> editDomainsWnd_;
  std::vector<DataCenterRegionItem> regionItems_;

  CSettingsModel model_;
  CWindowIcons icons_;
  // Owned: created at WM_CREATE, deleted with the window's last message or
  // the object.
  DuiLib::CPaintManagerUI* manager_ = nullptr;
  SettingsControls controls_;
  // "warning_151": the free plan's duration warning may show.
  bool durationWarningOn_ = true;
  UpgradeLinkInfo upgradeLink_;
  // The layout's captions of the two meeting-ID choices.
  std::wstring personalMeetingIdCaption_;
  std::wstring newMeetingIdCaption_;
  // The audio choices' arrangement: 0 for one row, else the columns of
  // their tile (setting_wnd_audio.cpp).
  int audioColumns_ = 0;

  // Owned row objects; their controls belong to the tree.
  std::vector<TrackingFieldRow*> trackingRows_;
  DuiLib::CControlUI* trackingSpacer_ = nullptr;
  // The tree owns the bar once it is in its holder.
  CPMIChangeReminder* pmiChangeReminder_ = nullptr;
  // The option whose change the bar reminds of (a control of the layout,
  // which lives as long as the window): its undo hands it the focus.
  DuiLib::CControlUI* reminderFor_ = nullptr;
  // "warning_280" was set when the window was built.
  bool pmiWarningSilenced_ = false;
  Brm::CStringT<wchar_t> appliedScheduleForEmail_;
  Brm::CStringT<wchar_t> shownPmi_;

  // Watches the password edit while the window exists.
  std::unique_ptr<CSchedulerPwdTipHelper> pwdTip_;

  // Owned: made at WM_CREATE, deleted at WM_DESTROY.
  CBuddySelectHandler* buddySelectHandler_ = nullptr;
};
