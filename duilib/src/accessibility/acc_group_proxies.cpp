// CAccGroupBoxProxy and CAccTabBarProxy.
#include "duilib/accessibility/acc_group_proxies.h"

namespace DuiLib {

// The role is fixed by the proxy class: the control's type is not tested, and no base role is
// used.
STDMETHODIMP CAccGroupBoxProxy::get_accRole(VARIANT child, VARIANT* role) {
  return AnswerKindRole(child, role, ROLE_SYSTEM_GROUPING);
}

STDMETHODIMP CAccTabBarProxy::get_accRole(VARIANT child, VARIANT* role) {
  return AnswerKindRole(child, role, ROLE_SYSTEM_PAGETABLIST);
}

}  // namespace DuiLib
