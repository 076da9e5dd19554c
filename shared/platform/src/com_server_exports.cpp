/*
 * Passes each COM entry point's arguments and HRESULT straight through to the server from
 * platform::ModuleServer(); no state is kept here, so the exports need no setup call.
 */
#include "platform/com_server_exports.h"

STDAPI DllCanUnloadNow() {
  return platform::ModuleServer().CanUnloadNow();
}
STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return platform::ModuleServer().GetClassObject(clsid, iid, out);
}
STDAPI DllRegisterServer() {
  return platform::ModuleServer().RegisterServer();
}
STDAPI DllUnregisterServer() {
  return platform::ModuleServer().UnregisterServer();
}
STDAPI DllInstall(BOOL install, LPCWSTR commandLine) {
  return platform::ModuleServer().Install(install, commandLine);
}
