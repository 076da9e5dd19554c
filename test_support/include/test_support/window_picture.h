// Pictures of windows for people to look at: what a window shows on the
// screen, saved as a PNG file.
#pragma once

#include <windows.h>

#include <string>

namespace test_support {

// Saves what `window` shows on screen (its frame included) as
// `folder`/`name` (the folder is made when missing), relative to the
// working folder of the test run. False when the window cannot be read or
// the file cannot be written.
bool SaveWindowPicture(HWND window, const std::string& folder, const std::string& name);

}  // namespace test_support
