/*
 * Checks a window's looks by measuring its controls and its drawn pixels, and reports each fault
 * as a line of text; an empty list means none was found. The checks of toolkit windows start from
 * the manager that ManagerOf finds for a window. VisibleControls pairs each visible control with
 * the room its boxes leave it, and the pixel checks also take a picture filled by RenderWindow or
 * ReadClientPixels, skipping controls that InView finds partly hidden. NativeDialogFaults measures
 * ordinary Windows controls with GDI instead.
 */
#include "test_support/window_checks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <map>
#include <string>
#include <vector>

#include "duilib/controls/control_ui.h"
#include "duilib/controls/group_box_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/controls/text_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/global_font.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "test_support/toolkit_picture.h"
#include "test_support/window_picture.h"

namespace test_support {

namespace {

using DuiLib::CControlUI;

std::wstring Where(const RECT& rc) {
  return std::to_wstring(rc.left) + L"," + std::to_wstring(rc.top) + L".." + std::to_wstring(rc.right) +
         L"," + std::to_wstring(rc.bottom);
}

// A control without a name is reported by its class in brackets, so that a fault line still says
// what it is about.
std::wstring NameOf(CControlUI* control) {
  const std::wstring name = control->GetName().GetData();
  return name.empty() ? std::wstring(L"(") + control->GetClass() + L")" : name;
}

// Callers take a null result to mean that the control has no children to look into.
DuiLib::CContainerUI* AsContainer(CControlUI* control) {
  return static_cast<DuiLib::CContainerUI*>(control->GetInterface(L"Container"));
}

// The room a box leaves its children: its rectangle inside the room it has
// itself, less its inset and its scroll bars (a floating child has the
// whole rectangle), as the box clips them; a way it scrolls holds no
// bound, since its content lies beyond its view that way.
struct Room {
  // LONG_MIN and LONG_MAX mean "no bound": every coordinate passes Holds on such a side, and Text
  // prints it as *.
  LONG left = LONG_MIN, top = LONG_MIN, right = LONG_MAX, bottom = LONG_MAX;
  bool Holds(const RECT& rc) const {
    return rc.left >= left && rc.top >= top && rc.right <= right && rc.bottom <= bottom;
  }
  std::wstring Text() const {
    const auto end = [](LONG value) {
      return value == LONG_MIN || value == LONG_MAX ? std::wstring(L"*") : std::to_wstring(value);
    };
    return end(left) + L"," + end(top) + L".." + end(right) + L"," + end(bottom);
  }
};
// Narrows the inherited room to the box's own rectangle, so the result is never wider than an
// outer box allows, except along a way that scrolls. A room of 0,0..400,300 and a box at
// 10,10..200,100 with an inset of 5 all round give 15,15..195,95. With `floating` the inset is not
// taken off, but the scroll bars still count.
Room ChildRoom(DuiLib::CContainerUI* box, const Room& room, bool floating = false) {
  RECT pos = box->GetPos(true);
  if (!floating) {
    const RECT inset = box->GetInset(true);
    pos = {pos.left + inset.left, pos.top + inset.top, pos.right - inset.right, pos.bottom - inset.bottom};
  }
  Room inner = {std::max(room.left, pos.left), std::max(room.top, pos.top), std::min(room.right, pos.right),
                std::min(room.bottom, pos.bottom)};
  // A bar that exists frees its direction even while hidden; only a visible one takes width from
  // the children.
  if (DuiLib::CScrollBarUI* bar = box->GetVerticalScrollBar()) {
    if (bar->IsVisible()) inner.right = std::min(inner.right, bar->GetPos(true).left);
    inner.top = LONG_MIN;
    inner.bottom = LONG_MAX;
  }
  if (DuiLib::CScrollBarUI* bar = box->GetHorizontalScrollBar()) {
    if (bar->IsVisible()) inner.bottom = std::min(inner.bottom, bar->GetPos(true).top);
    inner.left = LONG_MIN;
    inner.right = LONG_MAX;
  }
  return inner;
}

// Every visible control, with the room the boxes round it leave it, in
// tree order.
struct Placed {
  CControlUI* control;
  Room room;
};
// Walks the tree with a stack of its own. A control that is not visible is dropped together with
// everything inside it, since its children are never pushed.
std::vector<Placed> VisibleControls(DuiLib::CPaintManagerUI& manager) {
  std::vector<Placed> shown;
  RECT client = {};
  ::GetClientRect(manager.GetPaintWindow(), &client);
  // The root may be null; the first test in the loop drops it and the result is empty.
  std::vector<Placed> pending = {{manager.GetRoot(), {client.left, client.top, client.right, client.bottom}}};
  while (!pending.empty()) {
    const Placed at = pending.back();
    pending.pop_back();
    if (at.control == nullptr || !at.control->IsVisible()) continue;
    shown.push_back(at);
    DuiLib::CContainerUI* box = AsContainer(at.control);
    if (box == nullptr) continue;
    const Room inner = ChildRoom(box, at.room);
    const Room whole = ChildRoom(box, at.room, true);
    // Pushed last to first, so that the first child is popped first and its whole subtree comes
    // before the next sibling.
    for (int i = box->GetCount() - 1; i >= 0; --i) {
      CControlUI* child = box->GetItemAt(i);
      pending.push_back({child, child != nullptr && child->IsFloat() ? whole : inner});
    }
  }
  return shown;
}

// A control wholly in the part of the window its boxes show.
bool InView(const Placed& at, const WindowPixels& picture) {
  const RECT rc = at.control->GetPos(true);
  CControlUI* control = at.control;
  // Each outer box is tested, not just the parent, as a control can lie inside its parent while
  // that parent is itself scrolled partly out of view.
  for (CControlUI* outer = control->GetParent(); outer != nullptr; outer = outer->GetParent()) {
    RECT shown = outer->GetPos(true);
    if (DuiLib::CContainerUI* box = AsContainer(outer)) {
      DuiLib::CScrollBarUI* bar = box->GetVerticalScrollBar();
      if (bar != nullptr && bar->IsVisible()) shown.right = std::min(shown.right, bar->GetPos(true).left);
    }
    RECT both = {};
    // IntersectRect also fails for an empty rectangle, so a control without an area is never in
    // view.
    if (!::IntersectRect(&both, &rc, &shown) || !::EqualRect(&both, &rc)) return false;
  }
  // Callers read the picture at these coordinates, so the control must also lie within its width
  // and height.
  return rc.left >= 0 && rc.top >= 0 && rc.right <= picture.width && rc.bottom <= picture.height;
}

// Sums the distances of the three colour channels, from 0 for equal colours to 765 for black
// against white. White FFFFFF against grey DDDDDD is 3 times 34, or 102, which is above the 90
// asked for as ink.
int Difference(std::uint32_t a, std::uint32_t b) {
  int difference = 0;
  for (int shift : {0, 8, 16})
    difference += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
  return difference;
}

// Returns the most frequent exact colour. Of two equally frequent ones the smaller value wins,
// because the map is ordered and max_element keeps the first. A rectangle without pixels gives 0.
std::uint32_t Background(const WindowPixels& picture, const RECT& rc) {
  std::map<std::uint32_t, int> counts;
  for (LONG y = rc.top; y < rc.bottom; ++y) {
    for (LONG x = rc.left; x < rc.right; ++x) ++counts[picture.At(x, y)];
  }
  if (counts.empty()) return 0;
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

// Whether anything stands out of `background` inside `area`: a few pixels
// as far from it as the faintest ink the windows draw (a grey frame on
// white, a disabled text).
bool Inked(const WindowPixels& picture, RECT area, std::uint32_t background) {
  // Clipped to the picture, as the areas passed in may reach beyond it.
  area.left = std::max(area.left, 0L);
  area.top = std::max(area.top, 0L);
  area.right = std::min(area.right, static_cast<LONG>(picture.width));
  area.bottom = std::min(area.bottom, static_cast<LONG>(picture.height));
  int inked = 0;
  for (LONG y = area.top; y < area.bottom; ++y) {
    for (LONG x = area.left; x < area.right; ++x) {
      // One or two stray pixels do not count as ink; the third settles it and ends the scan.
      if (Difference(picture.At(x, y), background) > 90 && ++inked >= 3) return true;
    }
  }
  return false;
}

// Padding larger than the rectangle gives an inverted one. IsRectEmpty takes that as empty, and
// the pixel loops run over it zero times.
RECT Deflated(const RECT& rc, const RECT& padding) {
  return RECT{rc.left + padding.left, rc.top + padding.top, rc.right - padding.right,
              rc.bottom - padding.bottom};
}

// An empty text counts as blank too.
bool Blank(const std::wstring& text) {
  return std::all_of(text.begin(), text.end(), [](wchar_t ch) { return iswspace(ch) != 0; });
}

// What a label shows of its text, and the font it is drawn in.
std::wstring ShownText(DuiLib::CLabelUI* label, int* font) {
  *font = -1;
  // PlainTextOfMarkup changes the font only when the markup names one; a font still at -1
  // afterwards is replaced by the label's own.
  const std::wstring text = label->IsShowHtml() ? PlainTextOfMarkup(label->GetText().GetData(), font)
                                                : std::wstring(label->GetText().GetData());
  if (*font < 0) *font = label->GetFont();
  return text;
}

}  // namespace

// Compares the paint window of each listed manager with the handle, and returns null when none
// paints that window.
DuiLib::CPaintManagerUI* ManagerOf(HWND window) {
  for (int i = 0; i < DuiLib::CPaintManagerUI::m_aPreMessages.GetSize(); ++i) {
    auto* manager = static_cast<DuiLib::CPaintManagerUI*>(DuiLib::CPaintManagerUI::m_aPreMessages.GetAt(i));
    if (manager != nullptr && manager->GetPaintWindow() == window) return manager;
  }
  return nullptr;
}

// Drops everything from a { or < up to the next } or >, and takes the number of the first font
// tag. The caller must pass *font as a negative number, or no tag will set it. "{f 12}Hi{/f}"
// gives "Hi" and font 12: the first tag closes at index 5 and its number starts at index 3, while
// the last tag has / where the f would stand.
std::wstring PlainTextOfMarkup(const std::wstring& markup, int* font) {
  std::wstring plain;
  for (std::size_t i = 0; i < markup.size(); ++i) {
    if (markup[i] != L'{' && markup[i] != L'<') {
      plain += markup[i];
      continue;
    }
    const std::size_t end = markup.find_first_of(L"}>", i);
    // A tag that is never closed ends the text here, and the rest is left out.
    if (end == std::wstring::npos) break;
    const std::size_t value = markup.find_first_not_of(L' ', i + 2);
    // The test against `end` keeps the number inside this tag. It also fails when nothing but
    // spaces follows, as npos is larger than any index, and so guards the read of markup[value].
    if (markup[i + 1] == L'f' && value < end && iswdigit(markup[value]) && *font < 0)
      *font = std::stoi(markup.substr(value, end - value));
    i = end;
  }
  return plain;
}

// Measures each visible label's text with the toolkit's own text measurement and compares it with
// the label's rectangle less its padding. A label 100x20 with 5 pixels of padding left and right
// has 90x20; a text that needs 96x16 is then reported as cut.
std::vector<std::wstring> CutTexts(DuiLib::CPaintManagerUI& manager) {
  std::vector<std::wstring> cut;
  for (const Placed& at : VisibleControls(manager)) {
    CControlUI* control = at.control;
    auto* label = static_cast<DuiLib::CLabelUI*>(control->GetInterface(L"Label"));
    if (label == nullptr) continue;
    int font = -1;
    const std::wstring text = ShownText(label, &font);
    if (text.empty()) continue;
    const RECT pos = control->GetPos(true);
    const RECT padding = label->GetTextPadding(true);
    const int width = (pos.right - pos.left) - padding.left - padding.right;
    const int height = (pos.bottom - pos.top) - padding.top - padding.bottom;
    // A text without any room is reported at once, since there is no usable width to wrap it to.
    if (width <= 0 || height <= 0) {
      cut.push_back(NameOf(control) + L" (no room): " + text);
      continue;
    }
    // The markup's layout centres (or bottom-aligns) one line's height: such
    // a marked-up text shows its first line only.
    const UINT style = label->GetTextStyle();
    const bool wraps =
        (style & DT_WORDBREAK) != 0 && !(label->IsShowHtml() && (style & (DT_VCENTER | DT_BOTTOM)) != 0);
    // 9999 stands for unlimited room. A single line is measured at its natural width and fails by
    // being too wide; a wrapping text is held to the label's width and fails by being too tall.
    const RECT bounds = {0, 0, wraps ? width : 9999, 9999};
    const SIZE need =
        DuiLib::CRenderEngine::NewGetTextSize(manager.GetPaintDC(), &manager, text.c_str(), font, 0,
                                              wraps ? DT_WORDBREAK : DT_SINGLELINE, bounds, true, &manager);
    if (need.cx > width || need.cy > height)
      cut.push_back(NameOf(control) + L": " + text + L" (needs " + std::to_wstring(need.cx) + L"x" +
                    std::to_wstring(need.cy) + L", has " + std::to_wstring(width) + L"x" +
                    std::to_wstring(height) + L")");
  }
  return cut;
}

// Looks at one box at a time, and compares each text in it with the sides of the box's room and
// with its siblings. Height is not compared with the room here. Two texts that overlap give two
// lines, one from each side.
std::vector<std::wstring> CrowdedTexts(DuiLib::CPaintManagerUI& manager) {
  std::vector<std::wstring> crowded;
  for (const Placed& at : VisibleControls(manager)) {
    DuiLib::CContainerUI* box = AsContainer(at.control);
    if (box == nullptr) continue;
    const Room room = ChildRoom(box, at.room);
    std::vector<CControlUI*> shown;
    for (int i = 0; i < box->GetCount(); ++i) {
      CControlUI* child = box->GetItemAt(i);
      const RECT rc = child != nullptr ? child->GetPos(true) : RECT{};
      // Hidden and empty children cover nothing, and floating ones are placed apart from the flow,
      // so none of them counts as a neighbour.
      if (child == nullptr || !child->IsVisible() || child->IsFloat() || ::IsRectEmpty(&rc)) continue;
      shown.push_back(child);
    }
    for (CControlUI* child : shown) {
      if (child->GetInterface(L"Label") == nullptr || child->GetText().IsEmpty()) continue;
      const RECT rc = child->GetPos(true);
      const std::wstring name = NameOf(child) + L" " + Where(rc);
      // In a box that scrolls sideways these bounds are LONG_MIN and LONG_MAX, so neither
      // comparison can be true.
      if (rc.left < room.left || rc.right > room.right)
        crowded.push_back(name + L" leaves " + std::to_wstring(room.left) + L".." +
                          std::to_wstring(room.right));
      for (CControlUI* other : shown) {
        RECT both = {};
        const RECT theirs = other->GetPos(true);
        // Rectangles that merely touch do not intersect: 0..50 next to 50..90 is no fault.
        if (other != child && ::IntersectRect(&both, &rc, &theirs))
          crowded.push_back(name + L" meets " + NameOf(other) + L" " + Where(theirs));
      }
    }
  }
  return crowded;
}

// Reports inputs, lists, combos and buttons whose rectangle passes the room that VisibleControls
// worked out for them. Directions that scroll have no bound there, so content scrolled out of view
// is no fault.
std::vector<std::wstring> FramedControlsOutside(DuiLib::CPaintManagerUI& manager) {
  std::vector<std::wstring> outside;
  for (const Placed& at : VisibleControls(manager)) {
    CControlUI* control = at.control;
    // An Option is left out even where it answers to Button as well.
    const bool framed =
        control->GetInterface(L"Edit") != nullptr || control->GetInterface(L"RichEdit") != nullptr ||
        control->GetInterface(L"List") != nullptr || control->GetInterface(L"Combo") != nullptr ||
        (control->GetInterface(L"Button") != nullptr && control->GetInterface(L"Option") == nullptr);
    const RECT rc = control->GetPos(true);
    if (framed && !::IsRectEmpty(&rc) && !at.room.Holds(rc))
      outside.push_back(NameOf(control) + L" " + Where(rc) + L" past its room " + at.room.Text());
  }
  return outside;
}

// Works out how much of the focused control's frame is left after the client area and each box
// round it have clipped it, and reports a frame that does not survive whole. With no focus, or a
// hidden focused control, there is nothing to report.
std::vector<std::wstring> FocusBoxCut(DuiLib::CPaintManagerUI& manager) {
  CControlUI* focus = manager.GetFocus();
  if (focus == nullptr || !focus->IsVisible()) return {};
  CControlUI* framed = focus;
  CControlUI* parent = focus->GetParent();
  DuiLib::CContainerUI* field = parent != nullptr ? AsContainer(parent) : nullptr;
  const bool scrolls = field != nullptr && field->GetVerticalScrollBar() != nullptr &&
                       field->GetVerticalScrollBar()->IsVisible();
  // A parent with a border and no visible vertical scroll bar stands in for the control as the
  // frame, so the parent's edges have to show too.
  if (field != nullptr && !scrolls && parent->GetBorderSize(true) > 0) framed = parent;
  const RECT box = framed->GetPos(true);
  RECT shown = {};
  ::GetClientRect(manager.GetPaintWindow(), &shown);
  // Starts at the parent of the frame: starting at the frame itself would take off its own inset
  // and make it look cut.
  for (CControlUI* outer = framed->GetParent(); outer != nullptr; outer = outer->GetParent()) {
    RECT area = outer->GetPos(true);
    if (DuiLib::CContainerUI* container = AsContainer(outer)) {
      area = Deflated(area, container->GetInset(true));
      DuiLib::CScrollBarUI* bar = container->GetVerticalScrollBar();
      if (bar != nullptr && bar->IsVisible()) area.right = std::min(area.right, bar->GetPos(true).left);
      bar = container->GetHorizontalScrollBar();
      if (bar != nullptr && bar->IsVisible()) area.bottom = std::min(area.bottom, bar->GetPos(true).top);
    }
    ::IntersectRect(&shown, &shown, &area);
  }
  // When nothing of the frame shows, IntersectRect empties this rectangle and the report reads
  // 0,0..0,0.
  RECT both = {};
  if (::IntersectRect(&both, &box, &shown) && ::EqualRect(&both, &box)) return {};
  return {NameOf(focus) + L" focused: its box " + NameOf(framed) + L" " + Where(box) + L" shows only " +
          Where(both)};
}

std::vector<std::wstring> OutsideWorkArea(HWND window) {
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set to count as a
  // caption; a window with just a border is still checked.
  if ((::GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) return {};
  RECT rc = {};
  ::GetWindowRect(window, &rc);
  MONITORINFO monitor = {};
  // GetMonitorInfoW fails unless the size is filled in first.
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  // Right and bottom are exclusive in both rectangles, so a window flush with the edge of the work
  // area passes.
  if (rc.left >= work.left && rc.top >= work.top && rc.right <= work.right && rc.bottom <= work.bottom)
    return {};
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return {std::wstring(name) + L" " + Where(rc) + L" leaves the work area " + Where(work)};
}

// Rendering also lays the root out over the client area again, so positions read afterwards belong
// to this picture. On failure the width and height keep their former values.
bool RenderWindow(DuiLib::CPaintManagerUI& manager, WindowPixels* picture) {
  SIZE size = {};
  if (!RenderClientPixels(manager, &size, &picture->pixels)) return false;
  picture->width = size.cx;
  picture->height = size.cy;
  return true;
}

// Looks for ink where each control should have drawn something: a group box's heading, a rich
// edit's text, an Option's box and a label's text. A control partly out of view is skipped, as its
// missing ink may just be clipped.
std::vector<std::wstring> UndrawnMarks(DuiLib::CPaintManagerUI& manager, const WindowPixels& picture) {
  std::vector<std::wstring> undrawn;
  for (const Placed& at : VisibleControls(manager)) {
    if (!InView(at, picture)) continue;
    CControlUI* control = at.control;
    const RECT rc = control->GetPos(true);
    const std::uint32_t background = Background(picture, rc);
    if (auto* group = static_cast<DuiLib::CGroupBoxUI*>(control->GetInterface(L"GroupBox"))) {
      const std::wstring caption = control->GetText().GetData();
      if (Blank(caption)) continue;
      const RECT area = Deflated(rc, group->GetTextPadding(true));
      const SIZE size = DuiLib::CRenderEngine::NewGetTextSize(manager.GetPaintDC(), &manager, caption.c_str(),
                                                              group->GetFont(), 0, DT_SINGLELINE,
                                                              RECT{0, 0, 9999, 9999}, true, &manager);
      const UINT style = group->GetTextStyle();
      // Works out where the heading stands from its measured size. In an area from 10 to 210, a
      // caption 60 wide starts at 10 when left-aligned, at 10 + (200 - 60) / 2 = 80 when centred
      // and at 150 when right-aligned.
      LONG left = area.left;
      if ((style & DT_CENTER) != 0) left = area.left + (area.right - area.left - size.cx) / 2;
      if ((style & DT_RIGHT) != 0) left = area.right - size.cx;
      const LONG top = (style & DT_BOTTOM) != 0 ? area.bottom - size.cy : area.top;
      const RECT heading = {left, top, left + size.cx, top + size.cy};
      // Compared with the most common colour of the heading's own area, since the colour of the
      // whole group may be decided by the controls inside it.
      if (!Inked(picture, heading, Background(picture, heading)))
        undrawn.push_back(NameOf(control) + L": the heading \"" + caption + L"\" is not drawn at " +
                          Where(heading));
      continue;
    }
    if (control->GetInterface(L"RichEdit") != nullptr) {
      // What was typed or set (the prompt shows only in an empty one), in
      // the part its own scroll bar leaves.
      const std::wstring text = control->GetText().GetData();
      if (Blank(text)) continue;
      auto* edit = AsContainer(control);
      RECT area = Deflated(rc, edit->GetInset(true));
      DuiLib::CScrollBarUI* bar = edit->GetVerticalScrollBar();
      if (bar != nullptr && bar->IsVisible()) area.right = std::min(area.right, bar->GetPos(true).left);
      if (!Inked(picture, area, background))
        undrawn.push_back(NameOf(control) + L" " + Where(rc) + L": its text \"" + text + L"\" is not drawn");
      continue;
    }
    auto* label = static_cast<DuiLib::CLabelUI*>(control->GetInterface(L"Label"));
    if (label == nullptr) continue;
    const RECT padding = label->GetTextPadding(true);
    if (control->GetInterface(L"Option") != nullptr) {
      // The box stands left of the text, inside the text's left padding; a
      // focus frame round the control is not it.
      const RECT box = {rc.left + 2, rc.top + 2, rc.left + padding.left - 2, rc.bottom - 2};
      // The box area is the left padding less 2 pixels on either side: a padding of 20 leaves 16
      // to search, while one of 9 leaves 5 and is reported as too narrow.
      if (box.right - box.left < 6) {
        undrawn.push_back(NameOf(control) + L" " + Where(rc) + L": no room for its box left of its text");
      } else if (!Inked(picture, box, background)) {
        undrawn.push_back(NameOf(control) + L" " + Where(rc) + L": its box is not drawn");
      }
    }
    // An Option comes through here as well, so its text is judged apart from its box.
    int font = -1;
    const std::wstring text = ShownText(label, &font);
    if (Blank(text)) continue;
    RECT area = Deflated(rc, padding);
    ::IntersectRect(&area, &area, &rc);
    // A text area without any extent is passed over, as there are no pixels to judge; CutTexts is
    // the check that reports missing room.
    if (!::IsRectEmpty(&area) && !Inked(picture, area, background))
      undrawn.push_back(NameOf(control) + L" " + Where(rc) + L": its text \"" + text + L"\" is not drawn");
  }
  return undrawn;
}

// Measures the gap between the right edge of an Option's drawn box and the start of its text, and
// reports one smaller than `least`. The box is found in the picture, by its ink left of the text.
std::vector<std::wstring> BoxesAgainstText(DuiLib::CPaintManagerUI& manager, const WindowPixels& picture) {
  std::vector<std::wstring> crowded;
  // Converted through the manager, so that the gap asked for goes with the window's own scale.
  const int least = DuiLib::CHighDpi::ToPixel(4, &manager);
  for (const Placed& at : VisibleControls(manager)) {
    CControlUI* control = at.control;
    auto* option = static_cast<DuiLib::CLabelUI*>(control->GetInterface(L"Label"));
    if (option == nullptr || control->GetInterface(L"Option") == nullptr ||
        Blank(control->GetText().GetData()) || !InView(at, picture))
      continue;
    const RECT rc = control->GetPos(true);
    const LONG textLeft = rc.left + option->GetTextPadding(true).left;
    const std::uint32_t background = Background(picture, rc);
    // The box stands at the middle of the control's height: the middle half
    // holds it and not a focus frame round the control.
    const LONG quarter = (rc.bottom - rc.top) / 4;
    // Stays at LONG_MIN when no ink is found; such a control is not reported here, as UndrawnMarks
    // looks for missing boxes.
    LONG boxRight = LONG_MIN;
    // In a control 20 pixels high a quarter is 5, so rows 5 to 14 from its top are searched.
    for (LONG y = rc.top + quarter; y < rc.bottom - quarter; ++y) {
      for (LONG x = rc.left + 2; x < textLeft && x < picture.width; ++x) {
        // One past the last inked column, to match the exclusive right edge of a rectangle: ink up
        // to column 17 gives 18, and a text starting at 22 is then 4 pixels away.
        if (Difference(picture.At(x, y), background) > 90) boxRight = std::max(boxRight, x + 1);
      }
    }
    if (boxRight != LONG_MIN && textLeft - boxRight < least)
      crowded.push_back(NameOf(control) + L" " + Where(rc) + L": its box ends at " +
                        std::to_wstring(boxRight) + L", " + std::to_wstring(textLeft - boxRight) +
                        L" px from its text (at least " + std::to_wstring(least) + L")");
  }
  return crowded;
}

// The contrast ratio of the web accessibility guidelines, from 1 for equal colours to 21 for black
// against white. The order of the two colours does not matter, as the lighter one always goes on
// top.
double ContrastRatio(std::uint32_t a, std::uint32_t b) {
  const auto luminance = [](std::uint32_t colour) {
    double sum = 0;
    // Each shift picks red, green or blue out of 0xRRGGBB. The weights add up to 1, so white has a
    // luminance of 1.
    for (const auto& [shift, weight] : {std::pair{16, 0.2126}, std::pair{8, 0.7152}, std::pair{0, 0.0722}}) {
      const double channel = ((colour >> shift) & 0xFF) / 255.0;
      // Undoes the sRGB curve, since luminance has to be summed from linear light; dark channels
      // lie on the curve's straight part.
      sum += weight * (channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4));
    }
    return sum;
  };
  const double la = luminance(a), lb = luminance(b);
  // The added 0.05 keeps the divisor above zero for black: white on black is 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

// The ratio of the ink most unlike the most common colour of `area`: 1
// where nothing is drawn there.
struct Ink {
  std::uint32_t background = 0;
  std::uint32_t colour = 0;
  double ratio = 1;
};
// Takes the single strongest pixel and not an average, because smoothed letter edges blend into
// the background and would pull an average down. The background may come from a larger area than
// the one searched for ink.
Ink InkIn(const WindowPixels& picture, RECT area, const RECT& backgroundArea) {
  Ink ink;
  ink.background = Background(picture, backgroundArea);
  // Starting from the background colour at ratio 1 gives a usable answer even for an area without
  // ink or wholly outside the picture.
  ink.colour = ink.background;
  area.left = std::max(area.left, 0L);
  area.top = std::max(area.top, 0L);
  area.right = std::min(area.right, static_cast<LONG>(picture.width));
  area.bottom = std::min(area.bottom, static_cast<LONG>(picture.height));
  for (LONG y = area.top; y < area.bottom; ++y) {
    for (LONG x = area.left; x < area.right; ++x) {
      const double ratio = ContrastRatio(picture.At(x, y), ink.background);
      if (ratio > ink.ratio) ink = {ink.background, picture.At(x, y), ratio};
    }
  }
  return ink;
}

std::wstring Hex(std::uint32_t colour) {
  // Holds the # sign, six digits and the terminating null.
  wchar_t text[8] = {};
  swprintf(text, 8, L"#%06X", colour & 0xFFFFFF);
  return text;
}

// FaintTexts reports what lies below this ratio; exactly 4.5 passes.
constexpr double kLeastContrast = 4.5;

}  // namespace

// Judges the prompts of empty rich edits, the texts of labels and the links inside them, each by
// its strongest ink. Disabled controls are skipped, and so is the text in a rich edit that is not
// empty.
std::vector<std::wstring> FaintTexts(DuiLib::CPaintManagerUI& manager, const WindowPixels& picture) {
  std::vector<std::wstring> faint;
  // Ink is looked for in `area` and the background colour in `around`; they differ only for links,
  // whose own rectangle may be too small to show which colour lies behind the text.
  const auto judge = [&](CControlUI* control, const std::wstring& what, const RECT& area,
                         const RECT& around) {
    if (::IsRectEmpty(&area)) return;
    const Ink ink = InkIn(picture, area, around);
    if (ink.ratio >= kLeastContrast) return;
    wchar_t ratio[16] = {};
    swprintf(ratio, 16, L"%.2f", ink.ratio);
    faint.push_back(NameOf(control) + L" " + Where(area) + L": " + what + L" in " + Hex(ink.colour) +
                    L" on " + Hex(ink.background) + L" reads " + ratio + L":1");
  };
  for (const Placed& at : VisibleControls(manager)) {
    CControlUI* control = at.control;
    if (!InView(at, picture) || !control->IsEnabled()) continue;
    const RECT rc = control->GetPos(true);
    if (auto* edit = static_cast<DuiLib::CRichEditUI*>(control->GetInterface(L"RichEdit"))) {
      // An empty edit shows its prompt, inside its inset (its frame is not text).
      const std::wstring prompt = edit->GetPromptText().GetData();
      if (!control->GetText().IsEmpty() || Blank(prompt)) continue;
      const RECT area = Deflated(rc, edit->GetInset(true));
      judge(control, L"the prompt \"" + prompt + L"\"", area, area);
      continue;
    }
    auto* label = static_cast<DuiLib::CLabelUI*>(control->GetInterface(L"Label"));
    if (label == nullptr || control->GetInterface(L"GroupBox") != nullptr) continue;
    int font = -1;
    const std::wstring text = ShownText(label, &font);
    if (Blank(text)) continue;
    RECT area = Deflated(rc, label->GetTextPadding(true));
    ::IntersectRect(&area, &area, &rc);
    judge(control, L"\"" + text + L"\"", area, area);
    if (auto* running = static_cast<DuiLib::CTextUI*>(control->GetInterface(L"Text"))) {
      // The whole text passes on its strongest ink, so a faint link among dark words would go
      // unseen unless judged by itself.
      for (int i = 0; i < running->GetLinkItemCount(); ++i) {
        RECT link = running->GetLinkRect(i);
        ::IntersectRect(&link, &link, &area);
        judge(control, L"link " + std::to_wstring(i + 1), link, area);
      }
    }
  }
  return faint;
}

// Returns 0 when the manager has no default font.
int DefaultFontPixels(DuiLib::CPaintManagerUI& manager) {
  DuiLib::CGlobalFont* font = manager.GetDefaultFontInfo();
  return font != nullptr ? font->GetFontSize() : 0;
}

// Goes through the dialog's direct children and reports those that leave its client area, and
// those whose text does not fit when measured in their own font. One control can give both faults.
std::vector<std::wstring> NativeDialogFaults(HWND dialog) {
  std::vector<std::wstring> faults;
  RECT client = {};
  ::GetClientRect(dialog, &client);
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    // Read in screen coordinates and then mapped to the dialog's as two corner points, so that it
    // can be compared with the client rectangle.
    RECT rc = {};
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
    wchar_t text[512] = {};
    ::GetWindowTextW(child, text, 512);
    const std::wstring name = L"control " + std::to_wstring(::GetDlgCtrlID(child)) + L" " + Where(rc);
    if (rc.left < client.left || rc.top < client.top || rc.right > client.right || rc.bottom > client.bottom)
      faults.push_back(name + L" outside the client area " + Where(client));
    if (text[0] == L'\0') continue;
    wchar_t kind[32] = {};
    ::GetClassNameW(child, kind, 32);
    const bool button = _wcsicmp(kind, L"Button") == 0;
    const LONG style = ::GetWindowLongW(child, GWL_STYLE);
    // SS_LEFT, SS_CENTER and SS_RIGHT are 0, 1 and 2, the static styles that break lines; a higher
    // type is measured as a single line, as a button is.
    const bool wraps = !button && (style & SS_TYPEMASK) <= SS_RIGHT;
    HDC dc = ::GetDC(child);
    // The measurement depends on the font selected here. A null answer to WM_GETFONT means the
    // system font, which the device context already holds.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0)));
    // A button's text keeps a few pixels from its edges.
    const int margin = button ? 4 : 0;
    // DT_CALCRECT draws nothing and writes the needed size back: a single line changes the width,
    // and wrapped text grows in height from the width given. A button 80 wide offers its text 72.
    RECT need = {0, 0, (rc.right - rc.left) - 2 * margin, 0};
    ::DrawTextW(dc, text, -1, &need, DT_CALCRECT | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
    ::SelectObject(dc, old);
    ::ReleaseDC(child, dc);
    if (need.right > (rc.right - rc.left) - 2 * margin || need.bottom > rc.bottom - rc.top)
      faults.push_back(name + L": " + text + L" (needs " + std::to_wstring(need.right) + L"x" +
                       std::to_wstring(need.bottom) + L", has " + std::to_wstring(rc.right - rc.left) + L"x" +
                       std::to_wstring(rc.bottom - rc.top) + L")");
  }
  return faults;
}

// A negative lfHeight gives the character height and a positive one the cell height; the sign is
// dropped, so -12 gives 12. The result is 0 when the control reports no font or the font cannot be
// read.
int NativeFontPixels(HWND control) {
  LOGFONTW font = {};
  HFONT handle = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
  if (handle == nullptr || ::GetObjectW(handle, sizeof(font), &font) == 0) return 0;
  return std::abs(static_cast<int>(font.lfHeight));
}

// Adapts the overload that fills a SIZE and a pixel list to WindowPixels, and sets the width and
// height only on success.
bool ReadClientPixels(HWND window, WindowPixels* picture) {
  SIZE size = {};
  if (!ReadClientPixels(window, &size, &picture->pixels)) return false;
  picture->width = size.cx;
  picture->height = size.cy;
  return true;
}

}  // namespace test_support
