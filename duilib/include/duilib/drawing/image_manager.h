// CImageManager: the process-wide image cache, one record per resource
// instance and image name (the name exactly as given). Reached only through
// CResManager. UI thread only.
#pragma once

#include <windows.h>

#include <map>

#include "duilib/core/dui_string.h"

namespace DuiLib {

class TImageInfo;

class CImageManager {
 public:
  CImageManager() = default;
  ~CImageManager() { RemoveAll(); }
  CImageManager(const CImageManager&) = delete;
  CImageManager& operator=(const CImageManager&) = delete;

  // Loads without storing; SVG parameters in `name` are applied.
  TImageInfo* LoadImage(HINSTANCE instance, LPCWSTR name, LPCWSTR type, DWORD mask);
  // Stores `record` (owned from then on unless this returns false; a key
  // already present keeps its record).
  bool AddImage(HINSTANCE instance, LPCWSTR name, TImageInfo* record);
  TImageInfo* AddImage(HINSTANCE instance, LPCWSTR name, LPCWSTR type, DWORD mask);
  TImageInfo* GetImage(HINSTANCE instance, LPCWSTR name) const;
  // Drops bitmaps no window counts, then raster records left without any.
  void CheckImageRef();
  // Reloads the records whose SVG presets carry high-contrast colours.
  void ReloadAllImage();
  void RemoveAll();
  int GetCount() const { return static_cast<int>(m_images.size()); }

  static CDuiString MakeKey(HINSTANCE instance, LPCWSTR name);
  static bool ParseKey(const CDuiString& key, HINSTANCE& instance, CDuiString& name);
  static bool IsNumber(LPCWSTR name);

 private:
  struct KeyLess {
    bool operator()(const CDuiString& a, const CDuiString& b) const { return a < b.GetData(); }
  };
  std::map<CDuiString, TImageInfo*, KeyLess> m_images;  // owned
};

}  // namespace DuiLib
