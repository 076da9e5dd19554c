// High contrast: whether the application follows the system's high-contrast
// mode, whether the system is in it, and the system colours to draw with.
// UI thread only.
#pragma once

#include <windows.h>

#include <map>

#include "duilib/core/dui_string.h"

namespace DuiLib {

class CControlUI;

// Palette indices; the names are also how SVG presets refer to them.
enum HighContrastColorIndex {
  kHCCText = 0,
  kHCCDisableText = 1,
  kHCCControlBack = 2,
  kHCCButtonText = 3,
  kHCCButtonBack = 4,
  kHCCBorder = 5,
  kHCCSelectedBack = 6,
  kHCCSelectedText = 7,
  kHCCHyperlink = 8,
};

class CHighContrast {
 public:
  // The single instance, made by the first call.
  static CHighContrast* Instance();
  static void Release();

  void SetSupportHighContrast(bool support) { m_bSupport = support; }
  bool GetSupportHighContrast() const { return m_bSupport; }
  bool InHighContrastMode() const { return m_bMode; }
  bool UsingHighContrast() const { return m_bSupport && m_bMode; }
  // Reads the system's mode and colours again.
  void ResetHighContrastMode();
  // How the mode is read: the system's answer unless a test replaced it
  // (null restores the system's); returns the query replaced.
  using ModeQuery = bool (*)();
  static ModeQuery SetModeQuery(ModeQuery query);
  // The mode as that query reads it now, for a window that draws with the
  // system's colours itself (a dialog of the system's controls).
  static bool QueryMode();
  // 0 when the palette has no such colour (it is empty until a reset).
  DWORD GetColor(int index) const;

  static DWORD ReverseColor(DWORD argb);
  static DWORD Rgb2Abgr(COLORREF color, BYTE alpha);
  static COLORREF RgbFromAbgr(DWORD argb);
  // "kHCCText" ... "kHCCHyperlink"; empty outside 0..8.
  static LPCWSTR GetColorName(int index);

  CHighContrast(const CHighContrast&) = delete;
  CHighContrast& operator=(const CHighContrast&) = delete;

 private:
  CHighContrast() = default;
  void RebuildPalette();

  bool m_bSupport = false;
  bool m_bMode = false;
  std::map<int, DWORD> m_palette;
};

DWORD HighContrastGetColor(int index);
bool HighContrastSupportAndModeON();

// A selectable container whose inner texts follow its selection under high
// contrast.
class CHighContrastStateProvider {
 public:
  CHighContrastStateProvider() = default;
  virtual ~CHighContrastStateProvider() = default;
  virtual bool hcsIsSelected() = 0;
  virtual int hcsType() = 0;  // 0 selected text colour, 1 selected background
  virtual void hcsEnumAllText() = 0;

  // A FindControl callback that makes every label and rich edit it visits
  // take its text colour from `provider` (a CHighContrastStateProvider*);
  // always null, so the search visits the whole tree.
  static CControlUI* CALLBACK __FindAllText(CControlUI* control, LPVOID provider);

  void EnableSyncTextColor(bool enable) { m_bSyncTextColor = enable; }
  bool IsEnableSyncTextColor() const { return m_bSyncTextColor; }

 private:
  bool m_bSyncTextColor = true;
};

// A text control that takes its provider's selection colours.
class CHighContrastStateColorUser {
 public:
  void SetHighContrastStateProvider(CHighContrastStateProvider* provider) { m_pProvider = provider; }
  CHighContrastStateProvider* GetHighContrastStateProvider() const { return m_pProvider; }
  // Under high contrast, while the provider is selected, replaces `color`
  // with the selected text or background colour that the provider asks for.
  void UseProviderSelectColor(CControlUI* control, DWORD& color);

 private:
  CHighContrastStateProvider* m_pProvider = nullptr;  // not owned
};

}  // namespace DuiLib
