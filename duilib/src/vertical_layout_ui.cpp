// CVerticalLayoutUI: top-to-bottom placement and the separator drag.
#include "duilib/vertical_layout_ui.h"

#include <cwchar>

#include "attribute_values.h"
#include "duilib/paint_manager_ui.h"
#include "duilib/render_engine.h"
#include "duilib/scroll_bar_ui.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

constexpr UINT kCaptured = 0x40;
constexpr DWORD kDragBandColor = 0xAA000000;

// The maximum is applied last, so it wins if the minimum is larger.
int Clamp(int value, int minimum, int maximum) {
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  return value;
}

}  // namespace

LPCWSTR CVerticalLayoutUI::GetClass() const {
  return L"VerticalLayoutUI";
}

LPVOID CVerticalLayoutUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"VerticalLayout") == 0) return this;
  return CContainerUI::GetInterface(name);
}

// A separator takes precedence: an enabled layout with one reports the cursor flag and not the tab
// stop.
UINT CVerticalLayoutUI::GetControlFlags() const {
  if (IsEnabled() && m_iSepHeight != 0) return UIFLAG_SETCURSOR;
  if (IsEnabled() && IsSupportTabStop()) return UIFLAG_TABSTOP;
  return 0;
}

void CVerticalLayoutUI::SetSepHeight(int height) {
  m_iSepHeight = height;
}
int CVerticalLayoutUI::GetSepHeight() const {
  return m_iSepHeight;
}

void CVerticalLayoutUI::SetSepImmMode(bool immediately) {
  if (m_bImmMode == immediately) return;
  // Switching to immediate mode during a drag must remove the post-paint entry here, because the
  // button-up branch removes it only in delayed mode.
  if ((m_uButtonState & kCaptured) != 0 && !m_bImmMode && m_pManager != nullptr) {
    m_pManager->RemovePostPaint(this);
  }
  m_bImmMode = immediately;
}

bool CVerticalLayoutUI::IsSepImmMode() const {
  return m_bImmMode;
}

void CVerticalLayoutUI::SetAlign(VL_ALIGN align) {
  if (m_align == align) return;
  m_align = align;
  NeedUpdate();
}

VL_ALIGN CVerticalLayoutUI::GetAlign() const {
  return m_align;
}

void CVerticalLayoutUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"sepheight") == 0) {
    SetSepHeight(ReadInt(value));
  } else if (wcscmp(name, L"sepimm") == 0) {
    SetSepImmMode(ReadBool(value));
  } else if (wcscmp(name, L"align") == 0) {
    // Any other value leaves the alignment as it was.
    if (wcscmp(value, L"left") == 0) SetAlign(VL_ALIGN_LEFT);
    if (wcscmp(value, L"center") == 0) SetAlign(VL_ALIGN_CENTER);
    if (wcscmp(value, L"right") == 0) SetAlign(VL_ALIGN_RIGHT);
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

// Lays out in two passes: the first sums the fixed heights and counts the children that report
// height 0, the second places everything and gives those children the rest. Hidden children are
// skipped in both, and floating ones are placed on their own.
void CVerticalLayoutUI::SetPos(RECT rc, bool pixels) {
  CControlUI::SetPos(ToPixels(rc, pixels), true);
  rc = m_rcItem;
  rc.left += m_rcInset.left;
  rc.top += m_rcInset.top;
  rc.right -= m_rcInset.right;
  rc.bottom -= m_rcInset.bottom;
  CScrollBarUI* vbar = m_pVerticalScrollBar;
  CScrollBarUI* hbar = m_pHorizontalScrollBar;
  bool hVisible = hbar != nullptr && hbar->IsVisible();
  // Visible scroll bars take their room from the content area before anything is measured.
  if (vbar != nullptr && vbar->IsVisible()) rc.right -= vbar->GetFixedWidth(true);
  if (hVisible) rc.bottom -= hbar->GetFixedHeight(true);

  if (m_items.GetSize() == 0) {
    ProcessScrollBar(rc, 0, 0);
    return;
  }

  SIZE available = {rc.right - rc.left, rc.bottom - rc.top};
  // Children are measured against the scrollable width: a view of 300 with a scroll range of 200
  // offers 500.
  if (hVisible) available.cx += hbar->GetScrollRange(true);

  // Measuring pass.
  int adjustable = 0;
  int fixedTotal = 0;
  int estimated = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible() || child->IsFloat()) continue;
    SIZE sz = child->EstimateSize(available, true);
    if (sz.cy == 0) {
      ++adjustable;
    } else {
      sz.cy = Clamp(sz.cy, child->GetMinHeight(true), child->GetMaxHeight(true));
    }
    RECT padding = child->GetPadding(true);
    // The padding of stretching children counts too, so only their bare height comes out of the
    // rest.
    fixedTotal += sz.cy + padding.top + padding.bottom;
    ++estimated;
  }
  if (estimated > 1) fixedTotal += (estimated - 1) * m_iChildPadding;

  int expand = 0;
  int lastShare = 0;
  if (adjustable > 0) {
    int rest = available.cy - fixedTotal;
    // The division's remainder goes to the last stretching child: 302 pixels for 3 children give
    // 100, 100 and 102. If the fixed parts already exceed the view, every share is 0.
    expand = rest / adjustable;
    if (expand < 0) expand = 0;
    lastShare = (rest > 0 ? rest : 0) - (adjustable - 1) * expand;
  }

  // Placing pass.
  SIZE scroll = GetScrollPos(true);
  int y = rc.top - scroll.cy;
  int x = rc.left - scroll.cx;
  int rightRef = rc.right;
  // The right edge of the content moves with scrolling: right 300, range 200 and position 50 give
  // 450.
  if (hVisible) rightRef += hbar->GetScrollRange(true) - hbar->GetScrollPos(true);
  int remaining = available.cy;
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
    remaining -= padding.top;
    // Measured again, now with the height still left. The last share goes to the child whose count
    // reaches `adjustable`, so both passes have to find the same children at height 0.
    SIZE sz = child->EstimateSize(SIZE{available.cx, remaining}, true);
    if (sz.cy == 0) {
      ++adjustSeen;
      sz.cy = adjustSeen == adjustable ? lastShare : expand;
      if (sz.cy < 0) sz.cy = 0;
    }
    // Applied after sharing, so a stretching child with a minimum can make the content taller than
    // the view; the sum in `needed` then shows it.
    sz.cy = Clamp(sz.cy, child->GetMinHeight(true), child->GetMaxHeight(true));

    int width = child->GetFixedWidth(true);
    // Without a fixed width the child fills the content width inside its padding.
    if (width == 0) width = available.cx - padding.left - padding.right;
    if (width < 0) width = 0;
    width = Clamp(width, child->GetMinWidth(true), child->GetMaxWidth(true));

    int left = x + padding.left;
    if (m_align == VL_ALIGN_RIGHT) {
      left = rightRef - padding.right - width;
    } else if (m_align == VL_ALIGN_CENTER) {
      // Centred in the scrollable width: 300 available and a child of 100 leave 100 on the left,
      // less the scroll offset.
      left = rc.left + padding.left + (available.cx - padding.left - padding.right - width) / 2 - scroll.cx;
    }
    RECT childRect = {left, y + padding.top, left + width, y + padding.top + sz.cy};
    child->SetPos(childRect, true);

    y += padding.top + sz.cy + padding.bottom + m_iChildPadding;
    // Gaps are left out here and added after the loop, since y also moves past a gap behind the
    // last child that must not count as content.
    needed += padding.top + sz.cy + padding.bottom;
    remaining -= sz.cy + padding.bottom + m_iChildPadding;
    ++placed;
  }
  if (placed > 1) needed += (placed - 1) * m_iChildPadding;
  ProcessScrollBar(rc, 0, needed);
  AfterSetPos();
}

// The sign of m_iSepHeight picks the edge. For a rectangle from 0 to 100, 4 gives the band 96 to
// 100 at the bottom and -4 gives 0 to 4 at the top. The band never extends past the rectangle.
// useNew matters only during a drag.
RECT CVerticalLayoutUI::GetThumbRect(bool useNew) const {
  if (m_iSepHeight == 0) return RECT{0, 0, 0, 0};
  RECT rc = ((m_uButtonState & kCaptured) != 0 && useNew) ? m_rcNewPos : m_rcItem;
  if (m_iSepHeight > 0) {
    int top = rc.bottom - m_iSepHeight;
    return RECT{rc.left, top > rc.top ? top : rc.top, rc.right, rc.bottom};
  }
  int bottom = rc.top - m_iSepHeight;
  return RECT{rc.left, rc.top, rc.right, bottom < rc.bottom ? bottom : rc.bottom};
}

// A press in the band starts a drag, moves resize m_rcNewPos, and the release commits it. Only the
// press needs an enabled control, so a running drag can still finish. Events not consumed here go
// on to the container.
void CVerticalLayoutUI::DoEvent(TEventUI& event) {
  if (m_iSepHeight != 0) {
    if (event.Type == UIEVENT_BUTTONDOWN && IsEnabled()) {
      RECT thumb = GetThumbRect(false);
      if (::PtInRect(&thumb, event.ptMouse)) {
        m_uButtonState |= kCaptured;
        m_ptLastMouse = event.ptMouse;
        // The drag works on this copy; in delayed mode m_rcItem keeps the old bounds until
        // release.
        m_rcNewPos = m_rcItem;
        if (!m_bImmMode && m_pManager != nullptr) m_pManager->AddPostPaint(this);
        return;
      }
    }
    if (event.Type == UIEVENT_BUTTONUP && (m_uButtonState & kCaptured) != 0) {
      m_uButtonState &= ~kCaptured;
      // In immediate mode the two are already equal after a move; in delayed mode this is where
      // the new bounds take effect.
      m_rcItem = m_rcNewPos;
      if (!m_bImmMode && m_pManager != nullptr) m_pManager->RemovePostPaint(this);
      NeedParentUpdate();
      return;
    }
    if (event.Type == UIEVENT_MOUSEMOVE && (m_uButtonState & kCaptured) != 0) {
      int dy = event.ptMouse.y - m_ptLastMouse.y;
      m_ptLastMouse = event.ptMouse;
      RECT rc = m_rcNewPos;
      int before = rc.bottom - rc.top;
      bool ignore = false;
      // After the edge has stopped at a limit the cursor can run ahead of it. Moves back towards
      // the band are ignored until the cursor reaches it: with the bottom held at 50, a band of 4
      // and the cursor going from 30 to 40, nothing changes, because 40 is above 46.
      if (m_iSepHeight < 0) {
        if (dy > 0 && event.ptMouse.y < rc.top) ignore = true;
        if (dy < 0 && event.ptMouse.y > rc.top - m_iSepHeight) ignore = true;
        if (!ignore) rc.top += dy;
      } else {
        if (dy > 0 && event.ptMouse.y < rc.bottom - m_iSepHeight) ignore = true;
        if (dy < 0 && event.ptMouse.y > rc.bottom) ignore = true;
        if (!ignore) rc.bottom += dy;
      }
      if (ignore) return;
      int height = rc.bottom - rc.top;
      int minHeight = GetMinHeight(true);
      int maxHeight = GetMaxHeight(true);
      // Crossing a limit stops exactly on it, moving only the edge that carries the band. If the
      // height was already at or beyond the limit, the move ends without repaint or notification.
      if (height <= minHeight) {
        if (before <= minHeight) return;
        if (m_iSepHeight < 0) {
          rc.top = rc.bottom - minHeight;
        } else {
          rc.bottom = rc.top + minHeight;
        }
      }
      if (height >= maxHeight) {
        if (before >= maxHeight) return;
        if (m_iSepHeight < 0) {
          rc.top = rc.bottom - maxHeight;
        } else {
          rc.bottom = rc.top + maxHeight;
        }
      }
      // Must be taken before m_rcNewPos changes, otherwise the band's previous place would not be
      // repainted.
      RECT oldBand = GetThumbRect(true);
      m_rcNewPos = rc;
      // The fixed height follows each accepted move in both modes, ahead of the layout that
      // NeedParentUpdate requests.
      m_cxyFixed.cy = rc.bottom - rc.top;
      if (m_bImmMode) {
        m_rcItem = m_rcNewPos;
        NeedParentUpdate();
      } else {
        RECT newBand = GetThumbRect(true);
        // The band at the uncommitted bounds, which also belongs to the area to repaint.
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
        ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32645)));  // IDC_SIZENS
        return;
      }
    }
  }
  CContainerUI::DoEvent(event);
}

// Draws the moving band in delayed mode, where the control itself has not been resized yet.
void CVerticalLayoutUI::DoPostPaint(HDC hDC, const RECT& /*rcPaint*/) {
  if ((m_uButtonState & kCaptured) != 0 && !m_bImmMode) {
    CRenderEngine::DrawColor(hDC, GetThumbRect(true), kDragBandColor);
  }
}

}  // namespace DuiLib
