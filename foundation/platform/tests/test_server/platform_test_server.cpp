// A COM server built on the platform layer, for the registration, creation
// and dispatch tests: one class, TestGreeter, with a dual interface answered
// through the embedded type library and a custom interface whose proxy/stub
// is merged into the module.
#include <windows.h>

#include <string>

#include "platform/com_server_exports.h"
#include "platform/dual_dispatch.h"
#include "platform/merged_proxy_stub.h"
#include "platform_test_server.h"

namespace {

class CTestGreeter : public platform::ComObjectRoot,
                     public platform::DualDispatch<ITestGreeter>,
                     public ITestTally {
 public:
  // IDispatch is reached through ITestGreeter: the dual interface derives from it, so one base
  // answers both ids.
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CTestGreeter, ITestGreeter>(),
        platform::Implements<CTestGreeter, IDispatch, ITestGreeter>(),
        platform::Implements<CTestGreeter, ITestTally>()};
    return kTable;
  }

  // The caller owns the string it receives and frees it, so each call allocates a copy of name_.
  STDMETHODIMP get_Name(BSTR* name) override {
    if (name == nullptr) return E_POINTER;
    *name = ::SysAllocString(name_.c_str());
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHODIMP put_Name(BSTR name) override {
    // A null BSTR means an empty string in COM, but a std::wstring must not be assigned from a
    // null pointer.
    name_ = name ? name : L"";
    return S_OK;
  }
  STDMETHODIMP Greet(BSTR whom, BSTR* greeting) override {
    if (greeting == nullptr) return E_POINTER;
    // With the initial name, L"Bob" gives "Greeter greets Bob" and a null whom gives "Greeter
    // greets nobody".
    const std::wstring text = name_ + L" greets " + (whom ? whom : L"nobody");
    *greeting = ::SysAllocString(text.c_str());
    return *greeting ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHODIMP Add(LONG first, LONG second, LONG* sum) override {
    if (sum == nullptr) return E_POINTER;
    *sum = first + second;
    return S_OK;
  }
  // The number travels both ways: it is read through the pointer and written back one higher.
  STDMETHODIMP Bump(LONG* value) override {
    if (value == nullptr) return E_POINTER;
    ++*value;
    return S_OK;
  }

 private:
  std::wstring name_ = L"Greeter";
};

const platform::ClassEntry kObjectMap[] = {platform::ClassEntryOf<CTestGreeter>(CLSID_TestGreeter, 102)};

}  // namespace

platform::ComServer& platform::ModuleServer() {
  // Built on the first call, so it does not depend on the order in which static objects are
  // initialized; later calls return the same server.
  static platform::ComServer server({kObjectMap,
                                     1,
                                     101,
                                     {{L"APPID", L"{3E8B5A24-6C4D-4F0A-9B2E-7D1C5F3A9E01}"}},
                                     true,
                                     platform::ThisModuleProxyStub()});
  return server;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  // The answer is passed back unchanged, so FALSE on process attach makes loading the DLL fail.
  return PrxDllMain(instance, reason, reserved);
}
