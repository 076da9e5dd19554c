/*
 * Reads and rewrites the JSON texts that describe an appointment, without keeping any state
 * between calls. Each function parses its own input and falls back in its own way when that is
 * unreadable: the readers return false, the comparison reports a change, and the alternate-host
 * filter hands its input back as it came.
 */
#include "meetplanner/com_objects/scheduler_texts.h"

#include <json/value.h>

#include <cwctype>

#include "winhelpers/json_text.h"

namespace {

bool Parse(const std::wstring& text, Json::Value& value) {
  if (text.empty()) return false;
  return winhelpers::ParseJson(winhelpers::ToUtf8(text.c_str()), &value);
}

std::wstring Compact(const Json::Value& value) {
  return winhelpers::FromUtf8(winhelpers::WriteCompactJson(value)).c_str();
}

// Characters that can be part of an e-mail address.
bool IsAddressChar(wchar_t c) {
  return std::iswalnum(c) || c == L'.' || c == L'_' || c == L'-' || c == L'+' || c == L'@' || c == L'%' ||
         c == L'\'';
}

// Looks for the address as a whole word, case-sensitively. Searching for "ann" in "joann, ann"
// rejects the first hit because "o" stands before it, then goes on one character later and accepts
// the second.
bool NamesWholeAddress(const std::wstring& text, const std::wstring& address) {
  if (address.empty()) return false;
  for (std::size_t at = text.find(address); at != std::wstring::npos; at = text.find(address, at + 1)) {
    const bool startsClean = at == 0 || !IsAddressChar(text[at - 1]);
    const std::size_t end = at + address.size();
    const bool endsClean = end == text.size() || !IsAddressChar(text[end]);
    if (startsClean && endsClean) return true;
  }
  return false;
}

}  // namespace

bool ReadMeetingKeyJson(const std::wstring& text, std::wstring& key) {
  Json::Value value;
  // The object test has to come before the member lookup, because JsonCpp raises an error when a
  // text or number is indexed by name. The key is left untouched on failure.
  if (!Parse(text, value) || !value.isObject() || !value["meetingKey"].isString()) return false;
  key = winhelpers::FromUtf8(value["meetingKey"].asString()).c_str();
  return true;
}

// Splits one object into three texts. Owner and invitees are removed once copied, so the
// appointment text holds just the remaining members. Without "owner" the caller's owner text stays
// as it was, while missing invitees become an empty array.
bool ReadAppointmentInfo(const std::wstring& text, AppointmentTexts& texts) {
  Json::Value value;
  if (!Parse(text, value) || !value.isObject()) return false;
  if (value.isMember("owner")) {
    texts.owner = Compact(value["owner"]);
    value.removeMember("owner");
  }
  if (value.isMember("invitees")) {
    texts.invitees = Compact(value["invitees"]);
    value.removeMember("invitees");
  } else {
    texts.invitees = L"[]";
  }
  texts.appointment = Compact(value);
  return true;
}

bool IsOverFreeLimit(const std::wstring& appointmentJson, bool paidUser) {
  if (paidUser) return false;
  Json::Value value;
  if (!Parse(appointmentJson, value) || !value.isObject() || !value["duration"].isString()) return false;
  // The duration is a text: "40" is within the limit and "41" is over it. Text that does not start
  // with a number converts to 0 and so is not over.
  return std::wcstol(winhelpers::FromUtf8(value["duration"].asString()).c_str(), nullptr, 10) > 40;
}

bool AppointmentChanged(const std::wstring& oldJson, const std::wstring& newJson, bool compareWholeText) {
  if (oldJson.empty() || newJson.empty()) return true;
  if (compareWholeText) return oldJson != newJson;
  Json::Value before, after;
  if (!Parse(oldJson, before) || !Parse(newJson, after) || !before.isObject() || !after.isObject())
    return true;
  static const struct {
    const char* name;
    bool boolean;
  } kTimeData[] = {{"startTime", false},
                   {"duration", false},
                   {"recurrence", true},
                   {"recurrenceState", false},
                   {"timezone", false}};
  for (const auto& member : kTimeData) {
    // A member found on one side only is no change. One found on both sides must have the expected
    // type and an equal value, so durations "30" and "60" differ, and so do two numeric durations
    // of 30.
    if (!before.isMember(member.name) || !after.isMember(member.name)) continue;
    const Json::Value& a = before[member.name];
    const Json::Value& b = after[member.name];
    if (member.boolean) {
      if (!a.isBool() || !b.isBool() || a.asBool() != b.asBool()) return true;
    } else if (!a.isString() || !b.isString() || a.asString() != b.asString()) {
      return true;
    }
  }
  return false;
}

std::wstring WithoutRejectedAlternateHosts(const std::wstring& settingsJson, const std::wstring& errorText) {
  Json::Value settings;
  if (!Parse(settingsJson, settings) || !settings.isObject() || !settings.isMember("alternateHosts")) {
    return settingsJson;
  }
  const Json::Value hosts = settings["alternateHosts"];
  Json::Value kept(Json::arrayValue);
  if (hosts.isArray()) {
    for (const Json::Value& host : hosts) {
      const std::wstring address = host.isString() ? winhelpers::FromUtf8(host.asString()).c_str() : L"";
      // Hosts that are not strings were turned into an empty address above, so they are dropped
      // along with the rejected ones.
      if (address.empty() || NamesWholeAddress(errorText, address)) continue;
      kept.append(host);
    }
  }
  settings["alternateHosts"] = kept;
  return Compact(settings);
}
