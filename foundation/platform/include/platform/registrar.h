// Running registration scripts (registry_script.h) against the registry.
//
// HKCR in a script means the classes of the chosen scope: the current
// user's (HKEY_CURRENT_USER\Software\Classes) or the machine's
// (HKEY_LOCAL_MACHINE\Software\Classes). HKCU and HKLM are taken as written.
//
// Registering creates every key, writes its default value and its "val"
// entries; a ForceRemove key is removed whole first, a Delete key is only
// removed. Unregistering removes ForceRemove keys whole, the listed values
// of plain keys and then each plain key that has no subkey left (so keys
// that others added below ours stay); NoRemove keys stay, but their
// subkeys are unregistered. Keys that are already gone are no error. The
// first failure is returned; the rest of the script still runs.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/registry_script.h"

namespace platform {

enum class RegistrationScope { kMachine, kUser };

HRESULT RunRegistryScript(const std::vector<ScriptRoot>& roots, bool registering, RegistrationScope scope);

// Loads script `id` (resource type "REGISTRY", UTF-8 or UTF-16 with its
// mark) from `module`, replaces and runs it. A script that does not parse
// gives E_INVALIDARG and changes nothing.
HRESULT RunRegistryScriptResource(HMODULE module, UINT id, const ScriptReplacements& replacements,
                                  bool registering, RegistrationScope scope);

// Points HKEY_CLASSES_ROOT of this process at the classes of `scope` while
// it lives, so that system functions that write there (type library and
// proxy/stub registration) register for the current user. Restores it on
// destruction. For kMachine it changes nothing.
class ClassesRootOverride {
 public:
  explicit ClassesRootOverride(RegistrationScope scope) noexcept;
  ~ClassesRootOverride();
  ClassesRootOverride(const ClassesRootOverride&) = delete;
  ClassesRootOverride& operator=(const ClassesRootOverride&) = delete;

  HRESULT Status() const noexcept { return status_; }

 private:
  bool active_ = false;
  HRESULT status_ = S_OK;
};

}  // namespace platform
