// Pictures of windows for people to look at: what a window shows on the
// screen, or pixels a test drew, saved as a PNG file.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// What `window` shows on screen, its frame included, top row first, and
// where; false when it cannot be read.
bool ReadWindowPixels(HWND window, RECT* box, std::vector<std::uint32_t>* pixels);
// What the client area of `window` shows on screen, top row first, each
// pixel 0xRRGGBB, and its size; false when it cannot be read.
bool ReadClientPixels(HWND window, SIZE* size, std::vector<std::uint32_t>* pixels);

// Saves what `window` shows on screen (its frame included) as
// `folder`/`name` (the folder is made when missing), relative to the
// working folder of the test run. False when the window cannot be read or
// the file cannot be written.
bool SaveWindowPicture(HWND window, const std::string& folder, const std::string& name);

// Saves what `windows` show on screen, each at its place and the later ones
// over the earlier (a window with its open drop-down list), as one picture
// of the rectangle that holds them all.
bool SaveWindowsPicture(const std::vector<HWND>& windows, const std::string& folder, const std::string& name);

// Saves `width` x `height` pixels, top row first, each 0xRRGGBB in its low
// 24 bits (as a 32-bit DIB holds them; the top byte is not read: the
// picture is opaque), as `folder`/`name` (the folder is made when missing).
// False when the file cannot be written.
bool SavePixelsPicture(const std::uint32_t* pixels, int width, int height, const std::string& folder,
                       const std::string& name);

}  // namespace test_support
