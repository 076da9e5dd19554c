// CDuiSettingWnd: the meeting-settings window as the scheduler uses it.
//
// It builds its model from the process-wide state: the account's
// configuration, profile and schedule-for list (CGlobalInfo; without it the
// model keeps its own defaults), the meeting client's capability mask, asked
// anew at each gate test, and the invitation language of the user's UI
// language.
//
// The window itself comes with the UI toolkit, as a view over the model:
// ShowModal is not part of this build. Until then a caller that would show
// the window logs "settings window not available" and goes on as if the
// user had confirmed: GetData gives the defaults and the given settings, as
// for a window that the commit does not show.
#pragma once

#include <cstdint>

#include "brm/cstring.h"
#include "settings/data_center_region_item.h"
#include "settings/settings_model.h"

class CDuiSettingWnd {
 public:
  // `ownerText`: the appointment owner's addresses, a JSON array of objects
  // with "smtp". An empty `meetingKey` is a new meeting.
  CDuiSettingWnd(const Brm::CStringT<wchar_t>& ownerText, const Brm::CStringT<wchar_t>& meetingKey);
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
  // The window's choices as settings JSON; the defaults for a window never shown.
  void GetData(Brm::CStringT<wchar_t>& settings) { settings = model_.GetData(); }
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

  // Where the window asks the meeting client's capability mask: the
  // component's ClientCapabilities by default (checked once per commit);
  // null restores it. Returns the previous source.
  using CapabilitySource = std::uint32_t (*)();
  static CapabilitySource SetCapabilitySource(CapabilitySource source);

 private:
  CSettingsModel model_;
};
