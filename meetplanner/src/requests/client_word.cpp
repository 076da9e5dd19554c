/*
 * Gives the mail host's word, with msOutlook for kinds but 1.
 */
#include "meetplanner/requests/client_word.h"

#include "meetplanner/state/settings_utils.h"

const wchar_t* ClientWord() {
  return GetHostClientKind() == 1 ? L"ibmNotes" : L"msOutlook";
}
