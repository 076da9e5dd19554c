// Entry points of the empty add-in module: its class object and its
// registration, per user with regsvr32 /n /i:user (DllInstall "user").
#include <windows.h>

#include "empty_connect.h"
#include "platform/com_server.h"

namespace {

constexpr UINT kConnectScript = 101;

const platform::ClassEntry kObjectMap[] = {
    platform::ClassEntryOf<CEmptyConnect>(kEmptyConnectClsid, kConnectScript)};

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
