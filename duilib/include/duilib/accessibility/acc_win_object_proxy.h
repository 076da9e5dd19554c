// CAccWinObjectProxy: the accessibility object of a control hosting a
// native window. While the window exists it has one child, the window's own
// client object, and takes that object's role; otherwise it answers as the
// base.
#pragma once

#include "duilib/accessibility/acc_proxy_object.h"

namespace DuiLib {

class CAccWinObjectProxy : public CAccProxyObject {
 public:
  STDMETHODIMP get_accChildCount(LONG* count) override;
  // 0 is this proxy, 1 the hosted window's client object; any other id
  // E_FAIL.
  STDMETHODIMP get_accChild(VARIANT child, IDispatch** result) override;
  // For CHILDID_SELF the customised role, else the hosted window's role,
  // else the base's.
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;

 private:
  // The hosted window while the control is a "WinObject" and its window
  // lives; null otherwise.
  HWND HostedWindow() const;
};

}  // namespace DuiLib
