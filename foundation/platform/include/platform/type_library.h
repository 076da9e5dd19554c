// The type library embedded in a module (resource TYPELIB 1).
//
// Registration writes the library's keys and those of its dual and
// automation interfaces (for the current user with RegisterTypeLibForUser);
// unregistration removes them again.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "platform/registrar.h"

namespace platform {

// The library of `modulePath`, loaded without registering it.
HRESULT LoadModuleTypeLib(const wchar_t* modulePath, ITypeLib** library) noexcept;

HRESULT RegisterModuleTypeLib(const wchar_t* modulePath, RegistrationScope scope) noexcept;
HRESULT UnregisterModuleTypeLib(const wchar_t* modulePath, RegistrationScope scope) noexcept;

}  // namespace platform
