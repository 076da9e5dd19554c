// Per-user COM registration of a stand-in add-in module: what regsvr32 asks
// of DllRegisterServer and DllUnregisterServer. Written under
// HKEY_CURRENT_USER\Software\Classes, so no administrator is needed:
//
//   <ProgID>\CLSID = {clsid}
//   CLSID\{clsid} = <description>, \ProgID = <ProgID>,
//     \InprocServer32 = <module path>, ThreadingModel = Apartment
//
// Unregistration removes exactly those keys; keys of other classes stay.
#pragma once

#include <windows.h>

HRESULT RegisterInprocServer(HMODULE module, REFCLSID clsid, const wchar_t* progId, const wchar_t* description);
HRESULT UnregisterInprocServer(REFCLSID clsid, const wchar_t* progId);
