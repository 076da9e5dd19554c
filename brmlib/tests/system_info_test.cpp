// Machine and user facts and the autostart entry, in a Wine prefix of the
// test's own: the cases write the machine's and the user's Run keys and
// the machine's keys, and remove what they wrote.
#include <windows.h>
#include <brm/app/system_info.h>
#include <brm/pref/policy_provider.h>

#include <gtest/gtest.h>

#include <stddef.h>
#include <string.h>

#include <atomic>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

typedef Brm::CStringT<wchar_t> WString;

const wchar_t kRun[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kEntry[] = L"Parlanten Meeting";

void WriteRun(HKEY root, const wchar_t* text) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(root, kRun, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(::RegSetValueExW(key, kEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                             static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  ::RegCloseKey(key);
}

void RemoveRun(HKEY root) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(root, kRun, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  ::RegDeleteValueW(key, kEntry);
  ::RegCloseKey(key);
}

// The user's entry, "(missing)" when there is none.
std::wstring UserRun() {
  wchar_t buffer[512] = {};
  DWORD size = sizeof(buffer) - sizeof(wchar_t);
  DWORD type = 0;
  if (::RegGetValueW(HKEY_CURRENT_USER, kRun, kEntry, RRF_RT_ANY, &type, buffer, &size) != ERROR_SUCCESS)
    return L"(missing)";
  return buffer;
}

std::wstring Folder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring text(path);
  return text.substr(0, text.find_last_of(L"\\/"));
}

struct State {
  bool enabled, background, locked;
  bool operator==(const State& o) const {
    return enabled == o.enabled && background == o.background && locked == o.locked;
  }
};

::std::ostream& operator<<(::std::ostream& out, const State& s) {
  return out << "{" << s.enabled << "," << s.background << "," << s.locked << "}";
}

class AutoStartTest : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override {
    kpref::DestoryPolicyProvider();
    Clean();
  }
  void Clean() {
    RemoveRun(HKEY_LOCAL_MACHINE);
    RemoveRun(HKEY_CURRENT_USER);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\parlantenmeeting\\PerInstall");
  }
  kpref::IPolicyProvider* Provider() { return kpref::CreatePolicyProvider(kpref::PolicyContext_s()); }
  void Enforce(const char* key, bool value) {
    const Brm::CStringT<char> text(key);
    Provider()->SetWebMandatoryValue(&text, Value::CreateBooleanValue(value), 1);
  }
  State Query(bool sync) {
    State s = {true, true, true};
    Brm::Kivo_QueryAutoStart(s.enabled, s.background, s.locked, sync);
    return s;
  }
};

TEST_F(AutoStartTest, RememberedEntryWithoutPolicies) {
  // Runs first: the remembered flags only ever rise within the process.
  EXPECT_EQ(Query(false), State({false, false, false}));
  WriteRun(HKEY_CURRENT_USER, L"\"C:\\x\\PARLANTENMEETING.EXE\" --Background=TRUE");
  EXPECT_EQ(Query(false), State({false, false, false}));  // not read without sync
  EXPECT_EQ(Query(true), State({true, true, false}));
  ASSERT_TRUE(Brm::Kivo_SetAutoStart(false, false));
  EXPECT_EQ(UserRun(), L"");                           // the value stays, empty
  EXPECT_EQ(Query(true), State({true, true, false}));  // still remembered
}

TEST_F(AutoStartTest, MachineEntryWins) {
  WriteRun(HKEY_LOCAL_MACHINE, L"\"C:\\Program Files\\Parlanten\\parlantenmeeting.exe\" --background=true");
  WriteRun(HKEY_CURRENT_USER, L"untouched");
  Enforce("AutoStartAfterReboot", false);
  EXPECT_EQ(Query(true), State({true, true, true}));
  EXPECT_EQ(UserRun(), L"untouched");
  WriteRun(HKEY_LOCAL_MACHINE, L"\"C:\\other.exe\"");  // names no client: the policies decide
  EXPECT_EQ(Query(false), State({false, false, true}));
}

TEST_F(AutoStartTest, PolicyTable) {
  struct Case {
    const char* what;
    int start;  // -1: not set
    bool startEnforced;
    int tray;
    bool trayEnforced;
    State state;
  };
  const Case cases[] = {
      {"both enforced", 0, true, 1, true, {true, true, true}},
      {"start enforced", 1, true, 1, false, {true, false, true}},
      {"tray enforced", 1, false, 0, true, {false, false, true}},
      {"user values only", 0, false, 1, false, {true, true, false}},
      {"defaults", -1, false, -1, false, {false, false, false}},
  };
  for (const Case& c : cases) {
    kpref::IPolicyProvider* provider = Provider();
    ASSERT_NE(provider, nullptr);
    auto set = [&](int id, const char* key, int value, bool enforced) {
      if (value < 0) return;
      if (enforced) {
        Enforce(key, value != 0);
      } else {
        provider->SetUserValue(id, Value::CreateBooleanValue(value != 0), 1, nullptr);
      }
    };
    set(15, "AutoStartAfterReboot", c.start, c.startEnforced);
    set(16, "AutoStartInSystemTray", c.tray, c.trayEnforced);
    EXPECT_EQ(Query(false), c.state) << c.what;
    kpref::DestoryPolicyProvider();
  }
}

TEST_F(AutoStartTest, SyncRewritesTheUsersEntry) {
  const std::wstring client = L"\"" + Folder() + L"\\parlantenmeeting.exe\"";
  WriteRun(HKEY_CURRENT_USER, (client + L" --background=true").c_str());
  Enforce("AutoStartAfterReboot", true);
  Provider()->SetUserValue(16, Value::CreateBooleanValue(true), 1, nullptr);
  EXPECT_EQ(Query(true), State({true, false, true}));
  EXPECT_EQ(UserRun(), client);  // lost the background switch

  Enforce("AutoStartAfterReboot", false);
  EXPECT_EQ(Query(true), State({false, false, true}));
  EXPECT_EQ(UserRun(), L"");

  ASSERT_TRUE(Brm::Kivo_SetAutoStart(true, true));
  EXPECT_EQ(UserRun(), client + L" --background=true");
}

TEST_F(AutoStartTest, AlwaysShowToolBar) {
  bool locked = true;
  EXPECT_EQ(Brm::IsAlwaysShowToolBar(1, &locked), 0);  // no provider
  EXPECT_FALSE(locked);
  kpref::IPolicyProvider* provider = Provider();
  EXPECT_EQ(Brm::IsAlwaysShowToolBar(1, &locked), 1);  // the default argument
  EXPECT_EQ(Brm::IsAlwaysShowToolBar(0, &locked), 0);
  provider->SetUserValue(34, Value::CreateIntegerValue(1), 1, nullptr);
  EXPECT_EQ(Brm::IsAlwaysShowToolBar(0, &locked), 1);
  EXPECT_FALSE(locked);
  kpref::DestoryPolicyProvider();

  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\parlantenmeeting\\PerInstall", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExW(key, L"autohidetoolbar", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"yes"), 8);
  ::RegCloseKey(key);
  provider = Provider();
  provider->SetUserValue(34, Value::CreateBooleanValue(true), 1, nullptr);
  EXPECT_EQ(Brm::IsAlwaysShowToolBar(1, &locked), 0);  // the install option, inverted
  EXPECT_TRUE(locked);
  EXPECT_EQ(Brm::IsAlwaysShowToolBar(1, nullptr), 0);
}

// Descriptors of disks as a device returns them, for the seam.
struct FakeDisk {
  std::vector<unsigned char> bytes;
};
std::vector<FakeDisk> g_disks;

void FakeEnumerator(Brm::DiskDescriptorVisit visit, void* context) {
  for (const FakeDisk& disk : g_disks)
    visit(disk.bytes.empty() ? nullptr : &disk.bytes[0], static_cast<unsigned long>(disk.bytes.size()),
          context);
}

// A descriptor with the product id and serial at the end, or with offsets
// and a byte count a case chooses.
FakeDisk Disk(const char* product, const char* serial, long productOffset = -1, long serialOffset = -1,
              long bytes = -1) {
  std::vector<unsigned char> data(sizeof(STORAGE_DEVICE_DESCRIPTOR), 0);
  auto add = [&](const char* text) -> DWORD {
    if (!text) return 0;
    const DWORD at = static_cast<DWORD>(data.size());
    data.insert(data.end(), text, text + strlen(text) + 1);
    return at;
  };
  STORAGE_DEVICE_DESCRIPTOR header = {};
  header.ProductIdOffset = productOffset >= 0 ? static_cast<DWORD>(productOffset) : add(product);
  header.SerialNumberOffset = serialOffset >= 0 ? static_cast<DWORD>(serialOffset) : add(serial);
  memcpy(&data[0], &header, sizeof(header));
  if (bytes >= 0) data.resize(static_cast<size_t>(bytes));
  return FakeDisk{data};
}

TEST(MachineFacts, HardDiskIdsFromDeviceDescriptors) {
  const Brm::DiskDescriptorEnumerator old = Brm::SetDiskDescriptorEnumeratorForTesting(FakeEnumerator);
  const long header = static_cast<long>(sizeof(STORAGE_DEVICE_DESCRIPTOR));
  struct Case {
    const char* what;
    std::vector<FakeDisk> disks;
    const wchar_t* ids;
    int result;
  };
  const Case cases[] = {
      {"one disk", {Disk("ST1000DM003", "Z1D5ABCD")}, L"ST1000DM003:Z1D5ABCD;", 1},
      {"blanks removed, two disks in order",
       {Disk(" WDC WD10 ", "  WX41  "), Disk("SSD", "S1")},
       L"WDCWD10:WX41;SSD:S1;",
       1},
      {"a product id without serial adds nothing", {Disk("SSD", nullptr), Disk("A", "B")}, L"A:B;", 1},
      {"no disks", {}, L"", 0},
      {"a serial offset beyond the returned bytes", {Disk("SSD", nullptr, -1, 100000)}, L"", 0},
      {"a text cut by the returned byte count",
       {Disk("SSD", "ABCDEF", -1, -1, header + 4 + 3)},
       L"SSD:ABC;",
       1},
      {"a descriptor too short for its offsets", {Disk("SSD", "S1", -1, -1, 20)}, L"", 0},
      {"no descriptor at all", {FakeDisk{}}, L"", 0},
      {"an offset into the header", {Disk("SSD", "S1", 0, 1)}, L"", 0},
  };
  for (const Case& c : cases) {
    g_disks = c.disks;
    WString ids(L"old");
    EXPECT_EQ(Brm::GetMachineHardDiskID(ids), c.result) << c.what;
    EXPECT_STREQ(ids.c_str(), c.ids) << c.what;
  }
  // A serial longer than 260 characters is cut there.
  const std::string longSerial(300, 'S');
  g_disks = {Disk("P", longSerial.c_str())};
  WString ids;
  EXPECT_EQ(Brm::GetMachineHardDiskID(ids), 1);
  EXPECT_EQ(ids.GetLength(), 2u + 260u + 1u);
  Brm::SetDiskDescriptorEnumeratorForTesting(old);
  // Wine has no disk interfaces: the real enumeration finds none.
  EXPECT_EQ(Brm::GetMachineHardDiskID(ids), 0);
}

int EmptyUserName(wchar_t* buffer, unsigned long* size) {
  buffer[0] = 0;
  *size = 1;
  return 1;
}

int FailingUserName(wchar_t*, unsigned long*) {
  return 0;
}

TEST(MachineFacts, NamesAndVersion) {
  // The test runs with USER set, which Wine reports as the logon name.
  WString name(L"old");
  EXPECT_EQ(Brm::GetMachineUserName(name), 1);
  EXPECT_STREQ(name.c_str(), L"brmtester");

  const Brm::UserNameFunction old = Brm::SetUserNameFunctionForTesting(EmptyUserName);
  name = L"";
  EXPECT_EQ(Brm::GetMachineUserName(name), 0);  // Wine without USER
  name = L"kept";
  Brm::SetUserNameFunctionForTesting(FailingUserName);
  EXPECT_EQ(Brm::GetMachineUserName(name), 1);
  EXPECT_STREQ(name.c_str(), L"kept");
  Brm::SetUserNameFunctionForTesting(old);

  WString machine;
  EXPECT_EQ(Brm::GetMachineName(machine), 1);
  EXPECT_FALSE(machine.IsEmpty());

  WString version(L"old");
  int is64Bit = 0;
  EXPECT_EQ(Brm::GetOSVersion(version, is64Bit), 1);
  EXPECT_TRUE(std::regex_match(std::wstring(version.c_str()), std::wregex(L"[0-9]+\\.[0-9]+")))
      << version.c_str();
  EXPECT_EQ(is64Bit, 1);

  const WString sid = Brm::GetUserSID();
  EXPECT_TRUE(std::regex_match(std::wstring(sid.c_str()), std::wregex(L"S-1-5-21(-[0-9]+)+"))) << sid.c_str();
  EXPECT_EQ(&Brm::GetUserSID(), &Brm::GetUserSID());

  WString mac(L"old");
  // Wine lists one NetBIOS adapter that answers with an address.
  EXPECT_EQ(Brm::GetMachineMacAddress(mac), 1);
  EXPECT_TRUE(
      std::regex_match(std::wstring(mac.c_str()), std::wregex(L"[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}")))
      << mac.c_str();
}

// A SID reader that lets the test see its callers: how often it was called,
// and how many callers were ever inside it at once. It waits a while for
// `g_sidCallers` callers to be inside together; a GetUserSID that lets one
// reader in at a time makes that wait run out, which is the passing case.
std::atomic<const wchar_t*> g_sidText{nullptr};  // null: the read fails
std::atomic<int> g_sidCallers{1};
std::atomic<int> g_sidCalls{0};
std::atomic<int> g_sidInside{0};
std::atomic<int> g_sidMostInside{0};

int CountedSidReader(wchar_t* buffer, unsigned long units) {
  ++g_sidCalls;
  const int inside = ++g_sidInside;
  int most = g_sidMostInside.load();
  while (inside > most && !g_sidMostInside.compare_exchange_weak(most, inside)) {
  }
  for (int i = 0; i < 250 && g_sidMostInside.load() < g_sidCallers.load(); ++i) ::Sleep(1);
  --g_sidInside;
  const wchar_t* text = g_sidText.load();
  if (!text || wcslen(text) >= units) return 0;
  wcscpy(buffer, text);
  return 1;
}

// Eight threads ask for the SID at once before it was ever read: one read,
// one text that every thread gets at the same place.
TEST(UserSid, ThreadsAskingAtOnceShareOneRead) {
  const int kThreads = 8;
  g_sidText = L"S-1-5-21-7-8-9-1001";
  g_sidCallers = kThreads;
  g_sidCalls = 0;
  g_sidMostInside = 0;
  const Brm::UserSidFunction old = Brm::SetUserSidFunctionForTesting(CountedSidReader);
  std::atomic<int> ready(0);
  std::vector<const WString*> got(kThreads, nullptr);
  std::vector<std::wstring> texts(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t]() {
      ++ready;
      while (ready.load() < kThreads) std::this_thread::yield();
      got[t] = &Brm::GetUserSID();
      texts[t] = got[t]->c_str();
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(1, g_sidCalls.load());
  EXPECT_EQ(1, g_sidMostInside.load());
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(got[0], got[t]) << t;
    EXPECT_EQ(L"S-1-5-21-7-8-9-1001", texts[t]) << t;
  }
  Brm::SetUserSidFunctionForTesting(old);
}

// A read that fails gives an empty text and is tried again by the next
// call; the first text read is kept, and the system's reader reads the
// user's own again once it is back.
TEST(UserSid, AFailedReadIsTriedAgainAndTheFirstTextIsKept) {
  g_sidCallers = 1;
  g_sidCalls = 0;
  g_sidText = nullptr;
  const Brm::UserSidFunction old = Brm::SetUserSidFunctionForTesting(CountedSidReader);
  EXPECT_STREQ(L"", Brm::GetUserSID().c_str());
  g_sidText = L"S-1-5-21-1-2-3-500";
  const WString& first = Brm::GetUserSID();
  g_sidText = L"S-1-5-21-4-5-6-501";
  EXPECT_EQ(&first, &Brm::GetUserSID());
  EXPECT_STREQ(L"S-1-5-21-1-2-3-500", first.c_str());
  EXPECT_EQ(2, g_sidCalls.load());
  Brm::SetUserSidFunctionForTesting(old);
  // A text given out before stays as it was.
  EXPECT_STREQ(L"S-1-5-21-1-2-3-500", first.c_str());
  EXPECT_TRUE(std::regex_match(std::wstring(Brm::GetUserSID().c_str()), std::wregex(L"S-1-5-21(-[0-9]+)+")))
      << Brm::GetUserSID().c_str();
}

TEST(MachineFacts, ManufacturerAndModel) {
  const wchar_t kInfo[] = L"SYSTEM\\CurrentControlSet\\Control\\SystemInformation";
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kInfo);
  WString text(L"old");
  EXPECT_EQ(Brm::GetSystemManufacturer(text), 0);  // Wine has no such key
  EXPECT_STREQ(text.c_str(), L"old");
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kInfo, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::wstring maker = L"Contoso Computers";
  const std::wstring longModel(100, L'M');
  ::RegSetValueExW(key, L"SystemManufacturer", 0, REG_SZ, reinterpret_cast<const BYTE*>(maker.c_str()),
                   static_cast<DWORD>((maker.size() + 1) * 2));
  ::RegSetValueExW(key, L"SystemProductName", 0, REG_SZ, reinterpret_cast<const BYTE*>(longModel.c_str()),
                   static_cast<DWORD>((longModel.size() + 1) * 2));
  ::RegCloseKey(key);
  EXPECT_EQ(Brm::GetSystemManufacturer(text), 1);
  EXPECT_STREQ(text.c_str(), maker.c_str());
  text = L"old";
  EXPECT_EQ(Brm::GetSystemProductName(text), 1);  // too long for the buffer: not read
  EXPECT_STREQ(text.c_str(), L"old");
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kInfo);
}

}  // namespace
