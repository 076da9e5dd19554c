// Base of the stand-in host's automation objects, made as
// platform::ComObject<T> by MakeHostObject.
//
// Each object answers IDispatch by name from a table of its members (names
// compared without case, as automation does). Its interface table (the
// Interfaces() that ComObject asks for, built with the helpers below) holds
// IDispatch, the object's published interface id, which gives the same
// IDispatch, and IConnectionPointContainer for an object that raises events:
// one connection point per event interface, whose sinks are called through
// IDispatch::Invoke by DISPID.
//
// Exceptions never leave Invoke: a member that throws answers E_FAIL.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>
#include <wrl/client.h>

#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "dispatch_args.h"
#include "office/outlook_interfaces.h"
#include "platform/com_object.h"

struct HostMember {
  const wchar_t* name;
  DISPID id;
};

// The outcome of one event: how many sinks were called, and Cancel as the
// host read it back after the last of them.
struct EventOutcome {
  int sinks = 0;
  bool cancelled = false;
};

class CHostObject : public platform::ComObjectRoot, public IDispatch, public IConnectionPointContainer {
 public:
  CHostObject(const CHostObject&) = delete;
  CHostObject& operator=(const CHostObject&) = delete;

  // IUnknown, once for both interfaces: platform::ComObject implements it.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override = 0;
  STDMETHODIMP_(ULONG) AddRef() override = 0;
  STDMETHODIMP_(ULONG) Release() override = 0;

  // IDispatch
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argError) override;

  // IConnectionPointContainer
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override;
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

  IDispatch* AsDispatch() { return static_cast<IDispatch*>(this); }

  // Calls every sink advised for `eventIid` with `args` in declaration order
  // (borrowed: the caller keeps owning what they hold). With `withCancel` a
  // VARIANT_BOOL Cancel, false at first, is passed by reference as the last
  // argument; every sink sees what the sinks before it left there.
  EventOutcome Fire(REFIID eventIid, DISPID id, std::vector<VARIANT> args, bool withCancel);

 protected:
  explicit CHostObject(std::initializer_list<HostMember> members, std::initializer_list<IID> eventIids = {});
  virtual ~CHostObject();

  // Gets, puts or calls member `id`. `flags` are Invoke's flags; a put has
  // its value in args.PutValue(). Unknown ids answer DISP_E_MEMBERNOTFOUND.
  virtual HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) = 0;

  static bool IsGet(WORD flags) { return (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) != 0; }
  static bool IsPut(WORD flags) { return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0; }

 private:
  class CConnectionPoint;

  std::vector<HostMember> members_;
  std::vector<CConnectionPoint*> points_;  // owned; their references count on this object
};

// Interface tables of host objects: IDispatch, the published interface
// (answered with the same IDispatch) and, for an event source, the
// connection-point container.
template <typename T>
constexpr platform::InterfaceEntry DispatchEntry() {
  return platform::Implements<T, IDispatch, CHostObject>();
}
template <typename T, typename Published>
constexpr platform::InterfaceEntry PublishedEntry() {
  return {[]() -> const IID& { return __uuidof(Published); },
          [](void* object) -> void* {
            return static_cast<IDispatch*>(static_cast<CHostObject*>(static_cast<T*>(object)));
          }};
}
template <typename T>
constexpr platform::InterfaceEntry EventSourceEntry() {
  return platform::Implements<T, IConnectionPointContainer, CHostObject>();
}

template <typename T>
platform::InterfaceTable DispatchInterfaces() {
  static constexpr platform::InterfaceEntry kTable[] = {DispatchEntry<T>()};
  return kTable;
}
template <typename T, typename Published>
platform::InterfaceTable PublishedInterfaces() {
  static constexpr platform::InterfaceEntry kTable[] = {DispatchEntry<T>(), PublishedEntry<T, Published>()};
  return kTable;
}
template <typename T>
platform::InterfaceTable EventSourceInterfaces() {
  static constexpr platform::InterfaceEntry kTable[] = {DispatchEntry<T>(), EventSourceEntry<T>()};
  return kTable;
}
template <typename T, typename Published>
platform::InterfaceTable PublishedEventSourceInterfaces() {
  static constexpr platform::InterfaceEntry kTable[] = {DispatchEntry<T>(), PublishedEntry<T, Published>(),
                                                        EventSourceEntry<T>()};
  return kTable;
}

// Creates a host object of type T with one reference, held by the ComPtr.
// Throws std::bad_alloc when it cannot be made.
template <typename T, typename... Args>
Microsoft::WRL::ComPtr<T> MakeHostObject(Args&&... args) {
  platform::ComObject<T>* raw = nullptr;
  if (FAILED(platform::ComObject<T>::CreateObject(&raw, std::forward<Args>(args)...))) throw std::bad_alloc();
  // mingw-w64's ComPtr::Attach adds a reference, so the creation reference
  // is handed over by construction and release instead.
  Microsoft::WRL::ComPtr<T> object(raw);
  raw->Release();
  return object;
}
