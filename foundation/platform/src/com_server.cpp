/*
 * Answers the calls COM and the registration tools make on a DLL: class objects, the unload
 * question, and registration for the machine or the current user. Class and unload requests go to
 * the proxy/stub's functions first, where these are set, and then to the module's own.
 * Registration runs the scripts, then the type library, then the proxy/stub. These steps share
 * scope_, which Install sets for the length of its call and then puts back.
 */
#include "platform/com_server.h"

#include <cwchar>
#include <cwctype>

#include "platform/module_path.h"
#include "platform/type_library.h"

namespace platform {

// The word is matched without regard to case and must end there: "users" and "user:x" give false,
// and "USER now" gives true under kFirstWord alone.
bool IsUserCommandLine(const wchar_t* commandLine, UserWord userWord) noexcept {
  if (commandLine == nullptr || _wcsnicmp(commandLine, L"user", 4) != 0) return false;
  const wchar_t next = commandLine[4];
  if (next == L'\0') return true;
  return userWord == UserWord::kFirstWord && std::iswspace(next);
}

HRESULT ComServer::GetClassObject(REFCLSID clsid, REFIID iid, void** out) noexcept {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (info_.proxyStub.getClassObject != nullptr && SUCCEEDED(info_.proxyStub.getClassObject(clsid, iid, out)))
    return S_OK;
  return platform::GetClassObject(info_.classes, info_.classCount, clsid, iid, out);
}

HRESULT ComServer::CanUnloadNow() noexcept {
  if (info_.proxyStub.canUnloadNow != nullptr) {
    const HRESULT hr = info_.proxyStub.canUnloadNow();
    if (hr != S_OK) return hr;
  }
  return ComModule::CanUnloadNow();
}

HRESULT ComServer::RunScripts(bool registering) {
  const HMODULE module = ComModule::Handle();
  ScriptReplacements replacements;
  try {
    replacements = info_.replacements;
    replacements[L"MODULE"] = ModulePath(module);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  if (replacements[L"MODULE"].empty()) return HRESULT_FROM_WIN32(::GetLastError());
  // The first failure is kept while the remaining steps still run, so one bad script does not stop
  // the others from being written or removed.
  HRESULT first = S_OK;
  const auto run = [&](UINT id) {
    if (id == 0) return;
    const HRESULT hr = RunRegistryScriptResource(module, id, replacements, registering, scope_);
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  };
  run(info_.moduleScript);
  for (std::size_t i = 0; i < info_.classCount; ++i) run(info_.classes[i].registryScript);
  if (info_.typeLibrary) {
    const std::wstring& path = replacements[L"MODULE"];
    const HRESULT hr = registering ? RegisterModuleTypeLib(path.c_str(), scope_)
                                   : UnregisterModuleTypeLib(path.c_str(), scope_);
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  }
  return first;
}

HRESULT ComServer::RegisterProxyStub(bool registering) {
  auto call = registering ? info_.proxyStub.registerServer : info_.proxyStub.unregisterServer;
  if (call == nullptr) return S_OK;
  // For user scope this redirects HKEY_CLASSES_ROOT until the function returns, so call() has to
  // run while it lives.
  ClassesRootOverride classes(scope_);
  if (FAILED(classes.Status())) return classes.Status();
  return call();
}

HRESULT ComServer::RegisterServer() noexcept {
  HRESULT hr = RunScripts(true);
  if (FAILED(hr)) return hr;
  return RegisterProxyStub(true);
}

HRESULT ComServer::UnregisterServer() noexcept {
  HRESULT hr = RunScripts(false);
  // Registered first, so that the proxy/stub's keys are whole when removed.
  const HRESULT registered = RegisterProxyStub(true);
  const HRESULT removed = RegisterProxyStub(false);
  if (SUCCEEDED(hr)) hr = FAILED(registered) ? registered : removed;
  return hr;
}

HRESULT ComServer::Install(BOOL install, const wchar_t* commandLine, UserWord userWord) noexcept {
  const RegistrationScope previous = scope_;
  scope_ = IsUserCommandLine(commandLine, userWord) ? RegistrationScope::kUser : RegistrationScope::kMachine;
  HRESULT hr;
  if (install) {
    hr = RegisterServer();
    // Takes back what the failed install had already written; hr keeps the cause of the failure,
    // not the result of this cleanup.
    if (FAILED(hr)) UnregisterServer();
  } else {
    hr = UnregisterServer();
  }
  scope_ = previous;
  return hr;
}

}  // namespace platform
