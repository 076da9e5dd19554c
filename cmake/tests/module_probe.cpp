// module_probe <module...>: loads each module with LoadLibrary and reports
// whether it loaded; exits non-zero when any fails.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  int failures = 0;
  for (int i = 1; i < argc; ++i) {
    HMODULE module = ::LoadLibraryW(argv[i]);
    if (module == nullptr) {
      std::wprintf(L"FAIL %ls: LoadLibrary error %lu\n", argv[i], ::GetLastError());
      ++failures;
      continue;
    }
    std::wprintf(L"ok   %ls\n", argv[i]);
    ::FreeLibrary(module);
  }
  return failures == 0 ? 0 : 1;
}
