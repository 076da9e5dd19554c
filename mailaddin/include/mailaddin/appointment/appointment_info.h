// What the appointment service reads from an appointment (_AppointmentItem,
// reached through IDispatch by member name) for the scheduling component:
// the appointment information, the meeting rooms, the invitees and the
// owner's addresses, each as the JSON text the component reads.
//
// A member that cannot be read leaves its value at 0 or empty; none of these
// fails on its own.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

#include "brm/text/cstring.h"

namespace mailaddin {

using Text = Brm::CStringT<wchar_t>;

// The appointment information, styled: "duration" (minutes) and "startTime"
// (UTC seconds since 1970, from the local Start with the current time zone)
// as decimal strings, "recurrence" (the item is a series master),
// "recurrenceState" (its name; absent for an unknown state), "subject" (as
// given: the caller has replaced its emoji) and "timezone" (the ID of
// StartTimeZone, "" when there is none).
std::wstring AppointmentInfoJson(IDispatch* item, const Text& subject);

// The name of a RecurrenceState: "notRecurring", "master", "occurrence",
// "exception"; null for any other value.
const char* RecurrenceStateName(long state);

// The names of the sendable resource recipients, in ascending order without
// repeats; empty when the recipients cannot be read.
std::vector<Text> MeetingRoomNames(IDispatch* item);
// [{"displayName"}...], styled.
std::wstring RoomsJson(const std::vector<Text>& rooms);

// One invitee: a recipient that is neither a resource nor unsendable.
struct Invitee {
  Text displayName;
  Text addressType;  // AddressEntry.Type
  Text address;      // AddressEntry.Address: an SMTP address or an Exchange name
};
// The invitees from the last recipient to the first. A recipient without an
// address entry is left out and the walk goes on.
std::vector<Invitee> InviteeEntries(IDispatch* item);
// [{"displayName","email"}...] of the invitees that have an address,
// styled; empty when none has.
std::wstring InviteesJson(const std::vector<std::pair<Text, Text>>& namesAndAddresses);

// The owner JSON, compact: [{"smtp"}...] of at most the first 30 addresses.
std::wstring OwnerJson(const std::vector<Text>& addresses);

// Marks the item as changed without changing it: BillingInformation is
// written back with a blank appended, then as it was.
void MakeItemUnsaved(IDispatch* item);

}  // namespace mailaddin
