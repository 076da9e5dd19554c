// CAccComboBoxProxy: the accessibility object of a combo box, whose default
// action opens its drop-down and whose children are its items.
#pragma once

#include "duilib/accessibility/acc_container_proxy.h"

namespace DuiLib {

class CAccComboBoxProxy : public CAccContainerProxy {
 public:
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  // Opens the drop-down for CHILDID_SELF (returning when it has closed);
  // another child does nothing.
  STDMETHODIMP accDoDefaultAction(VARIANT child) override;
};

}  // namespace DuiLib
