// CKivoScheduler: the scheduler object of one appointment that the add-in
// has open. It keeps the appointment's meeting key, appointment texts and
// meeting settings, and commits (creates or updates) the online meeting,
// fetches its record, or deletes it through the meeting requests.
//
// The meeting-settings window is not part of this module yet: where the
// flow would show it, it is treated as not shown (accepted as it stands);
// the settings model gives the defaults and the change test in its place,
// with a log line. WarningAsNeeded shows the warning the user can silence
// (warning_dialog.h) unless the user silenced it.
//
// A new meeting that the client makes after the user stopped waiting for
// its create (late_create.h) is offered to the object that asked: it takes
// it as a meeting made without its text when it holds no meeting and its
// sink (the add-in's proxy, which knows whether its item is still open)
// takes it too (Notify MEETING_MADE_LATE with the key); the next commit
// updates it. During one of the add-in's calls it is offered again after.
// Once the user removed the appointment's meeting, a meeting of a create
// sent before that removal is refused (and so deleted): only a later Add
// asks for a meeting again.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <string>

#include "kivo_scheduler_lib.h"
#include "meetplanner/requests/late_create.h"
#include "platform/com_object.h"

class CKivoScheduler : public platform::ComObjectRoot, public IKivoScheduler, public ILateMeetingOwner {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CKivoScheduler, IKivoScheduler>()};
    return kTable;
  }

  CKivoScheduler() = default;
  ~CKivoScheduler();

  // IKivoScheduler
  STDMETHODIMP SetMeetingInfo(BSTR kivoInfo, BSTR apptInfo) override;
  STDMETHODIMP GetMeetingInfo(__int64 hWndParent, BSTR* lpbstrMeetingInfo) override;
  STDMETHODIMP Commit(__int64 hWndParent, SETTING_DIALOG_SHOW_TYPE bDlgShowType) override;
  STDMETHODIMP Delete(__int64 hWndParent) override;
  STDMETHODIMP Advise(IUnknown* pSink) override;
  STDMETHODIMP UnAdvise() override;
  STDMETHODIMP GetActionError(BSTR* lpbstrError) override;
  STDMETHODIMP WarningAsNeeded(LONG msgid) override;
  STDMETHODIMP GetInvitationLangeuage(BSTR* pInvitationLanguage) override;
  STDMETHODIMP SetInvitationLanguage(BSTR invitationLanguage) override;
  STDMETHODIMP GetMeetingKey(BSTR* lpbstrMeetingKey) override;

  // ILateMeetingOwner
  LateMeetingAnswer KeepLateMeeting(const std::wstring& key) override;

  // The flows behind the methods.
  HRESULT UpdateSettingAndCommit(HWND parent, int showType);
  bool UpdateUserProfile(HWND parent);
  bool GetSetting(HWND parent, const std::wstring& key);
  HRESULT CommitKivoMeeting(HWND parent);
  bool AnythingChanged();
  bool DeleteScheduledMeeting(HWND parent);

 private:
  // The settings the settings window would derive for this appointment.
  std::wstring DefaultSettings(const std::wstring& key) const;

  std::wstring settingsJson_;
  std::wstring meetingKey_;
  std::wstring committedSettingsJson_;
  std::wstring owner_;
  std::wstring invitees_;
  bool profileFetched_ = false;
  std::wstring appointmentJson_;
  std::wstring committedAppointmentJson_;
  std::wstring actionError_;
  Microsoft::WRL::ComPtr<IKivoSchedulerSink> sink_;
  std::wstring base64Meeting_;
  bool durationWarningAccepted_ = false;
  std::wstring invitationLanguage_;
  std::wstring errorLinkText_;
  std::wstring errorContactText_;
  bool busy_ = false;  // one of the add-in's calls runs (they run modal loops)
  // The user removed the appointment's meeting after its last create went out.
  bool meetingRemoved_ = false;
};
