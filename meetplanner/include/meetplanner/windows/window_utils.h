// Free helpers of the scheduler windows for top-level windows, monitors,
// fonts, text measuring and the clipboard. Device pixels unless a function
// says logical units (converted at the process's default scale). The window
// functions answer FALSE (or leave the size unchanged) for invalid windows.
//
// Everything runs on the user-interface thread; the font state (whether
// "Segoe UI" is installed) is asked once per process and kept.
#pragma once

#include <windows.h>

#include <gdiplus.h>

#include "brm/text/cstring.h"

// GetTextExtentPoint32W of the whole text; FALSE without a device context.
BOOL MeasureTextExtent(const Brm::CStringT<wchar_t>& text, HDC dc, SIZE* size);
// Moves each edge of `rect` inward by the window's non-client margin there.
void WindowRectToClientRect(HWND window, RECT* rect);
// Drive and folder of the process's executable, with a trailing backslash.
Brm::CStringT<wchar_t> GetExeFolder();
// Brings a visible top-level window of this process to the foreground (a
// minimised one is restored first). Another thread's foreground is taken
// only with `attachInput`; a window of another process is left alone.
void ActivateWindow(HWND window, BOOL attachInput);
// The monitor (or work-area) rectangle of the monitor nearest the window,
// rectangle or point.
BOOL GetMonitorRectOfWindow(HWND window, RECT* out, BOOL workArea);
BOOL GetMonitorRectOfRect(const RECT* rect, RECT* out, BOOL workArea);
BOOL GetMonitorRectOfPoint(POINT point, RECT* out, BOOL workArea);
// Application-window style (shown in the taskbar) or tool-window style; a
// visible window is hidden and shown again without activation to apply it.
void SetShowInTaskbar(HWND window, BOOL show);
// Centres the window in the work area of the reference window's monitor
// (the desktop's when the reference is no window); a window larger than
// the work area is cut to it.
BOOL CenterWindowOnMonitor(HWND window, HWND reference);
// TRUE when the window's normal position does not overlap the monitor of
// the reference window (or, without one, the monitor nearest it); touching
// along an edge is no overlap.
BOOL IsWindowOffMonitor(HWND window, HWND reference);
// The outer size a window needs for that client size.
SIZE WindowSizeForClient(HWND window, int clientWidth, int clientHeight);

// "Segoe UI" when that face is installed, else "Arial".
Brm::CStringT<wchar_t> GetUIFontFace();
// What the last GetUIFontFace found (0 before the first).
int IsUIFontInstalled();
// The preferred and the fallback face.
const wchar_t* PreferredUIFontFace();
const wchar_t* FallbackUIFontFace();
// The rectangle DrawTextW computes for the text in that font, laid out
// `width` (logical) wide; logical units, (0, 0) when the font cannot be
// made. A null or preferred face measures in GetUIFontFace's face.
SIZE MeasureTextWithFont(const wchar_t* text, const wchar_t* faceName, int size, bool bold, bool underline,
                         bool italic, UINT format, int width);
// The given width and the height of the text laid out `width` wide as a
// GDI+ path in that font.
Gdiplus::SizeF MeasureWrappedTextHeight(const Gdiplus::Font& font, const Gdiplus::StringFormat* format,
                                        const Brm::CStringT<wchar_t>& text, int width);
// Puts the bitmap on the clipboard as a packed DIB (CF_DIB; 16 and 32 bits
// become 24). The clipboard is emptied first and closed on every path once
// opened; TRUE when it took the bitmap.
BOOL CopyBitmapToClipboard(HBITMAP bitmap, HWND owner);
