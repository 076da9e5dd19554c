// The accessibility objects of options: CAccOptionProxy (radio button,
// checked while selected, selectable), CAccCheckBoxProxy and
// CAccTabItemProxy (page tab). Each answer falls back to its base class's
// when the control lacks the "Option" interface.
#pragma once

#include "duilib/accessibility/acc_button_proxy.h"

namespace DuiLib {

class CAccOptionProxy : public CAccButtonProxy {
 public:
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  // SELFLAG_TAKESELECTION selects the option; other flags and other
  // children are invalid.
  STDMETHODIMP accSelect(LONG flags, VARIANT child) override;
  // Adds CHECKED while selected.
  DWORD GetControlStatus(CControlUI* control) override;
};

class CAccCheckBoxProxy : public CAccOptionProxy {
 public:
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
};

class CAccTabItemProxy : public CAccOptionProxy {
 public:
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  // The option's state plus FOCUSED while focused and SELECTED while
  // selected.
  DWORD GetControlStatus(CControlUI* control) override;
};

}  // namespace DuiLib
