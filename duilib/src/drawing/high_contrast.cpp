/*
 * Tracks whether high contrast is on and keeps a palette of system colours as 0xAARRGGBB values.
 * ResetHighContrastMode reads both anew and has to be called after the system setting or colours
 * change. The free functions at the end only read an existing instance, so they report "off" or 0
 * until Instance has been called.
 */
#include "duilib/drawing/high_contrast.h"

namespace DuiLib {
namespace {

CHighContrast* g_instance = nullptr;

bool SystemHighContrastOn() {
  HIGHCONTRASTW info = {};
  // Windows requires cbSize to be filled in before the call.
  info.cbSize = sizeof(info);
  return ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(info), &info, 0) &&
         (info.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

// This pointer is not null: SetModeQuery turns null back into the system query, so it is called
// unchecked.
CHighContrast::ModeQuery g_modeQuery = &SystemHighContrastOn;

struct PaletteEntry {
  LPCWSTR name;
  int systemColor;
};

// The position in this table is the colour index used by GetColor and GetColorName, so reordering
// the rows changes what existing indexes mean.
constexpr PaletteEntry kPalette[] = {
    {L"kHCCText", COLOR_WINDOWTEXT},        {L"kHCCDisableText", COLOR_GRAYTEXT},
    {L"kHCCControlBack", COLOR_WINDOW},     {L"kHCCButtonText", COLOR_BTNTEXT},
    {L"kHCCButtonBack", COLOR_BTNFACE},     {L"kHCCBorder", COLOR_WINDOWFRAME},
    {L"kHCCSelectedBack", COLOR_HIGHLIGHT}, {L"kHCCSelectedText", COLOR_HIGHLIGHTTEXT},
    {L"kHCCHyperlink", COLOR_HOTLIGHT},
};

}  // namespace

CHighContrast* CHighContrast::Instance() {
  if (g_instance == nullptr) g_instance = new CHighContrast();
  return g_instance;
}

void CHighContrast::Release() {
  delete g_instance;
  g_instance = nullptr;
}

void CHighContrast::ResetHighContrastMode() {
  m_bMode = g_modeQuery();
  RebuildPalette();
}

// Returns the previous query so that a caller can restore it. The stored mode changes only at the
// next ResetHighContrastMode.
CHighContrast::ModeQuery CHighContrast::SetModeQuery(ModeQuery query) {
  const ModeQuery previous = g_modeQuery;
  g_modeQuery = query != nullptr ? query : &SystemHighContrastOn;
  return previous;
}

bool CHighContrast::QueryMode() {
  return g_modeQuery();
}

void CHighContrast::RebuildPalette() {
  m_palette.clear();
  for (int index = 0; index < static_cast<int>(sizeof(kPalette) / sizeof(kPalette[0])); ++index) {
    DWORD color = Rgb2Abgr(::GetSysColor(kPalette[index].systemColor), 255);
    // Opaque black would read as "no colour" where 0x00FFFFFF is masked.
    if (color == 0xFF000000) color = 0xFF010101;
    m_palette[index] = color;
  }
}

// The result 0 means no colour: the index is unknown or the palette has not been built. Palette
// entries have alpha 255 and so differ from 0.
DWORD CHighContrast::GetColor(int index) const {
  auto found = m_palette.find(index);
  return found != m_palette.end() ? found->second : 0;
}

// Inverts the colour and forces it opaque: 0x80102030 becomes 0xFFEFDFCF.
DWORD CHighContrast::ReverseColor(DWORD argb) {
  return 0xFF000000 | (~argb & 0x00FFFFFF);
}

// COLORREF keeps red in the low byte, the result keeps it in bits 16 to 23. RGB(0x12, 0x34, 0x56),
// stored as 0x00563412, becomes 0xFF123456 with alpha 255.
DWORD CHighContrast::Rgb2Abgr(COLORREF color, BYTE alpha) {
  return (static_cast<DWORD>(alpha) << 24) | (static_cast<DWORD>(GetRValue(color)) << 16) |
         (static_cast<DWORD>(GetGValue(color)) << 8) | GetBValue(color);
}

COLORREF CHighContrast::RgbFromAbgr(DWORD argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

LPCWSTR CHighContrast::GetColorName(int index) {
  if (index < 0 || index >= static_cast<int>(sizeof(kPalette) / sizeof(kPalette[0]))) return L"";
  return kPalette[index].name;
}

DWORD HighContrastGetColor(int index) {
  return g_instance != nullptr ? g_instance->GetColor(index) : 0;
}

bool HighContrastSupportAndModeON() {
  return g_instance != nullptr && g_instance->UsingHighContrast();
}

}  // namespace DuiLib
