// The install-option stores read the per-install key of the machine
// (HKEY_LOCAL_MACHINE\Software\parlantenmeeting\PerInstall) in this
// test's own Wine prefix; each case writes its values there and removes
// the key again.
#include <windows.h>
#include <brm/app/system_info.h>
#include <brm/pref/policy_provider.h>
#include <brm/pref/policy_stores.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const wchar_t kPerInstall[] = L"Software\\parlantenmeeting\\PerInstall";

// Both pointers are borrowed, so a text such as longest.c_str() must outlive the Write call that
// stores it.
struct RegistryValue {
  const wchar_t* name;
  const wchar_t* text;
};

class PerInstallTest : public ::testing::Test {
 protected:
  // The key belongs to the whole prefix, not to one test object, so it is cleared before a test as
  // well: a run that ended before TearDown would otherwise leave its values to the next one.
  void SetUp() override { Remove(); }
  void TearDown() override { Remove(); }
  // Takes the subkeys along, PackageRecommend among them. The result is ignored because the key is
  // often not there yet.
  void Remove() { ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPerInstall); }
  // Adds to what the key already holds, since RegCreateKeyExW opens an existing key as it is.
  // Repeated calls therefore pile up until Remove. A failed ASSERT here leaves only this helper;
  // the calling test goes on.
  void Write(const std::vector<RegistryValue>& values, const wchar_t* subkey = nullptr) {
    std::wstring path = kPerInstall;
    if (subkey) path += std::wstring(L"\\") + subkey;
    HKEY key = nullptr;
    ASSERT_EQ(
        ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    for (const RegistryValue& value : values) {
      // REG_SZ data is counted in bytes and with its terminator: L"9" is stored as 2 characters, 4
      // bytes.
      ASSERT_EQ(::RegSetValueExW(key, value.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text),
                                 static_cast<DWORD>((wcslen(value.text) + 1) * sizeof(wchar_t))),
                ERROR_SUCCESS);
    }
    ::RegCloseKey(key);
  }
  // Stores type and byte count exactly as given, so a test can write what Write cannot: other
  // types, or a size that cuts a character in half.
  void WriteRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(
        ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPerInstall, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    ::RegCloseKey(key);
  }
};

// The store's values as "id=b:1", "id=i:1" or "id=s:text", ids ascending.
std::vector<std::string> Contents(kpref::MSIPolicyStore& store) {
  std::vector<std::string> lines;
  for (int id = 0; id < kpref::kPolicyIdCount; ++id) {
    // Starts at 1 so that the 0 expected below must have been written by the store: its values
    // stay its own and are not deleted here.
    int owned = 1;
    const Value* value = store.GetValue(id, &owned);
    if (!value) continue;
    EXPECT_EQ(owned, 0);
    bool b = false;
    int i = 0;
    std::string s;
    std::string line = std::to_string(id) + "=";
    // The getters are tried one after the other without else, so a value that answered to two
    // types would show both in its line and fail the comparison.
    if (value->GetAsBoolean(&b)) line += std::string("b:") + (b ? "1" : "0");
    if (value->GetAsInteger(&i)) line += "i:" + std::to_string(i);
    if (value->GetAsString(&s)) line += "s:" + s;
    lines.push_back(line);
  }
  return lines;
}

typedef std::vector<std::string> Lines;

TEST_F(PerInstallTest, InstallOptionsOfTheMachine) {
  struct Case {
    const char* what;
    std::vector<RegistryValue> values;
    Lines stored;
  };
  // Bit 0 of kInstallOption gives id 25, bit 1 id 26, bit 2 id 27 and bit 3 id 4, so 9 = 8 + 1
  // yields ids 4 and 25. Bits are stored as integers, the named switches as Booleans. That tells
  // the sources apart where both name one id: with kInstallOption 4 and usedualmonitor false,
  // 27=i:1 shows that the bit was kept. The expected lines follow the order of the ids, not that
  // of the bits.
  const Case cases[] = {
      {"bits 0 and 3", {{L"kInstallOption", L"9"}}, {"4=i:1", "25=i:1"}},
      {"the fallback name", {{L"kInstallOption", L""}, {L"kCmdParam_InstallOption", L"2"}}, {"26=i:1"}},
      {"every bit, higher ones ignored",
       {{L"kInstallOption", L"4095"}},
       {"4=i:1", "25=i:1", "26=i:1", "27=i:1", "28=i:1", "29=i:1", "30=i:1", "31=i:1"}},
      {"a negative number", {{L"kInstallOption", L"-1"}}, {}},
      {"not a number", {{L"kInstallOption", L"x9"}}, {}},
      {"the ten words",
       {{L"nogoogle", L"1"},
        {L"nofacebook", L"NO"},
        {L"nosso", L"yes"},
        {L"disableloginwithemail", L"FALSE"},
        {L"min2tray", L"true"}},
       {"6=b:1", "7=b:0", "8=b:1", "9=b:0", "17=b:1"}},
      {"other letter case or blanks are no word",
       {{L"nogoogle", L"True"}, {L"nofacebook", L" true"}, {L"nosso", L"Yes"}, {L"min2tray", L"2"}},
       {}},
      {"the inverted option", {{L"autohidetoolbar", L"true"}}, {"34=b:0"}},
      {"the first name read for an id wins",
       {{L"hidenovideouser", L"no"},
        {L"hidenonvideousers", L"yes"},
        {L"proxy", L"a:1"},
        {L"proxyserver", L"b:2"}},
       {"11=s:a:1", "39=b:0"}},
      {"the bits come before the named options",
       {{L"kInstallOption", L"4"}, {L"usedualmonitor", L"false"}},
       {"27=i:1"}},
      {"texts stay as they are, in UTF-8",
       {{L"recordpath", L"D:\\Aufnahmen \u00e4"}, {L"embeduseragentstring", L"x"}},
       {"32=s:D:\\Aufnahmen \xc3\xa4", "63=s:x"}},
      {"the security switches as given",
       {{L"disablecertpin", L"false"}, {L"blockuntrustedsslcert", L"yes"}, {L"enableupdate", L"0"}},
       {"0=b:0", "50=b:0", "62=b:1"}},
  };
  for (const Case& c : cases) {
    // Needed for each case because Write only adds: autohidetoolbar from the inverted case would
    // otherwise put 34=b:0 into the next one.
    Remove();
    Write(c.values);
    // A new store for each case, so that no value loaded for an earlier case can show up in this
    // one.
    kpref::MSIPolicyStore store(32);
    store.LoadInstallOptions();
    EXPECT_EQ(Contents(store), c.stored) << c.what;
  }
}

TEST_F(PerInstallTest, RecommendedOptionsLiveInTheirSubkey) {
  Write({{L"nogoogle", L"1"}});
  Write({{L"enableupdate", L"1"}, {L"nosso", L"1"}, {L"kInstallOption", L"1"}}, L"PackageRecommend");
  // The source number selects the place to read: 2 reads the PackageRecommend subkey, 32 the
  // PerInstall key itself. Neither sees the other's values, so nogoogle (id 6) is missing here and
  // nosso (id 8) is missing from the machine store.
  kpref::MSIPolicyStore recommended(2);
  EXPECT_STREQ(recommended.GetRegistrySubkey().c_str(), L"PackageRecommend");
  recommended.LoadInstallOptions();
  EXPECT_EQ(Contents(recommended), Lines({"8=b:1", "25=i:1"}));  // never "enableupdate"
  kpref::MSIPolicyStore machine(32);
  machine.LoadInstallOptions();
  EXPECT_EQ(Contents(machine), Lines({"6=b:1"}));
  // Neither store keeps a value given to it.
  machine.SetValue(6, Value::CreateBooleanValue(false), 1);
  // Had SetValue replaced the loaded value, this line would read 6=b:0.
  EXPECT_EQ(Contents(machine), Lines({"6=b:1"}));
}

TEST_F(PerInstallTest, ProviderPutsInstallOptionsAboveTheUser) {
  // The registry is filled before the provider is created, so the values are in place whenever it
  // loads them.
  Write({{L"min2tray", L"false"}, {L"kInstallOption", L"1"}});
  Write({{L"usepmi", L"true"}}, L"PackageRecommend");
  kpref::IPolicyProvider* provider = kpref::CreatePolicyProvider(kpref::PolicyContext_s());
  ASSERT_NE(provider, nullptr);
  provider->SetUserValue(17, Value::CreateBooleanValue(true), 1, nullptr);
  provider->SetUserValue(24, Value::CreateBooleanValue(false), 1, nullptr);
  const kpref::IConfigItem* tray = provider->GetConfigItem(17);
  // Starts as true so that the false expected below has to come from the item.
  bool value = true;
  ASSERT_TRUE(tray->GetEffectiveValue()->GetAsBoolean(&value));
  EXPECT_FALSE(value);  // the install option wins over the user
  EXPECT_FALSE(tray->IsModifiable());
  // The sources are bits: 0x20 for the install options (store 32) and 0x10 for the user, so 0x30
  // says both hold id 17 although only one wins. Id 25 comes from kInstallOption alone and reports
  // 0x20.
  EXPECT_EQ(tray->GetSources(), 0x30);
  const kpref::IConfigItem* pmi = provider->GetConfigItem(24);
  ASSERT_TRUE(pmi->GetEffectiveValue()->GetAsBoolean(&value));
  EXPECT_FALSE(value);  // the user wins over a recommendation
  EXPECT_TRUE(pmi->IsUserValue());
  EXPECT_EQ(provider->GetConfigItem(25)->GetSources(), 0x20);
  kpref::DestoryPolicyProvider();
}

TEST_F(PerInstallTest, PerInstallValuesAreCheckedBeforeUse) {
  const wchar_t odd[] = L"abc";
  const DWORD number = 1;
  // 258 characters is the longest text that is read back. One more gives an empty text, not a
  // shortened one.
  const std::wstring longest(258, L'x');
  const std::wstring tooLong(259, L'x');
  Write({{L"plain", L"text"}, {L"longest", longest.c_str()}, {L"tooLong", tooLong.c_str()}});
  Write({{L"inner", L"sub"}}, L"PackageRecommend");
  // 14 bytes are the 6 characters and the terminator. The text must come back with %TEMP%
  // unexpanded.
  WriteRaw(L"expand", REG_EXPAND_SZ, L"%TEMP%", 14);
  // 7 bytes are not a whole number of two-byte characters, so the value is refused although its
  // type is right.
  WriteRaw(L"oddSize", REG_SZ, odd, 7);
  WriteRaw(L"dword", REG_DWORD, &number, sizeof(number));
  // An empty name addresses the default value of the key.
  WriteRaw(L"", REG_SZ, L"default", 16);
  struct Case {
    const wchar_t* name;
    const wchar_t* subkey;
    std::wstring text;
  };
  const Case cases[] = {
      {L"plain", L"", L"text"},
      {L"longest", L"", longest},
      {L"tooLong", L"", L""},
      {L"expand", L"", L"%TEMP%"},
      {L"oddSize", L"", L""},
      {L"dword", L"", L""},
      {L"", L"", L"default"},
      {L"missing", L"", L""},
      {L"inner", L"PackageRecommend", L"sub"},
      {L"plain", L"PackageRecommend", L""},
      {L"plain", L"Nowhere", L""},
  };
  // A name is looked up in the given subkey only: "plain" exists in the key itself, yet asking for
  // it under PackageRecommend gives an empty text.
  for (const Case& c : cases) {
    const Brm::CStringT<wchar_t> text =
        Brm::GetUserConfigFromRegistry(Brm::CStringT<wchar_t>(c.name), Brm::CStringT<wchar_t>(c.subkey));
    EXPECT_EQ(std::wstring(text.c_str()), c.text) << c.name << " in " << c.subkey;
  }
}

TEST(WebMandatoryPolicyStore, KeepsValuesOfPolicyIds) {
  kpref::WebMandatoryPolicyStore store;
  EXPECT_EQ(store.GetSourceType(), 0x80);
  // An arbitrary mark: a lookup that finds nothing must leave it untouched.
  int owned = 7;
  EXPECT_EQ(store.GetValue(3, &owned), nullptr);
  EXPECT_EQ(owned, 7);
  store.SetValue(3, Value::CreateStringValue("sso.example"), 0);
  store.SetValue(243, Value::CreateBooleanValue(true), 0);  // refused and freed
  store.SetValue(-1, Value::CreateBooleanValue(true), 0);
  ASSERT_NE(store.GetValue(3, &owned), nullptr);
  EXPECT_EQ(owned, 0);
  EXPECT_EQ(store.GetValue(243, &owned), nullptr);
  // A null value removes the entry, so the id reads as never set.
  store.SetValue(3, nullptr, 0);
  EXPECT_EQ(store.GetValue(3, &owned), nullptr);
  Brm::CStringT<char> packed;
  // This store neither packs nor applies settings; both calls report 0.
  EXPECT_EQ(store.Pack(&packed), 0);
  EXPECT_EQ(store.Apply(&packed, 1), 0);
}

}  // namespace
