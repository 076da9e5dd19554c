// The accessibility objects of list rows.
#include "duilib/accessibility/acc_list_item_proxies.h"

#include "duilib/accessibility/acc_list_item_container_impl.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/list_interfaces.h"

namespace DuiLib {
namespace {

// Invisible and unavailable as the base tells them.
DWORD VisibilityState(CControlUI* control) {
  // Starts from zero rather than from the base proxy's state, so rows report just the bits set in
  // this file.
  DWORD state = 0;
  if (!control->IsVisible()) state |= STATE_SYSTEM_INVISIBLE;
  if (!control->IsEnabled()) state |= STATE_SYSTEM_UNAVAILABLE;
  return state;
}

// A plain list's row: selected and focused together while selected.
DWORD ListRowState(CControlUI* control) {
  // A row whose control is gone reports no bits at all.
  if (control == nullptr) return 0;
  DWORD state = VisibilityState(control);
  IListItemUI* item = AsListItem(control);
  // The selected row doubles as the focused one, so moving the selection also moves the reported
  // focus.
  if (item != nullptr && item->IsSelected()) state |= STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED;
  return state;
}

// Finds the interface through which a row supplies its own accessible name; null when the row does
// not offer it or is gone.
IAccListItemContainerImpl* AsDisplayNamed(CControlUI* control) {
  return control != nullptr
             ? static_cast<IAccListItemContainerImpl*>(control->GetInterface(L"Acc_list_item_container_impl"))
             : nullptr;
}

}  // namespace

// Plain list row ---------------------------------------------------------------------

STDMETHODIMP CAccListItemProxy::get_accRole(VARIANT child, VARIANT* role) {
  return AnswerKindRole(child, role, ROLE_SYSTEM_LISTITEM);
}

DWORD CAccListItemProxy::GetControlStatus(CControlUI* control) {
  return ListRowState(control);
}

// Drop list row ----------------------------------------------------------------------

STDMETHODIMP CAccDropListItemProxy::get_accRole(VARIANT child, VARIANT* role) {
  return AnswerKindRole(child, role, ROLE_SYSTEM_LISTITEM);
}

DWORD CAccDropListItemProxy::GetControlStatus(CControlUI* control) {
  if (control == nullptr) return 0;
  DWORD state = VisibilityState(control);
  IListItemUI* item = AsListItem(control);
  // In a drop list, focus follows the hovered row and is independent of the selection: with row 1
  // selected and row 3 hovered, row 1 reports selected and row 3 focused.
  if (item != nullptr && item->IsItemHovered()) state |= STATE_SYSTEM_FOCUSED;
  if (item != nullptr && item->IsSelected()) state |= STATE_SYSTEM_SELECTED;
  return state;
}

// Row holding controls -----------------------------------------------------------------

STDMETHODIMP CAccListItemContainerProxy::get_accRole(VARIANT child, VARIANT* role) {
  return AnswerKindRole(child, role, ROLE_SYSTEM_LISTITEM);
}

DWORD CAccListItemContainerProxy::GetControlStatus(CControlUI* control) {
  return ListRowState(control);
}

// A row that names itself wins over the container's text, even when the name it gives is empty.
CDuiString CAccListItemContainerProxy::GetControlText() {
  IAccListItemContainerImpl* named = AsDisplayNamed(m_pControl);
  if (named == nullptr) return CAccContainerProxy::GetControlText();
  return named->GetAccDisplayName();
}

STDMETHODIMP CAccListItemContainerProxy::get_accDefaultAction(VARIANT child, BSTR* action) {
  if (action == nullptr) return E_INVALIDARG;
  *action = nullptr;
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  IListItemUI* item = AsListItem(m_pControl);
  if (item == nullptr) return CAccContainerProxy::get_accDefaultAction(child, action);
  // Rows that cannot be activated refuse here, and accDoDefaultAction applies the same test, so an
  // action is named exactly when it can be carried out.
  if (!IsAccChildSelf(child) || !item->IsActivateSupported()) return E_INVALIDARG;
  *action = ::SysAllocString(L"Double-click");
  // SysAllocString returns null when memory runs out, which is reported instead of passing off a
  // null text as success.
  return *action != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CAccListItemContainerProxy::accDoDefaultAction(VARIANT child) {
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  IListItemUI* item = AsListItem(m_pControl);
  if (item == nullptr) return CAccContainerProxy::accDoDefaultAction(child);
  if (!IsAccChildSelf(child) || !item->IsActivateSupported()) return E_INVALIDARG;
  // Goes through the control, not the list item interface; the item served for the checks above.
  m_pControl->Activate();
  return S_OK;
}

STDMETHODIMP CAccListItemContainerProxy::accSelect(LONG flags, VARIANT child) {
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  IListItemUI* item = AsListItem(m_pControl);
  if (item == nullptr) return CAccContainerProxy::accSelect(flags, child);
  // The flags must equal SELFLAG_TAKESELECTION exactly. A combination such as taking focus and
  // selection together is refused, as are adding to and removing from a selection.
  if (!IsAccChildSelf(child) || flags != SELFLAG_TAKESELECTION) return E_INVALIDARG;
  item->Select(true);
  return S_OK;
}

STDMETHODIMP CAccListItemContainerProxy::get_accValue(VARIANT child, BSTR* value) {
  if (value == nullptr) return E_INVALIDARG;
  *value = nullptr;
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  // A row with its own display name has no separate value; it is told through GetControlText.
  // Other rows keep the container's value.
  if (AsDisplayNamed(m_pControl) != nullptr) return E_INVALIDARG;
  return CAccContainerProxy::get_accValue(child, value);
}

// Steps over CAccContainerProxy's hit test on purpose of the row: the search through inner
// controls by child id is skipped and the base proxy answers for the row.
STDMETHODIMP CAccListItemContainerProxy::accHitTest(LONG x, LONG y, VARIANT* child) {
  return CAccProxyObject::accHitTest(x, y, child);
}

}  // namespace DuiLib
