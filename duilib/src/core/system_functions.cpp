/*
 * Finds system library functions at run time and answers Windows version and key state questions.
 * Lookups go through CSystemLibrary, which loads the module or, while an override is installed,
 * asks that function instead. The override is one unsynchronised global that affects the version
 * checks too, since they look up RtlGetVersion the same way.
 */
#include "duilib/core/system_functions.h"

#include <tuple>

namespace DuiLib {
namespace {

SystemFunctionOverride g_override = nullptr;

// Field order and sizes must match the structure RtlGetVersion fills in, and size must be set
// before the call.
struct VersionInfo {
  ULONG size;
  ULONG major;
  ULONG minor;
  ULONG build;
  ULONG platform;
  wchar_t servicePack[128];
  USHORT servicePackMajor;
  USHORT servicePackMinor;
  USHORT suiteMask;
  UCHAR productType;
  UCHAR reserved;
};

bool IsVersionOrGreater(ULONG major, ULONG minor, USHORT servicePack, ULONG build) {
  CSystemLibrary ntdll(L"ntdll.dll");
  using RtlGetVersionFn = LONG(WINAPI*)(VersionInfo*);
  auto rtlGetVersion = ntdll.Get<RtlGetVersionFn>("RtlGetVersion");
  // A missing function or a failed query counts as "not that version".
  if (rtlGetVersion == nullptr) return false;
  VersionInfo info = {};
  info.size = sizeof(info);
  if (rtlGetVersion(&info) < 0) return false;
  // Tuples compare from left to right, so 10.0 passes a test for 6.3 on the major number alone and
  // the build matters only when the rest is equal.
  return std::make_tuple(info.major, info.minor, info.servicePackMajor, info.build) >=
         std::make_tuple(major, minor, servicePack, build);
}

}  // namespace

// Returns the previous override so that a caller can put it back afterwards.
SystemFunctionOverride SetSystemFunctionOverride(SystemFunctionOverride lookup) {
  const SystemFunctionOverride previous = g_override;
  g_override = lookup;
  return previous;
}

CSystemLibrary::CSystemLibrary(const wchar_t* name) : m_name(name) {
  // Only the system directory is searched. An object built under an override holds no module, so
  // its Find returns null once the override is removed.
  if (g_override == nullptr) m_module.reset(::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

FARPROC CSystemLibrary::Find(const char* function) const {
  if (g_override != nullptr) return g_override(m_name, function);
  if (!m_module) return nullptr;
  return ::GetProcAddress(m_module.get(), function);
}

bool IsWindows8OrGreater() {
  return IsVersionOrGreater(6, 2, 0, 0);
}
bool IsWindows8Point1OrGreater() {
  return IsVersionOrGreater(6, 3, 0, 0);
}
bool IsWindows10OrGreater() {
  return IsVersionOrGreater(10, 0, 0, 0);
}
bool IsWindows10FallCreatorsOrGreater() {
  return IsVersionOrGreater(10, 0, 0, 16299);
}

WORD GetInputKeyState() {
  WORD state = 0;
  // GetKeyState sets the high bit while a key is down, which makes the SHORT negative; the toggle
  // bit does not affect this test.
  if (::GetKeyState(VK_CONTROL) < 0) state |= MK_CONTROL;
  if (::GetKeyState(VK_LBUTTON) < 0) state |= MK_LBUTTON;
  if (::GetKeyState(VK_RBUTTON) < 0) state |= MK_RBUTTON;
  if (::GetKeyState(VK_SHIFT) < 0) state |= MK_SHIFT;
  if (::GetKeyState(VK_MENU) < 0) state |= 0x0020;
  return state;
}

}  // namespace DuiLib
