// CChildLayoutUI: a container filled from another layout when initialised.
#include "duilib/layouts/child_layout_ui.h"

#include <cwchar>

#include "duilib/markup/dialog_builder.h"

namespace DuiLib {
namespace {

// Child layouts nest at most this deep, so a layout that holds itself (or a
// loop of layouts) ends in an empty child layout instead of exhausting the
// stack: each level is built and initialised inside the level above. The
// same number bounds the layouts one outermost child layout builds in all,
// so that a layout holding itself twice does not double at every level.
constexpr int kMaxChildLayoutDepth = 16;
int g_childLayoutDepth = 0;   // UI thread only
int g_childLayoutBuilds = 0;  // under the outermost child layout being built

}  // namespace

LPCWSTR CChildLayoutUI::GetClass() const {
  return L"ChildLayoutUI";
}

LPVOID CChildLayoutUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"ChildLayout") == 0) return this;
  return CControlUI::GetInterface(name);
}

// Replaces the control's Init: DoInit is not run and OnInit is not fired.
void CChildLayoutUI::Init() {
  if (m_pstrXMLFile.IsEmpty() || g_childLayoutDepth >= kMaxChildLayoutDepth) return;
  if (g_childLayoutDepth == 0) g_childLayoutBuilds = 0;
  if (g_childLayoutBuilds >= kMaxChildLayoutDepth) return;
  ++g_childLayoutBuilds;
  ++g_childLayoutDepth;
  // The included root is the only child, also when initialised again.
  RemoveAll();
  CDialogBuilder builder;
  CControlUI* root =
      builder.Create(STRINGorID(m_pstrXMLFile.GetData()), nullptr, nullptr, m_pManager, nullptr);
  // Adding initialises the new subtree, and with it any child layout in it.
  if (root == nullptr || !Add(root)) {
    delete root;
    RemoveAll();
  }
  --g_childLayoutDepth;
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
