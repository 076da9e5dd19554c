// Containers with a role of their own: CAccGroupBoxProxy (a titled group of
// controls) and CAccTabBarProxy (a list of page tabs). Their items are their
// children, as for every container.
#pragma once

#include "duilib/accessibility/acc_container_proxy.h"

namespace DuiLib {

class CAccGroupBoxProxy : public CAccContainerProxy {
 public:
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
};

class CAccTabBarProxy : public CAccContainerProxy {
 public:
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
};

}  // namespace DuiLib
