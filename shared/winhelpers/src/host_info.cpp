/*
 * Keeps the host's product type and version in process-wide variables that setters fill and
 * getters read, and maps a version's major part to a small class number.
 */
#include "winhelpers/host_info.h"

#include <windows.h>

#include <string>

namespace {
int g_hostProductType = 0;
std::wstring g_hostVersion;
}  // namespace

void SetHostProductType(int kind) {
  g_hostProductType = kind;
}
int GetHostProductType() {
  return g_hostProductType;
}

void SetHostVersion(const wchar_t* version) {
  // Assigning a null pointer to std::wstring is undefined, hence the check.
  g_hostVersion = version ? version : L"";
}
Brm::CStringT<wchar_t> GetHostVersion() {
  return Brm::CStringT<wchar_t>(g_hostVersion);
}

int GetHostVersionClass() {
  return winhelpers::HostVersionClassOf(g_hostVersion.c_str());
}

namespace winhelpers {

// L"16.0.1" has its dot at index 2, so the major part is L"16" and the class is 5. Text without a
// dot gives 4.
int HostVersionClassOf(const wchar_t* version) {
  if (!version) return 4;
  const std::wstring text(version);
  const size_t dot = text.find(L'.');
  if (dot == std::wstring::npos) return 4;
  const std::wstring major = text.substr(0, dot);
  struct Entry {
    const wchar_t* major;
    int versionClass;
  };
  static const Entry kTable[] = {{L"12", 2}, {L"14", 3}, {L"15", 4}, {L"16", 5}};
  for (const Entry& entry : kTable) {
    if (::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, major.c_str(), -1, entry.major, -1) ==
        CSTR_EQUAL)
      return entry.versionClass;
  }
  return 4;
}

}  // namespace winhelpers
