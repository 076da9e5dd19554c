/*
 * Creates GDI fonts and caches them per scale for one font definition. GetFont looks up the scale
 * and calls CreateFont on a miss, which fills a CGlobalFont and stores it in the container's map.
 * A CGlobalFont owns its handle, and the container deletes the fonts: CheckFonts those with no
 * references, RemoveAll all of them. Anyone keeping a font pointer must therefore hold a reference
 * before the next CheckFonts.
 */
#include "duilib/drawing/global_font.h"

#include <cwchar>

#include "duilib/core/high_dpi.h"
#include "platform/unique_handle.h"

namespace DuiLib {
namespace {

constexpr int kMaxFontHeight = 1024;

}  // namespace

CGlobalFont::~CGlobalFont() {
  if (m_hFont != nullptr) ::DeleteObject(m_hFont);
}

// Takes ownership of the handle. Setting the handle it already holds is harmless, because the
// comparison prevents deleting a font still in use.
void CGlobalFont::SetHFont(HFONT font) {
  if (m_hFont != nullptr && m_hFont != font) ::DeleteObject(m_hFont);
  m_hFont = font;
}

// Needs the font handle to be set first. Without a screen DC the previous metrics stay unchanged.
void CGlobalFont::InitTextMetric() {
  const platform::WindowDC screen(nullptr);
  if (!screen) return;
  m_tm = TEXTMETRICW{};
  // The old object is selected back afterwards, since a font must not be left selected in a DC
  // that is being released.
  HGDIOBJ old = ::SelectObject(screen.get(), m_hFont);
  ::GetTextMetricsW(screen.get(), &m_tm);
  ::SelectObject(screen.get(), old);
}

// Starts from the stock GUI font, so fields not set here keep its values; a style flag that is
// false also leaves the stock value. A negative height asks for character height, a positive one
// for cell height.
HFONT CGlobalFont::CreateFontHandle(LPCWSTR face, int height, bool bold, bool underline, bool italic) {
  LOGFONTW font = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  // Longer faces are cut to the field; no installed face is that long.
  wcsncpy_s(font.lfFaceName, face != nullptr ? face : L"", _TRUNCATE);
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfHeight = height;
  if (bold) font.lfWeight = FW_BOLD;
  if (underline) font.lfUnderline = TRUE;
  if (italic) font.lfItalic = TRUE;
  return ::CreateFontIndirectW(&font);
}

// GetFont calls this only when the scale has no font yet, so storing the result overwrites no live
// one. On failure nothing is stored, and the next request tries again.
CGlobalFont* CGlobalFontContainer::CreateFont(UINT scaleFactor) {
  const int pixels = CHighDpi::ToPixel(m_iSize, scaleFactor);
  int height = -pixels;
  if (height < -kMaxFontHeight || height > kMaxFontHeight) height = kMaxFontHeight;
  HFONT handle = CGlobalFont::CreateFontHandle(m_sFontName, height, m_bBold, m_bUnderline, m_bItalic);
  if (handle == nullptr) return nullptr;
  auto* font = new CGlobalFont();
  font->SetHFont(handle);
  font->SetFontName(m_sFontName);
  font->SetFontSize(pixels);
  font->SetBold(m_bBold);
  font->SetUnderline(m_bUnderline);
  font->SetItalic(m_bItalic);
  font->SetScaleFactor(scaleFactor);
  font->InitTextMetric();
  m_fonts[scaleFactor] = font;
  return font;
}

CGlobalFont* CGlobalFontContainer::GetFont(UINT scaleFactor) {
  auto found = m_fonts.find(scaleFactor);
  if (found != m_fonts.end() && found->second != nullptr) return found->second;
  return CreateFont(scaleFactor);
}

HFONT CGlobalFontContainer::GetFontHandle(UINT scaleFactor) {
  CGlobalFont* font = GetFont(scaleFactor);
  return font != nullptr ? font->GetHFont() : nullptr;
}

TEXTMETRICW CGlobalFontContainer::GetTextMetric(UINT scaleFactor) {
  CGlobalFont* font = GetFont(scaleFactor);
  return font != nullptr ? font->GetTextMetric() : TEXTMETRICW{};
}

CGlobalFont* CGlobalFontContainer::FindFont(HFONT font) const {
  for (const auto& entry : m_fonts) {
    if (entry.second != nullptr && entry.second->GetHFont() == font) return entry.second;
  }
  return nullptr;
}

// Compares addresses without reading through the pointer.
bool CGlobalFontContainer::HasFont(const CGlobalFont* font) const {
  for (const auto& entry : m_fonts) {
    if (entry.second == font) return true;
  }
  return false;
}

void CGlobalFontContainer::CheckFonts() {
  for (auto it = m_fonts.begin(); it != m_fonts.end();) {
    if (it->second == nullptr || it->second->GetRef() == 0) {
      delete it->second;
      // Erasing returns the next entry; advancing the erased iterator would be invalid.
      it = m_fonts.erase(it);
    } else {
      ++it;
    }
  }
}

// Ignores reference counts, so font pointers held elsewhere are invalid afterwards.
void CGlobalFontContainer::RemoveAll() {
  for (auto& entry : m_fonts) delete entry.second;
  m_fonts.clear();
}

}  // namespace DuiLib
