/*
 * Turns a HostState into JSON text, and converts OLE dates to text and back. DumpState builds one
 * tree in memory: helpers turn an item, a window or a ribbon into a Json::Value, which is then
 * copied into its parent. Measured times are gathered in a separate object that joins the tree
 * once it is filled, so the rest of the dump stays repeatable. FormatOleDate and ParseOleDate both
 * count days from 1970-01-01 and lean on two calendar helpers that undo each other.
 */
#include "state_dump.h"

#include <json/writer.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr long kOleDaysToUnixEpoch = 25569;  // 1970-01-01 as an OLE date

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's method).
long DaysFromCivil(long year, unsigned month, unsigned day) {
  year -= month <= 2;
  // Division truncates towards zero, so a negative year is shifted by 399 first to land in the era
  // below; yoe then stays within 0 to 399.
  const long era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(year - era * 400);
  // March is month 0 and February month 11. The fraction gives the days before a month: 0 for
  // March, 155 / 5 = 31 for April, 308 / 5 = 61 for May.
  const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years and 400-year eras of 146097 days.
// The three results are written through the pointers, which must not be null.
void CivilFromDays(long days, long* year, unsigned* month, unsigned* day) {
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  // Takes the leap days out before dividing by 365. The last term matters on the final day of an
  // era: for doe 146096 the sum is 146096 - 100 + 4 - 1 = 145999, which gives year 399; without it
  // the result would be 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Inverts the month formula of DaysFromCivil: day 30 gives 152 / 153 = 0, still March, and day
  // 31 gives 157 / 153 = 1, April.
  const unsigned mp = (5 * doy + 2) / 153;
  *day = doy - (153 * mp + 2) / 5 + 1;
  *month = mp < 10 ? mp + 3 : mp - 9;
  *year = static_cast<long>(yoe) + era * 400 + (*month <= 2);
}

Json::Value DumpItem(const AppointmentState& item) {
  Json::Value out(Json::objectValue);
  out["id"] = item.id;
  out["folder"] = item.folder;
  out["sent"] = item.sent;
  out["saves"] = item.saves;
  out["subject"] = item.subject;
  out["location"] = item.location;
  out["body"] = item.body;
  out["billingInformation"] = item.billingInformation;
  out["organizer"] = item.organizer;
  out["startTimeZone"] = item.timeZoneId;
  out["start"] = FormatOleDate(item.start);
  out["end"] = FormatOleDate(item.end);
  // The difference is in days, so 1440 turns it into minutes. Half an hour is not exact in binary
  // and may come out just under 30; rounding keeps it from being cut to 29.
  out["duration"] = static_cast<Json::Int64>(std::llround((item.end - item.start) * 24 * 60));
  out["meetingStatus"] = static_cast<Json::Int>(item.meetingStatus);
  out["recurrenceState"] = static_cast<Json::Int>(item.recurrenceState);
  // Set to an array before the loop, so that an item without recipients still shows an empty list
  // and not a missing member. The lists below do the same.
  out["recipients"] = Json::Value(Json::arrayValue);
  for (const RecipientState& recipient : item.recipients) {
    Json::Value r(Json::objectValue);
    r["name"] = recipient.name;
    r["address"] = recipient.address;
    r["addressType"] = recipient.addressType;
    r["type"] = static_cast<Json::Int>(recipient.type);
    r["sendable"] = recipient.sendable;
    out["recipients"].append(r);
  }
  out["userProperties"] = Json::Value(Json::arrayValue);
  for (const UserPropertyState& property : item.userProperties) {
    Json::Value p(Json::objectValue);
    p["name"] = property.name;
    p["value"] = property.value;
    p["type"] = static_cast<Json::Int>(property.type);
    out["userProperties"].append(p);
  }
  out["attachments"] = Json::Value(Json::arrayValue);
  for (const AttachmentState& attachment : item.attachments) {
    Json::Value a(Json::objectValue);
    a["name"] = attachment.name;
    a["position"] = static_cast<Json::Int>(attachment.position);
    out["attachments"].append(a);
  }
  out["bookmarks"] = Json::Value(Json::arrayValue);
  for (const BookmarkState& bookmark : item.bookmarks) {
    Json::Value b(Json::objectValue);
    b["name"] = bookmark.name;
    // The positions are long, for which Json::Value has no constructor of its own; without the
    // cast the call would be ambiguous.
    b["start"] = static_cast<Json::Int>(bookmark.start);
    b["end"] = static_cast<Json::Int>(bookmark.end);
    out["bookmarks"].append(b);
  }
  out["formats"] = Json::Value(Json::arrayValue);
  for (const std::string& format : item.formats) out["formats"].append(format);
  out["namedProperties"] = Json::Value(Json::objectValue);
  // Written as an object keyed by name, unlike the lists above, so the entries come out sorted by
  // name and not in the order they were stored.
  for (const auto& [name, value] : item.namedProperties) out["namedProperties"][name] = value;
  return out;
}

Json::Value DumpRibbon(const RibbonState& ribbon) {
  Json::Value out(Json::objectValue);
  out["addin"] = ribbon.addin;
  out["ribbonId"] = ribbon.ribbonId;
  out["loaded"] = ribbon.loaded;
  out["rounds"] = ribbon.rounds;
  out["controls"] = Json::Value(Json::arrayValue);
  for (const RibbonControlState& control : ribbon.controls) {
    Json::Value c(Json::objectValue);
    c["id"] = control.id;
    c["visible"] = control.visible;
    c["image"] = control.image;
    c["enabled"] = control.enabled;
    c["label"] = control.label;
    out["controls"].append(c);
  }
  out["clicks"] = Json::Value(Json::arrayValue);
  for (const std::string& click : ribbon.clicks) out["clicks"].append(click);
  out["errors"] = Json::Value(Json::arrayValue);
  for (const std::string& error : ribbon.errors) out["errors"].append(error);
  return out;
}

Json::Value DumpWindow(const WindowState& window) {
  Json::Value out(Json::objectValue);
  out["id"] = window.id;
  out["open"] = window.open;
  // An itemId of 0 selects the folder form. A reader can tell the two forms apart by which of the
  // members folder and item is present; the size goes with an item.
  if (window.itemId == 0) out["folder"] = window.folder;
  if (window.itemId != 0) {
    out["item"] = window.itemId;
    out["width"] = static_cast<Json::Int>(window.width);
    out["height"] = static_cast<Json::Int>(window.height);
  }
  out["ribbons"] = Json::Value(Json::arrayValue);
  for (const RibbonState& ribbon : window.ribbons) out["ribbons"].append(DumpRibbon(ribbon));
  return out;
}

// Shared by two lists that differ in the name of the window member: the caller passes "inspector"
// for item opens and "explorer" for folder switches.
Json::Value DumpBlocking(const std::vector<BlockingTiming>& timings, const char* windowKey) {
  Json::Value out(Json::arrayValue);
  for (const BlockingTiming& timing : timings) {
    Json::Value t(Json::objectValue);
    t[windowKey] = timing.window;
    t["ms"] = timing.ms;
    // A time of exactly the limit does not count as slow.
    t["slow"] = timing.ms > kBlockingLimitMs;
    out.append(t);
  }
  return out;
}

}  // namespace

std::string FormatOleDate(double date) {
  // Rounds to whole seconds before splitting, so that a carry reaches the day. 45000.999999
  // becomes midnight of day 45001, printed as 2023-03-16 00:00:00; rounding the clock part alone
  // could give 24:00:00.
  const long long totalSeconds = std::llround(date * 86400.0);
  long long days = totalSeconds / 86400;
  long long seconds = totalSeconds % 86400;
  if (seconds < 0) {
    seconds += 86400;
    --days;
  }
  long year = 0;
  unsigned month = 0, day = 0;
  CivilFromDays(static_cast<long>(days - kOleDaysToUnixEpoch), &year, &month, &day);
  char text[32];
  std::snprintf(text, sizeof text, "%04ld-%02u-%02u %02lld:%02lld:%02lld", year, month, day, seconds / 3600,
                seconds / 60 % 60, seconds % 60);
  return text;
}

// Writes to date only when it returns true; after a failure the caller's value is unchanged.
bool ParseOleDate(const std::string& text, double* date) {
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char tail = 0;
  // The count tells how far the text matched: 5 without seconds, 6 with them. The last %c catches
  // one character after the seconds, which makes the count 7 and so refuses the text.
  const int fields = std::sscanf(text.c_str(), "%4u-%2u-%2u %2u:%2u:%2u%c", &year, &month, &day, &hour,
                                 &minute, &second, &tail);
  if (fields != 5 && fields != 6) return false;
  // The scan also takes short fields: "2024-1-5 9:05" yields five of them but has 13 characters,
  // not 16. The length check refuses it, along with anything left over after the minutes.
  if (fields == 5 && text.size() != 16) return false;
  if (fields == 6 && text.size() != 19) return false;
  // This has to come before the day check below, which uses month - 1 as an index into a table of
  // twelve.
  if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 ||
      second > 59)
    return false;
  static const unsigned kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // 2024-02-29 passes because 29 is not above 28 + 1; 2023-02-29 fails, and so does 1900-02-29, as
  // 1900 is not a leap year.
  if (day > kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0)) return false;
  // For 2023-03-15 12:00 this is 19431 + 25569 = 45000, and the time adds 43200 / 86400, giving
  // 45000.5.
  const long days = DaysFromCivil(static_cast<long>(year), month, day) + kOleDaysToUnixEpoch;
  *date = static_cast<double>(days) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  return true;
}

// The entries of items, explorers and inspectors are pointers that are followed without a check,
// so none of them may be null.
Json::Value DumpState(const HostState& state) {
  Json::Value out(Json::objectValue);
  out["items"] = Json::Value(Json::arrayValue);
  for (const auto& item : state.items) out["items"].append(DumpItem(*item));

  out["addins"] = Json::Value(Json::arrayValue);
  // Filled in the same loop as the add-ins but kept out of their entries: a measured value placed
  // in those would make two runs of one script differ.
  Json::Value timings(Json::objectValue);
  for (const AddinRecord& addin : state.addins) {
    Json::Value a(Json::objectValue);
    a["progId"] = addin.progId;
    a["friendlyName"] = addin.friendlyName;
    a["hive"] = addin.hive;
    a["status"] = addin.status;
    a["error"] = addin.error;
    a["calls"] = Json::Value(Json::arrayValue);
    for (const std::string& call : addin.calls) a["calls"].append(call);
    out["addins"].append(a);

    Json::Value t(Json::objectValue);
    t["startupMs"] = addin.startupMs;
    // Left out when nothing was measured, so that a missing value is not mistaken for a shutdown
    // of 0 ms.
    if (addin.shutdownMeasured) t["shutdownMs"] = addin.shutdownMs;
    t["disabled"] = addin.disabled;
    // Keyed by progId, so a second record with the same progId would replace the first one here,
    // while the addins list shows both.
    timings[addin.progId] = t;
  }
  timings["itemOpens"] = DumpBlocking(state.itemOpens, "inspector");
  timings["folderSwitches"] = DumpBlocking(state.folderSwitches, "explorer");
  timings["clicks"] = Json::Value(Json::arrayValue);
  for (const ClickTiming& click : state.clicks) {
    Json::Value c(Json::objectValue);
    c["window"] = click.window;
    c["control"] = click.control;
    c["startedAtMs"] = click.startedAtMs;
    c["ms"] = click.ms;
    timings["clicks"].append(c);
  }
  timings["memory"]["privateBytes"] = static_cast<Json::UInt64>(state.memory.privateBytes);
  timings["memory"]["workingSetBytes"] = static_cast<Json::UInt64>(state.memory.workingSetBytes);
  // This copies the object, so anything added to timings after this point would not reach the
  // dump.
  out["timings"] = timings;

  out["events"] = Json::Value(Json::arrayValue);
  for (const EventRecord& event : state.events) {
    Json::Value e(Json::objectValue);
    e["source"] = event.source;
    e["event"] = event.name;
    // The argument appears only when it has text, and cancel only for an event that carries one. A
    // cancel of false therefore means the event could have been cancelled and was not.
    if (!event.argument.empty()) e["argument"] = event.argument;
    if (event.hasCancel) e["cancel"] = event.cancelled;
    e["sinks"] = event.sinks;
    out["events"].append(e);
  }

  out["explorers"] = Json::Value(Json::arrayValue);
  for (const auto& explorer : state.explorers) out["explorers"].append(DumpWindow(*explorer));
  out["inspectors"] = Json::Value(Json::arrayValue);
  for (const auto& inspector : state.inspectors) out["inspectors"].append(DumpWindow(*inspector));

  out["dialogs"] = Json::Value(Json::arrayValue);
  for (const DialogRecord& dialog : state.dialogs) {
    Json::Value d(Json::objectValue);
    d["title"] = dialog.title;
    d["text"] = dialog.text;
    d["answer"] = dialog.answer;
    d["ticked"] = dialog.ticked;
    // Unlike the lists that are always present, steps and picture are left out when empty.
    if (!dialog.steps.empty()) {
      d["steps"] = Json::Value(Json::arrayValue);
      for (const std::string& step : dialog.steps) d["steps"].append(step);
    }
    if (!dialog.picture.empty()) d["picture"] = dialog.picture;
    out["dialogs"].append(d);
  }

  out["selection"] = Json::Value(Json::arrayValue);
  for (int id : state.selection) out["selection"].append(id);
  out["errors"] = Json::Value(Json::arrayValue);
  for (const std::string& error : state.errors) out["errors"].append(error);
  return out;
}

// Json::writeString ends without a line break, so one is added to finish the last line.
std::string DumpStateText(const HostState& state) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "  ";
  return Json::writeString(builder, DumpState(state)) + "\n";
}
