// Reading the launcher's registry texts, default values included (the
// shared registry helpers read named values only). HKEY_CURRENT_USER
// reaches the logged-on user's hive when the launcher runs elevated, as
// every registry helper does.
#pragma once

#include <windows.h>

#include <string>

namespace addinstarter {

// The REG_SZ value `name` (null: the key's default value) of root\subkey
// in the registry view `view` (0, KEY_WOW64_64KEY or KEY_WOW64_32KEY), at
// most 2048 characters. False, and `text` untouched, when the key or value
// is missing, of another type or too long.
bool ReadRegText(HKEY root, const wchar_t* subkey, const wchar_t* name, REGSAM view, std::wstring* text);

// Whether root\subkey opens for reading in `view`.
bool RegKeyOpens(HKEY root, const wchar_t* subkey, REGSAM view);

// Sets the default value of root\subkey (which must exist) to `text`.
bool WriteRegDefaultText(HKEY root, const wchar_t* subkey, const std::wstring& text);

}  // namespace addinstarter
