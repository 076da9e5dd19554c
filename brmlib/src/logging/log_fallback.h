// The fallback of a log file family: the file that takes the family's lines
// where its own files will not. It is a file of the log's own in the user's
// temporary folder, named after the family and the user, so that the
// processes of one family meet in one fallback, and it is only ever written
// or emptied through a handle the log made it with or checked it by: a file
// of another program, a link or a hard link at its name is left as it is.
// Internal to Brmlib.
#pragma once

#include <windows.h>

#include <string>

#include <platform/unique_handle.h>

namespace logging {

// "<temporary folder>\BrmLog.<digest of the user and the family>.log";
// empty when there is no temporary folder.
std::wstring FallbackPathOf(const std::wstring& family);

// The fallback at `path`, made new, or the one a process of the family made
// there: a plain file that no other name leads to, empty or with a note of
// the log naming `path` at its top. Anything else at the name is left
// untouched and nothing is opened. The handle reads and cuts the file (the
// lines go through another, opened from it for appending); it is never
// shared for deletion, so a live fallback stays.
platform::UniqueKernelHandle OpenFallbackFile(const std::wstring& path);

// The note at the top of a fallback: the lines of `logPath` go to
// `fallbackPath` for `reason` (a full line of the log).
std::string FallbackNote(const std::wstring& logPath, const char* reason, DWORD error,
                         const std::wstring& fallbackPath);

}  // namespace logging
