// The exports of an in-process COM server module (DllCanUnloadNow,
// DllGetClassObject, DllRegisterServer, DllUnregisterServer, DllInstall),
// defined once in the object library platform_com_exports: each forwards to
// the module's one server. A module that links the library defines
// platform::ModuleServer() and maps the exports in its .def file:
//
//   EXPORTS
//     DllCanUnloadNow = PlatformDllCanUnloadNow PRIVATE
//     DllGetClassObject = PlatformDllGetClassObject PRIVATE
//     DllRegisterServer = PlatformDllRegisterServer PRIVATE
//     DllUnregisterServer = PlatformDllUnregisterServer PRIVATE
//     DllInstall = PlatformDllInstall PRIVATE
#pragma once

#include "platform/com_server.h"

namespace platform {

// The module's server, made on first use and kept for the process.
ComServer& ModuleServer();

}  // namespace platform
