/*
 * Checks a password against the rule bits and minimum length from the user's configuration. Every
 * broken rule is collected as a bit, so a caller can report them together.
 */
#include <cwchar>

#include "meetplanner/records/user_config.h"

namespace {

bool IsAsciiDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}
bool IsAsciiLetter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}
bool IsSpecial(wchar_t c) {
  static const wchar_t kSpecials[] = L"!@#$%^&*.?_-+=<>()[]{},'\"/\\|:;~`";
  // The zero test is needed because wcschr also finds the terminating null and would count it as
  // special.
  return c != 0 && std::wcschr(kSpecials, c) != nullptr;
}

template <typename Test>
bool AnyOf(const Brm::CStringT<wchar_t>& text, Test test) {
  for (size_t i = 0; i < text.GetLength(); ++i) {
    if (test(text.GetAt(i))) return true;
  }
  return false;
}

}  // namespace

bool CUserConfig::CheckPasswordRules(const Brm::CStringT<wchar_t>& password, std::uint64_t* failed) const {
  *failed = 0;
  if (passwordRules_ == 0) return true;
  if (passwordMinLength_ > 0 && password.GetLength() < static_cast<size_t>(passwordMinLength_)) {
    *failed |= kPasswordMinLength;
  }
  // Digits-only replaces the three rules below, which could contradict it. With a minimum length
  // of 6, "123" fails on length alone, while "12a" fails on both.
  if (passwordRules_ & kPasswordDigitsOnly) {
    if (password.IsEmpty() || AnyOf(password, [](wchar_t c) { return !IsAsciiDigit(c); })) {
      *failed |= kPasswordDigitsOnly;
    }
  } else {
    if ((passwordRules_ & kPasswordLetter) && !AnyOf(password, IsAsciiLetter)) *failed |= kPasswordLetter;
    if ((passwordRules_ & kPasswordDigit) && !AnyOf(password, IsAsciiDigit)) *failed |= kPasswordDigit;
    if ((passwordRules_ & kPasswordSpecial) && !AnyOf(password, IsSpecial)) *failed |= kPasswordSpecial;
  }
  return *failed == 0;
}
