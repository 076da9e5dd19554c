/*
 * Turns markup from a string, memory, disk or a skin archive into a flat table of elements over
 * one text buffer. Every load ends in _Parse, which decodes entities in place and writes
 * terminators into m_text, so names and values can be handed out as plain strings without copies.
 * Elements refer to each other by index, with 0 meaning none. A CMarkupNode is just an owner and
 * an index, so a new load or Release invalidates earlier nodes and their strings. Attributes are
 * not kept in the table: each node finds them again in its tag's text on first use.
 */
#include "duilib/markup/markup.h"

#include <climits>
#include <cwchar>
#include <new>

#include "duilib/core/whole_file.h"
#include "duilib/markup/skin_zip.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// Calls of _Parse at depths 0 to 1024 are accepted; the next one fails the load.
constexpr int kMaxDepth = 1024;

// Excludes 0, so loops that skip blanks stop at the terminator without a check of their own.
bool IsBlank(wchar_t ch) {
  return ch > 0 && ch <= 32;
}

template <typename Char>
void SkipWhitespace(Char*& text) {
  while (IsBlank(*text)) ++text;
}

// A hyphen is not part of a name: an attribute written a-b stops after a, and the load then fails
// for want of an equals sign.
template <typename Char>
void SkipIdentifier(Char*& text) {
  while (*text == L'_' || *text == L':' || ::iswalnum(*text)) ++text;
}

// Copies at most max characters and then a terminator, so the target needs max + 1 elements: max 3
// turns abcd into abc. A null target is ignored.
void CopyCut(wchar_t* target, SIZE_T max, const wchar_t* source) {
  if (target == nullptr) return;
  SIZE_T length = 0;
  while (length < max && source[length] != L'\0') {
    target[length] = source[length];
    ++length;
  }
  target[length] = L'\0';
}

}  // namespace

// The result of Load is dropped here. After a failure the document is empty and GetRoot gives an
// invalid node.
CMarkup::CMarkup(const wchar_t* xml) {
  if (xml != nullptr) Load(xml);
}

CMarkup::~CMarkup() {
  Release();
}

void CMarkup::Release() {
  // Swapping with a temporary gives the memory back, which clear would not do. The error texts are
  // left alone, so they can still be read after a failed load.
  std::vector<wchar_t>().swap(m_text);
  std::vector<XMLELEMENT>().swap(m_elements);
}

// The old text is freed before the new one is copied, so xml must not point into this markup's own
// buffer.
bool CMarkup::Load(const wchar_t* xml) {
  Release();
  if (xml == nullptr) return false;
  // The extra element copies the terminator, on which every scan in the parser relies.
  m_text.assign(xml, xml + ::wcslen(xml) + 1);
  if (!_Parse()) {
    Release();
    return false;
  }
  return true;
}

// Converts the bytes to wide characters in m_text and parses them there; data is not needed after
// the call. Any encoding other than the two named here is read as UTF-16.
bool CMarkup::LoadFromMem(const unsigned char* data, unsigned long size, int encoding) {
  Release();
  if (data == nullptr) return false;
  if (encoding == XMLFILE_ENCODING_UTF8 || encoding == XMLFILE_ENCODING_ASNI) {
    const UINT codePage = encoding == XMLFILE_ENCODING_UTF8 ? CP_UTF8 : CP_ACP;
    if (encoding == XMLFILE_ENCODING_UTF8 && size >= 3 && data[0] == 0xEF && data[1] == 0xBB &&
        data[2] == 0xBF) {
      data += 3;
      size -= 3;
    }
    // The conversion call takes its length as an int, so a larger size could not be passed on.
    if (size > static_cast<unsigned long>(INT_MAX)) return _Failed(L"");
    const auto* bytes = reinterpret_cast<const char*>(data);
    // The first call only measures. Empty input also gives 0 and is refused here.
    const int length = ::MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(size), nullptr, 0);
    if (length <= 0) return _Failed(L"");
    // The length was given explicitly, so the converted text has no terminator; the extra zeroed
    // element supplies it.
    m_text.assign(static_cast<size_t>(length) + 1, L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(size), m_text.data(), length);
  } else {
    if (size < 2) return _Failed(L"");
    // The byte order mark is required, as nothing else tells which byte of a pair comes first.
    const bool littleEndian = data[0] == 0xFF && data[1] == 0xFE;
    const bool bigEndian = data[0] == 0xFE && data[1] == 0xFF;
    if (!littleEndian && !bigEndian) return _Failed(L"");
    // Takes off the mark and drops an odd last byte: both 10 and 11 bytes give 4 characters.
    const size_t count = size / 2 - 1;
    m_text.assign(count + 1, L'\0');
    for (size_t i = 0; i < count; ++i) {
      const unsigned char first = data[2 + 2 * i];
      const unsigned char second = data[3 + 2 * i];
      m_text[i] = static_cast<wchar_t>(littleEndian ? first | (second << 8) : (first << 8) | second);
    }
  }
  if (!_Parse()) {
    Release();
    return false;
  }
  return true;
}

bool CMarkup::LoadFromFile(const wchar_t* name, int encoding) {
  Release();
  if (name == nullptr) return _Failed(L"Error opening file");
  std::vector<unsigned char> bytes;
  // The resource path goes in front of a disk file's name; an archive entry is looked up by the
  // bare name.
  const bool read = CPaintManagerUI::GetResourceZip().IsEmpty()
                        ? _LoadFromDisk(CPaintManagerUI::GetResourcePath() + name, bytes)
                        : _LoadFromZip(name, bytes);
  if (!read) return false;
  return LoadFromMem(bytes.data(), static_cast<unsigned long>(bytes.size()), encoding);
}

bool CMarkup::_LoadFromDisk(const wchar_t* path, std::vector<unsigned char>& bytes) {
  switch (ReadWholeFile(path, FILE_SHARE_READ, kMaxFileSize, bytes)) {
    case WholeFileRead::kRead:
      return true;
    case WholeFileRead::kCannotOpen:
      return _Failed(L"Error opening file");
    case WholeFileRead::kEmpty:
      return _Failed(L"File is empty");
    case WholeFileRead::kTooLarge:
      return _Failed(L"File too large");
    case WholeFileRead::kNoMemory:
      return _Failed(L"Allocate Memory Fail");
    case WholeFileRead::kShortRead:
      // A short read leaves the switch for the general message below, as would any value not
      // listed.
      break;
  }
  return _Failed(L"Could not read file");
}

bool CMarkup::_LoadFromZip(const wchar_t* name, std::vector<unsigned char>& bytes) {
  HSKINZIP zip = nullptr;
  UniqueSkinZip opened;  // an archive opened for this call only
  if (CPaintManagerUI::IsCachedResourceZip()) {
    // The cached handle is only borrowed. The other branch's archive belongs to opened and is
    // closed on every return.
    zip = CPaintManagerUI::GetResourceZipHandle();
  } else {
    opened.reset(OpenSkinZip(CPaintManagerUI::GetResourcePath() + CPaintManagerUI::GetResourceZip()));
    zip = opened.get();
  }
  if (zip == nullptr) return _Failed(L"Error opening zip file");

  unsigned long long size = 0;
  if (LocateSkinZipEntry(zip, name, size) != SkinZipEntry::kFound)
    return _Failed(L"Could not find ziped file");
  // The size comes from the archive entry, so it is checked before it decides how much memory to
  // allocate.
  if (size == 0) return _Failed(L"File is empty");
  if (size > kMaxFileSize) return _Failed(L"File too large");
  try {
    bytes.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return _Failed(L"Allocate Memory Fail");
  }
  if (!ExtractSkinZipEntry(zip, bytes)) return _Failed(L"Could not unzip file");
  return true;
}

void CMarkup::GetLastErrorMessage(wchar_t* message, SIZE_T max) const {
  CopyCut(message, max, m_szErrorMsg);
}

void CMarkup::GetLastErrorLocation(wchar_t* source, SIZE_T max) const {
  CopyCut(source, max, m_szErrorXML);
}

CMarkupNode CMarkup::GetRoot() {
  // Element 0 is the sentinel made by _Parse, so a document with content has at least two entries
  // and its root is number 1.
  if (m_elements.size() < 2) return CMarkupNode();
  return CMarkupNode(this, 1);
}

// Returns false so that a caller can record the error and leave in one statement. The location is
// the text from the point of failure, cut to 49 characters.
bool CMarkup::_Failed(const wchar_t* message, const wchar_t* location) {
  CopyCut(m_szErrorMsg, 99, message);
  CopyCut(m_szErrorXML, 49, location != nullptr ? location : L"");
  return false;
}

// Appends a zeroed element, which therefore starts with no parent, sibling or child. Growth can
// move the table, so callers keep indices and not references across this call.
bool CMarkup::_ReserveElement(ULONG& index) {
  if (m_elements.size() >= m_elements.capacity()) {
    const size_t capacity = m_elements.capacity();
    try {
      // Grows by half plus 500, so capacities requested run 500, 1250 and on. With room reserved,
      // the append below does not allocate.
      m_elements.reserve(capacity + capacity / 2 + 500);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  index = static_cast<ULONG>(m_elements.size());
  m_elements.push_back(XMLELEMENT{});
  return true;
}

bool CMarkup::_Parse() {
  m_elements.clear();
  ULONG sentinel = 0;
  // Takes index 0, which leaves 0 free to mean no element in every link.
  if (!_ReserveElement(sentinel)) return _Failed(L"Allocate Memory Fail");
  m_szErrorMsg[0] = L'\0';
  m_szErrorXML[0] = L'\0';
  wchar_t* text = m_text.data();
  return _Parse(text, 0, 0);
}

// Parses the siblings of one level. It returns true with text at a closing tag, which the call
// that opened the element consumes, or at the end of the document.
bool CMarkup::_Parse(wchar_t*& text, ULONG parent, int depth) {
  if (text == nullptr) return false;
  // Each level is one call: a limit keeps a hostile document off the stack's end.
  if (depth > kMaxDepth) return _Failed(L"Element nesting too deep", text);
  SkipWhitespace(text);
  ULONG previous = 0;
  for (;;) {
    // The text may end at the top level or directly inside the root. Deeper down the terminator
    // fails the bracket test below as a missing start tag.
    if (*text == L'\0' && parent <= 1) return true;
    SkipWhitespace(text);
    if (*text != L'<') return _Failed(L"Expected start tag", text);
    if (text[1] == L'/') return true;
    *text++ = L'\0';
    SkipWhitespace(text);
    if (*text == L'!' || *text == L'?') {
      const wchar_t close = *text == L'!' ? L'-' : L'?';
      while (*text != L'\0' && !(text[0] == close && text[1] == L'>')) ++text;
      if (*text != L'\0') text += 2;
      SkipWhitespace(text);
      continue;
    }
    SkipWhitespace(text);

    ULONG position = 0;
    if (!_ReserveElement(position)) return _Failed(L"Allocate Memory Fail");
    // Stored as an offset from the start of the buffer, like iData, and turned into a pointer by
    // the node methods.
    m_elements[position].iStart = static_cast<ULONG>(text - m_text.data());
    m_elements[position].iParent = parent;
    // Later siblings hang on the one before; only the first is entered as the parent's child. The
    // root has neither link and is found by its index.
    if (previous != 0) {
      m_elements[previous].iNext = position;
    } else if (parent > 0) {
      m_elements[parent].iChild = position;
    }
    previous = position;

    wchar_t* name = text;
    SkipIdentifier(text);
    // The name is not terminated yet, because this character may be the bracket or slash that the
    // steps below still have to recognise.
    wchar_t* nameEnd = text;
    if (*text == L'\0') return _Failed(L"Error parsing element name", text);
    if (!_ParseAttributes(text)) return false;
    SkipWhitespace(text);
    if (text[0] == L'/' && text[1] == L'>') {
      // Points at the slash, which becomes a terminator, so the value is empty. The same offset
      // marks where _MapAttributes must stop.
      m_elements[position].iData = static_cast<ULONG>(text - m_text.data());
      *text = L'\0';
      text += 2;
    } else {
      if (*text != L'>') return _Failed(L"Expected start-tag closing", text);
      m_elements[position].iData = static_cast<ULONG>(++text - m_text.data());
      // Decoding never lengthens the text, so dest can trail text through the same buffer.
      wchar_t* dest = text;
      if (!_ParseData(text, dest, L'<')) return false;
      if (*text == L'\0' && parent <= 1) {
        // Left open at the end of the document: accepted, with its name and
        // text terminated like those of a closed element.
        *dest = L'\0';
        *nameEnd = L'\0';
        return true;
      }
      if (*text != L'<') return _Failed(L"Expected end-tag start", text);
      if (text[0] == L'<' && text[1] != L'/') {
        // Comes back with text at this element's closing tag or at the end of the document. Text
        // after the first child is not accepted, since that level expects a tag.
        if (!_Parse(text, position, depth + 1)) return false;
      }
      // The value is the text before the first child or the closing tag;
      // `dest` lies at or before that tag's '<', so the '<' is ended first.
      if (text[0] == L'<' && text[1] == L'/') {
        *text = L'\0';
        *dest = L'\0';
        text += 2;
        SkipWhitespace(text);
        const size_t nameLength = static_cast<size_t>(nameEnd - name);
        // Compares only as many characters as the opening name has. For an element ab, a closing
        // name abc passes here and is refused at the c, which is not a bracket.
        if (::wcsncmp(text, name, nameLength) != 0) return _Failed(L"Unmatched closing tag", text);
        text += nameLength;
        SkipWhitespace(text);
        if (*text != L'>') {
          // Reported after the offending character, never past the terminator.
          return _Failed(L"Unmatched closing tag", *text != L'\0' ? text + 1 : text);
        }
        ++text;
      } else {
        *dest = L'\0';  // children ran to the end of the document
      }
    }
    *nameEnd = L'\0';
    // Needed before the loop's end test, which looks for the terminator without skipping blanks
    // first.
    SkipWhitespace(text);
  }
}

// Checks each name and value and leaves them as terminated strings, with the opening quote kept in
// front of each value. _MapAttributes depends on exactly that form.
bool CMarkup::_ParseAttributes(wchar_t*& text) {
  // "<name/>" has no attributes: the '/' stays for the caller.
  if (*text == L'>' || *text == L'/') return true;
  *text++ = L'\0';
  SkipWhitespace(text);
  while (*text != L'\0' && *text != L'>' && *text != L'/') {
    SkipIdentifier(text);
    wchar_t* identifierEnd = text;
    SkipWhitespace(text);
    // When the equals sign directly follows the name, the two writes below hit the same character,
    // so the terminator has to be written second.
    if (*text != L'=') return _Failed(L"Error while parsing attributes", text);
    *text++ = L' ';
    *identifierEnd = L'\0';
    SkipWhitespace(text);
    if (*text != L'"') return _Failed(L"Expected attribute value", *text != L'\0' ? text + 1 : text);
    ++text;
    wchar_t* dest = text;
    if (!_ParseData(text, dest, L'"')) return false;
    if (*text == L'\0') return _Failed(L"Error while parsing attribute string", text);
    *dest = L'\0';
    // If decoding shortened the value, the old closing quote is still there and is blanked. If
    // not, the terminator has just replaced it and must stay. For a&lt;b the value shrinks from 6
    // characters to 3.
    if (text != dest) *text = L' ';
    ++text;
    SkipWhitespace(text);
  }
  return true;
}

// Copies text to dest up to the unescaped end character, decoding entities. Unless whitespace is
// preserved, blanks following a space are dropped, so a run begun by a space becomes that one
// space.
bool CMarkup::_ParseData(wchar_t*& text, wchar_t*& dest, wchar_t end) {
  while (*text != L'\0' && *text != end) {
    if (*text == L'&') {
      while (*text == L'&') _ParseMetaChar(++text, dest);
      // An entity may be the last thing in the data; without this test the end character would be
      // copied as content.
      if (*text == end || *text == L'\0') break;
    }
    if (*text == L' ') {
      *dest++ = *text++;
      if (!m_bPreserveWhitespace) SkipWhitespace(text);
    } else {
      *dest++ = *text++;
    }
  }
  // Blanks keep the attribute walk aligned over text that decoding shortened.
  for (wchar_t* fill = dest + 1; fill < text; ++fill) *fill = L' ';
  return true;
}

// Called with text just after the ampersand. One character is written for a known entity;
// otherwise the ampersand itself is kept and the rest is read as ordinary text, so &nbsp; stays as
// written.
void CMarkup::_ParseMetaChar(wchar_t*& text, wchar_t*& dest) {
  struct Entity {
    const wchar_t* name;
    size_t length;
    wchar_t character;
  };
  static const Entity kEntities[] = {
      {L"amp;", 4, L'&'}, {L"lt;", 3, L'<'}, {L"gt;", 3, L'>'}, {L"quot;", 5, L'"'}, {L"apos;", 5, L'\''},
  };
  for (const Entity& entity : kEntities) {
    // wcsncmp stops at the terminator, so a short tail is never overrun.
    if (::wcsncmp(text, entity.name, entity.length) == 0) {
      *dest++ = entity.character;
      // The length includes the semicolon, so an entity without one is not recognised.
      text += entity.length;
      return;
    }
  }
  *dest++ = L'&';
}

// CMarkupNode

CMarkupNode CMarkupNode::GetParent() {
  if (m_pOwner == nullptr) return CMarkupNode();
  const ULONG position = m_pOwner->m_elements[m_iPos].iParent;
  // Top-level elements have parent 0, the sentinel, which is never handed out as a node.
  if (position == 0) return CMarkupNode();
  return CMarkupNode(m_pOwner, static_cast<int>(position));
}

CMarkupNode CMarkupNode::GetSibling() {
  if (m_pOwner == nullptr) return CMarkupNode();
  const ULONG position = m_pOwner->m_elements[m_iPos].iNext;
  if (position == 0) return CMarkupNode();
  return CMarkupNode(m_pOwner, static_cast<int>(position));
}

// Looks forward only: the last of several siblings answers false.
bool CMarkupNode::HasSiblings() const {
  return m_pOwner != nullptr && m_pOwner->m_elements[m_iPos].iNext > 0;
}

CMarkupNode CMarkupNode::GetChild() {
  if (m_pOwner == nullptr) return CMarkupNode();
  const ULONG position = m_pOwner->m_elements[m_iPos].iChild;
  if (position == 0) return CMarkupNode();
  return CMarkupNode(m_pOwner, static_cast<int>(position));
}

// Finds the first direct child with exactly this name; deeper levels are not searched.
CMarkupNode CMarkupNode::GetChild(const wchar_t* name) {
  if (m_pOwner == nullptr || name == nullptr) return CMarkupNode();
  for (ULONG position = m_pOwner->m_elements[m_iPos].iChild; position != 0;
       position = m_pOwner->m_elements[position].iNext) {
    if (::wcscmp(m_pOwner->m_text.data() + m_pOwner->m_elements[position].iStart, name) == 0) {
      return CMarkupNode(m_pOwner, static_cast<int>(position));
    }
  }
  return CMarkupNode();
}

bool CMarkupNode::HasChildren() const {
  return m_pOwner != nullptr && m_pOwner->m_elements[m_iPos].iChild != 0;
}

const wchar_t* CMarkupNode::GetName() const {
  if (m_pOwner == nullptr) return nullptr;
  return m_pOwner->m_text.data() + m_pOwner->m_elements[m_iPos].iStart;
}

// Gives the decoded text before the first child, or an empty string for a self-closed element.
const wchar_t* CMarkupNode::GetValue() const {
  if (m_pOwner == nullptr) return nullptr;
  return m_pOwner->m_text.data() + m_pOwner->m_elements[m_iPos].iData;
}

const wchar_t* CMarkupNode::GetAttributeName(int index) {
  if (m_pOwner == nullptr) return nullptr;
  // A count of 0 also means not mapped yet, so a node without attributes repeats the short scan on
  // each call.
  if (m_nAttributes == 0) _MapAttributes();
  if (index < 0 || index >= m_nAttributes) return L"";
  return m_pOwner->m_text.data() + m_aAttributes[index].iName;
}

const wchar_t* CMarkupNode::GetAttributeValue(int index) {
  if (m_pOwner == nullptr) return nullptr;
  if (m_nAttributes == 0) _MapAttributes();
  if (index < 0 || index >= m_nAttributes) return L"";
  return m_pOwner->m_text.data() + m_aAttributes[index].iValue;
}

// A missing attribute and an empty one both give an empty string; HasAttribute or the overload
// with a buffer tells them apart. With duplicates the first one wins.
const wchar_t* CMarkupNode::GetAttributeValue(const wchar_t* name) {
  if (m_pOwner == nullptr) return nullptr;
  if (m_nAttributes == 0) _MapAttributes();
  if (name == nullptr) return L"";
  for (int i = 0; i < m_nAttributes; ++i) {
    if (::wcscmp(m_pOwner->m_text.data() + m_aAttributes[i].iName, name) == 0) {
      return m_pOwner->m_text.data() + m_aAttributes[i].iValue;
    }
  }
  return L"";
}

bool CMarkupNode::GetAttributeValue(int index, wchar_t* value, SIZE_T max) {
  if (m_pOwner == nullptr) return false;
  if (m_nAttributes == 0) _MapAttributes();
  if (index < 0 || index >= m_nAttributes) return false;
  CopyCut(value, max, m_pOwner->m_text.data() + m_aAttributes[index].iValue);
  return true;
}

bool CMarkupNode::GetAttributeValue(const wchar_t* name, wchar_t* value, SIZE_T max) {
  if (m_pOwner == nullptr) return false;
  if (m_nAttributes == 0) _MapAttributes();
  if (name == nullptr) return false;
  for (int i = 0; i < m_nAttributes; ++i) {
    if (::wcscmp(m_pOwner->m_text.data() + m_aAttributes[i].iName, name) == 0) {
      CopyCut(value, max, m_pOwner->m_text.data() + m_aAttributes[i].iValue);
      return true;
    }
  }
  return false;
}

int CMarkupNode::GetAttributeCount() {
  if (m_pOwner == nullptr) return 0;
  if (m_nAttributes == 0) _MapAttributes();
  return m_nAttributes;
}

bool CMarkupNode::HasAttributes() {
  return GetAttributeCount() > 0;
}

bool CMarkupNode::HasAttribute(const wchar_t* name) {
  if (m_pOwner == nullptr || name == nullptr) return false;
  if (m_nAttributes == 0) _MapAttributes();
  for (int i = 0; i < m_nAttributes; ++i) {
    if (::wcscmp(m_pOwner->m_text.data() + m_aAttributes[i].iName, name) == 0) return true;
  }
  return false;
}

// Rebuilds the attribute offsets from the tag as _ParseAttributes left it. For b="1" c="2" it
// finds b, a terminator, a quote, 1, a terminator, a blank, and the same again for c.
void CMarkupNode::_MapAttributes() {
  m_nAttributes = 0;
  const wchar_t* base = m_pOwner->m_text.data();
  const wchar_t* text = base + m_pOwner->m_elements[m_iPos].iStart;
  const wchar_t* end = base + m_pOwner->m_elements[m_iPos].iData;
  // Every step stays within the element's tag, between its name and its data.
  auto stepPastString = [end](const wchar_t*& at) {
    while (at < end && *at != L'\0') ++at;
    if (at < end) ++at;
  };
  auto skipBlanks = [end](const wchar_t*& at) {
    while (at < end && IsBlank(*at)) ++at;
  };
  stepPastString(text);
  while (text < end) {
    skipBlanks(text);
    const wchar_t* name = text;
    stepPastString(text);
    skipBlanks(text);
    // A name must be followed by a quoted value. The closing bracket left at the end of a tag
    // fails this test and ends the walk.
    if (text >= end || *text != L'"') return;
    ++text;
    m_aAttributes[m_nAttributes].iName = static_cast<ULONG>(name - base);
    m_aAttributes[m_nAttributes].iValue = static_cast<ULONG>(text - base);
    // Attributes beyond the array's size are left out without an error.
    if (++m_nAttributes >= MAX_XML_ATTRIBUTES) return;
    stepPastString(text);
  }
}

}  // namespace DuiLib
