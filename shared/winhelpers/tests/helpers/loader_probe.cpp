// A DLL with its own copy of the helpers, for the tests that need the
// helpers to live in a module of a chosen folder.
#include <windows.h>

#include <cwchar>

#include "winhelpers/process.h"
#include "winhelpers/resource_loader.h"

// Loads `name` with a fresh CResourceLoader; fills `loadedPath` with the
// loaded module's path (empty when none was loaded). Returns LoadModule's
// result.
extern "C" __declspec(dllexport) int ProbeLoadModule(const wchar_t* name, wchar_t* loadedPath,
                                                     DWORD capacity) {
  CResourceLoader loader;
  const int result = loader.LoadModule(name);
  if (capacity) loadedPath[0] = L'\0';
  if (loader.GetModule()) ::GetModuleFileNameW(loader.GetModule(), loadedPath, capacity);
  return result;
}

// The module that GetCurrentModuleHandle names from inside this DLL.
extern "C" __declspec(dllexport) HMODULE ProbeCurrentModule() {
  return GetCurrentModuleHandle();
}
