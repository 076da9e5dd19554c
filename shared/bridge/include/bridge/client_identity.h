// Which process is the meeting client: the bridge sends requests to, and
// believes replies from, only a host window whose owning process runs the
// installed client.
//
// A process counts as the client when its program file is the client's
// executable ("parlantenmeeting.exe") in an install folder (the folder that
// the user's or the machine-wide uninstall entry names, or a folder that the
// product-folder scan finds, each holding the marker files), that file
// passes the executable check of CPluginImpHelper (the publisher's
// signature; tests replace it through its seam), and it is the program the
// process runs: a running program can be renamed and another file put at
// its path, so the file checked must be the process's image by identity
// (volume and file index, the image found under its current name). Where the
// system's name of a mapped file does not follow a rename (Wine), on any
// volume but the one where that was measured (the temporary folder's: a
// client in a redirected folder or on a share), or where a 32-bit process
// cannot name a 64-bit process's image, the file must also not have changed
// since the process started: there a change of its attributes or access
// rules alone refuses the client until it restarts.
// The verdict is remembered per process, by its id and start time, so each
// process is checked once and a reused process id is checked anew.
#pragma once

#include <windows.h>

#include "bridge/awaited_replies.h"

// True when `window` belongs to a process that runs the installed client;
// that process into `process` when given.
bool IsInstalledClientWindow(HWND window, ClientProcessKey* process = nullptr);

// True when the process is no longer running (its id may run another
// process by now).
bool HasClientProcessEnded(const ClientProcessKey& process);

// Forgets every remembered verdict (the executable check was replaced).
void ForgetClientIdentities();

// Whether a mapped file's name follows a rename on this system, so that the
// identity of a running program's image can be told: measured once, with a
// file of this process's own in the temporary folder, by default. The answer
// holds for that folder's volume only; on others the change time decides.
// Tests stand in for a system where it does (Wine's does not). Null
// restores the measurement; remembered verdicts are forgotten. Returns the
// previous check.
using MappedNameCheck = bool (*)();
MappedNameCheck SetMappedNameCheck(MappedNameCheck check);
