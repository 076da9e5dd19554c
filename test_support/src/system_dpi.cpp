/*
 * Sets the current user's LogPixels registry value for the lifetime of an object: the constructor
 * saves the old value and writes the new one, and the destructor writes the old one back, or
 * deletes the value if there was none.
 */
#include "test_support/system_dpi.h"

namespace test_support {

namespace {

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
constexpr wchar_t kLogPixels[] = L"LogPixels";

}  // namespace

SystemDpi::SystemDpi(DWORD dpi) {
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        nullptr) != ERROR_SUCCESS) {
    // A null key tells the destructor that there is nothing to restore.
    key_ = nullptr;
    return;
  }
  DWORD size = sizeof(previous_);
  had_ = ::RegQueryValueExW(key_, kLogPixels, nullptr, nullptr, reinterpret_cast<BYTE*>(&previous_), &size) ==
         ERROR_SUCCESS;
  ::RegSetValueExW(key_, kLogPixels, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi));
}

SystemDpi::~SystemDpi() {
  if (key_ == nullptr) return;
  if (had_) {
    ::RegSetValueExW(key_, kLogPixels, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&previous_),
                     sizeof(previous_));
  } else {
    ::RegDeleteValueW(key_, kLogPixels);
  }
  ::RegCloseKey(key_);
}

}  // namespace test_support
