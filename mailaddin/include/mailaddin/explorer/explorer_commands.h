// The commands of the explorer ribbon: which command a control id names,
// when its control is visible, and the day's log file name. Nothing here
// needs windows.h.
//
// Every control id of the ribbon XML begins with an 8-character prefix that
// is not part of the command name. For visibility the prefix is removed
// from ids longer than 8 characters (a shorter id is taken whole); for
// commands it is always removed, so an id of 8 characters or fewer names no
// command. Command names compare without regard to ASCII letter case.
#pragma once

#include <string>

namespace mailaddin {

enum class ExplorerCommand {
  kNone,
  kScheduleMeeting,    // "ScheduleMeeting", "ScheduleOnlineMeeting"
  kStartVideoMeeting,  // "StartVideoMeeting", "StartInstantMeeting"
  kStartGroupSharing,  // "StartGroupSharing"
  kCheckForUpdate,     // "CheckForUpdate"
  kOpenLogFolder,      // "OpenLogFolder"
  kSchedulePac1,       // "SchedulePAC1", "SchedulePAC"
  kSchedulePac2,       // "SchedulePAC2"
};

// What a control's visibility depends on.
enum class ExplorerVisibility {
  kNever,           // "OpenLogFolder"
  kInstantMeeting,  // "StartInstantMeeting", "StartVideoMeeting", "InstantMeetingGallery"
  kGroupSharing,    // "StartGroupSharing": also the client's sharing capability
  kCheckForUpdate,  // "CheckForUpdate": also an administrator with automatic updates on
  kOnePac,          // "SchedulePAC": a first conference and no second one
  kTwoPacs,         // "SchedulePAC1", "SchedulePAC2": both conferences
  kAlways,          // any other control
};

constexpr std::size_t kControlIdPrefixLength = 8;

ExplorerCommand CommandOfControl(const std::wstring& controlId);
ExplorerVisibility VisibilityOfControl(const std::wstring& controlId);

// The facts a visibility rule reads. Each is read afresh, and only when
// the rule needs it.
class IExplorerVisibilityFacts {
 public:
  virtual bool InstantMeetingDisabled() = 0;
  virtual bool CanShareScreen() = 0;
  virtual bool MayCheckForUpdate() = 0;
  virtual bool HasPac(int index) = 0;

 protected:
  ~IExplorerVisibilityFacts() = default;
};

bool IsExplorerControlVisible(ExplorerVisibility rule, IExplorerVisibilityFacts& facts);

// "KOP-" year "-" month "-" day ".log", decimal without leading zeros.
std::wstring LogFileName(int year, int month, int day);

// The French user-interface languages, for which the host's new-meeting
// shortcut is not used.
bool IsFrenchUiLanguage(unsigned long languageId);

}  // namespace mailaddin
