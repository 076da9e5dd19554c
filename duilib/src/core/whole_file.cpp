/*
 * Reads a file into a byte vector in one call and reports the outcome as a WholeFileRead value;
 * the caller's vector holds data only when the result is kRead.
 */
#include "duilib/core/whole_file.h"

#include <algorithm>
#include <new>

#include "platform/unique_handle.h"

namespace DuiLib {

WholeFileRead ReadWholeFile(const wchar_t* path, DWORD share, size_t maxSize, std::vector<BYTE>& bytes) {
  bytes.clear();
  if (path == nullptr) return WholeFileRead::kCannotOpen;
  platform::UniqueKernelHandle file(
      ::CreateFileW(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return WholeFileRead::kCannotOpen;
  LARGE_INTEGER size = {};
  if (!::GetFileSizeEx(file.get(), &size)) return WholeFileRead::kCannotOpen;
  if (size.QuadPart == 0) return WholeFileRead::kEmpty;
  // ReadFile takes its length as a DWORD, so a larger maxSize is capped at MAXDWORD.
  const unsigned long long limit = std::min<unsigned long long>(maxSize, MAXDWORD);
  if (static_cast<unsigned long long>(size.QuadPart) > limit) return WholeFileRead::kTooLarge;
  // Filled separately and swapped in at the end, so a partial read never reaches the caller. A
  // file that shrinks after the size query ends as kShortRead.
  std::vector<BYTE> content;
  try {
    content.resize(static_cast<size_t>(size.QuadPart));
  } catch (const std::bad_alloc&) {
    return WholeFileRead::kNoMemory;
  }
  DWORD read = 0;
  if (!::ReadFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &read, nullptr) ||
      read != content.size()) {
    return WholeFileRead::kShortRead;
  }
  bytes.swap(content);
  return WholeFileRead::kRead;
}

}  // namespace DuiLib
