// CChildLayoutUI: a container filled, when it is initialised, from another
// layout (a file name or inline markup).
#pragma once

#include <windows.h>

#include "duilib/layouts/container_ui.h"

namespace DuiLib {

class CChildLayoutUI : public CContainerUI {
 public:
  CChildLayoutUI() = default;
  ~CChildLayoutUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;

  void Init() override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void SetChildLayoutXML(CDuiString xml);
  CDuiString GetChildLayoutXML();

 private:
  CDuiString m_pstrXMLFile;
};

}  // namespace DuiLib
