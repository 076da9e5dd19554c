#include "meetplanner/windows/memory_stream.h"

#include <cstring>
#include <functional>

#include "platform/unique_handle.h"

namespace {

// A stream over a new block of `size` bytes that `fill` writes.
Microsoft::WRL::ComPtr<IStream> StreamOnNewBlock(DWORD size, const std::function<bool(void*)>& fill) {
  platform::UniqueGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE, size));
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

}  // namespace

Microsoft::WRL::ComPtr<IStream> MemoryStreamOfResource(HMODULE module, const wchar_t* name,
                                                       const wchar_t* type) {
  HRSRC found = ::FindResourceW(module, name, type);
  if (found == nullptr) return nullptr;
  const DWORD size = ::SizeofResource(module, found);
  HGLOBAL loaded = ::LoadResource(module, found);
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr || size == 0) return nullptr;
  return StreamOnNewBlock(size, [bytes, size](void* target) {
    std::memcpy(target, bytes, size);
    return true;
  });
}

Microsoft::WRL::ComPtr<IStream> MemoryStreamOfFile(const wchar_t* path) {
  if (path == nullptr) return nullptr;
  platform::UniqueKernelHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                  nullptr, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr));
  if (!file) return nullptr;
  LARGE_INTEGER size = {};
  if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > 0x7FFFFFFF) return nullptr;
  const DWORD length = static_cast<DWORD>(size.QuadPart);
  return StreamOnNewBlock(length, [&file, length](void* target) {
    DWORD read = 0;
    return ::ReadFile(file.get(), target, length, &read, nullptr) && read == length;
  });
}
