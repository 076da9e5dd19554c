// CAccLabelProxy and CAccLinkProxy: labels and texts for screen readers.
#include "duilib/accessibility/acc_label_proxy.h"

#include "duilib/controls/label_ui.h"
#include "duilib/controls/text_ui.h"

namespace DuiLib {
namespace {

CLabelUI* AsLabel(CControlUI* control) {
  return control != nullptr ? static_cast<CLabelUI*>(control->GetInterface(L"Label")) : nullptr;
}

CTextUI* AsText(CControlUI* control) {
  return control != nullptr ? static_cast<CTextUI*>(control->GetInterface(L"Text")) : nullptr;
}

}  // namespace

// Drops each span from an opening bracket to the next closing one, brackets included: "a<b>c"
// becomes "ac". Spans do not nest, so "{a{b}c}" leaves "c}" because the first closing bracket ends
// the span.
std::wstring StripBracketed(const std::wstring& text, wchar_t open, wchar_t close) {
  std::wstring result;
  result.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = text.find(open, pos);
    const size_t end = start == std::wstring::npos ? std::wstring::npos : text.find(close, start + 1);
    // True when no opening bracket is left and also when one is not closed; the rest is then kept
    // as it stands, so "a<b" stays whole.
    if (end == std::wstring::npos) {
      result.append(text, pos, std::wstring::npos);
      break;
    }
    result.append(text, pos, start - pos);
    // Continuing past the closing bracket makes the loop advance on each round, even for an empty
    // pair.
    pos = end + 1;
  }
  return result;
}

// Label --------------------------------------------------------------------------

STDMETHODIMP CAccLabelProxy::get_accRole(VARIANT child, VARIANT* role) {
  if (AsLabel(m_pControl) == nullptr) return CAccProxyObject::get_accRole(child, role);
  return AnswerKindRole(child, role,
                        m_eLabelType == ACC_LABEL_ALERT ? ROLE_SYSTEM_ALERT : ROLE_SYSTEM_STATICTEXT);
}

// Adds to the base's state bits according to the label type; a control that is no label keeps the
// base state.
DWORD CAccLabelProxy::GetControlStatus(CControlUI* control) {
  DWORD state = CAccProxyObject::GetControlStatus(control);
  if (AsLabel(control) == nullptr) return state;
  if (m_eLabelType == ACC_LABEL_ALERT) state |= STATE_SYSTEM_ALERT_LOW;
  // This type reports focus whatever the control's real focus is.
  if (m_eLabelType == ACC_LABEL_ALWAYS_FOCUSED) state |= STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED;
  return state;
}

// Reads the text as displayed by the label rather than the base's control text.
CDuiString CAccLabelProxy::GetControlText() {
  CLabelUI* label = AsLabel(m_pControl);
  if (label == nullptr) return CAccProxyObject::GetControlText();
  return CDuiString(label->GetDisplayText().c_str());
}

// Link ----------------------------------------------------------------------------

STDMETHODIMP CAccLinkProxy::get_accRole(VARIANT child, VARIANT* role) {
  CTextUI* text = AsText(m_pControl);
  if (text == nullptr) return CAccLabelProxy::get_accRole(child, role);
  // A text is announced as a link once it holds at least one link item, otherwise as static text.
  return AnswerKindRole(child, role,
                        text->GetLinkItemCount() > 0 ? ROLE_SYSTEM_LINK : ROLE_SYSTEM_STATICTEXT);
}

CDuiString CAccLinkProxy::GetControlText() {
  CTextUI* text = AsText(m_pControl);
  // Without HTML display, brackets are ordinary characters, so the label's text is returned
  // unstripped.
  if (text == nullptr || !text->IsShowHtml()) return CAccLabelProxy::GetControlText();
  // Braced spans go first, then angle-bracketed ones: "{x}Go <b>now" is read as "Go now". The
  // order matters when they mix, since an angle bracket inside braces is gone before the second
  // pass.
  const std::wstring shown = StripBracketed(StripBracketed(text->GetDisplayText(), L'{', L'}'), L'<', L'>');
  return CDuiString(shown.c_str());
}

}  // namespace DuiLib
