/*
 * Answers questions about the Windows version, the word size, the account and the elevation of the
 * running process. Version code, word size, user name and elevation type are worked out on first
 * use and kept in globals, where 0 or an empty string means "not known yet". GetElevationType
 * gathers the facts, using the user name and version helpers, and leaves the decision to
 * ElevationTypeFrom.
 */
#include "winhelpers/system_info.h"

#include <shlobj.h>

#include <string>

#include "platform/unique_handle.h"

namespace {

int g_osVersionCode = 0;
int g_wordSize = 0;
int g_elevationType = 0;
std::wstring g_processUserName;

// The size must match the structure really behind the reference: it sets how much is cleared and
// tells Windows which of the two layouts to fill.
bool ReadVersion(OSVERSIONINFOW& info, DWORD size) {
  ZeroMemory(&info, size);
  info.dwOSVersionInfoSize = size;
  // GetVersionExW is deprecated but is what reports the platform id.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  return ::GetVersionExW(&info) != FALSE;
#pragma GCC diagnostic pop
}

// A failed lookup leaves the name empty, so the next call tries again.
const std::wstring& ProcessUserName() {
  if (!g_processUserName.empty()) return g_processUserName;
  platform::UniqueKernelHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return g_processUserName;
  // The SID is stored behind the TOKEN_USER in this same buffer and User.Sid points to it, so the
  // buffer must live until the account lookup is done. A SID takes at most 68 bytes, so 300 is
  // ample.
  alignas(TOKEN_USER) BYTE buffer[300] = {};
  DWORD returned = 0;
  if (!::GetTokenInformation(token.get(), TokenUser, buffer, sizeof(buffer), &returned))
    return g_processUserName;
  wchar_t name[256] = {};
  wchar_t domain[256] = {};
  DWORD nameLength = 256;
  DWORD domainLength = 256;
  SID_NAME_USE use;
  if (::LookupAccountSidW(nullptr, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, name, &nameLength, domain,
                          &domainLength, &use)) {
    g_processUserName = name;
  }
  return g_processUserName;
}

}  // namespace

int GetOSVersionCode() {
  if (g_osVersionCode != 0) return g_osVersionCode;
  OSVERSIONINFOEXW extended;
  OSVERSIONINFOW& info = reinterpret_cast<OSVERSIONINFOW&>(extended);
  // The larger structure is tried first, then the basic one. If both fail, nothing is stored and a
  // later call asks again.
  if (!ReadVersion(info, sizeof(OSVERSIONINFOEXW)) && !ReadVersion(info, sizeof(OSVERSIONINFOW))) return 0;
  g_osVersionCode =
      winhelpers::OsVersionCodeFrom(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
  return g_osVersionCode;
}

int IsVistaOrLater() {
  OSVERSIONINFOW info;
  if (!ReadVersion(info, sizeof(info))) return 0;
  return info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 6 ? 1 : 0;
}

UINT GetSystemWow64Dir(wchar_t* buffer, UINT capacity, DWORD* error) {
  if (!buffer) return 0;
  HMODULE kernel = ::GetModuleHandleW(L"Kernel32.dll");
  if (!kernel) return 0;
  using Fn = UINT(WINAPI*)(LPWSTR, UINT);
  auto fn =
      reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(kernel, "GetSystemWow64DirectoryW")));
  if (!fn) return 0;
  const UINT result = fn(buffer, capacity);
  // The last error is read only after a zero result; otherwise the caller's variable keeps its old
  // value.
  if (result == 0 && error) *error = ::GetLastError();
  return result;
}

bool Is64BitOS() {
  // Only a zero result with ERROR_CALL_NOT_IMPLEMENTED, the answer of a 32-bit Windows, gives 32.
  if (g_wordSize == 0) {
    wchar_t folder[MAX_PATH] = {};
    DWORD error = 0;
    if (GetSystemWow64Dir(folder, MAX_PATH, &error) != 0)
      g_wordSize = 64;
    else
      g_wordSize = error == ERROR_CALL_NOT_IMPLEMENTED ? 32 : 64;
  }
  return g_wordSize == 64;
}

Brm::CStringT<wchar_t> GetProcessUserName() {
  return Brm::CStringT<wchar_t>(ProcessUserName());
}

bool winhelpers::IsSystemAccountName(const wchar_t* name) {
  if (!name || !*name) return false;
  return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, name, -1, L"System", -1) == CSTR_EQUAL;
}

int IsSystemAccount() {
  return winhelpers::IsSystemAccountName(ProcessUserName().c_str()) ? 1 : 0;
}

int GetElevationType() {
  if (g_elevationType != 0) return g_elevationType;
  winhelpers::ElevationFacts facts;
  facts.systemAccount = IsSystemAccount() != 0;
  facts.vistaOrLater = IsVistaOrLater() != 0;
  facts.userIsAdmin = ::IsUserAnAdmin() != FALSE;
  // The token matters only here: ElevationTypeFrom settles the system account and systems before
  // Vista without it.
  if (!facts.systemAccount && facts.vistaOrLater) {
    platform::UniqueKernelHandle token;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) {
      TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
      DWORD returned = 0;
      if (::GetTokenInformation(token.get(), TokenElevationType, &type, sizeof(type), &returned)) {
        facts.tokenRead = true;
        facts.tokenElevationType = static_cast<unsigned long>(type);
      }
    }
  }
  g_elevationType = winhelpers::ElevationTypeFrom(facts);
  return g_elevationType;
}

// A limited token counts too: its user is an administrator who is running without elevation. The
// system account gives 0.
int IsUserAdmin() {
  const int type = GetElevationType();
  return type == winhelpers::kElevationFull || type == winhelpers::kElevationLimited ? 1 : 0;
}
