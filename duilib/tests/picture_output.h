// Saves a picture of a window's toolkit rendering as a PNG file into
// duilib_pictures/ beside the tests, for people to look at.
#pragma once

#include <windows.h>

namespace DuiLib::picturetest {

// A 32-bit DIB section (as CRenderEngine::GenerateBitmap makes); false when
// it could not be read or written.
bool SavePng(HBITMAP bitmap, const wchar_t* name);

}  // namespace DuiLib::picturetest
