/*
 * Turns what a schedule showed its users into one comparable line. Opened, Told and Ended append
 * to a single string, after At has written the second where it changed, so they must be called in
 * the order things happen; Line then adds what the appointments keep. TextToken turns shown texts
 * into resource ids, and TextOfRecord turns a written record into words.
 */
#include "pump_outcome.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "meetplanner/records/meeting_info.h"
#include "meetplanner/records/option_word.h"
#include "meetplanner/records/user_config.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/tick_dlg.h"
#include "pump_model.h"
#include "winhelpers/json_text.h"

namespace pump_model {

namespace {

// The component's texts by their words: every string id its requests and
// their messages use lies in this range.
const std::map<std::wstring, UINT>& TextIds() {
  // Filled on the first call only, so the strings are loaded once however many schedules run.
  static const std::map<std::wstring, UINT> ids = [] {
    std::map<std::wstring, UINT> texts;
    for (UINT id = 100; id < 400; ++id) {
      const std::wstring text = LoadPlannerString(id);
      if (!text.empty()) texts.emplace(text, id);  // the first id of a text read twice
    }
    return texts;
  }();
  return ids;
}

}  // namespace

void OutcomeLog::At(ULONGLONG now) {
  // With a start of 1000000, a clock of 1061500 gives 61. Since second_ begins at -1, the first
  // event gets its mark even at second 0.
  const long long second = static_cast<long long>((now - start_) / 1000);
  if (second == second_) return;
  second_ = second;
  events_ += " @" + std::to_string(second);
}

void OutcomeLog::Opened(ULONGLONG now, int wait, int appointment, char action) {
  At(now);
  events_ += " w" + std::to_string(wait) + "=" + (appointment < 0 ? "s" : "a" + std::to_string(appointment)) +
             action;
}

void OutcomeLog::Told(ULONGLONG now, const std::wstring& text, int wait) {
  At(now);
  events_ += " " + (wait != 0 ? "w" + std::to_string(wait) + ":" : std::string()) + TextToken(text);
}

void OutcomeLog::Ended(ULONGLONG now, int wait, const std::string& how) {
  At(now);
  events_ += " w" + std::to_string(wait) + "." + how;
}

std::string OutcomeLog::Line(const std::vector<Kept>& kept) const {
  // Each event was written with a blank before it, so the first character is dropped.
  std::string line = events_.empty() ? std::string("-") : events_.substr(1);
  line += " ;";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    line += " a" + std::to_string(i) + (kept[i].closed ? "c" : "") + "=" +
            (kept[i].meeting.empty() ? std::string("-") : winhelpers::ToUtf8(kept[i].meeting));
    if (!kept[i].text.empty()) line += ":" + kept[i].text;
  }
  return line;
}

std::string EndToken(INT_PTR result, const std::wstring& errorText, bool madeWithoutText) {
  // Checked before the result, so a meeting made without its text reads nt whatever the wait
  // returned.
  if (madeWithoutText) return "nt";
  if (result == CTickDlg::kDone) return "ok";
  if (result == CTickDlg::kNoAnswer) return errorText.empty() ? "no" : "no:" + TextToken(errorText);
  return "x";
}

std::string TextToken(const std::wstring& text) {
  const auto found = TextIds().find(text);
  if (found != TextIds().end()) return std::to_string(found->second);
  // The client's own words: blanks and the separators of the line made plain.
  std::string words = winhelpers::ToUtf8(text.substr(0, 24));
  for (char& c : words) {
    if (c == ' ' || c == ';' || c == '\t' || c == '\n' || c == '\r') c = '_';
  }
  return "?" + words;
}

std::string TextOfRecord(const std::wstring& base64Record) {
  const CUserConfig noConfig;
  CMeetingInfo info(noConfig);
  if (base64Record.empty() || !info.ParseFromBase64(base64Record.c_str())) return std::string();
  const auto& made = info.meeting;
  // kTen stands for 10:00, so minutes count from that day's midnight: a start of kTen + 3600 gives
  // 60 + 600 = 660, written 11:00. A start on the next day runs on from 24:00.
  const long long minutes = (made.start_time() - kTen) / 60 + 10 * 60;
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02lld:%02lld", minutes / 60, minutes % 60);
  std::string subject = made.subject();
  std::replace(subject.begin(), subject.end(), ' ', '_');  // a line's words are its blanks'
  std::string text = std::to_string(made.meeting_key()) + "@" + clock + "/" + subject;
  if (!made.meeting_password().empty()) text += "/" + made.meeting_password();
  if (made.duration() != 30) text += "/" + std::to_string(made.duration()) + "min";
  // A record without the field adds nothing, which tells a client that does not write the room
  // from one that writes it as off (/nowr).
  if (made.has_num_78())
    text += meetplanner::IsBitSet(static_cast<std::uint64_t>(made.num_78()), 34) ? "/wr" : "/nowr";
  return text;
}

}  // namespace pump_model
