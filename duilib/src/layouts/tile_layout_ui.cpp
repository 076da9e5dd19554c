// CTileLayoutUI: grid placement and keyboard selection of tile items;
// CTileItemUI: a selectable tile.
#include "duilib/layouts/tile_layout_ui.h"

#include <cwchar>

#include "../core/attribute_values.h"
#include "duilib/accessibility/acc_tile_item_proxy.h"
#include "duilib/core/high_dpi.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

// The maximum is tested last and wins if the limits cross: Clamp(5, 10, 8) goes to 10 and then
// returns 8.
int Clamp(int value, int minimum, int maximum) {
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  return value;
}

// Returns null for a null control as well as for one that is no tile, so callers can pass the
// result of GetItemAt unchecked. The cast relies on CTileItemUI::GetInterface handing out its own
// this pointer.
CTileItemUI* TileItemOf(CControlUI* control) {
  return control != nullptr ? static_cast<CTileItemUI*>(control->GetInterface(L"TileItem")) : nullptr;
}

bool IsSelectableTile(CControlUI* control) {
  CTileItemUI* item = TileItemOf(control);
  return item != nullptr && item->IsTileItemSelectable();
}

}  // namespace

LPCWSTR CTileLayoutUI::GetClass() const {
  return L"TileLayoutUI";
}

LPVOID CTileLayoutUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"TileLayout") == 0) return this;
  return CContainerUI::GetInterface(name);
}

CAccProxyObject* CTileLayoutUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccTileLayoutProxy>();
}

UINT CTileLayoutUI::GetControlFlags() const {
  // The layout is the stop of its tiles and draws the focus round the
  // selected one. Without a tile to choose it would be a stop that shows
  // nothing: other children take their own stops.
  if (!IsKeyboardEnabled()) return 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    if (IsSelectableTile(static_cast<CControlUI*>(m_items[i]))) return UIFLAG_TABSTOP;
  }
  return 0;
}

void CTileLayoutUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  // The base paints first so that the focus frame ends up on top of the tiles.
  CContainerUI::DoPaint(hDC, rcPaint);
  if (!IsFocused() || !IsEnabled()) return;
  CControlUI* selected = GetItemAt(m_iCurSel);
  if (IsSelectableTile(selected) && selected->IsVisible()) {
    const RECT tile = selected->GetPos(true);
    RECT shown = {};
    // The frame is cut to the layout's own rectangle. A tile scrolled completely out of it has no
    // intersection, and then no frame is drawn.
    if (::IntersectRect(&shown, &tile, &m_rcItem)) PaintDefaultFocusFrame(hDC, &shown);
  } else if (!IsOutlineFocusEnabled()) {
    PaintDefaultFocusFrame(hDC);
  }
}

SIZE CTileLayoutUI::GetItemSize(bool pixels) {
  return ToLogical(m_szItem, pixels);
}

void CTileLayoutUI::SetItemSize(SIZE size, bool pixels) {
  // m_szItem is kept in pixels, so the comparison and the layout arithmetic need the converted
  // size.
  size = ToPixels(size, pixels);
  if (size.cx == m_szItem.cx && size.cy == m_szItem.cy) return;
  m_szItem = size;
  NeedUpdate();
}

int CTileLayoutUI::GetColumns() const {
  return m_nColumns;
}

// Zero and negative counts are ignored, as the count is used as a divisor in SetPos and as a step
// in GetNextSelectableItem. While an item width is set, SetPos replaces this value with its own
// count.
void CTileLayoutUI::SetColumns(int cols) {
  if (cols <= 0) return;
  m_nColumns = cols;
  NeedUpdate();
}

void CTileLayoutUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"itemsize") == 0) {
    SetItemSize(ReadSize(value));
  } else if (wcscmp(name, L"columns") == 0) {
    SetColumns(ReadInt(value));
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

void CTileLayoutUI::ReLayout(UINT oldDpi, UINT newDpi) {
  CContainerUI::ReLayout(oldDpi, newDpi);
  // The item size is stored in pixels and has to follow the DPI, or the column count would be
  // worked out from the old scale.
  m_szItem = CHighDpi::ConvertPixel(m_szItem, oldDpi, newDpi);
}

void CTileLayoutUI::ReLayoutSelf(UINT oldDpi, UINT newDpi) {
  CContainerUI::ReLayoutSelf(oldDpi, newDpi);
  m_szItem = CHighDpi::ConvertPixel(m_szItem, oldDpi, newDpi);
}

// Places the visible children row by row. At the start of a row it looks ahead to find the row
// height, then positions one tile per pass, and finally reports the total height to the scroll
// bar.
void CTileLayoutUI::SetPos(RECT rc, bool pixels) {
  CControlUI::SetPos(ToPixels(rc, pixels), true);
  rc = m_rcItem;
  rc.left += m_rcInset.left;
  rc.top += m_rcInset.top;
  rc.right -= m_rcInset.right;
  rc.bottom -= m_rcInset.bottom;
  if (m_items.GetSize() == 0) {
    ProcessScrollBar(rc, 0, 0);
    return;
  }
  CScrollBarUI* vbar = m_pVerticalScrollBar;
  CScrollBarUI* hbar = m_pHorizontalScrollBar;
  bool hVisible = hbar != nullptr && hbar->IsVisible();
  // Visible scroll bars take their space from the tile area before the columns are counted.
  if (vbar != nullptr && vbar->IsVisible()) rc.right -= vbar->GetFixedWidth(true);
  if (hVisible) rc.bottom -= hbar->GetFixedHeight(true);

  int width = rc.right - rc.left;
  // With a width of 500 and an item width of 120 this gives 4 columns, and the cells below share
  // the full width at 125 each. An area narrower than one item gives 0, which the next line raises
  // to 1 to keep the division valid.
  if (m_szItem.cx > 0) m_nColumns = width / m_szItem.cx;
  if (m_nColumns < 1) m_nColumns = 1;
  int cellWidth = (hVisible ? width + hbar->GetScrollRange(true) : width) / m_nColumns;

  SIZE scroll = GetScrollPos(true);
  // Tiles are positioned in scrolled coordinates, so the first row starts above the area once the
  // user has scrolled down.
  POINT origin = {rc.left - scroll.cx, rc.top - scroll.cy};
  int rowHeight = 0;
  int column = 0;
  int needed = 0;
  int half = m_iChildPadding / 2;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    RECT padding = child->GetPadding(true);

    if (column == 0) {
      // Measure the row: this tile and the following ones up to the row's end.
      rowHeight = 0;
      int firstMinW = child->GetMinWidth(true);
      int firstMaxW = child->GetMaxWidth(true);
      int firstMinH = child->GetMinHeight(true);
      int firstMaxH = child->GetMaxHeight(true);
      int col = 0;
      int x = origin.x;
      for (int j = i; j < m_items.GetSize() && col < m_nColumns; ++j) {
        CControlUI* tile = static_cast<CControlUI*>(m_items[j]);
        // Hidden and floating children take no cell, here as in the outer loop; both must skip the
        // same ones or the measured row would not match the placed row.
        if (!tile->IsVisible() || tile->IsFloat()) continue;
        RECT tilePadding = tile->GetPadding(true);
        int cellRight = x + cellWidth;
        bool edge = col == 0 || col == m_nColumns - 1;
        int availableWidth =
            cellRight - x - tilePadding.left - tilePadding.right - (edge ? half : m_iChildPadding);
        availableWidth = Clamp(availableWidth, firstMinW, firstMaxW);
        SIZE sz = tile->EstimateSize(SIZE{availableWidth, 9999}, true);
        int h = Clamp(sz.cy, firstMinH, firstMaxH);
        int total = h + tilePadding.top + tilePadding.bottom;
        // The tallest tile with its vertical padding sets the height: totals of 80, 110 and 95
        // make a row of 110.
        if (total > rowHeight) rowHeight = total;
        ++col;
        x += cellWidth;
      }
    }

    RECT cell;
    // The child padding is split between neighbours, and the outer edges get none. With padding 10
    // and three cells of 100, tiles without padding of their own span 0 to 95, 105 to 195 and 205
    // to 300.
    cell.left = origin.x + padding.left + (column == 0 ? 0 : half);
    cell.right = origin.x + cellWidth - padding.right - (column == m_nColumns - 1 ? 0 : half);
    cell.top = origin.y + padding.top;
    cell.bottom = origin.y + rowHeight;
    SIZE sz = child->EstimateSize(SIZE{cell.right - cell.left, cell.bottom - cell.top}, true);
    // An estimate of 0 fills the cell in that direction, before the tile's own limits apply.
    if (sz.cx == 0) sz.cx = cell.right - cell.left;
    if (sz.cy == 0) sz.cy = cell.bottom - cell.top;
    sz.cx = Clamp(sz.cx, child->GetMinWidth(true), child->GetMaxWidth(true));
    sz.cy = Clamp(sz.cy, child->GetMinHeight(true), child->GetMaxHeight(true));
    // The tile is centred across the cell but stays at its top: a tile of 60 in a cell of 100
    // starts 20 from the left.
    int left = cell.left + (cell.right - cell.left - sz.cx) / 2;
    child->SetPos(RECT{left, cell.top, left + sz.cx, cell.top + sz.cy}, true);

    // Adding the scroll offset back makes the height independent of the scroll position. Two rows
    // of 100 with padding 10 need 210 however far the view has moved.
    needed = origin.y + rowHeight - rc.top + scroll.cy;
    if (++column >= m_nColumns) {
      column = 0;
      origin.x = rc.left - scroll.cx;
      origin.y += rowHeight + m_iChildPadding;
    } else {
      origin.x += cellWidth;
    }
  }
  ProcessScrollBar(rc, 0, needed);
}

// Selection ------------------------------------------------------------------------

bool CTileLayoutUI::CheckIsItemIndexSelectable(int index) {
  return IsSelectableTile(GetItemAt(index));
}

// Returns the index the key leads to, or start if there is no selectable tile that way. An
// unselectable start counts as -1, meaning no selection.
int CTileLayoutUI::GetNextSelectableItem(int start, UINT key) {
  if (!CheckIsItemIndexSelectable(start)) start = -1;
  int count = GetCount();
  switch (key) {
    case VK_DOWN:
      if (start >= 0) {
        // Steps down one column by index, passing over tiles that can't be selected: with 4
        // columns, 1 leads to 5, or to 9 if 5 is not selectable. The loop ends only if m_nColumns
        // is at least 1.
        for (int i = start + m_nColumns; i < count; i += m_nColumns) {
          if (CheckIsItemIndexSelectable(i)) return i;
        }
        break;
      }
      // Without a selection, Down acts like Right and finds the first selectable tile from index
      // 0.
      [[fallthrough]];
    case VK_RIGHT:
      for (int i = start + 1; i < count; ++i) {
        if (CheckIsItemIndexSelectable(i)) return i;
      }
      break;
    case VK_LEFT:
      for (int i = start - 1; i >= 0; --i) {
        if (CheckIsItemIndexSelectable(i)) return i;
      }
      break;
    case VK_UP:
      if (start >= 0) {
        for (int i = start - m_nColumns; i >= 0; i -= m_nColumns) {
          if (CheckIsItemIndexSelectable(i)) return i;
        }
      }
      break;
    default:
      break;
  }
  return start;
}

// Layout and tile call each other, so a selection can start from either side. The index is stored
// before the tile is told, and the tile's call back into this method then stops at the equality
// test.
bool CTileLayoutUI::SelectTileItem(CTileItemUI* item) {
  int index = item != nullptr ? GetItemIndex(item) : -1;
  if (index == m_iCurSel) return true;
  int old = m_iCurSel;
  CTileItemUI* oldItem = TileItemOf(GetItemAt(old));
  m_iCurSel = index;
  // The old tile is cleared after m_iCurSel has moved on; deselecting does not call back into the
  // layout.
  if (oldItem != nullptr) oldItem->SelectTileItem(false);
  // If the tile began the selection, its flag is already set and this call returns true at once,
  // so the scrolling and the notification still happen here, once.
  if (item == nullptr || index < 0 || !item->SelectTileItem(true)) return false;
  EnsureVisible(index);
  if (m_pManager != nullptr) {
    m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(index), static_cast<LPARAM>(old));
  }
  // Screen readers follow the keys through the grid.
  if (IsFocused() || item->IsFocused()) NotifyGotAccFocus();
  return true;
}

void CTileLayoutUI::NotifyGotAccFocus() {
  // Accessibility focus goes to the selected tile, because keyboard focus itself stays on the
  // layout.
  if (CheckIsItemIndexSelectable(m_iCurSel)) {
    GetItemAt(m_iCurSel)->NotifyGotAccFocus();
  } else {
    CContainerUI::NotifyGotAccFocus();
  }
}

void CTileLayoutUI::EnsureVisible(int index) {
  ScrollIntoView(GetItemAt(index));
}

void CTileLayoutUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_SETFOCUS || event.Type == UIEVENT_KILLFOCUS) {
    m_bFocused = event.Type == UIEVENT_SETFOCUS;
    // DoPaint draws the frame according to the focus state, so both gaining and losing focus need
    // a repaint.
    Invalidate();
    return;
  }
  if (event.Type == UIEVENT_KEYDOWN && IsFocused()) {
    switch (event.chKey) {
      case VK_RETURN: {
        CControlUI* selected = GetItemAt(m_iCurSel);
        // Return is consumed even when no tile is selected.
        if (selected != nullptr) selected->Activate();
        return;
      }
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN: {
        int next = GetNextSelectableItem(m_iCurSel, event.chKey);
        // The result can be -1 when the current selection is no longer selectable, so a changed
        // index alone is not enough to go on.
        if (next != m_iCurSel && CheckIsItemIndexSelectable(next))
          SelectTileItem(TileItemOf(GetItemAt(next)));
        // With a selection the arrow key is used up even at the edge of the grid. Without one it
        // goes on to the base class.
        if (m_iCurSel >= 0) return;
        break;
      }
      default:
        break;
    }
  }
  CContainerUI::DoEvent(event);
}

// Children keep the selection on the same tile ----------------------------------------

bool CTileLayoutUI::AddAt(CControlUI* control, int index) {
  if (!CContainerUI::AddAt(control, index)) return false;
  // An insert at or before the selected tile pushes it up by one: selection 3 becomes 4 after an
  // insert at 3, but stays 3 after an insert at 4.
  if (m_iCurSel >= 0 && index <= m_iCurSel) ++m_iCurSel;
  return true;
}

bool CTileLayoutUI::Remove(CControlUI* control) {
  // Looked up before the base call, while the control is still in the list.
  int index = GetItemIndex(control);
  if (!CContainerUI::Remove(control)) return false;
  if (index == m_iCurSel) {
    // Removing the selected tile leaves nothing selected; no neighbour takes its place. Removing
    // an earlier one shifts the index down, from 3 to 2 for instance.
    m_iCurSel = -1;
  } else if (index >= 0 && index < m_iCurSel) {
    --m_iCurSel;
  }
  return true;
}

bool CTileLayoutUI::RemoveAt(int index) {
  CControlUI* control = GetItemAt(index);
  // Going through Remove keeps the selection index right here too. An index without a control
  // returns false.
  return control != nullptr && Remove(control);
}

void CTileLayoutUI::RemoveAll() {
  // Reset before the children go, so the index never refers to a tile being removed.
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
}

// Tile item ----------------------------------------------------------------------------

LPCWSTR CTileItemUI::GetClass() const {
  return L"TileItemUI";
}

LPVOID CTileItemUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"TileItem") == 0) return this;
  if (name != nullptr && wcscmp(name, L"Acc_list_item_container_impl") == 0)
    return static_cast<IAccListItemContainerImpl*>(this);
  return CContainerUI::GetInterface(name);
}

CAccProxyObject* CTileItemUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccTileItemProxy>();
}

bool CTileItemUI::SelectTileItem(bool select) {
  // This test ends the mutual calls with CTileLayoutUI::SelectTileItem, which is why the flag is
  // set before the layout is called.
  if (m_bSelected == select) return true;
  m_bSelected = select;
  if (select && m_pParent != nullptr) {
    auto* layout = static_cast<CTileLayoutUI*>(m_pParent->GetInterface(L"TileLayout"));
    // The layout clears the previously selected tile and sends the notification. Under a parent
    // that is no tile layout, just this tile's own flag changes.
    if (layout != nullptr) layout->SelectTileItem(this);
  }
  Invalidate();
  return true;
}

}  // namespace DuiLib
