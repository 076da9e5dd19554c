// CTabLayoutUI: one visible child at a time.
#include "duilib/layouts/tab_layout_ui.h"

#include <cwchar>

#include "../core/attribute_values.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

using namespace attribute_values;

LPCWSTR CTabLayoutUI::GetClass() const {
  return L"TabLayoutUI";
}

LPVOID CTabLayoutUI::GetInterface(LPCWSTR name) {
  // The pointer goes out as LPVOID, so a caller must cast it back to CTabLayoutUI and to no other
  // base.
  if (name != nullptr && wcscmp(name, L"TabLayout") == 0) return this;
  return CContainerUI::GetInterface(name);
}

// The first visible child added while nothing is selected becomes the selection, and later ones
// are hidden. Adding three visible pages to an empty layout leaves index 0 shown and 1 and 2
// hidden.
bool CTabLayoutUI::Add(CControlUI* control) {
  if (!CContainerUI::Add(control)) return false;
  if (m_iCurSel == -1 && control->IsVisible()) {
    m_iCurSel = GetItemIndex(control);
  } else {
    control->SetVisible(false);
  }
  return true;
}

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
  if (!CContainerUI::AddAt(control, index)) return false;
  if (m_iCurSel == -1 && control->IsVisible()) {
    m_iCurSel = GetItemIndex(control);
  } else {
    // Only the selection shows: a page inserted before it is hidden like
    // any other.
    if (m_iCurSel != -1 && index <= m_iCurSel) ++m_iCurSel;
    control->SetVisible(false);
  }
  return true;
}

bool CTabLayoutUI::Remove(CControlUI* control) {
  if (control == nullptr) return false;
  // The index has to be read before the base call, since the control can't be looked up once it is
  // out of the list.
  int index = GetItemIndex(control);
  if (!CContainerUI::Remove(control)) return false;
  if (m_iCurSel == index) {
    if (GetCount() > 0) {
      // Losing the selected page falls back to the first one, which was hidden until now and must
      // be shown again.
      m_iCurSel = 0;
      GetItemAt(0)->SetVisible(true);
    } else {
      m_iCurSel = -1;
    }
    NeedParentUpdate();
  } else if (m_iCurSel > index) {
    --m_iCurSel;
  }
  return true;
}

void CTabLayoutUI::RemoveAll() {
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
  NeedParentUpdate();
}

int CTabLayoutUI::GetCurSel() const {
  return m_iCurSel;
}

bool CTabLayoutUI::SelectItem(int index) {
  if (index < 0 || index >= m_items.GetSize()) return false;
  if (index == m_iCurSel) return true;
  int old = m_iCurSel;
  // The index changes before the pages do, so code reached from SetVisible or SetPos already sees
  // the new selection.
  m_iCurSel = index;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    if (i == index) {
      child->SetVisible(true);
      // SetPos skips hidden pages, so the new page may hold a stale layout; setting its own
      // rectangle again makes it lay out its content.
      child->SetPos(child->GetPos(true), true);
    } else {
      child->SetVisible(false);
    }
  }
  NeedParentUpdate();
  if (m_pManager != nullptr) {
    // Sent last, when the pages are already switched. WPARAM carries the new index and LPARAM the
    // previous one, which is -1 if nothing was selected.
    m_pManager->SendNotify(this, L"tabselect", static_cast<WPARAM>(m_iCurSel), static_cast<LPARAM>(old));
  }
  return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* control) {
  int index = GetItemIndex(control);
  if (index < 0) return false;
  return SelectItem(index);
}

void CTabLayoutUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"selectedid") == 0) SelectItem(ReadInt(value));
  CContainerUI::SetAttribute(name, value);
}

void CTabLayoutUI::SetPos(RECT rc, bool pixels) {
  CControlUI::SetPos(ToPixels(rc, pixels), true);
  rc = m_rcItem;
  rc.left += m_rcInset.left;
  rc.top += m_rcInset.top;
  rc.right -= m_rcInset.right;
  rc.bottom -= m_rcInset.bottom;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    // Visible floating children were placed above; of the rest, the selected page alone gets a
    // position.
    if (i != m_iCurSel) continue;
    RECT padding = child->GetPadding(true);
    RECT area = {rc.left + padding.left, rc.top + padding.top, rc.right - padding.right,
                 rc.bottom - padding.bottom};
    SIZE available = {area.right - area.left, area.bottom - area.top};
    // Insets and padding can exceed a small layout, and the estimate must not be given a negative
    // size.
    if (available.cx < 0) available.cx = 0;
    if (available.cy < 0) available.cy = 0;
    SIZE sz = child->EstimateSize(available, true);
    // An estimate of 0 means the page takes the whole available length. The limits come
    // afterwards, with the maximum last, so it wins over a larger minimum.
    if (sz.cx == 0) sz.cx = available.cx;
    if (sz.cy == 0) sz.cy = available.cy;
    if (sz.cx < child->GetMinWidth(true)) sz.cx = child->GetMinWidth(true);
    if (sz.cx > child->GetMaxWidth(true)) sz.cx = child->GetMaxWidth(true);
    if (sz.cy < child->GetMinHeight(true)) sz.cy = child->GetMinHeight(true);
    if (sz.cy > child->GetMaxHeight(true)) sz.cy = child->GetMaxHeight(true);
    child->SetPos(RECT{area.left, area.top, area.left + sz.cx, area.top + sz.cy}, true);
  }
}

}  // namespace DuiLib
