// Recognises a meeting client published through App-V: the client's desktop
// shortcut points into the App-V client's folder, at "\KivoVDI\bin\Kivo.exe".
// Wide text throughout. The calling thread must have initialised COM.
#pragma once

#include <string>

// The raw target of a shell link (environment variables left unexpanded);
// an HRESULT. `target` is emptied first.
long ResolveShortcutTarget(const std::wstring& shortcut, std::wstring* target);

// True when `target` lies under the App-V client folder and names the
// client's App-V program.
bool IsAppVClientTarget(const std::wstring& target);

// Puts `localAppData` in place of "%LOCALAPPDATA%" (every occurrence,
// letters in any case).
std::wstring ExpandLocalAppData(const std::wstring& target, const std::wstring& localAppData);

bool IsAppVClientShortcut(const std::wstring& shortcut);

// True when the shortcut is the client's App-V shortcut; `target` then holds
// its target, with the local application-data folder expanded when it could
// be had.
bool ResolveAppVClientShortcut(const std::wstring& shortcut, std::wstring* target);

// The first "*.lnk" in `folder` that is the client's App-V shortcut.
bool FindAppVShortcutInFolder(const std::wstring& folder, std::wstring* shortcut, std::wstring* target);

// Searches the user's desktop, then the all-users desktop.
bool FindAppVShortcut(std::wstring* target, std::wstring* shortcut);

// The App-V product folder base from a shortcut target: the text up to and
// including the '\' that begins the first "\KivoVDI", in the ANSI code page
// like every other product folder. False when the target has no "\KivoVDI"
// or the code page cannot spell the folder.
bool AppVBaseFromTarget(const std::wstring& target, std::string* base);
