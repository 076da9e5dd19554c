// The exported entry points of an in-process COM server, over its object
// map, its registration scripts, its embedded type library (TYPELIB 1) and
// its merged proxy/stub.
//
//   const platform::ClassEntry kObjectMap[] = {...};
//   platform::ComServer server({kObjectMap, 1, /*moduleScript=*/101, {{L"APPID", L"{...}"}},
//                               /*typeLibrary=*/true, platform::MergedProxyStub{...}});
//
// A module's exports forward to its one server: platform/com_server_exports.h
// defines them once.
//
// Scripts get the replacements "MODULE" (this module's path) and those
// given. Registration goes to the machine's classes, or to the current
// user's while Install runs with the "user" command line; the type library
// and the proxy/stub follow (RegisterTypeLibForUser, and HKEY_CLASSES_ROOT
// pointed at the user's classes for the proxy/stub).
//
// Every entry point returns an HRESULT and throws nothing.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "platform/class_factory.h"
#include "platform/registrar.h"

namespace platform {

// The entry points of the proxy/stub code that widl generates, compiled
// into the module with a name prefix (see dlldata.c's ENTRY_PREFIX).
struct MergedProxyStub {
  HRESULT(STDAPICALLTYPE* getClassObject)(REFCLSID, REFIID, void**) = nullptr;
  HRESULT(STDAPICALLTYPE* canUnloadNow)() = nullptr;
  HRESULT(STDAPICALLTYPE* registerServer)() = nullptr;
  HRESULT(STDAPICALLTYPE* unregisterServer)() = nullptr;
};

// How DllInstall's command line selects the per-user registration.
enum class UserWord {
  kWholeText,  // the whole text is "user", in any letter case
  kFirstWord,  // the text begins with the word "user", in any letter case
};

struct ComServerInfo {
  const ClassEntry* classes = nullptr;
  std::size_t classCount = 0;
  UINT moduleScript = 0;  // 0: none
  ScriptReplacements replacements;
  bool typeLibrary = false;  // the module embeds TYPELIB 1
  MergedProxyStub proxyStub;
  UserWord userWord = UserWord::kWholeText;  // DllInstall's
};

class ComServer {
 public:
  explicit ComServer(ComServerInfo info) : info_(std::move(info)) {}

  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out) noexcept;
  HRESULT CanUnloadNow() noexcept;
  HRESULT RegisterServer() noexcept;
  HRESULT UnregisterServer() noexcept;
  HRESULT Install(BOOL install, const wchar_t* commandLine, UserWord userWord) noexcept;
  // With the user word of the server's info.
  HRESULT Install(BOOL install, const wchar_t* commandLine) noexcept {
    return Install(install, commandLine, info_.userWord);
  }

  RegistrationScope Scope() const noexcept { return scope_; }

 private:
  HRESULT RunScripts(bool registering);
  HRESULT RegisterProxyStub(bool registering);

  ComServerInfo info_;
  RegistrationScope scope_ = RegistrationScope::kMachine;
};

// True when `commandLine` selects the per-user registration.
bool IsUserCommandLine(const wchar_t* commandLine, UserWord userWord) noexcept;

}  // namespace platform
