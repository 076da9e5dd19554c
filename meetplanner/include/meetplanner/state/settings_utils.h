// Small services shared by the component's windows, objects and state: the
// host client and its version, the display form of a meeting number, the
// file name of the saved defaults and the check of a typed e-mail address.
#pragma once

#include "brm/text/cstring.h"

// The mail client that hosts the component: 0 Outlook, 1 Notes. Set once
// from the custom information that the add-in hands over.
void SetHostClientKind(int kind);
int GetHostClientKind();

// The host version's major number as a code: "12" 2, "14" 3, "15" 4, "16" 5;
// any other, or a version without '.', 4. The version is set with
// SetHostVersion (winhelpers/host_info.h).
int GetOutlookVersionCode();

// "0"-padded to 9 characters, then `separator` before index 3 and 6 (9 or
// 10 characters) or before index 3 and 7 (11 or more). Empty stays empty.
Brm::CStringT<wchar_t> FormatMeetingNumber(const Brm::CStringT<wchar_t>& digits, const wchar_t* separator);

// "defaultSetting.json" without an account (null), else
// "defaultSetting_<account>.json" (an empty account gives
// "defaultSetting_.json"). The account is kept as it is except for
// the characters that could make the name leave its folder or name
// something else than a plain file (control characters, '\', '/', ':', '*',
// '?', '"', '<', '>', '|') and '%' itself: each becomes '%' and two
// upper-case hex digits of its UTF-16 unit (four for units above 0xFF). An
// e-mail address thus names the same file as it always did.
Brm::CStringT<wchar_t> GetDefaultSettingFileName(const wchar_t* account);

// Letters and digits of ASCII and ' + - . / @ _.
bool IsValidEmailChar(wchar_t c);
// More than 4 characters, a letter, digit or '_' first, only IsValidEmailChar
// characters, exactly one '@', a '.' after it, no '.' at the end, neither
// "@." nor ".@".
bool IsValidEmailAddress(const Brm::CStringT<wchar_t>& text);
