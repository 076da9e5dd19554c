// Streams over a copy, in memory, of bytes, a resource or a whole file, as
// GDI+ and OLE read pictures from. The stream owns its movable global block
// and frees it when released; every function gives null on failure.
#pragma once

#include <windows.h>

#include <objidl.h>
#include <wrl/client.h>

#include <cstring>

#include "platform/unique_handle.h"

namespace platform {

// A stream over a new block of `size` bytes that `fill(void*)` writes whole;
// a false `fill` gives null.
template <typename Fill>
Microsoft::WRL::ComPtr<IStream> MemoryStreamFilledBy(DWORD size, Fill fill) {
  if (size == 0) return nullptr;
  UniqueGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE, size));
  if (!block) return nullptr;
  void* target = ::GlobalLock(block.get());
  if (target == nullptr) return nullptr;
  const bool filled = fill(target);
  ::GlobalUnlock(block.get());
  Microsoft::WRL::ComPtr<IStream> stream;
  if (!filled || FAILED(::CreateStreamOnHGlobal(block.get(), TRUE, &stream))) return nullptr;
  block.release();  // the stream frees it
  return stream;
}

inline Microsoft::WRL::ComPtr<IStream> MemoryStreamOfBytes(const void* bytes, DWORD size) {
  if (bytes == nullptr) return nullptr;
  return MemoryStreamFilledBy(size, [bytes, size](void* target) {
    std::memcpy(target, bytes, size);
    return true;
  });
}

// Null also when the resource is missing or empty.
inline Microsoft::WRL::ComPtr<IStream> MemoryStreamOfResource(HMODULE module, const wchar_t* name,
                                                              const wchar_t* type) {
  HRSRC found = ::FindResourceW(module, name, type);
  if (found == nullptr) return nullptr;
  HGLOBAL loaded = ::LoadResource(module, found);
  return MemoryStreamOfBytes(loaded != nullptr ? ::LockResource(loaded) : nullptr,
                             ::SizeofResource(module, found));
}

// The file is read whole while others may read and write it; null also when
// it is missing, empty, or larger than one read can take.
inline Microsoft::WRL::ComPtr<IStream> MemoryStreamOfFile(const wchar_t* path) {
  if (path == nullptr || *path == L'\0') return nullptr;
  UniqueKernelHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr));
  if (!file) return nullptr;
  LARGE_INTEGER size = {};
  if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > 0x7FFFFFFF) return nullptr;
  const DWORD length = static_cast<DWORD>(size.QuadPart);
  return MemoryStreamFilledBy(length, [&file, length](void* target) {
    DWORD read = 0;
    return ::ReadFile(file.get(), target, length, &read, nullptr) && read == length;
  });
}

}  // namespace platform
