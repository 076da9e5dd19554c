// The combo box for screen readers.
#include "duilib/accessibility/acc_combo_box_proxy.h"

#include "duilib/controls/combo_ui.h"

namespace DuiLib {

STDMETHODIMP CAccComboBoxProxy::get_accRole(VARIANT child, VARIANT* role) {
  // The interface pointer is used as a type test here: a missing control or one that is no combo
  // gets the container's role.
  if (m_pControl == nullptr || m_pControl->GetInterface(L"Combo") == nullptr) {
    return CAccContainerProxy::get_accRole(child, role);
  }
  return AnswerKindRole(child, role, ROLE_SYSTEM_COMBOBOX);
}

STDMETHODIMP CAccComboBoxProxy::accDoDefaultAction(VARIANT child) {
  auto* combo = m_pControl != nullptr ? static_cast<CComboUI*>(m_pControl->GetInterface(L"Combo")) : nullptr;
  if (combo == nullptr) return CAccContainerProxy::accDoDefaultAction(child);
  // Another child id leaves the combo untouched, and the result is still S_OK.
  if (IsAccChildSelf(child)) combo->Activate();
  return S_OK;
}

}  // namespace DuiLib
