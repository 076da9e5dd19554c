// The list elements: selection and hot state, activation, painting from
// the owner's record, and the text element's cells and links.
#include "duilib/controls/list_element_ui.h"

#include <cwchar>

#include "duilib/accessibility/acc_list_item_proxies.h"
#include "duilib/controls/control_alive_guard.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/window/paint_manager_ui.h"
#include "list_item_paint.h"

namespace DuiLib {
namespace {

constexpr UINT kWantReturn = 0x04;
// Links one cell of a text element keeps.
constexpr int kLinksPerCell = 8;
// Room to measure one line of an element's text.
constexpr int kMeasureWidth = 9999;

bool IsMouseEvent(const TEventUI& event) {
  return event.Type >= UIEVENT__MOUSEBEGIN && event.Type <= UIEVENT__MOUSEEND;
}

}  // namespace

// Base element ---------------------------------------------------------------------

LPCWSTR CListElementUI::GetClass() const {
  return L"ListElementUI";
}

LPVOID CListElementUI::GetInterface(LPCWSTR name) {
  // The cast comes before the conversion to an untyped pointer. With several base classes the
  // IListItemUI part may lie at another address than the object, and the caller casts the result
  // straight back to that type.
  if (name != nullptr && wcscmp(name, L"ListItem") == 0) return static_cast<IListItemUI*>(this);
  if (name != nullptr && wcscmp(name, L"ListElement") == 0) return static_cast<CListElementUI*>(this);
  return CListItemBaseUI::GetInterface(name);
}

void CListElementUI::DoEvent(TEventUI& event) {
  if (DoItemEvent(event)) return;
  PassToOwner(event);
}

void CListElementUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"selected") == 0) {
    Select(true);
  } else {
    CListItemBaseUI::SetAttribute(name, value);
  }
}

CAccProxyObject* CListElementUI::GetAccProxyObject() {
  if (IsUseInComboBox()) return GetOrCreateAccProxy<CAccDropListItemProxy>();
  return GetOrCreateAccProxy<CAccListItemProxy>();
}

// Returns false just for a disabled row, which keeps its state. Deselecting is local: the owner is
// not told, so whoever clears a row has to look after the owner's selection, as
// CListBodyUI::SortRange does with SelectItem(-1).
bool CListElementUI::Select(bool select) {
  if (!IsEnabled()) return false;
  m_bSelected = select;
  if (select && m_pOwner != nullptr) {
    // The owner ignores the call when this index is already its selection.
    CControlAliveGuard alive(this);
    m_pOwner->SelectItem(m_iIndex, false, false);
    // The selection may have run a handler that deleted this element, so it returns without
    // touching a member.
    if (!alive.IsAlive()) return true;
  }
  Invalidate();
  return true;
}

void CListElementUI::HoverItem(bool hover) {
  // Without this check each repeated hover call would cause another repaint.
  if (IsItemHovered() == hover) return;
  SetHot(hover);
  Invalidate();
}

void CListElementUI::DrawItemBk(HDC hDC, const RECT& /*rcItem*/) {
  TListInfoUI* info = GetInfo();
  if (info == nullptr) return;
  list_item::DrawBackground(this, hDC, *info,
                            list_item::State{m_iIndex, IsItemHovered(), m_bSelected, m_dwItemBkColor}, false);
}

// Gathers the element's index, hot and selected state and own background colour for the shared
// colour choice, so that derived elements need not repeat it.
DWORD CListElementUI::ItemTextColor(const TListInfoUI& info, bool faceMode) {
  return list_item::TextColor(
      this, info, list_item::State{m_iIndex, IsItemHovered(), m_bSelected, m_dwItemBkColor}, faceMode);
}

// Label element --------------------------------------------------------------------

LPCWSTR CListLabelElementUI::GetClass() const {
  return L"ListLabelElementUI";
}

LPVOID CListLabelElementUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"ListLabelElement") == 0)
    return static_cast<CListLabelElementUI*>(this);
  return CListElementUI::GetInterface(name);
}

void CListLabelElementUI::DoEvent(TEventUI& event) {
  // A row closed to the mouse hands mouse events to its owner as if they had happened there. Other
  // events, such as keys, still take the normal path below.
  if (!IsMouseEnabled() && IsMouseEvent(event)) {
    if (m_pOwner != nullptr) {
      m_pOwner->DoEvent(event);
    } else {
      CListElementUI::DoEvent(event);
    }
    return;
  }
  if (!list_item::HandleRowMouse(this, this, event, m_dwTouchDownTick)) CListElementUI::DoEvent(event);
}

// One line of text plus 8 logical pixels and the vertical text padding: at 100% scaling a font
// height of 16 with padding 2 and 2 gives 16 + 8 + 4 = 28. Both the manager and the list's record
// must exist; the callers check them first.
int CListLabelElementUI::DefaultItemHeight() {
  TListInfoUI* info = GetInfo();
  const int fontHeight = m_pManager->GetFontHeight(info->nFont, GetScaleFactor());
  return fontHeight + CHighDpi::ToPixel(8, this) + info->rcTextPadding.top + info->rcTextPadding.bottom;
}

// A fixed width or height wins; a 0 is replaced by the measured text width or the default height.
// Without a manager there is no font to measure with, so the 0 remains. In CListBodyUI a height of
// 0 makes the row stretch.
SIZE CListLabelElementUI::EstimateSize(SIZE /*szAvailable*/, bool pixels) {
  TListInfoUI* info = GetInfo();
  if (info == nullptr) return SIZE{0, 0};
  SIZE size = m_cxyFixed;
  if (size.cy == 0 && m_pManager != nullptr) size.cy = DefaultItemHeight();
  if (size.cx == 0 && m_pManager != nullptr) {
    RECT rc = {0, 0, kMeasureWidth, size.cy};
    // DT_CALCRECT makes the call shrink rc to the text instead of drawing it. The centre and right
    // bits are removed so that the measurement starts at the left edge of the oversized rectangle.
    const UINT style = (info->uTextStyle & ~(DT_CENTER | DT_RIGHT)) | DT_CALCRECT | DT_SINGLELINE;
    if (info->bShowHtml) {
      int links = 0;
      CRenderEngine::DrawHtmlText(m_pManager->GetPaintDC(), m_pManager, rc, m_sText.GetData(), 0, nullptr,
                                  nullptr, links, style, this);
    } else {
      CRenderEngine::DrawTextW(m_pManager->GetPaintDC(), m_pManager, rc, m_sText.GetData(), 0, info->nFont,
                               style, true, false, this);
    }
    // The padding is added because drawing takes it off again: a text of 80 with 4 on either side
    // needs 88.
    size.cx = rc.right - rc.left + info->rcTextPadding.left + info->rcTextPadding.right;
  }
  return ToLogical(size, pixels);
}

void CListLabelElementUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  // The intersection is kept in m_rcPaint. An empty one means that the row lies outside the area
  // to paint.
  if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
  DrawItemBk(hDC, m_rcItem);
  DrawItemText(hDC, m_rcItem, false);
}

void CListLabelElementUI::DrawItemText(HDC hDC, const RECT& rcItem, bool faceMode) {
  DrawLabelText(hDC, rcItem, m_sText.GetData(), faceMode);
}

// Shared by the label and the combo label, which differ just in the text they pass. An empty text,
// a missing record or a missing manager draws nothing.
void CListLabelElementUI::DrawLabelText(HDC hDC, const RECT& rcItem, LPCWSTR text, bool faceMode) {
  TListInfoUI* info = GetInfo();
  if (text == nullptr || *text == L'\0' || info == nullptr || m_pManager == nullptr) return;
  const DWORD color = ItemTextColor(*info, faceMode);
  RECT rc = rcItem;
  rc.left += info->rcTextPadding.left;
  rc.top += info->rcTextPadding.top;
  rc.right -= info->rcTextPadding.right;
  rc.bottom -= info->rcTextPadding.bottom;
  if (info->bShowHtml) {
    // No link arrays are passed and their count is 0, so a label shows markup but keeps no link
    // areas to click.
    int links = 0;
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text, color, nullptr, nullptr, links,
                                info->uTextStyle | DT_SINGLELINE, this);
  } else {
    // The ellipsis is added for plain text alone; the markup branch above goes without it.
    CRenderEngine::DrawTextW(hDC, m_pManager, rc, text, color, info->nFont,
                             info->uTextStyle | DT_SINGLELINE | DT_END_ELLIPSIS, true, false, this);
  }
}

// Text element ---------------------------------------------------------------------

CListTextElementUI::~CListTextElementUI() {
  // The element owns its strings. Columns that were never set hold null, which delete accepts.
  for (int i = 0; i < m_aTexts.GetSize(); ++i) delete static_cast<CDuiString*>(m_aTexts[i]);
}

LPCWSTR CListTextElementUI::GetClass() const {
  return L"ListTextElementUI";
}

LPVOID CListTextElementUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"ListTextElement") == 0) return static_cast<CListTextElementUI*>(this);
  return CListLabelElementUI::GetInterface(name);
}

// The cursor flag depends on the links found by the last DrawItemText, so it can change from one
// paint to the next.
UINT CListTextElementUI::GetControlFlags() const {
  if (IsEnabled() && !m_links.empty()) return kWantReturn | UIFLAG_SETCURSOR;
  return kWantReturn;
}

void CListTextElementUI::SetOwner(CControlUI* owner) {
  CListLabelElementUI::SetOwner(owner);
  // The list interface is looked up once here and kept. A null owner clears it, after which
  // SetText and DrawItemText do nothing.
  m_pOwnerList = owner != nullptr ? static_cast<IListUI*>(owner->GetInterface(L"IList")) : nullptr;
}

LPCWSTR CListTextElementUI::GetText(int column) const {
  // Null stands both for a column out of range and for one whose text was never set.
  if (column < 0 || column >= m_aTexts.GetSize()) return nullptr;
  const auto* text = static_cast<const CDuiString*>(m_aTexts[column]);
  return text != nullptr ? text->GetData() : nullptr;
}

// Needs an owner, whose record tells the number of columns: with 3 columns, index 3 is ignored.
// The array is first filled up with nulls to that number, so column 2 can be set before columns 0
// and 1.
void CListTextElementUI::SetText(int column, LPCWSTR text) {
  if (m_pOwnerList == nullptr) return;
  const TListInfoUI* info = m_pOwnerList->GetListInfo();
  if (column < 0 || column >= info->nColumns) return;
  while (m_aTexts.GetSize() < info->nColumns) m_aTexts.Add(nullptr);
  auto* existing = static_cast<CDuiString*>(m_aTexts[column]);
  if (existing != nullptr) {
    // A null text empties an existing string but creates none for a column that has none. An
    // unchanged text returns before the repaint.
    LPCWSTR wanted = text != nullptr ? text : L"";
    if (*existing == wanted) return;
    *existing = wanted;
  } else if (text != nullptr) {
    m_aTexts.SetAt(column, new CDuiString(text));
  }
  Invalidate();
}

LPCWSTR CListTextElementUI::GetLinkContent(int i) const {
  // Links are numbered through the whole row: if column 0 holds two and column 1 holds one, the
  // latter has index 2.
  if (i < 0 || i >= GetLinkCount()) return nullptr;
  return m_links[static_cast<size_t>(i)].target.GetData();
}

RECT CListTextElementUI::GetLinkRect(int i) const {
  if (i < 0 || i >= GetLinkCount()) return RECT{0, 0, 0, 0};
  return m_links[static_cast<size_t>(i)].rc;
}

// Tests the rectangles stored by the last paint and gives the first hit, or -1. Before the first
// paint there is nothing to hit.
int CListTextElementUI::LinkAt(POINT pt) const {
  for (size_t i = 0; i < m_links.size(); ++i) {
    if (::PtInRect(&m_links[i].rc, pt)) return static_cast<int>(i);
  }
  return -1;
}

void CListTextElementUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && IsMouseEvent(event)) {
    if (m_pOwnerList != nullptr) {
      m_pOwnerList->DoEvent(event);
    } else {
      CListLabelElementUI::DoEvent(event);
    }
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETCURSOR:
      // Over a link the hand is set and the event ends here, so that the base cannot put another
      // cursor in its place.
      if (LinkAt(event.ptMouse) >= 0) {
        ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));  // IDC_HAND
        return;
      }
      break;
    case UIEVENT_BUTTONUP:
      if (IsEnabled()) {
        const int link = LinkAt(event.ptMouse);
        if (link >= 0) {
          // The index sent is the one GetLinkContent and GetLinkRect take. The release is used up
          // by the link and does not reach the row's own mouse handling; nothing of the element is
          // used after the handler returns.
          if (m_pManager != nullptr) m_pManager->SendNotify(this, L"link", static_cast<WPARAM>(link));
          return;
        }
      }
      break;
    case UIEVENT_MOUSEMOVE:
      if (!m_links.empty()) {
        const int link = LinkAt(event.ptMouse);
        // Repaints just when the pointer enters, leaves or changes links; the event still goes on
        // to the row for its normal handling.
        if (link != m_nHoverLink) {
          m_nHoverLink = link;
          Invalidate();
        }
      }
      break;
    case UIEVENT_MOUSELEAVE:
      if (m_nHoverLink != -1) {
        m_nHoverLink = -1;
        Invalidate();
      }
      break;
    default:
      break;
  }
  CListLabelElementUI::DoEvent(event);
}

// Unlike the label, no text is measured for the width, which stays at the fixed value, possibly 0.
// CListBodyUI::SetPos widens the row to the header's columns.
SIZE CListTextElementUI::EstimateSize(SIZE /*szAvailable*/, bool pixels) {
  TListInfoUI* info = GetInfo();
  if (info == nullptr) return SIZE{0, 0};
  SIZE size = m_cxyFixed;
  if (size.cy == 0 && m_pManager != nullptr) size.cy = DefaultItemHeight();
  return ToLogical(size, pixels);
}

void CListTextElementUI::DrawItemText(HDC hDC, const RECT& rcItem, bool faceMode) {
  if (m_pOwnerList == nullptr || m_pManager == nullptr) return;
  TListInfoUI* info = m_pOwnerList->GetListInfo();
  // One colour is chosen for the whole row; the cells differ in text and rectangle alone.
  const DWORD color = list_item::TextColor(
      this, *info, list_item::State{m_iIndex, IsItemHovered(), m_bSelected, m_dwItemBkColor}, faceMode,
      false);
  IListCallbackUI* callback = m_pOwnerList->GetTextCallback();
  // Each cell keeps its own links, so a link in a later cell never takes
  // the slot of an earlier cell's.
  m_links.clear();
  // A cell takes its left and right edges from the column and its top and bottom from the row. The
  // column rectangles are in the same coordinates as the row, so they must be moved along when the
  // list scrolls sideways, as LayoutColumns does.
  for (int column = 0; column < info->nColumns; ++column) {
    RECT rc = {info->rcColumn[column].left + info->rcTextPadding.left, rcItem.top + info->rcTextPadding.top,
               info->rcColumn[column].right - info->rcTextPadding.right,
               rcItem.bottom - info->rcTextPadding.bottom};
    // With a callback set, the stored texts are not consulted, not even for a cell where the
    // callback returns null.
    LPCWSTR text = callback != nullptr ? callback->GetCellText(this, m_iIndex, column) : GetText(column);
    if (text == nullptr || *text == L'\0') continue;
    if (info->bShowHtml) {
      RECT links[kLinksPerCell] = {};
      CDuiString targets[kLinksPerCell];
      // Passed in as the room in both arrays and read afterwards as the number of links found; the
      // loop still checks the array size as well.
      int count = kLinksPerCell;
      CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text, color, links, targets, count,
                                  info->uTextStyle | DT_SINGLELINE, this);
      for (int i = 0; i < count && i < kLinksPerCell; ++i) m_links.push_back(Link{links[i], targets[i]});
    } else {
      CRenderEngine::DrawTextW(hDC, m_pManager, rc, text, color, info->nFont,
                               info->uTextStyle | DT_SINGLELINE, true, false, this);
    }
  }
  // The new text may hold fewer links: if link 2 was hovered and two remain, the index no longer
  // exists and is dropped.
  if (m_nHoverLink >= GetLinkCount()) m_nHoverLink = -1;
}

// Combo label element ----------------------------------------------------------------

LPCWSTR CListComboLabelElementUI::GetClass() const {
  return L"ListComboLabelElementUI";
}

LPVOID CListComboLabelElementUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"ListComboLabelElement") == 0) {
    return static_cast<CListComboLabelElementUI*>(this);
  }
  return CListLabelElementUI::GetInterface(name);
}

void CListComboLabelElementUI::DrawComboItemText(HDC hDC, const RECT& rcItem, bool faceMode) {
  // The item's own text stands in while no separate combo text is set. The drop-down row is drawn
  // by DrawItemText, which uses m_sText either way.
  LPCWSTR text = m_sComboLabelText.IsEmpty() ? m_sText.GetData() : m_sComboLabelText.GetData();
  DrawLabelText(hDC, rcItem, text, faceMode);
}

}  // namespace DuiLib
