// Receiving a source's events through its connection point.
//
//   class CWatcher {
//     HRESULT OnNewInspector(const platform::EventArgs& args);
//     HRESULT OnBeforeFolderSwitch(const platform::EventArgs& args);  // args.SetBool(1, true) cancels
//     platform::EventSubscription<CWatcher, outlook::InspectorsEvents> inspectors_{this,
//     kInspectorsHandlers};
//   };
//   static const platform::EventHandler<CWatcher> kInspectorsHandlers[] = {
//       {0xF001, &CWatcher::OnNewInspector}};
//   inspectors_.Advise(inspectorsCollection);
//
// The subscription owns a small sink object (an IDispatch that also answers
// the event interface's IID, as sources ask for it) and the connection: it
// finds the source's connection point by the event interface's IID and
// advises the sink on it. Invoke maps the DISPID to the owner's handler;
// unknown DISPIDs are answered S_OK and ignored.
//
// Unadvise runs exactly once per Advise: explicitly, on a new Advise, or in
// the destructor. A source that is already gone (its Unadvise fails) is not
// asked again. From Unadvise on the sink is cut off from its owner, so a
// source that still holds the sink and calls it never reaches a destroyed
// owner.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <cstddef>

#include "platform/com_object.h"
#include "platform/event_args.h"

namespace platform {

template <typename Owner>
struct EventHandler {
  DISPID id;
  HRESULT (Owner::*handler)(const EventArgs& args);
};

// The IDispatch that a source calls. Cut off (owner null) by Detach.
template <typename Owner, typename EventInterface>
class EventSinkObject : public ComObjectRoot, public EventInterface {
 public:
  EventSinkObject(Owner* owner, const EventHandler<Owner>* handlers, std::size_t count) noexcept
      : owner_(owner), handlers_(handlers), count_(count) {}

  static InterfaceTable Interfaces() {
    static constexpr InterfaceEntry kTable[] = {Implements<EventSinkObject, EventInterface>(),
                                                Implements<EventSinkObject, IDispatch, EventInterface>()};
    return kTable;
  }

  void Detach() noexcept { owner_ = nullptr; }

  STDMETHODIMP GetTypeInfoCount(UINT* count) noexcept override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) noexcept override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT*) noexcept override {
    if (result) ::VariantInit(result);
    if (owner_ == nullptr) return S_OK;
    for (std::size_t i = 0; i < count_; ++i) {
      if (handlers_[i].id != id) continue;
      try {
        return (owner_->*handlers_[i].handler)(EventArgs(params));
      } catch (...) {
        return E_UNEXPECTED;
      }
    }
    return S_OK;
  }

 private:
  Owner* owner_;  // not owned; null once detached
  const EventHandler<Owner>* handlers_;
  std::size_t count_;
};

template <typename Owner, typename EventInterface>
class EventSubscription {
 public:
  template <std::size_t N>
  EventSubscription(Owner* owner, const EventHandler<Owner> (&handlers)[N]) noexcept
      : owner_(owner), handlers_(handlers), count_(N) {}
  ~EventSubscription() { Unadvise(); }
  EventSubscription(const EventSubscription&) = delete;
  EventSubscription& operator=(const EventSubscription&) = delete;

  // Connects to `source` (ending any earlier connection first). Fails with
  // the source's answer when it has no connection point for the interface or
  // refuses the sink; nothing stays connected then.
  HRESULT Advise(IUnknown* source) noexcept {
    Unadvise();
    if (source == nullptr) return E_POINTER;
    Microsoft::WRL::ComPtr<IConnectionPointContainer> container;
    HRESULT hr = source->QueryInterface(IID_PPV_ARGS(&container));
    if (FAILED(hr)) return hr;
    Microsoft::WRL::ComPtr<IConnectionPoint> point;
    hr = container->FindConnectionPoint(__uuidof(EventInterface), &point);
    if (FAILED(hr)) return hr;
    if (!point) return E_POINTER;
    ComObject<Sink>* sink = nullptr;
    hr = ComObject<Sink>::CreateObject(&sink, owner_, handlers_, count_);
    if (FAILED(hr)) return hr;
    // mingw-w64's ComPtr::Attach adds a reference, so the creation
    // reference is handed over by construction and release instead.
    Microsoft::WRL::ComPtr<ComObject<Sink>> sinkOwner(sink);
    sink->Release();
    DWORD cookie = 0;
    hr = point->Advise(static_cast<EventInterface*>(sink), &cookie);
    if (FAILED(hr)) {
      sink->Detach();
      return hr;
    }
    point_ = std::move(point);
    sink_ = std::move(sinkOwner);
    cookie_ = cookie;
    return S_OK;
  }

  // Ends the connection; does nothing when there is none. The source's
  // answer is returned for the log, but the connection counts as ended.
  HRESULT Unadvise() noexcept {
    if (!point_) return S_FALSE;
    sink_->Detach();
    const HRESULT hr = point_->Unadvise(cookie_);
    point_.Reset();
    sink_.Reset();
    cookie_ = 0;
    return hr;
  }

  bool IsAdvised() const noexcept { return static_cast<bool>(point_); }

 private:
  using Sink = EventSinkObject<Owner, EventInterface>;

  Owner* owner_;  // not owned: the subscription is the owner's member
  const EventHandler<Owner>* handlers_;
  std::size_t count_;
  Microsoft::WRL::ComPtr<IConnectionPoint> point_;
  Microsoft::WRL::ComPtr<ComObject<Sink>> sink_;
  DWORD cookie_ = 0;
};

}  // namespace platform
