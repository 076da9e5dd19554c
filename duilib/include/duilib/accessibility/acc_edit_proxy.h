// CAccEditProxy: the accessibility object of the text controls (edit,
// meeting-number edit, rich edit): role text, the text as value, masked
// while the control is in password mode, the focus while an edit's native
// window shows, and a default action that focuses the control.
#pragma once

#include "duilib/accessibility/acc_proxy_object.h"

namespace DuiLib {

class CAccEditProxy : public CAccProxyObject {
 public:
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override;
  STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override;
  STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) override;
  STDMETHODIMP accDoDefaultAction(VARIANT child) override;
  // The text (or tooltip), one "*" per character in password mode; while
  // empty, a rich edit's prompt. Never the clear text of a password.
  CDuiString GetControlText() override;
};

}  // namespace DuiLib
