#include "meetplanner/com_objects/kivo_scheduler.h"

#include <comutil.h>

#include <new>
#include <vector>

#include "meetplanner/com_objects/scheduler_texts.h"
#include "meetplanner/com_objects/window_argument.h"
#include "meetplanner/records/meeting_info.h"
#include "meetplanner/requests/client_offers.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/profile_fetch.h"
#include "meetplanner/requests/tick_commit_meet.h"
#include "meetplanner/requests/tick_delete_meet.h"
#include "meetplanner/requests/tick_get_meeting.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/state/settings_registry.h"
#include "meetplanner/state/settings_utils.h"
#include "meetplanner/windows/warning_dialog.h"
#include "settings/dui_setting_wnd.h"
#include "wlog/wlog.h"

namespace {

constexpr LONG kDurationWarning = 151;
constexpr LONG kDeletedWarning = 257;
constexpr int kNotesHost = 1;

// Window handles come as 64-bit integers of which only the low 32 bits
// count (sign-extended, as handles are).
std::wstring Text(BSTR text) {
  return text != nullptr ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
}

HRESULT CopyOut(const std::wstring& text, BSTR* out) {
  *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// No exception leaves a COM method.
template <typename Body>
HRESULT Guarded(Body body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    WLOG(0) << L"unexpected failure in the scheduler object";
    return E_UNEXPECTED;
  }
}

std::wstring Wide(const Brm::CStringT<wchar_t>& text) {
  return std::wstring(text.c_str());
}

// Marks the object busy for one call of the add-in: a meeting the client
// made late waits meanwhile, as another may be on its way.
class BusyScope {
 public:
  explicit BusyScope(bool& busy) : busy_(busy), was_(busy) { busy_ = true; }
  ~BusyScope() { busy_ = was_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& busy_;
  bool was_;
};

// Whether `base64` is a meeting record that names its meeting: one the
// caller can write.
bool NamesItsMeeting(const std::wstring& base64) {
  const CUserConfig noConfig;
  CMeetingInfo record(noConfig);
  return record.ParseFromBase64(base64.c_str()) && !record.meetingNumber.IsEmpty();
}

}  // namespace

CKivoScheduler::~CKivoScheduler() {
  if (CKivoService* service = CKivoService::Get()) service->ForgetLateOwner(this);
}

STDMETHODIMP CKivoScheduler::SetMeetingInfo(BSTR kivoInfo, BSTR apptInfo) {
  return Guarded([&] {
    if (kivoInfo != nullptr) ReadMeetingKeyJson(Text(kivoInfo), meetingKey_);
    if (apptInfo != nullptr) {
      AppointmentTexts texts{owner_, invitees_, appointmentJson_};
      if (ReadAppointmentInfo(Text(apptInfo), texts)) {
        owner_ = texts.owner;
        invitees_ = texts.invitees;
        appointmentJson_ = texts.appointment;
      }
    }
    return S_OK;
  });
}

STDMETHODIMP CKivoScheduler::GetMeetingInfo(__int64 hWndParent, BSTR* lpbstrMeetingInfo) {
  if (lpbstrMeetingInfo == nullptr) return E_INVALIDARG;
  return Guarded([&] {
    const BusyScope busy(busy_);
    // A record that cannot be read is asked for again: the meeting exists,
    // and the caller keeps its key until a record comes that it can write.
    if (!NamesItsMeeting(base64Meeting_)) GetSetting(WindowFromArgument(hWndParent), meetingKey_);
    return CopyOut(base64Meeting_, lpbstrMeetingInfo);
  });
}

STDMETHODIMP CKivoScheduler::Commit(__int64 hWndParent, SETTING_DIALOG_SHOW_TYPE bDlgShowType) {
  return Guarded([&] {
    const BusyScope busy(busy_);
    const ClientCheckedOnce checkedOnce;
    return UpdateSettingAndCommit(WindowFromArgument(hWndParent), bDlgShowType);
  });
}

STDMETHODIMP CKivoScheduler::Delete(__int64 hWndParent) {
  return Guarded([&] {
    const BusyScope busy(busy_);
    return DeleteScheduledMeeting(WindowFromArgument(hWndParent)) ? S_OK : E_FAIL;
  });
}

STDMETHODIMP CKivoScheduler::Advise(IUnknown* pSink) {
  return Guarded([&] {
    Microsoft::WRL::ComPtr<IKivoSchedulerSink> sink;
    if (pSink != nullptr) pSink->QueryInterface(IID_PPV_ARGS(&sink));
    sink_ = sink;
    return S_OK;
  });
}

STDMETHODIMP CKivoScheduler::UnAdvise() {
  sink_.Reset();
  return S_OK;
}

STDMETHODIMP CKivoScheduler::GetActionError(BSTR* lpbstrError) {
  if (lpbstrError == nullptr) return S_OK;
  return Guarded([&] { return CopyOut(actionError_, lpbstrError); });
}

STDMETHODIMP CKivoScheduler::GetMeetingKey(BSTR* lpbstrMeetingKey) {
  if (lpbstrMeetingKey == nullptr) return E_POINTER;
  return Guarded([&] { return CopyOut(meetingKey_, lpbstrMeetingKey); });
}

STDMETHODIMP CKivoScheduler::WarningAsNeeded(LONG msgid) {
  return Guarded([&] {
    const BusyScope busy(busy_);
    if (msgid == kDurationWarning && durationWarningAccepted_) return S_OK;
    const int id = static_cast<int>(msgid);
    if (!IsWarningNotShowAgain(id)) return S_OK;
    CDuiWarningWithNotShowAgain warning(id);
    if (warning.ShowModal() != kWarningOk) return S_FALSE;
    if (msgid == kDurationWarning) durationWarningAccepted_ = true;
    return S_OK;
  });
}

STDMETHODIMP CKivoScheduler::GetInvitationLangeuage(BSTR* pInvitationLanguage) {
  if (pInvitationLanguage == nullptr) return E_POINTER;
  return Guarded([&] { return CopyOut(invitationLanguage_, pInvitationLanguage); });
}

STDMETHODIMP CKivoScheduler::SetInvitationLanguage(BSTR invitationLanguage) {
  return Guarded([&] {
    invitationLanguage_ = Text(invitationLanguage);
    return S_OK;
  });
}

LateMeetingAnswer CKivoScheduler::KeepLateMeeting(const std::wstring& key) {
  // A call runs: the user's retry may bring a meeting of its own.
  if (busy_) return LateMeetingAnswer::kAskLater;
  if (!meetingKey_.empty() || !sink_) return LateMeetingAnswer::kRefused;
  // The user took the meeting off since: kept, it would come back at the
  // next save.
  if (meetingRemoved_) {
    WLOG(1) << L"a meeting made late is not kept: the user removed the appointment's meeting since";
    return LateMeetingAnswer::kRefused;
  }
  // Kept as a meeting made without its text: the sink reads the key, and
  // the next commit updates this meeting.
  meetingKey_ = key;
  base64Meeting_.clear();
  const _bstr_t told(key.c_str());
  if (sink_->Notify(MEETING_MADE_LATE, told) == S_OK) return LateMeetingAnswer::kKept;
  meetingKey_.clear();
  return LateMeetingAnswer::kRefused;
}

bool CKivoScheduler::UpdateUserProfile(HWND parent) {
  if (profileFetched_) return true;
  const ProfileFetch fetch = FetchProfile(parent);
  // A client that is not installed, or a request that could not go out
  // (no pump among them), makes nothing either: the fetch said so, once,
  // and the stored profile would only lead to the settings window and the
  // same message again.
  if (fetch.unsent || (!fetch.fresh && CKivoService::Get() == nullptr)) return false;
  // Only an answered fetch counts as done; with an older profile the
  // commit goes on, and the next one asks the client again.
  if (fetch.fresh && fetch.present) profileFetched_ = true;
  if (!fetch.fresh && fetch.present) {
    WLOG(1) << L"profile not refreshed; the stored one is used";
  }
  // Answered without a profile: no one is signed in to the client. An
  // answer that could not be read says nothing of that. A fetch left
  // unanswered has said why, or the user stopped it.
  if (!fetch.present && fetch.unreadable) {
    actionError_ = LoadPlannerString(planner_string::kAnswerUnreadable);
  } else if (fetch.fresh && !fetch.present) {
    actionError_ = LoadPlannerString(planner_string::kSignInFirst);
  }
  return fetch.present;
}

std::wstring CKivoScheduler::DefaultSettings(const std::wstring& key) const {
  if (CGlobalInfo::Get() == nullptr) return std::wstring();
  CDuiSettingWnd window(owner_.c_str(), key.c_str());
  Brm::CStringT<wchar_t> settings;
  window.GetData(settings);
  return Wide(settings);
}

bool CKivoScheduler::GetSetting(HWND parent, const std::wstring& key) {
  if (key.empty()) {
    settingsJson_ = DefaultSettings(key);
    return true;
  }
  CTickGetMeeting request;
  request.SetMeetingKey(key);
  if (request.Action(parent) != CTickDlg::kDone) return false;
  settingsJson_ = request.GetJsonMeetingInfo();
  base64Meeting_ = request.GetPBMeetingInfo();
  return true;
}

HRESULT CKivoScheduler::UpdateSettingAndCommit(HWND parent, int showType) {
  CAutoFunTrace trace(L"CKivoScheduler::UpdateSettingAndCommit");
  errorLinkText_.clear();
  errorContactText_.clear();
  actionError_.clear();
  if (!UpdateUserProfile(parent)) return E_FAIL;
  CGlobalInfo* global = CGlobalInfo::Get();
  if (global == nullptr) return E_FAIL;

  if (meetingKey_.empty()) {
    const CDuiSettingWnd probe(owner_.c_str(), L"");
    if (!probe.IsShowSettingEnabled() && probe.IsUsePMI()) {
      GetSetting(parent, Wide(global->GetUserConfig().GetRoomMeetingId()));
    }
  }
  if (settingsJson_.empty()) {
    if (!GetSetting(parent, meetingKey_)) return E_FAIL;
    committedSettingsJson_ = settingsJson_;
  }

  // The window's own sources (the account, the client's capabilities, the
  // user's UI language), shown or not.
  CDuiSettingWnd settings(owner_.c_str(), meetingKey_.c_str());
  settings.SetInvitationLanguage(invitationLanguage_.c_str());
  settings.SetData(settingsJson_.c_str());
  settings.UpdateDiffFromProfile(settingsJson_.c_str());
  settings.SetInvitees(invitees_.c_str());
  settings.SetAppointmentInfo(appointmentJson_.c_str());
  WLOG(2) << L"The outlook owner is " << owner_;

  UINT result = kSettingContinue;
  if (showType == SHOW_SETTING_ANYWAY ||
      (showType == SHOW_SETTING_AS_NEEDED && settings.IsShowSettingEnabled())) {
    result = settings.ShowModal(parent);
  }
  // Cancel, the close box and a window that could not be made stop the
  // commit; nothing is sent.
  if (result == kSettingCancelled || result == kSettingRefused || result == kSettingClosed) return E_ABORT;
  if (result != kSettingContinue) return E_FAIL;

  const bool paid = global->GetUserProfile().IsPaidUser();
  if (IsOverFreeLimit(appointmentJson_, paid) && GetHostClientKind() == kNotesHost &&
      showType == NOT_SHOW_SETTING && WarningAsNeeded(kDurationWarning) == S_FALSE) {
    return E_ABORT;
  }
  Brm::CStringT<wchar_t> text;
  settings.GetErrorLinkText(text);
  errorLinkText_ = Wide(text);
  settings.GetErrorContactText(text);
  errorContactText_ = Wide(text);
  settings.StoreDefaultSettings();
  if (!settings.GetData(text)) {
    // The account requires a password that no one can make: nothing goes
    // out without it.
    WLOG(0) << L"no meeting password meets the account's rule; nothing committed";
    actionError_ = LoadPlannerString(planner_string::kPasswordUnmet);
    return E_FAIL;
  }
  settingsJson_ = Wide(text);
  settings.GetInvitationLanguage(text);
  invitationLanguage_ = Wide(text);
  return CommitKivoMeeting(parent);
}

bool CKivoScheduler::AnythingChanged() {
  CAutoFunTrace trace(L"CKivoScheduler::AnythingChanged");
  CGlobalInfo* global = CGlobalInfo::Get();
  const bool wholeText = global == nullptr || global->GetUserProfile().IsUserOption2Bit32Clear();
  if (AppointmentChanged(committedAppointmentJson_, appointmentJson_, wholeText)) {
    WLOG(2) << L"appointment changed from [" << committedAppointmentJson_ << L"] to [" << appointmentJson_
            << L"]";
    return true;
  }
  return CDuiSettingWnd::IsSettingChanged(committedSettingsJson_.c_str(), settingsJson_.c_str());
}

HRESULT CKivoScheduler::CommitKivoMeeting(HWND parent) {
  CAutoFunTrace trace(L"CKivoScheduler::CommitKivoMeeting");
  // A meeting held without its details (made late, or its text never
  // came) may hold anything: the save brings it to what the item asks.
  if (!meetingKey_.empty() && !base64Meeting_.empty() && !AnythingChanged()) return S_OK;
  if (settingsJson_.empty() && !GetSetting(parent, meetingKey_)) return E_FAIL;

  // A new meeting is asked for again: one made late is wanted once more.
  if (meetingKey_.empty()) meetingRemoved_ = false;
  CTickCommitMeet request;
  request.SetLateOwner(this);
  request.SetMeetInfo(meetingKey_, appointmentJson_, settingsJson_, invitationLanguage_);
  request.SetErrorLinkText(errorLinkText_);
  request.SetErrorContactText(errorContactText_);
  actionError_.clear();
  const INT_PTR result = request.Action(parent);
  if (request.MeetingMadeWithoutText()) {
    // The meeting exists at the service: its key stays for the caller to
    // keep, so that the next commit reaches this meeting instead of making
    // another. A record held from before does not describe it.
    WLOG(0) << L"commit: meeting " << request.GetMeetingKey() << L" made, but its text never came";
    meetingKey_ = request.GetMeetingKey();
    base64Meeting_.clear();
    actionError_ = LoadPlannerString(planner_string::kDetailsMissing);
    return E_FAIL;
  }
  if (result == IDCANCEL) {
    // An update the user stopped waiting for may still reach the client:
    // the meeting no longer holds what was committed before, and the next
    // save updates it even when the item is as it was.
    if (!meetingKey_.empty()) {
      committedAppointmentJson_.clear();
      committedSettingsJson_.clear();
    }
    return E_ABORT;
  }

  std::wstring errorText;
  if (result == CTickDlg::kDone) {
    committedAppointmentJson_ = appointmentJson_;
    committedSettingsJson_ = settingsJson_;
    request.GetCommitResult(base64Meeting_, errorText);
    meetingKey_ = request.GetMeetingKey();
    if (!errorText.empty()) {
      actionError_ = errorText;
      return E_FAIL;
    }
    if (CGlobalInfo* global = CGlobalInfo::Get()) global->SaveAlternateHosts();
    return S_OK;
  }
  std::wstring unusedRecord;
  request.GetCommitResult(unusedRecord, errorText);
  if (errorText.empty()) {
    actionError_ = LoadPlannerString(planner_string::kCommitFailed);
    return E_FAIL;
  }
  if (meetingKey_.empty() && !settingsJson_.empty()) {
    settingsJson_ = WithoutRejectedAlternateHosts(settingsJson_, errorText);
  }
  actionError_ = errorText;
  return E_FAIL;
}

bool CKivoScheduler::DeleteScheduledMeeting(HWND parent) {
  CAutoFunTrace trace(L"CKivoScheduler::DeleteScheduledMeeting");
  if (meetingKey_.empty()) return true;
  CTickDeleteMeet request;
  request.SetMeetingKey(meetingKey_);
  const INT_PTR result = request.Action(parent);
  if (result == CTickDlg::kNoAnswer) {
    // A refusal without a text of its own is still told: the meeting stays.
    std::wstring text = request.GetErrorText();
    if (text.empty()) text = LoadPlannerString(planner_string::kDeleteFailed);
    ShowPlannerMessage(parent, text);
    return false;
  }
  if (result != CTickDlg::kDone) return false;  // cancelled or failed: the meeting still exists
  meetingKey_.clear();
  meetingRemoved_ = true;
  base64Meeting_.clear();
  settingsJson_.clear();
  if ((ClientCapabilities() & client_offer::kWarnAfterDelete) != 0) WarningAsNeeded(kDeletedWarning);
  return true;
}
