// The resource strings of the scheduling component's requests and their
// messages (texts in koprc.dll, localized by the resource loader), and the
// one message box they are shown in.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace planner_string {
constexpr UINT kCaption = 101;            // caption of every message and the wait dialog
constexpr UINT kCommitFailed = 102;       // a refused commit without a text of its own
constexpr UINT kInternalError = 104;      // bridge code 777
constexpr UINT kNotInstalled = 105;       // bridge code 2
constexpr UINT kClientNotRunning = 106;   // bridge code 3
constexpr UINT kJoinWithoutNumber = 107;  // bridge code 1
constexpr UINT kExecutableMissing = 108;  // bridge code 4
constexpr UINT kUnknownFailure = 109;     // bridge code 999
constexpr UINT kMeetingNotFound = 110;    // error 3001
constexpr UINT kNoClientWindow = 112;     // bridge code 6
constexpr UINT kSignInFirst = 119;        // errors 2, 5003, 100006000
constexpr UINT kWaitStatus = 131;         // the wait dialog's first line
constexpr UINT kWaitDetail = 132;         // the wait dialog's second line
constexpr UINT kCancelButton = 133;       // the wait dialog's Cancel button
constexpr UINT kInvalidHost = 137;        // error 3068
constexpr UINT kHostsRejected = 138;      // head of errors 1113 to 1115
constexpr UINT kNoPermission = 158;       // error 3003
constexpr UINT kTooManyMeetings = 159;    // error 3070
constexpr UINT kDeleteNotAllowed = 160;   // error 3002
constexpr UINT kMeetingDeleted = 193;     // announced after a delete
constexpr UINT kMeetingCreated = 194;     // announced after a create
constexpr UINT kMeetingUpdated = 195;     // announced after an update
constexpr UINT kAccountContact = 238;     // default contact of error 3105
constexpr UINT kPmiContact = 241;         // contact naming the personal meeting ID (%s)
constexpr UINT kRoomUnavailable = 266;    // error 3402
constexpr UINT kPmiInUse = 284;           // error 3105 without a link (%s contact)
constexpr UINT kPmiInUseWithLink = 285;   // error 3105 with a link (%s link, %s contact)
constexpr UINT kPasswordUnmet = 341;      // no password can meet the account's rule: nothing sent
constexpr UINT kDetailsMissing = 342;     // a meeting made whose text the client never sent
constexpr UINT kDeleteFailed = 346;       // a refused delete without a text of its own
constexpr UINT kAnswerUnreadable = 347;   // an answer of the client that could not be read
constexpr UINT kNoAnswerInTime = 355;     // a wait whose answer did not come within its limit
constexpr UINT kCreateClientEnded = 356;  // the client ended before it answered the create waited for

// A new meeting that the client made after the user stopped waiting for it:
// kept by its appointment; taken by none (none open, or the one open
// holding a meeting once its call ended) and deleted; or not even deleted. And no answer to
// be heard while the client may still make one (the time ran out, the pump
// is gone), or after the client process asked ended. Or the pump ended
// before its appointment could be offered it, or while that was busy.
constexpr UINT kLateMeetingKept = 350;
constexpr UINT kLateMeetingDeleted = 351;
constexpr UINT kLateMeetingNotDeleted = 352;
constexpr UINT kLateMeetingUnknown = 353;
constexpr UINT kLateMeetingClientEnded = 354;
constexpr UINT kLateMeetingNotHandedOn = 357;
}  // namespace planner_string

// The string `id` from the resource module of the global state; empty
// without one.
std::wstring LoadPlannerString(UINT id);

// Shows `text` in a modal message box (caption string 101, button OK).
// A null owner means the active window.
void ShowPlannerMessage(HWND owner, const std::wstring& text);

// Shows `text` as ShowPlannerMessage does, but only after the message
// handler that runs now has returned (a timer of the calling thread, not of
// any window): for code inside the request pump's tick, where a modal loop
// would hold every other request, and the pump may be gone when it ends.
// Texts queued while one is shown follow it in order. The module stays
// loaded until they were shown.
void ShowPlannerMessageLater(HWND owner, const std::wstring& text);
// Shows at once, in order, what ShowPlannerMessageLater queued.
void ShowQueuedPlannerMessages();
// How many texts wait to be shown.
std::size_t QueuedPlannerMessages();

// Seam for tests: replaces the message box (null restores it). Returns the
// previous one.
using PlannerMessageBoxFn = void (*)(HWND owner, const std::wstring& text, const std::wstring& caption);
PlannerMessageBoxFn SetPlannerMessageBox(PlannerMessageBoxFn fn);

// Formats a resource string that holds "%s" placeholders with the given
// texts, in order; any other '%' sequence is kept as it stands.
std::wstring FormatPlannerString(const std::wstring& pattern, const std::wstring& first,
                                 const std::wstring& second = std::wstring());
