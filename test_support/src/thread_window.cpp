/*
 * Finds the first visible top-level window of a class on the calling thread: EnumThreadWindows
 * hands each window to Visit, which records a match in Search and stops. The result is null when
 * none matches.
 */
#include "test_support/thread_window.h"

#include <cwchar>

namespace test_support {

namespace {

struct Search {
  const wchar_t* windowClass;
  HWND found;
};

BOOL CALLBACK Visit(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  if (std::wcscmp(name, search->windowClass) != 0 || !::IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

HWND ThreadWindow(const wchar_t* windowClass) {
  Search search = {windowClass, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), &Visit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace test_support
