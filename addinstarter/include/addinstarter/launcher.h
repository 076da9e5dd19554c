// The launcher's spine: one command per process, chosen from the command
// line by whole arguments (launcher_args.h), and the process-wide resource
// loader through which every user-visible text is read.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CResourceLoader;

namespace addinstarter {

// The program's work between entry and exit: the load guard, Run (COM, the
// common controls and the resource module when a command needs them), and
// the tear-down. Returns the exit code.
int LauncherMain(HINSTANCE instance, const wchar_t* commandLine, int show);

// Selects and runs one command; its result is the exit code (0 when the
// line names none).
int Run(const std::wstring& commandLine, int show);

// The process-wide loader of koprc.dll (null outside LauncherMain). The
// module is loaded at the first call: an update check that finds nothing to
// do never needs it.
CResourceLoader* LauncherResources();
std::wstring LoadLauncherString(UINT id);
// A message box over the active window: text and caption are string ids,
// one OK button.
void ShowLauncherBox(UINT textId, UINT captionId);

// Initialises COM for the thread and the common controls (the bar classes)
// once, before the first window or box of a command, for the rest of the
// run; an update check that shows nothing never loads them.
void PrepareLauncherUi();

// Runs the thread's message loop until WM_QUIT; its exit code.
int RunMessageLoop();

// The installation hooks: SetupHooks.dll from the program's own folder,
// called with that folder. Always 0.
int RunOutlookPluginInstall();
int RunOutlookPluginUninstall();

// The update commands; 0 (nothing to do, not allowed, already running, the
// window closed), 1 (the installer was started) or 2 (declined).
int RunOutlookPluginCheckForUpdate(const std::vector<std::wstring>& args, int show);
int RunLyncPluginCheckForUpdate(const std::vector<std::wstring>& args, int show);

// The invite command of the Lync integration. Always 0.
int RunInvite(const std::vector<std::wstring>& args, int show);

// The "sip:" handler: 0, -1 when Lync is not the current handler, or
// kSipHandlerPathTooLong when the launcher's own path cannot be had (it has
// MAX_PATH characters or more); nothing is changed but on 0.
constexpr int kSipHandlerPathTooLong = -2;
int RegisterSipHandler();
int UnregisterSipHandler();
// `link` is the link without its quotes. Always 0.
int HandleSipUri(const std::wstring& link);

}  // namespace addinstarter
