/*
 * Reads, writes, lists and deletes registry keys and values, opening and closing the key within
 * each call. The helpers open through CallRoot and OpenRegKeyForUser, which can replace
 * HKEY_CURRENT_USER by the hive of the user running Explorer. That hive is found by taking
 * Explorer's token, impersonating it and opening the current user's root. CreateRegKey does no
 * such replacement and uses the root it is given. The replaceable hooks and the cached Explorer
 * process id are process-wide and have no lock.
 */
#include "winhelpers/registry.h"

#include <tlhelp32.h>

#include <cwchar>
#include <string>

#include "platform/unique_handle.h"
#include "winhelpers/debug_output.h"
#include "winhelpers/system_info.h"

using platform::UniqueKernelHandle;
using platform::UniqueRegKey;

namespace {

winhelpers::ElevationTypeSource g_elevationSource = nullptr;
winhelpers::UserHiveOpener g_hiveOpener = nullptr;
// 0 means that no Explorer process has been found yet.
DWORD g_explorerProcessId = 0;

// Counted in characters. It sizes the buffers for key and value names and also the one for string
// values in ReadRegString.
const DWORD kNameCapacity = 2048;
// The view bits RegDeleteKeyExW accepts; other access bits in `extra` are masked off with this.
const REGSAM kViewFlags = KEY_WOW64_64KEY | KEY_WOW64_32KEY;
// KEY_READ covers enumerating the children, KEY_SET_VALUE deleting a value.
const REGSAM kDeleteAccess = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;

// The root of one helper call. The redirection may replace it by the user's
// hive; that handle is this call's own and is closed when the call ends.
class CallRoot {
 public:
  explicit CallRoot(HKEY root) : root_(root) {}
  CallRoot(const CallRoot&) = delete;
  CallRoot& operator=(const CallRoot&) = delete;

  HKEY get() const { return root_; }
  // A changed root shows that the call was redirected. The hive is kept even when the subkey did
  // not open, so a later create or second Open uses the same hive. As root_ is then no longer
  // HKEY_CURRENT_USER, a second Open does not redirect again.
  LONG Open(const wchar_t* subkey, REGSAM access, UniqueRegKey& key) {
    HKEY root = root_;
    const LONG result = OpenRegKeyForUser(&root, subkey, 0, access, key.put());
    if (root != root_) {
      userHive_.reset(root);
      root_ = root;
    }
    return result;
  }

 private:
  HKEY root_;              // the caller's root (not owned), or userHive_'s
  UniqueRegKey userHive_;  // the user's hive when the call was redirected
};

// To the registry API an empty name means the key's default value, so the helpers that check names
// here do not reach it.
bool ValidName(const wchar_t* name) {
  return name && *name;
}

// Queries `name` of an open key into `data` (size bytes); true when it was
// read and is stored as `type`. `returned` gets the stored size.
bool QueryExact(HKEY key, const wchar_t* name, DWORD type, void* data, DWORD size,
                DWORD* returned = nullptr) {
  DWORD stored = REG_NONE;
  DWORD bytes = size;
  // A value larger than `size` gives ERROR_MORE_DATA and so false; `bytes` then holds the size it
  // would need.
  const LONG status = ::RegQueryValueExW(key, name, nullptr, &stored, static_cast<BYTE*>(data), &bytes);
  if (returned) *returned = bytes;
  return status == ERROR_SUCCESS && stored == type;
}

// Opens with KEY_WRITE, creating the key (in the same, possibly redirected,
// hive) when it does not open, and sets the value.
int WriteValue(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD type, const void* data,
               DWORD bytes, REGSAM extra) {
  if (!root || !subkey || !ValidName(name) || !data) return 0;
  CallRoot callRoot(root);
  UniqueRegKey key;
  if (callRoot.Open(subkey, KEY_WRITE | extra, key) != ERROR_SUCCESS) {
    // Takes the root from callRoot, not the parameter: after a redirection the parameter still
    // names the process's own HKEY_CURRENT_USER, and the value would land in the wrong hive.
    key.reset(CreateRegKey(callRoot.get(), subkey, extra));
    if (!key) return 0;
  }
  return ::RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), bytes) == ERROR_SUCCESS
             ? 1
             : 0;
}

// REG_SZ into `buffer` of `capacity` characters. With `needTerminator`, a
// value that leaves no NUL in the last character fails (and the buffer is
// cut): the caller would otherwise read past its end. That covers a value of
// an odd byte count too, whose half character fills the last slot.
int ReadString(HKEY root, const wchar_t* subkey, const wchar_t* name, wchar_t* buffer, DWORD capacity,
               REGSAM extra, bool needTerminator) {
  if (!root || !subkey || !ValidName(name) || !buffer || capacity == 0) return 0;
  // Registry strings may be stored without a NUL; the zeros terminate one that is shorter than the
  // buffer.
  ZeroMemory(buffer, capacity * sizeof(wchar_t));
  CallRoot callRoot(root);
  UniqueRegKey key;
  if (callRoot.Open(subkey, KEY_READ | extra, key) != ERROR_SUCCESS) return 0;
  if (!QueryExact(key.get(), name, REG_SZ, buffer, capacity * sizeof(wchar_t))) return 0;
  // With capacity 4, "abc" and its NUL fit. "abcd" stored without a NUL fills all 8 bytes, is cut
  // to "abc" and fails. "abcd" with a NUL needs 10 bytes and has already failed in QueryExact.
  if (needTerminator && buffer[capacity - 1] != L'\0') {
    buffer[capacity - 1] = L'\0';
    return 0;
  }
  return 1;
}

// Shared loop for subkeys and value names: `subkeys` picks the count, `step` the matching
// enumeration call. Names are appended, so earlier contents of `names` stay.
template <typename EnumStep>
int EnumNames(HKEY root, const wchar_t* subkey, std::vector<Brm::CStringT<wchar_t>>& names, REGSAM extra,
              bool subkeys, EnumStep step) {
  if (!root || !subkey) return 0;
  CallRoot callRoot(root);
  UniqueRegKey key;
  if (callRoot.Open(subkey, KEY_READ | extra, key) != ERROR_SUCCESS) return 0;
  DWORD subkeyCount = 0;
  DWORD valueCount = 0;
  LONG last = ::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeyCount, nullptr, nullptr,
                                 &valueCount, nullptr, nullptr, nullptr, nullptr);
  if (last != ERROR_SUCCESS) return 0;
  const DWORD count = subkeys ? subkeyCount : valueCount;
  std::wstring name(kNameCapacity, L'\0');
  for (DWORD i = 0; i < count; ++i) {
    // Must be set again for each entry, because the call replaces it with the length of the name
    // it returned, without the NUL.
    DWORD length = kNameCapacity;
    last = step(key.get(), i, &name[0], &length);
    if (last == ERROR_SUCCESS) names.push_back(Brm::CStringT<wchar_t>(name.c_str(), length));
  }
  // An empty key gives 1, since `last` then still holds the successful query. Otherwise the last
  // entry's status decides.
  return last == ERROR_SUCCESS ? 1 : 0;
}

}  // namespace

namespace winhelpers {

ElevationTypeSource SetRegistryElevationSource(ElevationTypeSource source) {
  ElevationTypeSource previous = g_elevationSource;
  g_elevationSource = source;
  return previous;
}

UserHiveOpener SetUserHiveOpener(UserHiveOpener opener) {
  UserHiveOpener previous = g_hiveOpener;
  g_hiveOpener = opener;
  return previous;
}

}  // namespace winhelpers

// May replace *root by a newly opened hive, which the caller then has to close; comparing *root
// before and after tells, as CallRoot does. Only the predefined HKEY_CURRENT_USER handle is looked
// at, so a key opened beneath it is used as it is.
LONG OpenRegKeyForUser(HKEY* root, const wchar_t* subkey, DWORD options, REGSAM access, HKEY* key) {
  if (!root || !key) return ERROR_INVALID_PARAMETER;
  if (*root == HKEY_CURRENT_USER) {
    const int type = g_elevationSource ? g_elevationSource() : GetElevationType();
    // The opener's result is not needed: if it cannot get the hive it leaves *root alone, and the
    // open below uses the process's own HKEY_CURRENT_USER.
    if (winhelpers::ShouldOpenUserHive(type, access)) (g_hiveOpener ? g_hiveOpener : &OpenUserHiveRoot)(root);
  }
  return ::RegOpenKeyExW(*root, subkey, options, access, key);
}

// Returns 1 on all paths; success shows only in a changed *root.
int OpenUserHiveRoot(HKEY* root) {
  if (!root || *root != HKEY_CURRENT_USER) return 1;
  UniqueKernelHandle token(GetExplorerToken());
  if (!token) return 1;
  // RegOpenCurrentUser opens the hive of the user the thread is running as, so the impersonation
  // must come first. It is reverted whether or not the hive opened, or the thread would go on as
  // the other user.
  if (::ImpersonateLoggedOnUser(token.get())) {
    HKEY hive = nullptr;
    if (::RegOpenCurrentUser(KEY_ALL_ACCESS, &hive) == ERROR_SUCCESS) *root = hive;
    ::RevertToSelf();
  }
  return 1;
}

// Returns a duplicate that the caller must close, or null. The process and its original token are
// closed on return.
HANDLE GetExplorerToken() {
  // Least rights: reading and duplicating the token needs no more, and the
  // handle is not inheritable, so no child started meanwhile holds it.
  const DWORD processAccess = PROCESS_QUERY_INFORMATION;
  UniqueKernelHandle process;
  DWORD id = GetExplorerProcessID(false);
  if (id) process.reset(::OpenProcess(processAccess, FALSE, id));
  if (!process) {
    // Explorer may have been restarted since its id was cached.
    id = GetExplorerProcessID(true);
    if (id) process.reset(::OpenProcess(processAccess, FALSE, id));
  }
  if (!process) return nullptr;
  UniqueKernelHandle token;
  if (!::OpenProcessToken(process.get(), TOKEN_QUERY | TOKEN_DUPLICATE, token.put())) return nullptr;
  HANDLE duplicate = nullptr;
  if (!::DuplicateTokenEx(token.get(), TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_IMPERSONATE, nullptr,
                          SecurityIdentification, TokenPrimary, &duplicate)) {
    return nullptr;
  }
  return duplicate;
}

DWORD GetExplorerProcessID(bool refresh) {
  if (g_explorerProcessId != 0 && !refresh) return g_explorerProcessId;
  winhelpers::DebugOut(L"---GetExplorerProcessID---");
  UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  // A failed snapshot, like a search without a match, leaves the earlier id in place, so even a
  // refresh can return the old one.
  if (!snapshot) return g_explorerProcessId;
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless the structure's size is filled in beforehand.
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
       more = ::Process32NextW(snapshot.get(), &entry)) {
    // The comparison is case-sensitive, and the first match wins.
    if (std::wcscmp(entry.szExeFile, L"explorer.exe") == 0) {
      g_explorerProcessId = entry.th32ProcessID;
      break;
    }
  }
  return g_explorerProcessId;
}

// Also opens a key that already exists. The caller owns the returned handle.
HKEY CreateRegKey(HKEY root, const wchar_t* subkey, REGSAM extra) {
  if (!root || !subkey) return nullptr;
  HKEY key = nullptr;
  if (::RegCreateKeyExW(root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | extra, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

// Reports 0 for a key that exists but may not be opened, too.
int RegKeyExists(HKEY root, const wchar_t* subkey, REGSAM extra) {
  if (!root || !subkey) return 0;
  CallRoot callRoot(root);
  UniqueRegKey key;
  return callRoot.Open(subkey, KEY_QUERY_VALUE | extra, key) == ERROR_SUCCESS ? 1 : 0;
}

// Deletes depth first, because RegDeleteKeyExW refuses a key that still has subkeys. A failure
// part way returns 0 with the children deleted so far gone. The recursion passes an open key as
// root, so redirection is decided once, at the top level.
int DeleteRegKeyTree(HKEY root, const wchar_t* subkey, REGSAM extra) {
  // An empty subkey names the root itself: deleting "everything below" a
  // hive root must never start.
  if (!root || !subkey || !*subkey) return 0;
  CallRoot callRoot(root);
  UniqueRegKey key;
  if (callRoot.Open(subkey, kDeleteAccess | extra, key) != ERROR_SUCCESS) return 0;
  std::wstring child(kNameCapacity, L'\0');  // on the heap: the recursion may go deep
  for (;;) {
    DWORD length = kNameCapacity;
    // Index 0 each time: deleting a child moves the next one into its place, and a counting index
    // would skip some.
    if (::RegEnumKeyExW(key.get(), 0, &child[0], &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    // Going on after a failure would find the same child at index 0 again and never end.
    if (!DeleteRegKeyTree(key.get(), child.c_str(), extra)) return 0;
  }
  // A deleted key lives on until its last handle is closed, so this one goes first.
  key.reset();
  return ::RegDeleteKeyExW(callRoot.get(), subkey, extra & kViewFlags, 0) == ERROR_SUCCESS ? 1 : 0;
}

int EnumRegSubKeys(HKEY root, const wchar_t* subkey, std::vector<Brm::CStringT<wchar_t>>& names,
                   REGSAM extra) {
  return EnumNames(root, subkey, names, extra, true, [](HKEY key, DWORD index, wchar_t* name, DWORD* length) {
    return ::RegEnumKeyExW(key, index, name, length, nullptr, nullptr, nullptr, nullptr);
  });
}

int EnumRegValueNames(HKEY root, const wchar_t* subkey, std::vector<Brm::CStringT<wchar_t>>& names,
                      REGSAM extra) {
  return EnumNames(root, subkey, names, extra, false,
                   [](HKEY key, DWORD index, wchar_t* name, DWORD* length) {
                     return ::RegEnumValueW(key, index, name, length, nullptr, nullptr, nullptr, nullptr);
                   });
}

int ReadRegDword(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD* value, REGSAM extra) {
  if (!root || !subkey || !ValidName(name) || !value) return 0;
  CallRoot callRoot(root);
  UniqueRegKey key;
  if (callRoot.Open(subkey, KEY_READ | extra, key) != ERROR_SUCCESS) return 0;
  DWORD bytes = 0;
  // The type alone does not guarantee four bytes, hence the size check. *value may already be
  // overwritten when this fails, as type and size are checked after the read.
  return QueryExact(key.get(), name, REG_DWORD, value, sizeof(DWORD), &bytes) && bytes == sizeof(DWORD) ? 1
                                                                                                        : 0;
}

int ReadRegDwordAnyView(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD* value, REGSAM extra) {
  if (!root || !subkey || !ValidName(name) || !value) return 0;
  CallRoot callRoot(root);
  UniqueRegKey key;
  // The 32-bit view is tried only when the key does not open in the 64-bit one; a value missing
  // from a key that did open gives 0 without a second look.
  if (callRoot.Open(subkey, KEY_READ | KEY_WOW64_64KEY | extra, key) != ERROR_SUCCESS &&
      callRoot.Open(subkey, KEY_READ | KEY_WOW64_32KEY | extra, key) != ERROR_SUCCESS) {
    return 0;
  }
  DWORD bytes = 0;
  return QueryExact(key.get(), name, REG_DWORD, value, sizeof(DWORD), &bytes) && bytes == sizeof(DWORD) ? 1
                                                                                                        : 0;
}

int WriteRegDword(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD value, REGSAM extra) {
  return WriteValue(root, subkey, name, REG_DWORD, &value, sizeof(value), extra);
}

int ReadRegStringBuffer(HKEY root, const wchar_t* subkey, const wchar_t* name, wchar_t* buffer,
                        DWORD capacity, REGSAM extra) {
  return ReadString(root, subkey, name, buffer, capacity, extra, true);
}

int WriteRegStringBuffer(HKEY root, const wchar_t* subkey, const wchar_t* name, const wchar_t* text,
                         REGSAM extra) {
  if (!text) return 0;
  // REG_SZ data counts its NUL: "abc" is written as 8 bytes.
  const DWORD bytes = static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t));
  return WriteValue(root, subkey, name, REG_SZ, text, bytes, extra);
}

int ReadRegString(HKEY root, const wchar_t* subkey, const wchar_t* name, Brm::CStringT<wchar_t>& text,
                  REGSAM extra) {
  // Emptied first, so a failed read never leaves the caller's old text behind.
  text.Empty();
  std::wstring buffer(kNameCapacity, L'\0');
  // The string brings its own terminator, so a value of exactly 2048
  // characters stored without one is still read whole.
  if (!ReadString(root, subkey, name, &buffer[0], kNameCapacity, extra, false)) return 0;
  // Going through c_str() stops at the first NUL and drops the rest of the 2048 characters.
  text = buffer.c_str();
  return 1;
}

int WriteRegString(HKEY root, const wchar_t* subkey, const wchar_t* name, const Brm::CStringT<wchar_t>& text,
                   REGSAM extra) {
  return WriteRegStringBuffer(root, subkey, name, text.c_str(), extra);
}

int ReadRegBinary(HKEY root, const wchar_t* subkey, const wchar_t* name, BYTE* buffer, DWORD size,
                  REGSAM extra) {
  if (!root || !subkey || !ValidName(name) || !buffer) return 0;
  ZeroMemory(buffer, size);
  CallRoot callRoot(root);
  UniqueRegKey key;
  if (callRoot.Open(subkey, KEY_READ | extra, key) != ERROR_SUCCESS) return 0;
  // A value shorter than `size` succeeds with zeros behind it, and the caller is not told its
  // length; a longer one fails.
  return QueryExact(key.get(), name, REG_BINARY, buffer, size) ? 1 : 0;
}

int WriteRegBinary(HKEY root, const wchar_t* subkey, const wchar_t* name, const BYTE* data, DWORD size,
                   REGSAM extra) {
  return WriteValue(root, subkey, name, REG_BINARY, data, size, extra);
}

// Returns 0 for a value that was not there, as well as for a failed delete.
int DeleteRegValue(HKEY root, const wchar_t* subkey, const wchar_t* name, REGSAM extra) {
  if (!root || !subkey || !ValidName(name)) return 0;
  CallRoot callRoot(root);
  UniqueRegKey key;
  if (callRoot.Open(subkey, kDeleteAccess | extra, key) != ERROR_SUCCESS) return 0;
  return ::RegDeleteValueW(key.get(), name) == ERROR_SUCCESS ? 1 : 0;
}
