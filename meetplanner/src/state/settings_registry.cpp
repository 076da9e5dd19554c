/*
 * Keeps the user's display choices as DWORD flags under HKEY_CURRENT_USER. The show setting
 * follows the host, with a separate key for Notes, and can be held per account; the invitation and
 * warning flags stay under the Outlook key for every host. Reads fall back to a default, and a
 * failed write is only logged.
 */
#include "meetplanner/state/settings_registry.h"

#include <windows.h>

#include <string>

#include "meetplanner/state/settings_utils.h"
#include "winhelpers/registry.h"
#include "wlog/wlog.h"

const wchar_t kOutlookPluginKey[] = L"SOFTWARE\\ParlantenMeeting\\OutlookPlugin";

namespace {

const wchar_t kNotesPluginKey[] = L"SOFTWARE\\ParlantenMeeting\\NotesPlugin";

// Null and empty accounts share the plain "showSetting"; account "x" uses "showSetting_x".
std::wstring ShowSettingName(const wchar_t* account) {
  std::wstring name = L"showSetting";
  if (account && *account) name += std::wstring(L"_") + account;
  return name;
}

// The reader may leave part of a value of another type behind: such a value
// reads as the default.
DWORD ReadDwordOr(const wchar_t* key, const wchar_t* name, DWORD fallback) {
  DWORD value = fallback;
  return ReadRegDword(HKEY_CURRENT_USER, key, name, &value) ? value : fallback;
}

void WriteFlag(const wchar_t* key, const wchar_t* name, bool flag) {
  if (!WriteRegDword(HKEY_CURRENT_USER, key, name, flag ? 1 : 0)) {
    WLOG(0) << L"Cannot write the registry value " << name;
  }
}

}  // namespace

const wchar_t* HostSettingsKey() {
  return GetHostClientKind() == 1 ? kNotesPluginKey : kOutlookPluginKey;
}

// Shown by default. Only a stored 1 counts as true here, while the other flags take any nonzero
// value.
bool ReadShowSetting(const wchar_t* account) {
  return ReadDwordOr(HostSettingsKey(), ShowSettingName(account).c_str(), 1) == 1;
}

void WriteShowSetting(bool show, const wchar_t* account) {
  WriteFlag(HostSettingsKey(), ShowSettingName(account).c_str(), show);
}

bool ReadPutInvitationAtTheTop() {
  return ReadDwordOr(kOutlookPluginKey, L"putInvitationAtTheTop", 0) != 0;
}

void WritePutInvitationAtTheTop(bool atTop) {
  WriteFlag(kOutlookPluginKey, L"putInvitationAtTheTop", atTop);
}

// True when the stored flag is nonzero or nothing is stored, so it gives back the `show` that
// WriteWarningShown stored for the same id.
bool IsWarningNotShowAgain(int id) {
  return ReadDwordOr(kOutlookPluginKey, (L"warning_" + std::to_wstring(id)).c_str(), 1) != 0;
}

void WriteWarningShown(int id, bool show) {
  WriteFlag(kOutlookPluginKey, (L"warning_" + std::to_wstring(id)).c_str(), show);
}
