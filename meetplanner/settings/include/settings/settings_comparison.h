// Change detection of meeting-settings JSON texts.
//
// IsSettingChanged tells whether the settings the user confirmed differ from
// those the meeting had, so that an unchanged meeting is not committed
// again. The two profile comparisons tell whether settings differ from the
// defaults of the user's profile (the meeting-level settings the user may
// change, and the add-in-level ones), which decides whether the user's
// defaults are stored or dropped.
//
// Texts are compared key by key on parsed documents, never as text. Booleans
// and integers are compared after conversion (absent reads as false or 0;
// a text, array or object compares as a whole value, so it differs from any
// number); texts byte by byte. An empty text or one that does not parse
// always counts as changed.
#pragma once

#include <cstdint>

#include "brm/text/cstring.h"

// What keeps a setting out of the profile comparison: the account's lock
// word (bit n fixes one setting), its lock of the signed-in-users setting
// and the registry's forcing of the personal meeting ID.
struct SettingsLocks {
  bool profilePresent = false;  // no profile: everything counts as differing
  std::uint64_t lockWord = 0;
  bool signedInUsersLocked = false;
  bool usePmiForced = false;
};

class CSettingsComparison {
 public:
  CSettingsComparison() = delete;

  static bool IsSettingChanged(const Brm::CStringT<wchar_t>& oldSettings,
                               const Brm::CStringT<wchar_t>& newSettings);

  // Locked settings are skipped.
  static bool IsMeetingSettingDiffWithProfile(const Brm::CStringT<wchar_t>& profileDefaults,
                                              const Brm::CStringT<wchar_t>& settings,
                                              const SettingsLocks& locks);

  // "usePMI" (unless forced), the window's invitation language against the
  // UI-default code (ignoring case) and, unless lock bit 18,
  // "addJoinUrlToLocation".
  static bool IsCommonSettingDiffWithProfile(const Brm::CStringT<wchar_t>& profileDefaults,
                                             const Brm::CStringT<wchar_t>& settings,
                                             const SettingsLocks& locks,
                                             const Brm::CStringT<wchar_t>& invitationLanguage,
                                             const Brm::CStringT<wchar_t>& uiDefaultLanguage);
};
