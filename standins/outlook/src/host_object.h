// Base of the stand-in host's automation objects.
//
// Each object answers IDispatch by name from a table of its members (names
// compared without case, as automation does) and QueryInterface for IUnknown,
// IDispatch and its published interface id, which gives the same IDispatch.
// An object that raises events also answers IConnectionPointContainer with one
// connection point per event interface; sinks are called through
// IDispatch::Invoke by DISPID.
//
// Exceptions never leave Invoke: a member that throws answers E_FAIL.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "dispatch_args.h"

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

class CHostObject : public IDispatch, public IConnectionPointContainer {
public:
  CHostObject(const CHostObject&) = delete;
  CHostObject& operator=(const CHostObject&) = delete;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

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

  // Calls every sink advised for `eventIid` with the arguments in declaration
  // order. When `cancel` is given it is passed by reference as the last
  // argument and read back after each sink.
  EventOutcome Fire(REFIID eventIid, DISPID id, std::vector<VARIANT> args, bool withCancel);

protected:
  CHostObject(REFIID publishedIid, std::initializer_list<HostMember> members,
              std::initializer_list<IID> eventIids = {});
  virtual ~CHostObject();

  // Gets, puts or calls member `id`. `flags` are Invoke's flags; a put has
  // its value in args.PutValue(). Unknown ids answer DISP_E_MEMBERNOTFOUND.
  virtual HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) = 0;

  // Further interfaces an object answers (an Office vtable interface over the
  // same object); the result is AddRef'ed by QueryInterface.
  virtual void* QueryExtra(REFIID) { return nullptr; }

  static bool IsGet(WORD flags) { return (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) != 0; }
  static bool IsPut(WORD flags) { return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0; }

private:
  class CConnectionPoint;

  LONG references_ = 1;
  IID publishedIid_;
  std::vector<HostMember> members_;
  std::vector<CConnectionPoint*> points_;  // owned; their references count on this object
};

// Creates a host object of type T with one reference, held by the ComPtr.
template <typename T, typename... Args>
Microsoft::WRL::ComPtr<T> MakeHostObject(Args&&... args) {
  Microsoft::WRL::ComPtr<T> object;
  object.Attach(new T(std::forward<Args>(args)...));
  return object;
}
