// Entry points of the empty add-in module: its class object and its
// per-user registration through regsvr32.
#include <windows.h>

#include "empty_addin/inproc_registration.h"
#include "empty_connect.h"
#include "platform/class_factory.h"

namespace {
const platform::ClassEntry kObjectMap[] = {platform::ClassEntryOf<CEmptyConnect>(kEmptyConnectClsid)};
}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return platform::GetClassObject(kObjectMap, clsid, iid, out);
}

STDAPI DllCanUnloadNow() { return platform::ComModule::CanUnloadNow(); }

STDAPI DllRegisterServer() {
  return RegisterInprocServer(platform::ComModule::Handle(), kEmptyConnectClsid, kEmptyConnectProgId,
                              L"Empty add-in (start-up baseline)");
}

STDAPI DllUnregisterServer() { return UnregisterInprocServer(kEmptyConnectClsid, kEmptyConnectProgId); }
