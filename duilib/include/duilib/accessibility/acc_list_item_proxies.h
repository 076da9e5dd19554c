// The accessibility objects of list rows:
// - CAccListItemProxy: an element of a plain list (list item; selected
//   and focused while selected);
// - CAccDropListItemProxy: an element of a combo box's drop list (focused
//   while hot, selected while selected);
// - CAccListItemContainerProxy: a row that holds other controls (its
//   children), named through IAccListItemContainerImpl, with the row's
//   default action and selection.
#pragma once

#include "duilib/accessibility/acc_container_proxy.h"
#include "duilib/accessibility/acc_proxy_object.h"

namespace DuiLib {

class CAccListItemProxy : public CAccProxyObject {
 public:
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  // Replaces the base state: SELECTED and FOCUSED while selected,
  // INVISIBLE, UNAVAILABLE.
  DWORD GetControlStatus(CControlUI* control) override;
};

class CAccDropListItemProxy : public CAccProxyObject {
 public:
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  // Replaces the base state: FOCUSED while hot, SELECTED while selected,
  // INVISIBLE, UNAVAILABLE.
  DWORD GetControlStatus(CControlUI* control) override;
};

class CAccListItemContainerProxy : public CAccContainerProxy {
 public:
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  // "Double-click" while the row supports activation.
  STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) override;
  STDMETHODIMP accDoDefaultAction(VARIANT child) override;
  // SELFLAG_TAKESELECTION selects the row.
  STDMETHODIMP accSelect(LONG flags, VARIANT child) override;
  STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override;
  // The row itself only: its children are reached through navigation.
  STDMETHODIMP accHitTest(LONG x, LONG y, VARIANT* child) override;
  DWORD GetControlStatus(CControlUI* control) override;
  // The display-name interface's text.
  CDuiString GetControlText() override;
};

}  // namespace DuiLib
