// The exports of an in-process COM server module (DllCanUnloadNow,
// DllGetClassObject, DllRegisterServer, DllUnregisterServer, DllInstall),
// defined once in the object library platform_com_exports: each forwards to
// the module's one server. A module that links the library defines
// platform::ModuleServer(); the library's module definition
// (com_server_exports.def) maps the exports to the system's names, and a
// module's own .def file lists only what it exports besides.
#pragma once

#include "platform/com_server.h"

namespace platform {

// The module's server, made on first use and kept for the process.
ComServer& ModuleServer();

}  // namespace platform
