/*
 * Checks that EventSubscription connects an owner to a COM connection point, passes events on by
 * DISPID and ends the connection whichever side goes first. CEventSource plays the host: it keeps
 * the sinks given to Advise, counts the calls and fires events through Invoke. CWatcher owns a
 * subscription whose handler table leads two DISPIDs to methods that record what arrived. The
 * tests compare both records, and the fixture's last Release shows whether a reference to the
 * source was left behind.
 */
#include <windows.h>
#include <ocidl.h>
#include <olectl.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/com_object.h"
#include "platform/event_sink.h"
#include "test_interfaces.h"

namespace {

using Microsoft::WRL::ComPtr;

constexpr DISPID kItemAdd = 0xF001;
constexpr DISPID kBeforeDelete = 0xFA75;
// Absent from CWatcher's handler table, so firing it must leave the watcher untouched.
constexpr DISPID kNotHandled = 0xF00F;

// A host-like event source with one connection point for ITestEvents. It
// asks each sink for the event interface, as hosts do. Once Disconnect has
// run it is "gone": Unadvise fails, and (like a misbehaving host) it keeps
// the sinks it held.
class CEventSource : public platform::ComObjectRoot,
                     public IConnectionPointContainer,
                     public IConnectionPoint {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CEventSource, IConnectionPointContainer>(),
        platform::Implements<CEventSource, IConnectionPoint>()};
    return kTable;
  }

  int advises = 0;
  // Counts attempts, including those refused once the source is gone, so tests can tell whether a
  // subscription asks twice.
  int unadvises = 0;
  bool gone = false;

  size_t SinkCount() const { return sinks_.size(); }
  void Disconnect() { gone = true; }

  // Fires `id` at every sink with `args` (natural order).
  void Fire(DISPID id, std::vector<VARIANT> args) {
    // DISPPARAMS holds its arguments last first: {item, name} is sent as {name, item}. The copies
    // are shallow, so the caller still owns any string or object inside.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // Walks the live map, so a handler must not unadvise during the call: erasing the current
    // entry would invalidate the iterator.
    for (auto& [cookie, sink] : sinks_)
      sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  }

  // Not implemented, so a subscription has to find its connection point through
  // FindConnectionPoint.
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
    *point = nullptr;
    // The out pointer is already null here, so a refused interface leaves no stale pointer with
    // the caller. On success the caller gets a reference of its own to release.
    if (!::IsEqualIID(iid, __uuidof(ITestEvents))) return CONNECT_E_NOCONNECTION;
    *point = this;
    (*point)->AddRef();
    return S_OK;
  }

  STDMETHODIMP GetConnectionInterface(IID* iid) override {
    *iid = __uuidof(ITestEvents);
    return S_OK;
  }
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override {
    *container = this;
    (*container)->AddRef();
    return S_OK;
  }
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
    ++advises;
    ComPtr<IDispatch> events;
    if (FAILED(sink->QueryInterface(__uuidof(ITestEvents), reinterpret_cast<void**>(events.GetAddressOf()))))
      return CONNECT_E_CANNOTCONNECT;
    *cookie = nextCookie_++;
    // Keeps the reference QueryInterface returned, so the sink lives until Unadvise erases the
    // entry or the source itself is destroyed.
    sinks_[*cookie] = events;
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD cookie) override {
    ++unadvises;
    // Returns before the erase, so the sink stays in the map and can still be fired at.
    if (gone) return CO_E_OBJNOTCONNECTED;
    // erase returns the number of entries removed: 1 for a known cookie, 0 for an unknown or
    // already used one.
    return sinks_.erase(cookie) ? S_OK : CONNECT_E_NOCONNECTION;
  }
  STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

 private:
  std::map<DWORD, ComPtr<IDispatch>> sinks_;
  // Starts at 1, so the first connection does not get 0 as its cookie.
  DWORD nextCookie_ = 1;
};

// An owner of a subscription, as an add-in object would be.
class CWatcher {
 public:
  CWatcher() : events_(this, kHandlers) {}

  HRESULT OnItemAdd(const platform::EventArgs& args) {
    ++calls;
    // Index 0 is the first argument in natural order, although Fire sends them reversed. The
    // pointer is stored without a reference and may just be compared, not called.
    item = args.Dispatch(0);
    // A null string is recorded as "(none)", since std::wstring cannot be assigned from a null
    // pointer.
    name = args.String(1) ? args.String(1) : L"(none)";
    return S_OK;
  }
  HRESULT OnBeforeDelete(const platform::EventArgs& args) {
    ++calls;
    // Assigned on each call, so a false from a later event replaces an earlier true.
    cancelWritten = args.SetBool(1, true);
    return S_OK;
  }

  platform::EventSubscription<CWatcher, ITestEvents>& Events() { return events_; }

  int calls = 0;
  IDispatch* item = nullptr;
  std::wstring name;
  bool cancelWritten = false;

 private:
  static const platform::EventHandler<CWatcher> kHandlers[2];
  // Declared last, so it is destroyed first and ends the connection while the fields the handlers
  // write to still exist.
  platform::EventSubscription<CWatcher, ITestEvents> events_;
};

const platform::EventHandler<CWatcher> CWatcher::kHandlers[2] = {{kItemAdd, &CWatcher::OnItemAdd},
                                                                 {kBeforeDelete, &CWatcher::OnBeforeDelete}};

// Borrows the object without AddRef. The result must not go to VariantClear, which would release a
// reference that was never taken; with the made-up pointer used below it would crash.
VARIANT Dispatch(IDispatch* object) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = object;
  return v;
}

// Borrows the text as well: whoever allocated the BSTR frees it after the event.
VARIANT String(BSTR text) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = text;
  return v;
}

// Points at the caller's variable, which must outlive the event, since the handler writes its
// answer there.
VARIANT BoolRef(VARIANT_BOOL* value) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_BOOL | VT_BYREF;
  v.pboolVal = value;
  return v;
}

class EventSinkTest : public ::testing::Test {
 protected:
  // Gives the concrete object with one reference, so the tests can reach Fire and the counters,
  // which no interface offers.
  void SetUp() override { ASSERT_EQ(platform::ComObject<CEventSource>::CreateObject(&source_), S_OK); }
  // A test's locals are gone by now, so the fixture's reference must be the last one. A leak in
  // Advise or Unadvise shows here as a count above 0.
  void TearDown() override { EXPECT_EQ(source_->Release(), 0u) << "a reference to the source was kept"; }

  platform::ComObject<CEventSource>* source_ = nullptr;
};

TEST_F(EventSinkTest, ReceivesEventsByDispidWithTheirArguments) {
  CWatcher watcher;
  // The source has two interface bases; the cast names the one whose pointer is passed.
  ASSERT_EQ(watcher.Events().Advise(static_cast<IConnectionPointContainer*>(source_)), S_OK);
  EXPECT_TRUE(watcher.Events().IsAdvised());

  BSTR name = ::SysAllocString(L"Weekly");
  IDispatch* item = reinterpret_cast<IDispatch*>(0x1234);  // passed through, never called
  source_->Fire(kItemAdd, {Dispatch(item), String(name)});
  ::SysFreeString(name);
  EXPECT_EQ(watcher.calls, 1);
  EXPECT_EQ(watcher.item, item);
  EXPECT_EQ(watcher.name, L"Weekly");

  source_->Fire(kNotHandled, {});
  EXPECT_EQ(watcher.calls, 1);
}

TEST_F(EventSinkTest, CancelIsWrittenBackThroughItsReference) {
  CWatcher watcher;
  ASSERT_EQ(watcher.Events().Advise(static_cast<IConnectionPointContainer*>(source_)), S_OK);
  VARIANT_BOOL cancel = VARIANT_FALSE;
  source_->Fire(kBeforeDelete, {Dispatch(nullptr), BoolRef(&cancel)});
  EXPECT_TRUE(watcher.cancelWritten);
  // VARIANT_TRUE is -1, not 1, so the exact value is compared.
  EXPECT_EQ(cancel, VARIANT_TRUE);

  // A Cancel passed by value cannot be written and is left alone.
  VARIANT byValue;
  ::VariantInit(&byValue);
  byValue.vt = VT_BOOL;
  byValue.boolVal = VARIANT_FALSE;
  source_->Fire(kBeforeDelete, {Dispatch(nullptr), byValue});
  EXPECT_FALSE(watcher.cancelWritten);

  // A Cancel inside a VARIANT passed by reference is written there.
  VARIANT held;
  ::VariantInit(&held);
  held.vt = VT_BOOL;
  held.boolVal = VARIANT_FALSE;
  VARIANT byVariantRef;
  ::VariantInit(&byVariantRef);
  byVariantRef.vt = VT_VARIANT | VT_BYREF;
  // One level deeper than before: the argument points to `held`, and the flag inside `held` has to
  // change.
  byVariantRef.pvarVal = &held;
  source_->Fire(kBeforeDelete, {Dispatch(nullptr), byVariantRef});
  EXPECT_TRUE(watcher.cancelWritten);
  EXPECT_EQ(held.boolVal, VARIANT_TRUE);
}

TEST_F(EventSinkTest, OwnerGoingFirstUnadvisesOnce) {
  {
    CWatcher watcher;
    ASSERT_EQ(watcher.Events().Advise(static_cast<IConnectionPointContainer*>(source_)), S_OK);
    EXPECT_EQ(source_->SinkCount(), 1u);
    EXPECT_EQ(watcher.Events().Unadvise(), S_OK);
    EXPECT_FALSE(watcher.Events().IsAdvised());
    // S_FALSE says there was nothing left to end. Neither this call nor the destructor asks the
    // source again, so its counter stays at 1.
    EXPECT_EQ(watcher.Events().Unadvise(), S_FALSE);
  }
  EXPECT_EQ(source_->unadvises, 1);
  EXPECT_EQ(source_->SinkCount(), 0u);

  {
    CWatcher watcher;
    ASSERT_EQ(watcher.Events().Advise(static_cast<IConnectionPointContainer*>(source_)), S_OK);
  }
  EXPECT_EQ(source_->unadvises, 2) << "the destructor ends the connection";
  EXPECT_EQ(source_->SinkCount(), 0u);
}

TEST_F(EventSinkTest, SourceGoneFirstIsAskedOnceAndCannotReachTheOwnerAfterwards) {
  // On the heap, so that the owner can be destroyed in mid-test while the source lives on.
  auto watcher = std::make_unique<CWatcher>();
  ASSERT_EQ(watcher->Events().Advise(static_cast<IConnectionPointContainer*>(source_)), S_OK);
  source_->Disconnect();
  // The source's error is passed on, but the subscription counts as ended all the same, so the
  // destructor makes no second attempt.
  EXPECT_EQ(watcher->Events().Unadvise(), CO_E_OBJNOTCONNECTED);
  EXPECT_FALSE(watcher->Events().IsAdvised());
  watcher.reset();
  EXPECT_EQ(source_->unadvises, 1);

  // The gone source kept the sink and calls it: nothing reaches the freed owner.
  ASSERT_EQ(source_->SinkCount(), 1u);
  // The source's reference keeps the sink alive longer than its owner. The sink must have let go
  // of the owner by now, or this call would use freed memory.
  source_->Fire(kItemAdd, {Dispatch(nullptr), String(nullptr)});
}

TEST_F(EventSinkTest, AdviseAgainEndsTheEarlierConnection) {
  CWatcher watcher;
  ASSERT_EQ(watcher.Events().Advise(static_cast<IConnectionPointContainer*>(source_)), S_OK);
  ASSERT_EQ(watcher.Events().Advise(static_cast<IConnectionPointContainer*>(source_)), S_OK);
  EXPECT_EQ(source_->advises, 2);
  // The second Advise ends the first connection: two advises less one unadvise leave one sink, so
  // the event below arrives once and not twice.
  EXPECT_EQ(source_->unadvises, 1);
  EXPECT_EQ(source_->SinkCount(), 1u);
  source_->Fire(kItemAdd, {Dispatch(nullptr), String(nullptr)});
  EXPECT_EQ(watcher.calls, 1);
}

TEST_F(EventSinkTest, SourceWithoutTheConnectionPointLeavesNothingAdvised) {
  CWatcher watcher;

  // An object that is no connection-point container.
  class CNoEvents : public platform::ComObjectRoot, public IPersist {
   public:
    static platform::InterfaceTable Interfaces() {
      static constexpr platform::InterfaceEntry kTable[] = {platform::Implements<CNoEvents, IPersist>()};
      return kTable;
    }
    STDMETHODIMP GetClassID(CLSID*) override { return E_NOTIMPL; }
  };
  ComPtr<IPersist> noEvents;
  ASSERT_EQ(platform::ComObject<CNoEvents>::Create(noEvents.GetAddressOf()), S_OK);
  // The object refuses the container interface, and that error comes back unchanged.
  EXPECT_EQ(watcher.Events().Advise(noEvents.Get()), E_NOINTERFACE);
  EXPECT_FALSE(watcher.Events().IsAdvised());
  EXPECT_EQ(watcher.Events().Advise(nullptr), E_POINTER);

  // A container without a connection point for this event interface.
  static const platform::EventHandler<CWatcher> kNoHandlers[] = {{kItemAdd, &CWatcher::OnItemAdd}};
  // The handler table has an entry, so the refusal below is due to the event interface and not to
  // an empty table.
  platform::EventSubscription<CWatcher, IOtherEvents> other(&watcher, kNoHandlers);
  EXPECT_EQ(other.Advise(static_cast<IConnectionPointContainer*>(source_)), CONNECT_E_NOCONNECTION);
  EXPECT_FALSE(other.IsAdvised());
  // The attempt ended in FindConnectionPoint, before any sink was handed to the source.
  EXPECT_EQ(source_->advises, 0);
}

}  // namespace
