// CResManager: the one door to the process-wide resources: the font
// definitions and the image cache, each made on first use and freed by
// Release. UI thread only.
#pragma once

#include <windows.h>

#include "duilib/drawing/font_manager.h"
#include "duilib/drawing/image_manager.h"

namespace DuiLib {

class CControlUI;
class STRINGorID;
class TImageInfo;

class CResManager {
 public:
  // Loads the global resource markup (fonts, images, default attributes)
  // from `xml` under `instance`.
  static void Init(STRINGorID xml, HINSTANCE instance, LPCWSTR type);
  static void Release();

  static bool IsGlobalFont(int index) { return CFontManager::IsGlobalFont(index); }
  static int GetFontIndex(LPCWSTR idName);
  static int GetFontIndex(HFONT font);
  static int GetFontIndex(LPCWSTR face, int size, bool bold, bool underline, bool italic);
  static HFONT GetFont(int index, UINT scaleFactor);
  static HFONT GetFont(LPCWSTR face, int size, bool bold, bool underline, bool italic, UINT scaleFactor);
  static HFONT GetFont(LPCWSTR idName, UINT scaleFactor);
  static CGlobalFont* GetFontPtr(int index, UINT scaleFactor);
  static CGlobalFont* GetFontPtr(LPCWSTR face, int size, bool bold, bool underline, bool italic,
                                 UINT scaleFactor);
  static CGlobalFont* GetFontPtr(LPCWSTR idName, UINT scaleFactor);
  static TEXTMETRICW GetFontTextMetric(LPCWSTR idName, UINT scaleFactor);
  static TEXTMETRICW GetFontTextMetric(int index, UINT scaleFactor);
  static CGlobalFont* FindFontPtr(HFONT font);
  static bool IsFontExist(HFONT font);
  static CGlobalFontContainer* GetFontContainer(int index);
  static CGlobalFontContainer* GetFontContainer(const CGlobalFont* font);
  static CGlobalFontContainer* GetFontContainer(LPCWSTR face, int size, bool bold, bool underline,
                                                bool italic);
  static CGlobalFontContainer* GetFontContainer(LPCWSTR idName);
  static void AddGlobalFont(LPCWSTR idName, LPCWSTR face, int size, bool bold, bool underline, bool italic);
  static void CheckFonts();

  static bool AddImage(HINSTANCE instance, LPCWSTR name, TImageInfo* record);
  static TImageInfo* AddImage(HINSTANCE instance, LPCWSTR name, LPCWSTR type, DWORD mask);
  static TImageInfo* GetImage(HINSTANCE instance, LPCWSTR name);
  static void CheckImageRef();
  static void ReloadAllImage();

 private:
  static CFontManager* GetFontManager();
  static CImageManager* GetImageManager();
};

// Gives a control its own scale factor on top of its window's (50 to 400
// percent) and lays it out again.
class CCustomDpiHelper {
 public:
  static void ChangeCustomScaleFactor(CControlUI* control, UINT scaleFactor);
};

}  // namespace DuiLib
