// Versions of update packages, and the package names that may be deleted
// or handed to the installer.
#include <gtest/gtest.h>

#include "addinstarter/update_version.h"

namespace addinstarter {
namespace {

// A missing field, or one with no leading number, counts as 0, and a fourth is ignored. In "
// 7x.2beta.+3" the leading blank and the plus sign are skipped and each number ends at its first
// non-digit, giving 7, 2, 3.
TEST(ParseVersion, ReadsTheFirstThreeFieldsAsWtoiDoes) {
  const struct {
    const wchar_t* text;
    // Unsigned 32-bit fields: 4294967295 fits exactly, and "-1" wraps round to that same value.
    std::uint32_t major, minor, build;
  } kCases[] = {
      {L"", 0, 0, 0},
      {L"5.4", 5, 4, 0},
      {L"5.4.3", 5, 4, 3},
      {L"5.4.3.77", 5, 4, 3},
      {L"5.10.0", 5, 10, 0},
      {L" 7x.2beta.+3", 7, 2, 3},
      {L"a.b.c", 0, 0, 0},
      {L"..9", 0, 0, 9},
      {L"4294967295.1.1", 4294967295u, 1, 1},
      {L"-1.0.0", 4294967295u, 0, 0},
  };
  for (const auto& c : kCases) {
    const VersionTriple v = ParseVersion(c.text);
    // EXPECT lets the loop go on after a mismatch, so the streamed text is what tells which row
    // failed.
    EXPECT_EQ(v.major, c.major) << c.text;
    EXPECT_EQ(v.minor, c.minor) << c.text;
    EXPECT_EQ(v.build, c.build) << c.text;
  }
}

// As text "5.10.0" would sort before "5.9.9"; as numbers 10 beats 9, so it is the newer.
TEST(CompareVersion, ComparesFieldsAsNumbersMajorFirst) {
  const struct {
    const wchar_t* a;
    const wchar_t* b;
    // Matched exactly, so a comparison returning some other positive or negative number would
    // fail.
    int result;
  } kCases[] = {
      {L"5.10.0", L"5.9.9", 1},  {L"5.9.9", L"5.10.0", -1}, {L"5.4.3.77", L"5.4.3", 0}, {L"5.4", L"5.4.0", 0},
      {L"6.0.0", L"5.99.99", 1}, {L"5.4.2", L"5.4.10", -1}, {L"0.0.1", L"", 1},         {L"", L"0.0.0", 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(CompareVersion(ParseVersion(c.a), ParseVersion(c.b)), c.result) << c.a << L" vs " << c.b;
  }
}

// A blank is refused even before a valid ending, since on a command line the text after it could
// be read as a further argument.
TEST(IsSafeInstallerName, AcceptsOnlyBareMsiNames) {
  const struct {
    const wchar_t* name;
    bool safe;
  } kCases[] = {
      {L"MailAddin-5.4.3.msi", true},
      {L"setup_x64.MSI", true},
      {L"a.msi", true},
      {L".msi", false},
      {L"", false},
      {L"package.exe", false},
      {L"package.msi.exe", false},
      {L"..\\..\\Windows\\win.ini", false},
      {L"..\\x.msi", false},
      {L"sub\\x.msi", false},
      {L"sub/x.msi", false},
      {L"C:x.msi", false},
      {L"C:\\x.msi", false},
      {L"\\\\server\\share\\x.msi", false},
      {L"a..msi", false},
      {L"good.msi PATCH=evil.msp", false},
      {L"good msi.msi", false},
      {L"\"quoted\".msi", false},
      {L"-x.msi", false},
      {L"/x.msi", false},
      {L".hidden.msi", false},
      {L"tab\t.msi", false},
      {L"caf\u00e9.msi", false},
      {L"x.msi:stream", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsSafeInstallerName(c.name), c.safe) << c.name;
  // The limit counts the extension: 196 + 4 = 200 characters pass, 201 do not.
  EXPECT_TRUE(IsSafeInstallerName(std::wstring(196, L'a') + L".msi"));
  EXPECT_FALSE(IsSafeInstallerName(std::wstring(197, L'a') + L".msi"));
}

}  // namespace
}  // namespace addinstarter
