#include "mailaddin/commit/kivo_scheduler_proxy.h"

#include <comutil.h>

#include <new>
#include <string_view>

#include "brm/text/cstring.h"
#include "mailaddin/commit/appointment_change.h"
#include "mailaddin/commit/client_values.h"
#include "mailaddin/commit/kivo_info_texts.h"
#include "mailaddin/commit/location_composer.h"
#include "mailaddin/commit/meeting_info.h"
#include "mailaddin/startup/com_edge.h"
#include "mailaddin/startup/cust_interfaces.h"
#include "mailaddin/state/create_object_from_module.h"
#include "mailaddin/state/global_info.h"
#include "mailaddin/state/user_profile.h"
#include "scheduler_proxy_messages.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

namespace {

using winhelpers::WideStringMember;

constexpr wchar_t kComponentModule[] = L"MeetPlanner.dll";
constexpr long kDurationWarning = 151;
constexpr long kInvitationEditedWarning = 136;
constexpr wchar_t kToKivoMeeting[] = L"toKivoMeeting";
constexpr wchar_t kUpdateKivoMeeting[] = L"updateKivoMeeting";

// The active window as the component takes it: the handle sign-extended.
__int64 ParentWindow() {
  return static_cast<__int64>(reinterpret_cast<LONG_PTR>(::GetActiveWindow()));
}

std::wstring Take(BSTR text) {
  std::wstring value = text != nullptr ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
  ::SysFreeString(text);
  return value;
}

std::wstring Trimmed(const std::wstring& text) {
  Brm::CStringT<wchar_t> trimmed(text);
  trimmed.Trim();
  return trimmed.c_str();
}

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  return Brm::CStringT<wchar_t>(a).CompareNoCase(b.c_str()) == 0;
}

// The user's profile, loaded afresh at every use: the component may have
// fetched a newer one since.
const CUserProfile& CurrentProfile() {
  static const CUserProfile defaults;
  CGlobalInfo* global = CGlobalInfo::Get();
  if (global == nullptr) return defaults;
  global->LoadUserConfig();
  return global->GetUserProfile();
}

bool IsAddJoinUrlToLocation() {
  CGlobalInfo* global = CGlobalInfo::Get();
  return global != nullptr ? global->IsAddJoinUrlToLocation() : CurrentProfile().IsAddJoinUrlDefault();
}

std::wstring Wide(const Brm::CStringT<wchar_t>& text) {
  return std::wstring(text.c_str(), text.GetLength());
}

// The invitation's texts go on whole, with their lengths: a NUL inside is
// the client's text, not its end, and the texts run to megabytes.
std::wstring_view View(const Brm::CStringT<wchar_t>& text) {
  return std::wstring_view(text.c_str(), text.GetLength());
}

// Out of memory throws, as _bstr_t does: a null segment would ask for the
// invitation's removal.
_bstr_t Bstr(const std::wstring& text) {
  BSTR copy = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (copy == nullptr) throw std::bad_alloc();
  return _bstr_t(copy, false);
}

bool g_toldSchedulerMissing = false;

}  // namespace

HRESULT CKivoSchedulerProxy::Init(IAppointmentService* service) {
  return mailaddin::AtComEdge(L"CKivoSchedulerProxy::Init", [&] { return Attach(service); });
}

HRESULT CKivoSchedulerProxy::Attach(IAppointmentService* service) {
  CAutoFunTrace trace(L"CKivoSchedulerProxy::Init");
  service_ = service;
  if (scheduler_) scheduler_->UnAdvise();
  scheduler_.Reset();
  if (FAILED(CreateObjectFromModule(scheduler_.ReleaseAndGetAddressOf(), kComponentModule,
                                    CLSID_KivoScheduler))) {
    scheduler_.Reset();
  }
  // Told of a meeting the client makes after the user stopped waiting.
  if (scheduler_) scheduler_->Advise(static_cast<IKivoSchedulerSink*>(this));
  meetingKey_ = GetStoreData(mailaddin::kMeetingKeyValue);
  // Every meeting the add-in writes leaves its information beside its key: a
  // key alone is a meeting made whose text never came, saved so by an earlier
  // opening. A meeting the client scheduled itself is the client's to write.
  meetingTextPending_ = HasMeetingKey() && GetStoreData(mailaddin::kKivoInfoValue).empty() &&
                        GetStoreData(mailaddin::kClientSourceValue).empty();
  owner_.clear();
  if (service_) {
    BSTR owner = nullptr;
    service_->get_Owner(&owner);
    owner_ = Take(owner);
  }
  clientSchedule_ = false;
  kivoInfo_ = Json::Value();
  roomsBaseline_ = GetMeetingRooms();
  const std::wstring appt = GetApptInfo();
  Json::Value info;
  if (winhelpers::ParseJson(appt, &info) && info.isObject() && info.isMember("recurrenceState")) {
    const std::wstring state = WideStringMember(info, "recurrenceState");
    recurrenceInstance_ = state == L"occurrence" || state == L"exception";
    apptBaseline_ = appt;
  }
  return S_OK;
}

HRESULT CKivoSchedulerProxy::Uninit() {
  return mailaddin::AtComEdge(L"CKivoSchedulerProxy::Uninit", [&] {
    CAutoFunTrace trace(L"CKivoSchedulerProxy::Uninit");
    // The component's object holds the proxy as its sink until told.
    if (scheduler_) scheduler_->UnAdvise();
    scheduler_.Reset();
    service_.Reset();
    listener_ = nullptr;
    return S_OK;
  });
}

HRESULT CKivoSchedulerProxy::OnAttach(int /*kind*/) {
  return mailaddin::AtComEdge(L"CKivoSchedulerProxy::OnAttach", [&] {
    CAutoFunTrace trace(L"CKivoSchedulerProxy::OnAttach");
    return UpdateSettingAndCommit(SHOW_SETTING_AS_NEEDED, true);
  });
}

HRESULT CKivoSchedulerProxy::OnDetach() {
  return mailaddin::AtComEdge(L"CKivoSchedulerProxy::OnDetach", [&] {
    CAutoFunTrace trace(L"CKivoSchedulerProxy::OnDetach");
    return HasMeetingKey() ? DeleteScheduledMeeting() : S_OK;
  });
}

HRESULT CKivoSchedulerProxy::OnChangeSetting() {
  return mailaddin::AtComEdge(L"CKivoSchedulerProxy::OnChangeSetting", [&] {
    CAutoFunTrace trace(L"CKivoSchedulerProxy::OnChangeSetting");
    return UpdateSettingAndCommit(SHOW_SETTING_ANYWAY, true);
  });
}

HRESULT CKivoSchedulerProxy::OnCommit() {
  return mailaddin::AtComEdge(L"CKivoSchedulerProxy::OnCommit", [&] { return CommitIfNeeded(); });
}

HRESULT CKivoSchedulerProxy::CommitIfNeeded() {
  CAutoFunTrace trace(L"CKivoSchedulerProxy::OnCommit");
  const bool wantsCommit = pendingCommand_ == kToKivoMeeting || HasMeetingKey();
  if (!scheduler_ && wantsCommit) {
    // Without the component no meeting can be committed; the item must still
    // be savable and sendable, so the host's write or send goes on.
    if (pendingCommand_ == kToKivoMeeting) pendingCommand_.clear();
    ReportMissingScheduler(L"OnCommit");
    return S_FALSE;
  }
  if (pendingCommand_ == kToKivoMeeting) {
    pendingCommand_.clear();
    return UpdateSettingAndCommit(SHOW_SETTING_AS_NEEDED, true);
  }
  if (pendingCommand_ == kUpdateKivoMeeting && HasMeetingKey()) {
    pendingCommand_.clear();
    clientSchedule_ = true;
    return UpdateSettingAndCommit(NOT_SHOW_SETTING, false);
  }
  if (!HasMeetingKey()) return S_OK;
  // A meeting made whose text never reached the item: this save brings it
  // up to date and writes it. Should that fail (the user was told), the item
  // is saved all the same: it holds the meeting's key, which an unsaved item
  // would lose. It is not sent: the invitation would lack the meeting.
  if (meetingTextPending_) {
    const HRESULT hr = UpdateSettingAndCommit(NOT_SHOW_SETTING, false);
    if (meetingTextPending_) return kCommittedWithoutMeetingText;
    return FAILED(hr) ? S_FALSE : hr;
  }
  if (IsBasicUserDurationExceed() && scheduler_->WarningAsNeeded(kDurationWarning) == S_FALSE) return E_ABORT;
  return AnythingChanged() ? UpdateSettingAndCommit(NOT_SHOW_SETTING, true) : S_OK;
}

HRESULT CKivoSchedulerProxy::ExecutePreCommand(const wchar_t* command) {
  return mailaddin::AtComEdge(L"CKivoSchedulerProxy::ExecutePreCommand",
                              [&] { return RunPreCommand(command); });
}

HRESULT CKivoSchedulerProxy::RunPreCommand(const wchar_t* command) {
  CAutoFunTrace trace(L"CKivoSchedulerProxy::ExecutePreCommand");
  if (command == nullptr) return S_OK;
  const std::wstring text = command;
  if (text != kToKivoMeeting && text != kUpdateKivoMeeting) return S_OK;
  pendingCommand_ = text;
  return CommitIfNeeded();
}

bool CKivoSchedulerProxy::IsOccurrenceOfScheduledSeries() {
  if (!recurrenceInstance_ || HasMeetingKey() || !service_) return false;
  BSTR value = nullptr;
  const HRESULT hr = service_->GetParentStoreData(_bstr_t(mailaddin::kMeetingKeyValue), &value);
  const std::wstring parentKey = Take(value);
  return SUCCEEDED(hr) && !parentKey.empty();
}

STDMETHODIMP CKivoSchedulerProxy::Notify(SINK_TYPE sinkType, BSTR /*more*/) {
  if (sinkType != MEETING_MADE_LATE) return E_NOTIMPL;
  return mailaddin::AtComEdge(L"CKivoSchedulerProxy::Notify", [&] { return KeepLateMeeting(); });
}

HRESULT CKivoSchedulerProxy::KeepLateMeeting() {
  CAutoFunTrace trace(L"CKivoSchedulerProxy::KeepLateMeeting");
  if (!scheduler_ || !service_ || HasMeetingKey()) return S_FALSE;
  // Only an item its user still has open can be saved with the meeting: its
  // own inspector decides, not whichever window was active at the commit.
  if (!IsShownInItsInspector()) {
    WLOG(1) << L"a meeting made late is not kept: the item is shown in no inspector";
    return S_FALSE;
  }
  KeepMeetingMadeWithoutText();
  if (!HasMeetingKey()) return S_FALSE;
  if (listener_ != nullptr) listener_->OnMeetingKept();
  return S_OK;
}

bool CKivoSchedulerProxy::IsShownInItsInspector() {
  Microsoft::WRL::ComPtr<IApptWindowService> windows;
  HWND inspector = nullptr;
  return service_ && SUCCEEDED(service_.As(&windows)) && windows->GetInspectorWindow(&inspector) == S_OK &&
         inspector != nullptr;
}

HRESULT CKivoSchedulerProxy::UpdateSettingAndCommit(SETTING_DIALOG_SHOW_TYPE showType, bool checkInvite) {
  CAutoFunTrace trace(L"CKivoSchedulerProxy::UpdateSettingAndCommit");
  if (!scheduler_) {
    WLOG(0) << L"UpdateSettingAndCommit m_spScheduler is null";
    ReportMissingScheduler(L"UpdateSettingAndCommit");
    return E_FAIL;
  }
  const bool hadKey = HasMeetingKey();
  const std::wstring segmentId = InitKivoInfoFromMapi();
  std::wstring language = WideStringMember(kivoInfo_, "kivoInvitationLanguage");
  if (language.empty()) language = GetStoreData(mailaddin::kInvitationLanguageValue);
  scheduler_->SetInvitationLanguage(_bstr_t(language.c_str()));
  SetMeetingInfo();

  const HRESULT hr = scheduler_->Commit(ParentWindow(), showType);
  if (hr == E_ABORT) return E_ABORT;
  if (FAILED(hr)) {
    if (!hadKey) KeepMeetingMadeWithoutText();
    BSTR error = nullptr;
    scheduler_->GetActionError(&error);
    const std::wstring text = Take(error);
    if (!text.empty()) mailaddin::ShowSchedulerMessage(text);
    return hr;
  }
  return WriteCommittedMeeting(segmentId, hadKey, checkInvite);
}

HRESULT CKivoSchedulerProxy::WriteCommittedMeeting(const std::wstring& segmentId, bool hadKey,
                                                   bool checkInvite) {
  BSTR base64 = nullptr;
  const HRESULT status = scheduler_->GetMeetingInfo(ParentWindow(), &base64);
  CMeetingInfo record;
  // Read from the component's text as it came: a record with a long
  // invitation runs to megabytes.
  const bool decoded = record.ParseFromBase64(
      Brm::CStringT<wchar_t>(base64 != nullptr ? base64 : L"", ::SysStringLen(base64)));
  ::SysFreeString(base64);
  if (!decoded || record.GetMeetingKey().IsEmpty()) {
    // The meeting exists at the service, but without its record the item
    // cannot be brought up to date: emptying the key, the link and the
    // stored values here would orphan it. The item stays as it was.
    WLOG(0) << L"UpdateSettingAndCommit no meeting record, status " << status
            << L"; the item keeps its meeting";
    // A new meeting made all the same is kept as one whose text never came:
    // the next save writes it instead of making another.
    if (!hadKey) KeepMeetingMadeWithoutText();
    if (meetingTextPending_) {
      mailaddin::ShowSchedulerMessage(mailaddin::DetailsMissingText());
    } else if (!hadKey) {
      // A new meeting that did not reach the item: the user would otherwise
      // believe it scheduled. The component's own error comes first.
      BSTR error = nullptr;
      scheduler_->GetActionError(&error);
      std::wstring text = Take(error);
      if (text.empty()) text = mailaddin::CommitFailedText();
      if (!text.empty()) mailaddin::ShowSchedulerMessage(text);
    }
    return FAILED(status) ? status : S_FALSE;
  }
  meetingKey_ = Wide(record.GetMeetingKey());

  SetSubjectIfEmpty(record);
  UpdateLocation(record, GetMeetingRooms());
  apptBaseline_ = GetApptInfo();
  const std::wstring segment =
      mailaddin::ComposeInvitationSegment(View(record.GetInvitationText()), View(record.GetInvitationHtml()));

  bool warnInvitationEdited = false;
  if (hadKey && checkInvite) {
    BOOL found = FALSE;
    BOOL changed = FALSE;
    service_->CanIdentifySegment(Bstr(segmentId), &found);
    service_->IsInviteChanged(Bstr(segmentId), Bstr(segment), &changed);
    // The service writes VARIANT_BOOL answers into these variables.
    if (found != FALSE && changed != FALSE) {
      WLOG(2) << L"invite changed, will update kivo information";
      warnInvitationEdited = true;
      service_->CopyKivoSegmentToClipboard(Bstr(segmentId));
    }
  }
  if (clientSchedule_) service_->Put_IsClientSchedule(TRUE);
  BSTR newId = nullptr;
  if (service_->CommitCustMailSeg(Bstr(segment), Bstr(segmentId), &newId) == kInvitationWithoutText)
    mailaddin::ShowSchedulerMessage(mailaddin::InvitationWithoutTextText());
  const std::wstring newSegmentId = Take(newId);
  StoreData(mailaddin::kMeetingKeyValue, meetingKey_);

  // An invitation left as it stood keeps its old identifier, which is the
  // whole stored information: merged first, so that the meeting as just
  // committed is what the item keeps.
  if (!mailaddin::MergeSegmentIdentifier(newSegmentId, &kivoInfo_)) {
    WLOG(0) << L"SetKivoInvitationInfo failed to parse invitation info";
  }
  BSTR language = nullptr;
  scheduler_->GetInvitationLangeuage(&language);
  mailaddin::RecordCommittedMeeting(
      {Take(language), Wide(record.GetStartTime()), Wide(record.GetDuration()), Wide(record.GetSubject())},
      &kivoInfo_);
  SaveKivoInfoToMapi();
  meetingTextPending_ = false;
  if (warnInvitationEdited) scheduler_->WarningAsNeeded(kInvitationEditedWarning);
  return status;
}

void CKivoSchedulerProxy::KeepMeetingMadeWithoutText() {
  BSTR key = nullptr;
  if (FAILED(scheduler_->GetMeetingKey(&key))) return;
  const std::wstring made = Take(key);
  if (made.empty()) return;
  // The client made the meeting but its text never came. Forgetting the key
  // would leave the meeting at the service for good and make the next
  // attempt create a second one.
  WLOG(0) << L"meeting " << made << L" made without its text; its key is kept";
  meetingKey_ = made;
  meetingTextPending_ = true;
  StoreData(mailaddin::kMeetingKeyValue, meetingKey_);
}

HRESULT CKivoSchedulerProxy::DeleteScheduledMeeting() {
  CAutoFunTrace trace(L"CKivoSchedulerProxy::DeleteScheduledMeeting");
  if (!HasMeetingKey()) return S_OK;
  if (!scheduler_) {
    // Nothing can be deleted; the stored meeting stays so that a later
    // delete with the component can still reach it.
    ReportMissingScheduler(L"DeleteScheduledMeeting");
    return S_FALSE;
  }
  SetMeetingInfo();
  const HRESULT hr = scheduler_->Delete(ParentWindow());
  if (hr != S_OK) return hr;
  const std::wstring segmentId = InitKivoInfoFromMapi();
  BSTR unused = nullptr;
  service_->CommitCustMailSeg(nullptr, _bstr_t(segmentId.c_str()), &unused);
  ::SysFreeString(unused);
  meetingKey_.clear();
  meetingTextPending_ = false;
  StoreData(mailaddin::kMeetingKeyValue, L"");
  StoreData(mailaddin::kKivoInfoValue, L"");
  CMeetingInfo empty;
  UpdateLocation(empty, L"");
  return hr;
}

bool CKivoSchedulerProxy::AnythingChanged() {
  CAutoFunTrace trace(L"CKivoSchedulerProxy::AnythingChanged");
  InitKivoInfoFromMapi();
  const bool subjectTracked = CurrentProfile().IsSubjectChangeTracked();
  if (mailaddin::IsAppointmentChanged(apptBaseline_, GetApptInfo(), kivoInfo_, subjectTracked)) return true;
  if (!IsAddJoinUrlToLocation()) return false;
  const std::wstring rooms = GetMeetingRooms();
  if (EqualsNoCase(rooms, roomsBaseline_)) return false;
  WLOG(2) << L"rooms changed from [" << roomsBaseline_ << L"] to [" << rooms << L"]";
  return true;
}

bool CKivoSchedulerProxy::IsBasicUserDurationExceed() {
  if (CurrentProfile().IsPaidUser()) {
    WLOG(2) << L"IsBasicUserDurationExceed is paid user";
    return false;
  }
  return mailaddin::IsDurationOverFreeLimit(GetApptInfo());
}

void CKivoSchedulerProxy::UpdateLocation(const CMeetingInfo& record, const std::wstring& rooms) {
  CAutoFunTrace trace(L"CKivoSchedulerProxy::UpdateLocation");
  if (!service_) return;
  BSTR current = nullptr;
  service_->get_Location(&current);
  std::wstring location = Take(current);
  WLOG(2) << L"UpdateLocation current location " << location;
  WLOG(2) << L"UpdateLocation rooms " << rooms;
  const std::vector<std::wstring> names = mailaddin::ParseRoomNames(rooms);

  const bool addUrl = IsAddJoinUrlToLocation();
  const std::wstring oldLink = GetStoreData(mailaddin::kMeetingLinkValue);
  std::wstring refused;
  const std::wstring newLink = mailaddin::AllowedJoinLink(Wide(record.GetJoinUrl()), &refused);
  if (!refused.empty()) {
    WLOG(1) << L"UpdateLocation no join link written: " << refused;
  }
  // A meeting's record without a link that may be written leaves the
  // location as it was, and the link stored for it; only a delete (an empty
  // record) takes the link out.
  if (newLink.empty() && !record.GetMeetingKey().IsEmpty()) {
    WLOG(1) << L"UpdateLocation the meeting has no link to write; the location stays as it was";
    roomsBaseline_ = rooms;
    return;
  }
  if (!oldLink.empty()) {
    if (!newLink.empty() && !addUrl && location.find(oldLink) == std::wstring::npos) return;
  } else if (!addUrl) {
    return;
  }
  const bool allRooms = mailaddin::ContainsAllRooms(location, names);
  const CUserProfile& profile = CurrentProfile();
  const std::wstring personalLink = Wide(profile.GetPersonalLink());
  const std::wstring accountId = Wide(profile.GetAccountId());
  if (!newLink.empty()) {
    bool linkPresent = location.find(newLink) != std::wstring::npos;
    if (!linkPresent && record.IsUsePmi() && EqualsNoCase(accountId, Wide(record.GetHostId())) &&
        !personalLink.empty()) {
      linkPresent = location.find(personalLink) != std::wstring::npos;
    }
    if (linkPresent && allRooms && EqualsNoCase(oldLink, newLink)) return;
  }
  if (!personalLink.empty() && !location.empty()) {
    for (std::size_t at = location.find(personalLink); at != std::wstring::npos;
         at = location.find(personalLink)) {
      location.erase(at, personalLink.size());
    }
  }
  const std::wstring composed = mailaddin::ComposeLocation(location, oldLink, newLink, names);
  service_->put_Location(_bstr_t(composed.c_str()));
  WLOG(2) << L"UpdateLocation new location " << composed;
  roomsBaseline_ = rooms;
  StoreData(mailaddin::kMeetingLinkValue, newLink);
}

void CKivoSchedulerProxy::SetSubjectIfEmpty(const CMeetingInfo& record) {
  BSTR subject = nullptr;
  service_->get_Subject(&subject);
  if (!Trimmed(Take(subject)).empty()) return;
  service_->put_Subject(_bstr_t(mailaddin::WithoutControlCharacters(Wide(record.GetSubject())).c_str()));
}

std::wstring CKivoSchedulerProxy::InitKivoInfoFromMapi() {
  const std::wstring text = GetStoreData(mailaddin::kKivoInfoValue);
  if (text.empty()) return text;
  Json::Value parsed;
  if (winhelpers::ParseJson(text, &parsed)) {
    kivoInfo_ = parsed;
  } else {
    WLOG(0) << L"InitKivoInfoFromMapi failed to parse kivo info";
  }
  return text;
}

void CKivoSchedulerProxy::SaveKivoInfoToMapi() {
  StoreData(mailaddin::kKivoInfoValue, winhelpers::WriteCompactWideJson(kivoInfo_));
}

void CKivoSchedulerProxy::SetMeetingInfo() {
  BSTR invitees = nullptr;
  if (!owner_.empty()) service_->GetInvitees(&invitees);
  const std::wstring appt = mailaddin::ComposeApptInfo(GetApptInfo(), owner_, Take(invitees));
  scheduler_->SetMeetingInfo(_bstr_t(mailaddin::ComposeKivoInfo(meetingKey_).c_str()), _bstr_t(appt.c_str()));
}

void CKivoSchedulerProxy::ReportMissingScheduler(const wchar_t* where) {
  WLOG(0) << where << L": the scheduling component is not available";
  if (g_toldSchedulerMissing) return;
  g_toldSchedulerMissing = true;
  mailaddin::ShowSchedulerMessage(mailaddin::SchedulerMissingText());
}

std::wstring CKivoSchedulerProxy::GetStoreData(const wchar_t* name) {
  if (!service_) return std::wstring();
  BSTR value = nullptr;
  service_->GetStoreData(_bstr_t(name), &value);
  return Take(value);
}

void CKivoSchedulerProxy::StoreData(const wchar_t* name, const std::wstring& value) {
  service_->StoreData(_bstr_t(name), _bstr_t(value.c_str()));
}

std::wstring CKivoSchedulerProxy::GetApptInfo() {
  if (!service_) return std::wstring();
  BSTR info = nullptr;
  service_->GetApptInfo(&info);
  return Take(info);
}

std::wstring CKivoSchedulerProxy::GetMeetingRooms() {
  if (!service_) return std::wstring();
  BSTR rooms = nullptr;
  service_->GetMeetingRooms(&rooms);
  return Take(rooms);
}
