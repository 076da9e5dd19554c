/*
 * Judges what is typed into the password, audio and alternate host fields. The functions keep no
 * state: they take the text, and for passwords the account's rules, and return a verdict for the
 * caller to show.
 */
#include "settings/password_checks.h"

#include "meetplanner/state/settings_utils.h"
#include "settings/password_generator.h"

bool ShouldShowPasswordHelp(bool passwordOn, const Brm::CStringT<wchar_t>& password) {
  if (!passwordOn) return false;
  for (size_t i = 0; i < password.GetLength(); ++i) {
    const wchar_t c = password[i];
    if (c < L'0' || c > L'9') return true;
  }
  return false;
}

PasswordVerdict ValidateTypedPassword(const CUserConfig* config, const Brm::CStringT<wchar_t>& password,
                                      bool editFocused) {
  PasswordVerdict verdict;
  // Comes first, since no typed text could meet such a rule.
  if (IsPasswordRuleUnmeetable(config)) {
    verdict.label = PasswordErrorLabel::kShow;
    verdict.unmeetable = true;
    return verdict;
  }
  if (!config || config->GetPasswordRulesOption() == 0) {
    verdict.ok = !password.IsEmpty();
    return verdict;
  }
  std::uint64_t failed = 0;
  verdict.ok = config->CheckPasswordRules(password, &failed);
  if (verdict.ok) {
    verdict.label = PasswordErrorLabel::kHide;
  } else {
    // While the user is still typing, a failure leaves the label as it is; it is shown once the
    // focus is elsewhere.
    verdict.label = editFocused ? PasswordErrorLabel::kKeep : PasswordErrorLabel::kShow;
    verdict.announce = true;
  }
  return verdict;
}

bool IsThirdPartyAudioTextValid(const Brm::CStringT<wchar_t>& text) {
  Brm::CStringT<wchar_t> trimmed = text;
  trimmed.Trim();
  return !trimmed.IsEmpty();
}

bool AreAlternateHostAddressesValid(const Brm::CStringT<wchar_t>& text) {
  size_t start = 0;
  while (start < text.GetLength()) {
    Brm::CStringT<wchar_t> piece;
    const size_t next = text.NextToken(start, L';', piece);
    // A position that does not advance ends the loop, which would otherwise spin.
    if (next <= start) break;
    start = next;
    piece.Trim();
    // Empty pieces are passed over, so an empty text or a doubled or trailing semicolon is valid.
    if (!piece.IsEmpty() && !IsValidEmailAddress(piece)) return false;
  }
  return true;
}
