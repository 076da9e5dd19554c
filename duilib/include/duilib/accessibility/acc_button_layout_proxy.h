// CAccButtonLayoutProxy: the accessibility object of a button layout, a
// push or drop-down button whose items are its children. Role and default
// action fall back to the container's when the control lacks the
// "ButtonLayout" interface.
#pragma once

#include "duilib/accessibility/acc_container_proxy.h"

namespace DuiLib {

class CAccButtonLayoutProxy : public CAccContainerProxy {
 public:
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  // Activates the layout for CHILDID_SELF; another child does nothing.
  STDMETHODIMP accDoDefaultAction(VARIANT child) override;
};

}  // namespace DuiLib
