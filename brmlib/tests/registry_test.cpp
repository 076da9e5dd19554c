/*
 * Exercises RegKey and the two registry iterators against the live HKCU hive. The fixture gives
 * each test its own key and removes that key with its subtree afterwards, so the tests share no
 * registry state. Values that RegKey and the iterators are to read are mostly stored through the
 * Win32 API, which allows malformed data and keeps the reads independent of RegKey's own writes.
 * Several tests drive a table of cases in which the result code and the output after a failure
 * matter as much as the value read.
 */
#include <windows.h>

#include <brm/base/registry.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using Brm::win::RegistryKeyIterator;
using Brm::win::RegistryValueIterator;
using Brm::win::RegKey;

// A test key of our own under HKCU\Software, deleted with everything below.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    wchar_t name[96];
    // The process id separates test processes running at the same time, and the counter separates
    // the tests within one process. The longest result is about 45 characters, well within the 96
    // of the buffer.
    swprintf(name, 96, L"Software\\BrmlibBaseTest_%lu_%d", ::GetCurrentProcessId(), ++serial);
    path_ = name;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                &root_, nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    ::RegCloseKey(root_);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    // The result of the tree delete is not looked at; this open is what notices a key left behind.
    // It is expected to fail, so gone stays null and needs no close.
    HKEY gone = nullptr;
    EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  }
  // Stores the bytes exactly as given, with size in bytes, so a test can write unterminated
  // strings or odd lengths. A failed ASSERT here returns from Raw only; the calling test carries
  // on, marked as failed.
  void Raw(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(::RegSetValueExW(root_, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  }
  // Asks Win32 directly, relative to root_, so the answer does not depend on the class under test.
  // Any failure to open counts as absent, not just a missing key.
  bool KeyExists(const std::wstring& sub) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root_, sub.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
  }

  std::wstring path_;
  HKEY root_ = nullptr;
};

TEST_F(RegistryTest, OpenCreateAndViewBits) {
  RegKey key;
  EXPECT_FALSE(key.Valid());
  ASSERT_EQ(key.Open(HKEY_CURRENT_USER, path_.c_str(), KEY_READ), ERROR_SUCCESS);
  // The raw handle is remembered so that the checks below can tell the same key still being held
  // from another valid one.
  const HKEY held = key.Handle();
  // A failed open or create keeps the key held before.
  EXPECT_EQ(key.Open(HKEY_CURRENT_USER, (path_ + L"\\missing").c_str(), KEY_READ), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key.Handle(), held);
  // 0x1234 stands in for a parent that is no open key. The exact error is left open; what counts
  // is that the call fails and the held key survives.
  EXPECT_NE(key.Create(reinterpret_cast<HKEY>(0x1234), L"x", KEY_ALL_ACCESS), ERROR_SUCCESS);
  EXPECT_EQ(key.Handle(), held);
  // A relative open with view bits other than the held ones is refused.
  EXPECT_EQ(key.OpenKey(L"x", KEY_READ | KEY_WOW64_64KEY), ERROR_INVALID_PARAMETER);
  // The key was opened without view bits, so asking for the 32-bit view differs from it just as
  // the 64-bit view does.
  EXPECT_EQ(key.CreateKey(L"x", KEY_ALL_ACCESS | KEY_WOW64_32KEY), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(key.Handle(), held);

  RegKey writer(HKEY_CURRENT_USER, path_.c_str(), KEY_ALL_ACCESS);  // creates (write access)
  ASSERT_TRUE(writer.Valid());
  // On success writer moves on to the child, so the value written next lands in child and not in
  // the parent key.
  EXPECT_EQ(writer.CreateKey(L"child", KEY_ALL_ACCESS), ERROR_SUCCESS);
  EXPECT_TRUE(KeyExists(L"child"));
  EXPECT_EQ(writer.WriteValue(L"inChild", 1u), ERROR_SUCCESS);
  DWORD disposition = 0;
  EXPECT_EQ(writer.CreateWithDisposition(HKEY_CURRENT_USER, (path_ + L"\\child").c_str(), &disposition,
                                         KEY_ALL_ACCESS),
            ERROR_SUCCESS);
  // The child was created a few lines above, so the create by full path must report an existing
  // key and keep its value.
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  EXPECT_TRUE(writer.HasValue(L"inChild"));

  RegKey reader(HKEY_CURRENT_USER, path_.c_str(), KEY_READ);  // opens
  EXPECT_EQ(reader.OpenKey(L"child", KEY_READ), ERROR_SUCCESS);
  EXPECT_TRUE(reader.HasValue(L"inChild"));
  // With read access only, the constructor opens and does not create: the object is invalid and no
  // key has appeared on disk.
  RegKey missing(HKEY_CURRENT_USER, (path_ + L"\\nothing").c_str(), KEY_READ);
  EXPECT_FALSE(missing.Valid());
  EXPECT_FALSE(KeyExists(L"nothing"));

  // Take gives up the handle without closing it: reader turns invalid, yet the key built from the
  // same handle still finds the value.
  HKEY taken = reader.Take();
  EXPECT_FALSE(reader.Valid());
  RegKey adopted(taken);
  EXPECT_TRUE(adopted.HasValue(L"inChild"));
  adopted.Set(nullptr);
  EXPECT_FALSE(adopted.Valid());
}

// The stored size and type together decide the result. A DWORD read accepts 4 bytes of REG_DWORD
// or REG_BINARY and reports ERROR_MORE_DATA for 8; a 64-bit read accepts 8 bytes and does not
// widen 4. A string is refused even when its size would fit, as sz4 shows.
TEST_F(RegistryTest, ReadValueDWAndInt64Table) {
  const DWORD dword = 0x12345678;
  const uint64_t qword = 0x1122334455667788ULL;
  // Little-endian bytes, so bin4 reads as 1. The bin3 value below takes just the first three of
  // them, a size that fits neither read.
  const BYTE four[4] = {1, 0, 0, 0};
  const BYTE eight[8] = {2, 0, 0, 0, 0, 0, 0, 0};
  const wchar_t sz4[] = L"a";  // 4 bytes with its terminator
  Raw(L"dword", REG_DWORD, &dword, 4);
  Raw(L"qword", REG_QWORD, &qword, 8);
  Raw(L"bin4", REG_BINARY, four, 4);
  Raw(L"bin8", REG_BINARY, eight, 8);
  Raw(L"bin3", REG_BINARY, four, 3);
  Raw(L"sz4", REG_SZ, sz4, 4);
  RegKey key(HKEY_CURRENT_USER, path_.c_str(), KEY_READ);
  const struct {
    const wchar_t* name;
    LONG dwResult;
    DWORD dwValue;
    LONG qwResult;
  } cases[] = {
      {L"dword", ERROR_SUCCESS, dword, ERROR_CANTREAD},
      {L"qword", ERROR_MORE_DATA, 0, ERROR_SUCCESS},
      {L"bin4", ERROR_SUCCESS, 1, ERROR_CANTREAD},
      {L"bin8", ERROR_MORE_DATA, 0, ERROR_SUCCESS},
      {L"bin3", ERROR_CANTREAD, 0, ERROR_CANTREAD},
      {L"sz4", ERROR_CANTREAD, 0, ERROR_CANTREAD},
      {L"missing", ERROR_FILE_NOT_FOUND, 0, ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    DWORD value = 0;
    EXPECT_EQ(key.ReadValueDW(c.name, &value), c.dwResult) << c.name;
    // The table's value is meaningful only for a successful read; nothing is claimed here about
    // the output after a failure.
    if (c.dwResult == ERROR_SUCCESS) {
      EXPECT_EQ(value, c.dwValue) << c.name;
    }
    int64_t wide = 0;
    EXPECT_EQ(key.ReadInt64(c.name, &wide), c.qwResult) << c.name;
  }
  // The table checks only the result codes of the 64-bit reads, so the value itself is compared
  // here, with distinct bytes that would reveal a swapped or cut half.
  int64_t wide = 0;
  key.ReadInt64(L"qword", &wide);
  EXPECT_EQ(static_cast<uint64_t>(wide), qword);
}

TEST_F(RegistryTest, ReadValueTextTable) {
  ::SetEnvironmentVariableW(L"BRM_TEST_VAR", L"expanded");
  const wchar_t expand[] = L"%BRM_TEST_VAR%\\x";
  Raw(L"expand", REG_EXPAND_SZ, expand, sizeof(expand));
  const wchar_t plain[] = L"plain text";
  Raw(L"plain", REG_SZ, plain, sizeof(plain));
  // Four bytes without a terminator, which the registry stores as they are. The read must still
  // end after "ab".
  const wchar_t noTerminator[] = {L'a', L'b'};
  Raw(L"unterminated", REG_SZ, noTerminator, sizeof(noTerminator));
  // 1023 characters and the terminator make 1024 units, or 2048 bytes, the largest text expected
  // to succeed here. The 1100 characters below need 1101 units and must give ERROR_MORE_DATA.
  const std::wstring long1023(1023, L'L');
  Raw(L"full", REG_SZ, long1023.c_str(), 1024 * 2);  // fills the buffer exactly
  const std::wstring tooLong(1100, L'x');
  Raw(L"long", REG_SZ, tooLong.c_str(), static_cast<DWORD>((tooLong.size() + 1) * 2));
  const DWORD number = 5;
  Raw(L"number", REG_DWORD, &number, 4);
  RegKey key(HKEY_CURRENT_USER, path_.c_str(), KEY_READ);
  const struct {
    const wchar_t* name;
    LONG result;
    std::wstring text;
  } cases[] = {
      {L"plain", ERROR_SUCCESS, L"plain text"},    {L"expand", ERROR_SUCCESS, L"expanded\\x"},
      {L"unterminated", ERROR_SUCCESS, L"ab"},     {L"full", ERROR_SUCCESS, long1023},
      {L"long", ERROR_MORE_DATA, L"kept"},         {L"number", ERROR_CANTREAD, L"kept"},
      {L"missing", ERROR_FILE_NOT_FOUND, L"kept"},
  };
  for (const auto& c : cases) {
    // A failed read has to leave the caller's string alone, so the failing cases expect this text
    // back.
    std::wstring out = L"kept";
    EXPECT_EQ(key.ReadValue(c.name, &out), c.result) << c.name;
    EXPECT_EQ(out, c.text) << c.name;
  }
}

TEST_F(RegistryTest, ReadValuesOfMultiStrings) {
  // The compiler adds a NUL after the written one, which gives the double NUL that ends a
  // REG_MULTI_SZ. sizeof counts it too: 14 units, 28 bytes.
  const wchar_t two[] = L"first\0second\0";
  Raw(L"two", REG_MULTI_SZ, two, sizeof(two));
  const wchar_t empty[] = L"\0";
  Raw(L"empty", REG_MULTI_SZ, empty, sizeof(empty));
  const wchar_t gap[] = L"a\0\0b\0";
  Raw(L"gap", REG_MULTI_SZ, gap, sizeof(gap));
  const wchar_t unterminated[] = {L'x', L'y'};
  Raw(L"unterminated", REG_MULTI_SZ, unterminated, sizeof(unterminated));
  Raw(L"sz", REG_SZ, L"a", 4);
  RegKey key(HKEY_CURRENT_USER, path_.c_str(), KEY_READ);
  const struct {
    const wchar_t* name;
    LONG result;
    std::vector<std::wstring> list;
  } cases[] = {
      {L"two", ERROR_SUCCESS, {L"first", L"second"}},
      {L"empty", ERROR_SUCCESS, {}},
      {L"gap", ERROR_SUCCESS, {L"a"}},  // the first empty string ends the list
      {L"unterminated", ERROR_SUCCESS, {L"xy"}},
      {L"sz", ERROR_CANTREAD, {}},
      {L"missing", ERROR_FILE_NOT_FOUND, {}},
  };
  for (const auto& c : cases) {
    // Unlike ReadValue with a string, ReadValues empties its output even when it fails, so "stale"
    // must be gone in every case.
    std::vector<std::wstring> out = {L"stale"};
    EXPECT_EQ(key.ReadValues(c.name, &out), c.result) << c.name;
    EXPECT_EQ(out, c.list) << c.name;
  }
}

TEST_F(RegistryTest, WriteAndDeleteValues) {
  RegKey key(HKEY_CURRENT_USER, path_.c_str(), KEY_ALL_ACCESS);
  EXPECT_EQ(key.WriteValue(L"n", 42u), ERROR_SUCCESS);
  EXPECT_EQ(key.WriteValue(L"s", L"text"), ERROR_SUCCESS);
  const BYTE bytes[3] = {1, 2, 3};
  EXPECT_EQ(key.WriteValue(L"b", bytes, 3, REG_BINARY), ERROR_SUCCESS);
  EXPECT_EQ(key.GetValueCount(), 3u);
  // In and out in bytes: 16 are offered, and "text" with its terminator takes (4 + 1) * 2 = 10.
  DWORD type = 0, size = sizeof(wchar_t) * 8;
  wchar_t text[8] = {};
  EXPECT_EQ(key.ReadValue(L"s", text, &size, &type), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 10u);  // terminator included
  std::wstring name;
  // The order of enumeration is not relied on, so any non-empty name will do. Index 5 lies past
  // the three values and ends the enumeration.
  EXPECT_EQ(key.GetValueNameAt(0, &name), ERROR_SUCCESS);
  EXPECT_FALSE(name.empty());
  EXPECT_EQ(key.GetValueNameAt(5, &name), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(key.DeleteValue(L"n"), ERROR_SUCCESS);
  EXPECT_FALSE(key.HasValue(L"n"));
  EXPECT_EQ(key.DeleteValue(L"n"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key.GetValueCount(), 2u);
}

TEST_F(RegistryTest, DeleteKeyAndDeleteEmptyKey) {
  RegKey key(HKEY_CURRENT_USER, path_.c_str(), KEY_ALL_ACCESS);
  {
    // Creating the deepest key creates tree, a and b on the way. The block closes these handles
    // before the deletes below.
    RegKey deep(HKEY_CURRENT_USER, (path_ + L"\\tree\\a\\b\\c").c_str(), KEY_ALL_ACCESS);
    deep.WriteValue(L"v", 1u);
    RegKey side(HKEY_CURRENT_USER, (path_ + L"\\tree\\a\\side").c_str(), KEY_ALL_ACCESS);
  }
  EXPECT_EQ(key.DeleteKey(L"missing"), ERROR_FILE_NOT_FOUND);
  // Must remove the whole branch, nested subkeys and values included.
  EXPECT_EQ(key.DeleteKey(L"tree"), ERROR_SUCCESS);
  EXPECT_FALSE(KeyExists(L"tree"));

  {
    RegKey withValue(HKEY_CURRENT_USER, (path_ + L"\\full").c_str(), KEY_ALL_ACCESS);
    withValue.WriteValue(L"v", 1u);
    RegKey parentOnly(HKEY_CURRENT_USER, (path_ + L"\\parent\\kid").c_str(), KEY_ALL_ACCESS);
    RegKey empty(HKEY_CURRENT_USER, (path_ + L"\\empty").c_str(), KEY_ALL_ACCESS);
  }
  // One value is enough to keep the key. The parent key has no values but a subkey, and must
  // survive as well.
  EXPECT_EQ(key.DeleteEmptyKey(L"full"), ERROR_DIR_NOT_EMPTY);
  EXPECT_TRUE(KeyExists(L"full"));
  EXPECT_NE(key.DeleteEmptyKey(L"parent"), ERROR_SUCCESS);  // subkeys but no values
  EXPECT_TRUE(KeyExists(L"parent\\kid"));
  EXPECT_EQ(key.DeleteEmptyKey(L"empty"), ERROR_SUCCESS);
  EXPECT_FALSE(KeyExists(L"empty"));
  EXPECT_EQ(key.DeleteEmptyKey(L"missing"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, ValueIteratorWalksDownwardAndLeavesNoStaleBytes) {
  // Values are enumerated from the highest index down, so the short value
  // (created first, first by name: index 0) is read after the long one.
  const wchar_t shortText[] = {L's', L'h'};  // binary: no terminator of its own
  Raw(L"a", REG_BINARY, shortText, sizeof(shortText));
  // 80 bytes against the 4 of the short value. If the buffer kept them, the short value would read
  // as "sh" followed by leftover L characters.
  const std::wstring longText(40, L'L');
  Raw(L"b", REG_BINARY, longText.c_str(), static_cast<DWORD>(longText.size() * 2));
  const DWORD number = 7;
  Raw(L"c", REG_DWORD, &number, 4);

  RegistryValueIterator it(HKEY_CURRENT_USER, path_.c_str());
  EXPECT_EQ(it.ValueCount(), 3u);
  std::vector<int> indices;
  std::vector<std::wstring> names;
  std::wstring shortRead;
  for (; it.Valid(); ++it) {
    indices.push_back(it.Index());
    names.push_back(it.Name());
    if (std::wstring(it.Name()) == L"a") {
      shortRead = it.Value();
      EXPECT_EQ(it.ValueSize(), 4u);
      EXPECT_EQ(it.Type(), static_cast<DWORD>(REG_BINARY));
    }
  }
  // Three values give indices 2, 1, 0. The names are sorted before comparing so that the check
  // does not depend on which name has which index.
  EXPECT_EQ(indices, (std::vector<int>{2, 1, 0}));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b", L"c"}));
  EXPECT_EQ(shortRead, L"sh");
  EXPECT_FALSE(it.Valid());
  // Past the end the accessors still answer, with an empty string and size 0 instead of a null
  // pointer.
  EXPECT_STREQ(it.Name(), L"");
  EXPECT_EQ(it.ValueSize(), 0u);
}

TEST_F(RegistryTest, ValueIteratorRetriesLargeDataAndLongNames) {
  std::vector<BYTE> big(5000);
  // The bytes count up and wrap at 256, so data that is cut or shifted does not compare equal.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<BYTE>(i);
  Raw(L"big", REG_BINARY, big.data(), static_cast<DWORD>(big.size()));
  const std::wstring longName(300, L'n');
  Raw(longName.c_str(), REG_DWORD, big.data(), 4);
  RegistryValueIterator it(HKEY_CURRENT_USER, path_.c_str());
  // The flags make a value that the iterator skips fail the test; without them the checks inside
  // the loop would simply not run.
  bool sawBig = false, sawLongName = false;
  for (; it.Valid(); ++it) {
    if (std::wstring(it.Name()) == L"big") {
      sawBig = true;
      // Fatal on purpose: with a shorter value the memcmp below would read past the iterator's
      // data.
      ASSERT_EQ(it.ValueSize(), 5000u);
      EXPECT_EQ(memcmp(it.Value(), big.data(), 5000), 0);
    }
    if (std::wstring(it.Name()) == longName) sawLongName = true;
  }
  EXPECT_TRUE(sawBig);
  EXPECT_TRUE(sawLongName);
}

// The constructors report nothing, so a missing key looks like an empty one: invalid from the
// start, a count of 0 and a name that is empty but not null.
TEST_F(RegistryTest, IteratorsOverAMissingKeyAreEmpty) {
  RegistryValueIterator values(HKEY_CURRENT_USER, (path_ + L"\\missing").c_str());
  EXPECT_FALSE(values.Valid());
  EXPECT_STREQ(values.Name(), L"");
  EXPECT_EQ(values.ValueCount(), 0u);
  RegistryKeyIterator keys(HKEY_CURRENT_USER, (path_ + L"\\missing").c_str());
  EXPECT_FALSE(keys.Valid());
  EXPECT_STREQ(keys.Name(), L"");
  EXPECT_EQ(keys.SubkeyCount(), 0u);
}

TEST_F(RegistryTest, KeyIteratorWalksSubkeys) {
  for (const wchar_t* sub : {L"k1", L"k2", L"k3"}) {
    RegKey child(HKEY_CURRENT_USER, (path_ + L"\\" + sub).c_str(), KEY_ALL_ACCESS);
  }
  // HKCU\Software is shared by the 32-bit and 64-bit views, so subkeys created without a view bit
  // are found through the 64-bit view.
  RegistryKeyIterator it(HKEY_CURRENT_USER, path_.c_str(), KEY_WOW64_64KEY);
  EXPECT_EQ(it.SubkeyCount(), 3u);
  std::vector<std::wstring> names;
  std::vector<int> indices;
  for (; it.Valid(); ++it) {
    names.push_back(it.Name());
    indices.push_back(it.Index());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"k1", L"k2", L"k3"}));
  EXPECT_EQ(indices, (std::vector<int>{2, 1, 0}));
}

}  // namespace
