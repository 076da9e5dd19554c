// The accessibility object of the text controls.
#include "duilib/accessibility/acc_edit_proxy.h"

#include <richedit.h>

#include "duilib/controls/control_ui.h"
#include "duilib/controls/edit_ui.h"
#include "duilib/controls/meeting_number_edit_ui.h"
#include "duilib/controls/rich_edit_ui.h"

namespace DuiLib {

namespace {

// Unlike the lookups in other proxies this one dereferences at once, so the control must not be
// null; callers test m_pControl first.
CRichEditUI* AsRichEdit(CControlUI* control) {
  return static_cast<CRichEditUI*>(control->GetInterface(L"RichEdit"));
}

// The single-line edits; null for any other control.
CNativeEditHostUI* AsSingleLineEdit(CControlUI* control) {
  if (auto* edit = static_cast<CEditUI*>(control->GetInterface(L"Edit"))) return edit;
  return static_cast<CMeetingNumberEditUI*>(control->GetInterface(L"MeetingNumberEdit"));
}

// The two families keep the fact in different places: a rich edit in its window style bits, a
// single-line edit in its own mode. Any other control is no password field.
bool IsPassword(CControlUI* control) {
  if (CRichEditUI* rich = AsRichEdit(control)) return (rich->GetWinStyle() & ES_PASSWORD) != 0;
  CNativeEditHostUI* edit = AsSingleLineEdit(control);
  return edit != nullptr && edit->IsPasswordMode();
}

// The edit's native window, while it exists.
HWND NativeWindow(CControlUI* control) {
  CNativeEditHostUI* edit = AsSingleLineEdit(control);
  return edit != nullptr ? edit->GetEditWnd() : nullptr;
}

// One star per CharNextW step, so "abc" becomes "***": the length is still told, the characters
// are not.
CDuiString Masked(const CDuiString& text) {
  CDuiString masked;
  for (LPCWSTR p = text.GetData(); *p != L'\0'; p = ::CharNextW(p)) masked += L'*';
  return masked;
}

}  // namespace

STDMETHODIMP CAccEditProxy::get_accRole(VARIANT child, VARIANT* role) {
  if (role == nullptr) return E_INVALIDARG;
  ::VariantInit(role);
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  // A child other than the edit gets S_OK with the role left VT_EMPTY by VariantInit.
  if (!IsAccChildSelf(child)) return S_OK;
  const int custom = m_pControl->GetCustomizeAccRole();
  role->vt = VT_I4;
  // A custom role counts from 1 to 64; 0 or 65, for example, falls back to ROLE_SYSTEM_TEXT.
  role->lVal = (custom >= 1 && custom <= 64) ? custom : ROLE_SYSTEM_TEXT;
  return S_OK;
}

STDMETHODIMP CAccEditProxy::get_accState(VARIANT child, VARIANT* state) {
  const HRESULT hr = CAccProxyObject::get_accState(child, state);
  // The bits below are added to an integer state, so a failed or differently typed base answer is
  // passed on unchanged.
  if (hr != S_OK || state->vt != VT_I4 || m_pControl == nullptr) return hr;
  if (CRichEditUI* rich = AsRichEdit(m_pControl)) {
    if ((rich->GetWinStyle() & ES_PASSWORD) != 0) state->lVal |= STATE_SYSTEM_PROTECTED;
  } else if (HWND native = NativeWindow(m_pControl); native != nullptr && ::IsWindowVisible(native)) {
    // For single-line edits a visible native window counts as focus.
    state->lVal |= STATE_SYSTEM_FOCUSED;
  }
  return S_OK;
}

// Tries the control's own text first, then the prompt of a rich edit or the native window of a
// single-line edit. get_accValue reads through here, so masking applies to it as well.
CDuiString CAccEditProxy::GetControlText() {
  if (m_pControl == nullptr) return CDuiString();
  const bool password = IsPassword(m_pControl);
  CDuiString text = CAccProxyObject::GetControlText();
  if (text.IsEmpty()) {
    if (CRichEditUI* rich = AsRichEdit(m_pControl)) {
      text = rich->GetPromptText();
      return text;  // the prompt is no secret
    }
    if (HWND native = NativeWindow(m_pControl)) {
      // Holds 254 characters and the terminator; GetWindowTextW cuts longer text.
      wchar_t buffer[255] = {};
      ::GetWindowTextW(native, buffer, 255);
      text = buffer;
    }
  }
  // Masked also when the text came from the native window: a password is
  // never read out in clear.
  return password && !text.IsEmpty() ? Masked(text) : text;
}

STDMETHODIMP CAccEditProxy::get_accValue(VARIANT child, BSTR* value) {
  if (value == nullptr) return E_INVALIDARG;
  *value = nullptr;
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  if (!IsAccChildSelf(child)) return E_INVALIDARG;
  const CDuiString text = GetControlText();
  // Empty text is no error: the value stays null and the call succeeds.
  if (!text.IsEmpty()) *value = ::SysAllocString(text.GetData());
  return S_OK;
}

STDMETHODIMP CAccEditProxy::get_accDefaultAction(VARIANT child, BSTR* action) {
  if (action == nullptr) return E_INVALIDARG;
  *action = nullptr;
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  // Of the text controls, rich edits alone offer an action text; the others answer E_NOTIMPL
  // although accDoDefaultAction works for them too.
  if (AsRichEdit(m_pControl) == nullptr) return E_NOTIMPL;
  if (!IsAccChildSelf(child)) return E_INVALIDARG;
  *action = ::SysAllocString(L"Double-click");
  return S_OK;
}

STDMETHODIMP CAccEditProxy::accDoDefaultAction(VARIANT child) {
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  if (!IsAccChildSelf(child)) return E_INVALIDARG;
  // The handler may delete the control: hold on to this proxy, not to it.
  AddRef();
  m_pControl->OnDefaultAction(m_pControl);
  // Tested again because the handler above may have cleared m_pControl.
  if (m_pControl != nullptr) m_pControl->SetFocus();
  // This may drop the last reference and destroy the proxy, so no member is touched after it.
  Release();
  return S_OK;
}

}  // namespace DuiLib
