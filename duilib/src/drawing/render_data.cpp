// Raw data of images and layouts from a file, the skin zip or a resource.
#include <climits>
#include <vector>

#include "duilib/core/whole_file.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/markup/skin_zip.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// A new[] copy of `size` bytes and a NUL after them.
LPBYTE CopyWithTerminator(const void* bytes, DWORD size) {
  LPBYTE data = new BYTE[static_cast<size_t>(size) + 1];
  memcpy(data, bytes, size);
  data[size] = 0;
  return data;
}

// Skin files larger than this are refused before anything is read.
constexpr unsigned long long kMaxDataSize = 64ULL * 1024 * 1024;

}  // namespace

bool CRenderEngine::LoadDataFromFile(LPCWSTR path, LPBYTE& data, DWORD& size) {
  data = nullptr;
  size = 0;
  std::vector<BYTE> bytes;
  if (ReadWholeFile(path, FILE_SHARE_READ, kMaxDataSize, bytes) != WholeFileRead::kRead) return false;
  size = static_cast<DWORD>(bytes.size());
  data = CopyWithTerminator(bytes.data(), size);
  return true;
}

bool CRenderEngine::LoadDataFromZip(LPCWSTR archive, LPCWSTR entry, LPBYTE& data, DWORD& size) {
  data = nullptr;
  size = 0;
  HSKINZIP zip = CPaintManagerUI::GetResourceZipHandle();
  UniqueSkinZip opened;  // an archive opened for this call only
  if (zip == nullptr) {
    opened.reset(OpenSkinZip(archive));
    zip = opened.get();
  }
  if (zip == nullptr) return false;
  bool ok = false;
  unsigned long long length = 0;
  if (LocateSkinZipEntry(zip, entry, length) == SkinZipEntry::kFound && length > 0 &&
      length <= kMaxDataSize) {
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    if (ExtractSkinZipEntry(zip, bytes)) {
      data = CopyWithTerminator(bytes.data(), static_cast<DWORD>(length));
      size = static_cast<DWORD>(length);
      ok = true;
    }
  }
  return ok;
}

bool CRenderEngine::LoadDataFromResource(HINSTANCE instance, LPCWSTR type, LPCWSTR name, LPBYTE& data,
                                         DWORD& size) {
  data = nullptr;
  size = 0;
  HRSRC resource = ::FindResourceW(instance, name, type);
  if (resource == nullptr) return false;
  HGLOBAL loaded = ::LoadResource(instance, resource);
  const DWORD length = ::SizeofResource(instance, resource);
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr || length == 0) return false;
  data = CopyWithTerminator(bytes, length);
  size = length;
  return true;
}

}  // namespace DuiLib
