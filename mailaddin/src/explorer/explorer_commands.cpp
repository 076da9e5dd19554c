/*
 * Maps ribbon control IDs to commands and to visibility rules, and evaluates those rules against
 * facts the caller supplies. Both lookups strip a fixed-length prefix and compare names without
 * regard to ASCII case. Two small helpers build a log file name and recognise French language IDs.
 * Nothing here keeps state.
 */
#include "mailaddin/explorer/explorer_commands.h"

#include <algorithm>
#include <cstddef>

#include "mailaddin/exchange/smtp_address_list.h"

namespace mailaddin {

namespace {

struct NamedCommand {
  const wchar_t* name;
  ExplorerCommand command;
};
// Several names may share a command: SchedulePAC and SchedulePAC1 both give kSchedulePac1, and
// differ only in when they are shown.
constexpr NamedCommand kCommands[] = {
    {L"ScheduleMeeting", ExplorerCommand::kScheduleMeeting},
    {L"ScheduleOnlineMeeting", ExplorerCommand::kScheduleMeeting},
    {L"StartVideoMeeting", ExplorerCommand::kStartVideoMeeting},
    {L"StartInstantMeeting", ExplorerCommand::kStartVideoMeeting},
    {L"StartGroupSharing", ExplorerCommand::kStartGroupSharing},
    {L"CheckForUpdate", ExplorerCommand::kCheckForUpdate},
    {L"OpenLogFolder", ExplorerCommand::kOpenLogFolder},
    {L"SchedulePAC1", ExplorerCommand::kSchedulePac1},
    {L"SchedulePAC", ExplorerCommand::kSchedulePac1},
    {L"SchedulePAC2", ExplorerCommand::kSchedulePac2},
};

struct NamedVisibility {
  const wchar_t* name;
  ExplorerVisibility rule;
};
constexpr NamedVisibility kVisibilities[] = {
    {L"OpenLogFolder", ExplorerVisibility::kNever},
    {L"StartInstantMeeting", ExplorerVisibility::kInstantMeeting},
    {L"StartVideoMeeting", ExplorerVisibility::kInstantMeeting},
    {L"InstantMeetingGallery", ExplorerVisibility::kInstantMeeting},
    {L"StartGroupSharing", ExplorerVisibility::kGroupSharing},
    {L"CheckForUpdate", ExplorerVisibility::kCheckForUpdate},
    {L"SchedulePAC", ExplorerVisibility::kOnePac},
    {L"SchedulePAC1", ExplorerVisibility::kTwoPacs},
    {L"SchedulePAC2", ExplorerVisibility::kTwoPacs},
};

constexpr unsigned long kFrenchLanguages[] = {0x100C, 0x0C0C, 0x080C, 0x040C, 0x1C0C, 0x240C, 0x280C,
                                              0x2C0C, 0x300C, 0x340C, 0x380C, 0x180C, 0x140C};

}  // namespace

// An ID no longer than the prefix becomes an empty name, which matches no entry and gives kNone.
ExplorerCommand CommandOfControl(const std::wstring& controlId) {
  const std::wstring name =
      controlId.size() > kControlIdPrefixLength ? controlId.substr(kControlIdPrefixLength) : std::wstring();
  for (const NamedCommand& entry : kCommands) {
    if (EqualsNoCase(name, entry.name)) return entry.command;
  }
  return ExplorerCommand::kNone;
}

// Unlike in CommandOfControl, an ID no longer than the prefix is looked up whole. A name without
// an entry is visible: ScheduleMeeting, for example, gets kAlways.
ExplorerVisibility VisibilityOfControl(const std::wstring& controlId) {
  const std::wstring name =
      controlId.size() > kControlIdPrefixLength ? controlId.substr(kControlIdPrefixLength) : controlId;
  for (const NamedVisibility& entry : kVisibilities) {
    if (EqualsNoCase(name, entry.name)) return entry.rule;
  }
  return ExplorerVisibility::kAlways;
}

bool IsExplorerControlVisible(ExplorerVisibility rule, IExplorerVisibilityFacts& facts) {
  switch (rule) {
    case ExplorerVisibility::kNever:
      return false;
    case ExplorerVisibility::kInstantMeeting:
      return !facts.InstantMeetingDisabled();
    case ExplorerVisibility::kGroupSharing:
      // The second fact is asked for only if instant meetings are enabled.
      return !facts.InstantMeetingDisabled() && facts.CanShareScreen();
    case ExplorerVisibility::kCheckForUpdate:
      return !facts.InstantMeetingDisabled() && facts.MayCheckForUpdate();
    case ExplorerVisibility::kOnePac:
      // This rule and the next exclude each other: with PAC 0 alone the single button shows, with
      // both the numbered pair does, and without PAC 0 none of the three.
      return facts.HasPac(0) && !facts.HasPac(1);
    case ExplorerVisibility::kTwoPacs:
      return facts.HasPac(0) && facts.HasPac(1);
    case ExplorerVisibility::kAlways:
      return true;
  }
  // Reached by a value outside the enumeration. With no default label, a compiler can warn when a
  // new rule lacks its case.
  return true;
}

// Month and day are not padded: month 3 and day 5 give a name ending in -3-5.log, and code looking
// for the file must build it the same way.
std::wstring LogFileName(int year, int month, int day) {
  return L"KOP-" + std::to_wstring(year) + L"-" + std::to_wstring(month) + L"-" + std::to_wstring(day) +
         L".log";
}

// Compares the whole ID, not just its primary language part, so a French ID missing from the
// table, such as the neutral 0x000C, gives false.
bool IsFrenchUiLanguage(unsigned long languageId) {
  return std::find(std::begin(kFrenchLanguages), std::end(kFrenchLanguages), languageId) !=
         std::end(kFrenchLanguages);
}

}  // namespace mailaddin
