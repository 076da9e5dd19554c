#include "winhelpers/component_registration.h"

#include <shlwapi.h>

#include <string>

#include "winhelpers/debug_output.h"
#include "winhelpers/process.h"
#include "winhelpers/system_info.h"

using winhelpers::DebugOut;
using winhelpers::DebugOutF;

namespace {

// Runs folder\regsvr32.exe on the DLL; `who` prefixes the messages.
int RunRegsvr32(const wchar_t* folder, const wchar_t* dllPath, BOOL registerServer, const wchar_t* who) {
  wchar_t program[MAX_PATH] = {};
  if (!::PathCombineW(program, folder, L"regsvr32.exe") || !::PathFileExistsW(program)) {
    DebugOutF(L"%ls: cannot find [%ls]", who, program);
    return 0;
  }
  // "/s", the switch field ("" or "/u") and the quoted path: registering
  // passes two blanks after "/s".
  const std::wstring parameters =
      std::wstring(L"/s ") + (registerServer ? L"" : L"/u") + L" \"" + dllPath + L"\"";
  DWORD exitCode = 0;
  if (!LaunchProcess(folder, L"regsvr32.exe", parameters.c_str(), TRUE, &exitCode)) {
    DebugOut(L"failed to call regsvr32 register DLL");
    return 0;
  }
  // regsvr32 ran; a registration it could not do is a failure, not success.
  if (exitCode != 0) {
    DebugOutF(L"%ls: regsvr32 failed with exit code %lu", who, exitCode);
    return 0;
  }
  return 1;
}

}  // namespace

int Reg64BitDLL(const wchar_t* dllPath, BOOL registerServer) {
  if (!Is64BitOS()) return 0;
  if (!dllPath) {
    DebugOut(L"Reg64BitDLL parameter wrong");
    return 0;
  }
  wchar_t folder[MAX_PATH] = {};
  DWORD error = 0;
  if (!GetSystemWow64Dir(folder, MAX_PATH, &error)) {
    DebugOut(L"Reg64BitDLL: cannot find 64 directory");
    return 0;
  }
  return RunRegsvr32(folder, dllPath, registerServer, L"Reg64BitDLL");
}

int Reg32BitDll(const wchar_t* dllPath, BOOL registerServer) {
  if (!dllPath) {
    DebugOut(L"Reg32BitDll parameter wrong");
    return 0;
  }
  wchar_t folder[MAX_PATH] = {};
  if (!::GetSystemDirectoryW(folder, MAX_PATH)) {
    DebugOut(L"Reg32BitDll: cannot system32 directory");
    return 0;
  }
  return RunRegsvr32(folder, dllPath, registerServer, L"Reg32BitDll");
}
