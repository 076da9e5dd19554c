// The per-install configuration key (HKEY_LOCAL_MACHINE, under
// Software, parlantenmeeting, PerInstall) or a subkey of it, open for reading for as
// long as the object lives, so that a caller reading many values opens it
// once.
#pragma once

#include <windows.h>

#include <brm/text/cstring.h>

#include <platform/unique_handle.h>

namespace Brm {

class PerInstallKey {
 public:
  explicit PerInstallKey(const wchar_t* subkey);
  // The text of a REG_SZ or REG_EXPAND_SZ value (not expanded) of at most
  // 258 characters, NUL-terminated and of even size; else empty.
  CStringT<wchar_t> Read(const wchar_t* name) const;

 private:
  platform::UniqueRegKey key_;
};

}  // namespace Brm
