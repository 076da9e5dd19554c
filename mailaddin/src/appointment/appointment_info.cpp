/*
 * Reads one appointment through late-bound calls and turns it into plain lists or JSON texts. The
 * small readers at the top absorb failed reads and wrong types by giving a fallback, so the
 * functions that compose the texts have no error paths of their own. Rooms and invitees come from
 * one shared walk over the recipients, split by recipient type. Invitees take two steps: the raw
 * entries go out to the caller, which settles their addresses and passes the pairs back to be
 * written. MakeItemUnsaved alone writes to the item.
 */
#include "mailaddin/appointment/appointment_info.h"

#include "winhelpers/json_text.h"

#include <json/value.h>
#include <json/writer.h>
#include <wrl/client.h>

#include <algorithm>

#include "mailaddin/startup/host_dispids.h"
#include "office/outlook_interfaces.h"
#include "office/outlook_members.h"
#include "platform/late_bound.h"
#include "winhelpers/time_convert.h"

namespace member = outlook::member;

namespace mailaddin {
namespace {

// OwnerJson stops at this many entries: of 35 addresses the first 30 are written and the rest are
// dropped.
constexpr size_t kMaxOwnerAddresses = 30;

// A member read as the type asked for; false (and `out` untouched) when the
// read fails or gives something that does not convert.
bool Read(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name, VARTYPE type, _variant_t* out) {
  // A null object counts as a failed read, so the result of ReadObject can be passed on unchecked,
  // as the time zone is below.
  if (object == nullptr) return false;
  _variant_t value;
  if (!platform::LateBound(object, ids).Get(name, &value)) return false;
  // The conversion works in place on the local variant, which is why a failure here leaves `out`
  // as it was.
  if (value.vt != type && FAILED(::VariantChangeType(&value, &value, 0, type))) return false;
  *out = value;
  return true;
}

// An unreadable number becomes 0, and callers build on that: a count of 0 ends the recipient walk
// before it starts, and a recipient type of 0 is not a resource.
long ReadLong(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name, long fallback = 0) {
  _variant_t value;
  return Read(object, ids, name, VT_I4, &value) ? value.lVal : fallback;
}

Text ReadText(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name) {
  _variant_t value;
  // A null BSTR is a valid empty string in COM, so it is tested before the text is built from it.
  return Read(object, ids, name, VT_BSTR, &value) && value.bstrVal ? Text(value.bstrVal) : Text();
}

bool ReadBool(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name) {
  _variant_t value;
  // VARIANT_TRUE is -1, not 1, hence the comparison with VARIANT_FALSE.
  return Read(object, ids, name, VT_BOOL, &value) && value.boolVal != VARIANT_FALSE;
}

// An object member; null when it cannot be read or is Nothing.
Microsoft::WRL::ComPtr<IDispatch> ReadObject(IDispatch* object, platform::DispIdCache& ids,
                                             const wchar_t* name, platform::LateBound::Args args = {}) {
  if (object == nullptr) return nullptr;
  _variant_t value;
  if (!platform::LateBound(object, ids).Get(name, args, &value) || value.vt != VT_DISPATCH) return nullptr;
  // The returned pointer takes a reference of its own before the variant gives up the one it
  // holds.
  return Microsoft::WRL::ComPtr<IDispatch>(value.pdispVal);
}

// Calls `visit` with each recipient from the last to the first.
template <typename Visit>
void ForEachRecipientBackwards(IDispatch* item, Visit visit) {
  const auto recipients = ReadObject(item, host_ids::Appointment(), member::kRecipients);
  if (!recipients) return;
  // Outlook's collections count from 1, so three recipients are visited as 3, 2, 1.
  for (long index = ReadLong(recipients.Get(), host_ids::Recipients(), member::kCount); index >= 1; --index) {
    const auto recipient =
        ReadObject(recipients.Get(), host_ids::Recipients(), member::kItem, {_variant_t(index)});
    // One recipient that cannot be read is skipped without ending the walk.
    if (recipient) visit(recipient.Get());
  }
}

std::string Utf8(const Text& text) {
  return winhelpers::ToUtf8(text.c_str());
}

// The JSON library's styled writer: indented, several lines.
std::wstring WriteStyledJson(const Json::Value& value) {
  return winhelpers::FromUtf8(Json::StyledWriter().write(value)).c_str();
}

}  // namespace

// Gives null for a state outside 0 to 3; the caller then leaves the "recurrenceState" member out.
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
  }
  return nullptr;
}

std::wstring AppointmentInfoJson(IDispatch* item, const Text& subject) {
  Json::Value info(Json::objectValue);
  // The duration goes out as a JSON string, so 30 is written as "30".
  info["duration"] = std::to_string(ReadLong(item, host_ids::Appointment(), member::kDuration));
  const long recurrenceState = ReadLong(item, host_ids::Appointment(), member::kRecurrenceState);
  // True for the series master alone: an occurrence (state 2) has false here and "occurrence" in
  // "recurrenceState".
  info["recurrence"] = recurrenceState == 1;
  if (const char* name = RecurrenceStateName(recurrenceState)) info["recurrenceState"] = name;

  _variant_t start;
  DATE date = Read(item, host_ids::Appointment(), member::kStart, VT_DATE, &start) ? start.date : 0;
  // The date is changed in place to UTC first, because Unix seconds count from a UTC moment.
  LocalVariantDateToUtc(&date, nullptr);
  LONGLONG seconds = 0;
  VariantDateToUnixTime(date, &seconds);
  Text startTime;
  Int64ToWString(seconds, startTime);
  info["startTime"] = Utf8(startTime);

  info["subject"] = Utf8(subject);
  const auto zone = ReadObject(item, host_ids::Appointment(), member::kStartTimeZone);
  // When the item gives no time zone object, the text is empty but the member is still written.
  info["timezone"] = Utf8(ReadText(zone.Get(), host_ids::TimeZone(), member::kID));
  return WriteStyledJson(info);
}

// The names of the sendable resources, sorted and without duplicates, so the result does not
// depend on the order of the recipients.
std::vector<Text> MeetingRoomNames(IDispatch* item) {
  std::vector<Text> rooms;
  ForEachRecipientBackwards(item, [&](IDispatch* recipient) {
    if (ReadLong(recipient, host_ids::Recipient(), member::kType) != outlook::olResource) return;
    if (!ReadBool(recipient, host_ids::Recipient(), member::kSendable)) return;
    rooms.push_back(ReadText(recipient, host_ids::Recipient(), member::kName));
  });
  std::sort(rooms.begin(), rooms.end());
  // std::unique drops only equal neighbours and therefore needs the sort above: B, A, B becomes A,
  // B, B and then A, B.
  rooms.erase(std::unique(rooms.begin(), rooms.end(),
                          [](const Text& a, const Text& b) { return a.Compare(b.c_str()) == 0; }),
              rooms.end());
  return rooms;
}

// No rooms give the text of an empty array, whereas InviteesJson answers an empty text for an
// empty list.
std::wstring RoomsJson(const std::vector<Text>& rooms) {
  Json::Value array(Json::arrayValue);
  for (const Text& room : rooms) {
    Json::Value entry(Json::objectValue);
    entry["displayName"] = Utf8(room);
    array.append(entry);
  }
  return WriteStyledJson(array);
}

// Entries come in reverse recipient order with duplicates kept. The address is still in the form
// its address type names and may not be an SMTP address yet.
std::vector<Invitee> InviteeEntries(IDispatch* item) {
  std::vector<Invitee> invitees;
  ForEachRecipientBackwards(item, [&](IDispatch* recipient) {
    if (ReadLong(recipient, host_ids::Recipient(), member::kType) == outlook::olResource) return;
    if (!ReadBool(recipient, host_ids::Recipient(), member::kSendable)) return;
    // An unresolved recipient has no address entry: it cannot be invited,
    // but the recipients after it still can.
    const auto entry = ReadObject(recipient, host_ids::Recipient(), member::kAddressEntry);
    if (!entry) return;
    Invitee invitee;
    invitee.displayName = ReadText(recipient, host_ids::Recipient(), member::kName);
    invitee.addressType = ReadText(entry.Get(), host_ids::AddressEntry(), member::kType);
    invitee.address = ReadText(entry.Get(), host_ids::AddressEntry(), member::kAddress);
    invitees.push_back(invitee);
  });
  return invitees;
}

std::wstring InviteesJson(const std::vector<std::pair<Text, Text>>& namesAndAddresses) {
  Json::Value array(Json::arrayValue);
  for (const auto& [name, address] : namesAndAddresses) {
    // A caller passes an empty address for someone it could not resolve; that person is left out
    // without affecting the others.
    if (address.IsEmpty()) continue;
    Json::Value entry(Json::objectValue);
    entry["displayName"] = Utf8(name);
    entry["email"] = Utf8(address);
    array.append(entry);
  }
  // The empty text lets the caller tell "nobody to invite" without parsing JSON.
  return array.empty() ? std::wstring() : WriteStyledJson(array);
}

// The compact array of "smtp" objects is the shape that CUserOptions::MatchScheduleForHost takes
// as its owner text.
std::wstring OwnerJson(const std::vector<Text>& addresses) {
  Json::Value array(Json::arrayValue);
  for (size_t i = 0; i < addresses.size() && i < kMaxOwnerAddresses; ++i) {
    Json::Value entry(Json::objectValue);
    entry["smtp"] = Utf8(addresses[i]);
    array.append(entry);
  }
  return winhelpers::FromUtf8(winhelpers::WriteCompactJson(array)).c_str();
}

// Writes a changed value and then the original one, so that the host sees an edit while the
// content ends up the same: "A1" becomes "A1 " and then "A1" again.
void MakeItemUnsaved(IDispatch* item) {
  if (item == nullptr) return;
  _variant_t billing;
  // Without the original value nothing may be written, since the second write could not restore
  // it.
  if (!Read(item, host_ids::Appointment(), member::kBillingInformation, VT_BSTR, &billing)) return;
  platform::LateBound appointment(item, host_ids::Appointment());
  const Text original = billing.bstrVal ? Text(billing.bstrVal) : Text();
  const Text changed = original + L" ";
  appointment.Put(member::kBillingInformation, _variant_t(changed.c_str()));
  appointment.Put(member::kBillingInformation, _variant_t(original.c_str()));
}

}  // namespace mailaddin
