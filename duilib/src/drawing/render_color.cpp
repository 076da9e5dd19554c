// Colour arithmetic: HSL adjustment of ARGB colours.
#include "duilib/drawing/render_engine.h"

#include <algorithm>

namespace DuiLib {
namespace {

constexpr float kOneThird = 1.0f / 3.0f;
constexpr float kTwoThirds = 2.0f / 3.0f;

// Gives hue in degrees from 0 up to 360, saturation and lightness from 0 to 1. Greys leave early,
// since the hue formula divides by M - m.
void RgbToHsl(DWORD color, float& hue, float& saturation, float& lightness) {
  const float r = static_cast<float>(GetRValue(color)) / 255.0f;
  const float g = static_cast<float>(GetGValue(color)) / 255.0f;
  const float b = static_cast<float>(GetBValue(color)) / 255.0f;
  const float m = (std::min)(r, (std::min)(g, b));
  const float M = (std::max)(r, (std::max)(g, b));
  lightness = (m + M) / 2.0f;
  if (M == m) {
    hue = saturation = 0.0f;
    return;
  }
  // The smallest channel picks the sector. Green (0, 1, 0) has r == m: f = 1, i = 3, hue 2, so 120
  // degrees. Red gets 5 + 1 = 6, which wraps to 0.
  const float f = (r == m) ? (g - b) : ((g == m) ? (b - r) : (r - g));
  const float i = (r == m) ? 3.0f : ((g == m) ? 5.0f : 1.0f);
  hue = i - f / (M - m);
  if (hue >= 6.0f) hue -= 6.0f;
  hue *= 60.0f;
  saturation = (2.0f * lightness <= 1.0f) ? (M - m) / (M + m) : (M - m) / (2.0f - M - m);
}

float HueChannel(float p, float q, float t) {
  // One wrap each way is enough while t lies between -1 and 2.
  if (t < 0.0f) t += 1.0f;
  if (t > 1.0f) t -= 1.0f;
  if (6.0f * t < 1.0f) return p + (q - p) * 6.0f * t;
  if (2.0f * t < 1.0f) return q;
  if (3.0f * t < 2.0f) return p + (q - p) * 6.0f * (kTwoThirds - t);
  return p;
}

BYTE ToByte(float channel) {
  float value = channel * 255.0f;
  // Lightness above 100 percent can push a channel past 1, so it is clamped before the cast, which
  // drops the fraction: 127.5 gives 127.
  if (value < 0.0f) value = 0.0f;
  if (value > 255.0f) value = 255.0f;
  return static_cast<BYTE>(value);
}

}  // namespace

DWORD CRenderEngine::AdjustColor(DWORD color, short hue, short saturation, short lightness) {
  if (hue == 180 && saturation == 100 && lightness == 100) return color;
  float h = 0.0f, s = 0.0f, l = 0.0f;
  // The lowest byte is read as red: for an ARGB colour that is its blue, so
  // the computation runs with red and blue exchanged, which HSL tolerates.
  RgbToHsl(color, h, s, l);
  // A hue of 180 means no turn; 90 turns red from 0 to -90, then to 270.
  h += static_cast<float>(hue - 180);
  if (h <= 0.0f) h += 360.0f;
  s = s * static_cast<float>(saturation) / 100.0f;
  l = l * static_cast<float>(lightness) / 100.0f;

  const float q = (2.0f * l < 1.0f) ? l * (1.0f + s) : (l + s - l * s);
  const float p = 2.0f * l - q;
  const float hk = h / 360.0f;
  const BYTE r = ToByte(HueChannel(p, q, hk + kOneThird));
  const BYTE g = ToByte(HueChannel(p, q, hk));
  const BYTE b = ToByte(HueChannel(p, q, hk - kOneThird));
  return (color & 0xFF000000) | RGB(r, g, b);
}

void CRenderEngine::CheckAlphaColor(DWORD& color) {
  // A colour with no red, green or blue gets a blue of 1: 0xFF000000 becomes 0xFF000001.
  if ((color & 0x00FFFFFF) == 0) color += 1;
}

}  // namespace DuiLib
