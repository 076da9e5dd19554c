// CListUI: items, selection, keys and wheel, scrolling into view, columns,
// appearance and accessibility of the list.
#include "duilib/controls/list_ui.h"

#include <cwchar>

#include "../core/attribute_values.h"
#include "duilib/accessibility/acc_list_proxy.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/control_alive_guard.h"
#include "duilib/controls/list_header_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/core/value_parsers.h"
#include "duilib/drawing/res_manager.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "list_item_paint.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

// Runs a list made of a header and a body, both children of the outer vertical layout, with the
// columns in the header and the rows in the body. Item calls are sorted by the kind of control:
// the header goes to the outer layout, a column to the header, the rest to m_pList. Adding, moving
// and removing rows keeps each row's own index and m_iCurSel in step. Keys, wheel and removal
// change the selection through SelectItemWithFlags. Appearance settings are collected in
// m_ListInfo, the record that rows are painted from.
bool IsHeader(CControlUI* control) {
  return control->GetInterface(L"ListHeader") != nullptr;
}

bool IsHeaderItem(CControlUI* control) {
  return wcsstr(control->GetClass(), L"ListHeaderItemUI") != nullptr;
}

// Caps the count at kListMaxColumns because LayoutColumns uses it as the bound when it fills
// rcColumn; without a header it is 0.
int ColumnCount(CListHeaderUI* header) {
  const int count = header != nullptr ? header->GetCount() : 0;
  return count < kListMaxColumns ? count : kListMaxColumns;
}

void SetFlag(UINT& style, UINT flag, bool on) {
  style = on ? (style | flag) : (style & ~flag);
}

}  // namespace

CListUI::CListUI(bool createBody) {
  if (createBody) m_pList = new CListBodyUI(this);
  m_pHeader = new CListHeaderUI();
  Add(m_pHeader);
  // Must go to the base class, since CListUI::Add would take the body for a row and try to add it
  // to itself.
  if (m_pList != nullptr) CVerticalLayoutUI::Add(m_pList);
}

CListUI::~CListUI() = default;

LPCWSTR CListUI::GetClass() const {
  return L"ListUI";
}

LPVOID CListUI::GetInterface(LPCWSTR name) {
  if (name != nullptr) {
    // The caller gets a bare void pointer, so each name stands for one fixed type: "List" for
    // CListUI, the other two for its IListUI part, whose address can differ.
    if (wcscmp(name, L"List") == 0) return static_cast<CListUI*>(this);
    if (wcscmp(name, L"IList") == 0 || wcscmp(name, L"IListOwner") == 0) return static_cast<IListUI*>(this);
  }
  return CVerticalLayoutUI::GetInterface(name);
}

UINT CListUI::GetControlFlags() const {
  return IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0;
}

CContainerUI* CListUI::GetList() const {
  return m_pList;
}

// Items --------------------------------------------------------------------------------

CControlUI* CListUI::GetItemAt(int index) const {
  return m_pList != nullptr ? m_pList->GetItemAt(index) : nullptr;
}

int CListUI::GetCount() const {
  return m_pList != nullptr ? m_pList->GetCount() : 0;
}

int CListUI::GetItemIndex(CControlUI* control) const {
  if (control == nullptr) return -1;
  if (IsHeader(control)) return CVerticalLayoutUI::GetItemIndex(control);
  if (IsHeaderItem(control)) return m_pHeader != nullptr ? m_pHeader->GetItemIndex(control) : -1;
  return m_pList != nullptr ? m_pList->GetItemIndex(control) : -1;
}

bool CListUI::SetItemIndex(CControlUI* control, int index) {
  if (control == nullptr) return false;
  if (IsHeader(control)) return CVerticalLayoutUI::SetItemIndex(control, index);
  if (IsHeaderItem(control)) return m_pHeader != nullptr && m_pHeader->SetItemIndex(control, index);
  if (m_pList == nullptr) return false;
  const int old = m_pList->GetItemIndex(control);
  if (old < 0) return false;
  if (old == index) return true;
  // The selected row is remembered as a pointer, since its index goes stale once the body
  // reorders.
  IListItemUI* selected = AsListItem(GetItemAt(m_iCurSel));
  if (!m_pList->SetItemIndex(control, index)) return false;
  // Rows before the smaller of the two positions have not moved; the others get new indexes, from
  // which m_iCurSel is read back. With A, B, C, D and B selected, moving D from 3 to 0 renumbers
  // from 0, and m_iCurSel goes from 1 to 2.
  RenumberFrom(old < index ? old : index);
  if (selected != nullptr) m_iCurSel = selected->GetIndex();
  return true;
}

bool CListUI::Add(CControlUI* control) {
  if (control == nullptr) return false;
  if (IsHeader(control)) return AddAt(control, 0);
  if (IsHeaderItem(control)) {
    if (m_pHeader == nullptr || !m_pHeader->Add(control)) return false;
    m_ListInfo.nColumns = ColumnCount(m_pHeader);
    return true;
  }
  if (IListItemUI* item = AsListItem(control)) {
    item->SetOwner(this);
    item->SetIndex(GetCount());
  }
  return m_pList != nullptr && m_pList->Add(control);
}

bool CListUI::AddAt(CControlUI* control, int index) {
  if (control == nullptr) return false;
  if (IsHeader(control)) {
    if (control != m_pHeader && m_pHeader != nullptr) {
      // A header from markup replaces the empty one the list made.
      if (m_pHeader->GetCount() > 0) return false;
      CVerticalLayoutUI::Remove(m_pHeader);
    }
    m_pHeader = static_cast<CListHeaderUI*>(control->GetInterface(L"ListHeader"));
    if (!CVerticalLayoutUI::AddAt(control, 0)) return false;
    m_ListInfo.nColumns = ColumnCount(m_pHeader);
    return true;
  }
  if (IsHeaderItem(control)) {
    if (m_pHeader == nullptr || !m_pHeader->AddAt(control, index)) return false;
    m_ListInfo.nColumns = ColumnCount(m_pHeader);
    return true;
  }
  if (m_pList == nullptr || !m_pList->AddAt(control, index)) return false;
  if (IListItemUI* item = AsListItem(control)) {
    item->SetOwner(this);
    item->SetIndex(index);
  }
  RenumberFrom(index + 1);
  // An insertion at or before the selected row pushes it down: with row 2 selected, inserting at 1
  // or 2 makes it 3, while inserting at 3 leaves it 2. With no selection, -1 is below any valid
  // index and stays.
  if (m_iCurSel >= index) ++m_iCurSel;
  return true;
}

bool CListUI::Remove(CControlUI* control) {
  if (control == nullptr) return false;
  if (IsHeader(control)) {
    if (!CVerticalLayoutUI::Remove(control)) return false;
    if (control == m_pHeader) m_pHeader = nullptr;
    return true;
  }
  if (IsHeaderItem(control)) return m_pHeader != nullptr && m_pHeader->Remove(control);
  if (m_pList == nullptr) return false;
  const int index = m_pList->GetItemIndex(control);
  if (index < 0) return false;
  // Has to happen while the row still exists, and leaves it without a way back into a list it no
  // longer belongs to.
  if (IListItemUI* item = AsListItem(control)) item->SetOwner(nullptr);
  // The element may be freed from here on.
  if (!m_pList->Remove(control)) return false;
  RenumberFrom(index);
  if (index == m_iCurSel) {
    const int old = m_iCurSel;
    // Cleared first, because the next row now sits at the old index: SelectItem would otherwise
    // take that index as already selected and return at once, without selecting the row. The
    // "itemselect" that follows therefore reports -1 as the previous index.
    m_iCurSel = -1;
    SelectItem(m_pList->FindSelectable(old, false), false, false);
  } else if (index < m_iCurSel) {
    --m_iCurSel;
  }
  return true;
}

bool CListUI::RemoveAt(int index) {
  CControlUI* control = GetItemAt(index);
  return control != nullptr && Remove(control);
}

void CListUI::RemoveAll() {
  // Selection and expansion are dropped without calling Select or Expand on the rows and without a
  // notification, as the rows are about to go.
  m_iCurSel = -1;
  m_iExpandedItem = -1;
  if (m_pList == nullptr) return;
  for (int i = 0; i < m_pList->GetCount(); ++i) {
    if (IListItemUI* item = AsListItem(m_pList->GetItemAt(i))) item->SetOwner(nullptr);
  }
  m_pList->RemoveAll();
}

void CListUI::RenumberFrom(int first) {
  for (int i = first < 0 ? 0 : first; i < GetCount(); ++i) {
    if (IListItemUI* item = AsListItem(GetItemAt(i))) item->SetIndex(i);
  }
}

// Selection ----------------------------------------------------------------------------

bool CListUI::SelectItem(int index, bool takeFocus, bool byKeyboard) {
  TSelectItemFlags flags;
  flags.bTakeFocus = takeFocus;
  flags.bByKeyboard = byKeyboard;
  flags.bEnsureVisible = true;
  flags.bSendNotify = true;
  return SelectItemWithFlags(index, &flags);
}

bool CListUI::SelectItemWithFlags(int index, const TSelectItemFlags* flags) {
  // Selecting the current row again succeeds without a notification. This test also ends a nested
  // call for the same index, as m_iCurSel is set before Select(true) runs below.
  if (index == m_iCurSel) return true;
  if (flags == nullptr) return false;
  const int previous = m_iCurSel;
  // The old row is deselected before the new one is checked, so an index that is refused leaves
  // the list without a selection.
  if (m_iCurSel >= 0) {
    if (IListItemUI* current = AsListItem(GetItemAt(m_iCurSel))) current->Select(false);
    m_iCurSel = -1;
  }
  // A negative index is the way to clear the selection, as a row does when it is hidden. The
  // result is false although the selection is gone, and no "itemselect" is sent.
  if (index < 0) return false;
  CControlUI* control = GetItemAt(index);
  if (control == nullptr || !control->IsVisible() || !control->IsEnabled()) return false;
  IListItemUI* item = AsListItem(control);
  if (item == nullptr) return false;
  m_iCurSel = index;
  if (!item->Select(true)) {
    m_iCurSel = -1;
    return false;
  }
  if (flags->bEnsureVisible) EnsureVisible(m_iCurSel);
  if (flags->bTakeFocus) control->SetFocus();
  if (m_pManager != nullptr) {
    m_bLatestSelectByKeyboard = flags->bByKeyboard;
    if (flags->bSendNotify) {
      // A handler may remove the element or free the list.
      CControlAliveGuard alive(this);
      // Carries the new index in wParam and the old one in lParam: moving from row 2 to row 5
      // sends 5 and 2, and a first selection sends -1 as the old one.
      m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(m_iCurSel),
                             static_cast<LPARAM>(previous));
      if (!alive.IsAlive()) return true;
    }
  }
  // Looked up again rather than taken from control, because a handler may have changed the
  // selection or removed the row.
  CControlUI* selected = GetItemAt(m_iCurSel);
  if ((selected != nullptr && selected->IsFocused()) || IsFocused()) NotifyGotAccFocus();
  return true;
}

int CListUI::GetNextItem(int index, bool forward, bool loop) {
  return m_pList != nullptr ? m_pList->GetNextItem(index, forward, loop) : -1;
}

bool CListUI::ExpandItem(int index, bool expand) {
  // Without bMultiExpandable the open row is closed before another opens: expanding row 4 while
  // row 2 is open collapses row 2 first.
  if (m_iExpandedItem >= 0 && !m_ListInfo.bMultiExpandable) {
    if (IListItemUI* expanded = AsListItem(GetItemAt(m_iExpandedItem))) expanded->Expand(false);
    m_iExpandedItem = -1;
  }
  if (expand) {
    CControlUI* control = GetItemAt(index);
    IListItemUI* item = control != nullptr && control->IsVisible() ? AsListItem(control) : nullptr;
    if (item == nullptr) return false;
    // Recorded before Expand runs and taken back if it fails, as it does for a row that keeps
    // CListItemBaseUI's version, which returns false.
    m_iExpandedItem = index;
    if (!item->Expand(true)) {
      m_iExpandedItem = -1;
      return false;
    }
  }
  NeedUpdate();
  return true;
}

// Keys and wheel -----------------------------------------------------------------------

void CListUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type >= UIEVENT__MOUSEBEGIN && event.Type <= UIEVENT__MOUSEEND) {
    if (m_pParent != nullptr) {
      m_pParent->DoEvent(event);
    } else {
      CVerticalLayoutUI::DoEvent(event);
    }
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
      m_bFocused = event.Type == UIEVENT_SETFOCUS;
      Invalidate();
      return;
    case UIEVENT_KEYDOWN:
      switch (event.chKey) {
        case VK_RETURN:
        case VK_SPACE:
          if (m_iCurSel >= 0 && m_iCurSel < GetCount()) GetItemAt(m_iCurSel)->Activate();
          return;
        case VK_PRIOR:
          PageUp();
          return;
        case VK_NEXT:
          PageDown();
          return;
        case VK_HOME:
          // Home, End and the arrows move the selection only while the list has the focus; if
          // nothing is selected afterwards, they scroll the body instead.
          if (IsFocused() && m_pList != nullptr) SelectItem(m_pList->FindSelectable(0, false), false, true);
          if (m_iCurSel == -1) HomeUp();
          return;
        case VK_END:
          if (IsFocused() && m_pList != nullptr)
            SelectItem(m_pList->FindSelectable(GetCount() - 1, true), false, true);
          if (m_iCurSel == -1) EndDown();
          return;
        case VK_UP:
        case VK_DOWN: {
          const bool down = event.chKey == VK_DOWN;
          if (IsFocused() && m_pList != nullptr) {
            const int next = m_pList->GetNextItem(m_iCurSel, down, IsSupportArrowLoop());
            // -1 means there is no row to go to, so the selection stays; passing it to SelectItem
            // would clear the selection.
            if (next != -1) SelectItem(next, false, true);
          }
          if (m_iCurSel == -1) down ? LineDown() : LineUp();
          return;
        }
        default:
          break;
      }
      break;
    case UIEVENT_SCROLLWHEEL:
      switch (LOWORD(event.wParam)) {
        case 0:  // up
          // With m_bScrollSelect the wheel moves the selection instead of scrolling, but only
          // while the list has the focus; without it the event is used up and nothing moves.
          if (!m_bScrollSelect) {
            LineUp();
          } else if (IsFocused() && m_pList != nullptr) {
            SelectItem(m_pList->FindSelectable(m_iCurSel - 1, false), false, false);
          }
          return;
        case 1:  // down
          if (!m_bScrollSelect) {
            LineDown();
          } else if (IsFocused() && m_pList != nullptr) {
            SelectItem(m_pList->FindSelectable(m_iCurSel + 1, true), false, false);
          }
          return;
        default:
          break;
      }
      break;
    default:
      break;
  }
  CVerticalLayoutUI::DoEvent(event);
}

// Scrolling ----------------------------------------------------------------------------

SIZE CListUI::GetScrollPos(bool pixels) const {
  return m_pList != nullptr ? m_pList->GetScrollPos(pixels) : SIZE{0, 0};
}

SIZE CListUI::GetScrollRange(bool pixels) const {
  return m_pList != nullptr ? m_pList->GetScrollRange(pixels) : SIZE{0, 0};
}

void CListUI::SetScrollPos(SIZE szPos, bool pixels) {
  if (m_pList != nullptr) m_pList->SetScrollPos(szPos, pixels);
}

void CListUI::LineUp() {
  if (m_pList == nullptr) return;
  // A height of 0 leaves the step to the body. Otherwise one row is a step: if m_nItemHeight comes
  // to 45 pixels, position 100 becomes 55.
  if (m_nItemHeight == 0) {
    m_pList->LineUp();
    return;
  }
  SIZE pos = m_pList->GetScrollPos(true);
  pos.cy -= CHighDpi::ToPixel(m_nItemHeight, this);
  m_pList->SetScrollPos(pos, true);
}

void CListUI::LineDown() {
  if (m_pList == nullptr) return;
  if (m_nItemHeight == 0) {
    m_pList->LineDown();
    return;
  }
  SIZE pos = m_pList->GetScrollPos(true);
  pos.cy += CHighDpi::ToPixel(m_nItemHeight, this);
  m_pList->SetScrollPos(pos, true);
}

#define DUI_LIST_FORWARD(name)               \
  void CListUI::name() {                     \
    if (m_pList != nullptr) m_pList->name(); \
  }
DUI_LIST_FORWARD(PageUp)
DUI_LIST_FORWARD(PageDown)
DUI_LIST_FORWARD(HomeUp)
DUI_LIST_FORWARD(EndDown)
DUI_LIST_FORWARD(LineLeft)
DUI_LIST_FORWARD(LineRight)
DUI_LIST_FORWARD(PageLeft)
DUI_LIST_FORWARD(PageRight)
DUI_LIST_FORWARD(HomeLeft)
DUI_LIST_FORWARD(EndRight)
#undef DUI_LIST_FORWARD

void CListUI::EnableScrollBar(bool enableVertical, bool enableHorizontal) {
  if (m_pList != nullptr) m_pList->EnableScrollBar(enableVertical, enableHorizontal);
}

CScrollBarUI* CListUI::GetVerticalScrollBar() const {
  return m_pList != nullptr ? m_pList->GetVerticalScrollBar() : nullptr;
}

CScrollBarUI* CListUI::GetHorizontalScrollBar() const {
  return m_pList != nullptr ? m_pList->GetHorizontalScrollBar() : nullptr;
}

void CListUI::SetVScrollBarFloat(bool isFloat) {
  if (m_pList != nullptr) m_pList->SetVScrollBarFloat(isFloat);
}

void CListUI::ShowVScrollBar(bool show) {
  if (m_pList != nullptr) m_pList->ShowVScrollBar(show);
}

void CListUI::SetIsTouchMode(bool touchMode) {
  if (m_pList != nullptr) m_pList->SetIsTouchMode(touchMode);
}

bool CListUI::IsTouchMode() {
  return m_pList != nullptr && m_pList->IsTouchMode();
}

void CListUI::SetIsTouchScrollEnabled(bool enable) {
  if (m_pList != nullptr) m_pList->SetIsTouchScrollEnabled(enable);
}

bool CListUI::IsTouchScrollEnabled() {
  return m_pList != nullptr && m_pList->IsTouchScrollEnabled();
}

int CListUI::GetChildPadding(bool pixels) {
  return m_pList != nullptr ? m_pList->GetChildPadding(pixels) : 0;
}

void CListUI::SetChildPadding(int padding, bool pixels) {
  if (m_pList != nullptr) m_pList->SetChildPadding(padding, pixels);
}

// Needs a body: ScrollItemIntoView tests m_pList first, and GetVisibleItemsRange gets here only
// with a nonzero count, which implies one. Only the horizontal scroll bar is taken off, as these
// callers use just top and bottom. A body at 100 to 400 with insets of 2 and a bar of 16 gives 102
// to 382.
RECT CListUI::GetVisibleBand() const {
  RECT band = m_pList->GetPos(true);
  const RECT inset = m_pList->GetInset(true);
  band.left += inset.left;
  band.top += inset.top;
  band.right -= inset.right;
  band.bottom -= inset.bottom;
  CScrollBarUI* horizontal = m_pList->GetHorizontalScrollBar();
  if (horizontal != nullptr && horizontal->IsVisible()) band.bottom -= horizontal->GetFixedHeight(true);
  return band;
}

void CListUI::EnsureVisible(int index) {
  // Does nothing without a selection, whatever index is passed; EnsureVisibleEx has no such
  // condition.
  if (m_iCurSel < 0) return;
  ScrollItemIntoView(index);
}

void CListUI::EnsureVisibleEx(int index) {
  ScrollItemIntoView(index);
}

void CListUI::ScrollItemIntoView(int index) {
  if (m_pList == nullptr) return;
  CControlUI* item = m_pList->GetItemAt(index);
  if (item == nullptr) return;
  const RECT band = GetVisibleBand();
  const RECT rc = item->GetPos(true);
  if (rc.top >= band.top && rc.bottom < band.bottom) return;
  int dy = 0;
  // With a band of 100 to 300, a row at 80 to 120 gives -20 and one at 290 to 330 gives 30. A row
  // that sticks out at both ends follows its bottom edge, since the second test overwrites the
  // first.
  if (rc.top < band.top) dy = rc.top - band.top;
  if (rc.bottom > band.bottom) dy = rc.bottom - band.bottom;
  Scroll(0, dy);
}

void CListUI::Scroll(int dx, int dy) {
  if ((dx == 0 && dy == 0) || m_pList == nullptr) return;
  SIZE pos = m_pList->GetScrollPos(true);
  pos.cx += dx;
  pos.cy += dy;
  m_pList->SetScrollPos(pos, true);
}

void CListUI::GetVisibleItemsRange(int& first, int& last) {
  first = -1;
  last = -1;
  const int count = GetCount();
  if (!IsVisible() || count == 0) return;
  const RECT top = GetItemAt(0)->GetPos(true);
  const int height = top.bottom - top.top;
  if (height == 0) return;
  const RECT band = GetVisibleBand();
  // Guesses the row at the band's top as if all rows were as high as the first, which saves
  // walking from row 0. With row 0 at -200 to -160 and the band's top at 100, 300 / 40 gives row
  // 7, which then lies at 80 to 120.
  int guess = (band.top - top.top) / height;
  if (guess < 0) guess = 0;
  if (guess > count - 1) guess = count - 1;
  auto holdsBandTop = [&band](const RECT& rc) { return rc.top <= band.top && band.top <= rc.bottom; };
  // The guess can be off when heights differ or rows are padded, so the walk goes back if the
  // guessed row starts at or below the band's top, and forward if it starts above.
  const int step = GetItemAt(guess)->GetPos(true).top >= band.top ? -1 : 1;
  for (int i = guess; i >= 0 && i < count; i += step) {
    if (holdsBandTop(GetItemAt(i)->GetPos(true))) {
      first = i;
      break;
    }
  }
  if (first < 0) return;
  last = count - 1;
  for (int i = first + 1; i < count; ++i) {
    CControlUI* item = GetItemAt(i);
    if (!item->IsVisible()) {
      last = i - 1;
      return;
    }
    if (item->GetPos(true).bottom >= band.bottom) {
      last = i;
      return;
    }
  }
}

// Columns ------------------------------------------------------------------------------

void CListUI::SetPos(RECT rc, bool pixels) {
  // The base class must place header and body first, as the columns are read from that layout.
  CVerticalLayoutUI::SetPos(rc, pixels);
  LayoutColumns();
}

void CListUI::LayoutColumns() {
  if (m_pHeader == nullptr) return;
  m_ListInfo.nColumns = ColumnCount(m_pHeader);
  const bool hidden = !m_pHeader->IsVisible();
  // The columns are made visible for the length of this method only, because the loop below skips
  // invisible ones; they are hidden again at the end.
  if (hidden) {
    // Columns of a hidden header still take their items' widths, with no
    // height.
    for (int i = 0; i < m_pHeader->GetCount(); ++i) m_pHeader->GetItemAt(i)->SetInternVisible(true);
    m_pHeader->SetPos(RECT{m_rcItem.left, 0, m_rcItem.right, 0}, true);
  }
  // Columns follow the body's horizontal scrolling: at a position of 50, a column at 100 to 200
  // moves to 50 to 150.
  const int x = m_pList != nullptr ? m_pList->GetScrollPos(true).cx : 0;
  for (int i = 0; i < m_ListInfo.nColumns; ++i) {
    CControlUI* column = m_pHeader->GetItemAt(i);
    if (!column->IsVisible() || column->IsFloat()) continue;
    RECT rc = column->GetPos(true);
    if (x > 0) {
      ::OffsetRect(&rc, -x, 0);
      column->SetPos(rc, true);
    }
    // Read back after SetPos, so the record holds the position the column really took. A skipped
    // column keeps its earlier entry, and i stays the column's number.
    m_ListInfo.rcColumn[i] = column->GetPos(true);
  }
  if (hidden) {
    for (int i = 0; i < m_pHeader->GetCount(); ++i) m_pHeader->GetItemAt(i)->SetInternVisible(false);
  }
}

// Sorting ------------------------------------------------------------------------------

int CListUI::SortItems(PULVCompareFunc compare, UINT_PTR data) {
  return m_pList != nullptr ? m_pList->SortItems(compare, data) : 0;
}

int CListUI::SortPartItems(PULVCompareFunc compare, UINT_PTR data, int first, int last) {
  return m_pList != nullptr ? m_pList->SortPartItems(compare, data, first, last) : 0;
}

// Accessibility ------------------------------------------------------------------------

CAccProxyObject* CListUI::GetAccProxyObject() {
  // Created on first use and then kept, so the choice between the two kinds depends on whether
  // m_pCallback is set at that moment.
  if (m_pAccProxy == nullptr && IsAccSupportEnabled()) {
    if (m_pCallback != nullptr) {
      BindAccProxy(new (std::nothrow) CAccCustomizeList());
    } else {
      BindAccProxy(new (std::nothrow) CAccListProxy());
    }
  }
  return m_pAccProxy;
}

void CListUI::NotifyGotAccFocus() {
  if (m_pManager == nullptr) return;
  HWND window = m_pManager->GetPaintWindow();
  if (window == nullptr || !::IsWindow(window) || !::IsWindowVisible(window)) return;
  // Focus is reported for the selected row in a normal list, and for the list itself in other uses
  // or without a selection.
  CControlUI* selected = GetItemAt(m_iCurSel);
  AccNotifyControlEvent(EVENT_OBJECT_FOCUS, selected != nullptr && IsUseInNormalList() ? selected : this);
}

// Appearance ---------------------------------------------------------------------------

void CListUI::SetItemFont(int index) {
  m_ListInfo.nFont = index;
  // Font, text style, padding and HTML display can change a row's size and so ask for a new
  // layout, whereas the setters generated below only repaint.
  NeedUpdate();
}

void CListUI::SetItemTextStyle(UINT style) {
  m_ListInfo.uTextStyle = style;
  NeedUpdate();
}

void CListUI::SetItemTextPadding(RECT rc) {
  m_ListInfo.rcTextPadding = rc;
  NeedUpdate();
}

void CListUI::SetItemShowHtml(bool showHtml) {
  if (m_ListInfo.bShowHtml == showHtml) return;
  m_ListInfo.bShowHtml = showHtml;
  NeedUpdate();
}

#define DUI_LIST_APPEARANCE(setter, type, field) \
  void CListUI::setter(type value) {             \
    m_ListInfo.field = value;                    \
    Invalidate();                                \
  }
DUI_LIST_APPEARANCE(SetItemTextColor, DWORD, dwTextColor)
DUI_LIST_APPEARANCE(SetItemBkColor, DWORD, dwBkColor)
DUI_LIST_APPEARANCE(SetItemBkImage, LPCWSTR, sBkImage)
DUI_LIST_APPEARANCE(SetAlternateBk, bool, bAlternateBk)
DUI_LIST_APPEARANCE(SetSelectedItemTextColor, DWORD, dwSelectedTextColor)
DUI_LIST_APPEARANCE(SetSelectedItemBkColor, DWORD, dwSelectedBkColor)
DUI_LIST_APPEARANCE(SetSelectedItemImage, LPCWSTR, sSelectedImage)
DUI_LIST_APPEARANCE(SetHotItemTextColor, DWORD, dwHotTextColor)
DUI_LIST_APPEARANCE(SetHotItemBkColor, DWORD, dwHotBkColor)
DUI_LIST_APPEARANCE(SetHotItemImage, LPCWSTR, sHotImage)
DUI_LIST_APPEARANCE(SetDisabledItemTextColor, DWORD, dwDisabledTextColor)
DUI_LIST_APPEARANCE(SetDisabledItemBkColor, DWORD, dwDisabledBkColor)
DUI_LIST_APPEARANCE(SetDisabledItemImage, LPCWSTR, sDisabledImage)
DUI_LIST_APPEARANCE(SetItemLineColor, DWORD, dwLineColor)
#undef DUI_LIST_APPEARANCE

void CListUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  // The list's own attributes are mostly tested first, then the item appearance shared with the
  // combo box, and unknown names go to the base class. The branch with ApplyItemAppearance is
  // empty because the call in its condition has already applied the value.
  if (wcscmp(name, L"header") == 0) {
    if (m_pHeader != nullptr) m_pHeader->SetVisible(wcscmp(value, L"hidden") != 0);
  } else if (wcscmp(name, L"headerbkimage") == 0) {
    if (m_pHeader != nullptr) m_pHeader->SetBkImage(value);
  } else if (wcscmp(name, L"scrollselect") == 0) {
    SetScrollSelect(ReadBool(value));
  } else if (wcscmp(name, L"multiexpanding") == 0) {
    SetMultiExpanding(ReadBool(value));
  } else if (wcscmp(name, L"itemfont") == 0) {
    m_ListInfo.nFont = ReadInt(value);
  } else if (wcscmp(name, L"global_itemfont") == 0) {
    m_ListInfo.nFont = CResManager::GetFontIndex(value);
  } else if (wcscmp(name, L"itemalign") == 0) {
    list_item::ApplyAlign(m_ListInfo.uTextStyle, value);
  } else if (wcscmp(name, L"itemendellipsis") == 0) {
    SetFlag(m_ListInfo.uTextStyle, DT_END_ELLIPSIS, ReadBool(value));
  } else if (list_item::ApplyItemAppearance(*this, name, value)) {
  } else if (IsEqualNoCase(name, L"highcontrast_list_bkstyle")) {
    // A value that matches none of the three leaves the style as it was.
    if (IsEqualNoCase(value, L"border")) SetHCMItemBkStyle(LIST_HCM_BK_BORDER);
    if (IsEqualNoCase(value, L"fill")) SetHCMItemBkStyle(LIST_HCM_BK_FILL);
    if (IsEqualNoCase(value, L"none")) SetHCMItemBkStyle(LIST_HCM_BK_NONE);
  } else if (wcscmp(name, L"vscrollbar") == 0) {
    if (m_pList != nullptr) m_pList->SetAttribute(name, value);
    CVerticalLayoutUI::SetAttribute(name, value);
  } else {
    CVerticalLayoutUI::SetAttribute(name, value);
  }
}

}  // namespace DuiLib
