// CAccProgressProxy: the accessibility object of a progress bar, whose value
// is its position in percent; CAccSliderProxy: that of a slider, unavailable
// while it cannot be moved.
#pragma once

#include "duilib/accessibility/acc_proxy_object.h"

namespace DuiLib {

class CAccProgressProxy : public CAccProxyObject {
 public:
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  // The answer of a "query_acc_value" handler when it gives one, else
  // value * 100 / (maximum - minimum) followed by "%" (the minimum is not
  // taken from the value); E_FAIL for a child other than self.
  STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override;
};

class CAccSliderProxy : public CAccProgressProxy {
 public:
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  // UNAVAILABLE exactly while the slider is not editable or not enabled.
  DWORD GetControlStatus(CControlUI* control) override;
};

}  // namespace DuiLib
