// Entry points of the test add-in module, registered per user with
// regsvr32 /n /i:user.
#include <windows.h>

#include "platform/com_server.h"
#include "test_connect.h"

namespace {

const platform::ClassEntry kObjectMap[] = {platform::ClassEntryOf<CTestConnect>(kTestConnectClsid, 101)};

platform::ComServer& Server() {
  static platform::ComServer server({kObjectMap, 1, 0, {}, false, {}});
  return server;
}

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return Server().GetClassObject(clsid, iid, out);
}
STDAPI DllCanUnloadNow() {
  return Server().CanUnloadNow();
}
STDAPI DllRegisterServer() {
  return Server().RegisterServer();
}
STDAPI DllUnregisterServer() {
  return Server().UnregisterServer();
}
STDAPI DllInstall(BOOL install, LPCWSTR commandLine) {
  return Server().Install(install, commandLine, platform::UserWord::kWholeText);
}
