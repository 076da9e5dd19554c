/*
 * Free-standing helpers over Win32, GDI and GDI+ for placing and activating windows, querying
 * monitors, choosing the UI font, measuring text and copying a bitmap to the clipboard. The
 * monitor queries share one routine that fills the caller's rectangle only on success, and the
 * centring and off-monitor checks build on them. The font answer is worked out once by
 * GetUIFontFace and kept in two file-level variables, which the other font functions depend on.
 * These variables have no lock.
 */
#include "meetplanner/windows/window_utils.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "duilib/core/high_dpi.h"
#include "platform/unique_handle.h"

namespace {

constexpr wchar_t kPreferredFace[] = L"Segoe UI";
constexpr wchar_t kFallbackFace[] = L"Arial";

// Set after the first attempt, whatever its outcome, so a font installed later goes unnoticed
// until the process restarts.
bool fontChecked = false;
int preferredFaceFound = 0;

BOOL MonitorRectOf(HMONITOR monitor, RECT* out, BOOL workArea) {
  // GetMonitorInfoW reads cbSize to learn which structure it was given, so it must be set before
  // the call.
  MONITORINFOEXW info = {};
  info.cbSize = sizeof(info);
  if (monitor == nullptr || out == nullptr || !::GetMonitorInfoW(monitor, &info)) return FALSE;
  *out = workArea ? info.rcWork : info.rcMonitor;
  return TRUE;
}

int CALLBACK FontFamilyEnumProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM) {
  // Only the first face is looked at; a face that is not installed never
  // gets here.
  const auto* full = reinterpret_cast<const ENUMLOGFONTW*>(font);
  if (::lstrcmpiW(full->elfFullName, kPreferredFace) == 0) preferredFaceFound = 1;
  // Returning 0 ends the enumeration after this face.
  return 0;
}

UINT DefaultScale() {
  return DuiLib::CHighDpi::GetSharedHdpi()->GetScaleFactor(nullptr);
}

}  // namespace

BOOL MeasureTextExtent(const Brm::CStringT<wchar_t>& text, HDC dc, SIZE* size) {
  if (dc == nullptr || size == nullptr) return FALSE;
  // Measures with whatever font is selected in the DC, as one line without wrapping, so the caller
  // must select the font beforehand.
  return ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.GetLength()), size);
}

void WindowRectToClientRect(HWND window, RECT* rect) {
  if (rect == nullptr || !::IsWindow(window)) return;
  RECT outer = {}, client = {};
  ::GetWindowRect(window, &outer);
  ::GetClientRect(window, &client);
  // The client rectangle starts at 0,0 in its own coordinates and must be moved to screen
  // coordinates before it can be compared with the outer one.
  POINT topLeft = {client.left, client.top}, bottomRight = {client.right, client.bottom};
  ::ClientToScreen(window, &topLeft);
  ::ClientToScreen(window, &bottomRight);
  // Each side moves inwards by the window's frame thickness on that side. With the outer left edge
  // at 100 and the client area starting at 108, rect->left grows by 8; with right edges at 900 and
  // 892, rect->right shrinks by 8.
  rect->left += topLeft.x - outer.left;
  rect->top += topLeft.y - outer.top;
  rect->right -= outer.right - bottomRight.x;
  rect->bottom -= outer.bottom - bottomRight.y;
}

Brm::CStringT<wchar_t> GetExeFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  wchar_t drive[MAX_PATH] = {}, folder[MAX_PATH] = {};
  if (_wsplitpath_s(path, drive, MAX_PATH, folder, MAX_PATH, nullptr, 0, nullptr, 0) != 0)
    return Brm::CStringT<wchar_t>();
  Brm::CStringT<wchar_t> result(drive);
  // The folder part keeps its trailing backslash, so callers can append a file name directly:
  // C:\Apps\Tool\a.exe splits into "C:" and "\Apps\Tool\" here.
  result += folder;
  return result;
}

void ActivateWindow(HWND window, BOOL attachInput) {
  if (window == nullptr || !::IsWindowVisible(window)) return;
  if ((::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) != 0) return;
  // Only our own windows: taking the foreground for another program's
  // window would let it steal the user's keystrokes through us.
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process != ::GetCurrentProcessId()) return;
  if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
  HWND foreground = ::GetForegroundWindow();
  const DWORD foregroundThread = foreground != nullptr ? ::GetWindowThreadProcessId(foreground, nullptr) : 0;
  const DWORD self = ::GetCurrentThreadId();
  // When nobody holds the foreground, or this thread already does, no input queue has to be
  // joined.
  if (foregroundThread == 0 || foregroundThread == self) {
    ::SetForegroundWindow(window);
    ::BringWindowToTop(window);
    return;
  }
  // Another thread has the foreground and the caller did not ask to attach, so the window has at
  // most been restored from its minimised state.
  if (!attachInput) return;
  // Windows limits who may take the foreground; sharing the foreground thread's input state lets
  // the request through. The threads must be detached again afterwards, or they would go on
  // sharing focus and key state.
  const BOOL attached = ::AttachThreadInput(self, foregroundThread, TRUE);
  ::SetForegroundWindow(window);
  ::BringWindowToTop(window);
  if (attached) ::AttachThreadInput(self, foregroundThread, FALSE);
}

BOOL GetMonitorRectOfWindow(HWND window, RECT* out, BOOL workArea) {
  if (!::IsWindow(window)) return FALSE;
  // The nearest monitor is used, so a window lying outside every screen still gets a rectangle.
  return MonitorRectOf(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), out, workArea);
}

BOOL GetMonitorRectOfRect(const RECT* rect, RECT* out, BOOL workArea) {
  if (rect == nullptr) return FALSE;
  return MonitorRectOf(::MonitorFromRect(rect, MONITOR_DEFAULTTONEAREST), out, workArea);
}

BOOL GetMonitorRectOfPoint(POINT point, RECT* out, BOOL workArea) {
  return MonitorRectOf(::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), out, workArea);
}

void SetShowInTaskbar(HWND window, BOOL show) {
  if (!::IsWindow(window)) return;
  const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
  // The two styles pull in opposite directions on the taskbar button, so setting one always clears
  // the other.
  const LONG_PTR wanted = show ? ((style & ~WS_EX_TOOLWINDOW) | WS_EX_APPWINDOW)
                               : ((style & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
  // Leaving early spares an unchanged window the flicker of being hidden and shown.
  if (wanted == style) return;
  // The taskbar notices the new style only when the window is shown again.
  const bool visible = ::IsWindowVisible(window) != FALSE;
  if (visible) ::ShowWindow(window, SW_HIDE);
  ::SetWindowLongPtrW(window, GWL_EXSTYLE, wanted);
  if (visible) ::ShowWindow(window, SW_SHOWNOACTIVATE);
}

BOOL CenterWindowOnMonitor(HWND window, HWND reference) {
  if (!::IsWindow(window)) return FALSE;
  // Without a usable reference window, the desktop window decides which monitor is meant.
  if (!::IsWindow(reference)) reference = ::GetDesktopWindow();
  RECT area = {};
  if (!GetMonitorRectOfWindow(reference, &area, TRUE)) return FALSE;
  RECT r = {};
  ::GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // In a work area of 1920 by 1040, a window of 800 by 600 lands at 560,220.
  RECT rc = {area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2, 0, 0};
  rc.right = rc.left + w;
  rc.bottom = rc.top + h;
  // These clamps matter only for a window larger than the work area, which is shrunk to fit. A
  // width of 2200 on 1920 first gives -140 to 2060 and ends as 0 to 1920.
  if (rc.left < area.left) rc.left = area.left;
  if (rc.top < area.top) rc.top = area.top;
  if (rc.right > area.right) rc.right = area.right;
  if (rc.bottom > area.bottom) rc.bottom = area.bottom;
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  ::SetWindowPos(window, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, flags);
  // A window whose size follows its position's DPI may come out of the
  // first move at another size; the second move settles it.
  RECT placed = {};
  ::GetWindowRect(window, &placed);
  if (placed.right - placed.left != rc.right - rc.left || placed.bottom - placed.top != rc.bottom - rc.top)
    ::SetWindowPos(window, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, flags);
  return TRUE;
}

BOOL IsWindowOffMonitor(HWND window, HWND reference) {
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof(placement);
  if (!::IsWindow(window) || !::GetWindowPlacement(window, &placement)) return FALSE;
  // The normal position is the restored one, so a minimised or maximised window is judged by where
  // it would return to.
  const RECT& r = placement.rcNormalPosition;
  RECT area = {};
  if (::IsWindow(reference)) {
    GetMonitorRectOfWindow(reference, &area, FALSE);
  } else {
    // The monitor nearest to the rectangle is the one it overlaps, if there is one. Without a
    // reference, the result is therefore TRUE only when the window misses every monitor; with one,
    // only the reference's monitor counts.
    GetMonitorRectOfRect(&r, &area, FALSE);
  }
  // The comparisons are strict, so merely touching an edge is no overlap: a left edge of 1920 is
  // off a monitor that ends at 1920.
  const bool overlap =
      r.right > area.left && r.left < area.right && r.top < area.bottom && r.bottom > area.top;
  return overlap ? FALSE : TRUE;
}

SIZE WindowSizeForClient(HWND window, int clientWidth, int clientHeight) {
  RECT outer = {}, client = {};
  if (!::IsWindow(window) || !::GetWindowRect(window, &outer) || !::GetClientRect(window, &client))
    return SIZE{clientWidth, clientHeight};
  // The window's present frame is added to the wanted client size. With an outer size of 816 by
  // 639 around a client area of 800 by 600, asking for 1000 by 700 gives 1016 by 739.
  return SIZE{clientWidth + (outer.right - outer.left) - (client.right - client.left),
              clientHeight + (outer.bottom - outer.top) - (client.bottom - client.top)};
}

Brm::CStringT<wchar_t> GetUIFontFace() {
  if (!fontChecked) {
    const platform::UniqueDC info(::CreateICW(L"DISPLAY", nullptr, nullptr, nullptr));
    // The callback runs only if the family exists, so both a missing font and a failed DC leave
    // the flag at 0 and select the fallback face.
    if (info) ::EnumFontFamiliesW(info.get(), kPreferredFace, &FontFamilyEnumProc, 0);
    fontChecked = true;
  }
  return Brm::CStringT<wchar_t>(preferredFaceFound != 0 ? kPreferredFace : kFallbackFace);
}

int IsUIFontInstalled() {
  // Reads 0 until GetUIFontFace has run once in this process, since this function does not start
  // the check itself.
  return preferredFaceFound;
}

const wchar_t* PreferredUIFontFace() {
  return kPreferredFace;
}

const wchar_t* FallbackUIFontFace() {
  return kFallbackFace;
}

SIZE MeasureTextWithFont(const wchar_t* text, const wchar_t* faceName, int size, bool bold, bool underline,
                         bool italic, UINT format, int width) {
  // A null name and the preferred face in any letter case both go through GetUIFontFace, which
  // substitutes the fallback when needed. Other names are used as given.
  const Brm::CStringT<wchar_t> face = faceName != nullptr && ::lstrcmpiW(faceName, kPreferredFace) != 0
                                          ? Brm::CStringT<wchar_t>(faceName)
                                          : GetUIFontFace();
  LOGFONTW font = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  ::lstrcpynW(font.lfFaceName, face.c_str(), LF_FACESIZE);
  font.lfCharSet = DEFAULT_CHARSET;
  // A negative height asks for the character height rather than the cell height, which would
  // include internal leading.
  font.lfHeight = -size;
  if (bold) font.lfWeight += FW_BOLD;
  if (underline) font.lfUnderline = 1;
  if (italic) font.lfItalic = 1;
  const UINT scale = DefaultScale();
  const platform::UniqueFont made(DuiLib::CHighDpi::CreateFontIndirectHdpi(&font, scale));
  if (!made) return SIZE{0, 0};
  const platform::WindowDC dc(nullptr);
  const HGDIOBJ previous = ::SelectObject(dc.get(), made.get());
  // The width comes in as logical units and the result goes back as such. It limits the text only
  // if the caller's format asks for word breaking.
  RECT rc = {0, 0, DuiLib::CHighDpi::ToPixel(width, scale), 0};
  ::DrawTextW(dc.get(), text != nullptr ? text : L"", -1, &rc, format | DT_CALCRECT);
  ::SelectObject(dc.get(), previous);
  return SIZE{DuiLib::CHighDpi::ToLogic(static_cast<int>(rc.right - rc.left), scale),
              DuiLib::CHighDpi::ToLogic(static_cast<int>(rc.bottom - rc.top), scale)};
}

Gdiplus::SizeF MeasureWrappedTextHeight(const Gdiplus::Font& font, const Gdiplus::StringFormat* format,
                                        const Brm::CStringT<wchar_t>& text, int width) {
  Gdiplus::FontFamily family;
  font.GetFamily(&family);
  Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
  const Gdiplus::RectF layout(0.0f, 0.0f, static_cast<Gdiplus::REAL>(width), 9999.0f);
  // The text is laid out as glyph outlines, so the height is that of the shapes themselves, not of
  // full lines: a line without descenders measures lower than one with them. It comes in the unit
  // of the font's size, so callers need a pixel font to get pixels.
  path.AddString(text.c_str(), -1, &family, font.GetStyle(), font.GetSize(), layout, format);
  Gdiplus::RectF bounds;
  path.GetBounds(&bounds, nullptr, nullptr);
  // The width is the one passed in, not a measured one.
  return Gdiplus::SizeF(static_cast<Gdiplus::REAL>(width), bounds.Height);
}

BOOL CopyBitmapToClipboard(HBITMAP bitmap, HWND owner) {
  if (!::OpenClipboard(owner)) return FALSE;
  // Emptying makes the owner window the clipboard's owner and happens before the bitmap is
  // examined, so a null or invalid bitmap returns FALSE with the previous content already gone.
  if (!::EmptyClipboard()) {
    ::CloseClipboard();
    return FALSE;
  }
  BITMAP described = {};
  if (bitmap == nullptr || ::GetObjectW(bitmap, sizeof(described), &described) == 0) {
    ::CloseClipboard();
    return FALSE;
  }
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof(header);
  header.biWidth = described.bmWidth;
  header.biHeight = described.bmHeight;
  header.biPlanes = 1;
  header.biCompression = BI_RGB;
  const int bits = described.bmBitsPixel * described.bmPlanes;
  // The depth is rounded up to 1, 4, 8 or 24 bits, so 16 and 32 bit bitmaps are both stored as 24.
  // Only depths up to 8 carry a colour table, of 4 bytes per entry: 64 bytes for 4 bits, 1024 for
  // 8.
  header.biBitCount = bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : 24;
  const DWORD colours = header.biBitCount <= 8 ? 4u * (1u << header.biBitCount) : 0u;

  const platform::WindowDC screen(nullptr);
  HPALETTE previous =
      ::SelectPalette(screen.get(), static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE)), FALSE);
  ::RealizePalette(screen.get());
  // The header and its colour table, as GetDIBits wants them.
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + colours);
  std::memcpy(info.data(), &header, sizeof(header));
  auto* asked = reinterpret_cast<BITMAPINFO*>(info.data());
  ::GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(described.bmHeight), nullptr, asked, DIB_RGB_COLORS);
  // Given no pixel buffer, GetDIBits has only filled in the header, including the image size that
  // the allocation below needs.
  header = asked->bmiHeader;
  if (header.biSizeImage == 0) {
    // Rows are padded to 4 bytes. At 24 bits and 101 pixels, 2424 bits round up to 2432, or 304
    // bytes, and 50 rows take 15200.
    header.biSizeImage =
        static_cast<DWORD>(((header.biBitCount * described.bmWidth + 31) & ~31) / 8 * described.bmHeight);
  }
  BOOL handed = FALSE;
  platform::UniqueGlobalMemory block(
      ::GlobalAlloc(GMEM_MOVEABLE, sizeof(header) + colours + header.biSizeImage));
  if (auto* packed = block ? static_cast<BYTE*>(::GlobalLock(block.get())) : nullptr) {
    // Only the header is copied; the second GetDIBits call writes the colour table and the pixels
    // behind it.
    std::memcpy(packed, &header, sizeof(header));
    const int rows =
        ::GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(described.bmHeight),
                    packed + sizeof(header) + colours, reinterpret_cast<BITMAPINFO*>(packed), DIB_RGB_COLORS);
    ::GlobalUnlock(block.get());
    // Once placed, the block belongs to the clipboard.
    if (rows != 0 && ::SetClipboardData(CF_DIB, block.get()) != nullptr) {
      // Without this release, the block's destructor would free memory that the clipboard now
      // owns.
      block.release();
      handed = TRUE;
    }
  }
  ::CloseClipboard();
  ::SelectPalette(screen.get(), previous, FALSE);
  return handed;
}
