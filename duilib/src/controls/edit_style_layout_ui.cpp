// CEditStyleLayoutUI: line flow of the children, auto height and the
// "listscroll" notification of its vertical bar.
#include "duilib/controls/edit_style_layout_ui.h"

#include <cwchar>

#include "../core/attribute_values.h"
#include "duilib/core/high_dpi.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

bool IsShown(CScrollBarUI* bar) {
  return bar != nullptr && bar->IsVisible();
}

// "listscroll" wParam: at the top, at the bottom, in between.
constexpr WPARAM kScrolledToTop = 1;
constexpr WPARAM kScrolledToBottom = 2;
constexpr WPARAM kScrolledBetween = 3;

}  // namespace

LPCWSTR CEditStyleLayoutUI::GetClass() const {
  return L"EditStyleLayoutUI";
}

LPVOID CEditStyleLayoutUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"EditStyleLayout") == 0) return this;
  return CContainerUI::GetInterface(name);
}

void CEditStyleLayoutUI::SetSpace(int space, bool pixels) {
  // Both gaps are kept in pixels of the current DPI, so ReLayoutSelf has to convert them when the
  // DPI changes.
  m_iSpace = ToPixels(space, pixels);
}

int CEditStyleLayoutUI::GetSpace(bool pixels) {
  return ToLogical(m_iSpace, pixels);
}

void CEditStyleLayoutUI::SetLineSpace(int space, bool pixels) {
  m_iLineSpace = ToPixels(space, pixels);
}

int CEditStyleLayoutUI::GetLineSpace(bool pixels) {
  return ToLogical(m_iLineSpace, pixels);
}

// Places the children left to right, breaks to a new line when the next one does not fit, and
// returns the content height without the insets. With a null `origin` it only measures, so
// EstimateSize and SetPos share the same line breaks. For example, width 100, gap 10 and children
// 40 wide: the second ends at 90, the third would end at 140 and starts a new line.
int CEditStyleLayoutUI::FlowChildren(int width, int height, const POINT* origin) {
  int lineTop = 0;
  int used = 0;
  int tallest = 0;
  bool lineHasChild = false;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible() || child->IsFloat()) continue;
    const RECT padding = child->GetPadding(true);
    const SIZE size = child->EstimateSize(SIZE{width, height}, true);
    const int total = padding.left + size.cx + padding.right;
    // The very first child stays on the first line even when it is too wide; otherwise an empty
    // line would stand above it.
    if (lineHasChild && width < used + total) {
      lineTop += tallest + m_iLineSpace;
      used = 0;
      tallest = 0;
    }
    if (origin != nullptr) {
      const int x = origin->x + used + padding.left;
      const int y = origin->y + lineTop + padding.top;
      child->SetPos(RECT{x, y, x + size.cx, y + size.cy}, true);
    }
    lineHasChild = true;
    // The gap after the last child of a line never forces a break, because the test above counts
    // it only together with a following child.
    used += total + m_iSpace;
    const int outer = padding.top + size.cy + padding.bottom;
    if (outer > tallest) tallest = outer;
  }
  // The last line has not been added to `lineTop` yet. Without visible, non-floating children the
  // result is 0.
  return lineTop + tallest;
}

void CEditStyleLayoutUI::SetPos(RECT rc, bool pixels) {
  CControlUI::SetPos(ToPixels(rc, pixels), true);
  // Worked out from m_rcItem, so the base call has to come first. The bars then take their room
  // from this rectangle before the children flow.
  RECT inner = {m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top,
                m_rcItem.right - m_rcInset.right, m_rcItem.bottom - m_rcInset.bottom};
  if (IsShown(m_pVerticalScrollBar)) inner.right -= m_pVerticalScrollBar->GetFixedWidth(true);
  if (IsShown(m_pHorizontalScrollBar)) inner.bottom -= m_pHorizontalScrollBar->GetFixedHeight(true);

  int width = inner.right - inner.left;
  if (IsShown(m_pHorizontalScrollBar)) width += m_pHorizontalScrollBar->GetScrollRange(true);
  POINT origin = {inner.left, inner.top};
  // Scrolling moves the children themselves: at position 30 the first line starts 30 pixels above
  // the inner top.
  if (IsShown(m_pVerticalScrollBar)) origin.y -= m_pVerticalScrollBar->GetScrollPos(true);
  const int content = FlowChildren(width, inner.bottom - inner.top, &origin);
  // FlowChildren leaves floating children out, so they are placed here.
  for (int i = 0; i < m_items.GetSize(); ++i) SetFloatPos(i);

  // The height found here is kept as the fixed height, which later EstimateSize calls report. The
  // maximum is applied last, so it wins over a larger minimum.
  if (m_bAutoHeight) {
    int fixed = content + m_rcInset.top + m_rcInset.bottom;
    if (fixed < m_cxyMin.cy) fixed = m_cxyMin.cy;
    if (fixed > m_cxyMax.cy) fixed = m_cxyMax.cy;
    m_cxyFixed.cy = fixed;
  }
  ProcessScrollBar(inner, 0, content);
}

SIZE CEditStyleLayoutUI::EstimateSize(SIZE szAvailable, bool pixels) {
  // A height that is already known, set or computed earlier, is left to the base class; the
  // children are measured only while it is 0.
  if (!m_bAutoHeight || m_cxyFixed.cy != 0) return CContainerUI::EstimateSize(szAvailable, pixels);
  const SIZE available = ToPixels(szAvailable, pixels);
  int width = available.cx;
  // A fixed width wins, then a maximum no larger than the offer, then the offer itself. With 300
  // offered, a maximum of 200 and insets of 10 on each side, the children flow in 180.
  if (m_cxyFixed.cx > 0) {
    width = m_cxyFixed.cx;
  } else if (m_cxyMax.cx <= available.cx) {
    width = m_cxyMax.cx;
  }
  width -= m_rcInset.left + m_rcInset.right;
  if (IsShown(m_pHorizontalScrollBar)) width += m_pHorizontalScrollBar->GetScrollRange(true);
  int height = FlowChildren(width, available.cy, nullptr) + m_rcInset.top + m_rcInset.bottom;
  if (height < m_cxyMin.cy) height = m_cxyMin.cy;
  if (height > m_cxyMax.cy) height = m_cxyMax.cy;
  m_cxyFixed.cy = height;
  // The width reported is the fixed one, not the width used for measuring, so it stays 0 when none
  // is set.
  return ToLogical(SIZE{m_cxyFixed.cx, height}, pixels);
}

void CEditStyleLayoutUI::SetScrollPos(SIZE szPos, bool pixels) {
  // The positions are compared before and after the base call, not with `szPos`, so a request that
  // moves nothing sends no notification.
  const SIZE before = GetScrollPos(true);
  CContainerUI::SetScrollPos(szPos, pixels);
  const SIZE after = GetScrollPos(true);
  if (after.cx == before.cx && after.cy == before.cy) return;
  if (!IsShown(m_pVerticalScrollBar) || m_pManager == nullptr) return;
  WPARAM where = kScrolledBetween;
  // With a range of 120, position 120 reports 2, position 0 reports 1 and 50 reports 3. The bottom
  // is tested first, so a range of 0 reports the bottom.
  if (after.cy == m_pVerticalScrollBar->GetScrollRange(true)) {
    where = kScrolledToBottom;
  } else if (after.cy == 0) {
    where = kScrolledToTop;
  }
  m_pManager->SendNotify(m_pVerticalScrollBar, L"listscroll", where);
}

bool CEditStyleLayoutUI::Add(CControlUI* control) {
  // With auto height the children decide this control's height, so the parent has to lay out
  // again. The other methods that add or remove children do the same.
  if (m_bAutoHeight) NeedParentUpdate();
  return CContainerUI::Add(control);
}

bool CEditStyleLayoutUI::AddAt(CControlUI* control, int index) {
  if (m_bAutoHeight) NeedParentUpdate();
  return CContainerUI::AddAt(control, index);
}

bool CEditStyleLayoutUI::Remove(CControlUI* control) {
  if (m_bAutoHeight) NeedParentUpdate();
  return CContainerUI::Remove(control);
}

bool CEditStyleLayoutUI::RemoveAt(int index) {
  if (m_bAutoHeight) NeedParentUpdate();
  return CContainerUI::RemoveAt(index);
}

void CEditStyleLayoutUI::RemoveAll() {
  if (m_bAutoHeight) NeedParentUpdate();
  CContainerUI::RemoveAll();
}

// The container's ReLayout converts this layout through ReLayoutSelf.
void CEditStyleLayoutUI::ReLayout(UINT oldDpi, UINT newDpi) {
  CContainerUI::ReLayout(oldDpi, newDpi);
}

void CEditStyleLayoutUI::ReLayoutSelf(UINT oldDpi, UINT newDpi) {
  m_iSpace = CHighDpi::ConvertPixel(m_iSpace, oldDpi, newDpi);
  m_iLineSpace = CHighDpi::ConvertPixel(m_iLineSpace, oldDpi, newDpi);
  CContainerUI::ReLayoutSelf(oldDpi, newDpi);
}

void CEditStyleLayoutUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (name == nullptr || value == nullptr) return;
  if (wcscmp(name, L"space") == 0) {
    SetSpace(ReadInt(value));
  } else if (wcscmp(name, L"linespace") == 0) {
    SetLineSpace(ReadInt(value));
  } else if (wcscmp(name, L"autoheight") == 0) {
    SetAutoHeight(ReadBool(value));
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

}  // namespace DuiLib
