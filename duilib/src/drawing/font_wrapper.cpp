/*
 * Gives its user fonts by index, by definition or by handle, with lookups passing from a wrapper
 * to its parent. Global indexes go straight to CResManager; other requests try the local fonts,
 * then the parent, and at the root end in a global or default font. Local fonts are stored as one
 * map per index, from scale factor to font. The fonts belong to the global containers: a wrapper
 * holds one reference to each font it uses, kept in m_referenced, and releases them together.
 */
#include "duilib/drawing/font_wrapper.h"

#include "duilib/core/high_dpi.h"
#include "duilib/core/value_parsers.h"
#include "duilib/drawing/res_manager.h"

namespace DuiLib {
namespace {

constexpr int kMaxFontSize = 1024;

// Sizes from -1024 to 1024 pass unchanged; 3000 becomes 1024.
int ClampSize(int size) {
  return (size < -kMaxFontSize || size > kMaxFontSize) ? kMaxFontSize : size;
}

}  // namespace

CFontWrapper::~CFontWrapper() {
  RemoveAll();
}

// The set makes repeated use harmless: only the first insertion of a font adds a reference,
// matching the single ReleaseRef in ReleaseFontRefs.
void CFontWrapper::AddFontRef(CGlobalFont* font) {
  if (font != nullptr && m_referenced.insert(font).second) font->AddRef();
}

void CFontWrapper::ReleaseFontRefs() {
  for (CGlobalFont* font : m_referenced) font->ReleaseRef();
  m_referenced.clear();
  // The check comes after the references are dropped, so that fonts used by nobody else can be
  // found with a count of zero.
  CResManager::CheckFonts();
}

// Only the scale maps are deleted here, because the fonts in them belong to their containers. The
// maps must go too, as their pointers may no longer be valid once the references are released.
void CFontWrapper::RemoveAll() {
  ReleaseFontRefs();
  for (ScaleMap* map : m_localFonts) delete map;
  m_localFonts.clear();
}

// Falls back to this wrapper's own default font, so the result is not null and GetFont can call
// GetHFont on it directly. The default font is a member and takes no reference.
CGlobalFont* CFontWrapper::GetGlobalFont(int index, UINT scaleFactor) {
  CGlobalFont* font = CResManager::GetFontPtr(index, scaleFactor);
  if (font == nullptr) return &m_DefaultFont;
  AddFontRef(font);
  return font;
}

CGlobalFont* CFontWrapper::GetGlobalFont(LPCWSTR face, int size, bool bold, bool underline, bool italic,
                                         UINT scaleFactor) {
  CGlobalFont* font = CResManager::GetFontPtr(face, size, bold, underline, italic, scaleFactor);
  if (font == nullptr) return &m_DefaultFont;
  AddFontRef(font);
  return font;
}

CGlobalFont* CFontWrapper::GetGlobalFont(HFONT handle) {
  CGlobalFont* font = CResManager::FindFontPtr(handle);
  if (font == nullptr) return GetDefaultFontInfo();
  AddFontRef(font);
  return font;
}

// Returns the font stored for this scale or makes one. An index outside the local list gives
// nullptr; trying the parent is left to the callers.
CGlobalFont* CFontWrapper::GetLocalFont(int index, UINT scaleFactor) {
  if (index < 0 || index >= static_cast<int>(m_localFonts.size())) return nullptr;
  ScaleMap* map = m_localFonts[static_cast<size_t>(index)];
  if (map == nullptr || map->empty()) return nullptr;
  auto found = map->find(scaleFactor);
  if (found != map->end()) return found->second;
  // Another scale of the same definition, made on demand.
  CGlobalFontContainer* container = CResManager::GetFontContainer(map->begin()->second);
  CGlobalFont* font = container != nullptr ? container->GetFont(scaleFactor) : nullptr;
  if (font == nullptr) return nullptr;
  AddFontRef(font);
  (*map)[scaleFactor] = font;
  // The new scale is now cached in the map, so the next request for it ends at the find above.
  return font;
}

// Looks only at fonts already made for this scale. A local font that so far exists only at 100 is
// not found when asked for at 150.
CGlobalFont* CFontWrapper::FindFont(LPCWSTR face, int pixelSize, bool bold, bool underline, bool italic,
                                    UINT scaleFactor) const {
  for (const ScaleMap* map : m_localFonts) {
    auto found = map->find(scaleFactor);
    if (found == map->end() || found->second == nullptr) continue;
    const CGlobalFont* font = found->second;
    if (font->GetFontName() == (face != nullptr ? face : L"") && font->GetFontSize() == pixelSize &&
        font->IsBold() == bold && font->IsUnderline() == underline && font->IsItalic() == italic) {
      return found->second;
    }
  }
  return nullptr;
}

// Searches every scale of each local font, since a handle does not tell which scale it was made
// for.
CGlobalFont* CFontWrapper::FindFontByHandle(HFONT handle) const {
  for (const ScaleMap* map : m_localFonts) {
    for (const auto& entry : *map) {
      if (entry.second != nullptr && entry.second->GetHFont() == handle) return entry.second;
    }
  }
  return nullptr;
}

// Appends a new local entry on each call, even for a definition already present; the index of the
// font is its position in that list. The result is the handle, not the index.
HFONT CFontWrapper::AddFont(LPCWSTR face, int pixelSize, bool bold, bool underline, bool italic,
                            UINT scaleFactor) {
  pixelSize = ClampSize(pixelSize);
  // The containers store sizes before scaling and scale them up themselves, so the pixel size is
  // converted back first. Passing pixels here would scale the font twice.
  CGlobalFont* font = CResManager::GetFontPtr(face, CHighDpi::ToLogic(pixelSize, scaleFactor), bold,
                                              underline, italic, scaleFactor);
  if (font == nullptr) return nullptr;
  AddFontRef(font);
  m_localFonts.push_back(new ScaleMap{{scaleFactor, font}});
  return font->GetHFont();
}

// An index inside the local list is settled here, even if the font cannot be made and the result
// is null. Other indexes go up with the same number, so each parent reads it against its own list.
// At the root an unmatched one, such as -1, gives the default font.
HFONT CFontWrapper::GetFont(int index, UINT scaleFactor) {
  if (CFontManager::IsGlobalFont(index)) return GetGlobalFont(index, scaleFactor)->GetHFont();
  if (index >= 0 && index < static_cast<int>(m_localFonts.size())) {
    CGlobalFont* font = GetLocalFont(index, scaleFactor);
    return font != nullptr ? font->GetHFont() : nullptr;
  }
  return m_pParent != nullptr ? m_pParent->GetFont(index, scaleFactor) : GetDefaultFont();
}

// A definition found in no local list is resolved by the root wrapper, so the root and not the
// caller holds the reference to the global font.
HFONT CFontWrapper::GetFont(LPCWSTR face, int pixelSize, bool bold, bool underline, bool italic,
                            UINT scaleFactor) {
  if (CGlobalFont* local = FindFont(face, pixelSize, bold, underline, italic, scaleFactor)) {
    return local->GetHFont();
  }
  if (m_pParent != nullptr) return m_pParent->GetFont(face, pixelSize, bold, underline, italic, scaleFactor);
  return GetGlobalFont(face, CHighDpi::ToLogic(pixelSize, scaleFactor), bold, underline, italic, scaleFactor)
      ->GetHFont();
}

CGlobalFont* CFontWrapper::GetFontInfo(int index, UINT scaleFactor) {
  if (CFontManager::IsGlobalFont(index)) return GetGlobalFont(index, scaleFactor);
  if (index >= 0 && index < static_cast<int>(m_localFonts.size())) return GetLocalFont(index, scaleFactor);
  return m_pParent != nullptr ? m_pParent->GetFontInfo(index, scaleFactor) : GetDefaultFontInfo();
}

CGlobalFont* CFontWrapper::GetFontInfo(HFONT handle) {
  if (CGlobalFont* local = FindFontByHandle(handle)) return local;
  return m_pParent != nullptr ? m_pParent->GetFontInfo(handle) : GetGlobalFont(handle);
}

// The default font of the topmost wrapper serves the whole chain; a child's own m_DefaultFont is
// not consulted here.
CGlobalFont* CFontWrapper::GetDefaultFontInfo() {
  return m_pParent != nullptr ? m_pParent->GetDefaultFontInfo() : &m_DefaultFont;
}

HFONT CFontWrapper::GetDefaultFont() {
  CGlobalFont* font = GetDefaultFontInfo();
  return font != nullptr ? font->GetHFont() : nullptr;
}

// The height comes with the sign LOGFONTW uses for character height: -12 is passed on as size 12.
// A null or empty face takes the name of the stock GUI font, and the style always comes from that
// stock font.
void CFontWrapper::InitDefaultFont(int height, LPCWSTR face, UINT scaleFactor) {
  LOGFONTW stock = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(stock), &stock);
  const CDuiString name = face != nullptr && *face != L'\0' ? face : stock.lfFaceName;
  SetDefaultFont(name, -height, stock.lfWeight >= FW_BOLD, stock.lfUnderline == TRUE, stock.lfItalic == TRUE,
                 scaleFactor);
}

// Creates the new handle before touching m_DefaultFont, so a failure leaves the old font whole.
// The object keeps its address, but SetHFont deletes the previous handle, so handles fetched
// earlier must be fetched again. The metrics come last because they are measured from the new
// handle.
void CFontWrapper::RebuildDefaultFont(LPCWSTR face, int size, bool bold, bool underline, bool italic) {
  HFONT handle = CGlobalFont::CreateFontHandle(face, -size, bold, underline, italic);
  if (handle == nullptr) return;
  m_DefaultFont.SetHFont(handle);
  m_DefaultFont.SetFontName(face);
  m_DefaultFont.SetFontSize(size);
  m_DefaultFont.SetBold(bold);
  m_DefaultFont.SetUnderline(underline);
  m_DefaultFont.SetItalic(italic);
  m_DefaultFont.InitTextMetric();
}

void CFontWrapper::SetDefaultFont(LPCWSTR face, int size, bool bold, bool underline, bool italic,
                                  UINT scaleFactor) {
  // The size before scaling is kept so that ConvertFonts can start from it each time and rounding
  // does not add up over several changes.
  m_iDefaultLayoutSize = size;
  RebuildDefaultFont(face, ClampSize(CHighDpi::ToPixel(size, scaleFactor)), bold, underline, italic);
}

// Only the default font is rebuilt. Local fonts need no conversion, as GetLocalFont makes them per
// scale on demand.
void CFontWrapper::ConvertFonts(UINT fromDpi, UINT toDpi) {
  if (fromDpi == toDpi) return;
  // This copy keeps the name intact while SetFontName overwrites the one stored in the font.
  const CDuiString face = m_DefaultFont.GetFontName();
  const int size = ClampSize(CHighDpi::ToPixel(m_iDefaultLayoutSize, CHighDpi::CalculateScaleFactor(toDpi)));
  RebuildDefaultFont(face, size, m_DefaultFont.IsBold(), m_DefaultFont.IsUnderline(),
                     m_DefaultFont.IsItalic());
}

// Changes pointers only; the caller has to move the references.
void CFontWrapper::ReplaceFont(CGlobalFont* from, CGlobalFont* to) {
  for (ScaleMap* map : m_localFonts) {
    for (auto& entry : *map) {
      if (entry.second == from) entry.second = to;
    }
  }
}

// Swaps each referenced font of one family for its counterpart in another, with the same size,
// style and scale. Fonts without a usable counterpart stay as they are.
void CFontWrapper::ReplaceFontFamily(LPCWSTR from, LPCWSTR to) {
  // New fonts are gathered apart from m_referenced, so the loop does not visit them while it is
  // still walking that set.
  std::set<CGlobalFont*> replacements;
  for (auto it = m_referenced.begin(); it != m_referenced.end();) {
    CGlobalFont* font = *it;
    CGlobalFontContainer* container =
        IsEqualNoCase(font->GetFontName(), from) ? CResManager::GetFontContainer(font) : nullptr;
    CGlobalFont* replacement =
        container != nullptr
            ? CResManager::GetFontPtr(to, container->m_iSize, container->m_bBold, container->m_bUnderline,
                                      container->m_bItalic, font->GetScaleFactor())
            : nullptr;
    if (replacement == nullptr || replacement == font) {
      ++it;
      continue;
    }
    font->ReleaseRef();
    it = m_referenced.erase(it);
    // A reference is added only if the replacement is new to both sets. Two old fonts that map to
    // one replacement thus add a single reference.
    if (replacements.insert(replacement).second && m_referenced.count(replacement) == 0)
      replacement->AddRef();
    ReplaceFont(font, replacement);
  }
  m_referenced.insert(replacements.begin(), replacements.end());
  // Runs last: by now the replacements are referenced and no local map points at the replaced
  // fonts.
  CResManager::CheckFonts();
}

}  // namespace DuiLib
