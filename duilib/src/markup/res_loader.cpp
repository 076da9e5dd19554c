// CResLoader: the global resource markup ("GlobalRes") into the resource
// manager's image cache and global fonts.
#include "duilib/markup/res_loader.h"

#include <cwchar>

#include "../core/attribute_values.h"
#include "duilib/drawing/res_manager.h"

namespace DuiLib {

using namespace attribute_values;

// A string goes straight to the parser or to a file, while an id is looked up as a resource of the
// given type. The instance check comes first and so applies to strings as well.
bool CResLoader::LoadRes(STRINGorID xml, LPCWSTR type) {
  if (m_hResInstance == nullptr) return false;
  if (!xml.IsId()) {
    if (xml.m_lpstr == nullptr) return false;
    // The first character decides: "<GlobalRes/>" is parsed in place, while "res.xml" is opened as
    // a UTF-8 file.
    if (*xml.m_lpstr == L'<') return m_xml.Load(xml.m_lpstr);
    return m_xml.LoadFromFile(xml.m_lpstr, CMarkup::XMLFILE_ENCODING_UTF8);
  }
  HRSRC resource = ::FindResourceW(m_hResInstance, xml.m_lpstr, type);
  if (resource == nullptr) return false;
  HGLOBAL loaded = ::LoadResource(m_hResInstance, resource);
  if (loaded == nullptr) return false;
  const BYTE* bytes = static_cast<const BYTE*>(::LockResource(loaded));
  if (bytes == nullptr) return false;
  return m_xml.LoadFromMem(bytes, ::SizeofResource(m_hResInstance, resource), CMarkup::XMLFILE_ENCODING_UTF8);
}

// Works on whatever LoadRes left in m_xml, so it has to run after it. A missing root or another
// root name ends it with nothing registered.
void CResLoader::ParseRes() {
  CMarkupNode root = m_xml.GetRoot();
  if (!root.IsValid() || wcscmp(root.GetName(), L"GlobalRes") != 0) return;
  for (CMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
    LPCWSTR name = node.GetName();
    if (wcscmp(name, L"Image") == 0) {
      LPCWSTR imageName = node.GetAttributeValue(L"name");
      LPCWSTR restype = node.GetAttributeValue(L"restype");
      DWORD mask = ToColor(node.GetAttributeValue(L"mask"));
      // An image without a name is skipped. Dereferencing without a null test relies on
      // GetAttributeValue returning a string even for an absent attribute.
      if (*imageName != L'\0') {
        CResManager::AddImage(m_hResInstance, imageName, *restype != L'\0' ? restype : nullptr, mask);
      }
    } else if (wcscmp(name, L"Font") == 0) {
      LPCWSTR id = node.GetAttributeValue(L"id");
      LPCWSTR face = node.GetAttributeValue(L"name");
      // 12 applies only when the attribute is absent; a size that is present goes through ReadInt,
      // whatever it holds.
      int size = node.HasAttribute(L"size") ? ReadInt(node.GetAttributeValue(L"size")) : 12;
      bool bold = ReadBool(node.GetAttributeValue(L"bold"));
      bool underline = ReadBool(node.GetAttributeValue(L"underline"));
      bool italic = ReadBool(node.GetAttributeValue(L"italic"));
      if (*id != L'\0') CResManager::AddGlobalFont(id, face, size, bold, underline, italic);
    }
    // "Class" and "Color" are recognised and carry nothing yet; others are ignored.
  }
}

}  // namespace DuiLib
