// Reading a whole file into memory in one piece, for the toolkit's loaders of
// images, layouts and notes.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

namespace DuiLib {

enum class WholeFileRead {
  kRead,        // `bytes` holds the whole file
  kCannotOpen,  // missing, shared away, or its size cannot be had
  kEmpty,
  kTooLarge,  // refused before anything is read
  kNoMemory,
  kShortRead,  // the read failed or gave fewer bytes than the file's size
};

// Reads the file at `path`, opened for reading with the share mode `share`
// (as CreateFileW takes it), into `bytes`. Files larger than `maxSize` bytes
// (at most 4 GiB - 1, what one read can give) are refused. On any failure
// `bytes` is left empty. The file is closed before returning; never throws.
WholeFileRead ReadWholeFile(const wchar_t* path, DWORD share, size_t maxSize, std::vector<BYTE>& bytes);

}  // namespace DuiLib
