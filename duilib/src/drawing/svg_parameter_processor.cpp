/*
 * Recolours and rotates a parsed SVG in place, following parameters appended to its image
 * reference. The constructor splits the reference, leaving the plain name with the caller and
 * keeping a preset style or a raw parameter string. ProcessImage looks the style up among the
 * image's presets, parses the resulting string into members and then edits nanosvg's points and
 * paints. Use one processor for one freshly parsed image: rotation changes the points themselves
 * and parsed shape colours are appended, so a second run would add to the first.
 */
#include "duilib/drawing/svg_parameter_processor.h"

#include <cmath>
#include <cstdlib>

#include <nanosvg/nanosvg.h>

#include "duilib/drawing/high_contrast.h"

namespace DuiLib {
namespace {

// Both markers lie below 0x01000000, so HasAlpha rejects them and they are never painted as
// colours. Being nonzero, they also differ from 0, which means that no instruction was given.
constexpr DWORD kRemovePaint = 0x2D;  // "-"
constexpr DWORD kKeepPaint = 0x3F;    // "?"

bool HasAlpha(DWORD color) {
  return color >= 0x01000000;
}

// nanosvg keeps paints with red in the lowest byte; ours have it in bits 16-23.
unsigned int ToSvgColor(DWORD argb) {
  // Alpha and green stay put while red and blue swap: 0xFF112233 becomes 0xFF332211.
  return (argb & 0xFF00FF00) | ((argb >> 16) & 0xFF) | ((argb & 0xFF) << 16);
}

bool IsGradient(const NSVGpaint* paint) {
  return paint->type == NSVG_PAINT_LINEAR_GRADIENT || paint->type == NSVG_PAINT_RADIAL_GRADIENT;
}

// In nanosvg the colour and the gradient pointer share a union. The gradient must be freed before
// the colour is written, or its address would be lost; the new type then keeps nsvgDelete from
// freeing it again.
void RemovePaint(NSVGpaint* paint) {
  if (IsGradient(paint)) free(paint->gradient);
  paint->type = NSVG_PAINT_NONE;
  paint->color = 0;
}

void SetColorPaint(NSVGpaint* paint, DWORD argb) {
  if (IsGradient(paint)) free(paint->gradient);
  paint->type = NSVG_PAINT_COLOR;
  paint->color = ToSvgColor(argb);
}

// Presets hold the bytes of the SVG, so style names are narrowed before comparison. A failed
// conversion yields an empty string.
std::string ToNarrow(const CDuiString& text) {
  const int needed = ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::string();
  std::string narrow(static_cast<size_t>(needed), '\0');
  ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, narrow.data(), needed, nullptr, nullptr);
  // The count includes the terminating NUL, which a std::string should not carry in its length:
  // for "abc" it is 4, cut back to 3.
  narrow.resize(static_cast<size_t>(needed) - 1);
  return narrow;
}

}  // namespace

// Lowers and shortens the caller's string. From "icon.svg?dark+big" the caller keeps "icon.svg"
// and the style is "dark+big"; from "icon.svg|x2" it keeps "icon.svg" and the parameter is "|x2".
// The preset form is tested first.
SVGParameterProcessor::SVGParameterProcessor(CDuiString& reference) {
  reference.MakeLower();
  const int presets = reference.Find(L"svg?");
  if (presets >= 0) {
    m_sStyle = reference.Mid(presets + 4);
    reference = reference.Left(presets + 3);
    return;
  }
  const int bar = reference.Find(L'|');
  if (bar >= 0) {
    // The leading bar stays in, because ParseParamString accepts only pieces that follow a bar.
    m_sColorParam = reference.Mid(bar);
    reference = reference.Left(bar);
    return;
  }
  // With nothing appended, a preset whose style is literally "*" acts as the default.
  m_sStyle = L"*";
}

// Cuts pieces off the right end and inserts each at the front, which restores their order:
// "|x2|#ff112233" gives "x2", then "#ff112233". Text before the first bar is ignored.
void SVGParameterProcessor::ParseParamString(const CDuiString& text) {
  std::vector<CDuiString> parts;
  CDuiString rest = text;
  for (int bar = rest.ReverseFind(L'|'); bar >= 0; bar = rest.ReverseFind(L'|')) {
    parts.insert(parts.begin(), rest.Mid(bar + 1));
    rest = rest.Left(bar);
  }
  for (const CDuiString& part : parts) {
    const int length = part.GetLength();
    if (length >= 2 && part[0] == L'x') {
      const float scale = static_cast<float>(_wtof(part.GetData() + 1));
      // A scale outside 0.1 to 10 falls back to 1 and is not clamped to the nearer limit, so "x20"
      // means 1.
      m_fScale = (scale < 0.1f || scale > 10.0f) ? 1.0f : scale;
    } else if (length >= 2 && part[0] == L'r') {
      m_fRotation = static_cast<float>(_wtof(part.GetData() + 1));
    } else if (length >= 10 && part[0] == L'*') {
      // Skips the star and the hash: "*#ff112233" has the required ten characters and yields
      // 0xFF112233.
      m_dwSingleColor = static_cast<DWORD>(wcstoul(part.GetData() + 2, nullptr, 16));
    } else {
      // The rest are shape colours, matched to shapes by position. An empty piece is kept too,
      // since it holds the place of a shape to be left alone.
      m_shapeColors.push_back(part);
    }
  }
}

// Resolves each name in a "+" list and joins the values in that order; a name without a preset
// adds nothing. Both strings are emptied first because the loop appends.
void SVGParameterProcessor::PresetStyleFromSvgImage(TSvgImage* image) {
  if (image == nullptr || m_sStyle.IsEmpty()) return;
  m_sColorParam.Empty();
  m_sHcParam.Empty();
  CDuiString rest = m_sStyle;
  while (true) {
    const int plus = rest.Find(L'+');
    const CDuiString piece = plus >= 0 ? rest.Left(plus) : rest;
    const std::string name = ToNarrow(piece);
    for (const TSvgPreset& preset : image->presets) {
      if (preset.style == name) {
        m_sColorParam += preset.value.c_str();
        m_sHcParam += preset.hcValue.c_str();
        break;
      }
    }
    if (plus < 0) break;
    rest = rest.Mid(plus + 1);
  }
}

// Makes the high-contrast value the active parameter string; without one, the normal colours stay.
void SVGParameterProcessor::ReplaceHCColor(bool substitute) {
  if (m_sHcParam.IsEmpty()) return;
  CDuiString value = m_sHcParam;
  if (substitute) {
    for (int index = kHCCText; index <= kHCCHyperlink; ++index) {
      CDuiString name = L"@";
      name += CHighContrast::GetColorName(index);
      CDuiString color;
      // Eight padded digits after the hash give the nine characters ParseColors requires.
      color.Format(L"#%08X", HighContrastGetColor(index));
      value.Replace(name, color);
    }
  }
  m_sColorParam = value;
}

// Reads up to four items without separators; unused slots stay 0. "?#ff00ff00" gives 0x3F,
// 0xFF00FF00, 0, 0. On malformed text it returns false and the array may be partly filled, so use
// it only after true.
bool SVGParameterProcessor::ParseColors(const CDuiString& text, DWORD colors[4]) {
  for (int i = 0; i < 4; ++i) colors[i] = 0;
  const int length = text.GetLength();
  int position = 0;
  for (int item = 0; item < 4 && position < length; ++item) {
    const wchar_t ch = text[position];
    if (ch == L'-') {
      colors[item] = kRemovePaint;
      position += 1;
    } else if (ch == L'?') {
      colors[item] = kKeepPaint;
      position += 1;
    } else if (ch == L'#') {
      if (length - position < 9) return false;
      colors[item] = static_cast<DWORD>(wcstoul(text.Mid(position + 1, 8), nullptr, 16));
      position += 9;
    } else {
      return false;
    }
  }
  return true;
}

// The stroke stands before the colon and the fill after it. "#ff000000:-" sets a black stroke and
// removes the fill, while ":-" leaves the stroke alone because an empty side parses to zeros.
bool SVGParameterProcessor::ParseShapeColor(const CDuiString& token, DWORD left[4], DWORD right[4]) {
  if (token.IsEmpty()) return false;
  const int colon = token.Find(L':');
  const CDuiString stroke = colon >= 0 ? token.Left(colon) : token;
  const CDuiString fill = colon >= 0 ? token.Mid(colon + 1) : CDuiString();
  return ParseColors(stroke, left) && ParseColors(fill, right);
}

void SVGParameterProcessor::ReplacePaintColor(NSVGpaint* paint, const DWORD colors[4]) {
  if (paint == nullptr || colors[0] == 0) return;
  switch (paint->type) {
    case NSVG_PAINT_NONE:
      // A real colour adds paint to a stroke or fill that had none.
      if (HasAlpha(colors[0])) SetColorPaint(paint, colors[0]);
      break;
    case NSVG_PAINT_COLOR:
      if (colors[0] == kRemovePaint) {
        RemovePaint(paint);
      } else if (HasAlpha(colors[0])) {
        paint->color = ToSvgColor(colors[0]);
      }
      break;
    case NSVG_PAINT_LINEAR_GRADIENT:
    case NSVG_PAINT_RADIAL_GRADIENT:
      if (colors[0] == kRemovePaint) {
        RemovePaint(paint);
      } else if (HasAlpha(colors[0]) && colors[1] == 0) {
        SetColorPaint(paint, colors[0]);
      } else {
        for (int i = 0; i < 4 && i < paint->gradient->nstops; ++i) {
          if (HasAlpha(colors[i])) paint->gradient->stops[i].color = ToSvgColor(colors[i]);
        }
      }
      break;
    default:
      break;
  }
}

// Unlike ReplacePaintColor, this leaves absent paint absent, so an outline icon does not become
// filled.
void SVGParameterProcessor::ReplacePaintColorWithOne(NSVGpaint* paint, DWORD color) {
  if (paint == nullptr || color == 0) return;
  if (paint->type == NSVG_PAINT_COLOR) {
    paint->color = ToSvgColor(color);
  } else if (IsGradient(paint)) {
    for (int i = 0; i < paint->gradient->nstops; ++i) paint->gradient->stops[i].color = ToSvgColor(color);
  }
}

// Rotates about the centre of the image. For 24 by 24 and 90 degrees the offsets are 24 and 0, so
// the corner (0, 0) moves to (24, 0): clockwise, as y points down.
void SVGParameterProcessor::FormatMatrix(float matrix[6], float width, float height, float degrees) {
  const float radians = degrees / 180.0f * 3.14159265358979f;
  const float cs = std::cos(radians), sn = std::sin(radians);
  const float cx = width / 2.0f, cy = height / 2.0f;
  // translate(-cx,-cy), rotate, translate(cx,cy): x' = a x + c y + e.
  matrix[0] = cs;
  matrix[1] = sn;
  matrix[2] = -sn;
  matrix[3] = cs;
  matrix[4] = cx - cs * cx + sn * cy;
  matrix[5] = cy - sn * cx - cs * cy;
}

// The result is what HasHcValue reports after a preset lookup, not whether the image changed; it
// is false when the colours came straight from the reference.
bool SVGParameterProcessor::ProcessImage(TSvgImage* svg) {
  if (svg == nullptr || svg->image == nullptr) return false;
  bool result = false;
  if (m_sColorParam.IsEmpty() && !m_sStyle.IsEmpty()) {
    PresetStyleFromSvgImage(svg);
    result = HasHcValue();
    if (HighContrastSupportAndModeON()) ReplaceHCColor(result);
  }
  if (m_sColorParam.IsEmpty()) return result;
  ParseParamString(m_sColorParam);
  // A scale on its own changes nothing in the image, so it does not keep the method going.
  if (std::fabs(m_fRotation) < 0.001f && m_shapeColors.empty() && m_dwSingleColor == 0) return result;

  NSVGimage* image = svg->image;
  if (m_fRotation != 0.0f && image->shapes != nullptr) {
    float m[6];
    FormatMatrix(m, image->width, image->height, m_fRotation);
    for (NSVGshape* shape = image->shapes; shape != nullptr; shape = shape->next) {
      for (NSVGpath* path = shape->paths; path != nullptr; path = path->next) {
        for (int i = 0; i < path->npts; ++i) {
          // Both old coordinates are read before either is written, since the second formula still
          // needs the old x.
          const float x = path->pts[i * 2], y = path->pts[i * 2 + 1];
          path->pts[i * 2] = m[0] * x + m[2] * y + m[4];
          path->pts[i * 2 + 1] = m[1] * x + m[3] * y + m[5];
        }
      }
    }
  }
  // One colour for the whole image takes precedence, and the per-shape list is then ignored.
  if (m_dwSingleColor != 0) {
    for (NSVGshape* shape = image->shapes; shape != nullptr; shape = shape->next) {
      ReplacePaintColorWithOne(&shape->stroke, m_dwSingleColor);
      ReplacePaintColorWithOne(&shape->fill, m_dwSingleColor);
    }
    return result;
  }
  // Pieces pair with shapes in list order. A malformed piece still uses up its shape, and shapes
  // beyond the last piece keep their paint.
  size_t index = 0;
  for (NSVGshape* shape = image->shapes; shape != nullptr && index < m_shapeColors.size();
       shape = shape->next, ++index) {
    DWORD left[4], right[4];
    if (ParseShapeColor(m_shapeColors[index], left, right)) {
      ReplacePaintColor(&shape->stroke, left);
      ReplacePaintColor(&shape->fill, right);
    }
  }
  return result;
}

}  // namespace DuiLib
