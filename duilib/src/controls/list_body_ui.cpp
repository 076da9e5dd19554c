// CListBodyUI: places the list's elements, keeps the header's columns in
// step with horizontal scrolling, sorts, and reports layouts and scrolls.
#include <algorithm>

#include "duilib/controls/list_header_ui.h"
#include "duilib/controls/list_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// The maximum is applied last and so wins when the limits contradict each other: Clamp(5, 10, 8)
// goes up to 10 and then down to 8.
int Clamp(int value, int minimum, int maximum) {
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  return value;
}

// "listscroll": 1 at the top, 2 at the bottom (also when both are 0), 3
// in between.
WPARAM ScrollPlace(CScrollBarUI* bar) {
  const int pos = bar->GetScrollPos(true);
  if (pos == bar->GetScrollRange(true)) return 2;
  return pos == 0 ? 1 : 3;
}

}  // namespace

CListBodyUI::CListBodyUI(CListUI* owner) : m_pOwner(owner) {}

// The kind of change is just noted here. SetPos sends it with the next "listupdated" and then
// resets it, so an Add followed by a Remove before one layout is reported as kRemoved.
bool CListBodyUI::Add(CControlUI* control) {
  m_nPendingChange = kAdded;
  if (IsTouchMode()) ShowVScrollBar(false);
  return CVerticalLayoutUI::Add(control);
}

bool CListBodyUI::AddAt(CControlUI* control, int index) {
  m_nPendingChange = kAdded;
  return CVerticalLayoutUI::AddAt(control, index);
}

bool CListBodyUI::Remove(CControlUI* control) {
  m_nPendingChange = kRemoved;
  return CVerticalLayoutUI::Remove(control);
}

bool CListBodyUI::RemoveAt(int index) {
  m_nPendingChange = kRemoved;
  return CVerticalLayoutUI::RemoveAt(index);
}

void CListBodyUI::RemoveAll() {
  m_nPendingChange = kAllRemoved;
  CVerticalLayoutUI::RemoveAll();
}

// Lays the rows out in two passes. The first adds up the fixed heights, counts the rows that
// stretch and finds the width needed; the second gives each visible row its rectangle. The scroll
// bars are settled after that, from the totals of both passes, and the owner's "listupdated" goes
// out last, when the rows are in place.
void CListBodyUI::SetPos(RECT rc, bool pixels) {
  CControlUI::SetPos(ToPixels(rc, pixels), true);
  rc = m_rcItem;
  rc.left += m_rcInset.left;
  rc.top += m_rcInset.top;
  rc.right -= m_rcInset.right;
  rc.bottom -= m_rcInset.bottom;
  CScrollBarUI* vertical = m_pVerticalScrollBar;
  CScrollBarUI* horizontal = m_pHorizontalScrollBar;
  const bool verticalShown = vertical != nullptr && vertical->IsVisible();
  const bool horizontalShown = horizontal != nullptr && horizontal->IsVisible();
  // Run before measuring in normal mode but after it in touch mode. There the rows are measured
  // against the area including the bars, and only the rectangle used for placing and for the bars'
  // ranges shrinks.
  auto takeBars = [&] {
    if (verticalShown) rc.right -= vertical->GetFixedWidth(true);
    if (horizontalShown) rc.bottom -= horizontal->GetFixedHeight(true);
  };
  if (!m_bTouchMode) takeBars();
  SIZE available = {rc.right - rc.left, rc.bottom - rc.top};
  // The scrolled-out part counts as available width: with a 300 pixel view and a range of 200 the
  // rows are laid out 500 wide. The range is still the one the previous layout left.
  if (horizontalShown) available.cx += horizontal->GetScrollRange(true);

  // Measuring pass.
  int stretchable = 0;
  int fixedTotal = 0;
  int measured = 0;
  int cxNeeded = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible() || child->IsFloat()) continue;
    SIZE sz = child->EstimateSize(available, true);
    // A height of 0 marks a row that shares the space left over. It adds just its padding to the
    // fixed total.
    if (sz.cy == 0) {
      ++stretchable;
    } else {
      sz.cy = Clamp(sz.cy, child->GetMinHeight(true), child->GetMaxHeight(true));
    }
    const RECT padding = child->GetPadding(true);
    fixedTotal += padding.top + sz.cy + padding.bottom;
    const int cx = Clamp(sz.cx < 0 ? 0 : sz.cx, child->GetMinWidth(true), child->GetMaxWidth(true));
    if (cx > cxNeeded) cxNeeded = cx;
    ++measured;
  }
  // Gaps lie between rows, so three rows have two of them.
  if (measured > 1) fixedTotal += (measured - 1) * m_iChildPadding;

  // Rows are as wide as the header's columns together.
  CListHeaderUI* header = m_pOwner != nullptr ? m_pOwner->GetHeader() : nullptr;
  if (header != nullptr && header->GetCount() > 0) {
    // The header's sum replaces the widest row even when it is smaller, so that cells and captions
    // stay in step.
    cxNeeded = header->EstimateSize(SIZE{rc.right - rc.left, rc.bottom - rc.top}, true).cx;
    if (cxNeeded < 0) cxNeeded = 0;
  }

  int stretch = 0;
  if (stretchable > 0) {
    // The division drops the remainder, which the last stretching row picks up in the placing
    // pass. Negative space, when the fixed rows overflow the view, becomes 0.
    stretch = (available.cy - fixedTotal) / stretchable;
    if (stretch < 0) stretch = 0;
  }
  if (m_bTouchMode) takeBars();

  // Placing pass.
  const SIZE scroll = GetScrollPos(true);
  // Rows are placed at scrolled coordinates: with the view's top at 10 and a scroll position of 30
  // the first row starts at -20.
  int y = rc.top - scroll.cy;
  const int x = rc.left - scroll.cx;
  int remaining = available.cy;
  int remainingFixed = fixedTotal;
  int stretchSeen = 0;
  int cyNeeded = 0;
  int placed = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible()) continue;
    // Floating controls are placed on their own and take no room in the flow, matching the
    // measuring pass, which skips them too.
    if (child->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    const RECT padding = child->GetPadding(true);
    remaining -= padding.top;
    SIZE sz = child->EstimateSize(SIZE{available.cx, remaining}, true);
    if (sz.cy == 0) {
      ++stretchSeen;
      sz.cy = stretch;
      if (stretchSeen == stretchable) {
        // The last stretching row takes what is left instead of the rounded share. With 100
        // pixels, no padding or gaps and three such rows, the heights are 33, 33 and 34.
        sz.cy = remaining - padding.bottom - remainingFixed;
        if (sz.cy < 0) sz.cy = 0;
      }
      sz.cy = Clamp(sz.cy, child->GetMinHeight(true), child->GetMaxHeight(true));
    } else {
      sz.cy = Clamp(sz.cy, child->GetMinHeight(true), child->GetMaxHeight(true));
      remainingFixed -= sz.cy;
    }
    int width = available.cx - padding.left - padding.right;
    // A row is widened to the columns' total, but its own minimum and maximum width still have the
    // last word.
    if (cxNeeded > width) width = cxNeeded;
    width = Clamp(width, child->GetMinWidth(true), child->GetMaxWidth(true));
    const RECT childRect = {x + padding.left, y + padding.top, x + padding.left + width,
                            y + padding.top + sz.cy};
    child->SetPos(childRect, true);
    y += padding.top + sz.cy + padding.bottom + m_iChildPadding;
    cyNeeded += padding.top + sz.cy + padding.bottom;
    remaining -= sz.cy + padding.bottom + m_iChildPadding;
    ++placed;
  }
  if (placed > 1) cyNeeded += (placed - 1) * m_iChildPadding;

  if (horizontal != nullptr) {
    const int width = rc.right - rc.left;
    // The range is the part that does not fit: 500 needed in a view of 300 gives 200. A newly
    // shown bar starts at 0, while one already visible keeps its position apart from what the new
    // range forces. Showing or hiding it changes rc.bottom at once, because ProcessScrollBar needs
    // the height that is really left.
    if (cxNeeded > width) {
      if (!horizontal->IsVisible()) {
        horizontal->SetVisible(true);
        horizontal->SetScrollRange(cxNeeded - width, true);
        horizontal->SetScrollPos(0, true);
        rc.bottom -= horizontal->GetFixedHeight(true);
      } else {
        horizontal->SetScrollRange(cxNeeded - width, true);
      }
    } else if (horizontal->IsVisible()) {
      horizontal->SetVisible(false);
      horizontal->SetScrollRange(0, true);
      horizontal->SetScrollPos(0, true);
      rc.bottom += horizontal->GetFixedHeight(true);
    }
  }
  ProcessScrollBar(rc, cxNeeded, cyNeeded);

  if (m_pManager != nullptr && m_pOwner != nullptr) {
    // Copied and reset before the notification, so that a change a handler makes to the list is
    // kept for the next layout instead of being wiped here.
    const int change = m_nPendingChange;
    m_nPendingChange = kNoChange;
    m_pManager->SendNotify(m_pOwner, L"listupdated", static_cast<WPARAM>(change));
  }
}

// Scrolls by shifting the placed rows, without a new layout. The distance is read back from the
// bars after setting them, since a bar may not accept the whole request; a row moved by the
// requested distance would then drift away from the bar.
void CListBodyUI::SetScrollPos(SIZE szPos, bool pixels) {
  szPos = ToPixels(szPos, pixels);
  int dx = 0;
  int dy = 0;
  CScrollBarUI* vertical = m_pVerticalScrollBar;
  CScrollBarUI* horizontal = m_pHorizontalScrollBar;
  if (vertical != nullptr && vertical->IsVisible()) {
    const int old = vertical->GetScrollPos(true);
    vertical->SetScrollPos(szPos.cy, true);
    dy = vertical->GetScrollPos(true) - old;
  }
  if (horizontal != nullptr && horizontal->IsVisible()) {
    const int old = horizontal->GetScrollPos(true);
    horizontal->SetScrollPos(szPos.cx, true);
    dx = horizontal->GetScrollPos(true) - old;
  }
  // Nothing moved, for instance at either end, so there is no repaint and no "listscroll".
  if (dx == 0 && dy == 0) return;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible() || child->IsFloat()) continue;
    RECT rc = child->GetPos(true);
    ::OffsetRect(&rc, -dx, -dy);
    child->SetPos(rc, true);
  }
  Invalidate();
  // The header's columns follow sideways movement only; a vertical scroll leaves them alone.
  if (dx != 0) LayoutColumns(dx);
  if (vertical != nullptr && vertical->IsVisible() && m_pManager != nullptr) {
    m_pManager->SendNotify(vertical, L"listscroll", ScrollPlace(vertical));
  }
}

// Moves the header's columns by -dx and copies their rectangles to the owner's record, from which
// CListTextElementUI draws its cells. Without this step the cell texts would stay behind while the
// rows move.
void CListBodyUI::LayoutColumns(int dx) {
  CListHeaderUI* header = m_pOwner != nullptr ? m_pOwner->GetHeader() : nullptr;
  if (header == nullptr) return;
  TListInfoUI* info = m_pOwner->GetListInfo();
  // The cap keeps the loop below from writing to rcColumn at kListMaxColumns or beyond.
  info->nColumns = header->GetCount() < kListMaxColumns ? header->GetCount() : kListMaxColumns;
  const bool hidden = !header->IsVisible();
  // The loop below passes over invisible columns, so the items of a hidden header are made
  // internally visible for its duration. The cells need column positions even when no header
  // shows.
  if (hidden) {
    for (int i = 0; i < header->GetCount(); ++i) header->GetItemAt(i)->SetInternVisible(true);
  }
  for (int i = 0; i < info->nColumns; ++i) {
    CControlUI* column = header->GetItemAt(i);
    if (!column->IsVisible() || column->IsFloat()) continue;
    RECT rc = column->GetPos(true);
    ::OffsetRect(&rc, -dx, 0);
    column->SetPos(rc, true);
    info->rcColumn[i] = column->GetPos(true);
  }
  if (hidden) {
    for (int i = 0; i < header->GetCount(); ++i) header->GetItemAt(i)->SetInternVisible(false);
  }
}

// Most events end at the owner list. The inertia timer goes to the layout base instead, and the
// start and end of a touch scroll are sent on through the owner's Event.
void CListBodyUI::DoEvent(TEventUI& event) {
  const bool mouse = event.Type >= UIEVENT__MOUSEBEGIN && event.Type <= UIEVENT__MOUSEEND;
  if (IsMouseEnabled() || !mouse) {
    if (event.Type == UIEVENT_TIMER && event.wParam == kInertiaTimerId) {
      CVerticalLayoutUI::DoEvent(event);
      return;
    }
    if ((event.Type == UIEVENT_TOUCHSCROLL_START || event.Type == UIEVENT_TOUCHSCROLL_END) &&
        m_pOwner != nullptr) {
      // A copy, so that the caller's event keeps its own sender.
      TEventUI forwarded = event;
      forwarded.pSender = m_pOwner;
      m_pOwner->Event(forwarded);
      return;
    }
  }
  if (m_pOwner != nullptr) {
    m_pOwner->DoEvent(event);
  } else {
    CControlUI::DoEvent(event);
  }
}

// Sorting ------------------------------------------------------------------------------

int CListBodyUI::SortItems(PULVCompareFunc compare, UINT_PTR data) {
  if (compare == nullptr) return 0;
  m_pCompareFunc = compare;
  m_compareData = data;
  // On an empty list the last index is -1: SortRange then moves nothing but still clears the
  // selection and lays out again.
  SortRange(0, m_items.GetSize() - 1);
  return 1;
}

int CListBodyUI::SortPartItems(PULVCompareFunc compare, UINT_PTR data, int first, int last) {
  // Both ends are included, so in a list of 5 the largest valid last is 4. A bad range returns 0
  // and leaves the rows and the stored comparison untouched.
  if (compare == nullptr || first < 0 || last >= m_items.GetSize() || last < first) return 0;
  m_pCompareFunc = compare;
  m_compareData = data;
  SortRange(first, last);
  return 1;
}

void CListBodyUI::SortRange(int first, int last) {
  if (last >= first) {
    void** items = m_items.GetData();
    // A stable merge sort: it stays within the range even when the
    // application's comparison is not a strict order.
    std::stable_sort(items + first, items + last + 1, [this](void* a, void* b) {
      // The application gets the two item pointers, not their indexes. A negative result puts the
      // first one ahead; 0 leaves both in their present order.
      return m_pCompareFunc(reinterpret_cast<UINT_PTR>(a), reinterpret_cast<UINT_PTR>(b), m_compareData) < 0;
    });
    // Every row in the range may have moved, so its stored index is renewed and its selected flag
    // cleared. Elements that are no list items are passed over.
    for (int i = first; i <= last; ++i) {
      if (IListItemUI* item = AsListItem(static_cast<CControlUI*>(m_items[i]))) {
        item->SetIndex(i);
        item->Select(false);
      }
    }
  }
  // The owner remembers its selection by index, which may name another row after the sort.
  if (m_pOwner != nullptr) m_pOwner->SelectItem(-1);
  if (m_pManager != nullptr) {
    // The same rectangle is set again to give the rows their new places. With an owner this also
    // sends "listupdated".
    SetPos(GetPos(true), true);
    Invalidate();
  }
}

}  // namespace DuiLib
