/*
 * Draws a random password that fits the account's rules. GenerateRandomPassword picks the
 * character sets from the rule bits, and the Append helpers draw from them through
 * SecureRandomBelow. A failed draw travels back as false through each helper, and the half-built
 * text is dropped.
 */
#include "settings/password_generator.h"

#include <algorithm>
#include <string>

#include "secure_random.h"

namespace {

const wchar_t kDigits[] = L"0123456789";
// I, O, l and o are left out, being easily taken for 1 and 0. The two combined sets below repeat
// these characters and have to change along with them.
const wchar_t kLetters[] = L"ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz";
const wchar_t kSpecials[] = L"!@#$%^&*.?+=";
const wchar_t kAlphanumerics[] = L"0123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz";
const wchar_t kPasswordChars[] = L"0123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz!@#$%^&*.?+=";

// Appends `count` characters of `set` (its terminator excluded).
template <std::size_t N>
bool Append(const wchar_t (&set)[N], int count, std::wstring& text) {
  // A count of 0 or less appends nothing and still succeeds.
  for (int i = 0; i < count; ++i) {
    std::uint32_t index = 0;
    if (!SecureRandomBelow(N - 1, &index)) return false;
    text += set[index];
  }
  return true;
}

bool AppendRandomDigits(int count, std::wstring& text) {
  return Append(kDigits, count, text);
}
bool AppendRandomAlphanumerics(int count, std::wstring& text) {
  return Append(kAlphanumerics, count, text);
}
bool AppendRandomPasswordChars(int count, std::wstring& text) {
  return Append(kPasswordChars, count, text);
}

}  // namespace

bool IsPasswordRuleUnmeetable(const CUserConfig* config) {
  return config != nullptr && config->GetPasswordMinLength() > kPasswordMaxLength;
}

bool GenerateRandomPassword(const CUserConfig* config, Brm::CStringT<wchar_t>& password) {
  // Emptied first and assigned only at the end, so a false return leaves an empty password.
  password.Empty();
  if (!config) return false;
  const int rules = config->GetPasswordRulesOption();
  // A shorter password would break the rule it was drawn for.
  if (IsPasswordRuleUnmeetable(config)) return false;
  const int length = std::max(config->GetPasswordMinLength(), 6);
  // The digits-only bit overrides the letter and special bits.
  const bool mixed =
      (rules & kPasswordDigitsOnly) == 0 && (rules & (kPasswordLetter | kPasswordSpecial)) != 0;
  std::wstring text;
  bool drawn = true;
  if (mixed) {
    drawn = AppendRandomDigits(1, text);
    if (drawn && (rules & kPasswordLetter)) drawn = Append(kLetters, 1, text);
    if (drawn && (rules & kPasswordSpecial)) drawn = Append(kSpecials, 1, text);
    // The rest comes from the full set: for length 8 with letters and specials required, one of
    // each kind is drawn and then 8 - 3 = 5 more.
    if (drawn) drawn = AppendRandomPasswordChars(length - static_cast<int>(text.size()), text);
  } else if (rules == 0 && config->IsUserOption4Bit22()) {
    drawn = AppendRandomDigits(1, text) && Append(kLetters, 1, text) &&
            AppendRandomAlphanumerics(length - 2, text);
  } else {
    drawn = AppendRandomDigits(length, text);
  }
  if (!drawn) return false;
  password = text.c_str();
  return true;
}
