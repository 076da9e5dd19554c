// CResLoader: reads the global resource markup (root "GlobalRes": images
// and fonts shared by every window) into the resource manager.
#pragma once

#include <windows.h>

#include "duilib/drawing/render_engine.h"
#include "duilib/markup/markup.h"

namespace DuiLib {

class CResLoader {
 public:
  CResLoader() = default;
  CResLoader(const CResLoader&) = delete;
  CResLoader& operator=(const CResLoader&) = delete;

  void SetResInstance(HINSTANCE instance) { m_hResInstance = instance; }
  // Loads the markup: text starting with "<" inline, other text a file,
  // a numeric id a resource of `type`; false without a module instance.
  bool LoadRes(STRINGorID xml, LPCWSTR type = nullptr);
  // Registers the loaded "GlobalRes" images and fonts.
  void ParseRes();

 private:
  CMarkup m_xml;
  HINSTANCE m_hResInstance = nullptr;
};

}  // namespace DuiLib
