// COM object base: reference counting and QueryInterface from a table.
//
//   class CWidget : public platform::ComObjectRoot, public IWidget, public IOther {
//   public:
//     static platform::InterfaceTable Interfaces() {
//       static constexpr platform::InterfaceEntry kTable[] = {
//           platform::Implements<CWidget, IWidget>(),
//           platform::Implements<CWidget, IDispatch, IWidget>(),  // IDispatch through IWidget
//           platform::Implements<CWidget, IOther>()};
//       return kTable;
//     }
//     HRESULT FinalConstruct();  // optional
//     void FinalRelease();       // optional
//   };
//
//   Microsoft::WRL::ComPtr<IWidget> widget;
//   HRESULT hr = platform::ComObject<CWidget>::Create(&widget);
//
// CWidget itself stays abstract; ComObject<CWidget> is the only concrete
// class and implements IUnknown once for all its interfaces. IUnknown is
// answered through the table's first entry, so every query for IUnknown
// gives the same pointer (COM identity).
//
// Lifetime: Create runs FinalConstruct after the constructor, with one
// reference held so that a FinalConstruct that hands out and drops `this`
// does not destroy the object. FinalRelease runs once before the destructor:
// after the last Release, or when FinalConstruct failed. Each object holds
// the module's lock count while it lives (DllCanUnloadNow).
//
// Exceptions never leave Create or the IUnknown methods: a constructor or
// FinalConstruct that throws gives E_OUTOFMEMORY (std::bad_alloc) or
// E_UNEXPECTED.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <cstddef>
#include <new>
#include <utility>

#include "platform/com_module.h"

namespace platform {

struct InterfaceEntry {
  const IID& (*iid)();
  void* (*cast)(void* object);  // object is the implementing class, as void*
};

// The table of one class, from a static array.
class InterfaceTable {
 public:
  template <std::size_t N>
  constexpr InterfaceTable(const InterfaceEntry (&entries)[N]) noexcept : entries_(entries), count_(N) {}
  constexpr const InterfaceEntry* begin() const noexcept { return entries_; }
  constexpr const InterfaceEntry* end() const noexcept { return entries_ + count_; }

 private:
  const InterfaceEntry* entries_;
  std::size_t count_;
};

// The entry for interface `Interface` of class `T`, reached through the base
// `Via` when T derives from Interface along more than one path.
template <typename T, typename Interface, typename Via = Interface>
constexpr InterfaceEntry Implements() noexcept {
  return {[]() -> const IID& { return __uuidof(Interface); },
          [](void* object) -> void* {
            return static_cast<Interface*>(static_cast<Via*>(static_cast<T*>(object)));
          }};
}

// Default hooks; a class defines its own to hide them.
class ComObjectRoot {
 public:
  HRESULT FinalConstruct() noexcept { return S_OK; }
  void FinalRelease() noexcept {}

 protected:
  ComObjectRoot() = default;
  ~ComObjectRoot() = default;
  ComObjectRoot(const ComObjectRoot&) = delete;
  ComObjectRoot& operator=(const ComObjectRoot&) = delete;
};

// Looks `iid` up in `table` for `object`; answers IUnknown with the first
// entry. Adds a reference through `addRef` on success.
inline HRESULT QueryInterfaceFromTable(void* object, const InterfaceTable& table, REFIID iid,
                                       void** out) noexcept {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  const InterfaceEntry* first = table.begin();
  if (first == table.end()) return E_NOINTERFACE;
  if (::IsEqualIID(iid, IID_IUnknown)) {
    *out = first->cast(object);
  } else {
    for (const InterfaceEntry& entry : table) {
      if (::IsEqualIID(iid, entry.iid())) {
        *out = entry.cast(object);
        break;
      }
    }
  }
  if (*out == nullptr) return E_NOINTERFACE;
  static_cast<IUnknown*>(*out)->AddRef();
  return S_OK;
}

template <typename T>
class ComObject final : public T {
 public:
  template <typename... Args>
  explicit ComObject(Args&&... args) : T(std::forward<Args>(args)...) {
    ComModule::Lock();
  }

  ~ComObject() { ComModule::Unlock(); }

  // Makes an object, runs FinalConstruct and queries it for `iid`.
  template <typename... Args>
  static HRESULT CreateInstance(REFIID iid, void** out, Args&&... args) noexcept {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    ComObject* object = nullptr;
    HRESULT hr = Construct(&object, std::forward<Args>(args)...);
    if (FAILED(hr)) return hr;
    hr = object->QueryInterface(iid, out);
    object->Release();  // the construction reference; `out` holds its own
    return hr;
  }

  // The typed form: `*out` receives the interface of its own type.
  template <typename Interface, typename... Args>
  static HRESULT Create(Interface** out, Args&&... args) noexcept {
    return CreateInstance(__uuidof(Interface), reinterpret_cast<void**>(out), std::forward<Args>(args)...);
  }

  // The object itself, with one reference the caller owns (for classes
  // whose owner calls members that are on no interface).
  template <typename... Args>
  static HRESULT CreateObject(ComObject** out, Args&&... args) noexcept {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    return Construct(out, std::forward<Args>(args)...);
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) noexcept override {
    return QueryInterfaceFromTable(static_cast<T*>(this), T::Interfaces(), iid, out);
  }
  STDMETHODIMP_(ULONG) AddRef() noexcept override {
    return static_cast<ULONG>(::InterlockedIncrement(&refs_));
  }
  STDMETHODIMP_(ULONG) Release() noexcept override {
    const LONG left = ::InterlockedDecrement(&refs_);
    if (left == 0) Destroy(this);
    return static_cast<ULONG>(left);
  }

 private:
  template <typename... Args>
  static HRESULT Construct(ComObject** out, Args&&... args) noexcept {
    ComObject* object = nullptr;
    try {
      object = new ComObject(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_UNEXPECTED;
    }
    object->refs_ = 1;
    HRESULT hr = E_UNEXPECTED;
    try {
      hr = object->T::FinalConstruct();
    } catch (const std::bad_alloc&) {
      hr = E_OUTOFMEMORY;
    } catch (...) {
      hr = E_UNEXPECTED;
    }
    if (FAILED(hr)) {
      // References FinalConstruct handed out and dropped have come back; any
      // it kept are the caller's fault, and the object goes regardless.
      Destroy(object);
      return hr;
    }
    *out = object;
    return S_OK;
  }

  static void Destroy(ComObject* object) noexcept {
    // Guards against a FinalRelease that takes and drops a reference.
    object->refs_ = 1L << 28;
    try {
      object->T::FinalRelease();
    } catch (...) {
    }
    delete object;
  }

  volatile LONG refs_ = 0;
};

}  // namespace platform
