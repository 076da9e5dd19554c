/*
 * Holds font definitions in a list of containers, each of which supplies fonts at a requested
 * scale. A lookup by id name, by definition or by index first settles on a container, then asks it
 * for a font, and the handle or metrics come from that font. The public index is the container's
 * position in the list with the top four bits set. Positions must therefore stay put: containers
 * are appended at the end and leave only together, in RemoveAll.
 */
#include "duilib/drawing/font_manager.h"

#include "duilib/core/value_parsers.h"

namespace DuiLib {
namespace {

// These four bits mark an index as global and leave 28 bits for the position.
constexpr unsigned kGlobalBits = 0xF0000000u;

// Position 2 becomes 0xF0000002, which is negative as an int. Test an index with IsGlobalFont, not
// by its sign.
int ToGlobalIndex(size_t position) {
  return static_cast<int>(static_cast<unsigned>(position) | kGlobalBits);
}

}  // namespace

// The value -1 has to be excluded by hand: as unsigned it is 0xFFFFFFFF and would pass the range
// test, yet the lookups return it for "not found".
bool CFontManager::IsGlobalFont(int index) {
  return index != -1 && static_cast<unsigned>(index) > 0xEFFFFFFFu;
}

int CFontManager::ConvertIndex(int index) {
  return IsGlobalFont(index) ? (index & 0x0FFFFFFF) : -1;
}

// The list owns the new container until RemoveAll. Equal definitions are not looked for here; the
// GetFontContainer overload that takes a face does that before it calls this.
CGlobalFontContainer* CFontManager::AddGlobalFont(LPCWSTR idName, LPCWSTR face, int size, bool bold,
                                                  bool underline, bool italic) {
  auto* container = new CGlobalFontContainer();
  container->m_sIdName = idName;
  container->m_sFontName = face;
  container->m_iSize = size;
  container->m_bBold = bold;
  container->m_bUnderline = underline;
  container->m_bItalic = italic;
  m_fonts.push_back(container);
  return container;
}

// Ids are compared without regard to case, and the first match wins if two containers share one.
int CFontManager::GetFontIndex(LPCWSTR idName) const {
  for (size_t i = 0; i < m_fonts.size(); ++i) {
    if (IsEqualNoCase(m_fonts[i]->m_sIdName, idName != nullptr ? idName : L"")) return ToGlobalIndex(i);
  }
  return -1;
}

int CFontManager::FindContainer(LPCWSTR face, int size, bool bold, bool underline, bool italic) const {
  for (size_t i = 0; i < m_fonts.size(); ++i) {
    const CGlobalFontContainer* c = m_fonts[i];
    if (IsEqualNoCase(c->m_sFontName, face != nullptr ? face : L"") && c->m_iSize == size &&
        c->m_bBold == bold && c->m_bUnderline == underline && c->m_bItalic == italic) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int CFontManager::GetFontIndex(LPCWSTR face, int size, bool bold, bool underline, bool italic) const {
  const int position = FindContainer(face, size, bold, underline, italic);
  return position < 0 ? -1 : ToGlobalIndex(static_cast<size_t>(position));
}

int CFontManager::GetFontIndex(HFONT font) const {
  for (size_t i = 0; i < m_fonts.size(); ++i) {
    if (m_fonts[i]->HasFont(font)) return ToGlobalIndex(i);
  }
  return -1;
}

CGlobalFontContainer* CFontManager::GetFontContainer(LPCWSTR idName) const {
  return GetFontContainer(GetFontIndex(idName));
}

// An index of -1 stays -1 through ConvertIndex and yields nullptr, so the id name overload can
// pass on a failed search without a check of its own.
CGlobalFontContainer* CFontManager::GetFontContainer(int index) const {
  const int position = ConvertIndex(index);
  if (position < 0 || position >= static_cast<int>(m_fonts.size())) return nullptr;
  return m_fonts[static_cast<size_t>(position)];
}

CGlobalFontContainer* CFontManager::GetFontContainer(const CGlobalFont* font) const {
  for (CGlobalFontContainer* container : m_fonts) {
    if (container->HasFont(font)) return container;
  }
  return nullptr;
}

// Unlike the other lookups, this one adds a missing definition. Its result is not null, which is
// why GetFontPtr with a face uses it unchecked.
CGlobalFontContainer* CFontManager::GetFontContainer(LPCWSTR face, int size, bool bold, bool underline,
                                                     bool italic) {
  const int position = FindContainer(face, size, bold, underline, italic);
  if (position >= 0) return m_fonts[static_cast<size_t>(position)];
  return AddGlobalFont(L"", face, size, bold, underline, italic);
}

CGlobalFont* CFontManager::GetFontPtr(int index, UINT scaleFactor) {
  CGlobalFontContainer* container = GetFontContainer(index);
  return container != nullptr ? container->GetFont(scaleFactor) : nullptr;
}

CGlobalFont* CFontManager::GetFontPtr(LPCWSTR idName, UINT scaleFactor) {
  CGlobalFontContainer* container = GetFontContainer(idName);
  return container != nullptr ? container->GetFont(scaleFactor) : nullptr;
}

CGlobalFont* CFontManager::GetFontPtr(LPCWSTR face, int size, bool bold, bool underline, bool italic,
                                      UINT scaleFactor) {
  return GetFontContainer(face, size, bold, underline, italic)->GetFont(scaleFactor);
}

CGlobalFont* CFontManager::FindFontPtr(HFONT font) const {
  for (CGlobalFontContainer* container : m_fonts) {
    if (CGlobalFont* found = container->FindFont(font)) return found;
  }
  return nullptr;
}

HFONT CFontManager::GetFontHandle(int index, UINT scaleFactor) {
  CGlobalFont* font = GetFontPtr(index, scaleFactor);
  return font != nullptr ? font->GetHFont() : nullptr;
}

HFONT CFontManager::GetFontHandle(LPCWSTR idName, UINT scaleFactor) {
  CGlobalFont* font = GetFontPtr(idName, scaleFactor);
  return font != nullptr ? font->GetHFont() : nullptr;
}

HFONT CFontManager::GetFontHandle(LPCWSTR face, int size, bool bold, bool underline, bool italic,
                                  UINT scaleFactor) {
  CGlobalFont* font = GetFontPtr(face, size, bold, underline, italic, scaleFactor);
  return font != nullptr ? font->GetHFont() : nullptr;
}

// An unknown index gives zeroed metrics, so a caller that divides by a height has to allow for 0.
TEXTMETRICW CFontManager::GetFontTextMetric(int index, UINT scaleFactor) {
  CGlobalFont* font = GetFontPtr(index, scaleFactor);
  return font != nullptr ? font->GetTextMetric() : TEXTMETRICW{};
}

TEXTMETRICW CFontManager::GetFontTextMetric(LPCWSTR idName, UINT scaleFactor) {
  CGlobalFont* font = GetFontPtr(idName, scaleFactor);
  return font != nullptr ? font->GetTextMetric() : TEXTMETRICW{};
}

// A container stays in the list even when its last font is deleted, because erasing it would shift
// the positions behind indexes already handed out.
void CFontManager::CheckFonts() {
  for (CGlobalFontContainer* container : m_fonts) container->CheckFonts();
}

void CFontManager::RemoveAll() {
  for (CGlobalFontContainer* container : m_fonts) delete container;
  m_fonts.clear();
}

}  // namespace DuiLib
