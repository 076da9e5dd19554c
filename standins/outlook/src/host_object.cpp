/*
 * Answers automation calls from a member table and carries events out to connected sinks. Inward,
 * GetIDsOfNames turns a name into an id, and Invoke wraps the arguments and hands them to the
 * derived class's InvokeMember. Outward, a client gets a connection point by event IID from
 * FindConnectionPoint and advises a sink on it; Fire later calls the sinks of that point through
 * IDispatch. The points live and die with their object and count references on it.
 */
#include "host_object.h"

#include <oleauto.h>

#include <utility>

using Microsoft::WRL::ComPtr;

// One connection point of an object: its sinks by cookie. Its references are
// the owning object's, so that a sink's hold on the point keeps the object.
class CHostObject::CConnectionPoint final : public IConnectionPoint {
 public:
  CConnectionPoint(CHostObject* owner, const IID& iid) : owner_(owner), iid_(iid) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
      *object = static_cast<IConnectionPoint*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return owner_->AsDispatch()->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return owner_->AsDispatch()->Release(); }

  STDMETHODIMP GetConnectionInterface(IID* iid) override {
    if (iid == nullptr) return E_POINTER;
    *iid = iid_;
    return S_OK;
  }
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override {
    if (container == nullptr) return E_POINTER;
    *container = owner_;
    owner_->AsDispatch()->AddRef();
    return S_OK;
  }
  // Cookies start at 1 and go up with each successful Advise, so 0 is not handed out first and
  // Unadvise does not free a number for reuse. The same sink advised twice gets two entries and is
  // called twice.
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
    if (sink == nullptr || cookie == nullptr) return E_POINTER;
    // A sink answers the event interface or, at least, IDispatch; both are
    // called through IDispatch::Invoke.
    ComPtr<IDispatch> dispatch;
    // The event interface's pointer is stored as an IDispatch, which holds because event
    // interfaces are dispinterfaces.
    if (FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(dispatch.GetAddressOf()))) &&
        FAILED(sink->QueryInterface(IID_PPV_ARGS(&dispatch)))) {
      return CONNECT_E_CANNOTCONNECT;
    }
    *cookie = ++lastCookie_;
    sinks_.push_back({*cookie, dispatch});
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD cookie) override {
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
      if (it->cookie == cookie) {
        sinks_.erase(it);
        return S_OK;
      }
    }
    return CONNECT_E_NOCONNECTION;
  }
  STDMETHODIMP EnumConnections(IEnumConnections** connections) override {
    if (connections) *connections = nullptr;
    return E_NOTIMPL;
  }

  const IID& iid() const { return iid_; }

  // A copy, so that a sink may unadvise while it is called.
  std::vector<ComPtr<IDispatch>> Sinks() const {
    std::vector<ComPtr<IDispatch>> sinks;
    for (const Sink& sink : sinks_) sinks.push_back(sink.dispatch);
    return sinks;
  }

 private:
  struct Sink {
    DWORD cookie;
    ComPtr<IDispatch> dispatch;
  };
  CHostObject* owner_;  // not owned: the point lives inside it
  IID iid_;
  DWORD lastCookie_ = 0;
  std::vector<Sink> sinks_;
};

CHostObject::CHostObject(std::initializer_list<HostMember> members, std::initializer_list<IID> eventIids)
    : members_(members) {
  for (const IID& iid : eventIids) points_.push_back(new CConnectionPoint(this, iid));
}

CHostObject::~CHostObject() {
  // The points have no reference count of their own, so they are deleted directly; this also
  // releases the sinks still advised.
  for (CConnectionPoint* point : points_) delete point;
}

STDMETHODIMP CHostObject::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

STDMETHODIMP CHostObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

// Only names[0] is looked up; any further name makes the call fail even when the member was found.
// With two names, ids[0] may hold the member's id while ids[1] is DISPID_UNKNOWN and the result is
// DISP_E_UNKNOWNNAME.
STDMETHODIMP CHostObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  HRESULT hr = S_OK;
  ids[0] = DISPID_UNKNOWN;
  for (const HostMember& member : members_) {
    if (names[0] && ::lstrcmpiW(member.name, names[0]) == 0) ids[0] = member.id;
  }
  if (ids[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  // Named arguments are not supported: their ids stay unknown.
  for (UINT i = 1; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

STDMETHODIMP CHostObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                 EXCEPINFO*, UINT*) {
  // The result counts as uninitialised on entry: its old content is overwritten, not freed, and it
  // stays VT_EMPTY if the member fails before setting it.
  if (result) ::VariantInit(result);
  try {
    return InvokeMember(id, flags, CDispatchArgs(params), result);
  } catch (...) {
    return E_FAIL;
  }
}

STDMETHODIMP CHostObject::EnumConnectionPoints(IEnumConnectionPoints** points) {
  if (points) *points = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CHostObject::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (point == nullptr) return E_POINTER;
  *point = nullptr;
  for (CConnectionPoint* candidate : points_) {
    if (candidate->iid() == iid) {
      *point = candidate;
      // This reference lands on the whole object, which thus outlives the caller's use of the
      // point.
      candidate->AddRef();
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

EventOutcome CHostObject::Fire(REFIID eventIid, DISPID id, std::vector<VARIANT> args, bool withCancel) {
  EventOutcome outcome;
  CConnectionPoint* point = nullptr;
  for (CConnectionPoint* candidate : points_) {
    if (candidate->iid() == eventIid) point = candidate;
  }
  if (point == nullptr) return outcome;

  VARIANT_BOOL cancel = VARIANT_FALSE;
  if (withCancel) {
    VARIANT byRef;
    V_VT(&byRef) = VT_BOOL | VT_BYREF;
    // Sinks write straight into this local, so the pointer is good only until Fire returns.
    V_BOOLREF(&byRef) = &cancel;
    args.push_back(byRef);
  }
  // DISPPARAMS holds arguments last to first: for BeforeDelete(Item, Cancel), rgvarg[0] is Cancel
  // and rgvarg[1] is Item.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr,
                       static_cast<UINT>(reversed.size()), 0};
  ComPtr<IDispatch> self(AsDispatch());  // a sink may drop the last other reference
  // The loop runs over a snapshot: a sink unadvised during the event is still called this time,
  // and one added waits for the next event.
  for (const ComPtr<IDispatch>& sink : point->Sinks()) {
    VARIANT ignored;
    ::VariantInit(&ignored);
    // The HRESULT is not looked at, so outcome.sinks counts the calls made, failed ones included.
    sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &ignored, nullptr, nullptr);
    ::VariantClear(&ignored);
    ++outcome.sinks;
  }
  // Any nonzero value cancels, so a sink that writes 1 instead of VARIANT_TRUE (-1) is honoured
  // too.
  outcome.cancelled = cancel != VARIANT_FALSE;
  return outcome;
}
