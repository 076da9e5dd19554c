// The item state and events that list elements and container elements share.
#include "duilib/controls/list_item_base_ui.h"

#include "duilib/controls/control_alive_guard.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "list_item_paint.h"

namespace DuiLib {
namespace {

// Keeps the hover, selection and activation state that a row needs whether it is built on a plain
// control or on a container, the two bases instantiated at the end. Events enter through
// DoItemEvent, which hands mouse input of a mouse-disabled row to the owner and turns a double
// click or Enter on an enabled row into Activate. Changes that concern the whole list go out
// through m_pOwner. SetOwner fetches that pointer, and it may be null, so it is tested before use.
constexpr UINT kHot = 0x08;
constexpr UINT kWantReturn = 0x04;

}  // namespace

template <class Base>
UINT CListItemBaseUI<Base>::GetControlFlags() const {
  return kWantReturn;
}

template <class Base>
bool CListItemBaseUI<Base>::Activate() {
  if (!Base::Activate()) return false;
  if (this->m_pManager != nullptr) this->m_pManager->SendNotify(this, L"itemactivate");
  return true;
}

template <class Base>
void CListItemBaseUI<Base>::SetVisible(bool visible) {
  Base::SetVisible(visible);
  if (!this->IsVisible() && m_bSelected) {
    // The flag is cleared before the owner is told, so the row already counts as unselected while
    // SelectItem(-1) drops the list's selection.
    m_bSelected = false;
    if (m_pOwner != nullptr) m_pOwner->SelectItem(-1);
  }
}

template <class Base>
void CListItemBaseUI<Base>::SetEnabled(bool enable) {
  Base::SetEnabled(enable);
  if (!this->IsEnabled()) m_uButtonState = 0;
}

template <class Base>
void CListItemBaseUI<Base>::SetOwner(CControlUI* owner) {
  // GetInterface hands back an untyped pointer, so the cast relies on the owner answering this
  // name with an IListOwnerUI. A null owner detaches the row.
  m_pOwner = owner != nullptr ? static_cast<IListOwnerUI*>(owner->GetInterface(L"IListOwner")) : nullptr;
}

template <class Base>
bool CListItemBaseUI<Base>::Expand(bool /*expand*/) {
  return false;
}

template <class Base>
bool CListItemBaseUI<Base>::IsItemHovered() const {
  return (m_uButtonState & kHot) != 0;
}

template <class Base>
void CListItemBaseUI<Base>::SetHot(bool hot) {
  if (hot) {
    m_uButtonState |= kHot;
    // Only gaining the hover is reported here; losing it just clears the bit.
    if (m_pOwner != nullptr) m_pOwner->OnHoverItemChanged(m_iIndex);
  } else {
    m_uButtonState &= ~kHot;
  }
}

template <class Base>
bool CListItemBaseUI<Base>::IsSelectable() {
  return this->IsVisible() && this->IsEnabled();
}

template <class Base>
void CListItemBaseUI<Base>::SetItemBkColor(DWORD color) {
  if (m_dwItemBkColor == color) return;
  m_dwItemBkColor = color;
  Invalidate();
}

template <class Base>
void CListItemBaseUI<Base>::Invalidate() {
  if (!this->IsVisible()) return;
  const RECT rc = list_item::VisibleRect(this, this->m_rcItem);
  if (!::IsRectEmpty(&rc)) this->InvalidateClipped(rc);
}

template <class Base>
bool CListItemBaseUI<Base>::IsUseInComboBox() {
  TListInfoUI* info = GetInfo();
  return info != nullptr && info->nUsage == kListUsageCombo;
}

template <class Base>
bool CListItemBaseUI<Base>::IsUseInNormalList() {
  TListInfoUI* info = GetInfo();
  return info != nullptr && info->nUsage == kListUsageList;
}

template <class Base>
bool CListItemBaseUI<Base>::DoItemEvent(TEventUI& event) {
  const bool mouseEvent = event.Type >= UIEVENT__MOUSEBEGIN && event.Type <= UIEVENT__MOUSEEND;
  if (!this->IsMouseEnabled() && mouseEvent) {
    PassToOwner(event);
    return true;
  }
  const bool activates =
      event.Type == UIEVENT_DBLCLICK || (event.Type == UIEVENT_KEYDOWN && event.chKey == VK_RETURN);
  if (activates && this->IsEnabled()) {
    // A handler of "itemactivate" may free the row, so Invalidate runs only if the guard still
    // finds it alive.
    CControlAliveGuard alive(this);
    Activate();
    if (alive.IsAlive()) Invalidate();
    return true;
  }
  return false;
}

template <class Base>
void CListItemBaseUI<Base>::PassToOwner(TEventUI& event) {
  if (m_pOwner != nullptr) {
    m_pOwner->DoEvent(event);
  } else {
    CControlUI::DoEvent(event);
  }
}

template class CListItemBaseUI<CControlUI>;
template class CListItemBaseUI<CContainerUI>;

}  // namespace DuiLib
