/*
 * Picks the host's fixed word; kinds other than 1 give msOutlook.
 */
#include "meetplanner/client_word.h"

#include "meetplanner/settings_utils.h"

const wchar_t* ClientWord() {
  return GetHostClientKind() == 1 ? L"ibmNotes" : L"msOutlook";
}
