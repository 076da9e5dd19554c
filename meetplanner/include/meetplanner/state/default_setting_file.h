// The user's saved default meeting settings: "defaultSetting.json", or one
// file per schedule-for account (GetDefaultSettingFileName), in the per-user
// product folder. The settings window decides what they hold and when they
// are written, updated, read or removed.
#pragma once

#include "brm/text/cstring.h"

// The stored settings JSON; empty when there is none or it is not a JSON
// object (with a log line).
Brm::CStringT<wchar_t> ReadDefaultSettingFile(const wchar_t* account);
// Replaces the file with `settingsJson`, which must be a JSON object; false
// otherwise or when the file cannot be written. A stored file that is not a
// JSON object is set aside first (SetAsideProductFile), also by the removal:
// what the user had stored stays on disk.
bool WriteDefaultSettingFile(const wchar_t* account, const Brm::CStringT<wchar_t>& settingsJson);
bool RemoveDefaultSettingFile(const wchar_t* account);
