// CAccMenuItemProxy: menu items for screen readers: a menu item (a check
// button when checkable) whose value is its caption.
#pragma once

#include "duilib/accessibility/acc_proxy_object.h"

namespace DuiLib {

class CAccMenuItemProxy : public CAccProxyObject {
 public:
  // The item's own role; the customised role is not consulted.
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override;
  // The base state plus SELECTABLE while enabled and visible, SELECTED and
  // CHECKED from the item.
  DWORD GetControlStatus(CControlUI* control) override;
};

}  // namespace DuiLib
