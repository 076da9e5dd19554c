#include "platform/com_server_exports.h"

// The exports are defined under names of their own and mapped to the
// system's names in the module's .def file. Given the system's names, the
// linker could take one from a system DLL's import library (WinTrust's has
// DllRegisterServer, and the x86 names carry a decoration that ours must be
// matched through) and the module would forward its export to that DLL.
extern "C" {

HRESULT STDAPICALLTYPE PlatformDllCanUnloadNow() {
  return platform::ModuleServer().CanUnloadNow();
}
HRESULT STDAPICALLTYPE PlatformDllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return platform::ModuleServer().GetClassObject(clsid, iid, out);
}
HRESULT STDAPICALLTYPE PlatformDllRegisterServer() {
  return platform::ModuleServer().RegisterServer();
}
HRESULT STDAPICALLTYPE PlatformDllUnregisterServer() {
  return platform::ModuleServer().UnregisterServer();
}
HRESULT STDAPICALLTYPE PlatformDllInstall(BOOL install, LPCWSTR commandLine) {
  return platform::ModuleServer().Install(install, commandLine);
}

}  // extern "C"
