// Starting a program that passed its check, so that what runs is the file
// that was checked.
//
// The check reads the program through a handle that keeps the file itself
// from being written, renamed or deleted, but the program is started by its
// path, and a path can lead elsewhere by then: a folder on it renamed and
// another put in its place (Wine allows that while a file inside is open),
// or a folder link on it pointed elsewhere (Windows allows that). So the
// process is created suspended, and resumed only when the program image it
// maps is the checked file by identity (volume serial and file index);
// otherwise it is ended before any of its code ran.
//
// Limits: where the system names a mapped file by the name it was opened by
// (Wine), a path changed back between the start and the comparison is not
// seen; and a 32-bit process that starts a 64-bit program knows only the
// name it was started from. On Windows a 64-bit add-in, or a 32-bit one
// with a 32-bit client, names the image by its own current name.
#pragma once

#include <windows.h>

#include <string>

enum class CheckedStartResult {
  kStarted,
  kNotFound,       // no program at the path, or a folder of it missing
  kNotTheChecked,  // the path led to another file; nothing ran
  kFailed,         // the process could not be created or compared
};

// Starts `program` (a full path), open as `checked`, with `commandLine` and
// the show state `show`, no inherited handles and this process's working
// folder. The system's error of a failure into `error` when given.
CheckedStartResult StartCheckedProgram(const std::wstring& program, HANDLE checked,
                                       const std::wstring& commandLine, WORD show, DWORD* error = nullptr);
