// CAccLabelProxy: the accessibility object of a label (static text, or an
// alert, or a text that always reports the focus); CAccLinkProxy: that of a
// text control, a link while it has links.
#pragma once

#include <string>

#include "duilib/accessibility/acc_proxy_object.h"

namespace DuiLib {

class CAccLabelProxy : public CAccProxyObject {
 public:
  enum ACC_LABEL_PROXY_TYPE {
    ACC_LABEL_PLAIN = 0,
    ACC_LABEL_ALERT = 1,           // role alert, state ALERT_LOW
    ACC_LABEL_ALWAYS_FOCUSED = 2,  // states FOCUSABLE and FOCUSED
  };

  void SetLabelProxyType(ACC_LABEL_PROXY_TYPE type) { m_eLabelType = type; }
  ACC_LABEL_PROXY_TYPE GetLabelProxyType() const { return m_eLabelType; }

  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  DWORD GetControlStatus(CControlUI* control) override;
  // The label's display text.
  CDuiString GetControlText() override;

 private:
  ACC_LABEL_PROXY_TYPE m_eLabelType = ACC_LABEL_PLAIN;
};

class CAccLinkProxy : public CAccLabelProxy {
 public:
  // A link while the text has links, else static text.
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  // With inline markup the display text without what lies in {...} and
  // <...>; else the label's.
  CDuiString GetControlText() override;
};

// `text` without every run from an opening to the next closing bracket
// (both included; runs do not nest); an opening bracket without a closing
// one after it is kept with the rest.
std::wstring StripBracketed(const std::wstring& text, wchar_t open, wchar_t close);

}  // namespace DuiLib
