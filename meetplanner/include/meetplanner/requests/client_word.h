#pragma once

// The host client's word in the meeting request texts: "msOutlook" for
// Outlook, "ibmNotes" for Notes (settings_utils.h, GetHostClientKind).
const wchar_t* ClientWord();
