// The entry points of the proxy/stub that widl generates for a module's
// type library (platform_com_idl in cmake/ComIdl.cmake), compiled into the
// module with the prefix "Prx". Include in the one file that defines the
// module's exports; the module's DllMain must call PrxDllMain first.
#pragma once

#include <windows.h>

#include "platform/com_server.h"

extern "C" {
BOOL WINAPI PrxDllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
HRESULT STDAPICALLTYPE PrxDllGetClassObject(REFCLSID clsid, REFIID iid, void** out);
HRESULT STDAPICALLTYPE PrxDllCanUnloadNow();
HRESULT STDAPICALLTYPE PrxDllRegisterServer();
HRESULT STDAPICALLTYPE PrxDllUnregisterServer();
}

namespace platform {

inline MergedProxyStub ThisModuleProxyStub() noexcept {
  return {&PrxDllGetClassObject, &PrxDllCanUnloadNow, &PrxDllRegisterServer, &PrxDllUnregisterServer};
}

}  // namespace platform
