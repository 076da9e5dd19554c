#include "meetplanner/requests/client_error_text.h"

#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/requests/reply_fields.h"
#include "meetplanner/state/global_info.h"

namespace {

// The client's errors that have a text of the product's own, in the order
// they are looked for (a reply may name more than one). A code that is a
// prefix of others ("Error 2") counts only as the whole rest.
struct KnownError {
  const wchar_t* code;
  bool whole;
  unsigned text;
};
constexpr KnownError kKnownErrors[] = {
    {L"100006000", false, planner_string::kSignInFirst},
    {L"Error 2", true, planner_string::kSignInFirst},
    {L"Error 5003", true, planner_string::kSignInFirst},
    {L"Error 3068", false, planner_string::kInvalidHost},
    {L"Error 3003", false, planner_string::kNoPermission},
    {L"Error 3070", false, planner_string::kTooManyMeetings},
    {L"Error 3402", false, planner_string::kRoomUnavailable},
    {L"Error 3002", false, planner_string::kDeleteNotAllowed},
    {L"Error 3001", false, planner_string::kMeetingNotFound},
};

bool Contains(const std::wstring& text, const wchar_t* part) {
  return text.find(part) != std::wstring::npos;
}

std::wstring TrimRight(std::wstring text) {
  const std::size_t end = text.find_last_not_of(L" \t\r\n");
  text.erase(end == std::wstring::npos ? 0 : end + 1);
  return text;
}

// Error 3105: the personal meeting ID is taken; the message names whom to
// ask and, when the settings window gave one, where to read more.
std::wstring PmiInUseText(const ClientErrorInput& input, const StringLoader& load) {
  std::wstring contact = input.contactText;
  if (contact.empty() && input.lastFeedbackType == 1) contact = load(planner_string::kAccountContact);
  if (input.linkText.empty()) {
    if (contact.empty())
      contact = FormatPlannerString(load(planner_string::kPmiContact), input.roomMeetingId);
    return FormatPlannerString(load(planner_string::kPmiInUse), contact);
  }
  return FormatPlannerString(load(planner_string::kPmiInUseWithLink), input.linkText, contact);
}

// Errors 1113 to 1115: "<code>;host#...,host#..." lists the hosts that were
// refused; the message names each one.
std::wstring HostsRejectedText(const std::wstring& rest, const StringLoader& load) {
  const std::size_t semicolon = rest.find(L';');
  if (semicolon == std::wstring::npos) return rest;
  std::wstring message = TrimRight(load(planner_string::kHostsRejected)) + L" ";
  const std::wstring list = rest.substr(semicolon + 1);
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(L',', start);
    const std::wstring piece =
        list.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
    message += piece.substr(0, piece.find(L'#')) + L" ";
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  return TrimRight(message);
}

}  // namespace

std::wstring MakeClientErrorText(const ClientErrorInput& input, const StringLoader& load) {
  const std::wstring& rest = input.rest;
  for (const KnownError& known : kKnownErrors) {
    if (known.whole ? EqualsNoCase(rest, known.code) : Contains(rest, known.code)) return load(known.text);
  }
  if (Contains(rest, L"Error 3105")) return PmiInUseText(input, load);
  if (Contains(rest, L"Error 1113") || Contains(rest, L"Error 1114") || Contains(rest, L"Error 1115")) {
    return HostsRejectedText(rest, load);
  }
  return rest;
}

std::wstring ClientErrorText(ClientErrorInput input) {
  if (CGlobalInfo* global = CGlobalInfo::Get())
    input.roomMeetingId = global->GetUserConfig().GetRoomMeetingId().c_str();
  return MakeClientErrorText(input, [](unsigned id) { return LoadPlannerString(id); });
}

unsigned ClientErrorStringId(int code) {
  const std::wstring number = std::to_wstring(code);
  for (const KnownError& known : kKnownErrors) {
    if (known.code == number || known.code == L"Error " + number) return known.text;
  }
  return 0;
}
