// Creates an add-in's connect object from its ProgID, as the host does:
// CLSIDFromProgID and CoCreateInstance(CLSCTX_INPROC_SERVER), so that the
// module's own COM registration decides which DLL loads.
//
// Windows reads class registrations from HKEY_CURRENT_USER\Software\Classes
// before HKEY_LOCAL_MACHINE; Wine's COM reads only the machine's. So when COM
// does not know the ProgID or its class, the per-user registration is read
// as Windows would read it (ProgID\CLSID, then CLSID\{...}\InprocServer32)
// and the module's class object is asked directly. Each step and its result
// go to `calls`.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/unique_handle.h"

HRESULT CreateConnectObject(const std::wstring& progId, IUnknown** object, platform::UniqueModule* module,
                            std::vector<std::string>* calls);
