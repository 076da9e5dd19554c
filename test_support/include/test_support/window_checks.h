// Checks of a shown toolkit window as its user sees it, read over its paint
// manager: a text cut by its control or crowded by its neighbours, a framed
// control (an edit, a list, a combo box, a button) past the row that holds
// it or outside the window, a check box or choice drawn without its box, a
// heading or text not drawn, and the window's default font. Each check
// answers one line per fault (the control's name, where it is and what it
// needed), empty when the window is sound. Used by the tests of every
// window and by the gallery (window_gallery.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace DuiLib {
class CPaintManagerUI;
}  // namespace DuiLib

namespace test_support {

// The paint manager of the toolkit window `window` of this thread; null for
// a window the toolkit does not paint.
DuiLib::CPaintManagerUI* ManagerOf(HWND window);

// What a text with inline markup shows: its characters without the tags
// (the windows' texts use no escaped brackets). `font` gets the index of
// the first numbered font tag, the font such texts are drawn in, and is
// left as it is without one.
std::wstring PlainTextOfMarkup(const std::wstring& markup, int* font);

// The visible labels, check boxes, options, buttons and texts whose text
// needs more room than the control gives it: wider than a single line
// allows, or taller than a word-wrapped one is. A text with inline markup
// is measured by the characters it shows, in the font its markup names; a
// marked-up text that the layout centres (or bottom-aligns) shows its
// first line only.
std::vector<std::wstring> CutTexts(DuiLib::CPaintManagerUI& manager);

// The visible controls with a text that leave the room their row has (the
// part of every box round them that a box's scroll bar leaves free) or
// that meet a visible neighbour's rectangle: there the text is drawn over
// by the neighbour or clipped however wide its own control is.
std::vector<std::wstring> CrowdedTexts(DuiLib::CPaintManagerUI& manager);

// The visible framed controls (edits, rich edits, lists, combo boxes and
// buttons other than check boxes and choices) that reach past the box
// holding them, the room its scroll bar leaves, or the window's client
// area. Inside a box that scrolls a way, a control lying beyond its view
// that way is where the scroll bar reaches it, not outside.
std::vector<std::wstring> FramedControlsOutside(DuiLib::CPaintManagerUI& manager);

// The focused control's focus box where the part of the window its boxes
// show (each box's rectangle less its inset and its scroll bar, the
// window's client area) cuts it: one line naming both, empty when it shows
// whole or no control has the focus. The box is the control's frame, or,
// for a text field inside a bordered box (a picker of people with their
// tokens), that box's frame, which is what its user sees focused.
std::vector<std::wstring> FocusBoxCut(DuiLib::CPaintManagerUI& manager);

// A pop-up's rectangle where it leaves the work area of the monitor it is
// nearest (hanging past the screen's edge or under the task bar): one line
// naming both rectangles, empty when it lies inside. A window with a
// caption is the user's to move and is not judged.
std::vector<std::wstring> OutsideWorkArea(HWND window);

// The client area of a toolkit window as its toolkit renders it, top row
// first, each pixel 0xRRGGBB.
struct WindowPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(LONG x, LONG y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
// Lays the root out over the client area and renders it; false when the
// window has no root or no client area.
bool RenderWindow(DuiLib::CPaintManagerUI& manager, WindowPixels* picture);

// What the picture shows of the window's marks and texts, for the controls
// wholly in view: a check box or choice with no box beside its text (no
// room left of the text, or nothing drawn there), a group box whose heading
// is not drawn, a text (a label's, or what a rich edit holds) of which
// nothing is drawn.
std::vector<std::wstring> UndrawnMarks(DuiLib::CPaintManagerUI& manager, const WindowPixels& picture);

// What the picture shows of the check boxes and choices wholly in view:
// each whose drawn box comes within 4 logical units of its text (a box
// drawn larger than the room left of the text leaves it).
std::vector<std::wstring> BoxesAgainstText(DuiLib::CPaintManagerUI& manager, const WindowPixels& picture);

// The contrast ratio of two colours (0xRRGGBB), from 1 to 21, by their
// relative luminance.
double ContrastRatio(std::uint32_t a, std::uint32_t b);

// What the picture shows of the texts that carry meaning, for the enabled
// controls wholly in view (a label's, a button's or choice's text beside
// its box, each link of a running text, the prompt of an empty edit): each
// whose ink reads under 4.5:1 against the colour it stands on. The ink is
// the pixel of the text's room that stands out most from the room's most
// common colour, as the core of a glyph's stroke does.
std::vector<std::wstring> FaintTexts(DuiLib::CPaintManagerUI& manager, const WindowPixels& picture);

// The height in pixels of the window's default font as it stands.
int DefaultFontPixels(DuiLib::CPaintManagerUI& manager);

// The same for a dialog of the system's controls: its visible static texts
// and buttons whose text needs more room than the control has (measured in
// the control's own font, word-wrapped where the control wraps), and those
// that reach outside the dialog's client area.
std::vector<std::wstring> NativeDialogFaults(HWND dialog);

// The height in pixels of the font `control` draws with (WM_GETFONT); 0
// without one.
int NativeFontPixels(HWND control);

// The client area of `window` as it shows on the screen.
bool ReadClientPixels(HWND window, WindowPixels* picture);

}  // namespace test_support
