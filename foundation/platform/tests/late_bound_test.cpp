/*
 * Drives platform::LateBound against an in-process IDispatch object and checks the values,
 * by-reference results, name lookups and error details that come back. A test wraps a raw
 * interface pointer and a DispIdCache in a LateBound; a name not yet in the cache goes to
 * GetIDsOfNames, and the id found goes to Invoke. The lookup counter is shared by all instances of
 * the object and set to zero before each test, so a test can tell a cached id from a fresh query.
 * The fixture owns both the objects and the cache they share.
 */
#include <windows.h>
#include <comutil.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/com_object.h"
#include "platform/late_bound.h"

namespace {

using Microsoft::WRL::ComPtr;
using platform::DispIdCache;
using platform::LateBound;

// A host-like automation object: a Subject property, an indexed Item
// property, Add(a, b), Increment(ByRef n), Rename(ByRef text) and Fail(),
// which raises an exception. Counts the name lookups of all its instances.
int lookups = 0;

class CAutomationObject : public platform::ComObjectRoot, public IDispatch {
 public:
  enum : DISPID { kSubject = 1, kItem, kAdd, kIncrement, kRename, kFail };

  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CAutomationObject, IDispatch>()};
    return kTable;
  }

  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    // Counted before anything is checked, so refused and unknown names add to the total too. The
    // failure test relies on this to see two queries for a missing name.
    ++lookups;
    static const struct {
      const wchar_t* name;
      DISPID id;
    } kNames[] = {{L"Subject", kSubject},     {L"Item", kItem},     {L"Add", kAdd},
                  {L"Increment", kIncrement}, {L"Rename", kRename}, {L"Fail", kFail}};
    // Further names would be those of named arguments, and no member here has any.
    if (count != 1) return E_INVALIDARG;
    for (const auto& entry : kNames) {
      // The comparison ignores case, as automation names do, so L"subject" finds kSubject too.
      if (_wcsicmp(entry.name, names[0]) == 0) {
        *ids = entry.id;
        return S_OK;
      }
    }
    *ids = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }

  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT*) override {
    // Arguments arrive last first.
    auto arg = [params](UINT index) -> VARIANT& { return params->rgvarg[params->cArgs - 1 - index]; };
    // For Add(10, 3) rgvarg holds {3, 10} and cArgs is 2, so arg(0) reads rgvarg[1], the 10. The
    // index is valid only below cArgs, so each case that reads an argument compares the count
    // first.
    switch (id) {
      case kSubject:
        if (flags & DISPATCH_PROPERTYPUT) {
          // A property put passes the new value as a named argument with the id
          // DISPID_PROPERTYPUT, so the one argument counts in both cArgs and cNamedArgs.
          if (params->cArgs != 1 || params->cNamedArgs != 1 ||
              params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
            return DISP_E_PARAMNOTOPTIONAL;
          // A number is refused here, not converted to text; the failure test puts 3L and expects
          // this code.
          if (arg(0).vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
          subject_ = arg(0).bstrVal;
          return S_OK;
        }
        if (!result) return E_POINTER;
        result->vt = VT_BSTR;
        // The caller frees the string when it clears the VARIANT, so it gets a copy of its own,
        // not a pointer into subject_.
        result->bstrVal = ::SysAllocString(subject_.c_str());
        return S_OK;
      case kItem:
        if (params->cArgs != 1 || arg(0).vt != VT_I4) return DISP_E_BADPARAMCOUNT;
        result->vt = VT_I4;
        // The factor makes the result differ from the argument: Item(4) gives 40, so an echoed
        // argument would not pass.
        result->lVal = arg(0).lVal * 10;
        return S_OK;
      case kAdd:
        if (params->cArgs != 2 || arg(0).vt != VT_I4 || arg(1).vt != VT_I4) return DISP_E_BADPARAMCOUNT;
        result->vt = VT_I4;
        result->lVal = arg(0).lVal - arg(1).lVal;  // order matters: first minus second
        return S_OK;
      case kIncrement:
        // With VT_BYREF the VARIANT holds a pointer to the caller's LONG, so the write lands in
        // the caller's own variable.
        if (params->cArgs != 1 || arg(0).vt != (VT_I4 | VT_BYREF)) return DISP_E_TYPEMISMATCH;
        *arg(0).plVal += 1;
        return S_OK;
      case kRename:
        // The callee replaces the caller's string in place: it frees the old one, and the caller
        // owns the new one afterwards.
        if (params->cArgs != 1 || arg(0).vt != (VT_BSTR | VT_BYREF)) return DISP_E_TYPEMISMATCH;
        ::SysFreeString(*arg(0).pbstrVal);
        *arg(0).pbstrVal = ::SysAllocString(L"renamed");
        return S_OK;
      case kFail:
        // DISP_E_EXCEPTION only says that the details are in EXCEPINFO. The real error is in
        // scode, and the strings pass to the caller, who frees them.
        exception->scode = E_ACCESSDENIED;
        exception->bstrDescription = ::SysAllocString(L"the item is read-only");
        exception->bstrSource = ::SysAllocString(L"test");
        return DISP_E_EXCEPTION;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  std::wstring subject_ = L"first";
};

class LateBoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter is a global and would otherwise carry the lookups of the previous test into this
    // one.
    lookups = 0;
    ASSERT_EQ(platform::ComObject<CAutomationObject>::Create(first_.GetAddressOf()), S_OK);
    ASSERT_EQ(platform::ComObject<CAutomationObject>::Create(second_.GetAddressOf()), S_OK);
  }
  ComPtr<IDispatch> first_, second_;
  DispIdCache ids_;  // one cache for the type of both objects
};

TEST_F(LateBoundTest, GetsAndPutsAProperty) {
  LateBound object(first_.Get(), ids_);
  _variant_t subject;
  ASSERT_TRUE(object.Get(L"Subject", &subject));
  EXPECT_EQ(std::wstring(subject.bstrVal), L"first");

  ASSERT_TRUE(object.Put(L"Subject", _variant_t(L"changed")));
  // The variable still holds the first string here, so this also covers a result that is not empty
  // beforehand.
  ASSERT_TRUE(object.Get(L"Subject", &subject));
  EXPECT_EQ(subject.vt, VT_BSTR);
  EXPECT_EQ(std::wstring(subject.bstrVal), L"changed");
}

TEST_F(LateBoundTest, CallsWithArgumentsInTheirOrder) {
  LateBound object(first_.Get(), ids_);
  _variant_t result;
  // Subtraction shows the order: 10 - 3 is 7, while swapped arguments would give -7.
  ASSERT_TRUE(object.Call(L"Add", {_variant_t(10L), _variant_t(3L)}, &result));
  EXPECT_EQ(result.lVal, 7);
  ASSERT_TRUE(object.Get(L"Item", {_variant_t(4L)}, &result));
  EXPECT_EQ(result.lVal, 40);
}

TEST_F(LateBoundTest, ByReferenceArgumentsComeBackWritten) {
  LateBound object(first_.Get(), ids_);
  LONG counter = 5;
  ASSERT_TRUE(object.Call(L"Increment", {platform::ByRef(&counter)}));
  EXPECT_EQ(counter, 6);

  _bstr_t text(L"original");
  // Detach gives up the BSTR without freeing it, because the callee frees it and stores another.
  // Had text stayed the owner, the old string would be freed twice. Attach takes over the new one.
  BSTR raw = text.Detach();
  ASSERT_TRUE(object.Call(L"Rename", {platform::ByRef(&raw)}));
  text.Attach(raw);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(text)), L"renamed");
}

TEST_F(LateBoundTest, EachNameIsLookedUpOncePerType) {
  LateBound first(first_.Get(), ids_);
  LateBound second(second_.Get(), ids_);
  _variant_t value;
  // Nine calls, gets and puts on two objects, use the same name and the same cache, so a single
  // query must do.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(first.Get(L"Subject", &value));
    ASSERT_TRUE(second.Get(L"Subject", &value));
    ASSERT_TRUE(second.Put(L"Subject", _variant_t(L"x")));
  }
  EXPECT_EQ(lookups, 1);
  ASSERT_TRUE(first.Get(L"Item", {_variant_t(1L)}, &value));
  EXPECT_EQ(lookups, 2);

  // Another type has its own cache, and asks again.
  DispIdCache otherType;
  ASSERT_TRUE(LateBound(first_.Get(), otherType).Get(L"Subject", &value));
  EXPECT_EQ(lookups, 3);
}

TEST_F(LateBoundTest, FailuresNameTheMemberAndKeepTheCode) {
  LateBound object(first_.Get(), ids_);
  // A known value set beforehand shows whether a failed Get writes to its result.
  _variant_t value(L"untouched");

  const platform::CallResult unknown = object.Get(L"NoSuchMember", &value);
  EXPECT_FALSE(unknown);
  EXPECT_EQ(unknown.Code(), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(unknown.Member(), L"NoSuchMember");
  EXPECT_NE(unknown.Describe().find(L"NoSuchMember"), std::wstring::npos);
  // This is DISP_E_UNKNOWNNAME written in hexadecimal.
  EXPECT_NE(unknown.Describe().find(L"0x80020006"), std::wstring::npos);
  EXPECT_EQ(std::wstring(value.bstrVal), L"untouched");

  // A failed lookup is not kept: it is asked again (and fails again).
  EXPECT_EQ(object.Call(L"NoSuchMember").Code(), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(lookups, 2);

  const platform::CallResult raised = object.Call(L"Fail");
  // The code expected is the scode from EXCEPINFO, not the DISP_E_EXCEPTION that Invoke returned.
  EXPECT_EQ(raised.Code(), E_ACCESSDENIED);
  EXPECT_NE(raised.Describe().find(L"Fail"), std::wstring::npos);
  EXPECT_NE(raised.Describe().find(L"the item is read-only"), std::wstring::npos);

  EXPECT_EQ(object.Put(L"Subject", _variant_t(3L)).Code(), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(LateBound(nullptr, ids_).Call(L"Add").Code(), E_POINTER);
}

}  // namespace
