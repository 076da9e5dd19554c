// CGlobalFont: one font at one scale factor (handle, metrics, attributes),
// shared by the windows that count it. CGlobalFontContainer: one font
// definition (face, logical size, styles) with its instances by scale.
#pragma once

#include <windows.h>

#include <map>

#include "duilib/core/dui_string.h"
#include "duilib/drawing/global_res.h"

namespace DuiLib {

class CGlobalFont : public CGlobalRes {
 public:
  CGlobalFont() = default;
  ~CGlobalFont() override;
  // Copies share the font handle (it is not duplicated): only one of them
  // may outlive the others.
  CGlobalFont(const CGlobalFont&) = default;
  CGlobalFont& operator=(const CGlobalFont&) = default;

  HFONT GetHFont() const { return m_hFont; }
  // Takes ownership of `font`; the handle held until then is deleted.
  void SetHFont(HFONT font);
  const TEXTMETRICW& GetTextMetric() const { return m_tm; }
  void SetTextMetric(const TEXTMETRICW& metric) { m_tm = metric; }
  // Reads the metrics of the handle on the screen's context.
  void InitTextMetric();
  const CDuiString& GetFontName() const { return m_sFontName; }
  void SetFontName(LPCWSTR name) { m_sFontName = name; }
  int GetFontSize() const { return m_iSize; }
  void SetFontSize(int size) { m_iSize = size; }
  bool IsBold() const { return m_bBold; }
  void SetBold(bool bold) { m_bBold = bold; }
  bool IsUnderline() const { return m_bUnderline; }
  void SetUnderline(bool underline) { m_bUnderline = underline; }
  bool IsItalic() const { return m_bItalic; }
  void SetItalic(bool italic) { m_bItalic = italic; }
  UINT GetScaleFactor() const { return m_uScaleFactor; }
  void SetScaleFactor(UINT factor) { m_uScaleFactor = factor; }

  // The stock GUI font's LOGFONT with this face (cut to 31 characters),
  // DEFAULT_CHARSET, the height and the styles; null when it cannot be made.
  static HFONT CreateFontHandle(LPCWSTR face, int height, bool bold, bool underline, bool italic);

 private:
  HFONT m_hFont = nullptr;
  TEXTMETRICW m_tm = {};
  CDuiString m_sFontName;
  int m_iSize = 0;  // device pixels at this scale
  bool m_bBold = false;
  bool m_bUnderline = false;
  bool m_bItalic = false;
  UINT m_uScaleFactor = 100;
};

class CGlobalFontContainer {
 public:
  CGlobalFontContainer() = default;
  ~CGlobalFontContainer() { RemoveAll(); }
  CGlobalFontContainer(const CGlobalFontContainer&) = delete;
  CGlobalFontContainer& operator=(const CGlobalFontContainer&) = delete;

  // The instance at that scale, made on first request; null when the font
  // cannot be created.
  CGlobalFont* GetFont(UINT scaleFactor);
  HFONT GetFontHandle(UINT scaleFactor);
  TEXTMETRICW GetTextMetric(UINT scaleFactor);  // all zero when none
  CGlobalFont* FindFont(HFONT font) const;
  bool HasFont(const CGlobalFont* font) const;
  bool HasFont(HFONT font) const { return FindFont(font) != nullptr; }
  // Deletes the instances that no window counts.
  void CheckFonts();
  void RemoveAll();
  int GetInstanceCount() const { return static_cast<int>(m_fonts.size()); }

  CDuiString m_sIdName;  // empty for definitions made on demand
  CDuiString m_sFontName;
  int m_iSize = -12;  // logical units
  bool m_bBold = false;
  bool m_bUnderline = false;
  bool m_bItalic = false;

 private:
  CGlobalFont* CreateFont(UINT scaleFactor);

  std::map<UINT, CGlobalFont*> m_fonts;  // owned
};

}  // namespace DuiLib
