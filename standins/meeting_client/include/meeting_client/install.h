// The stand-in meeting client installed as the client is installed, for
// this user or for the machine: its program file in the install folder with
// the folder's marker modules (the video module with a version resource of
// the given product version), the uninstall entry with InstallLocation and
// DisplayVersion, and the URL-scheme handler. The install and uninstall
// commands of parlantenmeeting.exe run it; test fixtures call it in their
// own process instead of starting the program.
#pragma once

#include <string>

namespace meeting_client {

// Whose uninstall entry and URL-scheme handler name the install: the user's,
// or the machine's (an administrator's install) in the registry's 64-bit
// view or in its 32-bit one, where a 32-bit client on 64-bit Windows is
// registered.
enum class InstallScope { kUser, kMachine64, kMachine32 };

// Installs `program` (the stand-in's program file; the video modules lie
// beside it) into `dir`. `version` "a.b.c.d" names the video module, "none"
// the one without a version resource; no uninstall entry's DisplayVersion
// is written when `displayVersion` is empty. 0 when installed, else 1 with
// `error` set.
int Install(const std::wstring& program, const std::wstring& dir, std::wstring version,
            const std::wstring& displayVersion, std::string* error, InstallScope scope = InstallScope::kUser);

// Removes the uninstall entries and the URL-scheme handlers, the user's and
// the machine's.
void Uninstall();

}  // namespace meeting_client
