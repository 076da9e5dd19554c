// Stand-in for the programs the launcher starts (Lync's lync.exe, the Lync
// helper m_addinstarter.exe): records its whole command line, then one line
// per argument as the program would read them, and ends.
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "call_record.h"

int wmain() {
  const wchar_t* line = ::GetCommandLineW();
  launcher_peers::AppendRecord(reinterpret_cast<const void*>(&wmain), std::wstring(L"line ") + line);
  int count = 0;
  LPWSTR* args = ::CommandLineToArgvW(line, &count);
  for (int i = 1; args != nullptr && i < count; ++i) {
    launcher_peers::AppendRecord(reinterpret_cast<const void*>(&wmain), std::wstring(L"arg ") + args[i]);
  }
  if (args != nullptr) ::LocalFree(args);
  return 0;
}
