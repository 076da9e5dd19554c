/*
 * The fixtures swap parts of the add-in's surroundings for free functions that carry no state of
 * their own, so what those functions need sits in two file-level variables: a folder path and the
 * live recorder. Each constructor sets its variable first, then installs its function and keeps
 * the one it replaces; the destructor puts that one back. The registry helpers have no such
 * substitute and work on the real hives.
 */
#include "global_info_fixture.h"

#include <cwchar>

#include "winhelpers/paths.h"
#include "winhelpers/registry.h"

namespace mailaddin_test {

namespace {

std::wstring g_appDataFolder;
RecordedMessageBoxes* g_recorder = nullptr;

// A path of 259 characters still fits a MAX_PATH buffer (260) with its terminator; one of 260 is
// refused here, as wcscpy checks no length.
bool TemporaryAppData(wchar_t* path) {
  if (g_appDataFolder.size() >= MAX_PATH) return false;
  std::wcscpy(path, g_appDataFolder.c_str());
  return true;
}

// Answers IDOK at once, so no test waits for a click; a null text or caption is recorded as empty.
int RecordMessageBox(HWND, const wchar_t* text, const wchar_t* caption, UINT type) {
  if (g_recorder != nullptr) g_recorder->shown.push_back({text ? text : L"", caption ? caption : L"", type});
  return IDOK;
}

}  // namespace

void AddinValues::Clear() {
  DeleteRegKeyTree(HKEY_CURRENT_USER, kAddinRegistryKey);
  // The two views are separate keys to the tests, so both are removed.
  DeleteRegKeyTree(HKEY_LOCAL_MACHINE, kAddinRegistryKey, KEY_WOW64_64KEY);
  DeleteRegKeyTree(HKEY_LOCAL_MACHINE, kAddinRegistryKey, KEY_WOW64_32KEY);
}

void AddinValues::SetUserDword(const wchar_t* name, DWORD value) {
  WriteRegDword(HKEY_CURRENT_USER, kAddinRegistryKey, name, value);
}

void AddinValues::SetUserString(const wchar_t* name, const wchar_t* value) {
  WriteRegStringBuffer(HKEY_CURRENT_USER, kAddinRegistryKey, name, value);
}

void AddinValues::SetMachineDword(const wchar_t* name, DWORD value, REGSAM view) {
  WriteRegDword(HKEY_LOCAL_MACHINE, kAddinRegistryKey, name, value, view);
}

LONGLONG AddinValues::LastCheckTime(LONGLONG missing) {
  LONGLONG seconds = 0;
  if (!ReadRegBinary(HKEY_CURRENT_USER, kAddinRegistryKey, L"lastCheckVersionTime",
                     reinterpret_cast<BYTE*>(&seconds), sizeof(seconds))) {
    return missing;
  }
  return seconds;
}

void AddinValues::SetLastCheckTime(LONGLONG seconds) {
  WriteRegBinary(HKEY_CURRENT_USER, kAddinRegistryKey, L"lastCheckVersionTime",
                 reinterpret_cast<const BYTE*>(&seconds), sizeof(seconds));
}

ProductFolder::ProductFolder() {
  g_appDataFolder = folder_.path();
  previous_ = winhelpers::SetAppDataFolderSource(&TemporaryAppData);
}

ProductFolder::~ProductFolder() {
  winhelpers::SetAppDataFolderSource(previous_);
}

std::wstring ProductFolder::File(const wchar_t* leaf) const {
  wchar_t path[MAX_PATH] = {};
  GetAppDataProductPath(leaf, path);
  return path;
}

RecordedMessageBoxes::RecordedMessageBoxes() {
  g_recorder = this;
  previous_ = mailaddin::SetMessageBoxShower(&RecordMessageBox);
}

RecordedMessageBoxes::~RecordedMessageBoxes() {
  mailaddin::SetMessageBoxShower(previous_);
  g_recorder = nullptr;
}

}  // namespace mailaddin_test
