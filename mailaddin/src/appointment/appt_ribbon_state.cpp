/*
 * Works out which ribbon controls an appointment shows: ApptVisibilityMap turns its status into a
 * map from control name to flag, and IsControlVisible looks up one name in it. ControlNameOf gets
 * that name from the id the ribbon passes.
 */
#include "mailaddin/appointment/appt_ribbon_state.h"

#include "brm/text/a2b.h"

namespace {

constexpr size_t kControlIdPrefixLength = 8;

}  // namespace

Json::Value ApptVisibilityMap(int status, const PacAvailability& pac, const Json::Value& previous) {
  // Starts from the previous map, so entries a status does not set keep their value, such as pac1
  // and pac2 with a meeting attached. An unknown status changes nothing.
  Json::Value map = previous;
  const bool anyPac = pac.pac1 || pac.pac2;
  switch (status) {
    case kApptOccurrenceOfScheduledSeries:
      map["Group"] = false;
      map["Add"] = false;
      map["Setting"] = false;
      map["Cancel"] = false;
      map["pac1"] = pac.pac1;
      map["pac2"] = pac.pac2;
      map["PAC"] = anyPac ? 1 : 0;  // a number here, as the ribbon has always had it
      break;
    case kApptNoMeeting:
      map["Group"] = true;
      map["Add"] = true;
      map["Setting"] = false;
      map["Cancel"] = false;
      map["pac1"] = pac.pac1 && !pac.scheduleForOwner;
      map["pac2"] = pac.pac2 && !pac.scheduleForOwner;
      map["PAC"] = anyPac && !pac.scheduleForOwner;
      break;
    case kApptMeetingAttached:
      map["Group"] = true;
      map["Add"] = false;
      map["Setting"] = true;
      map["Cancel"] = true;
      map["PAC"] = false;
      break;
    default:
      break;
  }
  return map;
}

bool IsControlVisible(const Json::Value& map, const std::wstring& controlName) {
  if (!map.isObject()) return false;
  // The map's keys are UTF-8, hence code page 65001.
  const Brm::A2BT<65001, wchar_t, char> name(controlName);
  const Json::Value* entry = map.find(name.c_str(), name.c_str() + name.GetLength());
  if (entry == nullptr) return false;
  if (entry->isBool()) return entry->asBool();
  // Needed for "PAC", which one status stores as 1 or 0.
  if (entry->isNumeric()) return entry->asDouble() != 0;
  return false;
}

std::wstring ControlNameOf(const std::wstring& controlId) {
  // An id of 11 characters yields its last 3; one of 8 or fewer is returned whole.
  return controlId.size() > kControlIdPrefixLength ? controlId.substr(kControlIdPrefixLength) : controlId;
}
