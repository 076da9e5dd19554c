/*
 * Opens a zip archive by wide path through minizip, finds entries by name ignoring case, and
 * unpacks them into a vector sized by the caller. The handle carries the state between calls:
 * locating selects the current entry, and extraction reads whichever entry is current. The handle
 * belongs to the caller until it is closed.
 */
#include "duilib/skin_zip.h"

#include <minizip/unzip.h>
// iowin32.h needs zlib's declarations first.
#include <minizip/iowin32.h>

#include <climits>
#include <string>

namespace DuiLib {
namespace {

std::string ToUtf8(const wchar_t* text) {
  const int needed = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::string();
  std::string utf8(static_cast<size_t>(needed), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), needed, nullptr, nullptr);
  // Drops the terminator that the -1 length made the conversion count.
  utf8.resize(static_cast<size_t>(needed) - 1);
  return utf8;
}

constexpr int kIgnoreCase = 2;  // unzLocateFile: compare names ignoring case

}  // namespace

HSKINZIP OpenSkinZip(const wchar_t* path) {
  if (path == nullptr) return nullptr;
  zlib_filefunc64_def files;
  fill_win32_filefunc64W(&files);  // wide paths, Win32 file API
  return unzOpen2_64(path, &files);
}

void CloseSkinZip(HSKINZIP zip) {
  if (zip != nullptr) unzClose(zip);
}

// On success the entry is selected for ExtractSkinZipEntry, and size tells how large its vector
// must be. On failure size is 0.
SkinZipEntry LocateSkinZipEntry(HSKINZIP zip, const wchar_t* name, unsigned long long& size) {
  size = 0;
  if (zip == nullptr || name == nullptr) return SkinZipEntry::kNotFound;
  if (unzLocateFile(zip, ToUtf8(name).c_str(), kIgnoreCase) != UNZ_OK) return SkinZipEntry::kNotFound;
  unz_file_info64 info = {};
  if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return SkinZipEntry::kNotFound;
  }
  size = info.uncompressed_size;
  return SkinZipEntry::kFound;
}

bool ExtractSkinZipEntry(HSKINZIP zip, std::vector<unsigned char>& bytes) {
  if (zip == nullptr || bytes.size() > static_cast<size_t>(UINT_MAX)) return false;
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  size_t done = 0;
  int read = 0;
  // Continues after short reads, each time asking only for the part still unfilled. For an empty
  // vector nothing is read.
  while (done < bytes.size() && (read = unzReadCurrentFile(zip, bytes.data() + done,
                                                           static_cast<unsigned>(bytes.size() - done))) > 0) {
    done += static_cast<size_t>(read);
  }
  const int closed = unzCloseCurrentFile(zip);
  // A checksum failure after the last byte shows up when the entry is closed.
  return read >= 0 && done == bytes.size() && closed == UNZ_OK;
}

}  // namespace DuiLib
