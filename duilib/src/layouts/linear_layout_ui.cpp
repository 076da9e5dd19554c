// CLinearLayoutUI: placement along the axis and the separator drag, written
// once for both directions.
#include "duilib/layouts/linear_layout_ui.h"

#include <cwchar>

#include "../core/attribute_values.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

namespace {

constexpr UINT kCaptured = 0x40;
constexpr DWORD kDragBandColor = 0xAA000000;

// The coordinates along the axis: left and right, or top and bottom.
LONG& Lead(RECT& rc, bool vertical) {
  return vertical ? rc.top : rc.left;
}
LONG& Trail(RECT& rc, bool vertical) {
  return vertical ? rc.bottom : rc.right;
}
LONG& Along(SIZE& size, bool vertical) {
  return vertical ? size.cy : size.cx;
}
LONG Along(POINT point, bool vertical) {
  return vertical ? point.y : point.x;
}

int MinAlong(CControlUI* control, bool vertical) {
  return vertical ? control->GetMinHeight(true) : control->GetMinWidth(true);
}
int MaxAlong(CControlUI* control, bool vertical) {
  return vertical ? control->GetMaxHeight(true) : control->GetMaxWidth(true);
}

}  // namespace

UINT CLinearLayoutUI::GetControlFlags() const {
  // A layout with a separator asks for cursor events, which DoEvent answers with the resize
  // cursor; the tab stop bit is not passed on in that case.
  if (IsEnabled() && m_iSepSize != 0) return UIFLAG_SETCURSOR;
  return IsEnabled() ? CContainerUI::GetControlFlags() & UIFLAG_TABSTOP : 0;
}

// The maximum is applied last, so it wins when the limits contradict each other: 5 with minimum 10
// and maximum 8 gives 8.
int CLinearLayoutUI::ClampLength(int value, int minimum, int maximum) {
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  return value;
}

// Returns false for names it does not know, which tells the caller to hand them to the base class.
// An alignment value that matches none of the names still counts as handled and leaves the
// alignment unchanged.
bool CLinearLayoutUI::SetLinearAttribute(LPCWSTR name, LPCWSTR value, LPCWSTR sepName, LPCWSTR alignName,
                                         const LPCWSTR (&alignNames)[3]) {
  if (wcscmp(name, sepName) == 0) {
    m_iSepSize = attribute_values::ReadInt(value);
  } else if (wcscmp(name, L"sepimm") == 0) {
    SetSepImmMode(attribute_values::ReadBool(value));
  } else if (wcscmp(name, alignName) == 0) {
    for (int i = 0; i < 3; ++i) {
      if (wcscmp(value, alignNames[i]) == 0) SetAlignIndex(i);
    }
  } else {
    return false;
  }
  return true;
}

void CLinearLayoutUI::SetAlignIndex(int align) {
  if (m_iAlign == align) return;
  m_iAlign = align;
  NeedUpdate();
}

void CLinearLayoutUI::SetSepImmMode(bool immediately) {
  if (m_bImmMode == immediately) return;
  // In deferred mode the button press registered a post paint. The release will see immediate mode
  // and skip the removal, so it has to happen here.
  if ((m_uButtonState & kCaptured) != 0 && !m_bImmMode && m_pManager != nullptr) {
    m_pManager->RemovePostPaint(this);
  }
  m_bImmMode = immediately;
}

bool CLinearLayoutUI::IsSepImmMode() const {
  return m_bImmMode;
}

void CLinearLayoutUI::SetPos(RECT rc, bool pixels) {
  const bool v = m_bVertical;
  CControlUI::SetPos(ToPixels(rc, pixels), true);
  rc = m_rcItem;
  rc.left += m_rcInset.left;
  rc.top += m_rcInset.top;
  rc.right -= m_rcInset.right;
  rc.bottom -= m_rcInset.bottom;
  CScrollBarUI* vbar = m_pVerticalScrollBar;
  CScrollBarUI* hbar = m_pHorizontalScrollBar;
  bool hVisible = hbar != nullptr && hbar->IsVisible();
  if (vbar != nullptr && vbar->IsVisible()) rc.right -= vbar->GetFixedWidth(true);
  if (hVisible) rc.bottom -= hbar->GetFixedHeight(true);

  if (m_items.GetSize() == 0) {
    ProcessScrollBar(rc, 0, 0);
    return;
  }

  SIZE available = {rc.right - rc.left, rc.bottom - rc.top};
  // Children are measured against the whole scrollable width, the view plus what can be scrolled,
  // not the view alone.
  if (hVisible) available.cx += hbar->GetScrollRange(true);

  // Measuring pass.
  int adjustable = 0;
  int fixedTotal = 0;
  int estimated = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible() || child->IsFloat()) continue;
    SIZE sz = child->EstimateSize(available, true);
    // Zero along the axis marks a child that shares the leftover space; its padding still counts
    // as fixed.
    if (Along(sz, v) == 0) {
      ++adjustable;
    } else {
      Along(sz, v) = ClampLength(Along(sz, v), MinAlong(child, v), MaxAlong(child, v));
    }
    RECT padding = child->GetPadding(true);
    fixedTotal += Along(sz, v) + Lead(padding, v) + Trail(padding, v);
    ++estimated;
  }
  if (estimated > 1) fixedTotal += (estimated - 1) * m_iChildPadding;

  int expand = 0;
  int lastShare = 0;
  if (adjustable > 0) {
    int rest = Along(available, v) - fixedTotal;
    expand = rest / adjustable;
    if (expand < 0) expand = 0;
    // The last adjustable child takes the rounding remainder: 100 left for 3 children gives 33, 33
    // and 100 - 2 * 33 = 34. With nothing left over, the shares are 0.
    lastShare = (rest > 0 ? rest : 0) - (adjustable - 1) * expand;
  }

  // Placing pass.
  SIZE scroll = GetScrollPos(true);
  int position = Lead(rc, v) - Along(scroll, v);
  int remaining = Along(available, v);
  int needed = 0;
  int placed = 0;
  int adjustSeen = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    RECT padding = child->GetPadding(true);
    remaining -= Lead(padding, v);
    SIZE room = available;
    // A child is estimated against what the children before it have left, so the result may differ
    // from the measuring pass.
    Along(room, v) = remaining;
    SIZE sz = child->EstimateSize(room, true);
    if (Along(sz, v) == 0) {
      ++adjustSeen;
      Along(sz, v) = adjustSeen == adjustable ? lastShare : expand;
      if (Along(sz, v) < 0) Along(sz, v) = 0;
    }
    // Limits are applied after sharing, so the lengths may add up to more or less than the
    // available space; `needed` sums the real ones for the scroll bar.
    int length = ClampLength(Along(sz, v), MinAlong(child, v), MaxAlong(child, v));

    RECT childRect = {0, 0, 0, 0};
    Lead(childRect, v) = position + Lead(padding, v);
    Trail(childRect, v) = Lead(childRect, v) + length;
    PlaceAcross(child, padding, rc, available, scroll, childRect);
    child->SetPos(childRect, true);

    position += Lead(padding, v) + length + Trail(padding, v) + m_iChildPadding;
    needed += Lead(padding, v) + length + Trail(padding, v);
    remaining -= length + Trail(padding, v) + m_iChildPadding;
    ++placed;
  }
  if (placed > 1) needed += (placed - 1) * m_iChildPadding;
  ProcessScrollBar(rc, v ? 0 : needed, v ? needed : 0);
  AfterSetPos();
}

RECT CLinearLayoutUI::GetThumbRect(bool useNew) const {
  if (m_iSepSize == 0) return RECT{0, 0, 0, 0};
  const bool v = m_bVertical;
  RECT rc = ((m_uButtonState & kCaptured) != 0 && useNew) ? m_rcNewPos : m_rcItem;
  RECT band = rc;
  // The sign selects the edge: a size of 4 on a layout spanning 100 to 200 gives a band from 196
  // to 200, and -4 gives 100 to 104. In a layout smaller than the band, the band stops at the
  // opposite edge.
  if (m_iSepSize > 0) {
    int lead = Trail(rc, v) - m_iSepSize;
    Lead(band, v) = lead > Lead(rc, v) ? lead : Lead(rc, v);
  } else {
    int trail = Lead(rc, v) - m_iSepSize;
    Trail(band, v) = trail < Trail(rc, v) ? trail : Trail(rc, v);
  }
  return band;
}

void CLinearLayoutUI::DoEvent(TEventUI& event) {
  if (m_iSepSize == 0) {
    CContainerUI::DoEvent(event);
    return;
  }
  const bool v = m_bVertical;
  if (event.Type == UIEVENT_BUTTONDOWN && IsEnabled()) {
    RECT thumb = GetThumbRect(false);
    if (::PtInRect(&thumb, event.ptMouse)) {
      m_uButtonState |= kCaptured;
      m_ptLastMouse = event.ptMouse;
      // The drag works on a copy; m_rcItem stays put until the release unless immediate mode is
      // on.
      m_rcNewPos = m_rcItem;
      if (!m_bImmMode && m_pManager != nullptr) m_pManager->AddPostPaint(this);
      return;
    }
  }
  if (event.Type == UIEVENT_BUTTONUP && (m_uButtonState & kCaptured) != 0) {
    m_uButtonState &= ~kCaptured;
    m_rcItem = m_rcNewPos;
    if (!m_bImmMode && m_pManager != nullptr) m_pManager->RemovePostPaint(this);
    NeedParentUpdate();
    return;
  }
  if (event.Type == UIEVENT_MOUSEMOVE && (m_uButtonState & kCaptured) != 0) {
    int mouse = Along(event.ptMouse, v);
    int delta = mouse - Along(m_ptLastMouse, v);
    // Updated even when the move is rejected below, so delta covers a single mouse step and not
    // the distance from the press.
    m_ptLastMouse = event.ptMouse;
    RECT rc = m_rcNewPos;
    int before = Trail(rc, v) - Lead(rc, v);
    // The band moves the edge it stands on, and only while the mouse is on
    // the side of it that it moves towards.
    LONG& edge = m_iSepSize < 0 ? Lead(rc, v) : Trail(rc, v);
    int bandLead = m_iSepSize < 0 ? edge : edge - m_iSepSize;
    int bandTrail = m_iSepSize < 0 ? edge - m_iSepSize : edge;
    // With the edge at 200 and a size of 4 the band spans 196 to 200; a step right with the mouse
    // still at 190 is ignored, so after hitting a limit the edge waits until the pointer has
    // caught up.
    if (delta > 0 && mouse < bandLead) return;
    if (delta < 0 && mouse > bandTrail) return;
    edge += delta;
    int length = Trail(rc, v) - Lead(rc, v);
    int minimum = v ? GetMinHeight(true) : GetMinWidth(true);
    int maximum = v ? GetMaxHeight(true) : GetMaxWidth(true);
    // Snaps to the minimum and then ignores further shrinking: with minimum 50, a length of 55
    // moved by -10 would be 45 and becomes 50. The edge without the band stays fixed.
    if (length <= minimum) {
      if (before <= minimum) return;
      if (m_iSepSize < 0) {
        Lead(rc, v) = Trail(rc, v) - minimum;
      } else {
        Trail(rc, v) = Lead(rc, v) + minimum;
      }
    }
    if (length >= maximum) {
      if (before >= maximum) return;
      if (m_iSepSize < 0) {
        Lead(rc, v) = Trail(rc, v) - maximum;
      } else {
        Trail(rc, v) = Lead(rc, v) + maximum;
      }
    }
    // Must be read before m_rcNewPos changes, or the old band would not be repainted.
    RECT oldBand = GetThumbRect(true);
    m_rcNewPos = rc;
    // Stores the dragged length as the fixed size, so that it outlasts the rectangle, which the
    // next SetPos replaces.
    Along(m_cxyFixed, v) = Trail(rc, v) - Lead(rc, v);
    if (m_bImmMode) {
      m_rcItem = m_rcNewPos;
      NeedParentUpdate();
    } else {
      RECT newBand = GetThumbRect(true);
      RECT current = GetThumbRect(false);
      RECT invalid;
      ::UnionRect(&invalid, &oldBand, &newBand);
      ::UnionRect(&invalid, &invalid, &current);
      if (m_pManager != nullptr) m_pManager->Invalidate(invalid);
    }
    if (m_pManager != nullptr) m_pManager->SendNotify(this, L"sep_area_drag");
    return;
  }
  if (event.Type == UIEVENT_SETCURSOR && IsEnabled()) {
    RECT thumb = GetThumbRect(false);
    if (::PtInRect(&thumb, event.ptMouse)) {
      // IDC_SIZENS or IDC_SIZEWE
      ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(v ? 32645 : 32644)));
      return;
    }
  }
  CContainerUI::DoEvent(event);
}

// Shows the band at the dragged position while the layout itself is still drawn at its old place;
// in immediate mode the layout moves along and no band is needed.
void CLinearLayoutUI::DoPostPaint(HDC hDC, const RECT& /*rcPaint*/) {
  if ((m_uButtonState & kCaptured) != 0 && !m_bImmMode) {
    CRenderEngine::DrawColor(hDC, GetThumbRect(true), kDragBandColor);
  }
}

}  // namespace DuiLib
