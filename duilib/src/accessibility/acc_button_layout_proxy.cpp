// CAccButtonLayoutProxy: button layouts for screen readers.
#include "duilib/accessibility/acc_button_layout_proxy.h"

#include "duilib/controls/button_layout_ui.h"

namespace DuiLib {
namespace {

// Null stands for both a missing control and one that does not answer to this name, so callers
// need one test before they fall back to the container's behaviour.
CButtonLayoutUI* AsButtonLayout(CControlUI* control) {
  return control != nullptr ? static_cast<CButtonLayoutUI*>(control->GetInterface(L"ButtonLayout")) : nullptr;
}

}  // namespace

STDMETHODIMP CAccButtonLayoutProxy::get_accRole(VARIANT child, VARIANT* role) {
  CButtonLayoutUI* layout = AsButtonLayout(m_pControl);
  if (layout == nullptr) return CAccContainerProxy::get_accRole(child, role);
  // The button kind is read on each query, so the role follows a layout that changes its kind.
  return AnswerKindRole(child, role,
                        layout->IsDropdownButton() ? ROLE_SYSTEM_BUTTONDROPDOWN : ROLE_SYSTEM_PUSHBUTTON);
}

STDMETHODIMP CAccButtonLayoutProxy::accDoDefaultAction(VARIANT child) {
  CButtonLayoutUI* layout = AsButtonLayout(m_pControl);
  if (layout == nullptr) return CAccContainerProxy::accDoDefaultAction(child);
  // A child other than the layout itself activates nothing, yet the call still reports S_OK.
  if (IsAccChildSelf(child)) layout->Activate();
  return S_OK;
}

}  // namespace DuiLib
