/*
 * Tells screen readers the role, value and state of a menu item. Role and state convert the
 * control with ToMenuItem and fall back to CAccProxyObject when it yields null. The value is the
 * same text that GetControlText gives, so it needs no item.
 */
#include "duilib/accessibility/acc_menu_item_proxy.h"

#include "duilib/controls/menu_ui.h"

namespace DuiLib {

STDMETHODIMP CAccMenuItemProxy::get_accRole(VARIANT child, VARIANT* role) {
  if (role == nullptr) return E_INVALIDARG;
  ::VariantInit(role);
  UIMenu::CMenuItemBase* item = UIMenu::CMenuBase::ToMenuItem(m_pControl);
  if (item == nullptr) return CAccProxyObject::get_accRole(child, role);
  // Another child id succeeds with an empty role.
  if (!IsAccChildSelf(child)) return S_OK;
  role->vt = VT_I4;
  role->lVal = item->IsItemCheckable() ? ROLE_SYSTEM_CHECKBUTTON : ROLE_SYSTEM_MENUITEM;
  return S_OK;
}

STDMETHODIMP CAccMenuItemProxy::get_accValue(VARIANT child, BSTR* value) {
  if (value == nullptr) return E_INVALIDARG;
  *value = nullptr;
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  if (!IsAccChildSelf(child)) return E_INVALIDARG;
  const CDuiString text = GetControlText();
  // For empty text the value stays null with S_OK.
  if (!text.IsEmpty()) *value = ::SysAllocString(text.GetData());
  return S_OK;
}

DWORD CAccMenuItemProxy::GetControlStatus(CControlUI* control) {
  DWORD state = CAccProxyObject::GetControlStatus(control);
  UIMenu::CMenuItemBase* item = UIMenu::CMenuBase::ToMenuItem(control);
  if (item == nullptr) return state;
  // Item bits are added to the base's: selectable needs the item both enabled and visible, while
  // selected and checked are reported regardless.
  if (item->IsEnabled() && item->IsVisible()) state |= STATE_SYSTEM_SELECTABLE;
  if (item->IsItemSelected()) state |= STATE_SYSTEM_SELECTED;
  if (item->IsItemChecked()) state |= STATE_SYSTEM_CHECKED;
  return state;
}

}  // namespace DuiLib
