// What a window of the UI toolkit shows in its client area as the toolkit
// draws it, off the screen: the whole of it also where the screen cuts the
// window or has not caught up with a new size.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "duilib/window/paint_manager_ui.h"

namespace test_support {

// The client area of `manager`'s window, laid out at its size and drawn,
// top row first, each pixel 0xRRGGBB, and its size; false when the window
// has no tree or no area.
bool RenderClientPixels(DuiLib::CPaintManagerUI& manager, SIZE* size, std::vector<std::uint32_t>* pixels);

}  // namespace test_support
