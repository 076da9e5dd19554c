/*
 * Puts a byte string into a new, randomly named .html file that lasts no longer than its object
 * needs it. Write first removes the object's former file, then creates, fills and closes the new
 * one and reopens it for reading. path_ is what Delete removes and guard_ is the handle held
 * meanwhile. Delete runs at the start of a Write, after a failed write or reopening and in the
 * destructor, so an object tracks at most one file.
 */
#include "mailaddin/body/temp_html_file.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cwchar>

#include "wlog/wlog.h"

namespace {

using Handle = platform::UniqueHandle<platform::KernelHandleTraits>;

bool WriteAll(HANDLE file, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - written, 1u << 20));
    DWORD done = 0;
    // A write that reports success but moves no bytes counts as a failure; otherwise the loop
    // would never end.
    if (!::WriteFile(file, bytes.data() + written, chunk, &done, nullptr) || done == 0) return false;
    written += done;
  }
  return true;
}

}  // namespace

CTempHtmlFile::~CTempHtmlFile() {
  Delete();
}

std::wstring CTempHtmlFile::RandomName() {
  // Two version-4 GUIDs: 244 random bits from the system's generator.
  GUID guids[2];
  if (FAILED(::CoCreateGuid(&guids[0])) || FAILED(::CoCreateGuid(&guids[1]))) return std::wstring();
  std::wstring name;
  for (const GUID& guid : guids) {
    wchar_t text[33];
    std::swprintf(text, 33, L"%08lX%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
                  guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6],
                  guid.Data4[7]);
    name += text;
  }
  return name;
}

bool CTempHtmlFile::Write(const std::wstring& folder, const std::string& bytes) {
  Delete();
  const std::wstring name = RandomName();
  if (name.empty() || folder.empty()) return false;
  std::wstring path = folder;
  if (path.back() != L'\\') path += L'\\';
  path += name + L".html";

  {
    Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) {
      WLOG(0) << L"cannot create the temporary file: " << ::GetLastError();
      return false;
    }
    path_ = path;  // from here on it is ours to delete
    if (!WriteAll(file.get(), bytes) || !::FlushFileBuffers(file.get())) {
      WLOG(0) << L"cannot write the temporary file: " << ::GetLastError();
      // Opened without sharing, the handle must be closed first, or DeleteFileW in Delete fails.
      file.reset();
      Delete();
      return false;
    }
  }
  // Sharing reads alone lets other programs open the file but not change or delete it while guard_
  // is held, so Delete lets guard_ go first.
  guard_.reset(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!guard_) {
    WLOG(0) << L"cannot hold the temporary file: " << ::GetLastError();
    Delete();
    return false;
  }
  return true;
}

void CTempHtmlFile::Delete() {
  guard_.reset();
  if (path_.empty()) return;
  if (!::DeleteFileW(path_.c_str())) {
    WLOG(0) << L"cannot delete the temporary file: " << ::GetLastError();
  }
  path_.clear();
}
