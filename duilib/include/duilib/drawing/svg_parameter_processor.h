// SVGParameterProcessor: reads the parameter part of an SVG image reference
// and applies it to the parsed image.
//
//   name              the file's preset named "*" applies, if any
//   name.svg?a+b      presets "a" then "b" that the file declares
//   name|x1.5|r90|*#AARRGGBB|#AARRGGBB:#AARRGGBB ...
//                     size factor, rotation, one colour for every shape,
//                     then stroke:fill colours per shape in order
//                     ("-" removes a paint, "?" keeps it)
//
// Colours in the parameters are ARGB; nanosvg keeps paints as ABGR and the
// conversion happens where paints are written.
#pragma once

#include <vector>

#include "duilib/core/dui_string.h"
#include "duilib/drawing/render_engine.h"

namespace DuiLib {

class SVGParameterProcessor {
 public:
  // Lower-cases `reference` and cuts the parameters off it.
  explicit SVGParameterProcessor(CDuiString& reference);

  // Applies the parameters; true when the presets carried high-contrast
  // colours (the image must then be reloaded when high contrast changes).
  bool ProcessImage(TSvgImage* image);
  bool HasHcValue() const { return !m_sHcParam.IsEmpty(); }
  float GetScale() const { return m_fScale; }

  // Parses up to four colour items; false on a malformed item.
  static bool ParseColors(const CDuiString& text, DWORD colors[4]);
  static bool ParseShapeColor(const CDuiString& token, DWORD left[4], DWORD right[4]);

 private:
  void ParseParamString(const CDuiString& text);
  void PresetStyleFromSvgImage(TSvgImage* image);
  void ReplaceHCColor(bool substitute);
  static void ReplacePaintColor(NSVGpaint* paint, const DWORD colors[4]);
  static void ReplacePaintColorWithOne(NSVGpaint* paint, DWORD color);
  static void FormatMatrix(float matrix[6], float width, float height, float degrees);

  float m_fScale = 1.0f;
  float m_fRotation = 0.0f;
  DWORD m_dwSingleColor = 0;
  std::vector<CDuiString> m_shapeColors;
  CDuiString m_sStyle;
  CDuiString m_sColorParam;
  CDuiString m_sHcParam;
};

}  // namespace DuiLib
