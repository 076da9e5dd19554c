// The checks behind the settings window's Continue button: the password
// against the account's rules and when its error label shows, the password
// hint, the characters the password edit takes, the other provider's audio
// text and the alternate hosts' addresses.
#include "settings/password_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "settings/password_generator.h"
#include "settings/setting_wnd_strings.h"
#include "winhelpers/json_text.h"

namespace {

CUserConfig Config(const char* json) {
  CUserConfig config;
  config.ParseFromJson(winhelpers::FromUtf8(json));
  return config;
}

TEST(PasswordChecks, ValidCharsAreThePrintableAsciiLessWhatOldClientsRefuse) {
  for (bool extended : {true, false}) {
    const std::wstring chars = extended ? kPasswordCharacters : kPasswordCharactersNarrow;
    std::wstring expected;
    for (wchar_t c = 0x21; c < 0x7F; ++c) {
      if (!extended && (c == L'+' || c == L';')) continue;
      expected += c;
    }
    std::wstring sorted = chars;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected) << "extended " << extended;
  }
}

TEST(PasswordChecks, HelpShowsOnlyForANonDigitWhileThePasswordIsOn) {
  struct Case {
    bool on;
    const wchar_t* text;
    bool shown;
  } const cases[] = {
      {true, L"123456", false}, {true, L"12a456", true},       {true, L"", false}, {false, L"12a456", false},
      {true, L"12 34", true},   {true, L"\x0661\x0662", true},  // Arabic-Indic digits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShouldShowPasswordHelp(c.on, c.text), c.shown) << c.on << " " << winhelpers::ToUtf8(c.text);
  }
}

TEST(PasswordChecks, RuleErrorShowsOnlyOnceTheEditLostTheFocus) {
  const CUserConfig rules = Config("{\"passwordRulesOption\":20,\"passwordMinLength\":8}");
  const CUserConfig noRules = Config("{\"passwordMinLength\":8}");
  struct Case {
    const CUserConfig* config;
    const wchar_t* text;
    bool focused;
    bool ok;
    PasswordErrorLabel label;
    bool announce;
  } const cases[] = {
      {&rules, L"1a!45678", true, true, PasswordErrorLabel::kHide, false},
      {&rules, L"1a!45678", false, true, PasswordErrorLabel::kHide, false},
      {&rules, L"1a345678", true, false, PasswordErrorLabel::kKeep, true},  // typing: no flash
      {&rules, L"1a345678", false, false, PasswordErrorLabel::kShow, true},
      {&rules, L"1a!", false, false, PasswordErrorLabel::kShow, true},  // too short
      {&rules, L"", false, false, PasswordErrorLabel::kShow, true},
      // Without rules only an empty password fails, and the label is not the rules' business.
      {&noRules, L"", false, false, PasswordErrorLabel::kKeep, false},
      {&noRules, L"1", false, true, PasswordErrorLabel::kKeep, false},
      {nullptr, L"", false, false, PasswordErrorLabel::kKeep, false},
      {nullptr, L"x", true, true, PasswordErrorLabel::kKeep, false},
  };
  for (const Case& c : cases) {
    const PasswordVerdict verdict = ValidateTypedPassword(c.config, c.text, c.focused);
    const std::string what = winhelpers::ToUtf8(c.text) + (c.focused ? " focused" : "");
    EXPECT_EQ(verdict.ok, c.ok) << what;
    EXPECT_EQ(verdict.label, c.label) << what;
    EXPECT_EQ(verdict.announce, c.announce) << what;
  }
}

// A minimum beyond the longest password is a rule no text meets, with or
// without other rules: the label shows at once, typing or not, and says
// why (the window announces it when it shows). The longest minimum still
// leaves the rules to decide.
TEST(PasswordChecks, AMinimumBeyondTheLongestPasswordFailsEveryText) {
  const std::wstring longest(kPasswordMaxLength, L'1');
  struct Case {
    std::string config;
    const wchar_t* text;
    bool focused;
    bool unmeetable;
  } const cases[] = {
      {"{\"passwordRulesOption\":20,\"passwordMinLength\":300}", L"", false, true},
      {"{\"passwordRulesOption\":20,\"passwordMinLength\":300}", L"1a!45678", true, true},
      {"{\"passwordMinLength\":256}", L"123456", false, true},
      {"{\"passwordMinLength\":2147483647}", longest.c_str(), true, true},
      {"{\"passwordRulesOption\":8,\"passwordMinLength\":" + std::to_string(kPasswordMaxLength) + "}",
       longest.c_str(), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    const CUserConfig config = Config(c.config.c_str());
    EXPECT_EQ(IsPasswordRuleUnmeetable(&config), c.unmeetable);
    const PasswordVerdict verdict = ValidateTypedPassword(&config, c.text, c.focused);
    EXPECT_EQ(verdict.unmeetable, c.unmeetable);
    EXPECT_EQ(verdict.ok, !c.unmeetable);
    if (c.unmeetable) {
      EXPECT_EQ(verdict.label, PasswordErrorLabel::kShow);
      EXPECT_FALSE(verdict.announce);
    }
  }
  EXPECT_FALSE(IsPasswordRuleUnmeetable(nullptr));
}

TEST(PasswordChecks, OtherProviderAudioMustNotBeBlank) {
  EXPECT_FALSE(IsThirdPartyAudioTextValid(L""));
  EXPECT_FALSE(IsThirdPartyAudioTextValid(L" \t\r\n "));
  EXPECT_TRUE(IsThirdPartyAudioTextValid(L"  dial 555 "));
}

TEST(PasswordChecks, AlternateHostsIgnoreBlankPiecesAndRefuseNonAddresses) {
  struct Case {
    const wchar_t* text;
    bool valid;
  } const cases[] = {
      {L"", true},
      {L" ; ;", true},
      {L"ann@example.com", true},
      {L"ann@example.com; ;bob@example.org;", true},
      {L" ann@example.com ;bob@example.org", true},
      {L"ann@example.com;bob", false},
      {L"bob;ann@example.com", false},
      {L"ann@example.com;;;x@y", false},
      {L"ann@@example.com", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AreAlternateHostAddressesValid(c.text), c.valid) << winhelpers::ToUtf8(c.text);
  }
}

}  // namespace
