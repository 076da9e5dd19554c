/*
 * Runs tables of inputs and expected results through the settings helpers: meeting number
 * grouping, e-mail checks, the Outlook version code and the default setting file name. Formatting,
 * e-mail checks and file names are tested through their arguments alone. The host version and
 * client kind are set first and read back later, so those tests end by setting them to empty and 0
 * for whatever runs next.
 */
#include "meetplanner/state/settings_utils.h"

#include <gtest/gtest.h>

#include "winhelpers/host_info.h"

namespace {

TEST(SettingsUtils, FormatMeetingNumber) {
  // The length decides the grouping: up to nine digits are padded with zeros on the left to 3-3-3,
  // ten split 3-3-4, eleven 3-4-4 and twelve 3-4-5. An empty number stays empty instead of
  // becoming zeros.
  struct Case {
    const wchar_t* digits;
    const wchar_t* shown;
  } const cases[] = {
      {L"", L""},
      {L"1", L"000-000-001"},
      {L"12345", L"000-012-345"},
      {L"123456789", L"123-456-789"},
      {L"1234567890", L"123-456-7890"},
      {L"12345678901", L"123-4567-8901"},
      {L"123456789012", L"123-4567-89012"},
  };
  for (const Case& c : cases) EXPECT_STREQ(FormatMeetingNumber(c.digits, L"-").c_str(), c.shown) << c.digits;
  EXPECT_STREQ(FormatMeetingNumber(L"123456789", L" ").c_str(), L"123 456 789");
}

TEST(SettingsUtils, IsValidEmailAddress) {
  struct Case {
    const wchar_t* text;
    bool valid;
  } const cases[] = {
      {L"a@b.c", true},        {L"_first.last+tag@mail.example.com", true}, {L"o'neil/x@example.org", true},
      {L"a@b.", false},         // ends with '.'
      {L"ab.c@d", false},       // the only '.' is before the '@'
      {L"a.@b.c", false},       // ".@"
      {L"a@.bc", false},        // "@."
      {L".a@b.c", false},       // starts with '.'
      {L"a@b@c.d", false},      // two '@'
      {L"a@b", false},          // too short
      {L"ab@c", false},         // 4 characters
      {L"a b@c.d", false},      // a blank
      {L"a@b.c\x00e9", false},  // not ASCII
      {L"abcde", false},        // no '@'
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidEmailAddress(c.text), c.valid) << c.text;
  for (wchar_t c : {L'a', L'Z', L'5', L'\'', L'+', L'-', L'.', L'/', L'@', L'_'})
    EXPECT_TRUE(IsValidEmailChar(c)) << c;
  // The terminating null counts as invalid too, and int(c) prints a readable code for it on
  // failure.
  for (wchar_t c : {L' ', L',', L';', L'\0', L'\x00e9', L'"'}) EXPECT_FALSE(IsValidEmailChar(c)) << int(c);
}

TEST(SettingsUtils, OutlookVersionCode) {
  // Code 4 is both the answer for 15 and the fallback: "17.0", an empty version and "16" without a
  // dot all give it, while "16.0.1" gives 5.
  struct Case {
    const wchar_t* version;
    int code;
  } const cases[] = {
      {L"12.0", 2}, {L"14.0.7015", 3}, {L"15.0.5", 4}, {L"16.0.1", 5}, {L"17.0", 4}, {L"16", 4}, {L"", 4},
  };
  for (const Case& c : cases) {
    SetHostVersion(c.version);
    EXPECT_EQ(GetOutlookVersionCode(), c.code) << c.version;
  }
  SetHostVersion(L"");
}

TEST(SettingsUtils, HostClientKind) {
  SetHostClientKind(1);
  EXPECT_EQ(GetHostClientKind(), 1);
  SetHostClientKind(0);
  EXPECT_EQ(GetHostClientKind(), 0);
}

TEST(SettingsUtils, DefaultSettingFileNameStaysAPlainName) {
  // Characters that Windows forbids in file names, and control characters, become '%' and two
  // uppercase hex digits: a backslash, 0x5C, turns into "%5C". '%' itself becomes "%25", so an
  // account containing the text "%5C" cannot share a file with one containing a backslash. Dots
  // stay, as ".." without a separator is just part of the name, and the prefix keeps "CON" from
  // naming the device. Null and empty accounts get different files.
  struct Case {
    const wchar_t* account;
    const wchar_t* name;
  } const cases[] = {
      {nullptr, L"defaultSetting.json"},
      {L"", L"defaultSetting_.json"},
      {L"boss@example.com", L"defaultSetting_boss@example.com.json"},
      {L"o'neil+x@example.com", L"defaultSetting_o'neil+x@example.com.json"},
      {L"..\\..\\evil", L"defaultSetting_..%5C..%5Cevil.json"},
      {L"../x", L"defaultSetting_..%2Fx.json"},
      {L"C:\\Windows\\x", L"defaultSetting_C%3A%5CWindows%5Cx.json"},
      {L"a:stream", L"defaultSetting_a%3Astream.json"},
      {L"\\\\server\\share", L"defaultSetting_%5C%5Cserver%5Cshare.json"},
      {L"x\ny\x01", L"defaultSetting_x%0Ay%01.json"},
      {L"a*b?c\"d<e>f|g", L"defaultSetting_a%2Ab%3Fc%22d%3Ce%3Ef%7Cg.json"},
      {L"100%", L"defaultSetting_100%25.json"},
      {L"CON", L"defaultSetting_CON.json"},
      {L"\x4e2d\x6587@example.com", L"defaultSetting_\x4e2d\x6587@example.com.json"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(GetDefaultSettingFileName(c.account).c_str(), c.name) << (c.account ? c.account : L"(null)");
  }
}

}  // namespace
