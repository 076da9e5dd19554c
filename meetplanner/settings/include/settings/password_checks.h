// What the meeting-settings window checks of the texts the user types before
// it lets Continue through: the meeting password against the account's
// rules, the password hint, the other-provider audio text and the alternate
// hosts' addresses. Plain decisions over texts; the window applies them to
// its controls. (The characters the edit takes are in setting_wnd_strings.h.)
#pragma once

#include "brm/text/cstring.h"
#include "meetplanner/records/user_config.h"

// The hint that a password of anything but digits may be hard to dial:
// shown only while the password is on and its text holds a non-digit.
bool ShouldShowPasswordHelp(bool passwordOn, const Brm::CStringT<wchar_t>& password);

// What the password-rule error label does after a check.
enum class PasswordErrorLabel { kHide, kShow, kKeep };

struct PasswordVerdict {
  bool ok = false;
  PasswordErrorLabel label = PasswordErrorLabel::kKeep;
  // Screen readers hear the rule error at every failing check.
  bool announce = false;
  // The account's rule cannot be met by any password: the label says so
  // in place of the rule error (the window announces it when it shows).
  bool unmeetable = false;
};

// The typed password against the account's rules. With rules, a failure is
// shown only once the focus has left the edit, so that the label does not
// flash at every key; a label already shown stays while the user types.
// Without rules (or without a configuration) any non-empty password passes
// and the label is left alone. A minimum no password can meet fails every
// text, with the label shown at once.
PasswordVerdict ValidateTypedPassword(const CUserConfig* config, const Brm::CStringT<wchar_t>& password,
                                      bool editFocused);

// The other provider's audio text must say something: blank is refused.
bool IsThirdPartyAudioTextValid(const Brm::CStringT<wchar_t>& text);

// The alternate hosts typed as text: every ';'-separated piece that is not
// blank must be an e-mail address; blank pieces are ignored.
bool AreAlternateHostAddressesValid(const Brm::CStringT<wchar_t>& text);
