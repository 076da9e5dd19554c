// CAccButtonProxy: buttons for screen readers.
#include "duilib/accessibility/acc_button_proxy.h"

#include "duilib/controls/button_ui.h"

namespace DuiLib {
namespace {

// Accepts a null control, so the methods below can pass m_pControl unchecked; a null result sends
// them to the base proxy.
CButtonUI* AsButton(CControlUI* control) {
  return control != nullptr ? static_cast<CButtonUI*>(control->GetInterface(L"Button")) : nullptr;
}

}  // namespace

// Button ---------------------------------------------------------------------------

STDMETHODIMP CAccButtonProxy::get_accRole(VARIANT child, VARIANT* role) {
  CButtonUI* button = AsButton(m_pControl);
  if (button == nullptr) return CAccProxyObject::get_accRole(child, role);
  // The role is picked at query time: a drop-down button is told apart from a plain push button.
  return AnswerKindRole(child, role,
                        button->IsDropdownButton() ? ROLE_SYSTEM_BUTTONDROPDOWN : ROLE_SYSTEM_PUSHBUTTON);
}

STDMETHODIMP CAccButtonProxy::accDoDefaultAction(VARIANT child) {
  CButtonUI* button = AsButton(m_pControl);
  if (button == nullptr) return CAccProxyObject::accDoDefaultAction(child);
  // Activation is for the button itself; another child id is ignored and still gets S_OK.
  if (IsAccChildSelf(child)) button->Activate();
  return S_OK;
}

}  // namespace DuiLib
