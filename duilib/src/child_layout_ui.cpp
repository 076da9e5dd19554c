// CChildLayoutUI: a container filled from another layout when initialised.
#include "duilib/child_layout_ui.h"

#include <cwchar>

#include "duilib/dialog_builder.h"

namespace DuiLib {

LPCWSTR CChildLayoutUI::GetClass() const {
  return L"ChildLayoutUI";
}

LPVOID CChildLayoutUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"ChildLayout") == 0) return this;
  return CControlUI::GetInterface(name);
}

// Replaces the control's Init: DoInit is not run and OnInit is not fired.
void CChildLayoutUI::Init() {
  if (m_pstrXMLFile.IsEmpty()) return;
  CDialogBuilder builder;
  CControlUI* root =
      builder.Create(STRINGorID(m_pstrXMLFile.GetData()), nullptr, nullptr, m_pManager, nullptr);
  if (root == nullptr || !Add(root)) {
    delete root;
    RemoveAll();
  }
}

void CChildLayoutUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"xmlfile") == 0) {
    SetChildLayoutXML(value);
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

void CChildLayoutUI::SetChildLayoutXML(CDuiString xml) {
  m_pstrXMLFile = xml;
}
CDuiString CChildLayoutUI::GetChildLayoutXML() {
  return m_pstrXMLFile;
}

}  // namespace DuiLib
