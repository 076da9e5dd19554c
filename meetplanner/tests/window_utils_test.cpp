// The window helpers on real windows of the Wine desktop: centring on the
// work area, the off-monitor test, outer and client sizes, the taskbar
// style, bringing a window forward, the UI face and text measuring, and
// bitmaps put on the clipboard.
#include "meetplanner/windows/window_utils.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The point (0, 0) lies on the primary monitor, whose work area leaves out the taskbar. Tests
// derive their expected positions from it instead of assuming a screen size.
RECT PrimaryWorkArea() {
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcWork;
}

// STATIC is a system class, so nothing has to be registered. A bare popup has no caption or
// border, so its outer rectangle is the size asked for. The caller destroys the window.
HWND Popup(int x, int y, int width, int height, DWORD style = WS_POPUP | WS_VISIBLE,
           DWORD exStyle = WS_EX_TOOLWINDOW) {
  return ::CreateWindowExW(exStyle, L"STATIC", L"", style, x, y, width, height, nullptr, nullptr, nullptr,
                           nullptr);
}

// Handles what is waiting in this thread's queue and returns once it is empty, without blocking.
// The activation tests call it before reading the foreground window, so that pending messages are
// dealt with first.
void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
}

RECT WindowRect(HWND window) {
  RECT rc = {};
  ::GetWindowRect(window, &rc);
  return rc;
}

TEST(WindowUtilsTest, AWindowIsCentredOnTheWorkAreaAndCutToIt) {
  const RECT wa = PrimaryWorkArea();
  const int waW = wa.right - wa.left, waH = wa.bottom - wa.top;
  // A right or bottom of 0 in want means that side isn't cut, and the edge is then worked out from
  // the left or top plus the window's own size.
  struct Case {
    int width, height;
    RECT want;
  };
  // On a work area of 1024 x 768 at the origin, the first window lands at (262, 184). The other
  // two are too large in one direction: that side is cut to the work area while the other is still
  // centred.
  const Case cases[] = {
      {500, 400, {wa.left + (waW - 500) / 2, wa.top + (waH - 400) / 2, 0, 0}},
      {waW + 80, 400, {wa.left, wa.top + (waH - 400) / 2, wa.right, 0}},
      {300, waH + 50, {wa.left + (waW - 300) / 2, wa.top, 0, wa.bottom}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    // The start position is off centre, so a call that moved nothing would fail the checks.
    HWND window = Popup(3, 7, c.width, c.height);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(CenterWindowOnMonitor(window, nullptr)) << "the desktop's monitor";
    const RECT rc = WindowRect(window);
    EXPECT_EQ(rc.left, c.want.left);
    EXPECT_EQ(rc.top, c.want.top);
    EXPECT_EQ(rc.right, c.want.right != 0 ? c.want.right : c.want.left + c.width);
    EXPECT_EQ(rc.bottom, c.want.bottom != 0 ? c.want.bottom : c.want.top + c.height);
    ::DestroyWindow(window);
  }
  EXPECT_FALSE(CenterWindowOnMonitor(nullptr, nullptr));
}

TEST(WindowUtilsTest, AWindowTouchingTheMonitorOnlyAlongAnEdgeIsOffIt) {
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  // This is the whole monitor, taskbar included, not the work area.
  const RECT m = info.rcMonitor;
  HWND reference = Popup(m.left + 10, m.top + 10, 50, 50);
  struct Case {
    RECT at;
    BOOL off;
  };
  // A rectangle's right and bottom edges are exclusive: a window whose right equals the monitor's
  // left ends one column before it and is off. One pixel further in, it covers the monitor's first
  // column and is no longer off.
  const Case cases[] = {
      {{m.left - 200, m.top + 10, m.left, m.top + 110}, TRUE},        // right edge on the left edge
      {{m.left - 200, m.top + 10, m.left + 1, m.top + 110}, FALSE},   // one column inside
      {{m.right, m.top + 10, m.right + 100, m.top + 110}, TRUE},      // left edge on the right edge
      {{m.left + 10, m.bottom, m.left + 110, m.bottom + 100}, TRUE},  // below
      {{m.left + 10, m.top - 100, m.left + 110, m.top + 1}, FALSE},   // one row inside
  };
  for (const Case& c : cases) {
    HWND window = Popup(c.at.left, c.at.top, c.at.right - c.at.left, c.at.bottom - c.at.top);
    EXPECT_EQ(IsWindowOffMonitor(window, reference), c.off) << c.at.left << "," << c.at.top;
    ::DestroyWindow(window);
  }
  // Without a window the answer is FALSE, the same as for a window that is on the monitor.
  EXPECT_FALSE(IsWindowOffMonitor(nullptr, reference));
  ::DestroyWindow(reference);
}

TEST(WindowUtilsTest, OuterAndClientSizesDifferByTheFrame) {
  // The window is never shown; its style alone gives it the caption and frame that make outer and
  // client sizes differ.
  HWND framed = ::CreateWindowExW(0, L"STATIC", L"framed", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr,
                                  nullptr, nullptr, nullptr);
  ASSERT_NE(framed, nullptr);
  RECT outer = WindowRect(framed), client = {};
  ::GetClientRect(framed, &client);
  // The client area's top left corner in screen coordinates, the form in which the converted
  // rectangle is expected further down.
  POINT origin = {0, 0};
  ::ClientToScreen(framed, &origin);
  ASSERT_GT(origin.y, outer.top) << "a caption";

  // The frame's share is the outer size less the client size. If 300 x 200 outside left 292 x 173
  // inside, a client of 400 x 250 would need 408 x 277.
  const SIZE need = WindowSizeForClient(framed, 400, 250);
  EXPECT_EQ(need.cx, 400 + (outer.right - outer.left) - client.right);
  EXPECT_EQ(need.cy, 250 + (outer.bottom - outer.top) - client.bottom);
  // With no window there is no frame to add, so the client size comes back unchanged.
  const SIZE plain = WindowSizeForClient(nullptr, 400, 250);
  EXPECT_EQ(plain.cx, 400);
  EXPECT_EQ(plain.cy, 250);

  // The rectangle is converted in place: the outer one goes in and the client area's comes out,
  // still in screen coordinates.
  RECT rc = outer;
  WindowRectToClientRect(framed, &rc);
  EXPECT_EQ(rc.left, origin.x);
  EXPECT_EQ(rc.top, origin.y);
  EXPECT_EQ(rc.right, origin.x + client.right);
  EXPECT_EQ(rc.bottom, origin.y + client.bottom);
  ::DestroyWindow(framed);
}

// The expected rectangles are the primary monitor's, so the test relies on that being the nearest
// monitor to each of these places.
TEST(WindowUtilsTest, TheMonitorOfAWindowARectangleAndAPointIsTheNearestOne) {
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  HWND window = Popup(-5000, -5000, 50, 50);  // far off: the nearest monitor
  // Each lookup runs once for the work area and once for the full monitor, since the flag picks
  // which of the two is returned.
  for (BOOL workArea : {TRUE, FALSE}) {
    const RECT want = workArea ? info.rcWork : info.rcMonitor;
    RECT byWindow = {}, byRect = {}, byPoint = {};
    EXPECT_TRUE(GetMonitorRectOfWindow(window, &byWindow, workArea));
    const RECT distant = {9000, 9000, 9100, 9100};
    EXPECT_TRUE(GetMonitorRectOfRect(&distant, &byRect, workArea));
    EXPECT_TRUE(GetMonitorRectOfPoint(POINT{-10, 20}, &byPoint, workArea));
    // A window, a rectangle and a point, each outside the monitor, must all give the same
    // rectangle.
    for (const RECT& got : {byWindow, byRect, byPoint}) EXPECT_TRUE(::EqualRect(&got, &want));
  }
  RECT unused = {};
  // Falling back to the nearest monitor is for places off the screen; a null window is a failure.
  EXPECT_FALSE(GetMonitorRectOfWindow(nullptr, &unused, TRUE));
  ::DestroyWindow(window);
}

TEST(WindowUtilsTest, TheTaskbarStyleSwitchesAndAShownWindowStaysShown) {
  HWND window = Popup(50, 50, 100, 100);
  // The window starts with the tool window style from Popup, so this call has to take one style
  // away as well as add the other.
  SetShowInTaskbar(window, TRUE);
  LONG_PTR style = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
  EXPECT_NE(style & WS_EX_APPWINDOW, 0);
  EXPECT_EQ(style & WS_EX_TOOLWINDOW, 0);
  EXPECT_TRUE(::IsWindowVisible(window));
  SetShowInTaskbar(window, FALSE);
  style = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
  EXPECT_EQ(style & WS_EX_APPWINDOW, 0);
  EXPECT_NE(style & WS_EX_TOOLWINDOW, 0);
  EXPECT_TRUE(::IsWindowVisible(window));
  ::ShowWindow(window, SW_HIDE);
  // The style must change here too, but switching it must not show a window that was hidden.
  SetShowInTaskbar(window, TRUE);
  EXPECT_FALSE(::IsWindowVisible(window)) << "a hidden window only gets the style";
  EXPECT_NE(::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
  ::DestroyWindow(window);
}

TEST(WindowUtilsTest, OnlyAShownWindowOfThisProcessIsBroughtForward) {
  // The extended style of 0 replaces Popup's default, so these are ordinary windows rather than
  // tool windows.
  HWND first = Popup(50, 50, 100, 100, WS_POPUP | WS_VISIBLE, 0);
  HWND second = Popup(200, 50, 100, 100, WS_POPUP | WS_VISIBLE, 0);
  ::SetForegroundWindow(first);
  Pump();
  // The later checks mean something only if the first window really holds the foreground now, so
  // the test stops here otherwise.
  ASSERT_EQ(::GetForegroundWindow(), first);

  ActivateWindow(second, FALSE);
  Pump();
  EXPECT_EQ(::GetForegroundWindow(), second);

  ::ShowWindow(first, SW_MINIMIZE);
  Pump();
  ActivateWindow(first, FALSE);
  Pump();
  EXPECT_FALSE(::IsIconic(first)) << "restored";
  EXPECT_EQ(::GetForegroundWindow(), first);

  ::ShowWindow(second, SW_HIDE);
  ActivateWindow(second, TRUE);
  Pump();
  EXPECT_EQ(::GetForegroundWindow(), first) << "a hidden window stays behind";

  // The desktop window belongs to another process.
  HWND desktop = ::GetDesktopWindow();
  DWORD owner = 0;
  ::GetWindowThreadProcessId(desktop, &owner);
  // Makes sure the desktop window really is foreign before it is used as the example of one.
  ASSERT_NE(owner, ::GetCurrentProcessId());
  ActivateWindow(desktop, TRUE);
  Pump();
  EXPECT_EQ(::GetForegroundWindow(), first) << "another program's window is left alone";
  ::DestroyWindow(first);
  ::DestroyWindow(second);
}

TEST(WindowUtilsTest, TheExecutablesFolderEndsWithABackslash) {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  // Cutting just after the last backslash keeps it: "C:\a\b.exe" becomes "C:\a\".
  folder.resize(folder.find_last_of(L'\\') + 1);
  EXPECT_STREQ(GetExeFolder().c_str(), folder.c_str());
}

TEST(WindowUtilsTest, WithoutSegoeUITextIsDrawnAndMeasuredInArial) {
  // The order matters: this has to read the answer before the next line asks for the face, and the
  // same question is put again after it.
  EXPECT_EQ(IsUIFontInstalled(), 0) << "before the first check";
  EXPECT_STREQ(GetUIFontFace().c_str(), L"Arial") << "Wine has no Segoe UI";
  EXPECT_EQ(IsUIFontInstalled(), 0);

  const wchar_t text[] = L"Meeting options for everyone";
  // The face asked for is missing, so its size must equal Arial's below; a null face must give
  // Arial's width too.
  const SIZE segoe = MeasureTextWithFont(text, L"Segoe UI", 14, false, false, false, DT_SINGLELINE, 1000);
  const SIZE arial = MeasureTextWithFont(text, L"Arial", 14, false, false, false, DT_SINGLELINE, 1000);
  const SIZE byDefault = MeasureTextWithFont(text, nullptr, 14, false, false, false, DT_SINGLELINE, 1000);
  EXPECT_GT(arial.cx, 50);
  EXPECT_EQ(segoe.cx, arial.cx);
  EXPECT_EQ(segoe.cy, arial.cy);
  EXPECT_EQ(byDefault.cx, arial.cx);
  const SIZE bold = MeasureTextWithFont(text, L"Arial", 14, true, false, false, DT_SINGLELINE, 1000);
  EXPECT_GT(bold.cx, arial.cx);
  // The same text and font, but with word breaking and a limit of 80, so the height grows with the
  // number of lines.
  const SIZE wrapped = MeasureTextWithFont(text, L"Arial", 14, false, false, false, DT_WORDBREAK, 80);
  EXPECT_GE(wrapped.cy, 3 * arial.cy) << "three lines or more at 80 wide";

  HDC screen = ::GetDC(nullptr);
  SIZE extent = {};
  EXPECT_TRUE(MeasureTextExtent(Brm::CStringT<wchar_t>(text), screen, &extent));
  EXPECT_GT(extent.cx, 0);
  EXPECT_FALSE(MeasureTextExtent(Brm::CStringT<wchar_t>(text), nullptr, &extent));
  ::ReleaseDC(nullptr, screen);
}

// What the clipboard holds as CF_DIB: the header and the colour table's size.
bool ReadClipboardDib(BITMAPINFOHEADER* header, size_t* size) {
  // Nothing was opened on this path, so there is nothing to close; past this point the clipboard
  // is closed whether or not it holds a picture.
  if (!::OpenClipboard(nullptr)) return false;
  // The handle stays the clipboard's property, so it is locked and read but never freed here. It
  // has to be read before the clipboard is closed.
  HANDLE data = ::GetClipboardData(CF_DIB);
  bool ok = false;
  if (data != nullptr) {
    const void* bytes = ::GlobalLock(data);
    *size = ::GlobalSize(data);
    *header = *static_cast<const BITMAPINFOHEADER*>(bytes);
    ::GlobalUnlock(data);
    ok = true;
  }
  ::CloseClipboard();
  return ok;
}

// The caller must delete the bitmap, and its pixel memory goes with it.
HBITMAP BitmapOfDepth(int bits, int width, int height) {
  // BITMAPINFO declares room for one colour only, while an 8-bit bitmap reads 256 entries after
  // the header. The larger structure supplies them, all zero.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info = {};
  info.header.biSize = sizeof(info.header);
  info.header.biWidth = width;
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bits);
  info.header.biCompression = BI_RGB;
  void* pixels = nullptr;
  return ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &pixels, nullptr,
                            0);
}

TEST(WindowUtilsTest, ABitmapGoesToTheClipboardAsAPackedDib) {
  // bits is the depth of the source bitmap, stored the depth expected on the clipboard and
  // colourTable the table's size in bytes.
  struct Case {
    int bits;
    WORD stored;
    size_t colourTable;
  };
  // A 32-bit bitmap is stored with 24 bits and no table. The others keep their depth, with four
  // bytes for each colour: 256 * 4 = 1024 and 2 * 4 = 8.
  const Case cases[] = {{32, 24, 0}, {8, 8, 1024}, {1, 1, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    HBITMAP bitmap = BitmapOfDepth(c.bits, 10, 6);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(CopyBitmapToClipboard(bitmap, nullptr));
    BITMAPINFOHEADER header = {};
    size_t size = 0;
    ASSERT_TRUE(ReadClipboardDib(&header, &size)) << "the clipboard was closed and holds the picture";
    EXPECT_EQ(header.biBitCount, c.stored);
    EXPECT_EQ(header.biWidth, 10);
    EXPECT_EQ(header.biHeight, 6);
    // Each row is padded to a multiple of 32 bits. At 24 bits, ten pixels take 240 bits, rounded
    // up to 256, so 32 bytes a row and 192 for six rows; at 1 bit, 10 bits become 32, so 4 bytes a
    // row and 24 in all.
    const size_t rows = static_cast<size_t>(((c.stored * 10 + 31) & ~31) / 8) * 6;
    // The memory block may be somewhat larger than what was asked for, so the size is held between
    // bounds instead of compared exactly.
    EXPECT_GE(size, sizeof(BITMAPINFOHEADER) + c.colourTable + rows);
    EXPECT_LT(size, sizeof(BITMAPINFOHEADER) + c.colourTable + rows + 32) << "no room for a bigger table";
    ::DeleteObject(bitmap);
  }

  // A bitmap that is none: nothing handed over, the clipboard left empty
  // and closed.
  EXPECT_FALSE(CopyBitmapToClipboard(nullptr, nullptr));
  ASSERT_TRUE(::OpenClipboard(nullptr)) << "closed again";
  // The last case left a picture on the clipboard, so a count of 0 shows that the failed call
  // emptied it.
  EXPECT_EQ(::CountClipboardFormats(), 0);
  ::CloseClipboard();
}

}  // namespace
