// The toolkit's drawing tests: the shared 32-bit canvas, a GDI+ session for
// the tests that need one, and the folder of their pictures.
#pragma once

#include <windows.h>
#include <gdiplus.h>
#include <objidl.h>

#include <string>

#include "test_support/dib_canvas.h"

namespace DuiLib::drawtest {

class GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
  }
  ~GdiplusSession() { Gdiplus::GdiplusShutdown(token_); }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

 private:
  ULONG_PTR token_ = 0;
};

using test_support::DibCanvas;
using test_support::Pixel;

// The folder of the test pictures copied beside the test programs.
inline std::wstring TestImagePath(const wchar_t* name) {
  return std::wstring(L"duilib_test_images\\") + name;
}

}  // namespace DuiLib::drawtest
