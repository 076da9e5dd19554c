/*
 * Opens zip archives from a memory block or a wide path through minizip, finds entries by name and
 * unpacks them into a vector. The memory variant supplies its own stream callbacks, which share
 * one MemoryStream per opened stream. Locating makes an entry the archive's current one, and
 * extraction reads that current entry, so the calls must come in this order on the same handle.
 * The caller closes the handle when done.
 */
#include "duilib/markup/skin_zip.h"

#include <minizip/unzip.h>
// iowin32.h needs zlib's declarations first.
#include <minizip/iowin32.h>

#include <climits>
#include <cstring>
#include <new>
#include <string>

namespace DuiLib {
namespace {

std::string ToUtf8(const wchar_t* text) {
  const int needed = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::string();
  std::string utf8(static_cast<size_t>(needed), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), needed, nullptr, nullptr);
  // The length -1 makes the count include the terminator: L"a.png" needs 6 bytes, and the string
  // is cut back to 5.
  utf8.resize(static_cast<size_t>(needed) - 1);
  return utf8;
}

constexpr int kIgnoreCase = 2;  // unzLocateFile: compare names ignoring case

// An archive read from a memory block that the caller keeps alive.
struct MemoryStream {
  const unsigned char* data;
  ZPOS64_T size;
  ZPOS64_T position;
};

// Makes a separate cursor starting at 0 from the block passed as opaque; the path argument is
// ignored. MemoryClose deletes the object, and a failed allocation returns null.
voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void*, int) {
  const auto* block = static_cast<const MemoryStream*>(opaque);
  return new (std::nothrow) MemoryStream{block->data, block->size, 0};
}

uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* memory = static_cast<MemoryStream*>(stream);
  // Cannot wrap, because reads and seeks keep position at or below size.
  const ZPOS64_T left = memory->size - memory->position;
  // A request past the end is shortened: with 10 bytes left and 64 asked for, 10 are copied and
  // returned.
  const uLong count = left < size ? static_cast<uLong>(left) : size;
  memcpy(buffer, memory->data + memory->position, count);
  memory->position += count;
  return count;
}

// Reporting zero bytes written makes the archive read-only.
uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong) {
  return 0;
}

ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream) {
  return static_cast<MemoryStream*>(stream)->position;
}

long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* memory = static_cast<MemoryStream*>(stream);
  ZPOS64_T base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      base = 0;
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = memory->position;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = memory->size;
      break;
    default:
      return -1;
  }
  // Comparing with the remaining distance avoids overflow in base + offset. With size 100 and
  // position 40, a SEEK_CUR offset of 60 lands on the end, and 61 is refused with the position
  // unchanged.
  if (offset > memory->size - base) return -1;
  memory->position = base + offset;
  return 0;
}

int ZCALLBACK MemoryClose(voidpf, voidpf stream) {
  delete static_cast<MemoryStream*>(stream);
  return 0;
}

int ZCALLBACK MemoryError(voidpf, voidpf) {
  return 0;
}

}  // namespace

HSKINZIP OpenSkinZip(const void* data, unsigned int length) {
  if (data == nullptr || length == 0) return nullptr;
  // The reader copies the callbacks; the block description is read only
  // while the archive is opened (each opened stream keeps its own).
  MemoryStream block = {static_cast<const unsigned char*>(data), length, 0};
  // The block serves both as the path argument, which MemoryOpen ignores, and as the opaque
  // pointer it reads.
  zlib_filefunc64_def files = {MemoryOpen, MemoryRead,  MemoryWrite, MemoryTell,
                               MemorySeek, MemoryClose, MemoryError, &block};
  return unzOpen2_64(&block, &files);
}

HSKINZIP OpenSkinZip(const wchar_t* path) {
  if (path == nullptr) return nullptr;
  zlib_filefunc64_def files;
  fill_win32_filefunc64W(&files);  // wide paths, Win32 file API
  return unzOpen2_64(path, &files);
}

void CloseSkinZip(HSKINZIP zip) {
  if (zip != nullptr) unzClose(zip);
}

// Makes the entry current for ExtractSkinZipEntry and reports its unpacked size, which the caller
// uses to size the vector. The size stays 0 on every failure.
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

// The vector's size on entry decides how many bytes are read; it is never resized here. The
// UINT_MAX limit keeps the cast of the remaining length from cutting it off.
bool ExtractSkinZipEntry(HSKINZIP zip, std::vector<unsigned char>& bytes) {
  if (zip == nullptr || bytes.size() > static_cast<size_t>(UINT_MAX)) return false;
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  size_t done = 0;
  int read = 0;
  // One call may deliver less than asked, so reading goes on until the vector is full, the entry
  // ends (0) or an error comes back (negative). An empty vector skips the loop and leaves read at
  // 0.
  while (done < bytes.size() && (read = unzReadCurrentFile(zip, bytes.data() + done,
                                                           static_cast<unsigned>(bytes.size() - done))) > 0) {
    done += static_cast<size_t>(read);
  }
  // Closed even after a read error, so that the handle can open another entry.
  const int closed = unzCloseCurrentFile(zip);
  // A checksum failure after the last byte shows up when the entry is closed.
  return read >= 0 && done == bytes.size() && closed == UNZ_OK;
}

}  // namespace DuiLib
