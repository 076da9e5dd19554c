/*
 * Reads and writes whole files as raw bytes, tests whether a path exists and finds the running
 * program's folder.
 */
#include "test_support/files.h"

#include <windows.h>

#include "platform/unique_handle.h"

namespace test_support {

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  const platform::UniqueKernelHandle file(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  // A write that stops short counts as a failure too.
  return ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

std::string ReadBytes(const std::wstring& path) {
  // Sharing all access lets this read a file that another handle still holds open for writing.
  const platform::UniqueKernelHandle file(
      ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string bytes;
  // A file that cannot be opened reads the same as an empty one.
  if (!file) return bytes;
  char chunk[4096];
  DWORD read = 0;
  while (::ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
  return bytes;
}

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring program(path);
  // C:\a\b.exe gives C:\a, without the trailing backslash.
  return program.substr(0, program.find_last_of(L'\\'));
}

}  // namespace test_support
