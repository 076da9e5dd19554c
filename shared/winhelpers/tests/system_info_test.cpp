/*
 * Checks how a Windows version, a process token and an account name are classified. The first
 * three tests pass made-up facts to functions that take everything as arguments, so old systems
 * and rare tokens can be covered on one machine. The later tests call functions that ask the
 * running system, and compare the answers with fixed values, with the Windows API or with each
 * other.
 */
#include "winhelpers/system_info.h"

#include <gtest/gtest.h>

namespace {

using winhelpers::ElevationFacts;
using winhelpers::ElevationTypeFrom;

// Platform 1 needs a known minor number, so 4.3 gives 0, while on platform 2 versions from 5.2 up
// to 10.0 share code 8. Platforms 0 and 3 give 0 even for versions that platform 2 would accept.
TEST(OsVersionCodeTest, FromPlatformAndVersion) {
  struct Case {
    unsigned long platform, major, minor;
    int code;
  };
  const Case cases[] = {
      {1, 4, 0, 1}, {1, 4, 10, 2}, {1, 4, 90, 4}, {1, 4, 3, 0}, {1, 5, 0, 0},  {2, 3, 51, 3}, {2, 4, 0, 3},
      {2, 5, 0, 5}, {2, 5, 1, 6},  {2, 5, 2, 8},  {2, 6, 1, 8}, {2, 10, 0, 8}, {0, 6, 1, 0},  {3, 10, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(winhelpers::OsVersionCodeFrom(c.platform, c.major, c.minor), c.code)
        << c.platform << " " << c.major << "." << c.minor;
}

ElevationFacts Facts(bool system, bool vista, bool admin, bool read, unsigned long type) {
  ElevationFacts facts;
  facts.systemAccount = system;
  facts.vistaOrLater = vista;
  facts.userIsAdmin = admin;
  facts.tokenRead = read;
  facts.tokenElevationType = type;
  return facts;
}

// The rows fix an order of precedence: the system account wins over its token, then before Vista
// only administrator membership counts, then the token decides. Token type and result are
// different scales: token type 1 becomes 2 for an administrator and 4 for a user.
TEST(ElevationTypeTest, FromTokenFacts) {
  struct Case {
    const char* what;
    ElevationFacts facts;
    int type;
  };
  const Case cases[] = {
      {"system account with an elevated token", Facts(true, true, true, true, 2), 1},
      {"system account before Vista", Facts(true, false, true, false, 0), 1},
      {"administrator before Vista", Facts(false, false, true, false, 0), 2},
      {"user before Vista", Facts(false, false, false, false, 0), 4},
      {"default token of an administrator", Facts(false, true, true, true, 1), 2},
      {"default token of a user", Facts(false, true, false, true, 1), 4},
      {"elevated", Facts(false, true, true, true, 2), 2},
      {"limited half of a split token", Facts(false, true, true, true, 3), 3},
      {"unreadable token", Facts(false, true, true, false, 0), 0},
      {"unknown elevation type", Facts(false, true, true, true, 7), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ElevationTypeFrom(c.facts), c.type) << c.what;
}

TEST(SystemAccountNameTest, SystemInAnyCase) {
  EXPECT_TRUE(winhelpers::IsSystemAccountName(L"System"));
  EXPECT_TRUE(winhelpers::IsSystemAccountName(L"SYSTEM"));
  EXPECT_TRUE(winhelpers::IsSystemAccountName(L"system"));
  // A longer name guards against a comparison that only looks at the first six letters.
  EXPECT_FALSE(winhelpers::IsSystemAccountName(L"Systems"));
  EXPECT_FALSE(winhelpers::IsSystemAccountName(L"LocalService"));
  EXPECT_FALSE(winhelpers::IsSystemAccountName(L""));
  EXPECT_FALSE(winhelpers::IsSystemAccountName(nullptr));
}

TEST(SystemInfoTest, WineReportsAModernNtSystem) {
  EXPECT_EQ(GetOSVersionCode(), 8);
  EXPECT_EQ(IsVistaOrLater(), 1);
  EXPECT_TRUE(Is64BitOS());
}

TEST(SystemInfoTest, Wow64FolderQuery) {
  // An arbitrary start value shows that the call with a null buffer returns 0 without touching the
  // error.
  DWORD error = 12345;
  EXPECT_EQ(GetSystemWow64Dir(nullptr, MAX_PATH, &error), 0u);
  EXPECT_EQ(error, 12345u);
  wchar_t folder[MAX_PATH] = {};
  EXPECT_NE(GetSystemWow64Dir(folder, MAX_PATH, &error), 0u);
  EXPECT_NE(folder[0], L'\0');
}

TEST(SystemInfoTest, AccountNameIsTheProcessUser) {
  wchar_t name[256] = {};
  DWORD length = 256;
  ASSERT_TRUE(::GetUserNameW(name, &length));
  const Brm::CStringT<wchar_t> user = GetProcessUserName();
  EXPECT_EQ(user.CompareNoCase(name), 0);
  EXPECT_EQ(IsSystemAccount(), user.CompareNoCase(L"SYSTEM") == 0 ? 1 : 0);
}

TEST(SystemInfoTest, ElevationIsKnownStableAndDecidesAdmin) {
  const int type = GetElevationType();
  // 0 is the result for an unreadable or unknown token, so a live process has to land in 1 to 4.
  EXPECT_GE(type, 1);
  EXPECT_LE(type, 4);
  EXPECT_EQ(GetElevationType(), type);
  // Type 3 counts as administrator too, since the limited half of a split token still belongs to
  // one; types 1 and 4 do not.
  EXPECT_EQ(IsUserAdmin(), type == 2 || type == 3 ? 1 : 0);
}

}  // namespace
