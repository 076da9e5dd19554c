// One owning template for Windows handles, and an alias per handle kind
// named after the function that closes it.
//
// A UniqueHandle owns at most one handle and closes it exactly once: when it
// is destroyed, reset or assigned over. It is move-only. release() gives the
// handle up without closing it. put() is the out-parameter form: it closes
// what is held and returns the address to fill. Closing keeps the thread's
// last error intact, so a failure can be reported after cleanup.
//
// BSTRs, VARIANTs and interface pointers are owned by what mingw-w64 ships:
// _bstr_t, _variant_t (comutil.h) and Microsoft::WRL::ComPtr (wrl/client.h).
// mingw-w64's ComPtr::Attach adds a reference (unlike the documented one):
// hand a new reference over with ComPtr's constructor and a Release, or
// with an out-parameter (GetAddressOf, IID_PPV_ARGS).
#pragma once

#include <windows.h>
#include <objbase.h>

#include <utility>

namespace platform {

template <typename Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() noexcept = default;
  explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
  ~UniqueHandle() { reset(); }

  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Handle get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return Traits::IsValid(handle_); }

  void reset(Handle handle = Traits::Empty()) noexcept {
    Handle old = std::exchange(handle_, handle);
    if (Traits::IsValid(old)) {
      const DWORD lastError = ::GetLastError();
      Traits::Close(old);
      ::SetLastError(lastError);
    }
  }

  Handle release() noexcept { return std::exchange(handle_, Traits::Empty()); }

  Handle* put() noexcept {
    reset();
    return &handle_;
  }

 private:
  Handle handle_ = Traits::Empty();
};

// Kernel handles: both null and INVALID_HANDLE_VALUE mean "no handle".
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Empty() noexcept { return nullptr; }
  static bool IsValid(Handle h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) noexcept { ::CloseHandle(h); }
};

struct FindHandleTraits : KernelHandleTraits {
  static void Close(Handle h) noexcept { ::FindClose(h); }
};

struct RegKeyTraits {
  using Handle = HKEY;
  static Handle Empty() noexcept { return nullptr; }
  static bool IsValid(Handle h) noexcept { return h != nullptr; }
  static void Close(Handle h) noexcept { ::RegCloseKey(h); }
};

struct ModuleTraits {
  using Handle = HMODULE;
  static Handle Empty() noexcept { return nullptr; }
  static bool IsValid(Handle h) noexcept { return h != nullptr; }
  static void Close(Handle h) noexcept { ::FreeLibrary(h); }
};

struct WindowTraits {
  using Handle = HWND;
  static Handle Empty() noexcept { return nullptr; }
  static bool IsValid(Handle h) noexcept { return h != nullptr; }
  static void Close(Handle h) noexcept { ::DestroyWindow(h); }
};

template <typename T>
struct GdiObjectTraits {
  using Handle = T;
  static Handle Empty() noexcept { return nullptr; }
  static bool IsValid(Handle h) noexcept { return h != nullptr; }
  static void Close(Handle h) noexcept { ::DeleteObject(h); }
};

// Memory that a system function allocated for the caller, by the function
// that frees it; T is the pointer type (wchar_t*, LPWSTR*, PIDLIST_ABSOLUTE).
template <typename T>
struct LocalMemoryTraits {
  using Handle = T;
  static Handle Empty() noexcept { return nullptr; }
  static bool IsValid(Handle h) noexcept { return h != nullptr; }
  static void Close(Handle h) noexcept { ::LocalFree(reinterpret_cast<HLOCAL>(h)); }
};

// A movable block from GlobalAlloc (clipboard data, a stream's memory) until
// something else, such as the clipboard or a stream, takes it over.
struct GlobalMemoryTraits {
  using Handle = HGLOBAL;
  static Handle Empty() noexcept { return nullptr; }
  static bool IsValid(Handle h) noexcept { return h != nullptr; }
  static void Close(Handle h) noexcept { ::GlobalFree(h); }
};

template <typename T>
struct CoTaskMemoryTraits {
  using Handle = T;
  static Handle Empty() noexcept { return nullptr; }
  static bool IsValid(Handle h) noexcept { return h != nullptr; }
  static void Close(Handle h) noexcept {
    ::CoTaskMemFree(const_cast<void*>(reinterpret_cast<const void*>(h)));
  }
};

// A DC this code made (CreateCompatibleDC, CreateDC); a window's DC from
// GetDC is released to its window instead (WindowDC below).
struct DeviceContextTraits {
  using Handle = HDC;
  static Handle Empty() noexcept { return nullptr; }
  static bool IsValid(Handle h) noexcept { return h != nullptr; }
  static void Close(Handle h) noexcept { ::DeleteDC(h); }
};

// A view of a file mapping (MapViewOfFile).
struct MappedViewTraits {
  using Handle = void*;
  static Handle Empty() noexcept { return nullptr; }
  static bool IsValid(Handle h) noexcept { return h != nullptr; }
  static void Close(Handle h) noexcept { ::UnmapViewOfFile(h); }
};

using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;  // CloseHandle
using UniqueFindHandle = UniqueHandle<FindHandleTraits>;      // FindClose
using UniqueRegKey = UniqueHandle<RegKeyTraits>;              // RegCloseKey
using UniqueModule = UniqueHandle<ModuleTraits>;              // FreeLibrary
using UniqueWindow = UniqueHandle<WindowTraits>;              // DestroyWindow
using UniqueBrush = UniqueHandle<GdiObjectTraits<HBRUSH>>;    // DeleteObject
using UniqueFont = UniqueHandle<GdiObjectTraits<HFONT>>;      // DeleteObject
using UniqueBitmap = UniqueHandle<GdiObjectTraits<HBITMAP>>;  // DeleteObject
template <typename T>
using UniqueLocalMemory = UniqueHandle<LocalMemoryTraits<T>>;  // LocalFree
using UniqueGlobalMemory = UniqueHandle<GlobalMemoryTraits>;   // GlobalFree
template <typename T>
using UniqueCoTaskMemory = UniqueHandle<CoTaskMemoryTraits<T>>;  // CoTaskMemFree (also a shell PIDL)
using UniquePen = UniqueHandle<GdiObjectTraits<HPEN>>;           // DeleteObject
using UniqueRegion = UniqueHandle<GdiObjectTraits<HRGN>>;        // DeleteObject
using UniqueDC = UniqueHandle<DeviceContextTraits>;              // DeleteDC
using UniqueMappedView = UniqueHandle<MappedViewTraits>;         // UnmapViewOfFile

// The DC of a window, or of the screen for a null window, from GetDC until
// ReleaseDC gives it back to that window. Empty when GetDC failed.
class WindowDC {
 public:
  explicit WindowDC(HWND window) noexcept : window_(window), dc_(::GetDC(window)) {}
  ~WindowDC() {
    if (dc_ != nullptr) ::ReleaseDC(window_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;

  HDC get() const noexcept { return dc_; }
  explicit operator bool() const noexcept { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

}  // namespace platform
