#include "log_fallback.h"

#include <wchar.h>

#include <sstream>

#include <brm/app/system_info.h>
#include <brm/files/fs.h>
#include <brm/text/a2b.h>
#include <brm/text/cstring.h>
#include <brm/text/md5.h>

#include "contained_path.h"
#include "log_line.h"
#include "log_lock.h"

namespace logging {

namespace {

const char kNoteStart[] = "] The log file ";
const char kNoteGoesTo[] = "; its lines go to ";
const char kNoteEnd[] = " instead";
// A note names two paths; one this long is none of ours.
const DWORD kLongestNote = 0x10000;

// Read (its note) and cut; never shared for deletion.
const DWORD kAccess = FILE_READ_DATA | FILE_WRITE_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
const DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

std::string Utf8(const std::wstring& text) {
  return Brm::A2BT<65001, wchar_t, char>(text.c_str()).c_str();
}

std::wstring TemporaryFolder() {
  const wchar_t* temp = brm_fs_tmppath();
  return temp ? Brm::detail::WithoutFinalSeparator(temp) : std::wstring();
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether the file's first line is a note of the log naming a fallback
// called `name` (its folder may be spelled in other ways).
bool StartsWithNote(HANDLE file, const std::wstring& name) {
  std::string head(kLongestNote, '\0');
  OVERLAPPED start = {};
  DWORD read = 0;
  if (!::ReadFile(file, &head[0], kLongestNote, &read, &start)) return false;
  head.resize(read);
  const size_t end = head.find('\n');
  if (end == std::string::npos) return false;
  const std::string line = head.substr(0, end);
  return line[0] == '[' && line.find(kNoteStart) != std::string::npos &&
         line.find(kNoteGoesTo) != std::string::npos && EndsWith(line, "\\" + Utf8(name) + kNoteEnd);
}

// Whether the file that opening `path` gave is the log's own fallback: a
// plain file in the temporary folder under that name, which no other name
// (a hard link) leads to, empty or begun by a note of the log. A link at the
// name resolves elsewhere, or shows as a link.
bool IsOwnFallback(HANDLE file, const std::wstring& path) {
  BY_HANDLE_FILE_INFORMATION information = {};
  if (!::GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
      information.nNumberOfLinks != 1)
    return false;
  const std::wstring folder = Brm::detail::ResolvedPath(TemporaryFolder());
  const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
  if (folder.empty() || _wcsicmp(Brm::detail::FinalPath(file).c_str(), (folder + L"\\" + name).c_str()) != 0)
    return false;
  return (information.nFileSizeHigh == 0 && information.nFileSizeLow == 0) || StartsWithNote(file, name);
}

}  // namespace

std::wstring FallbackPathOf(const std::wstring& family) {
  const std::wstring folder = TemporaryFolder();
  if (folder.empty()) return std::wstring();
  // The user is part of the name: a temporary folder may be shared.
  const std::wstring key = std::wstring(Brm::GetUserSID().c_str()) + L"|" + FamilyKey(family);
  const Brm::CStringT<wchar_t> digest = Brm::KMMD5Hex(Brm::CStringT<wchar_t>(key.c_str()));
  return folder + L"\\BrmLog." + digest.c_str() + L".log";
}

platform::UniqueKernelHandle OpenFallbackFile(const std::wstring& path) {
  if (path.empty()) return platform::UniqueKernelHandle();
  // Made new, it is the log's: nothing stood at the name, not even a link.
  platform::UniqueKernelHandle file(::CreateFileW(path.c_str(), kAccess, kShare, nullptr, CREATE_NEW,
                                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                                  nullptr));
  if (file || ::GetLastError() != ERROR_FILE_EXISTS) return file;
  file.reset(::CreateFileW(path.c_str(), kAccess, kShare, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (file && !IsOwnFallback(file.get(), path)) file.reset();
  return file;
}

std::string FallbackNote(const std::wstring& logPath, const char* reason, DWORD error,
                         const std::wstring& fallbackPath) {
  std::ostringstream note;
  note << "The log file " << Utf8(logPath) << " " << reason << " (error " << error << ")" << kNoteGoesTo
       << Utf8(fallbackPath) << kNoteEnd;
  return MakeLogLine(LOG_WARNING, __FILE__, __LINE__, note.str());
}

std::wstring GetLogFallbackPath(const wchar_t* family) {
  return FallbackPathOf(family ? family : L"");
}

}  // namespace logging
