// CFontManager: the process's font definitions. A definition's global index
// is its position with the top four bits set (position | 0xF0000000). UI
// thread only; reached through CResManager.
#pragma once

#include <windows.h>

#include <vector>

#include "duilib/drawing/global_font.h"

namespace DuiLib {

// Finds fonts in two steps: a name, an index or a set of attributes picks a definition, then the
// scale factor picks that definition's instance. Global indexes encode vector positions, so
// reordering the vector or erasing from its middle would make indexes already handed out name
// other fonts.
class CFontManager {
 public:
  CFontManager() = default;
  ~CFontManager() { RemoveAll(); }
  // A copy would hold the same raw pointers, and both destructors would delete them.
  CFontManager(const CFontManager&) = delete;
  CFontManager& operator=(const CFontManager&) = delete;

  CGlobalFontContainer* AddGlobalFont(LPCWSTR idName, LPCWSTR face, int size, bool bold, bool underline,
                                      bool italic);
  int GetFontIndex(LPCWSTR idName) const;
  int GetFontIndex(LPCWSTR face, int size, bool bold, bool underline, bool italic) const;
  int GetFontIndex(HFONT font) const;
  CGlobalFontContainer* GetFontContainer(LPCWSTR idName) const;
  CGlobalFontContainer* GetFontContainer(int index) const;
  CGlobalFontContainer* GetFontContainer(const CGlobalFont* font) const;
  // Adds an anonymous definition when none matches.
  CGlobalFontContainer* GetFontContainer(LPCWSTR face, int size, bool bold, bool underline, bool italic);

  // The third definition, at position 2, has index 0xF0000002, which is negative as an int, so a
  // sign test cannot mean "not found"; -1 also has the top four bits set.
  static bool IsGlobalFont(int index);
  static int ConvertIndex(int index);

  CGlobalFont* GetFontPtr(int index, UINT scaleFactor);
  CGlobalFont* GetFontPtr(LPCWSTR idName, UINT scaleFactor);
  CGlobalFont* GetFontPtr(LPCWSTR face, int size, bool bold, bool underline, bool italic, UINT scaleFactor);
  CGlobalFont* FindFontPtr(HFONT font) const;
  bool IsFontExist(HFONT font) const { return FindFontPtr(font) != nullptr; }
  HFONT GetFontHandle(int index, UINT scaleFactor);
  HFONT GetFontHandle(LPCWSTR idName, UINT scaleFactor);
  HFONT GetFontHandle(LPCWSTR face, int size, bool bold, bool underline, bool italic, UINT scaleFactor);
  TEXTMETRICW GetFontTextMetric(int index, UINT scaleFactor);
  TEXTMETRICW GetFontTextMetric(LPCWSTR idName, UINT scaleFactor);

  // Instances start with a count of zero, so a pointer kept without AddRef does not protect its
  // font.
  void CheckFonts();
  void RemoveAll();
  int GetCount() const { return static_cast<int>(m_fonts.size()); }

 private:
  int FindContainer(LPCWSTR face, int size, bool bold, bool underline, bool italic) const;

  std::vector<CGlobalFontContainer*> m_fonts;  // owned
};

}  // namespace DuiLib
