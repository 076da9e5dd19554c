// Finding a window the code under test opened on the test's own thread (a
// dialog, a drop-down list, a window it shows over another).
#pragma once

#include <windows.h>

namespace test_support {

// The visible window of class `windowClass` (L"#32770" for a dialog) that
// this thread owns, else null.
HWND ThreadWindow(const wchar_t* windowClass);

}  // namespace test_support
