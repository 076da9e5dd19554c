// crash_probe <access|stack|unfinished>: writes a line, then dies of an
// unhandled access violation or stack overflow, as a test program with a
// fault would; or begins a GoogleTest run and ends with exit code 0 in the
// middle of a test, as one whose framework swallowed a fault may.
#include <windows.h>

#include <climits>
#include <cstdio>
#include <cwchar>

namespace {

// Each frame holds a page and reads its caller's, so the compiler can
// neither drop the frames nor turn the recursion into a loop. The limit is
// far beyond any stack; it only tells the compiler the recursion ends.
int Deeper(int depth, const volatile char* caller) {
  volatile char page[4096];
  page[0] = static_cast<char>(depth);
  page[1] = caller != nullptr ? caller[0] : 0;
  if (depth == INT_MAX) {
    return page[1];
  }
  return Deeper(depth + 1, page) + page[1];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::printf("crash_probe started\n");
  std::fflush(stdout);
  if (argc > 1 && std::wcscmp(argv[1], L"unfinished") == 0) {
    std::printf("[==========] Running 1 test from 1 test suite.\n[ RUN      ] Probe.Unfinished\n");
    std::fflush(stdout);
    ::ExitProcess(0);
  }
  if (argc > 1 && std::wcscmp(argv[1], L"stack") == 0) {
    return Deeper(0, nullptr);
  }
  *static_cast<volatile int*>(nullptr) = 1;
  return 0;
}
