// CToolkitResources: where the toolkit finds its resources: the module
// instance that registers its window classes, the skin folder and the skin
// zip. The paint manager's static resource members answer from here.
#pragma once

#include <windows.h>

#include "duilib/dui_string.h"
#include "duilib/skin_zip.h"

namespace DuiLib {

class CToolkitResources {
 public:
  // The module that registers window classes; the program when never set.
  static HINSTANCE GetInstance();
  static void SetInstance(HINSTANCE instance);

  // The skin folder; it ends with a separator when set here.
  static const CDuiString& GetResourcePath();
  static void SetResourcePath(const wchar_t* path);

  // The skin zip's file name under the skin folder, empty when none. With
  // `cached` the archive is opened once here and kept open.
  static const CDuiString& GetResourceZip();
  static bool IsCachedResourceZip();
  static HSKINZIP GetResourceZipHandle();  // null unless cached and open
  static void SetResourceZip(const wchar_t* name, bool cached = false);
};

}  // namespace DuiLib
