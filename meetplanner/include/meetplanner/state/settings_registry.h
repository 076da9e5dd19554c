// The component's switches under HKEY_CURRENT_USER: REG_DWORD values under
// the host client's key (SOFTWARE\ParlantenMeeting\OutlookPlugin, or
// ...\NotesPlugin for the Notes host). A value that is missing or of another
// type reads as its default.
#pragma once

// The key of the host client kind in force (GetHostClientKind).
const wchar_t* HostSettingsKey();
// The add-in's key, whatever the host.
extern const wchar_t kOutlookPluginKey[];

// "showSetting", or "showSetting_<account>" for a schedule-for account; true
// only when the value is exactly 1 (default 1).
bool ReadShowSetting(const wchar_t* account);
void WriteShowSetting(bool show, const wchar_t* account);

// "putInvitationAtTheTop" under the add-in's key: non-zero (default 0).
bool ReadPutInvitationAtTheTop();
void WritePutInvitationAtTheTop(bool atTop);

// "warning_<id>" under the add-in's key: 0 silences warning `id`; any other
// value, or none, shows it: true while the warning is to be shown.
bool IsWarningNotShowAgain(int id);
void WriteWarningShown(int id, bool show);
