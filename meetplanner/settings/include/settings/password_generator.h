// A random meeting password that follows the account's password rules.
//
// Every character comes from the system's cryptographic random source, each
// character of its set equally likely: the password guards the meeting, so
// it must not be guessable from the time it was made.
#pragma once

#include "brm/text/cstring.h"
#include "meetplanner/records/user_config.h"

// Length: the account's minimum, at least 6 (nothing for a minimum beyond
// kPasswordMaxLength, which no password can meet). With rules that ask for a
// letter or a special character (and not digits only): one digit, then a
// letter and a special character as asked, then characters of all three
// kinds. Without rules and with userOption4 bit 22: one digit, one letter,
// then letters and digits. Otherwise digits only. Letters leave out I, O, l
// and o.
//
// False, with `password` empty, without a configuration, for a minimum
// beyond kPasswordMaxLength or when the random source fails.
bool GenerateRandomPassword(const CUserConfig* config, Brm::CStringT<wchar_t>& password);

// The account asks for a minimum beyond kPasswordMaxLength: no password,
// typed or generated, can meet its rule. False without a configuration.
bool IsPasswordRuleUnmeetable(const CUserConfig* config);
