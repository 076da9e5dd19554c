/*
 * Checks the registry helpers against the real registry, under keys named after the running test
 * and the process id. The Raw functions call Windows directly, so that preparing, checking and
 * cleaning up do not rest on the helpers being tested. RegistryTest works under HKEY_CURRENT_USER
 * and RegistryViewTest in both views of HKEY_LOCAL_MACHINE. RegistryRedirectTest swaps in a fake
 * elevation level and a fake user hive, which shows where a redirected call lands without a second
 * user. The last tests use the real explorer process and so make sure first that it runs.
 */
#include "winhelpers/registry.h"

#include <windows.h>
#include <aclapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/unique_handle.h"
#include "winhelpers/system_rules.h"

namespace {

using platform::UniqueRegKey;
using WString = Brm::CStringT<wchar_t>;

// The parent shared by the tests' keys. Each test deletes its own key below it and leaves this
// one, since another run may be using it.
const wchar_t kTestsRoot[] = L"Software\\ParlantenMeetingTests";

// The test's own key, "Software\ParlantenMeetingTests\<test>_<pid>", under
// `root`, deleted (with everything below) before and after the test.
std::wstring OwnKeyPath(const wchar_t* suffix = L"") {
  // gtest gives null here when no test is running, so this must be called from SetUp or a test
  // body, not from a global initializer.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The name is widened character by character, which suits ASCII test names. The process id keeps
  // two runs at the same time apart.
  std::wstring path = std::wstring(kTestsRoot) + L"\\" +
                      std::wstring(info->name(), info->name() + std::strlen(info->name())) + L"_" +
                      std::to_wstring(::GetCurrentProcessId()) + suffix;
  return path;
}

// Removes a key and all below it in the given view. RegDeleteTreeW with a null subkey empties the
// key but keeps the key itself, so a second call has to delete that. A missing key is no error,
// because cleanup also runs before the test.
void RawDeleteTree(HKEY root, const std::wstring& path, REGSAM view = 0) {
  UniqueRegKey key;
  if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS | view, key.put()) != ERROR_SUCCESS) return;
  ::RegDeleteTreeW(key.get(), nullptr);
  // Windows keeps a deleted key alive until its last handle is closed, so this handle goes first.
  key.reset();
  ::RegDeleteKeyExW(root, path.c_str(), view, 0);
}

// Stores the bytes exactly as given, with `size` in bytes, so tests can plant values of a wrong
// type, without a NUL or with an odd length. Missing keys are created. An ASSERT failing in here
// leaves only this function; the test is marked failed but runs on.
void RawSet(HKEY root, const std::wstring& path, const wchar_t* name, DWORD type, const void* data,
            DWORD size, REGSAM view = 0) {
  UniqueRegKey key;
  ASSERT_EQ(::RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, key.put(),
                              nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(::RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
}

// Tells whether the key opens for reading in that view; a key that denies reading would count as
// missing.
bool RawKeyExists(HKEY root, const std::wstring& path, REGSAM view = 0) {
  UniqueRegKey key;
  return ::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, key.put()) == ERROR_SUCCESS;
}

// Asks for neither type nor data, so a value of whatever type and size counts.
bool RawValueExists(HKEY root, const std::wstring& path, const wchar_t* name) {
  UniqueRegKey key;
  if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return false;
  return ::RegQueryValueExW(key.get(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Gives each test a key that does not exist yet and removes what the test made. Tests that need
// the key create it themselves.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = OwnKeyPath();
    // Also before the test, in case an ended run with the same process id left its key behind.
    RawDeleteTree(HKEY_CURRENT_USER, path_);
  }
  void TearDown() override { RawDeleteTree(HKEY_CURRENT_USER, path_); }
  // Points into path_, so it holds only while path_ is unchanged.
  const wchar_t* path() const { return path_.c_str(); }
  std::wstring path_;
};

TEST_F(RegistryTest, DwordRoundTripCreatesMissingKeys) {
  // Two levels below a key that does not exist either: the write has to create the whole chain.
  const std::wstring deep = path_ + L"\\a\\b";
  ASSERT_EQ(WriteRegDword(HKEY_CURRENT_USER, deep.c_str(), L"autoUpdate", 0x12345678u, 0), 1);
  DWORD value = 0;
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, deep.c_str(), L"autoUpdate", &value, 0), 1);
  EXPECT_EQ(value, 0x12345678u);
  ASSERT_EQ(WriteRegDword(HKEY_CURRENT_USER, deep.c_str(), L"autoUpdate", 7, 0), 1);
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, deep.c_str(), L"autoUpdate", &value, 0), 1);
  EXPECT_EQ(value, 7u);
}

TEST_F(RegistryTest, DwordReaderInsistsOnTheExactType) {
  // Read as a little-endian DWORD these bytes are 0x04030201, the value found in the caller's
  // storage below.
  const BYTE fourBytes[4] = {1, 2, 3, 4};
  RawSet(HKEY_CURRENT_USER, path_, L"binary", REG_BINARY, fourBytes, 4);
  // One digit and its NUL take four bytes, just the size of a DWORD, so only the type can give
  // this value away.
  const wchar_t text[] = L"7";
  RawSet(HKEY_CURRENT_USER, path_, L"text", REG_SZ, text, sizeof(text));
  // Here the type is right and the size is wrong: two bytes are no DWORD.
  const BYTE twoBytes[2] = {9, 9};
  RawSet(HKEY_CURRENT_USER, path_, L"short", REG_DWORD, twoBytes, 2);

  DWORD value = 0xAAAAAAAAu;
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, path(), L"binary", &value, 0), 0);
  // The bytes that fit are in the caller's storage although the read failed.
  EXPECT_EQ(value, 0x04030201u);

  value = 0xAAAAAAAAu;
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, path(), L"text", &value, 0), 0);
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, path(), L"short", &value, 0), 0);
}

TEST_F(RegistryTest, MissingValueOrKeyKeepsTheCallersDefault) {
  ASSERT_EQ(WriteRegDword(HKEY_CURRENT_USER, path(), L"present", 1, 0), 1);
  DWORD value = 42;
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, path(), L"absent", &value, 0), 0);
  EXPECT_EQ(value, 42u);
  const std::wstring missing = path_ + L"\\missing";
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, missing.c_str(), L"present", &value, 0), 0);
  EXPECT_EQ(value, 42u);
  // The string reader differs from the DWORD reader: on failure it empties the output, so a caller
  // cannot keep a default in it.
  WString text(L"keep?");
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, missing.c_str(), L"present", text, 0), 0);
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(RegistryTest, NullArgumentsFailBeforeTheRegistryIsTouched) {
  DWORD value = 0;
  BYTE bytes[4] = {};
  wchar_t buffer[8] = {};
  WString text;
  std::vector<WString> names;
  const wchar_t* p = path();
  struct Case {
    const char* what;
    int result;
  };
  // Every call runs while this table is built, so all of them are over before the first result is
  // compared. The row for the default value is the odd one: its name is empty, not null, and the
  // DWORD writer refuses that as well.
  const Case cases[] = {
      {"dword null root", ReadRegDword(nullptr, p, L"v", &value, 0)},
      {"dword null subkey", ReadRegDword(HKEY_CURRENT_USER, nullptr, L"v", &value, 0)},
      {"dword null name", ReadRegDword(HKEY_CURRENT_USER, p, nullptr, &value, 0)},
      {"dword null out", ReadRegDword(HKEY_CURRENT_USER, p, L"v", nullptr, 0)},
      {"any view null out", ReadRegDwordAnyView(HKEY_CURRENT_USER, p, L"v", nullptr, 0)},
      {"write dword null name", WriteRegDword(HKEY_CURRENT_USER, p, nullptr, 1, 0)},
      {"write dword default value", WriteRegDword(HKEY_CURRENT_USER, p, L"", 1, 0)},
      {"write dword null root", WriteRegDword(nullptr, p, L"v", 1, 0)},
      {"write string null text", WriteRegStringBuffer(HKEY_CURRENT_USER, p, L"v", nullptr, 0)},
      {"write string null subkey", WriteRegString(HKEY_CURRENT_USER, nullptr, L"v", WString(L"x"), 0)},
      {"read string null buffer", ReadRegStringBuffer(HKEY_CURRENT_USER, p, L"v", nullptr, 8, 0)},
      {"read string zero capacity", ReadRegStringBuffer(HKEY_CURRENT_USER, p, L"v", buffer, 0, 0)},
      {"read string null name", ReadRegString(HKEY_CURRENT_USER, p, nullptr, text, 0)},
      {"write binary null data", WriteRegBinary(HKEY_CURRENT_USER, p, L"v", nullptr, 4, 0)},
      {"read binary null buffer", ReadRegBinary(HKEY_CURRENT_USER, p, L"v", nullptr, 4, 0)},
      {"read binary null name", ReadRegBinary(HKEY_CURRENT_USER, p, nullptr, bytes, 4, 0)},
      {"delete value null name", DeleteRegValue(HKEY_CURRENT_USER, p, nullptr, 0)},
      {"exists null subkey", RegKeyExists(HKEY_CURRENT_USER, nullptr, 0)},
      {"tree null subkey", DeleteRegKeyTree(HKEY_CURRENT_USER, nullptr, 0)},
      {"enum null subkey", EnumRegSubKeys(HKEY_CURRENT_USER, nullptr, names, 0)},
      {"enum values null root", EnumRegValueNames(nullptr, p, names, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, 0) << c.what;
  // Stands apart because it returns a key handle and not an int.
  EXPECT_EQ(CreateRegKey(HKEY_CURRENT_USER, nullptr, 0), nullptr);
  // SetUp removed the key, so it could exist now only if one of the refused calls had created it
  // before looking at its arguments.
  EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, path_)) << "a failed call created the key";
}

TEST_F(RegistryTest, StringReaderTakesOnlyRegSzWithinTheLimit) {
  // The limit is 2048 characters with the NUL: 2047 and the NUL just fit, while 2048 and the NUL
  // make 2049.
  const std::wstring fits(2047, L'x');
  const std::wstring tooLong(2048, L'y');
  ASSERT_EQ(WriteRegStringBuffer(HKEY_CURRENT_USER, path(), L"fits", fits.c_str(), 0), 1);
  ASSERT_EQ(WriteRegString(HKEY_CURRENT_USER, path(), L"tooLong", WString(tooLong.c_str()), 0), 1);
  // An expandable string is refused outright, neither expanded nor returned as it stands.
  const wchar_t expand[] = L"%TEMP%\\x";
  RawSet(HKEY_CURRENT_USER, path_, L"expand", REG_EXPAND_SZ, expand, sizeof(expand));

  WString text;
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, path(), L"fits", text, 0), 1);
  EXPECT_EQ(text.GetLength(), 2047u);
  EXPECT_TRUE(text == fits.c_str());

  // Filled beforehand, so that an empty text afterwards proves the call cleared it.
  text = L"previous";
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, path(), L"tooLong", text, 0), 0);
  EXPECT_TRUE(text.IsEmpty());

  text = L"previous";
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, path(), L"expand", text, 0), 0);
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(RegistryTest, StringBufferReadFailsWhenTheValueDoesNotFit) {
  ASSERT_EQ(WriteRegStringBuffer(HKEY_CURRENT_USER, path(), L"v", L"abcd", 0), 1);
  // Four characters and the NUL fill this buffer exactly.
  wchar_t buffer[5];
  EXPECT_EQ(ReadRegStringBuffer(HKEY_CURRENT_USER, path(), L"v", buffer, 5, 0), 1);
  EXPECT_STREQ(buffer, L"abcd");
  // The four characters alone would fit, but not their NUL; the call fails and does not hand back
  // a shortened text.
  wchar_t small[4];
  EXPECT_EQ(ReadRegStringBuffer(HKEY_CURRENT_USER, path(), L"v", small, 4, 0), 0);
}

TEST_F(RegistryTest, UnterminatedValueThatFillsTheBufferIsRefused) {
  // Stored without its NUL: read into a buffer of exactly its size it would
  // leave the caller a text without end.
  const wchar_t raw[4] = {L'w', L'x', L'y', L'z'};
  // Eight bytes, four characters, and no NUL among them.
  RawSet(HKEY_CURRENT_USER, path_, L"raw", REG_SZ, raw, sizeof(raw));
  wchar_t buffer[4];
  EXPECT_EQ(ReadRegStringBuffer(HKEY_CURRENT_USER, path(), L"raw", buffer, 4, 0), 0);
  // Even after the refusal the last slot holds a NUL, so a caller that ignores the result still
  // finds an end.
  EXPECT_EQ(buffer[3], L'\0');
  // One slot more leaves room for the end, and the same value now reads as a full text.
  wchar_t roomy[5];
  EXPECT_EQ(ReadRegStringBuffer(HKEY_CURRENT_USER, path(), L"raw", roomy, 5, 0), 1);
  EXPECT_STREQ(roomy, L"wxyz");
  WString text;
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, path(), L"raw", text, 0), 1);
  EXPECT_TRUE(text == L"wxyz");

  // An odd byte count: one byte short of the buffer, its half character
  // still fills the last slot.
  RawSet(HKEY_CURRENT_USER, path_, L"odd", REG_SZ, raw, sizeof(raw) - 1);
  // Seven bytes are w, x, y and the low byte of z. That byte makes slot 3 nonzero, so a check that
  // only compares byte counts would miss that the text has no end.
  EXPECT_EQ(ReadRegStringBuffer(HKEY_CURRENT_USER, path(), L"odd", buffer, 4, 0), 0);
  EXPECT_EQ(buffer[3], L'\0');
}

TEST_F(RegistryTest, BinaryRoundTripAndLimits) {
  // Zeros at the start and the end show that the length comes from the argument and not from the
  // content.
  const BYTE data[6] = {0, 1, 2, 0xFE, 0xFF, 0};
  ASSERT_EQ(WriteRegBinary(HKEY_CURRENT_USER, path(), L"blob", data, 6, 0), 1);
  BYTE buffer[8];
  // A pattern other than zero, so that the zero found behind the six bytes must come from the
  // call.
  std::memset(buffer, 0xCC, sizeof(buffer));
  EXPECT_EQ(ReadRegBinary(HKEY_CURRENT_USER, path(), L"blob", buffer, 8, 0), 1);
  EXPECT_EQ(std::memcmp(buffer, data, 6), 0);
  EXPECT_EQ(buffer[6], 0) << "the buffer is zero-filled before the read";
  // One byte less than the value: the read fails as a whole.
  BYTE small[5];
  EXPECT_EQ(ReadRegBinary(HKEY_CURRENT_USER, path(), L"blob", small, 5, 0), 0);

  // Its four bytes would fit the buffer, so the refusal below is about the type.
  ASSERT_EQ(WriteRegDword(HKEY_CURRENT_USER, path(), L"dword", 1, 0), 1);
  EXPECT_EQ(ReadRegBinary(HKEY_CURRENT_USER, path(), L"dword", buffer, 8, 0), 0);
}

TEST_F(RegistryTest, DeleteValueRemovesOnlyThatValue) {
  ASSERT_EQ(WriteRegDword(HKEY_CURRENT_USER, path(), L"a", 1, 0), 1);
  ASSERT_EQ(WriteRegDword(HKEY_CURRENT_USER, path(), L"b", 2, 0), 1);
  EXPECT_EQ(DeleteRegValue(HKEY_CURRENT_USER, path(), L"a", 0), 1);
  EXPECT_FALSE(RawValueExists(HKEY_CURRENT_USER, path_, L"a"));
  EXPECT_TRUE(RawValueExists(HKEY_CURRENT_USER, path_, L"b"));
  // Deleting what is already gone reports 0; a caller that only wants the value absent must not
  // take that as an error.
  EXPECT_EQ(DeleteRegValue(HKEY_CURRENT_USER, path(), L"a", 0), 0);
  const std::wstring missing = path_ + L"\\missing";
  EXPECT_EQ(DeleteRegValue(HKEY_CURRENT_USER, missing.c_str(), L"b", 0), 0);
}

TEST_F(RegistryTest, CreateAndExistence) {
  EXPECT_EQ(RegKeyExists(HKEY_CURRENT_USER, path(), 0), 0);
  // The caller owns the returned key and has to close it, which the wrapper does here.
  UniqueRegKey key(CreateRegKey(HKEY_CURRENT_USER, (path_ + L"\\x\\y").c_str(), 0));
  ASSERT_TRUE(key);
  EXPECT_EQ(RegKeyExists(HKEY_CURRENT_USER, (path_ + L"\\x\\y").c_str(), 0), 1);
  // The returned key is open for writing.
  const DWORD one = 1;
  EXPECT_EQ(::RegSetValueExW(key.get(), L"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            ERROR_SUCCESS);
  // An open key serves as root.
  UniqueRegKey parent;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, path(), 0, KEY_READ, parent.put()), ERROR_SUCCESS);
  DWORD value = 0;
  // The subkey is taken relative to the open handle, so "x\y" is enough.
  EXPECT_EQ(ReadRegDword(parent.get(), L"x\\y", L"v", &value, 0), 1);
  EXPECT_EQ(value, 1u);
}

TEST_F(RegistryTest, EnumerationsAppendNames) {
  ASSERT_EQ(WriteRegDword(HKEY_CURRENT_USER, (path_ + L"\\one").c_str(), L"v", 1, 0), 1);
  ASSERT_EQ(WriteRegDword(HKEY_CURRENT_USER, (path_ + L"\\two").c_str(), L"v", 1, 0), 1);
  ASSERT_EQ(WriteRegDword(HKEY_CURRENT_USER, path(), L"alpha", 1, 0), 1);
  ASSERT_EQ(WriteRegStringBuffer(HKEY_CURRENT_USER, path(), L"beta", L"b", 0), 1);

  // The entry already there must stay in front: names are appended, and a caller who wants only
  // new ones passes an empty vector.
  std::vector<WString> keys{WString(L"kept")};
  EXPECT_EQ(EnumRegSubKeys(HKEY_CURRENT_USER, path(), keys, 0), 1);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_TRUE(keys[0] == L"kept");
  // Sorted before comparing, so the test does not depend on the order in which the registry lists
  // names.
  std::vector<std::wstring> got{keys[1].c_str(), keys[2].c_str()};
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::wstring>{L"one", L"two"}));

  // The key has two subkeys and two values by now; each function must return its own kind alone.
  std::vector<WString> values;
  EXPECT_EQ(EnumRegValueNames(HKEY_CURRENT_USER, path(), values, 0), 1);
  ASSERT_EQ(values.size(), 2u);
  got = {values[0].c_str(), values[1].c_str()};
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::wstring>{L"alpha", L"beta"}));
}

TEST_F(RegistryTest, EnumeratingAnEmptyKeySucceedsAndAddsNothing) {
  UniqueRegKey key(CreateRegKey(HKEY_CURRENT_USER, path(), 0));
  ASSERT_TRUE(key);
  std::vector<WString> names{WString(L"kept")};
  // An empty key gives 1 and a missing one gives 0, so callers can tell the two apart although
  // neither adds a name.
  EXPECT_EQ(EnumRegValueNames(HKEY_CURRENT_USER, path(), names, 0), 1);
  EXPECT_EQ(EnumRegSubKeys(HKEY_CURRENT_USER, path(), names, 0), 1);
  EXPECT_EQ(names.size(), 1u);
  const std::wstring missing = path_ + L"\\missing";
  EXPECT_EQ(EnumRegSubKeys(HKEY_CURRENT_USER, missing.c_str(), names, 0), 0);
}

TEST_F(RegistryTest, DeleteTreeRemovesEverythingBelow) {
  // Branches of different depth, with two of them sharing "a", so the deletion has to go down more
  // than one level and come back.
  for (const wchar_t* leaf : {L"\\a\\b\\c", L"\\a\\d", L"\\e"})
    ASSERT_EQ(WriteRegDword(HKEY_CURRENT_USER, (path_ + leaf).c_str(), L"v", 1, 0), 1);
  ASSERT_EQ(WriteRegDword(HKEY_CURRENT_USER, path(), L"top", 1, 0), 1);
  EXPECT_EQ(DeleteRegKeyTree(HKEY_CURRENT_USER, path(), 0), 1);
  EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, path_));
  EXPECT_EQ(DeleteRegKeyTree(HKEY_CURRENT_USER, path(), 0), 0) << "a missing key";
}

TEST_F(RegistryTest, DeleteTreeRefusesAnEmptySubkey) {
  // An empty subkey names the root itself; nothing below it may go.
  ASSERT_EQ(WriteRegDword(HKEY_CURRENT_USER, (path_ + L"\\child").c_str(), L"v", 1, 0), 1);
  // Opened with full access, so that the refusal below cannot come from missing rights.
  UniqueRegKey key;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, path(), 0, KEY_ALL_ACCESS, key.put()), ERROR_SUCCESS);
  EXPECT_EQ(DeleteRegKeyTree(key.get(), L"", 0), 0);
  EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, path_ + L"\\child"));
}

// Grants everyone read access only: the key can be opened for reading but
// neither opened for deletion nor deleted.
bool MakeReadOnly(HKEY root, const std::wstring& path, bool readOnly) {
  UniqueRegKey key;
  // WRITE_DAC is all that is needed, and Windows grants it to a key's owner whatever the access
  // list says. That is how a key made read-only can be opened again to undo it.
  if (::RegOpenKeyExW(root, path.c_str(), 0, WRITE_DAC, key.put()) != ERROR_SUCCESS) return false;
  // Stays null when `readOnly` is false. Setting a null access list gives everyone full access,
  // which lifts the restriction.
  PACL acl = nullptr;
  if (readOnly) {
    EXPLICIT_ACCESSW access = {};
    access.grfAccessPermissions = KEY_READ;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    access.Trustee.ptstrName = const_cast<wchar_t*>(L"EVERYONE");
    if (::SetEntriesInAclW(1, &access, nullptr, &acl) != ERROR_SUCCESS) return false;
  }
  // The PROTECTED flag cuts off entries inherited from the parent key; with them the user would
  // still have full access and the key would not be read-only at all.
  const DWORD status = ::SetSecurityInfo(key.get(), SE_REGISTRY_KEY,
                                         DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                         nullptr, nullptr, acl, nullptr);
  // SetEntriesInAclW allocates the list and leaves it to the caller to free with LocalFree.
  if (acl) ::LocalFree(acl);
  return status == ERROR_SUCCESS;
}

TEST_F(RegistryTest, DeleteTreeKeepsTheKeyWhenAGrandchildCannotGo) {
  const std::wstring grandchild = path_ + L"\\child\\grandchild";
  ASSERT_EQ(WriteRegDword(HKEY_CURRENT_USER, grandchild.c_str(), L"v", 1, 0), 1);
  ASSERT_EQ(WriteRegDword(HKEY_CURRENT_USER, (path_ + L"\\sibling").c_str(), L"v", 1, 0), 1);
  ASSERT_TRUE(MakeReadOnly(HKEY_CURRENT_USER, grandchild, true));
  UniqueRegKey probe;
  // Tries the very thing the access list forbids. If it works, the rest would prove nothing, so
  // the key is opened up again for TearDown and the test is skipped.
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, grandchild.c_str(), 0, KEY_SET_VALUE, probe.put()) ==
      ERROR_SUCCESS) {
    MakeReadOnly(HKEY_CURRENT_USER, grandchild, false);
    GTEST_SKIP() << "this registry does not enforce key security";
  }
  // One key that cannot go fails the whole call and keeps its ancestors. What happens to the
  // sibling is not checked, so nobody should build on it.
  EXPECT_EQ(DeleteRegKeyTree(HKEY_CURRENT_USER, path(), 0), 0);
  EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, path_));
  EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, path_ + L"\\child"));
  // Without this TearDown could not delete the grandchild, and the tree would stay in the
  // registry.
  ASSERT_TRUE(MakeReadOnly(HKEY_CURRENT_USER, grandchild, false));
}

// HKEY_LOCAL_MACHINE\Software has a 64-bit and a 32-bit view.
class RegistryViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = OwnKeyPath();
    Clean();
  }
  void TearDown() override { Clean(); }
  // The same path names a separate key in each view, so both have to be cleared. Where there is
  // only one view, the second call finds nothing to do.
  void Clean() {
    RawDeleteTree(HKEY_LOCAL_MACHINE, path_, KEY_WOW64_64KEY);
    RawDeleteTree(HKEY_LOCAL_MACHINE, path_, KEY_WOW64_32KEY);
  }
  std::wstring path_;
};

TEST_F(RegistryViewTest, AnyViewFallsBackToThe32BitViewOnlyWhenThe64BitKeyIsMissing) {
  // The values used here, 32 and 64, name the view they are written to, so a result shows where it
  // came from.
  ASSERT_EQ(WriteRegDword(HKEY_LOCAL_MACHINE, path_.c_str(), L"v", 32, KEY_WOW64_32KEY), 1);
  // If the key just written is visible in the 64-bit view too, both views are one and there is no
  // fallback to observe.
  if (RawKeyExists(HKEY_LOCAL_MACHINE, path_, KEY_WOW64_64KEY)) GTEST_SKIP() << "no separate 32-bit view";

  DWORD value = 0;
  EXPECT_EQ(ReadRegDword(HKEY_LOCAL_MACHINE, path_.c_str(), L"v", &value, KEY_WOW64_64KEY), 0);
  EXPECT_EQ(ReadRegDword(HKEY_LOCAL_MACHINE, path_.c_str(), L"v", &value, KEY_WOW64_32KEY), 1);
  EXPECT_EQ(value, 32u);
  value = 0;
  // The value exists in the 32-bit view alone, and the call asks for no view, so it can only have
  // come through the fallback.
  EXPECT_EQ(ReadRegDwordAnyView(HKEY_LOCAL_MACHINE, path_.c_str(), L"v", &value, 0), 1);
  EXPECT_EQ(value, 32u);

  // Once the 64-bit key exists, its missing value is final.
  ASSERT_EQ(WriteRegDword(HKEY_LOCAL_MACHINE, path_.c_str(), L"other", 64, KEY_WOW64_64KEY), 1);
  // A value found in neither view, so 5 afterwards means that the output was left alone and 32
  // would mean a wrong fallback.
  value = 5;
  EXPECT_EQ(ReadRegDwordAnyView(HKEY_LOCAL_MACHINE, path_.c_str(), L"v", &value, 0), 0);
  EXPECT_EQ(value, 5u);
  ASSERT_EQ(WriteRegDword(HKEY_LOCAL_MACHINE, path_.c_str(), L"v", 64, KEY_WOW64_64KEY), 1);
  // Now both views hold the value, and the 64-bit one wins.
  EXPECT_EQ(ReadRegDwordAnyView(HKEY_LOCAL_MACHINE, path_.c_str(), L"v", &value, 0), 1);
  EXPECT_EQ(value, 64u);
}

TEST_F(RegistryViewTest, DeleteTreeWorksInTheViewAsked) {
  ASSERT_EQ(WriteRegDword(HKEY_LOCAL_MACHINE, (path_ + L"\\sub").c_str(), L"v", 32, KEY_WOW64_32KEY), 1);
  ASSERT_EQ(WriteRegDword(HKEY_LOCAL_MACHINE, (path_ + L"\\sub").c_str(), L"v", 64, KEY_WOW64_64KEY), 1);
  EXPECT_EQ(DeleteRegKeyTree(HKEY_LOCAL_MACHINE, path_.c_str(), KEY_WOW64_32KEY), 1);
  // Only the view asked for loses the key; the 64-bit twin under the same path keeps even its
  // subkey.
  EXPECT_FALSE(RawKeyExists(HKEY_LOCAL_MACHINE, path_, KEY_WOW64_32KEY));
  EXPECT_TRUE(RawKeyExists(HKEY_LOCAL_MACHINE, path_ + L"\\sub", KEY_WOW64_64KEY));
}

TEST(RegistryRedirectRuleTest, ByElevationTypeAndAccess) {
  using winhelpers::ShouldOpenUserHive;
  struct Case {
    int type;
    REGSAM access;
    bool redirected;
  };
  // In these rows the system level is redirected for every access listed, and the limited, none
  // and unknown levels for none. The full level depends on the rights: those that write or carry
  // READ_CONTROL are redirected, while bare query, enumerate and notify rights are not. So
  // KEY_READ is redirected although the three rights it adds to READ_CONTROL are not.
  const Case cases[] = {
      {winhelpers::kElevationSystem, KEY_QUERY_VALUE, true},
      {winhelpers::kElevationSystem, KEY_READ, true},
      {winhelpers::kElevationSystem, KEY_WRITE, true},
      {winhelpers::kElevationFull, KEY_READ, true},  // KEY_READ carries READ_CONTROL
      {winhelpers::kElevationFull, KEY_WRITE, true},
      {winhelpers::kElevationFull, KEY_SET_VALUE, true},
      {winhelpers::kElevationFull, KEY_CREATE_SUB_KEY, true},
      {winhelpers::kElevationFull, KEY_QUERY_VALUE, false},
      {winhelpers::kElevationFull, KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY, false},
      {winhelpers::kElevationLimited, KEY_WRITE, false},
      {winhelpers::kElevationNone, KEY_ALL_ACCESS, false},
      {winhelpers::kElevationUnknown, KEY_ALL_ACCESS, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShouldOpenUserHive(c.type, c.access), c.redirected)
        << c.type << " access " << std::hex << c.access;
}

// Stands in for the logged-on user's hive: a key of the test under HKCU.
std::wstring g_fakeHivePath;
// Counts calls of the fake opener; zero proves that a helper did not even ask for the user's hive.
int g_hiveOpens = 0;
int g_elevation = 0;

// Reads the global on each call, so a test can change the level between two helper calls.
int FakeElevation() {
  return g_elevation;
}

int FakeHiveOpener(HKEY* root) {
  ++g_hiveOpens;
  if (*root == HKEY_CURRENT_USER) {
    HKEY hive = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, g_fakeHivePath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          &hive, nullptr) == ERROR_SUCCESS)
      *root = hive;
  }
  return 1;
}

// Adds the two fakes to RegistryTest. What a test writes can then land in two places, path_ itself
// or the same path below g_fakeHivePath.
class RegistryRedirectTest : public RegistryTest {
 protected:
  void SetUp() override {
    // Comes first because it sets path_ and clears it.
    RegistryTest::SetUp();
    // The suffix makes this a sibling of path_ and not a key below it, so deleting one tree leaves
    // the other alone.
    g_fakeHivePath = OwnKeyPath(L"_hive");
    RawDeleteTree(HKEY_CURRENT_USER, g_fakeHivePath);
    g_hiveOpens = 0;
    previousSource_ = winhelpers::SetRegistryElevationSource(&FakeElevation);
    previousOpener_ = winhelpers::SetUserHiveOpener(&FakeHiveOpener);
  }
  void TearDown() override {
    // The real functions go back in before the keys are removed, so later tests never meet the
    // fakes.
    winhelpers::SetRegistryElevationSource(previousSource_);
    winhelpers::SetUserHiveOpener(previousOpener_);
    RawDeleteTree(HKEY_CURRENT_USER, g_fakeHivePath);
    RegistryTest::TearDown();
  }
  // Where a value of this test's key lands: 'u' the user's hive, 'o' the
  // process's own, '-' nowhere.
  char WhereIs(const wchar_t* name) {
    if (RawValueExists(HKEY_CURRENT_USER, g_fakeHivePath + L"\\" + path_, name)) return 'u';
    if (RawValueExists(HKEY_CURRENT_USER, path_, name)) return 'o';
    return '-';
  }
  winhelpers::ElevationTypeSource previousSource_ = nullptr;
  winhelpers::UserHiveOpener previousOpener_ = nullptr;
};

TEST_F(RegistryRedirectTest, WritesGoToTheUsersHiveForSystemAndElevatedProcesses) {
  struct Case {
    int elevation;
    char expected;
  };
  const Case cases[] = {
      {winhelpers::kElevationSystem, 'u'},  {winhelpers::kElevationFull, 'u'},
      {winhelpers::kElevationLimited, 'o'}, {winhelpers::kElevationNone, 'o'},
      {winhelpers::kElevationUnknown, 'o'},
  };
  for (const Case& c : cases) {
    g_elevation = c.elevation;
    // A name of its own for each level; with a shared name, a value left by an earlier round would
    // be found and could hide where this one went.
    const std::wstring name = L"written_by_" + std::to_wstring(c.elevation);
    ASSERT_EQ(WriteRegDword(HKEY_CURRENT_USER, path(), name.c_str(), 1, 0), 1);
    EXPECT_EQ(WhereIs(name.c_str()), c.expected) << "elevation " << c.elevation;
  }
}

TEST_F(RegistryRedirectTest, ElevatedReadsUseTheUsersHiveButKeyExistenceLooksAtItsOwn) {
  // The same value in both hives, 2 in the user's and 1 in the process's own, stored as
  // little-endian bytes. The number read tells which hive answered.
  RawSet(HKEY_CURRENT_USER, g_fakeHivePath + L"\\" + path_, L"v", REG_DWORD, "\x02\0\0\0", 4);
  RawSet(HKEY_CURRENT_USER, path_, L"v", REG_DWORD, "\x01\0\0\0", 4);
  g_elevation = winhelpers::kElevationFull;
  DWORD value = 0;
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, path(), L"v", &value, 0), 1);
  EXPECT_EQ(value, 2u);
  const std::wstring onlyInUserHive = path_ + L"\\userOnly";
  RawSet(HKEY_CURRENT_USER, g_fakeHivePath + L"\\" + onlyInUserHive, L"v", REG_DWORD, "\x03\0\0\0", 4);
  // The key is there in the user's hive, yet the answer is 0: at the full level this check looks
  // at the process's own hive, unlike the read above.
  EXPECT_EQ(RegKeyExists(HKEY_CURRENT_USER, onlyInUserHive.c_str(), 0), 0);

  // Nothing but the level changes, and the same read now gives the process's own 1.
  g_elevation = winhelpers::kElevationLimited;
  EXPECT_EQ(ReadRegDword(HKEY_CURRENT_USER, path(), L"v", &value, 0), 1);
  EXPECT_EQ(value, 1u);

  // At the system level the existence check is redirected too and finds the key it missed before.
  g_elevation = winhelpers::kElevationSystem;
  EXPECT_EQ(RegKeyExists(HKEY_CURRENT_USER, onlyInUserHive.c_str(), 0), 1);
}

TEST_F(RegistryRedirectTest, MachineKeysAndOpenKeysAreNeverRedirected) {
  g_elevation = winhelpers::kElevationSystem;
  DWORD value = 0;
  // The result does not matter; the call is made for the opener count checked below.
  ReadRegDword(HKEY_LOCAL_MACHINE, L"Software\\ParlantenMeetingTests\\none", L"v", &value, 0);
  // Creating the key under HKEY_CURRENT_USER must not call the opener either, even at the system
  // level, since the count below includes this call.
  UniqueRegKey own(CreateRegKey(HKEY_CURRENT_USER, path(), 0));
  ASSERT_TRUE(own);
  EXPECT_EQ(WriteRegDword(own.get(), L"sub", L"v", 1, 0), 1);
  EXPECT_EQ(g_hiveOpens, 0);
  EXPECT_TRUE(RawValueExists(HKEY_CURRENT_USER, path_ + L"\\sub", L"v"));
}

TEST_F(RegistryRedirectTest, DeletionsAndEnumerationsFollowTheElevatedRule) {
  g_elevation = winhelpers::kElevationFull;
  ASSERT_EQ(WriteRegDword(HKEY_CURRENT_USER, (path_ + L"\\child").c_str(), L"v", 1, 0), 1);
  RawSet(HKEY_CURRENT_USER, path_ + L"\\child", L"own", REG_DWORD, "\x01\0\0\0", 4);  // the process's own key
  std::vector<WString> names;
  EXPECT_EQ(EnumRegValueNames(HKEY_CURRENT_USER, (path_ + L"\\child").c_str(), names, 0), 1);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0] == L"v");
  EXPECT_EQ(DeleteRegKeyTree(HKEY_CURRENT_USER, path(), 0), 1);
  EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, g_fakeHivePath + L"\\" + path_));
  EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, path_ + L"\\child")) << "the process's own hive was touched";
}

bool ExplorerRuns() {
  platform::UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return false;
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless the structure's size is filled in first.
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
       more = ::Process32NextW(snapshot.get(), &entry)) {
    // Compared without regard to case, as Windows treats file names.
    if (::lstrcmpiW(entry.szExeFile, L"explorer.exe") == 0) return true;
  }
  return false;
}

// Under Wine the desktop shell runs only while the prefix's server does: when
// no program ran for a few seconds it is gone, and it comes back with the
// first program that asks for the desktop window. These tests need it, as
// they would on Windows, where it is always there.
bool StartDesktopShell() {
  ::GetDesktopWindow();
  // Up to 200 rounds of 50 ms, about 10 seconds. The check comes before the sleep, so a shell that
  // already runs costs no wait.
  for (int i = 0; i < 200; ++i) {
    if (ExplorerRuns()) return true;
    ::Sleep(50);
  }
  return false;
}

// The real opener under Wine: explorer's user is the test's own user.
TEST_F(RegistryTest, UserHiveOfExplorerSeesTheUsersValues) {
  ASSERT_TRUE(StartDesktopShell());
  // The bytes 2A 00 00 00 are 42, the number expected through the opened hive.
  RawSet(HKEY_CURRENT_USER, path_, L"v", REG_DWORD, "\x2A\0\0\0", 4);
  HKEY root = HKEY_CURRENT_USER;
  EXPECT_EQ(OpenUserHiveRoot(&root), 1);
  // The result of 1 is not enough, since the machine root below gives 1 as well while staying
  // unchanged. Only a different root shows that a hive was opened.
  ASSERT_NE(root, HKEY_CURRENT_USER) << "the user's hive was not opened";
  // From here the test owns the opened key. Wrapping it after the check keeps the predefined root
  // from being closed as if it were ours.
  UniqueRegKey hive(root);
  DWORD value = 0;
  EXPECT_EQ(ReadRegDword(hive.get(), path(), L"v", &value, 0), 1);
  EXPECT_EQ(value, 42u);

  HKEY machine = HKEY_LOCAL_MACHINE;
  EXPECT_EQ(OpenUserHiveRoot(&machine), 1);
  EXPECT_EQ(machine, HKEY_LOCAL_MACHINE);
}

TEST(ExplorerTest, ProcessIdNamesExplorerAndIsCached) {
  ASSERT_TRUE(StartDesktopShell());
  const DWORD id = GetExplorerProcessID(false);
  ASSERT_NE(id, 0u);
  // Asking again, with the flag either way, must name the same process as long as explorer keeps
  // running.
  EXPECT_EQ(GetExplorerProcessID(false), id);
  EXPECT_EQ(GetExplorerProcessID(true), id);
}

TEST(ExplorerTest, TokenIsAPrimaryTokenOfTheDesktopUser) {
  ASSERT_TRUE(StartDesktopShell());
  // The token belongs to the caller, so it is wrapped at once to be closed.
  platform::UniqueKernelHandle token(GetExplorerToken());
  ASSERT_TRUE(token);
  // Starts as the other kind, so the comparison below passes only if the query really wrote the
  // type.
  TOKEN_TYPE type = TokenImpersonation;
  DWORD size = 0;
  ASSERT_TRUE(::GetTokenInformation(token.get(), TokenType, &type, sizeof(type), &size));
  EXPECT_EQ(type, TokenPrimary);

  // TOKEN_USER only points to its SID, which Windows puts behind it in the same buffer. That is
  // why the buffers are larger than the structure and aligned for it.
  alignas(TOKEN_USER) BYTE theirs[300];
  alignas(TOKEN_USER) BYTE ours[300];
  platform::UniqueKernelHandle own;
  ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, own.put()));
  ASSERT_TRUE(::GetTokenInformation(token.get(), TokenUser, theirs, sizeof(theirs), &size));
  ASSERT_TRUE(::GetTokenInformation(own.get(), TokenUser, ours, sizeof(ours), &size));
  // Compares the contents of the SIDs; the pointers themselves lead into two buffers and would
  // always differ.
  EXPECT_TRUE(::EqualSid(reinterpret_cast<TOKEN_USER*>(theirs)->User.Sid,
                         reinterpret_cast<TOKEN_USER*>(ours)->User.Sid));
}

}  // namespace
