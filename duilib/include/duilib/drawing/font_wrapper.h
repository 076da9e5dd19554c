// CFontWrapper: the font table of one window: its default font, its own
// fonts by index (0 to n-1), and the shared instances it counts (at most one
// reference per instance). Indexes from 0xF0000000 name global definitions;
// any other index falls back to the parent's table, then the default font.
// UI thread only.
#pragma once

#include <windows.h>

#include <map>
#include <set>
#include <vector>

#include "duilib/drawing/global_font.h"

namespace DuiLib {

class CFontWrapper {
 public:
  CFontWrapper() = default;
  virtual ~CFontWrapper();
  CFontWrapper(const CFontWrapper&) = delete;
  CFontWrapper& operator=(const CFontWrapper&) = delete;

  HFONT GetFont(int index, UINT scaleFactor);
  HFONT GetFont(LPCWSTR face, int pixelSize, bool bold, bool underline, bool italic, UINT scaleFactor);
  // A new own font; its index is the previous number of own fonts.
  HFONT AddFont(LPCWSTR face, int pixelSize, bool bold, bool underline, bool italic, UINT scaleFactor);
  CGlobalFont* GetFontInfo(int index, UINT scaleFactor);
  CGlobalFont* GetFontInfo(HFONT font);
  CGlobalFont* GetDefaultFontInfo();
  HFONT GetDefaultFont();
  // The default font: `size` is its character height in layout (96-DPI)
  // units, made at `scaleFactor` and kept to 1,024 pixels; its LOGFONT height
  // is the negated pixel size.
  void SetDefaultFont(LPCWSTR face, int size, bool bold, bool underline, bool italic, UINT scaleFactor = 100);
  // The stock GUI font as the default font: `height` is a LOGFONT height in
  // layout units (negative: the character height); `face` null or empty: the
  // stock font's face.
  void InitDefaultFont(int height, LPCWSTR face = nullptr, UINT scaleFactor = 100);
  // Makes the default font again for `toDpi` from its layout size, never
  // from the pixels it had at `fromDpi`: after any chain of DPIs it is the
  // font that the last DPI gives straight.
  void ConvertFonts(UINT fromDpi, UINT toDpi);
  void ReplaceFontFamily(LPCWSTR from, LPCWSTR to);
  // The table that answers what this one cannot (the parent window's).
  void SetParentManager(CFontWrapper* parent) { m_pParent = parent; }
  void RemoveAll();

  int GetLocalFontCount() const { return static_cast<int>(m_localFonts.size()); }
  bool IsReferenced(CGlobalFont* font) const { return m_referenced.count(font) != 0; }

 private:
  using ScaleMap = std::map<UINT, CGlobalFont*>;  // not owned

  void AddFontRef(CGlobalFont* font);
  void ReleaseFontRefs();
  CGlobalFont* GetGlobalFont(int index, UINT scaleFactor);
  CGlobalFont* GetGlobalFont(LPCWSTR face, int size, bool bold, bool underline, bool italic,
                             UINT scaleFactor);
  CGlobalFont* GetGlobalFont(HFONT font);
  CGlobalFont* GetLocalFont(int index, UINT scaleFactor);
  CGlobalFont* FindFont(LPCWSTR face, int pixelSize, bool bold, bool underline, bool italic,
                        UINT scaleFactor) const;
  CGlobalFont* FindFontByHandle(HFONT font) const;
  void ReplaceFont(CGlobalFont* from, CGlobalFont* to);
  void RebuildDefaultFont(LPCWSTR face, int size, bool bold, bool underline, bool italic);

  CFontWrapper* m_pParent = nullptr;  // not owned
  CGlobalFont m_DefaultFont;
  int m_iDefaultLayoutSize = 0;         // the default font's size in layout units
  std::vector<ScaleMap*> m_localFonts;  // the maps are owned, the fonts not
  std::set<CGlobalFont*> m_referenced;
};

}  // namespace DuiLib
