// What a screen reader reads of a control of a shown toolkit window: its
// name and its state, through the control's accessibility object.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <string>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/controls/control_ui.h"

// The name, "<no object>" or "<failed>" when there is none to read.
inline std::wstring AccName(DuiLib::CControlUI* control) {
  DuiLib::CAccProxyObject* proxy = control != nullptr ? control->GetAccProxyObject() : nullptr;
  if (proxy == nullptr) return L"<no object>";
  VARIANT self;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  if (proxy->get_accName(self, &name) != S_OK) return L"<failed>";
  std::wstring text = name != nullptr ? name : L"";
  ::SysFreeString(name);
  return text;
}

// The state bits, -1 when they cannot be read.
inline LONG AccState(DuiLib::CControlUI* control) {
  DuiLib::CAccProxyObject* proxy = control != nullptr ? control->GetAccProxyObject() : nullptr;
  VARIANT self;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT state;
  ::VariantInit(&state);
  if (proxy == nullptr || proxy->get_accState(self, &state) != S_OK || state.vt != VT_I4) return -1;
  return state.lVal;
}
