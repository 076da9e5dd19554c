/*
 * Checks how platform::ComObject creates, shares and frees an object, and how class objects and
 * the module's lock count take part in it. CCounter reports the steps of its life into one
 * journal, while ComModule's lock count tells whether something still holds the module. The tests
 * create objects directly or through a class object, then compare both records after each step.
 * Journal and lock count are shared by the whole process, so the fixture resets the first and
 * takes a base value of the second before each test.
 */
#include <windows.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/class_factory.h"
#include "platform/com_object.h"
#include "test_interfaces.h"

namespace {

using Microsoft::WRL::ComPtr;

// What the test objects saw, shared by all of them.
struct Journal {
  // Counts constructors that ran to their end; one that throws leaves before the increment.
  int constructed = 0;
  int finalConstructs = 0;
  int finalReleases = 0;
  // A throwing constructor adds nothing here either, since C++ runs no destructor for an object
  // that was not fully constructed.
  int destroyed = 0;
};
Journal journal;

class CCounter : public platform::ComObjectRoot, public ICounter, public INamed {
 public:
  // Create passes these on after its out pointer: the first decides what FinalConstruct answers,
  // the second makes construction fail before FinalConstruct can run.
  explicit CCounter(HRESULT finalConstructResult = S_OK, bool throwInConstructor = false)
      : finalConstructResult_(finalConstructResult) {
    if (throwInConstructor) throw std::runtime_error("no");
    ++journal.constructed;
  }
  ~CCounter() { ++journal.destroyed; }

  static platform::InterfaceTable Interfaces() {
    // Static storage keeps the entries valid after the call returns. An interface left out of this
    // table is refused by QueryInterface even if the class derives from it.
    static constexpr platform::InterfaceEntry kTable[] = {platform::Implements<CCounter, ICounter>(),
                                                          platform::Implements<CCounter, INamed>()};
    return kTable;
  }

  HRESULT FinalConstruct() {
    ++journal.finalConstructs;
    return finalConstructResult_;
  }
  void FinalRelease() { ++journal.finalReleases; }

  STDMETHODIMP Increment(LONG* value) override {
    *value += 1;
    return S_OK;
  }
  // The caller owns the returned string and has to free it with SysFreeString.
  STDMETHODIMP Name(BSTR* name) override {
    *name = ::SysAllocString(L"counter");
    return S_OK;
  }

 private:
  HRESULT finalConstructResult_;
};

class ComObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal = {};
    // Taken as a base so that Locks() counts just what the running test adds.
    baseLocks_ = platform::ComModule::LockCount();
  }
  LONG Locks() const { return platform::ComModule::LockCount() - baseLocks_; }

  LONG baseLocks_ = 0;
};

TEST_F(ComObjectTest, AnswersOnlyTheInterfacesOfItsTable) {
  ComPtr<ICounter> counter;
  ASSERT_EQ(platform::ComObject<CCounter>::Create(counter.GetAddressOf()), S_OK);

  ComPtr<INamed> named;
  EXPECT_EQ(counter.As(&named), S_OK);
  ComPtr<IDispatch> dispatch;
  EXPECT_EQ(counter.As(&dispatch), E_NOINTERFACE);
  EXPECT_EQ(dispatch, nullptr);
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(counter.As(&factory), E_NOINTERFACE);

  LONG value = 41;
  EXPECT_EQ(counter->Increment(&value), S_OK);
  EXPECT_EQ(value, 42);
  // Starts as a non-null value, so the null seen afterwards must have been written by the failing
  // QueryInterface.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(counter->QueryInterface(__uuidof(IPersist), &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // The interface is in the table here; the missing out pointer alone causes the failure.
  EXPECT_EQ(counter->QueryInterface(__uuidof(INamed), nullptr), E_POINTER);
}

TEST_F(ComObjectTest, IUnknownIsTheSameThroughEveryInterface) {
  ComPtr<ICounter> counter;
  ASSERT_EQ(platform::ComObject<CCounter>::Create(counter.GetAddressOf()), S_OK);
  ComPtr<INamed> named;
  ASSERT_EQ(counter.As(&named), S_OK);
  ComPtr<IUnknown> viaCounter, viaNamed;
  ASSERT_EQ(counter.As(&viaCounter), S_OK);
  ASSERT_EQ(named.As(&viaNamed), S_OK);
  // COM identity: two interface pointers belong to the same object exactly when their IUnknown
  // pointers are equal. The two bases sit at different addresses, so QueryInterface has to settle
  // on one of them.
  EXPECT_EQ(viaCounter.Get(), viaNamed.Get());
}

TEST_F(ComObjectTest, LastReleaseRunsFinalReleaseOnceAndFreesTheModule) {
  // A raw pointer, so that the test itself makes each AddRef and Release and can read the counts:
  // 1 after Create, then 2, 1 and 0.
  ICounter* counter = nullptr;
  ASSERT_EQ(platform::ComObject<CCounter>::Create(&counter), S_OK);
  EXPECT_EQ(journal.finalConstructs, 1);
  EXPECT_EQ(Locks(), 1);
  EXPECT_EQ(platform::ComModule::CanUnloadNow(), S_FALSE);

  EXPECT_EQ(counter->AddRef(), 2u);
  EXPECT_EQ(counter->Release(), 1u);
  EXPECT_EQ(journal.finalReleases, 0);
  EXPECT_EQ(counter->Release(), 0u);
  EXPECT_EQ(journal.finalReleases, 1);
  EXPECT_EQ(journal.destroyed, 1);
  EXPECT_EQ(Locks(), 0);
}

TEST_F(ComObjectTest, FailedConstructionLeavesNothingBehind) {
  ICounter* counter = reinterpret_cast<ICounter*>(1);
  EXPECT_EQ(platform::ComObject<CCounter>::Create(&counter, E_ACCESSDENIED), E_ACCESSDENIED);
  EXPECT_EQ(counter, nullptr);
  // FinalRelease runs even after FinalConstruct has failed, so a class must be able to clean up a
  // half-finished setup there.
  EXPECT_EQ(journal.finalReleases, 1);
  EXPECT_EQ(journal.destroyed, 1);
  EXPECT_EQ(Locks(), 0);

  // A constructor that throws: the exception stops at the creation edge.
  EXPECT_EQ(platform::ComObject<CCounter>::Create(&counter, S_OK, true), E_UNEXPECTED);
  EXPECT_EQ(counter, nullptr);
  EXPECT_EQ(Locks(), 0);
}

const CLSID kCounterClsid = {0x5C3A9E11, 0x7D24, 0x4B8F, {0x91, 0x0E, 0x3A, 0x6C, 0x2F, 0x8B, 0x4D, 0x55}};
// Differs from kCounterClsid in the last digit of the first group alone, so a near match must not
// be accepted.
const CLSID kOtherClsid = {0x5C3A9E12, 0x7D24, 0x4B8F, {0x91, 0x0E, 0x3A, 0x6C, 0x2F, 0x8B, 0x4D, 0x55}};
const platform::ClassEntry kObjectMap[] = {platform::ClassEntryOf<CCounter>(kCounterClsid, 101)};

TEST_F(ComObjectTest, ClassObjectCreatesFromTheObjectMap) {
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(platform::GetClassObject(kObjectMap, kCounterClsid, IID_PPV_ARGS(&factory)), S_OK);
  EXPECT_EQ(Locks(), 0) << "a class object is not a live object";

  ComPtr<INamed> named;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_PPV_ARGS(&named)), S_OK);
  EXPECT_EQ(Locks(), 1);
  ComPtr<IDispatch> dispatch;
  // The object is created first and then asked for IDispatch; the refusal has to release it again,
  // which keeps the count at 1.
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_PPV_ARGS(&dispatch)), E_NOINTERFACE);
  EXPECT_EQ(Locks(), 1) << "the object made for an unknown interface is gone again";

  // A non-null outer object asks for aggregation, which is refused.
  EXPECT_EQ(factory->CreateInstance(named.Get(), IID_PPV_ARGS(&dispatch)), CLASS_E_NOAGGREGATION);
  named.Reset();
  EXPECT_EQ(Locks(), 0);

  ComPtr<IClassFactory> none;
  EXPECT_EQ(platform::GetClassObject(kObjectMap, kOtherClsid, IID_PPV_ARGS(&none)),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(none, nullptr);
}

TEST_F(ComObjectTest, CanUnloadNowFollowsObjectsAndServerLocks) {
  // CanUnloadNow judges the whole process, so an object leaked by an earlier test would make the
  // checks below meaningless.
  ASSERT_EQ(baseLocks_, 0);
  EXPECT_EQ(platform::ComModule::CanUnloadNow(), S_OK);
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(platform::GetClassObject(kObjectMap, kCounterClsid, IID_PPV_ARGS(&factory)), S_OK);
  EXPECT_EQ(platform::ComModule::CanUnloadNow(), S_OK);

  factory->LockServer(TRUE);
  EXPECT_EQ(platform::ComModule::CanUnloadNow(), S_FALSE);
  // The object is created before the server lock is given up, so the module stays held throughout,
  // first by the lock and then by the object alone.
  ComPtr<ICounter> counter;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_PPV_ARGS(&counter)), S_OK);
  factory->LockServer(FALSE);
  EXPECT_EQ(platform::ComModule::CanUnloadNow(), S_FALSE);
  counter.Reset();
  EXPECT_EQ(platform::ComModule::CanUnloadNow(), S_OK);
}

TEST_F(ComObjectTest, GlobalInterfaceTableIsMadeOnceAndKept) {
  ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    // The inner block releases these pointers before CoUninitialize; releasing them later would
    // call into COM after it was shut down for this thread.
    ComPtr<IGlobalInterfaceTable> first, second;
    ASSERT_EQ(platform::ComModule::GlobalInterfaceTable(&first), S_OK);
    ASSERT_EQ(platform::ComModule::GlobalInterfaceTable(&second), S_OK);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(platform::ComModule::GlobalInterfaceTable(nullptr), E_POINTER);

    // IUnknown: an interface the system marshals without a proxy/stub of ours.
    ComPtr<IUnknown> counter;
    ASSERT_EQ(platform::ComObject<CCounter>::CreateInstance(IID_IUnknown, &counter), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(first->RegisterInterfaceInGlobal(counter.Get(), IID_IUnknown, &cookie), S_OK);
    ComPtr<IUnknown> again;
    ASSERT_EQ(second->GetInterfaceFromGlobal(cookie, IID_PPV_ARGS(&again)), S_OK);
    // Registered and fetched in the same apartment, so the object's own pointer comes back and not
    // a proxy.
    EXPECT_EQ(again.Get(), counter.Get());
    // Gives back the reference the table holds; otherwise the counter would outlive this test.
    EXPECT_EQ(first->RevokeInterfaceFromGlobal(cookie), S_OK);
  }
  ::CoUninitialize();
}

}  // namespace
