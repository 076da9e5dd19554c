// CMarkup: the toolkit's small XML parser for layout and resource markup.
// The document becomes one wide-character buffer that the parse rewrites in
// place (terminators, decoded entities, blanks); every element is a record
// of offsets into it. No namespaces, DTD, CDATA or numeric references;
// comments, declarations and processing instructions are skipped.
//
// A failed load leaves the markup invalid with one error message and the
// document text at the failure (empty for file and archive failures).
// Documents larger than 4 MiB and elements nested deeper than 1024 levels
// are refused. CMarkupNode is a light value naming one element; it is valid
// while its CMarkup lives and is not reloaded.
#pragma once

#include <windows.h>

#include <vector>

namespace DuiLib {

class CMarkup;

class CMarkupNode {
 public:
  CMarkupNode() = default;

  bool IsValid() const { return m_pOwner != nullptr; }
  CMarkupNode GetParent();
  CMarkupNode GetSibling();
  CMarkupNode GetChild();
  CMarkupNode GetChild(const wchar_t* name);  // case-sensitive
  bool HasSiblings() const;
  bool HasChildren() const;
  const wchar_t* GetName() const;   // null for an invalid node
  const wchar_t* GetValue() const;  // the text before the first child

  // Only the first 64 attributes of an element are seen. Names compare
  // case-sensitively; a missing attribute gives "" (null for an invalid node).
  bool HasAttributes();
  bool HasAttribute(const wchar_t* name);
  int GetAttributeCount();
  const wchar_t* GetAttributeName(int index);
  const wchar_t* GetAttributeValue(int index);
  const wchar_t* GetAttributeValue(const wchar_t* name);
  // Copy at most `max` characters into a buffer of max + 1.
  bool GetAttributeValue(int index, wchar_t* value, SIZE_T max);
  bool GetAttributeValue(const wchar_t* name, wchar_t* value, SIZE_T max);

 private:
  friend class CMarkup;
  enum { MAX_XML_ATTRIBUTES = 64 };
  struct XMLATTRIBUTE {
    ULONG iName;
    ULONG iValue;
  };

  CMarkupNode(CMarkup* owner, int pos) : m_iPos(pos), m_pOwner(owner) {}
  void _MapAttributes();

  int m_iPos = 0;
  int m_nAttributes = 0;
  XMLATTRIBUTE m_aAttributes[MAX_XML_ATTRIBUTES] = {};
  CMarkup* m_pOwner = nullptr;
};

class CMarkup {
  friend class CMarkupNode;

 public:
  enum Encoding { XMLFILE_ENCODING_UTF8 = 0, XMLFILE_ENCODING_UNICODE = 1, XMLFILE_ENCODING_ASNI = 2 };
  static constexpr unsigned long kMaxFileSize = 4 * 1024 * 1024;

  explicit CMarkup(const wchar_t* xml = nullptr);
  ~CMarkup();
  CMarkup(const CMarkup&) = delete;
  CMarkup& operator=(const CMarkup&) = delete;

  bool Load(const wchar_t* xml);
  // Encoding 0 UTF-8 (an optional mark is dropped), 2 the ANSI code page,
  // anything else UTF-16 with a byte-order mark of either order.
  bool LoadFromMem(const unsigned char* data, unsigned long size, int encoding = XMLFILE_ENCODING_UTF8);
  // `name` under the skin folder, or an entry of the skin zip when one is set.
  bool LoadFromFile(const wchar_t* name, int encoding = XMLFILE_ENCODING_UTF8);
  void Release();
  bool IsValid() const { return !m_elements.empty(); }

  void SetPreserveWhitespace(bool preserve = true) { m_bPreserveWhitespace = preserve; }
  void GetLastErrorMessage(wchar_t* message, SIZE_T max) const;
  void GetLastErrorLocation(wchar_t* source, SIZE_T max) const;

  CMarkupNode GetRoot();

 private:
  struct XMLELEMENT {
    ULONG iStart;
    ULONG iChild;
    ULONG iNext;
    ULONG iParent;
    ULONG iData;
  };

  bool _Parse();
  bool _Parse(wchar_t*& text, ULONG parent, int depth);
  bool _ParseAttributes(wchar_t*& text);
  bool _ParseData(wchar_t*& text, wchar_t*& dest, wchar_t end);
  void _ParseMetaChar(wchar_t*& text, wchar_t*& dest);
  bool _ReserveElement(ULONG& index);
  bool _Failed(const wchar_t* message, const wchar_t* location = nullptr);
  bool _LoadFromZip(const wchar_t* name, std::vector<unsigned char>& bytes);
  bool _LoadFromDisk(const wchar_t* path, std::vector<unsigned char>& bytes);

  std::vector<wchar_t> m_text;  // the document, terminated, rewritten by the parse
  std::vector<XMLELEMENT> m_elements;
  wchar_t m_szErrorMsg[100] = {};
  wchar_t m_szErrorXML[50] = {};
  bool m_bPreserveWhitespace = true;
};

}  // namespace DuiLib
