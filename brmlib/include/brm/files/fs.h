// Whole-file functions, folder deletion, temporary names and the directory
// walk.
//
// Paths are wide texts and are never cut: a path that does not fit a fixed
// buffer of the system is refused (or passed whole) rather than shortened,
// since a shortened path names another file or folder.
#pragma once

#include <windows.h>

#include <brm/export.h>

#include <stddef.h>

#include <string>

// A search context: the search handle (INVALID_HANDLE_VALUE when closed) and
// the system's find record. An empty found name means there is no entry.
struct BrmDir {
  HANDLE handle;
  WIN32_FIND_DATAW data;
};

// Called for every entry of a walk; depth 0 is the folder where the walk
// starts. Setting *stop to non-zero ends the walk.
typedef void (*BrmSearchCallback)(const BrmDir* entry, int depth, int* stop, void* user);

// Reads the whole file into out: 1 on success; 0 when it cannot be opened or
// read (out is then unchanged).
BRM_CAPI int brm_fs_read(const wchar_t* path, std::string& out);
// Writes the bytes at the start of the file, created or emptied when
// truncate is true, opened or created otherwise (a longer old file keeps its
// tail). The bytes written; 0 when the file cannot be opened.
BRM_CAPI size_t brm_fs_write(const wchar_t* path, const char* data, size_t bytes, bool truncate);
// Deletes the folder (or file) and everything in it, silently and without
// undo. 1 on success (also when it was already gone), else 0; 0 for null.
BRM_CAPI int brm_fs_rmdirs(const wchar_t* path);
// The user's temporary folder with its trailing separator (read once).
BRM_CAPI const wchar_t* brm_fs_tmppath();
// Writes a temporary name "<folder><sep><prefix><pid hex><counter hex>.tmp"
// into dest (260 units). create = 0: the next counter, not created; returns
// the units written, or -1 when the name does not fit. create != 0: creates
// the file as a new empty file (up to 32 counters), returns the units
// written, 0 after 32 failures, -1 when the name does not fit (nothing is
// created then).
BRM_CAPI int brm_fs_tmpfile(wchar_t* dest, const wchar_t* folder, const wchar_t* prefix, int create);
// Starts a search for all entries of folder: 1 on success; 0 with the found
// name emptied on failure.
BRM_CAPI int brm_fs_find_first(BrmDir* find, const wchar_t* folder);
// Walks the folder tree, handing every entry ("." and ".." included, a
// folder before its contents) to the callback. The walk changes the process's
// current directory while it runs and restores it afterwards.
BRM_CAPI void brm_fs_search(const wchar_t* folder, BrmSearchCallback callback, void* user);

namespace Brm {

// The walk of brm_fs_search with a virtual member as callback.
class BRM_API CSearchDir {
 public:
  CSearchDir();
  CSearchDir(const CSearchDir&);
  CSearchDir& operator=(const CSearchDir&) = default;
  virtual void OnEntry(const BrmDir* entry, int depth, int* stop) = 0;
  void Search(const wchar_t* folder);

 protected:
  ~CSearchDir() = default;

 private:
  static void _Search(const BrmDir* entry, int depth, int* stop, void* user);
};

}  // namespace Brm
