// How the launcher starts other programs: every program it runs is opened
// against writes, checked, and started from that very file by its full
// path, with a command line of quoted arguments. Windows Installer is the
// system's own msiexec.exe, run on a checked package that stays held the
// same way for as long as the installer runs: it opens the package only
// after it has started, when the launcher may have ended.
//
// Seams (each setter takes the new function, null restores the default,
// and returns the one it replaced): the signature check, the start of a
// process, the elevation type behind the administrator test, and the
// running program's own path.
#pragma once

#include <windows.h>

#include <string>

namespace addinstarter {

// Whose signature a program must carry.
enum class Signer {
  kProductPublisher,  // the publisher of the system's own deliverables
  kAnyTrusted,        // any signature that Windows trusts (Lync's program)
};

// `lockedFile` is open on `path` with read sharing only.
using ProgramVerifier = bool (*)(const wchar_t* path, HANDLE lockedFile, Signer signer);
ProgramVerifier SetProgramVerifier(ProgramVerifier verifier);

// Starts `application` (a full path) with `commandLine` (which begins with
// the quoted application) in `folder`, without waiting. `heldFile`, when not
// null, is an open file that the new process gets a handle of before it
// runs, so that the file stays held until that process ends. True when a
// process was created (and given the handle).
using ProcessStarter = bool (*)(const wchar_t* application, const wchar_t* commandLine, const wchar_t* folder,
                                HANDLE heldFile);
ProcessStarter SetProcessStarter(ProcessStarter starter);

// The elevation type (winhelpers::ElevationType codes) that IsLauncherAdmin
// asks; GetElevationType by default.
using ElevationSource = int (*)();
ElevationSource SetElevationSource(ElevationSource source);

// The running program's full path into `buffer` of `size` characters, as
// GetModuleFileNameW gives it: its length, or, when it does not fit, as
// much as fits with a NUL and `size`; 0 on failure.
using ProgramPathSource = DWORD (*)(wchar_t* buffer, DWORD size);
ProgramPathSource SetProgramPathSource(ProgramPathSource source);

// The elevation type is full (2) or limited (3) administrator.
bool IsLauncherAdmin();

enum class StartResult {
  kStarted,
  kNotOpened,   // the file is gone or locked by another program
  kRefused,     // it failed the check
  kNotStarted,  // the process could not be created
};

// Checks `path` and starts it with `arguments` (already quoted, may be
// empty), its own folder as working folder. Nothing is started unless the
// file was opened and passed the check.
StartResult StartCheckedProgram(const std::wstring& path, const std::wstring& arguments, Signer signer);

// Starts `program`, a file of the launcher's own folder, as above with the
// product's signature. One that is gone or locked, or fails its check, is
// not started, and a box (caption 114) says which: 334 or 209; one whose
// process cannot be created gets 335. True when it was started.
bool StartLauncherHelper(const wchar_t* program, const std::wstring& parameters);

// The system's Windows Installer: <system folder>\msiexec.exe; empty when
// the system folder cannot be had.
std::wstring SystemMsiexecPath();

enum class InstallerStart {
  kStarted,
  kNotOpened,   // the package is gone or locked by another program
  kNotSigned,   // it failed the signature check and was deleted
  kNotStarted,  // the installer could not be started
};

// Checks the package `packagePath` (the caller has validated its name) for
// the product's signature and starts the system msiexec with "/qb /i" and
// the quoted full path, the package held against writes and deletion from
// the check until the installer ends.
InstallerStart RunCheckedInstaller(const std::wstring& packagePath);

// The folder of the running program, without a trailing backslash; empty
// when its path has MAX_PATH characters or more.
std::wstring ProgramFolder();

}  // namespace addinstarter
