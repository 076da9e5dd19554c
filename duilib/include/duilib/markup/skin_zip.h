// The skin-zip reader: a zip archive of layouts and images, read through
// minizip. A handle is opaque; null means no archive.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/unique_handle.h"

namespace DuiLib {

using HSKINZIP = void*;

HSKINZIP OpenSkinZip(const wchar_t* path);  // null when it cannot be opened
// An archive in memory; the block must outlive the handle.
HSKINZIP OpenSkinZip(const void* data, unsigned int length);
void CloseSkinZip(HSKINZIP zip);

struct SkinZipTraits {
  using Handle = HSKINZIP;
  static Handle Empty() noexcept { return nullptr; }
  static bool IsValid(Handle h) noexcept { return h != nullptr; }
  static void Close(Handle h) noexcept { CloseSkinZip(h); }
};
using UniqueSkinZip = platform::UniqueHandle<SkinZipTraits>;  // CloseSkinZip

enum class SkinZipEntry {
  kFound,     // `size` holds the uncompressed size
  kNotFound,  // no entry of that name (compared ignoring case)
};
// Looks the entry up and makes it the current one.
SkinZipEntry LocateSkinZipEntry(HSKINZIP zip, const wchar_t* name, unsigned long long& size);
// Extracts the current entry into `bytes` (already sized to the entry);
// false when the data cannot be inflated.
bool ExtractSkinZipEntry(HSKINZIP zip, std::vector<unsigned char>& bytes);

}  // namespace DuiLib
