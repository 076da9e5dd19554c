/*
 * Adds one of the profile's conferences to an appointment: its invitation as a mail segment, then
 * a text for it in the location. OnAttach does the work, taking conference data through
 * conferences_ and writing through service_, which Init has to set first; without it OnAttach
 * returns S_OK and writes nothing.
 */
#include "mailaddin/commit/pac_meeting_scheduler.h"

#include <comutil.h>
#include <json/value.h>

#include "mailaddin/startup/cust_interfaces.h"
#include "mailaddin/state/global_info.h"
#include "scheduler_proxy_messages.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

namespace {

const wchar_t kBlanks[] = L" \t\r\n";

std::wstring TrimRight(std::wstring text) {
  // For text of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole string
  // is erased.
  text.erase(text.find_last_not_of(kBlanks) + 1);
  return text;
}

std::wstring Trim(const std::wstring& text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  return first == std::wstring::npos ? std::wstring() : TrimRight(text.substr(first));
}

// `text` in the add-in's message box (the global state's, which tests
// replace).
void ShowPacMessage(const std::wstring& text) {
  CGlobalInfo* global = CGlobalInfo::Get();
  if (global == nullptr) return;
  // The setter returns the shower it replaces, so setting null and putting the old one back is how
  // the current one is read.
  const mailaddin::MessageBoxShower shower = mailaddin::SetMessageBoxShower(nullptr);
  mailaddin::SetMessageBoxShower(shower);
  shower(::GetActiveWindow(), text.c_str(), global->LoadStringById(kPacMessageCaptionId).c_str(), MB_OK);
}

void ShowPacMissing() {
  if (CGlobalInfo* global = CGlobalInfo::Get())
    ShowPacMessage(global->LoadStringById(kPacMissingMessageId).c_str());
}

class ProfileConferences : public IPacConferences {
 public:
  bool Refresh() override {
    CGlobalInfo* global = CGlobalInfo::Get();
    return global != nullptr && global->RefreshUserProfile();
  }
  const mailaddin::PacInfo* Current() override {
    CGlobalInfo* global = CGlobalInfo::Get();
    return global != nullptr ? global->GetPacInfo() : nullptr;
  }
};

}  // namespace

IPacConferences& PacConferencesOfProfile() {
  static ProfileConferences conferences;
  return conferences;
}

HRESULT CPACMeetingScheduler::Init(IAppointmentService* service) {
  service_ = service;
  return S_OK;
}

HRESULT CPACMeetingScheduler::Uninit() {
  service_.Reset();
  return S_OK;
}

HRESULT CPACMeetingScheduler::OnAttach(int kind) {
  CAutoFunTrace trace(L"CPACMeetingScheduler::OnAttach");
  try {
    if (!conferences_.Refresh()) return E_FAIL;
    const mailaddin::PacInfo* pac = conferences_.Current();
    // With two conferences, kind 0 and 1 pass; 2 or -1 shows the missing message, and the answer
    // is still S_OK.
    if (pac == nullptr || kind < 0 || static_cast<std::size_t>(kind) >= pac->GetCount()) {
      ShowPacMissing();
      return S_OK;
    }
    const std::size_t index = static_cast<std::size_t>(kind);
    Json::Value segment;
    const std::wstring text = pac->GetInvitationText(index);
    const std::wstring html = pac->GetInvitationHtml(index);
    if (!text.empty()) segment["txt"] = winhelpers::ToUtf8(text);
    if (!html.empty()) segment["html"] = winhelpers::ToUtf8(html);
    if (!service_) return S_OK;

    const _bstr_t segmentText(winhelpers::FromUtf8(winhelpers::WriteCompactJson(segment)).c_str());
    BSTR newSegmentId = nullptr;
    if (service_->CommitCustMailSeg(segmentText, nullptr, &newSegmentId) == kInvitationWithoutText)
      ShowPacMessage(mailaddin::InvitationWithoutTextText());
    ::SysFreeString(newSegmentId);  // a new segment each time: its identifier is not kept

    std::wstring location = pac->GetLocationText(index);
    // If both are empty, SetPacLocation leaves the location alone; its result is ignored, so the
    // attach still succeeds.
    if (location.empty()) location = pac->GetDialInLine(index);
    SetPacLocation(location);
  } catch (...) {
    // A segment committed before the exception stays in the item; nothing here takes it back.
    WLOG(0) << L"CPACMeetingScheduler::OnAttach failed";
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CPACMeetingScheduler::SetPacLocation(const std::wstring& text) {
  // Nothing to add: the location stays as the user left it (no lone "; ").
  if (!service_ || text.empty()) return S_FALSE;
  BSTR currentText = nullptr;
  service_->get_Location(&currentText);
  // Takes over the BSTR without copying, so it is freed on every return and if a string below
  // throws.
  const _bstr_t held(currentText, false);
  const std::wstring current = currentText ? currentText : L"";
  // A second attach of the same conference finds its text here and does not add it twice.
  if (current.find(text) != std::wstring::npos) return S_OK;
  std::wstring location = TrimRight(current);
  if (!location.empty()) location += L"; ";
  location += text;
  return service_->put_Location(_bstr_t(Trim(location).c_str()));
}
