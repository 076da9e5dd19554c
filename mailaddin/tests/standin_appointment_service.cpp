/*
 * Answers the appointment interface from one item's plain state, so a test can set a field and see
 * what its caller makes of it. The state holds UTF-8 while the interface passes BSTRs, so getters
 * convert with Wide and hand over through Out, and setters convert back with Utf8. Bind has to
 * come first, because the item and state pointers start null and are used unchecked. The
 * invitation calls each build a new CBody on the bound item, so no view of the body is carried
 * from one call to the next.
 */
#include "standin_appointment_service.h"

#include <json/value.h>
#include <json/writer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "brm/text/cstring.h"
#include "mailaddin/body/body.h"
#include "mailaddin/startup/cust_interfaces.h"
#include "winhelpers/json_text.h"

namespace {

using Text = Brm::CStringT<wchar_t>;

// The caller receives a newly allocated string and has to free it with SysFreeString.
HRESULT Out(const std::wstring& text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return S_OK;
}

std::wstring Wide(const std::string& utf8) {
  const Text text = winhelpers::FromUtf8(utf8);
  return std::wstring(text.c_str(), text.GetLength());
}

// A null BSTR is a valid way to pass empty text, so it is read as such.
std::string Utf8(BSTR text) {
  return winhelpers::ToUtf8(text != nullptr ? text : L"");
}

std::wstring Styled(const Json::Value& value) {
  return Wide(Json::StyledWriter().write(value));
}

const char* RecurrenceStateName(long state) {
  switch (state) {
    case 0:
      return "notRecurring";
    case 1:
      return "master";
    case 2:
      return "occurrence";
    case 3:
      return "exception";
    default:
      // Null for an unlisted state makes GetApptInfo leave out the recurrenceState key altogether.
      return nullptr;
  }
}

}  // namespace

void StandinAppointmentService::Bind(IDispatch* item, AppointmentState* state) {
  item_ = item;
  state_ = state;
}

STDMETHODIMP StandinAppointmentService::GetApptInfo(BSTR* info) {
  Json::Value json(Json::objectValue);
  // State times are in days, and 25569 is the automation date of 1 January 1970. A start of
  // 25569.5 gives 0.5 * 86400 = 43200 seconds. Rounding matters because fractions of a day are
  // rarely exact in binary: 30 minutes is 1/48 of a day and could otherwise be cut to 29.
  const long long startTime = std::llround((state_->start - 25569.0) * 86400.0);
  json["startTime"] = std::to_string(startTime);
  json["duration"] = std::to_string(std::lround((state_->end - state_->start) * 1440.0));
  // True for the master alone; an occurrence or exception reports false here and is told apart by
  // recurrenceState.
  json["recurrence"] = state_->recurrenceState == 1;
  if (const char* name = RecurrenceStateName(state_->recurrenceState)) json["recurrenceState"] = name;
  json["subject"] = state_->subject;
  json["timezone"] = state_->timeZoneId;
  return Out(Styled(json), info);
}

STDMETHODIMP StandinAppointmentService::CommitCustMailSeg(BSTR segment, BSTR oldSegId, BSTR* newSegId) {
  ++segmentCommits_;
  CBody body(item_, BodyOptions());
  Text newId;
  const bool reported =
      body.CommitSegment(Text(segment != nullptr ? segment : L""), Text(oldSegId != nullptr ? oldSegId : L""),
                         isClientSchedule_ ? TRUE : FALSE, newId);
  // The new id and the return value are independent: the invitation-without-text answer can come
  // with an id. When no id is reported, newSegId is left untouched, so the caller must set it to
  // null beforehand.
  if (reported && !newId.IsEmpty() && newSegId != nullptr) Out(std::wstring(newId.c_str()), newSegId);
  return body.IsInvitationWithoutText() ? kInvitationWithoutText : S_OK;
}

STDMETHODIMP StandinAppointmentService::StoreData(BSTR name, BSTR value) {
  // A null value is kept as empty text and does not remove the name, so a later read still finds
  // it.
  stored_[name != nullptr ? name : L""] = value != nullptr ? value : L"";
  return S_OK;
}

STDMETHODIMP StandinAppointmentService::GetStoreData(BSTR name, BSTR* value) {
  const auto found = stored_.find(name != nullptr ? name : L"");
  // An unknown name also succeeds and leaves the output as it was; only the caller's own null
  // start value shows that nothing was stored.
  if (found != stored_.end()) Out(found->second, value);
  return S_OK;
}

STDMETHODIMP StandinAppointmentService::get_Location(BSTR* value) {
  return Out(Wide(state_->location), value);
}

STDMETHODIMP StandinAppointmentService::put_Location(BSTR value) {
  state_->location = Utf8(value);
  return S_OK;
}

STDMETHODIMP StandinAppointmentService::get_Subject(BSTR* value) {
  return Out(Wide(state_->subject), value);
}

STDMETHODIMP StandinAppointmentService::put_Subject(BSTR value) {
  state_->subject = Utf8(value);
  return S_OK;
}

STDMETHODIMP StandinAppointmentService::get_Owner(BSTR* value) {
  return Out(L"[{\"smtp\":\"host@example.com\"}]\n", value);
}

STDMETHODIMP StandinAppointmentService::GetMeetingRooms(BSTR* rooms) {
  std::vector<std::string> names;
  for (const RecipientState& recipient : state_->recipients) {
    if (recipient.type == 3 && recipient.sendable) names.push_back(recipient.name);
  }
  // unique drops only neighbouring repeats, so the names must be sorted first: B, A, B becomes A,
  // B, B and then A, B.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  Json::Value json(Json::arrayValue);
  for (const std::string& name : names) {
    Json::Value room(Json::objectValue);
    room["displayName"] = name;
    json.append(room);
  }
  return Out(Styled(json), rooms);
}

STDMETHODIMP StandinAppointmentService::CanIdentifySegment(BSTR segId, BOOL* found) {
  CBody body(item_, BodyOptions());
  *found = body.CanIdentifySegment(Text(segId != nullptr ? segId : L"")) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

STDMETHODIMP StandinAppointmentService::IsInviteChanged(BSTR segId, BSTR newSegment, BOOL* changed) {
  CBody body(item_, BodyOptions());
  *changed = body.IsInviteChanged(Text(segId != nullptr ? segId : L""),
                                  Text(newSegment != nullptr ? newSegment : L""))
                 ? VARIANT_TRUE
                 : VARIANT_FALSE;
  return S_OK;
}

STDMETHODIMP StandinAppointmentService::CopyKivoSegmentToClipboard(BSTR) {
  // Only the call is counted; the real clipboard stays as it was.
  ++clipboardCopies_;
  return S_OK;
}

STDMETHODIMP StandinAppointmentService::GetInvitees(BSTR* invitees) {
  Json::Value json(Json::arrayValue);
  // Invitees come out in reverse of the order they were added, so a caller cannot lean on the
  // item's own order.
  for (auto it = state_->recipients.rbegin(); it != state_->recipients.rend(); ++it) {
    if (it->type == 3 || !it->sendable || it->address.empty()) continue;
    Json::Value person(Json::objectValue);
    person["displayName"] = it->name;
    person["email"] = it->address;
    json.append(person);
  }
  // With nobody left, the output is not written at all, unlike GetMeetingRooms, which returns an
  // empty JSON array.
  if (json.empty()) return S_OK;
  return Out(Styled(json), invitees);
}

STDMETHODIMP StandinAppointmentService::Put_IsClientSchedule(BOOL isClientSchedule) {
  isClientSchedule_ = isClientSchedule != FALSE;
  return S_OK;
}
