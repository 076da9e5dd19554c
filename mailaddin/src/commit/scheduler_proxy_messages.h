// What the scheduler proxy tells the user: the component's action error, a
// new meeting that could not be written into the item, a meeting made whose
// details never came, an invitation without text, and once per process
// that the component is missing.
#pragma once

#include <string>

#include "mailaddin/state/global_info.h"

namespace mailaddin {

// A message box over the active window with the product's caption (string
// 101) and an OK button.
void ShowSchedulerMessage(const std::wstring& text);

// The text telling the user that the scheduling component could not be
// loaded: meetings are neither scheduled nor updated, the item itself is
// saved.
std::wstring SchedulerMissingText();

// The text of a commit that did not give the item its meeting (the
// component's generic commit failure).
std::wstring CommitFailedText();

// The text telling the user that the meeting was made but its details did
// not come: the next save adds them.
std::wstring DetailsMissingText();

// The text telling the user that the invitation shows no text, so that it
// was not added to the appointment.
std::wstring InvitationWithoutTextText();

// Seam for tests (the form of SetMessageBoxShower): replaces the message box
// of the proxy's messages; null restores MessageBoxW. Returns the previous.
MessageBoxShower SetSchedulerMessageShower(MessageBoxShower shower);

}  // namespace mailaddin
