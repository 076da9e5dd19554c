/*
 * Deletes the product's log files, chat databases and settings files, and removes a folder or file
 * only after its path is found to lie inside the resolved product folder. BrmFileFinder walks a
 * folder and collects full paths; BatchDelete passes these to Delete one by one, while CleanDir
 * empties a tree by itself and calls DeleteDir at the end. CleanLog and ResetAppData sit on top
 * and choose the folder and the filter. Results are 1 for "gone" and 0 for "something is left"; a
 * failure within one batch or folder does not stop the deletions after it, but it is carried up to
 * the caller.
 */
#include <windows.h>

#include <wchar.h>

#include <string>

#include <brm/app/client_info.h>
#include <brm/files/file_name.h>
#include <brm/files/fs.h>
#include <brm/logging/log_gc.h>
#include <brm/text/text_functions.h>

#include "contained_path.h"
#include "folder_entries.h"

namespace Brm {

namespace {

// The domains of the meeting service (its settings file) and of its chat
// service (the per-account folders and databases).
const wchar_t kServiceDomain[] = L"meeting.parlanten.com";
const wchar_t kChatDomain[] = L"chat.parlanten.com";

// CleanLog indexes this table with the LogType itself, so the order has to follow the enum from
// LOG_KIVO to LOG_PHONE_SIP; a swapped entry would delete another type's logs. The names are
// compared with digits already removed, so an entry that contains a digit could never match.
const char* const kLogPatterns[] = {
    "Kivo.exe___.log", "Kivo.exe____Video.log", "PixShare.dll----as.log", "monitor_Kivo___.log",
    "Kivo___.log",     "kkhost_.log",           "Kivo.exe____Assist.log", "kivophonesip__.log",
};

std::wstring Text(const CStringT<wchar_t>& text) {
  return std::wstring(text.c_str(), text.GetLength());
}

// An empty folder stays empty: a lone backslash would name the root of the current drive.
std::wstring WithSeparator(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

// The resolved product folder, within which alone the cleaner deletes.
std::wstring ProductRoot() {
  CFileName product;
  product.GetSpecialDirectory(CFileName::PRODUCT_HOME, 0);
  return detail::ResolvedRoot(Text(product));
}

bool IsFolder(const WIN32_FIND_DATAW& data) {
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsLinkEntry(const WIN32_FIND_DATAW& data) {
  return detail::IsLink(data.dwFileAttributes);
}

}  // namespace

// Reduces numbered file names to one form: "Kivo.exe_12_34_5.log" becomes "Kivo.exe___.log", the
// first entry of kLogPatterns. Only the digits 0 to 9 are dropped; the underscores between them
// stay and are part of the comparison.
CStringT<wchar_t> RemoveDigits(const CStringT<wchar_t>& name) {
  std::wstring text = Text(name);
  std::wstring kept;
  for (wchar_t unit : text)
    if (unit < L'0' || unit > L'9') kept += unit;
  return CStringT<wchar_t>(kept.c_str());
}

BrmFileFinder::BrmFileFinder() : recursive_(0) {}

BrmFileFinder::BrmFileFinder(const CStringT<wchar_t>& folder, int recursive)
    : folder_(WithSeparator(Text(folder)).c_str()), recursive_(recursive) {}

BrmFileFinder::BrmFileFinder(const BrmFileFinder& other) = default;
BrmFileFinder& BrmFileFinder::operator=(const BrmFileFinder& other) = default;
BrmFileFinder::~BrmFileFinder() {}

// Appends to `found` and never clears it, which lets the inner finders of a recursive walk add to
// the same list. In a recursive walk a folder is entered and its own name is not matched.
template <typename Match>
void BrmFileFinder::Walk(const Match& match, std::vector<CStringT<wchar_t>>& found) {
  if (folder_.IsEmpty()) return;
  const std::wstring folder = Text(folder_);
  detail::ForEachEntry(folder, [&](const WIN32_FIND_DATAW& data) {
    if (recursive_ && IsFolder(data)) {
      // A folder link would lead the walk, and the deletions after it,
      // outside the folder.
      if (IsLinkEntry(data)) return;
      // The constructor adds the separator again: from "C:\logs\" the entry "a" gives an inner
      // folder "C:\logs\a\" and paths such as "C:\logs\a\x.log".
      BrmFileFinder inner(CStringT<wchar_t>((folder + data.cFileName).c_str()), recursive_);
      inner.Walk(match, found);
      return;
    }
    if (match(data.cFileName)) found.push_back(CStringT<wchar_t>((folder + data.cFileName).c_str()));
  });
}

// A pattern matches anywhere in the name and case counts: ".db" also finds "a.db.bak".
void BrmFileFinder::Find(const std::vector<CStringT<wchar_t>>& patterns,
                         std::vector<CStringT<wchar_t>>& found) {
  Walk(
      [&](const wchar_t* name) {
        for (const CStringT<wchar_t>& pattern : patterns) {
          // An empty pattern would match every name.
          if (!pattern.IsEmpty() && wcsstr(name, pattern.c_str())) return true;
        }
        return false;
      },
      found);
}

// Here the whole normalized name has to equal `name`, not just contain it. Without a normalizer
// nothing is found.
void BrmFileFinder::Find(const CStringT<wchar_t>& name, BrmNameNormalizer normalizer,
                         std::vector<CStringT<wchar_t>>& found) {
  if (!normalizer) return;
  Walk([&](const wchar_t* entry) { return normalizer(CStringT<wchar_t>(entry)) == name.c_str(); }, found);
}

void BrmFileFinder::Find(const CStringT<wchar_t>&, std::vector<CStringT<wchar_t>>& found) {
  Walk([](const wchar_t*) { return false; }, found);
}

BrmLogGC::BrmLogGC() {}
BrmLogGC::BrmLogGC(const BrmLogGC&) {}
BrmLogGC& BrmLogGC::operator=(const BrmLogGC&) {
  return *this;
}
BrmLogGC::~BrmLogGC() {}

// A file that is already missing counts as deleted, so cleaning twice succeeds twice. A path
// outside the product folder gives 0 and is left alone.
int BrmLogGC::Delete(const CStringT<wchar_t>& path) {
  if (path.IsEmpty()) return 0;
  // Cleared first, so that an error of an earlier call never reads as
  // "already gone".
  ::SetLastError(0);
  if (brm_safe_path(path.c_str())) {
    if (!detail::StaysInside(Text(path), ProductRoot())) return 0;
    if (::DeleteFileW(path.c_str())) return 1;
  }
  const DWORD error = ::GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == 1026 ? 1 : 0;
}

// Removes an empty folder only, since RemoveDirectoryW refuses one with contents; CleanDir
// therefore empties it first. A folder that does not exist counts as removed.
int BrmLogGC::DeleteDir(const CStringT<wchar_t>& path) {
  const std::wstring folder = Text(path);
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == 1026 ? 1 : 0;
  }
  if (detail::IsLink(attributes) || !detail::StaysInside(folder, ProductRoot())) return 0;
  ::SetLastError(0);
  if (::RemoveDirectoryW(folder.c_str())) return 1;
  const DWORD error = ::GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == 1026 ? 1 : 0;
}

int BrmLogGC::BatchDelete(const CStringT<wchar_t>& folder, const std::vector<CStringT<wchar_t>>& patterns,
                          int recursive) {
  if (folder.IsEmpty()) return 0;
  std::vector<CStringT<wchar_t>> found;
  // The list is complete before the first deletion, so the walk never runs over a folder that is
  // changing under it. An empty list leaves the result at 1.
  BrmFileFinder(folder, recursive).Find(patterns, found);
  int result = 1;
  for (const CStringT<wchar_t>& path : found)
    if (!Delete(path)) result = 0;
  return result;
}

int BrmLogGC::BatchDelete(const CStringT<wchar_t>& folder, const CStringT<wchar_t>& name,
                          BrmNameNormalizer normalizer, int recursive) {
  if (folder.IsEmpty()) return 0;
  std::vector<CStringT<wchar_t>> found;
  BrmFileFinder(folder, recursive).Find(name, normalizer, found);
  int result = 1;
  for (const CStringT<wchar_t>& path : found)
    if (!Delete(path)) result = 0;
  return result;
}

// Works depth first. With `removeFolder` 0 the files of the whole tree go but the folders stay. An
// empty path counts as nothing to do and gives 1, whereas BatchDelete gives 0 for it.
int BrmLogGC::CleanDir(const CStringT<wchar_t>& folderText, int removeFolder) {
  if (folderText.IsEmpty()) return 1;
  const std::wstring folder = WithSeparator(Text(folderText));
  // A folder that is itself a link is not entered: its contents lie
  // elsewhere.
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (detail::IsLink(attributes)) return 0;
  int result = 1;
  detail::ForEachEntry(folder, [&](const WIN32_FIND_DATAW& data) {
    const CStringT<wchar_t> path((folder + data.cFileName).c_str());
    if (IsLinkEntry(data)) {
      result = 0;  // left in place, and with it the folders above it
    } else if (IsFolder(data)) {
      if (!CleanDir(path, removeFolder)) result = 0;
    } else if (!Delete(path)) {
      result = 0;
    }
  });
  // The folder goes only when everything below it went. The final separator is cut off first:
  // "C:\data\" has 8 units and the first 7 give "C:\data".
  if (result && removeFolder)
    result = DeleteDir(CStringT<wchar_t>(folder.substr(0, folder.size() - 1).c_str()));
  return result;
}

int BrmLogGC::CleanLog(LogType type) {
  CStringT<wchar_t> logs;
  GetLogFullPath(logs, 0);
  if (logs.IsEmpty()) return 0;
  if (type >= LOG_KIVO && type <= LOG_PHONE_SIP)
    return BatchDelete(logs, CStringT<wchar_t>(kLogPatterns[type]), &RemoveDigits, 0);
  // The name is appended directly, so this relies on GetLogFullPath giving a path that ends in a
  // separator.
  if (type == LOG_AUDIO_TEST) return CleanDir(logs + L"audio_test", 1);
  return 0;
}

int BrmLogGC::ResetAppData(int everything) {
  CFileName data;
  data.GetSpecialDirectory(CFileName::PRODUCT_DATA, 1);
  if (data.IsEmpty()) return 0;
  if (everything) return CleanDir(data, 1);
  // The chat databases go first, and if one of them cannot be deleted the settings files are not
  // touched.
  const int chats = DeleteKivoXmppDBFiles();
  if (!chats) return 0;
  return DeleteKivoGeneralSettingsFiles();
}

int BrmLogGC::DeleteKivoXmppDBFiles() {
  CFileName data;
  data.GetSpecialDirectory(CFileName::PRODUCT_DATA, 1);
  if (data.IsEmpty()) return 0;
  const std::wstring folder = WithSeparator(Text(data));
  const std::wstring account = std::wstring(L"@") + kChatDomain;
  // As substrings these also catch files with a longer ending, such as a "-journal" beside the
  // database. The first does not cover the other two, because ".sync" and ".asyn" stand between
  // the domain and ".db".
  const std::vector<CStringT<wchar_t>> patterns = {
      CStringT<wchar_t>((account + L".db").c_str()),
      CStringT<wchar_t>((account + L".sync.db").c_str()),
      CStringT<wchar_t>((account + L".asyn.db").c_str()),
  };
  int result = 1;
  detail::ForEachEntry(folder, [&](const WIN32_FIND_DATAW& entry) {
    // Only real folders directly below the data folder whose name contains "@" and the chat domain
    // are taken as account folders; with none present the result stays 1.
    if (!IsFolder(entry) || IsLinkEntry(entry) || !wcsstr(entry.cFileName, account.c_str())) return;
    if (!BatchDelete(CStringT<wchar_t>((folder + entry.cFileName + L"\\").c_str()), patterns, 0)) result = 0;
  });
  return result;
}

int BrmLogGC::DeleteKivoGeneralSettingsFiles() {
  CFileName data;
  data.GetSpecialDirectory(CFileName::PRODUCT_DATA, 1);
  if (data.IsEmpty()) return 0;
  const std::wstring folder = WithSeparator(Text(data));
  int result = 1;
  // All three are tried even when one fails; a missing one is no failure, as Delete reports it as
  // gone.
  for (const std::wstring& name :
       {std::wstring(L"kivous.db"), std::wstring(L"client.config"), std::wstring(kServiceDomain) + L".ini"}) {
    if (!Delete(CStringT<wchar_t>((folder + name).c_str()))) result = 0;
  }
  return result;
}

}  // namespace Brm
