#include "mailaddin/startup/picture_resource.h"

#include <ocidl.h>
#include <olectl.h>
#include <wrl/client.h>

#include <cstring>

#include "platform/memory_stream.h"

namespace {

constexpr DWORD kFileHeaderSize = 14;
constexpr DWORD kHeadersSize = kFileHeaderSize + sizeof(BITMAPINFOHEADER);  // 54

void PutUInt32(BYTE* at, DWORD value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>((value >> (8 * i)) & 0xFF);
}

}  // namespace

DWORD BitmapPixelOffset(const BITMAPINFOHEADER& header) {
  if (header.biPlanes != 1) return kHeadersSize;
  DWORD entries = 0;
  if (header.biClrUsed != 0) {
    entries = header.biClrUsed;
  } else if (header.biBitCount >= 1 && header.biBitCount <= 8) {
    entries = 1u << header.biBitCount;
  }
  return kHeadersSize + entries * sizeof(RGBQUAD);
}

HRESULT GetPictureObject(HMODULE module, UINT id, IDispatch** picture) {
  if (picture == nullptr) return S_OK;
  *picture = nullptr;
  if (module == nullptr) return S_OK;
  HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), RT_BITMAP);
  if (found == nullptr) return S_OK;
  HGLOBAL loaded = ::LoadResource(module, found);
  const BYTE* bits = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
  const DWORD size = ::SizeofResource(module, found);
  // The header fields below are read from the resource itself.
  if (bits == nullptr || size < sizeof(BITMAPINFOHEADER)) return S_OK;

  const DWORD fileSize = size + kFileHeaderSize;
  BITMAPINFOHEADER header;
  std::memcpy(&header, bits, sizeof(header));
  // The resource is a bitmap file without its file header: put one before it.
  const Microsoft::WRL::ComPtr<IStream> stream = platform::MemoryStreamFilledBy(fileSize, [&](void* target) {
    BYTE* file = static_cast<BYTE*>(target);
    std::memset(file, 0, kFileHeaderSize);
    file[0] = 'B';
    file[1] = 'M';
    PutUInt32(file + 2, fileSize);
    PutUInt32(file + 10, BitmapPixelOffset(header));
    std::memcpy(file + kFileHeaderSize, bits, size);
    return true;
  });
  if (!stream) return S_OK;
  // IPictureDisp: the same picture object as IPicture, and the interface
  // that really is an IDispatch, as the ribbon takes it.
  ::OleLoadPicture(stream.Get(), static_cast<LONG>(fileSize), FALSE, IID_IPictureDisp,
                   reinterpret_cast<void**>(picture));
  return S_OK;
}
