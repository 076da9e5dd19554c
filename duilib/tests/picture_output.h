// Saves a picture of a window's toolkit rendering as a PNG file into
// duilib_pictures/ beside the tests, for people to look at.
#pragma once

#include <windows.h>

#include <cstdint>

namespace DuiLib::picturetest {

// A 32-bit DIB section (as CRenderEngine::GenerateBitmap makes); false when
// it could not be read or written.
bool SavePng(HBITMAP bitmap, const wchar_t* name);

// The pixel at (x, y) from the top left of such a DIB as 0xRRGGBB;
// 0xFF000000 (no colour) outside it or when it cannot be read.
uint32_t PixelAt(HBITMAP bitmap, int x, int y);

// Whether the rectangle of such a DIB holds a pixel other than `colour`:
// something (text, a mark) is drawn on that ground.
bool DrawsOn(HBITMAP bitmap, const RECT& rc, uint32_t colour);

}  // namespace DuiLib::picturetest
