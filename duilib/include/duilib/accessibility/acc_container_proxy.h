// CAccContainerProxy: the accessibility object of a container, whose
// children are the container's items (child id = item index + 1).
#pragma once

#include "duilib/accessibility/acc_proxy_object.h"

namespace DuiLib {

class CContainerUI;

class CAccContainerProxy : public CAccProxyObject {
 public:
  // Item proxies by child id: 0 is this proxy, 1..count the items (E_FAIL
  // when an item gives none), above count or not VT_I4 E_INVALIDARG,
  // negative E_FAIL.
  STDMETHODIMP get_accChildCount(LONG* count) override;
  STDMETHODIMP get_accChild(VARIANT child, IDispatch** result) override;
  // With child hit testing the last visible item under the point, as its
  // child id; E_FAIL for a disabled or hidden container; else the base's.
  STDMETHODIMP accHitTest(LONG x, LONG y, VARIANT* child) override;

 protected:
  // The bound control's "Container" interface, looked up once; null
  // without a control or for a control that is no container.
  CContainerUI* GetContainer();

 private:
  CContainerUI* m_pContainer = nullptr;
  bool m_bContainerLooked = false;
};

}  // namespace DuiLib
