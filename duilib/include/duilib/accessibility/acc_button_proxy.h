// CAccButtonProxy: the accessibility object of a push or drop-down button,
// whose default action clicks it. Each answer falls back to the base's when
// the control lacks the "Button" interface.
#pragma once

#include "duilib/accessibility/acc_proxy_object.h"

namespace DuiLib {

class CAccButtonProxy : public CAccProxyObject {
 public:
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  // Activates the button for CHILDID_SELF; another child does nothing.
  STDMETHODIMP accDoDefaultAction(VARIANT child) override;
};

}  // namespace DuiLib
