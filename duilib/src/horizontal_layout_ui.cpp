// CHorizontalLayoutUI: left-to-right placement and the separator drag.
#include "duilib/horizontal_layout_ui.h"

#include <cwchar>

#include "attribute_values.h"
#include "duilib/controls/label_ui.h"
#include "duilib/high_dpi.h"
#include "duilib/paint_manager_ui.h"
#include "duilib/render_engine.h"
#include "duilib/scroll_bar_ui.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

// Bit in the button state that is set from the press on the separator until the button is
// released.
constexpr UINT kCaptured = 0x40;
constexpr DWORD kDragBandColor = 0xAA000000;

// The maximum is applied last, so it wins if the two limits contradict each other.
int Clamp(int value, int minimum, int maximum) {
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  return value;
}

}  // namespace

LPCWSTR CHorizontalLayoutUI::GetClass() const {
  return L"HorizontalLayoutUI";
}

LPVOID CHorizontalLayoutUI::GetInterface(LPCWSTR name) {
  // GetAllSubFixedWidth casts this untyped pointer straight back to CHorizontalLayoutUI, so
  // exactly that type must be returned under this name.
  if (name != nullptr && wcscmp(name, L"HorizontalLayout") == 0) return this;
  return CContainerUI::GetInterface(name);
}

// A separator takes precedence: while it exists, the control asks for cursor events and does not
// report itself as a tab stop.
UINT CHorizontalLayoutUI::GetControlFlags() const {
  if (IsEnabled() && m_iSepWidth != 0) return UIFLAG_SETCURSOR;
  if (IsEnabled() && IsSupportTabStop()) return UIFLAG_TABSTOP;
  return 0;
}

// The sign picks the side: a positive width puts the drag band on the right edge, a negative one
// on the left, and zero turns dragging off.
void CHorizontalLayoutUI::SetSepWidth(int width) {
  m_iSepWidth = width;
}
int CHorizontalLayoutUI::GetSepWidth() const {
  return m_iSepWidth;
}

void CHorizontalLayoutUI::SetSepImmMode(bool immediately) {
  if (m_bImmMode == immediately) return;
  // Going immediate in mid-drag must withdraw the post-paint registration here, because the
  // button-up code removes it only in deferred mode.
  if ((m_uButtonState & kCaptured) != 0 && !m_bImmMode && m_pManager != nullptr) {
    m_pManager->RemovePostPaint(this);
  }
  m_bImmMode = immediately;
}

bool CHorizontalLayoutUI::IsSepImmMode() const {
  return m_bImmMode;
}

void CHorizontalLayoutUI::SetAlign(HL_ALIGN align) {
  if (m_align == align) return;
  m_align = align;
  NeedUpdate();
}

HL_ALIGN CHorizontalLayoutUI::GetAlign() const {
  return m_align;
}

void CHorizontalLayoutUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"sepwidth") == 0) {
    SetSepWidth(ReadInt(value));
  } else if (wcscmp(name, L"sepimm") == 0) {
    SetSepImmMode(ReadBool(value));
  } else if (wcscmp(name, L"valign") == 0) {
    if (wcscmp(value, L"top") == 0) SetAlign(HL_ALIGN_TOP);
    if (wcscmp(value, L"center") == 0) SetAlign(HL_ALIGN_CENTER);
    if (wcscmp(value, L"bottom") == 0) SetAlign(HL_ALIGN_BOTTOM);
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

// Works in two passes over the visible, non-floating children. The first adds up the known widths
// and counts the children without one; the second shares out the rest and places them from left to
// right.
void CHorizontalLayoutUI::SetPos(RECT rc, bool pixels) {
  CControlUI::SetPos(ToPixels(rc, pixels), true);
  rc = m_rcItem;
  rc.left += m_rcInset.left;
  rc.top += m_rcInset.top;
  rc.right -= m_rcInset.right;
  rc.bottom -= m_rcInset.bottom;
  if (m_items.GetSize() == 0) {
    // Without children the scroll bars are told that no space is needed.
    ProcessScrollBar(rc, 0, 0);
    return;
  }
  CScrollBarUI* vbar = m_pVerticalScrollBar;
  CScrollBarUI* hbar = m_pHorizontalScrollBar;
  bool hVisible = hbar != nullptr && hbar->IsVisible();
  if (vbar != nullptr && vbar->IsVisible()) rc.right -= vbar->GetFixedWidth(true);
  if (hVisible) rc.bottom -= hbar->GetFixedHeight(true);

  SIZE available = {rc.right - rc.left, rc.bottom - rc.top};
  // With a horizontal scroll bar showing, children are laid out over the whole scrollable width,
  // not just the visible part.
  if (hVisible) available.cx += hbar->GetScrollRange(true);

  int adjustable = 0;
  int fixedTotal = 0;
  int estimated = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible() || child->IsFloat()) continue;
    SIZE sz = child->EstimateSize(available, true);
    // An estimated width of zero marks a child that takes a share of the leftover space.
    if (sz.cx == 0) {
      ++adjustable;
    } else {
      sz.cx = Clamp(sz.cx, child->GetMinWidth(true), child->GetMaxWidth(true));
    }
    RECT padding = child->GetPadding(true);
    fixedTotal += sz.cx + padding.left + padding.right;
    ++estimated;
  }
  // Gaps lie only between children: three of them have two gaps.
  if (estimated > 1) fixedTotal += (estimated - 1) * m_iChildPadding;

  int expand = 0;
  int lastShare = 0;
  if (adjustable > 0) {
    int rest = available.cx - fixedTotal;
    expand = rest / adjustable;
    if (expand < 0) expand = 0;
    // The last stretching child also takes the division remainder. With 301 pixels left for three,
    // the first two get 100 each and the last 301 - 200 = 101.
    lastShare = (rest > 0 ? rest : 0) - (adjustable - 1) * expand;
  }

  SIZE scroll = GetScrollPos(true);
  // Scrolling works by shifting the starting point to the left.
  int x = rc.left - scroll.cx;
  int remaining = available.cx;
  int needed = 0;
  int placed = 0;
  int adjustSeen = 0;
  int height = rc.bottom - rc.top;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    RECT padding = child->GetPadding(true);
    // Each child is estimated against what its predecessors have left over, so the running
    // remainder is reduced before the call.
    remaining -= padding.left;
    SIZE sz = child->EstimateSize(SIZE{remaining, available.cy}, true);
    if (sz.cx == 0) {
      ++adjustSeen;
      sz.cx = adjustSeen == adjustable ? lastShare : expand;
      if (sz.cx < 0) sz.cx = 0;
    }
    // Limits apply after sharing, so a minimum width can push the total past the available space;
    // the scroll bar then learns of it through needed.
    sz.cx = Clamp(sz.cx, child->GetMinWidth(true), child->GetMaxWidth(true));

    int childHeight = child->GetFixedHeight(true);
    // A fixed height of zero means filling the row between the child's paddings.
    if (childHeight == 0) childHeight = height - padding.top - padding.bottom;
    if (childHeight < 0) childHeight = 0;
    childHeight = Clamp(childHeight, child->GetMinHeight(true), child->GetMaxHeight(true));

    int top = rc.top + padding.top;
    if (m_align == HL_ALIGN_BOTTOM) {
      top = rc.bottom - padding.bottom - childHeight;
    } else if (m_align == HL_ALIGN_CENTER) {
      // With a row 100 high, top padding 10 and a child 30 high, the free 60 is halved and the
      // child starts 10 + 30 = 40 below the top.
      top = rc.top + padding.top + (height - padding.top - padding.bottom - childHeight) / 2;
    }
    RECT childRect = {x + padding.left, top, x + padding.left + sz.cx, top + childHeight};
    child->SetPos(childRect, true);

    x += padding.left + sz.cx + padding.right + m_iChildPadding;
    // The gap is left out of this sum, though x includes it, so that no gap is counted after the
    // last child.
    needed += padding.left + sz.cx + padding.right;
    remaining -= sz.cx + padding.right + m_iChildPadding;
    ++placed;
  }
  if (placed > 1) needed += (placed - 1) * m_iChildPadding;
  ProcessScrollBar(rc, needed, 0);
  AfterSetPos();
}

// Sums in logical units and converts once at the end; nested layouts are therefore also asked for
// logical values, or they would be scaled twice.
int CHorizontalLayoutUI::GetAllSubFixedWidth(bool pixels) {
  if (!IsVisible() || IsFloat()) return 0;
  RECT inset = GetInset(false);
  RECT padding = GetPadding(false);
  int total = inset.left + inset.right + padding.left + padding.right;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible() || child->IsFloat()) continue;
    auto* nested = static_cast<CHorizontalLayoutUI*>(child->GetInterface(L"HorizontalLayout"));
    if (nested != nullptr) {
      // A nested layout already includes its own inset and padding, so the lines below are skipped
      // for it.
      total += nested->GetAllSubFixedWidth(false);
      continue;
    }
    if (auto* label = static_cast<CLabelUI*>(child->GetInterface(L"Label"))) {
      // Must run before the fixed width is read, so that the sum uses the label's freshly applied
      // width.
      if (label->GetAutoWidth()) label->ApplyAutoWidth();
    }
    int fixed = child->GetFixedWidth(false);
    int minimum = child->GetMinWidth(false);
    RECT childPadding = child->GetPadding(false);
    // The larger value counts: a child with no fixed width but a minimum of 40 adds 40.
    total += (fixed > minimum ? fixed : minimum) + childPadding.left + childPadding.right;
  }
  return pixels ? CHighDpi::ToPixel(total, static_cast<IScalable*>(nullptr)) : total;
}

// For a control spanning 100 to 300, a separator width of 4 gives the band 296 to 300, and -4
// gives 100 to 104. The band never exceeds the control. With useNew, a running drag is measured on
// the dragged rectangle.
RECT CHorizontalLayoutUI::GetThumbRect(bool useNew) const {
  if (m_iSepWidth == 0) return RECT{0, 0, 0, 0};
  RECT rc = ((m_uButtonState & kCaptured) != 0 && useNew) ? m_rcNewPos : m_rcItem;
  if (m_iSepWidth > 0) {
    int left = rc.right - m_iSepWidth;
    return RECT{left > rc.left ? left : rc.left, rc.top, rc.right, rc.bottom};
  }
  int right = rc.left - m_iSepWidth;
  return RECT{rc.left, rc.top, right < rc.right ? right : rc.right, rc.bottom};
}

// Handles the drag as press, moves and release, with the captured bit linking them. Events that do
// not concern the separator go on to the container.
void CHorizontalLayoutUI::DoEvent(TEventUI& event) {
  if (m_iSepWidth != 0) {
    if (event.Type == UIEVENT_BUTTONDOWN && IsEnabled()) {
      RECT thumb = GetThumbRect(false);
      if (::PtInRect(&thumb, event.ptMouse)) {
        m_uButtonState |= kCaptured;
        m_ptLastMouse = event.ptMouse;
        // Moves work on this copy; in deferred mode m_rcItem keeps the old position until release.
        m_rcNewPos = m_rcItem;
        // Registration is what lets DoPostPaint draw the band during a deferred drag, and the
        // release has to undo it.
        if (!m_bImmMode && m_pManager != nullptr) m_pManager->AddPostPaint(this);
        return;
      }
    }
    if (event.Type == UIEVENT_BUTTONUP && (m_uButtonState & kCaptured) != 0) {
      m_uButtonState &= ~kCaptured;
      // Takes over the dragged rectangle. The fixed width was already updated during the moves, so
      // the parent's new layout can use it.
      m_rcItem = m_rcNewPos;
      if (!m_bImmMode && m_pManager != nullptr) m_pManager->RemovePostPaint(this);
      NeedParentUpdate();
      return;
    }
    if (event.Type == UIEVENT_MOUSEMOVE && (m_uButtonState & kCaptured) != 0) {
      int dx = event.ptMouse.x - m_ptLastMouse.x;
      // Updated even for moves that are then ignored, so the distance covered outside the band is
      // not applied later.
      m_ptLastMouse = event.ptMouse;
      RECT rc = m_rcNewPos;
      int before = rc.right - rc.left;
      bool ignore = false;
      if (m_iSepWidth < 0) {
        // After the pointer has overshot a limit, moving back has no effect until it reaches the
        // band again. With the right edge at 300, a width of 4 and the pointer going from 200 to
        // 210, the move is ignored because 210 is below 296.
        if (dx > 0 && event.ptMouse.x < rc.left) ignore = true;
        if (dx < 0 && event.ptMouse.x > rc.left - m_iSepWidth) ignore = true;
        if (!ignore) rc.left += dx;
      } else {
        if (dx > 0 && event.ptMouse.x < rc.right - m_iSepWidth) ignore = true;
        if (dx < 0 && event.ptMouse.x > rc.right) ignore = true;
        if (!ignore) rc.right += dx;
      }
      if (ignore) return;
      int width = rc.right - rc.left;
      int minWidth = GetMinWidth(true);
      int maxWidth = GetMaxWidth(true);
      // The step that crosses the limit is trimmed to it: from 60, a move of -20 with a minimum of
      // 50 ends at 50. If the width was already at the limit, nothing happens, not even a
      // notification.
      if (width <= minWidth) {
        if (before <= minWidth) return;
        if (m_iSepWidth < 0) {
          rc.left = rc.right - minWidth;
        } else {
          rc.right = rc.left + minWidth;
        }
      }
      if (width >= maxWidth) {
        if (before >= maxWidth) return;
        if (m_iSepWidth < 0) {
          rc.left = rc.right - maxWidth;
        } else {
          rc.right = rc.left + maxWidth;
        }
      }
      // Taken before m_rcNewPos changes, since the previous band has to be erased.
      RECT oldBand = GetThumbRect(true);
      m_rcNewPos = rc;
      m_cxyFixed.cx = rc.right - rc.left;
      if (m_bImmMode) {
        m_rcItem = m_rcNewPos;
        NeedParentUpdate();
      } else {
        RECT newBand = GetThumbRect(true);
        RECT current = GetThumbRect(false);
        // Covers the band's previous place, its new place and its resting place in the current
        // layout.
        RECT invalid;
        ::UnionRect(&invalid, &oldBand, &newBand);
        ::UnionRect(&invalid, &invalid, &current);
        if (m_pManager != nullptr) m_pManager->Invalidate(invalid);
      }
      // Sent for each accepted move in both modes, but not on release.
      if (m_pManager != nullptr) m_pManager->SendNotify(this, L"sep_area_drag");
      return;
    }
    if (event.Type == UIEVENT_SETCURSOR && IsEnabled()) {
      RECT thumb = GetThumbRect(false);
      if (::PtInRect(&thumb, event.ptMouse)) {
        ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32644)));  // IDC_SIZEWE
        return;
      }
    }
  }
  CContainerUI::DoEvent(event);
}

// Draws only the band at its dragged position; in deferred mode the children are not laid out
// again until release.
void CHorizontalLayoutUI::DoPostPaint(HDC hDC, const RECT& /*rcPaint*/) {
  if ((m_uButtonState & kCaptured) != 0 && !m_bImmMode) {
    CRenderEngine::DrawColor(hDC, GetThumbRect(true), kDragBandColor);
  }
}

}  // namespace DuiLib
