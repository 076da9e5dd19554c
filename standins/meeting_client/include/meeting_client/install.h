// The stand-in meeting client installed as the client is installed, for
// this user: its program file in the install folder with the folder's
// marker modules (the video module with a version resource of the given
// product version), the uninstall entry with InstallLocation and
// DisplayVersion, and the URL-scheme handler. The install and uninstall
// commands of parlantenmeeting.exe run it; test fixtures call it in their
// own process instead of starting the program.
#pragma once

#include <string>

namespace meeting_client {

// Installs `program` (the stand-in's program file; the video modules lie
// beside it) into `dir`. `version` "a.b.c.d" names the video module, "none"
// the one without a version resource; no uninstall entry's DisplayVersion
// is written when `displayVersion` is empty. 0 when installed, else 1 with
// `error` set.
int Install(const std::wstring& program, const std::wstring& dir, std::wstring version,
            const std::wstring& displayVersion, std::string* error);

// Removes the uninstall entry and the URL-scheme handler.
void Uninstall();

}  // namespace meeting_client
