// The names screen readers hear for the meeting-settings window's controls:
// a radio button is read with the title of its group, an edit with the
// label before it, a combo box with the text around it. Names are set on
// the controls' accessibility objects; a control that is missing, or has no
// accessibility object (support off), is skipped. Texts are taken when the
// call is made.
#pragma once

#include <functional>

#include "brm/text/cstring.h"

namespace DuiLib {
class CPaintManagerUI;
struct TNotifyUI;
}  // namespace DuiLib

using SettingsStringLoader = std::function<Brm::CStringT<wchar_t>(unsigned)>;

// All names of the window, once its controls are built and their texts set.
void SetAccessibleNames(DuiLib::CPaintManagerUI& manager, const SettingsStringLoader& loadString);

// Answers the toolkit's "query_acc_name" for the passcode box "edit_pwd":
// its label (the prefix) and the rules its text still breaks (the suffix
// the password tip sets), never the passcode itself. True for every name
// query, answered or left to the toolkit; false for other notifications.
bool AnswerAccNameQuery(DuiLib::TNotifyUI& msg);

// The join-before-host box is read with its time choice while that shows:
// "chk_joinbeforehost" gets the choice and its label as suffix, the choice
// gets the box's text before and the label after it. With the choice hidden
// the box has no suffix.
void UpdateJbhAccessibleNames(DuiLib::CPaintManagerUI& manager);

// The join-before-host box's text: string 259 where a time choice goes with
// it (`withTimeChoice`), else 223.
void SetJoinBeforeHostText(DuiLib::CPaintManagerUI& manager, const SettingsStringLoader& loadString,
                           bool withTimeChoice);
