/*
 * Gathers facts about the user, the machine and its disks, and reads and writes the client's start
 * at logon. Most getters fill a zeroed local buffer from a system call or registry value and copy
 * it to the caller's string. The user name, the user SID and the disk list are read through
 * replaceable function pointers, and the SID is cached for the whole process. The auto-start query
 * weighs the machine's Run entry, then policies, then the user's own entry, and may call the
 * setter to bring the user's entry into line.
 */
#define SECURITY_WIN32
#include <windows.h>
// clang-format off
#include <initguid.h>
#include <devguid.h>
// clang-format on
#include <nb30.h>
#include <sddl.h>
#include <security.h>
#include <setupapi.h>
#include <stddef.h>
#include <winioctl.h>

#include <brm/app/system_info.h>
#include <brm/files/file_name.h>
#include <brm/pref/config_item.h>
#include <brm/pref/policy_api.h>
#include <brm/pref/policy_provider.h>

#include <atomic>
#include <cwchar>
#include <string>
#include <vector>

#include <platform/unique_handle.h>

#include "per_install.h"

namespace Brm {

namespace {

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kRunValue[] = L"Parlanten Meeting";
const wchar_t kClientExecutable[] = L"parlantenmeeting.exe";
const wchar_t kBackgroundSwitch[] = L" --background=true";
const size_t kNameUnits = 256;
const size_t kMaxDiskText = 260;
const DWORD kDescriptorBytes = 8192;

// {53F56307-B6BF-11D0-94F2-00A0C91EFB8B}, the disk device interface class.
const GUID kDiskInterface = {0x53f56307, 0xb6bf, 0x11d0, {0x94, 0xf2, 0x00, 0xa0, 0xc9, 0x1e, 0xfb, 0x8b}};

// The device list of a SetupDi query; INVALID_HANDLE_VALUE when there is none.
struct DeviceListTraits {
  using Handle = HDEVINFO;
  // SetupDiGetClassDevsW reports failure with INVALID_HANDLE_VALUE, not null, so null cannot serve
  // as the empty handle here.
  static Handle Empty() noexcept { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Handle h) noexcept { return h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) noexcept { ::SetupDiDestroyDeviceInfoList(h); }
};
using UniqueDeviceList = platform::UniqueHandle<DeviceListTraits>;

// Set when a syncing Kivo_QueryAutoStart finds the user's Run entry, and returned by later queries
// that have no policy to follow, including those that do not sync.
bool g_rememberedEnabled = false;
bool g_rememberedBackground = false;

int SystemUserName(wchar_t* buffer, unsigned long* size) {
  DWORD units = *size;
  const BOOL ok = ::GetUserNameW(buffer, &units);
  *size = units;
  return ok ? 1 : 0;
}
UserNameFunction g_userName = SystemUserName;

// Room for the longest SID text and its terminator.
const unsigned long kSidUnits = 192;

// Returns 0 when the SID text and its NUL do not fit in `units`; the buffer is then left
// untouched.
int SystemUserSid(wchar_t* buffer, unsigned long units) {
  platform::UniqueKernelHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return 0;
  // The first query is expected to fail and serves only to learn the size, because the SID follows
  // the TOKEN_USER structure in the same block. A size still too small for that structure means
  // that the query itself failed.
  DWORD size = 0;
  ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size < sizeof(TOKEN_USER)) return 0;
  std::vector<unsigned char> information(size, 0);
  if (!::GetTokenInformation(token.get(), TokenUser, &information[0], size, &size)) return 0;
  platform::UniqueLocalMemory<wchar_t*> text;
  if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(&information[0])->User.Sid, text.put()))
    return 0;
  const size_t length = wcslen(text.get());
  if (length >= units) return 0;
  wmemcpy(buffer, text.get(), length + 1);
  return 1;
}
UserSidFunction g_userSidReader = SystemUserSid;

// The user's SID text, read by the first call that succeeds and kept from
// then on, unchanged, for every thread; the lock lets one thread read it.
std::atomic<const CStringT<wchar_t>*> g_userSid{nullptr};
// Held while the SID is read and published, and while the reader is replaced, so that a reader
// being swapped out cannot store its text afterwards.
SRWLOCK g_userSidLock = SRWLOCK_INIT;

// Only a query: the device is opened with no access at all, so that the
// query needs no right to read or write the disk.
void SystemDiskEnumerator(DiskDescriptorVisit visit, void* context) {
  const UniqueDeviceList devices(
      ::SetupDiGetClassDevsW(&kDiskInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
  if (!devices) return;
  std::vector<unsigned char> output(kDescriptorBytes);
  for (DWORD index = 0;; ++index) {
    SP_DEVICE_INTERFACE_DATA data = {};
    data.cbSize = sizeof(data);
    if (!::SetupDiEnumDeviceInterfaces(devices.get(), nullptr, &kDiskInterface, index, &data)) break;
    DWORD required = 0;
    // The call without a buffer should fail with ERROR_INSUFFICIENT_BUFFER and give the size; any
    // other error ends the enumeration.
    if (!::SetupDiGetDeviceInterfaceDetailW(devices.get(), &data, nullptr, 0, &required, nullptr) &&
        ::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
      break;
    // The buffer must hold at least the fixed structure, since cbSize is written into it next.
    if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) break;
    std::vector<unsigned char> detailBytes(required);
    SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail =
        reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(&detailBytes[0]);
    // The API wants the size of the fixed structure here, not that of the whole buffer, and
    // rejects the call otherwise.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!::SetupDiGetDeviceInterfaceDetailW(devices.get(), &data, detail, required, nullptr, nullptr)) break;
    const platform::UniqueKernelHandle device(::CreateFileW(
        detail->DevicePath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    // A disk that cannot be opened is skipped, and the ones after it are still visited.
    if (!device) continue;
    STORAGE_PROPERTY_QUERY query = {};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    DWORD returned = 0;
    // The output buffer is reused for each disk, so the visitor gets the count of bytes returned;
    // beyond it may lie text of the disk before.
    if (::DeviceIoControl(device.get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query), &output[0],
                          kDescriptorBytes, &returned, nullptr))
      visit(&output[0], returned <= kDescriptorBytes ? returned : kDescriptorBytes, context);
  }
}
DiskDescriptorEnumerator g_diskEnumerator = SystemDiskEnumerator;

// The text at `offset` of the descriptor without its blanks: empty when the
// offset is 0, lies outside the bytes the device returned, or points at a
// NUL; never read beyond those bytes.
std::string DescriptorText(const unsigned char* bytes, unsigned long count, DWORD offset) {
  std::string text;
  if (offset == 0 || offset >= count) return text;
  // Blanks inside the text go as well as those around it: " AB 12 " becomes "AB12". The length
  // limit counts the characters kept, not the bytes read.
  for (unsigned long i = offset; i < count && bytes[i] != 0 && text.size() < kMaxDiskText; ++i) {
    if (bytes[i] != ' ') text += static_cast<char>(bytes[i]);
  }
  return text;
}

// Adds one disk as "product:serial;" to the std::string behind `context`. A disk that lacks either
// text adds nothing, so the result has no half-filled entries.
void AppendDisk(const void* descriptor, unsigned long bytes, void* context) {
  // The two offsets must themselves lie within what the device returned.
  const size_t needed = offsetof(STORAGE_DEVICE_DESCRIPTOR, SerialNumberOffset) + sizeof(DWORD);
  if (!descriptor || bytes < needed) return;
  const unsigned char* raw = static_cast<const unsigned char*>(descriptor);
  STORAGE_DEVICE_DESCRIPTOR header;
  // Only the first 28 bytes, up to and including SerialNumberOffset, are copied; the later fields
  // of `header` stay unset and must not be read.
  memcpy(&header, raw, needed);
  const std::string serial = DescriptorText(raw, bytes, header.SerialNumberOffset);
  const std::string product = DescriptorText(raw, bytes, header.ProductIdOffset);
  if (serial.empty() || product.empty()) return;
  std::string* ids = static_cast<std::string*>(context);
  *ids += product + ":" + serial + ";";
}

// Changes A to Z only, so the result does not depend on the user's locale. Text compared with it
// must be lower case already, as kClientExecutable is.
std::wstring Lower(const wchar_t* text) {
  std::wstring lower(text);
  for (wchar_t& c : lower) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return lower;
}

// The Run entry of `root`: whether it names the client and asks for the
// background.
void ReadRunEntry(HKEY root, bool* namesClient, bool* background) {
  *namesClient = false;
  *background = false;
  platform::UniqueRegKey key;
  if (::RegOpenKeyExW(root, kRunKey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return;
  wchar_t buffer[255] = {};
  // That is 508 bytes, or 254 units. A longer value makes the query fail and counts as no entry.
  DWORD size = sizeof(buffer) - sizeof(wchar_t);  // keeps a NUL at the end
  const LONG status =
      ::RegQueryValueExW(key.get(), kRunValue, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  if (status != ERROR_SUCCESS || buffer[0] == 0) return;
  const std::wstring entry = Lower(buffer);
  if (entry.find(kClientExecutable) == std::wstring::npos) return;
  *namesClient = true;
  *background = entry.find(L"--background=true") != std::wstring::npos;
}

// A failed call leaves `name` as it came, and the result says only whether `name` holds text
// afterwards. A caller that wants to detect failure must therefore pass an empty string.
int AssignIfDone(BOOL done, const wchar_t* buffer, CStringT<wchar_t>& name) {
  if (done) name = buffer;
  return name.IsEmpty() ? 0 : 1;
}

int ReadSystemInformation(const wchar_t* valueName, CStringT<wchar_t>& text) {
  platform::UniqueRegKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\SystemInformation", 0,
                      KEY_READ, key.put()) != ERROR_SUCCESS)
    return 0;
  wchar_t buffer[64] = {};
  // 126 bytes are 63 of the 64 units. As in AssignIfDone, a failed read keeps the caller's text,
  // and the result reflects that text.
  DWORD size = 126;  // leaves the last unit NUL
  if (::RegQueryValueExW(key.get(), valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) ==
      ERROR_SUCCESS)
    text = buffer;
  return text.IsEmpty() ? 0 : 1;
}

}  // namespace

int GetMachineUserName(CStringT<wchar_t>& name) {
  wchar_t buffer[kNameUnits] = {};
  unsigned long size = kNameUnits - 1;
  return AssignIfDone(g_userName(buffer, &size), buffer, name);
}

int GetUserDisplayName(CStringT<wchar_t>& name) {
  wchar_t buffer[kNameUnits] = {};
  ULONG size = kNameUnits - 1;
  return AssignIfDone(::GetUserNameExW(NameDisplay, buffer, &size), buffer, name);
}

int GetMachineDomainName(CStringT<wchar_t>& name) {
  wchar_t buffer[kNameUnits] = {};
  DWORD size = kNameUnits - 1;
  return AssignIfDone(::GetComputerNameExW(ComputerNameDnsDomain, buffer, &size), buffer, name);
}

int GetMachineName(CStringT<wchar_t>& name) {
  wchar_t buffer[kNameUnits] = {};
  DWORD size = kNameUnits - 1;
  return AssignIfDone(::GetComputerNameExW(ComputerNameNetBIOS, buffer, &size), buffer, name);
}

// is64Bit is set before anything can fail, so it is valid even when the function returns 0;
// `version` changes only on success.
int GetOSVersion(CStringT<wchar_t>& version, int& is64Bit) {
  SYSTEM_INFO info = {};
  ::GetNativeSystemInfo(&info);
  // The native call reports the real processor even to a 32-bit process under WOW64. Only AMD64
  // counts, so an ARM64 machine gives 0.
  is64Bit = info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ? 1 : 0;
  HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  if (!ntdll) return 0;
  typedef LONG(WINAPI * RtlGetVersionFunction)(OSVERSIONINFOW*);
  // RtlGetVersion gives the real version, where GetVersionEx answers according to the program's
  // manifest. Windows 10 and 11 both give "10.0", as the build number is left out.
  RtlGetVersionFunction getVersion = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")));
  if (!getVersion) return 0;
  OSVERSIONINFOW record = {};
  record.dwOSVersionInfoSize = sizeof(record);
  if (getVersion(&record) != 0) return 0;
  version.Format(L"%d.%d", static_cast<int>(record.dwMajorVersion), static_cast<int>(record.dwMinorVersion));
  return 1;
}

CStringT<wchar_t> GetUserConfigFromRegistry(const CStringT<wchar_t>& valueName,
                                            const CStringT<wchar_t>& subKey) {
  // The key is opened and closed on each call; a missing key or value gives an empty text.
  return PerInstallKey(subKey.c_str()).Read(valueName.c_str());
}

// Takes the first adapter that answers. When none does, `address` keeps its former text and the
// result follows that text.
int GetMachineMacAddress(CStringT<wchar_t>& address) {
  LANA_ENUM adapters = {};
  NCB command = {};
  command.ncb_command = NCBENUM;
  command.ncb_buffer = reinterpret_cast<UCHAR*>(&adapters);
  command.ncb_length = sizeof(adapters);
  ::Netbios(&command);
  // `adapters` starts zeroed, so a failed enumeration gives a count of 0 and the loop is skipped.
  const int count = adapters.length < sizeof(adapters.lana) ? adapters.length : sizeof(adapters.lana);
  for (int i = 0; i < count; ++i) {
    memset(&command, 0, sizeof(command));
    // NetBIOS requires a reset of each adapter number before other commands are sent to it.
    command.ncb_command = NCBRESET;
    command.ncb_lana_num = adapters.lana[i];
    ::Netbios(&command);
    unsigned char status[600] = {};
    memset(&command, 0, sizeof(command));
    command.ncb_command = NCBASTAT;
    command.ncb_lana_num = adapters.lana[i];
    // The name "*" asks for the status of the local adapter. It is padded with blanks to 16 bytes,
    // the last of which is then set to NUL.
    memcpy(command.ncb_callname, "*               ", NCBNAMSZ);
    command.ncb_callname[NCBNAMSZ - 1] = 0;
    command.ncb_buffer = status;
    command.ncb_length = sizeof(status);
    if (::Netbios(&command) != 0) continue;
    const ADAPTER_STATUS* adapter = reinterpret_cast<const ADAPTER_STATUS*>(status);
    const UCHAR* mac = adapter->adapter_address;
    // The bytes 00 15 5d 01 02 03 become "0015-5d01-0203".
    address.Format(L"%02x%02x-%02x%02x-%02x%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    break;
  }
  return address.IsEmpty() ? 0 : 1;
}

int GetSystemManufacturer(CStringT<wchar_t>& text) {
  return ReadSystemInformation(L"SystemManufacturer", text);
}

int GetSystemProductName(CStringT<wchar_t>& text) {
  return ReadSystemInformation(L"SystemProductName", text);
}

int GetMachineHardDiskID(CStringT<wchar_t>& ids) {
  ids.Empty();
  std::string found;
  // The enumerator calls AppendDisk before it returns, so passing the address of a local string is
  // sound. The order of the ids is the order in which the disks are visited.
  g_diskEnumerator(AppendDisk, &found);
  ids = CStringT<wchar_t>(found.c_str());  // from the ANSI code page
  return ids.IsEmpty() ? 0 : 1;
}

const CStringT<wchar_t>& GetUserSID() {
  // The acquire pairs with the release store below, so a thread that sees the pointer also sees
  // the finished string. Once the SID is known, no call takes the lock.
  const CStringT<wchar_t>* sid = g_userSid.load(std::memory_order_acquire);
  if (sid) return *sid;
  ::AcquireSRWLockExclusive(&g_userSidLock);
  // Another thread may have stored the SID while this one waited for the lock; without this second
  // look it would be read and allocated again.
  sid = g_userSid.load(std::memory_order_acquire);
  if (!sid) {
    wchar_t text[kSidUnits] = {};
    if (g_userSidReader(text, kSidUnits) && text[0] != L'\0') {
      // A replaced reader might fill all 192 units without a terminator.
      text[kSidUnits - 1] = L'\0';
      // Never freed: a reference may be held by any thread, and lines logged
      // while the library unloads still name the user's lock by it.
      sid = new CStringT<wchar_t>(text);
      g_userSid.store(sid, std::memory_order_release);
    }
  }
  ::ReleaseSRWLockExclusive(&g_userSidLock);
  if (sid) return *sid;
  // A failure is not cached: g_userSid stays null and the next call tries again. The empty string
  // is shared and never freed, so this reference stays valid too.
  static const CStringT<wchar_t>* const none = new CStringT<wchar_t>();
  return *none;
}

// The first source that applies decides. A Run entry under HKEY_LOCAL_MACHINE wins and locks the
// setting; next come the two policies, if both have a value; last comes what was remembered from
// the user's entry. `sync` permits reading the user's entry and, under policies, rewriting it.
void Kivo_QueryAutoStart(bool& enabled, bool& background, bool& locked, bool sync) {
  enabled = background = locked = false;
  bool machineNames = false, machineBackground = false;
  ReadRunEntry(HKEY_LOCAL_MACHINE, &machineNames, &machineBackground);
  if (machineNames) {
    enabled = true;
    background = machineBackground;
    locked = true;
    return;
  }
  int start = 0, tray = 0;
  bool startEnforced = false, trayEnforced = false;
  const int startFound =
      QueryBooleanPolicyValueFromMemory(kpref::kPolicy_AutoStartAfterReboot, start, &startEnforced, nullptr);
  const int trayFound =
      QueryBooleanPolicyValueFromMemory(kpref::kPolicy_AutoStartInSystemTray, tray, &trayEnforced, nullptr);
  if (startFound && trayFound) {
    // Starting in the tray implies starting: start 0 with tray 1 gives enabled and background both
    // true.
    if (startEnforced && trayEnforced) {
      enabled = start || tray;
      background = tray != 0;
    } else if (startEnforced) {
      // When just one policy is enforced, the value of the other is ignored, so an unenforced tray
      // setting cannot move an enforced start to the background.
      enabled = start != 0;
      background = false;
    } else if (trayEnforced) {
      enabled = background = tray != 0;
    } else {
      enabled = start || tray;
      background = tray != 0;
    }
    locked = startEnforced || trayEnforced;
    if (sync) {
      bool userNames = false, userBackground = false;
      ReadRunEntry(HKEY_CURRENT_USER, &userNames, &userBackground);
      // Written only when the entry differs from the policies, so repeated queries do not touch
      // the registry. The result is not checked; the outputs report the policy either way.
      if (userNames != enabled || userBackground != background) Kivo_SetAutoStart(enabled, background);
    }
    return;
  }
  if (sync) {
    bool userNames = false, userBackground = false;
    ReadRunEntry(HKEY_CURRENT_USER, &userNames, &userBackground);
    if (userNames) {
      // The flags are only ever raised here, never lowered, so a later query without the entry
      // still returns what was seen before.
      g_rememberedEnabled = true;
      if (userBackground) g_rememberedBackground = true;
    }
  }
  enabled = g_rememberedEnabled;
  background = g_rememberedBackground;
  locked = false;
}

// Changes the current user's entry only; a machine-wide entry still takes precedence in
// Kivo_QueryAutoStart.
bool Kivo_SetAutoStart(bool enable, bool background) {
  platform::UniqueRegKey key;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_WRITE, nullptr, key.put(), nullptr) !=
      ERROR_SUCCESS)
    return false;
  LONG status;
  if (enable) {
    CFileName program;
    program.GetModuleFileNameW(nullptr);
    const CFnRangeT<wchar_t> folder = program.GetPath(0);
    // The quotes keep a folder name with blanks from splitting the command. The switch goes after
    // the closing quote: "C:\My App\parlantenmeeting.exe" --background=true.
    std::wstring entry = L"\"" + std::wstring(folder.begin, folder.end) + L"\\" + kClientExecutable + L"\"";
    if (background) entry += kBackgroundSwitch;
    status = ::RegSetValueExW(key.get(), kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(entry.c_str()),
                              static_cast<DWORD>((entry.size() + 1) * sizeof(wchar_t)));
  } else {
    // Turning it off leaves the value in place but empty, which ReadRunEntry takes as no entry.
    status = ::RegSetValueExW(key.get(), kRunValue, 0, REG_SZ, nullptr, 0);
  }
  return status == ERROR_SUCCESS;
}

// Without a provider or item the result is 0, not defaultValue; the default applies when the item
// exists but none of the sources looked at gives a value.
int IsAlwaysShowToolBar(int defaultValue, bool* locked) {
  if (locked) *locked = false;
  kpref::IPolicyProvider* provider = kpref::GetPolicyProvider();
  if (!provider) return 0;
  kpref::IConfigItem* item = provider->GetConfigItem(kpref::kPolicy_AlwaysShowMeetingControls);
  if (!item) return 0;
  const int sources = item->GetSources();
  const Value* value = nullptr;
  // A mandatory group policy comes before an install-time one, and either locks the setting; the
  // user's own value counts only when both are absent.
  if (sources & (kpref::kPolicySourceGroupMandatory | kpref::kPolicySourceInstall)) {
    value = item->GetSourceValue((sources & kpref::kPolicySourceGroupMandatory)
                                     ? kpref::kPolicySourceGroupMandatory
                                     : kpref::kPolicySourceInstall);
    if (locked) *locked = true;
  } else if (sources & kpref::kPolicySourceUser) {
    value = item->GetSourceValue(kpref::kPolicySourceUser);
  }
  if (!value) return defaultValue ? 1 : 0;
  bool boolean = false;
  int integer = 0;
  if (value->GetAsBoolean(&boolean)) return boolean ? 1 : 0;
  // An integer turns the setting on only when it is exactly 1, so 2 gives 0, as does a value of
  // another type.
  if (value->GetAsInteger(&integer)) return integer == 1 ? 1 : 0;
  return 0;
}

// The pointer is swapped without a lock, so this must not run while another thread is in
// GetMachineHardDiskID. Passing the returned function back restores the former state.
DiskDescriptorEnumerator SetDiskDescriptorEnumeratorForTesting(DiskDescriptorEnumerator enumerator) {
  const DiskDescriptorEnumerator old = g_diskEnumerator;
  g_diskEnumerator = enumerator ? enumerator : SystemDiskEnumerator;
  return old;
}

UserNameFunction SetUserNameFunctionForTesting(UserNameFunction function) {
  const UserNameFunction old = g_userName;
  g_userName = function ? function : SystemUserName;
  return old;
}

// Dropping the cached SID makes the next GetUserSID use the new reader. Both changes happen under
// the lock, so no thread can pair the new reader with the old text.
UserSidFunction SetUserSidFunctionForTesting(UserSidFunction function) {
  ::AcquireSRWLockExclusive(&g_userSidLock);
  const UserSidFunction old = g_userSidReader;
  g_userSidReader = function ? function : SystemUserSid;
  // References already given out stay valid: the text is left, not freed.
  g_userSid.store(nullptr, std::memory_order_release);
  ::ReleaseSRWLockExclusive(&g_userSidLock);
  return old;
}

}  // namespace Brm
