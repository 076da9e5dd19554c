// CVTableUI: the provider wrappers, selection by view and by data row, the
// index mapping and input.
#include "duilib/controls/vtable_ui.h"

#include <new>

#include "duilib/controls/control_alive_guard.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {}  // namespace

CVTableUI::CVTableUI() : CListUI(false) {
  // The same body serves as m_pVBody and as the base class's m_pList. The qualified Add puts it
  // into the container itself, past any override.
  m_pVBody = new CVTableBodyUI(this);
  m_pList = m_pVBody;
  CContainerUI::Add(m_pVBody);
}

LPCWSTR CVTableUI::GetClass() const {
  return L"VTableUI";
}

LPVOID CVTableUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"VTable") == 0) return static_cast<CVTableUI*>(this);
  return CListUI::GetInterface(name);
}

void CVTableUI::Init() {
  CListUI::Init();
  SetAttribute(L"header", L"hidden");
  // The body cannot work without this bar: its SetPos returns at once when there is none, and the
  // bar holds the top row.
  SetAttribute(L"vscrollbar", L"true");
}

// Provider --------------------------------------------------------------------

CControlUI* CVTableUI::dpCreateItem(LPCWSTR itemClass) {
  return m_pDataProvider != nullptr ? m_pDataProvider->CreateItem(this, itemClass) : nullptr;
}

LPCWSTR CVTableUI::dpGetItemClass(int dataIndex) {
  // A null class makes the body use an empty row of no height.
  return m_pDataProvider != nullptr ? m_pDataProvider->GetItemClass(this, dataIndex) : nullptr;
}

void CVTableUI::dpFillItem(CControlUI* control, int dataIndex) {
  if (m_pDataProvider != nullptr) m_pDataProvider->FillItem(this, control, dataIndex);
}

int CVTableUI::dpGetDataCount() {
  if (m_pDataProvider == nullptr) return 0;
  const int count = m_pDataProvider->GetDataCount(this);
  // A negative count is taken as 0, so the loops and modulo steps in the body need to guard
  // against 0 only.
  return count > 0 ? count : 0;
}

// Clamps the remembered row into the data without changing it; -1 comes back only for an empty
// table.
int CVTableUI::GetValidDataIndex() {
  const int count = dpGetDataCount();
  if (count == 0) return -1;
  if (m_nDataIndex < 0) return 0;
  return m_nDataIndex >= count ? count - 1 : m_nDataIndex;
}

void CVTableUI::Update() {
  // Needed after the data changed: the forced relayout drops cached heights, counts the rows again
  // and refills the controls.
  if (m_pVBody != nullptr) m_pVBody->Relayout(true);
}

// Index mapping ---------------------------------------------------------------

int CVTableUI::GetViewIndex(int dataIndex) const {
  if (m_pVBody == nullptr) return -1;
  const int limit = m_pVBody->GetTopLimit();
  if (limit == 0) return dataIndex;
  const int top = m_pVBody->GetTopIndex();
  // At the end position the layout starts one row before the top index, hence the extra 1: with
  // top and limit 97, data row 99 is view index 99 - 97 + 1 = 3.
  return dataIndex - top + (top == limit ? 1 : 0);
}

// The inverse of GetViewIndex: view index 3 at top 97 gives 97 + 3 - 1 = 99.
void CVTableUI::UpdateDataIndex() {
  if (m_iCurSel < 0) {
    m_nDataIndex = -1;
    return;
  }
  const int limit = m_pVBody->GetTopLimit();
  if (limit == 0) {
    m_nDataIndex = m_iCurSel;
    return;
  }
  const int top = m_pVBody->GetTopIndex();
  m_nDataIndex = top + m_iCurSel - (top == limit ? 1 : 0);
}

// Selection -------------------------------------------------------------------

bool CVTableUI::SelectItem(int viewIndex, bool takeFocus, bool byKeyboard) {
  if (viewIndex == m_iCurSel) return true;
  const int old = m_iCurSel;
  if (m_iCurSel >= 0) {
    IListItemUI* current = AsListItem(GetItemAt(m_iCurSel));
    if (current != nullptr) current->Select(false);
    m_iCurSel = -1;
  }
  // Clearing returns false, sends no notification and leaves m_nDataIndex alone, so a later layout
  // can select the remembered row again.
  if (viewIndex < 0) return false;
  CControlUI* control = GetItemAt(viewIndex);
  IListItemUI* item = AsListItem(control);
  // Hidden controls are spares bound to no current row and must not be selected.
  if (control == nullptr || !control->IsVisible() || !control->IsEnabled() || item == nullptr) return false;
  m_iCurSel = viewIndex;
  if (!item->Select(true)) {
    m_iCurSel = -1;
    return false;
  }
  // Must precede EnsureVisible: if that scrolls, the layout resets m_iCurSel and recovers the
  // selection from m_nDataIndex.
  UpdateDataIndex();
  CControlAliveGuard alive(this);
  EnsureVisible(m_iCurSel);
  // Scrolling sends notifications, and a handler may destroy the table. No member may be touched
  // after that.
  if (!alive.IsAlive()) return true;
  // The scrolling may have rebound the rows.
  control = GetItemAt(m_iCurSel);
  if (takeFocus && control != nullptr) control->SetFocus();
  if (m_pManager != nullptr) {
    m_bLatestSelectByKeyboard = byKeyboard;
    m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(m_iCurSel), static_cast<LPARAM>(old));
    if (!alive.IsAlive()) return true;
  }
  control = GetItemAt(m_iCurSel);
  if (IsFocused() || (control != nullptr && control->IsFocused())) NotifyGotAccFocus();
  return true;
}

void CVTableUI::SelectItemByDataIndex(int dataIndex, bool scrollTo) {
  if (m_pVBody == nullptr) return;
  if (scrollTo) {
    // Forgets the old row first; SelectDataRow then records the new one, whether it selects
    // directly or by scrolling.
    m_nDataIndex = -1;
    m_pVBody->SelectDataRow(dataIndex, false);
    return;
  }
  m_nDataIndex = dataIndex;
  const int top = m_pVBody->GetTopIndex();
  if (dataIndex >= top && dataIndex <= top + m_pVBody->GetVisibleRowCount() - 1) {
    SelectItem(GetViewIndex(dataIndex), false, false);
  } else {
    // Selected again by the re-selection when it scrolls into view.
    SelectItem(-1);
    m_nDataIndex = dataIndex;
  }
}

void CVTableUI::ReSelectItem() {
  if (m_pVBody == nullptr) return;
  const int count = dpGetDataCount();
  if (m_nDataIndex < 0 || m_nDataIndex >= count) return;
  // After a page down the row comes from the new view: the last but one of the visible rows,
  // capped at the last data row. Top 97 with 4 visible rows gives 99.
  if (m_pVBody->m_nPendingPageDown != 0) {
    const int wanted = m_pVBody->GetTopIndex() + m_pVBody->GetVisibleRowCount() - 2;
    m_nDataIndex = wanted < count - 1 ? wanted : count - 1;
  }
  m_pVBody->m_nPendingPageDown = 0;
  // SelectItem would call EnsureVisible, which could start another layout inside the one that is
  // calling here.
  SelectItemDirect(GetViewIndex(m_nDataIndex));
}

void CVTableUI::SelectItemDirect(int viewIndex) {
  const int old = m_iCurSel;
  CControlUI* control = GetItemAt(viewIndex);
  IListItemUI* item = AsListItem(control);
  // A row out of view only loses its view index. m_nDataIndex stays, so scrolling back selects it
  // again.
  if (control == nullptr || !control->IsVisible() || !control->IsEnabled() || item == nullptr) {
    m_iCurSel = -1;
    return;
  }
  m_iCurSel = viewIndex;
  if (!item->Select(true)) {
    m_iCurSel = -1;
    return;
  }
  if (m_pManager == nullptr) return;
  CControlAliveGuard alive(this);
  // During a layout `old` is -1, since LayoutRows has already reset m_iCurSel. The message also
  // repeats when the same data row is selected again.
  m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(m_iCurSel), static_cast<LPARAM>(old));
  if (!alive.IsAlive()) return;
  control = GetItemAt(m_iCurSel);
  if (IsFocused() || (control != nullptr && control->IsFocused())) NotifyGotAccFocus();
}

void CVTableUI::EnsureVisible(int viewIndex) {
  if (m_pVBody != nullptr) m_pVBody->EnsureRowVisible(viewIndex);
}

// Input -----------------------------------------------------------------------

bool CVTableUI::HandleKey(int key) {
  // Uses m_pVBody unchecked, so callers test it first. True means the key was consumed.
  switch (key) {
    case VK_PRIOR:
      m_pVBody->PageUpSelect(true);
      return true;
    case VK_NEXT:
      m_pVBody->PageDownSelect(true);
      return true;
    case VK_END:
      m_pVBody->SelectLastRow(true);
      return true;
    case VK_HOME:
      m_pVBody->SelectFirstRow(true);
      return true;
    case VK_UP:
      m_pVBody->SelectPrevRow(true);
      return true;
    case VK_DOWN:
      m_pVBody->SelectNextRow(true);
      return true;
    default:
      return false;
  }
}

void CVTableUI::OnKeyEvent(int key) {
  if (m_pVBody == nullptr) return;
  if (HandleKey(key)) return;
  TEventUI event;
  event.Type = UIEVENT_KEYDOWN;
  event.pSender = this;
  event.chKey = static_cast<WCHAR>(key);
  event.dwTimestamp = ::GetTickCount();
  // Goes straight to the base class; this class's DoEvent would demand focus and try HandleKey a
  // second time.
  CListUI::DoEvent(event);
}

void CVTableUI::DoEvent(TEventUI& event) {
  if (m_pVBody == nullptr) {
    CListUI::DoEvent(event);
    return;
  }
  if (event.Type == UIEVENT_KEYDOWN) {
    // Without focus the key is dropped here and does not reach the base class either.
    if (!IsFocused()) return;
    if (HandleKey(event.chKey)) return;
    CListUI::DoEvent(event);
    return;
  }
  if (event.Type == UIEVENT_SCROLLWHEEL) {
    // The low word is 0 for up and 1 for down; other values fall through to the base class.
    const int direction = LOWORD(event.wParam);
    if (direction == 0) {
      m_pVBody->WheelUp();
      return;
    }
    if (direction == 1) {
      m_pVBody->WheelDown();
      return;
    }
  }
  CListUI::DoEvent(event);
}

}  // namespace DuiLib
