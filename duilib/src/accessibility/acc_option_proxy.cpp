// The options' accessibility objects.
#include "duilib/accessibility/acc_option_proxy.h"

#include "duilib/controls/option_ui.h"

namespace DuiLib {
namespace {

COptionUI* AsOption(CControlUI* control) {
  return control != nullptr ? static_cast<COptionUI*>(control->GetInterface(L"Option")) : nullptr;
}

}  // namespace

// Option ----------------------------------------------------------------------------

STDMETHODIMP CAccOptionProxy::get_accRole(VARIANT child, VARIANT* role) {
  // A control that is no option is described as a button, whose proxy has its own fallback.
  if (AsOption(m_pControl) == nullptr) return CAccButtonProxy::get_accRole(child, role);
  return AnswerKindRole(child, role, ROLE_SYSTEM_RADIOBUTTON);
}

STDMETHODIMP CAccOptionProxy::accSelect(LONG flags, VARIANT child) {
  COptionUI* option = AsOption(m_pControl);
  if (option == nullptr) return CAccButtonProxy::accSelect(flags, child);
  // Nothing but a plain take-selection on the option itself is accepted; any other flag or a
  // combination is invalid.
  if (!IsAccChildSelf(child) || flags != SELFLAG_TAKESELECTION) return E_INVALIDARG;
  option->Selected(true);
  return S_OK;
}

DWORD CAccOptionProxy::GetControlStatus(CControlUI* control) {
  DWORD state = CAccButtonProxy::GetControlStatus(control);
  COptionUI* option = AsOption(control);
  // The option's selection is reported as a check mark, which suits its radio button role; the
  // selected bit is left to tab items.
  if (option != nullptr && option->IsSelected()) state |= STATE_SYSTEM_CHECKED;
  return state;
}

// Check box and tab item ---------------------------------------------------------------

STDMETHODIMP CAccCheckBoxProxy::get_accRole(VARIANT child, VARIANT* role) {
  // The role comes from the proxy class without a test of the control, unlike the option's.
  return AnswerKindRole(child, role, ROLE_SYSTEM_CHECKBUTTON);
}

STDMETHODIMP CAccTabItemProxy::get_accRole(VARIANT child, VARIANT* role) {
  return AnswerKindRole(child, role, ROLE_SYSTEM_PAGETAB);
}

// Builds on the option's state, so a selected tab carries both the checked bit from there and the
// selected bit added here. Focus is read separately, so a tab can be focused without being
// selected.
DWORD CAccTabItemProxy::GetControlStatus(CControlUI* control) {
  DWORD state = CAccOptionProxy::GetControlStatus(control);
  COptionUI* option = AsOption(control);
  if (option == nullptr) return state;
  if (option->IsFocused()) state |= STATE_SYSTEM_FOCUSED;
  if (option->IsSelected()) state |= STATE_SYSTEM_SELECTED;
  return state;
}

}  // namespace DuiLib
