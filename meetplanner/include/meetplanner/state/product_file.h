// The component's files in the per-user product folder.
//
// A file is read whole (UTF-16 after FF FE, else UTF-8) and written as
// UTF-8 without a mark. A write goes to a temporary file beside the target
// and then replaces it in one step, so a reader sees the old file or the new
// one, never a part; a write that fails leaves the old file as it was and
// removes the temporary one.
#pragma once

#include <string>

#include "brm/text/cstring.h"

enum class ProductFileState {
  kRead,       // the file was there and was read (it may be empty)
  kMissing,    // no such file
  kUnreadable  // the folder or the file could not be had
};

// Reads `leaf` of the product folder into `text` (emptied first).
ProductFileState ReadProductFile(const wchar_t* leaf, Brm::CStringT<wchar_t>* text);

// Replaces `leaf` of the product folder with `utf8`. False, with a log line,
// when the folder cannot be had or the file cannot be written or replaced.
bool WriteProductFile(const wchar_t* leaf, const std::string& utf8);

// Removes `leaf` of the product folder; true when it is gone (or was never
// there).
bool RemoveProductFile(const wchar_t* leaf);

// Moves `leaf` of the product folder, a file the component refused to
// read, out of the way of the one written next: it keeps its bytes under
// the first free name of "<name>.refused.<ext>", "<name>.refused-2.<ext>"
// and so on, and the log names it. True when the file was moved (or was
// never there, or is empty); false, with a log line, when it is still in
// place.
bool SetAsideProductFile(const wchar_t* leaf);

// The full path of `leaf` in the product folder, empty when it cannot be had.
Brm::CStringT<wchar_t> ProductFilePath(const wchar_t* leaf);
