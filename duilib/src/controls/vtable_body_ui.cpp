// CVTableBodyUI: measuring, the scroll range, row placement and recycling,
// scrolling and navigation by data row.
#include <cwchar>

#include "duilib/controls/vtable_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// The row control of a data row for which the provider gave nothing: no
// height, no selection.
class CVTableEmptyRowUI : public CControlUI {
 public:
  // TakeRowControl matches spares by class name, so this name lets the controls of empty rows be
  // recycled like those the provider creates.
  static constexpr const wchar_t* kClassName = L"VTableEmptyRowUI";
  LPCWSTR GetClass() const override { return kClassName; }
  SIZE EstimateSize(SIZE, bool) override { return SIZE{0, 0}; }
};

// The cache is emptied above this many heights.
constexpr size_t kMaxCachedHeights = 1000;
constexpr int kWheelRows = 3;

}  // namespace

CVTableBodyUI::CVTableBodyUI(CVTableUI* table) : CListBodyUI(table), m_pTable(table) {}

CVTableBodyUI::~CVTableBodyUI() = default;

// The scroll bar is the only store of the top row, and its position counts data rows, not pixels.
// Without a bar the top is 0.
int CVTableBodyUI::GetTopIndex() const {
  if (m_pTable == nullptr || m_pVerticalScrollBar == nullptr) return 0;
  return m_pVerticalScrollBar->GetScrollPos(true);
}

// Moves the bar only. The rows stay bound as they were until a Relayout follows.
void CVTableBodyUI::SetTopIndex(int index) {
  if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->SetScrollPos(index, true);
}

// Measuring and the range -------------------------------------------------------

int CVTableBodyUI::MeasureRow(int dataIndex, CControlUI* control, SIZE available) {
  if (control == nullptr) return 0;
  int height = 0;
  // The cache holds the bare estimate, before limits and padding, keyed by data row. It outlives a
  // change of the row's data until a forced relayout, a new width or a new DPI clears it.
  const auto cached = m_heights.find(dataIndex);
  if (cached != m_heights.end()) {
    height = cached->second;
  } else {
    height = control->EstimateSize(available, true).cy;
    // Tested before the insertion, so the map can reach 1001 entries; the next unknown row then
    // empties it and starts again with one.
    if (m_heights.size() > kMaxCachedHeights) m_heights.clear();
    m_heights[dataIndex] = height;
  }
  // A height of 0 skips the limits, so a minimum height cannot open up a collapsed row. The
  // maximum is applied last and wins if the two conflict.
  if (height != 0) {
    if (height < control->GetMinHeight(true)) height = control->GetMinHeight(true);
    if (height > control->GetMaxHeight(true)) height = control->GetMaxHeight(true);
  }
  const RECT padding = control->GetPadding(true);
  return height + padding.top + padding.bottom;
}

// Takes a spare of the wanted class out of `spares`, or creates a control when none matches. A
// provider's control must report the very class name it was asked for: otherwise no spare fits,
// and each layout adds new controls to the list. `fromBack` searches in the direction the caller
// walks the rows, which keeps the controls in row order.
CControlUI* CVTableBodyUI::TakeRowControl(int dataIndex, CStdPtrArray& spares, bool fromBack) {
  LPCWSTR itemClass = m_pTable->dpGetItemClass(dataIndex);
  LPCWSTR wanted = itemClass != nullptr ? itemClass : CVTableEmptyRowUI::kClassName;
  const int count = spares.GetSize();
  for (int n = 0; n < count; ++n) {
    const int i = fromBack ? count - 1 - n : n;
    auto* spare = static_cast<CControlUI*>(spares.GetAt(i));
    if (wcscmp(spare->GetClass(), wanted) == 0) {
      spares.Remove(i);
      return spare;
    }
  }
  CControlUI* control = itemClass != nullptr ? m_pTable->dpCreateItem(itemClass) : nullptr;
  if (control == nullptr) control = new CVTableEmptyRowUI();
  if (m_pManager != nullptr) {
    m_pManager->InitControls(control, this);
  } else {
    control->SetManager(nullptr, this, false);
  }
  IListItemUI* item = AsListItem(control);
  if (item != nullptr) item->SetOwner(m_pTable);
  return control;
}

// Fills one page from the last data row upwards to find the end position. With 100 rows of 30
// pixels in 100 pixels, the fourth row overshoots by 20: m_nOverflow is 20, m_nVisibleRows 3 and
// m_nTopLimit 100 - 4 + 1 = 97. A limit of 0 means that the rows end before the page is full.
void CVTableBodyUI::CalcScrollRange(SIZE available) {
  if (m_pTable == nullptr || available.cy <= 0) return;
  CStdPtrArray spares;
  for (int i = 0; i < m_items.GetSize(); ++i) spares.Add(m_items.GetAt(i));
  // From here on the controls are held by `spares` alone. Each one must return to m_items, either
  // through TakeRowControl or with the leftovers below, or it is lost.
  m_items.Empty();

  const int count = m_pTable->dpGetDataCount();
  int remaining = available.cy;
  bool filled = false;
  for (int row = count - 1; row >= 0 && remaining > 0; --row) {
    CControlUI* control = TakeRowControl(row, spares, true);
    m_items.InsertAt(0, control);
    m_pTable->dpFillItem(control, row);
    const int height = MeasureRow(row, control, available);
    if (remaining - height <= 0) {
      m_nOverflow = height - remaining;
      m_bPartialPage = m_nOverflow != 0;
      const int placed = m_items.GetSize();
      m_nTopLimit = count - placed + 1;
      m_nVisibleRows = placed - 1;
      filled = true;
      break;
    }
    remaining -= height;
  }
  if (!filled) {
    m_nTopLimit = 0;
    m_nVisibleRows = m_items.GetSize();
    m_nOverflow = 0;
    m_bPartialPage = false;
  }
  for (int i = 0; i < spares.GetSize(); ++i) m_items.Add(spares.GetAt(i));
  for (int i = 0; i < m_items.GetSize(); ++i) {
    IListItemUI* item = AsListItem(static_cast<CControlUI*>(m_items.GetAt(i)));
    if (item != nullptr) item->SetIndex(i);
  }
  // The thumb's share is visible rows over all rows, 3 / 100 in the example, and the count check
  // keeps the division from zero. The range ends at m_nTopLimit, so a bar position is a row index.
  if (m_pVerticalScrollBar != nullptr && count > 0) {
    m_pVerticalScrollBar->SetAbsoluteMode(true,
                                          static_cast<float>(m_nVisibleRows) / static_cast<float>(count));
    m_pVerticalScrollBar->SetScrollRange(m_nTopLimit, true);
  }
}

// Layout ----------------------------------------------------------------------

void CVTableBodyUI::SetPos(RECT rc, bool pixels) {
  if (m_pVerticalScrollBar == nullptr || m_pTable == nullptr) return;
  if (!pixels) rc = ToPixels(rc, false);
  // The old top, limit and size are read first, because CControlUI::SetPos and CalcScrollRange
  // overwrite what they are compared with.
  const int oldTop = GetTopIndex();
  const int oldLimit = m_nTopLimit;
  const bool widthChanged = (rc.right - rc.left) != (m_rcItem.right - m_rcItem.left);
  const bool heightChanged = (rc.bottom - rc.top) != (m_rcItem.bottom - m_rcItem.top);
  CControlUI::SetPos(rc, true);

  const int barWidth = m_pVerticalScrollBar->GetFixedWidth(true);
  m_pVerticalScrollBar->SetPos(RECT{m_rcItem.right - barWidth, m_rcItem.top, m_rcItem.right, m_rcItem.bottom},
                               true);
  RECT rows = m_rcItem;
  rows.right -= barWidth;
  if (widthChanged || heightChanged || m_nTopLimit < 0 || m_bForceRemeasure) {
    // Row heights may depend on the width, so a new width drops them. A new height changes only
    // how many rows fit, and the cached values stay good.
    if (widthChanged || m_bForceRemeasure) m_heights.clear();
    CalcScrollRange(SIZE{rows.right - rows.left, rows.bottom - rows.top});
  }
  if (m_nTopLimit == 0) rows.right = m_rcItem.right;
  m_pVerticalScrollBar->SetVisible(m_nTopLimit != 0);

  int top = 0;
  int offset = 0;
  // The old top is kept only if the table could scroll before and still can; otherwise the rows
  // start at 0.
  if (oldLimit != 0 && m_nTopLimit != 0) {
    top = oldTop;
    // A view at the end stays at the end when the limit moves. The end position starts one row
    // before the limit and shifts up by the overflow: with limit 97 and overflow 20, row 96 loses
    // its upper 20 pixels and row 99 ends at the bottom edge.
    if (oldTop == oldLimit || oldTop > m_nTopLimit) {
      offset = m_nOverflow;
      top = m_nTopLimit - 1;
      if (GetTopIndex() != m_nTopLimit) SetTopIndex(m_nTopLimit);
    }
  }
  LayoutRows(top, rows, offset);
  if (m_pManager != nullptr && m_pOwner != nullptr) {
    m_pManager->SendNotify(m_pOwner, L"listupdated", static_cast<WPARAM>(m_nPendingChange));
  }
  m_nPendingChange = 0;
  m_bForceRemeasure = false;
}

// Binds controls to the data rows from `top` on until the page is full, then restores hover and
// selection. Plain scrolling comes through here without measuring the range again.
void CVTableBodyUI::LayoutRows(int top, RECT rc, int offset) {
  if (m_pTable == nullptr) return;
  const int count = m_pTable->dpGetDataCount();
  int row = (top < 0 || top >= count) ? 0 : top;
  CStdPtrArray spares;
  for (int i = 0; i < m_items.GetSize(); ++i) spares.Add(m_items.GetAt(i));
  m_items.Empty();

  const SIZE available = {rc.right - rc.left, rc.bottom - rc.top};
  // The `offset` pixels hidden above the top edge need rows too, so they are added to the height
  // to fill.
  int remaining = available.cy + offset;
  int y = rc.top;
  while (remaining > 0 && row < count) {
    CControlUI* control = TakeRowControl(row, spares, false);
    m_items.Add(control);
    m_pTable->dpFillItem(control, row);
    const int height = MeasureRow(row, control, available);
    const RECT padding = control->GetPadding(true);
    const int width = available.cx - padding.left - padding.right;
    control->SetPos(RECT{rc.left + padding.left, y + padding.top - offset, rc.left + padding.left + width,
                         y + height - offset},
                    true);
    control->SetVisible(true);
    y += height;
    remaining -= height;
    // Counts the row about to be placed, so a last row that is cut off is included: 100 pixels of
    // 30-pixel rows give 4 here, where CalcScrollRange had 3.
    if (remaining > 0) {
      ++row;
      m_nVisibleRows = m_items.GetSize() + 1;
    }
  }
  // Unused controls are hidden and kept behind the placed rows. View indexes from 0 therefore
  // follow the rows on screen, and the hidden ones wait for reuse.
  for (int i = 0; i < spares.GetSize(); ++i) {
    auto* spare = static_cast<CControlUI*>(spares.GetAt(i));
    spare->SetVisible(false);
    m_items.Add(spare);
  }

  // The old view index may now belong to another data row, so it is dropped without notice.
  // ReSelectItem finds the selection again from m_nDataIndex.
  m_pTable->m_iCurSel = -1;
  // The cursor in the window's client pixels, read once for all rows.
  POINT cursor = {0, 0};
  const bool haveCursor = m_pManager != nullptr && ::GetCursorPos(&cursor) != FALSE &&
                          ::ScreenToClient(m_pManager->GetPaintWindow(), &cursor) != FALSE;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* control = static_cast<CControlUI*>(m_items.GetAt(i));
    IListItemUI* item = AsListItem(control);
    if (item == nullptr) continue;
    // Each repaint request is a round trip to the window system: only the
    // rows that really were selected ask for one.
    if (item->IsSelected()) item->Select(false);
    item->SetIndex(i);
    // Rows can move under a resting cursor, so the hot state is worked out afresh instead of
    // waiting for a mouse move.
    bool hot = false;
    if (haveCursor && control->IsVisible() && control->IsEnabled()) {
      const RECT rc = control->GetPos(true);
      hot = ::PtInRect(&rc, cursor) != FALSE;
    }
    item->HoverItem(hot);
  }
  // The rows' visibility changes above are this layout's own doing.
  m_bUpdateNeeded = false;
  // Must come last: it needs the new top, the visible row count and the visibility of the
  // controls.
  m_pTable->ReSelectItem();
}

// Passes the present rectangle, so the size counts as unchanged. Once the range is known, only
// `force` makes SetPos drop the heights and compute it again.
void CVTableBodyUI::Relayout(bool force) {
  m_bForceRemeasure = force;
  SetPos(m_rcItem, true);
}

void CVTableBodyUI::ReLayout(UINT oldDpi, UINT newDpi) {
  // The cached heights are pixels of the old DPI and must go before the base class lays out again.
  m_heights.clear();
  CListBodyUI::ReLayout(oldDpi, newDpi);
}

// Scrolling -------------------------------------------------------------------

void CVTableBodyUI::ScrollToTop(int dataIndex) {
  // -1 means no row and does nothing; other negative values go to row 0.
  if (m_pOwner == nullptr || m_pTable == nullptr || dataIndex == -1) return;
  if (dataIndex < 0) dataIndex = 0;
  int position = dataIndex < m_nTopLimit ? dataIndex : m_nTopLimit;
  if (position < 0) position = 0;
  SetTopIndex(position);
  // Runs even when the top did not change, because callers that set m_nDataIndex or
  // m_nPendingPageDown rely on this layout to select the row.
  Relayout(false);
}

void CVTableBodyUI::SetScrollPos(SIZE szPos, bool pixels) {
  if (m_pTable == nullptr || m_pVerticalScrollBar == nullptr) return;
  (void)pixels;  // the position counts rows
  const int old = GetTopIndex();
  SetTopIndex(szPos.cy);
  // Compares what the bar really holds, so a request that leaves it in place costs no layout.
  if (GetTopIndex() != old) Relayout(false);
}

void CVTableBodyUI::LineUp() {
  const int top = GetTopIndex();
  if (top > 0) SetScrollPos(SIZE{0, top - 1}, true);
}

void CVTableBodyUI::LineDown() {
  const int top = GetTopIndex();
  if (top < m_nTopLimit) SetScrollPos(SIZE{0, top + 1}, true);
}

namespace {

int Clamp(int value, int low, int high) {
  // The lower bound is tested last and wins, so a limit still below 0 gives 0.
  if (value > high) value = high;
  if (value < low) value = low;
  return value;
}

}  // namespace

void CVTableBodyUI::PageUp() {
  // At least one row, so paging still moves when hardly anything fits.
  const int step = m_nVisibleRows > 1 ? m_nVisibleRows : 1;
  SetScrollPos(SIZE{0, Clamp(GetTopIndex() - step, 0, m_nTopLimit)}, true);
}

void CVTableBodyUI::PageDown() {
  const int step = m_nVisibleRows > 1 ? m_nVisibleRows : 1;
  SetScrollPos(SIZE{0, Clamp(GetTopIndex() + step, 0, m_nTopLimit)}, true);
}

void CVTableBodyUI::HomeUp() {
  // Home and End move the selection as well as the view.
  SelectFirstRow(false);
}

void CVTableBodyUI::EndDown() {
  SelectLastRow(false);
}

void CVTableBodyUI::WheelUp() {
  SetScrollPos(SIZE{0, Clamp(GetTopIndex() - kWheelRows, 0, m_nTopLimit)}, true);
}

void CVTableBodyUI::WheelDown() {
  SetScrollPos(SIZE{0, Clamp(GetTopIndex() + kWheelRows, 0, m_nTopLimit)}, true);
}

void CVTableBodyUI::EnsureRowVisible(int viewIndex) {
  if (m_pTable == nullptr) return;
  CControlUI* control = GetItemAt(viewIndex);
  if (control == nullptr) return;
  const RECT rc = control->GetPos(true);
  // Only a row cut by an edge is handled, with one line step; a row wholly outside is left alone.
  // The step may lay out again and rebind controls, so callers must fetch theirs anew.
  if (rc.top < m_rcItem.top && rc.bottom >= m_rcItem.top) {
    LineUp();
  } else if (rc.top <= m_rcItem.bottom && rc.bottom > m_rcItem.bottom) {
    LineDown();
  }
}

// Selecting by data row ---------------------------------------------------------

void CVTableBodyUI::SelectDataRow(int dataIndex, bool takeFocus) {
  if (m_pTable == nullptr) return;
  const int count = m_pTable->dpGetDataCount();
  // An index out of range becomes -1. That is below any top, so the branch below clears the
  // remembered row and scrolls nowhere.
  if (dataIndex < 0 || dataIndex >= count) dataIndex = -1;
  m_pTable->SelectItem(-1);
  const int top = GetTopIndex();
  if (dataIndex < top || dataIndex > top + m_nVisibleRows - 1) {
    // Set before scrolling, since the layout started by ScrollToTop selects this row through
    // ReSelectItem.
    m_pTable->m_nDataIndex = dataIndex;
    ScrollToTop(dataIndex);
  } else {
    m_pTable->SelectItem(m_pTable->GetViewIndex(dataIndex), takeFocus, false);
  }
}

void CVTableBodyUI::SelectPrevRow(bool takeFocus) {
  const int count = m_pTable != nullptr ? m_pTable->dpGetDataCount() : 0;
  if (count <= 0) return;
  // Wraps around: with 100 rows, row 0 leads to (0 + 99) % 100 = 99.
  SelectDataRow((m_pTable->m_nDataIndex + count - 1) % count, takeFocus);
}

void CVTableBodyUI::SelectNextRow(bool takeFocus) {
  const int count = m_pTable != nullptr ? m_pTable->dpGetDataCount() : 0;
  if (count <= 0) return;
  SelectDataRow((m_pTable->m_nDataIndex + 1) % count, takeFocus);
}

void CVTableBodyUI::SelectFirstRow(bool takeFocus) {
  // Scrolling first brings the row into view, so SelectDataRow can select it directly and pass on
  // `takeFocus`.
  ScrollToTop(0);
  SelectDataRow(0, takeFocus);
}

void CVTableBodyUI::SelectLastRow(bool takeFocus) {
  if (m_pTable == nullptr) return;
  ScrollToTop(m_nTopLimit);
  SelectDataRow(m_pTable->dpGetDataCount() - 1, takeFocus);
}

void CVTableBodyUI::PageDownSelect(bool takeFocus) {
  if (m_pTable == nullptr || m_pTable->dpGetDataCount() <= 0) return;
  const int selection = m_pTable->GetCurSel();
  if (selection < 0) {
    m_nPendingPageDown = 1;
    ScrollToTop(m_pTable->m_nDataIndex);
    return;
  }
  // The last whole row of the page, as a view index: 10 visible rows with the last one cut give 8.
  int target = m_nVisibleRows - 1;
  if (m_bPartialPage) --target;
  if (selection < target) {
    m_pTable->SelectItem(target, takeFocus, true);
    return;
  }
  // The flag must be set before the scroll, whose layout consumes it. With top 10 and target 8 the
  // view goes to 17, and ReSelectItem picks 17 + 10 - 2 = 25.
  m_nPendingPageDown = 1;
  ScrollToTop(GetTopIndex() + target - 1);
}

void CVTableBodyUI::PageUpSelect(bool takeFocus) {
  if (m_pTable == nullptr) return;
  const int count = m_pTable->dpGetDataCount();
  int dataIndex = m_pTable->m_nDataIndex;
  if (dataIndex < 0 || dataIndex >= count) dataIndex = 0;
  const int selection = m_pTable->GetCurSel();
  if (selection < 0) {
    SelectDataRow(dataIndex - m_nVisibleRows + 1, takeFocus);
    return;
  }
  CControlUI* first = GetItemAt(0);
  // At the end position the first control can be cut by the overflow; the first whole row is then
  // view index 1.
  const int firstFull = (first != nullptr && first->GetPos(true).top < m_rcItem.top) ? 1 : 0;
  if (selection > firstFull) {
    m_pTable->SelectItem(firstFull, takeFocus, true);
    return;
  }
  m_pTable->SelectItem(-1);
  // Pages overlap by one row: with 10 visible rows, top 20 becomes 11 and row 20 is the tenth.
  const int top = GetTopIndex() - m_nVisibleRows + 1;
  // Scrolling to -1 would be no scroll at all.
  ScrollToTop(top < 0 ? 0 : top);
  m_pTable->SelectItem(0, takeFocus, true);
}

}  // namespace DuiLib
