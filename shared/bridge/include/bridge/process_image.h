// Which file a process runs as its program, told by the file's identity
// (volume serial and file index) and never by a path looked up again: a
// path can name another file by the time it is opened (a folder renamed, a
// folder link pointed elsewhere, a running program renamed and another file
// put in its place).
#pragma once

#include <windows.h>

#include <string>

// Whether two open files are one file: the same volume and file index.
bool SameFile(HANDLE first, HANDLE second);

// The system's name ("\Device\..." or "\??\...") of the file that
// `process` maps at `address`, or empty.
std::wstring MappedFileName(HANDLE process, void* address);

// The name under which the file that `process` runs as its program is found
// now, as the system names a mapped file ("\Device\..." or "\??\..."), or
// empty. Windows gives the file's current name, so that a program renamed
// since it started is found under its new one; Wine gives the name it was
// opened by. `process` needs query and memory-read rights.
std::wstring CurrentImageName(HANDLE process);

// The name `process` was started from, in the same form ("\??\C:\..."), or
// empty: what a process that cannot name another's image (below) has.
std::wstring StartImageName(HANDLE process);

// A 32-bit process cannot address a 64-bit one's memory, so it cannot name
// that process's program image (CurrentImageName).
bool CanNameImageOf(HANDLE process);

// True when `process` runs the file open as `file` as its program. The
// image is named by `nameOf` (CurrentImageName or StartImageName;
// `*imageName` stays empty when it cannot be named), opened without delete
// sharing so that the name keeps naming it, compared by identity, and named
// once more: an image renamed away in between no longer goes by the name
// that was opened.
using ImageNamer = std::wstring (*)(HANDLE process);
bool RunsFileAsImage(HANDLE process, HANDLE file, ImageNamer nameOf, std::wstring* imageName);
