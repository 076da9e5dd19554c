#include "per_install.h"

#include <string>

namespace Brm {

namespace {
const size_t kMaxValueUnits = 259;  // with the terminating NUL
}

PerInstallKey::PerInstallKey(const wchar_t* subkey) {
  std::wstring path = L"Software\\parlantenmeeting\\PerInstall";
  if (subkey && *subkey) {
    path += L"\\";
    path += subkey;
  }
  ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, key_.put());
}

CStringT<wchar_t> PerInstallKey::Read(const wchar_t* name) const {
  if (!key_) return CStringT<wchar_t>();
  wchar_t buffer[kMaxValueUnits] = {};
  DWORD type = 0;
  DWORD size = sizeof(buffer);
  if (::RegQueryValueExW(key_.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
      ERROR_SUCCESS)
    return CStringT<wchar_t>();
  if (type != REG_SZ && type != REG_EXPAND_SZ) return CStringT<wchar_t>();
  if (size == 0) return CStringT<wchar_t>();
  // A value that does not end in its own NUL could run into whatever
  // follows it; such a value is refused rather than cut.
  if (size % sizeof(wchar_t) != 0 || buffer[size / sizeof(wchar_t) - 1] != L'\0') return CStringT<wchar_t>();
  return CStringT<wchar_t>(buffer);
}

}  // namespace Brm
