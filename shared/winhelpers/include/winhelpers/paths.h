// Paths: the per-user product folder, joining and trimming, well-known
// Windows folders, folder tests and listing, extensions and whole text files.
// Paths that fill a caller's buffer are at most MAX_PATH (260) characters.
#pragma once

#include <windows.h>

#include <vector>

#include "brm/text/cstring.h"

// The per-user product folder's name under the roaming application-data
// folder; the same in every deliverable.
extern const wchar_t kProductFolderName[];

// Fills `path` (MAX_PATH characters) with the application-data folder, the
// product folder (host kinds 0 and 1; any other kind adds none and says
// "Unknown product type" on the debugger output) and `leaf`; both folders
// are created when missing, the leaf is not. Returns the path's length
// before the leaf (non-zero), or 0 when an argument is null, the folder
// cannot be had or the whole path does not fit MAX_PATH.
int GetAppDataProductPath(const wchar_t* leaf, wchar_t* path);

// The folder of `module` (null: the program) with `leaf` appended. A null
// leaf leaves `path` unchanged.
void GetModuleRelativePath(HMODULE module, const wchar_t* leaf, Brm::CStringT<wchar_t>& path);

// Joins with exactly one '\': `path` loses its trailing '/' then '\'
// characters, `leaf` its leading '/' then '\' characters. A null leaf does
// nothing.
void AppendPath(Brm::CStringT<wchar_t>& path, const wchar_t* leaf);

class CPathApi {
 public:
  // Removes the last path element in place (C:\a\b.exe -> C:\a). An empty
  // path stays empty and is logged as an error.
  static void RemoveFileSpec(Brm::CStringT<wchar_t>& path);
};

// Well-known folders: 1 and the folder in `path`, or 0.
int GetAppDataPath(Brm::CStringT<wchar_t>& path);                 // roaming application data
int GetWindowsTempPath(Brm::CStringT<wchar_t>& path);             // <Windows>\Temp
int GetDownloadedProgramFilesPath(Brm::CStringT<wchar_t>& path);  // <Windows>\Downloaded Program Files
int GetProgramDataPath(Brm::CStringT<wchar_t>& path);             // <system drive>\ProgramData (Vista on)

// 1 when `path` (a trailing '\' allowed) names an existing folder.
int DirectoryExists(const wchar_t* path);

// 1 when a new file can be created in `folder`. The probe file is hidden,
// created only when no file of its name exists, and deleted on close: a
// user's file is never opened, truncated or removed.
int IsDirectoryWritable(const wchar_t* folder);

// Appends the names (files and folders, without "." and "..") that
// `pattern` matches in `folder` to `names` (never cleared).
void ListFolderEntries(const wchar_t* folder, std::vector<Brm::CStringT<wchar_t>>& names,
                       const wchar_t* pattern);

// The extension of `path`'s last element (".gif", or "gif" without the
// dot); empty for a null path or a name without extension.
Brm::CStringT<wchar_t> GetFileExtension(const wchar_t* path, bool withDot);

// The whole file as text: UTF-16 after FF FE, else UTF-8 (a UTF-8 mark is
// dropped). Empty when the file cannot be opened (another process holding it
// open for writing included) or is empty.
Brm::CStringT<wchar_t> ReadTextFile(const wchar_t* path);

namespace winhelpers {
// Seam for the roaming application-data folder that GetAppDataProductPath
// and GetAppDataPath use: fills `path` (MAX_PATH characters), true on
// success. Null restores the shell's CSIDL_APPDATA. Returns the previous.
using AppDataFolderSource = bool (*)(wchar_t* path);
AppDataFolderSource SetAppDataFolderSource(AppDataFolderSource source);
}  // namespace winhelpers
