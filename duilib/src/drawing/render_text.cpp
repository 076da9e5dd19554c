// Plain text through GDI, or through GDI+ where GDI would lose alpha.
#include <memory>

#include "duilib/core/high_dpi.h"
#include "duilib/drawing/render_engine.h"

namespace DuiLib {
namespace {

// Measures text on the GDI path of SmartGetTextExtentPoint32. It is never null, because the setter
// turns null into the system function.
CRenderEngine::TextExtentFunction g_textExtent = ::GetTextExtentPoint32W;

// Drops the alpha and reverses the channel order: 0xFF112233 becomes 0x00332211, since a COLORREF
// keeps red in its lowest byte.
COLORREF ToGdiColor(DWORD argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

void SetTextQuality(Gdiplus::Graphics& graphics, ITextDrawHost* host) {
  graphics.SetTextRenderingHint(host->IsTextAntiAlias() ? Gdiplus::TextRenderingHintAntiAlias
                                                        : Gdiplus::TextRenderingHintClearTypeGridFit);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
}

// GenericTypographic returns an object shared by the whole process, so a private clone is made
// before callers change its flags and alignment.
std::unique_ptr<Gdiplus::StringFormat> TypographicFormat() {
  return std::unique_ptr<Gdiplus::StringFormat>(Gdiplus::StringFormat::GenericTypographic()->Clone());
}

// Maps the DT_ style bits onto a GDI+ string format, then either measures into rc or draws, never
// both.
void DrawTextGdiplus(HDC hdc, ITextDrawHost* host, RECT& rc, LPCWSTR text, DWORD color, HFONT handle,
                     UINT style) {
  Gdiplus::Graphics graphics(hdc);
  SetTextQuality(graphics, host);
  Gdiplus::Font font(hdc, handle);
  const Gdiplus::RectF layout = CRenderEngine::ToGpRectF(rc);
  // A colour written without alpha, such as 0x00112233, arrives here as 0 and is therefore drawn
  // almost opaque, not invisible.
  BYTE alpha = static_cast<BYTE>(color >> 24);
  if (alpha == 0 || alpha == 255) alpha = 254;  // GDI+ text keeps the layer's alpha this way
  Gdiplus::SolidBrush brush(Gdiplus::Color(alpha, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
  std::unique_ptr<Gdiplus::StringFormat> format = TypographicFormat();
  if (style & DT_END_ELLIPSIS) format->SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
  INT flags = 0;
  if (style & DT_NOCLIP) flags |= Gdiplus::StringFormatFlagsNoClip;
  if (style & DT_SINGLELINE) flags |= Gdiplus::StringFormatFlagsNoWrap;
  // This replaces the flags cloned from the typographic format, so text goes unclipped only when
  // the style asks for it.
  format->SetFormatFlags(flags);
  // DT_LEFT and DT_TOP are zero and cannot be tested, so they are the fallback. Centring wins if
  // it is combined with another alignment.
  format->SetAlignment((style & DT_CENTER)  ? Gdiplus::StringAlignmentCenter
                       : (style & DT_RIGHT) ? Gdiplus::StringAlignmentFar
                                            : Gdiplus::StringAlignmentNear);
  format->SetLineAlignment((style & DT_VCENTER)  ? Gdiplus::StringAlignmentCenter
                           : (style & DT_BOTTOM) ? Gdiplus::StringAlignmentFar
                                                 : Gdiplus::StringAlignmentNear);
  // Only the right and bottom edges change. Two pixels make up for the truncated fraction and
  // leave a margin: a measured width of 40.7 gives left + 42, while an empty result stays at zero.
  if (style & DT_CALCRECT) {
    Gdiplus::RectF bounds;
    graphics.MeasureString(text, -1, &font, layout, format.get(), &bounds);
    const int width = static_cast<int>(bounds.Width);
    const int height = static_cast<int>(bounds.Height);
    rc.right = rc.left + (width != 0 ? width + 2 : 0);
    rc.bottom = rc.top + (height != 0 ? height + 2 : 0);
  } else {
    graphics.DrawString(text, -1, &font, layout, format.get(), &brush);
  }
}

// Only the font is restored at the end; the text colour and the transparent background mode stay
// set on the device context.
void DrawTextGdi(HDC hdc, RECT& rc, LPCWSTR text, DWORD color, HFONT font, UINT style, bool smartVCenter) {
  ::SetBkMode(hdc, TRANSPARENT);
  ::SetTextColor(hdc, ToGdiColor(color));
  HGDIOBJ old = ::SelectObject(hdc, font);
  if (!(style & DT_SINGLELINE) && (style & (DT_VCENTER | DT_BOTTOM)) && smartVCenter) {
    // DrawText centres single lines only: place a multi-line block ourselves.
    RECT measured = {0, 0, rc.right - rc.left, 0};
    ::DrawTextW(hdc, text, -1, &measured, style | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    if (style & DT_BOTTOM) {
      rc.top = rc.bottom - height;
    } else {
      // With top 10, bottom 110 and a block 40 high, the top moves to 10 + 60 / 2 = 40. The
      // bottom, computed from the new top, becomes 80.
      rc.top = rc.top + (rc.bottom - rc.top - height) / 2;
      rc.bottom = rc.top + height;
    }
  }
  ::DrawTextW(hdc, text, -1, &rc, style);
  ::SelectObject(hdc, old);
}

}  // namespace

// Entry point that picks GDI or GDI+. Unless pixels is set, rc is in logical units and is
// converted on the way in and back on the way out. A scale object, when given, takes precedence
// over the host's own factor.
void CRenderEngine::DrawTextW(HDC hdc, ITextDrawHost* host, RECT& rc, LPCWSTR text, DWORD color, int font,
                              UINT style, bool pixels, bool smartVCenter, IScalable* scale) {
  if (text == nullptr || host == nullptr) return;
  const UINT scaleFactor = scale != nullptr ? scale->GetScaleFactor() : host->GetScaleFactor();
  if (!pixels) rc = CHighDpi::ToPixel(rc, scaleFactor);
  const BYTE alpha = static_cast<BYTE>(color >> 24);
  HFONT handle = host->GetFont(font, scaleFactor);
  // Alpha 0 and 255 both count as opaque here and stay with GDI; only values between them, or a
  // transparent host background, need GDI+.
  if (host->IsBackgroundTransparent() || (alpha > 0 && alpha < 255)) {
    DrawTextGdiplus(hdc, host, rc, text, color, handle, style);
  } else {
    DrawTextGdi(hdc, rc, text, color, handle, style, smartVCenter);
  }
  // DT_CALCRECT and the block centring alter rc, and the caller gets that result back in its own
  // units.
  if (!pixels) rc = CHighDpi::ToLogic(rc, scaleFactor);
}

// Measures by running DrawTextW with DT_CALCRECT on a copy of rc, so both use the same path and
// units. With a null text or host the copy stays untouched and the size of rc itself comes back.
SIZE CRenderEngine::NewGetTextSize(HDC hdc, ITextDrawHost* host, LPCWSTR text, int font, int useGdiplus,
                                   UINT style, RECT rc, bool pixels, IScalable* scale) {
  RECT measured = rc;
  // The colour serves as a switch: alpha 0x80 forces the GDI+ branch, while 0 leaves the choice to
  // the host's background.
  DrawTextW(hdc, host, measured, text, useGdiplus != 0 ? 0x80000000 : 0, font, style | DT_CALCRECT, pixels,
            false, scale);
  return SIZE{measured.right - measured.left, measured.bottom - measured.top};
}

void CRenderEngine::SmartTextout(ITextDrawHost* host, HDC hdc, int x, int y, LPCWSTR text, int count) {
  if (text == nullptr) return;
  if (host == nullptr || !host->IsBackgroundTransparent()) {
    ::TextOutW(hdc, x, y, text, count);
    return;
  }
  Gdiplus::Graphics graphics(hdc);
  SetTextQuality(graphics, host);
  Gdiplus::Font font(hdc, static_cast<HFONT>(::GetCurrentObject(hdc, OBJ_FONT)));
  const COLORREF color = ::GetTextColor(hdc);
  Gdiplus::SolidBrush brush(Gdiplus::Color(254, GetRValue(color), GetGValue(color), GetBValue(color)));
  std::unique_ptr<Gdiplus::StringFormat> format = TypographicFormat();
  format->SetFormatFlags(Gdiplus::StringFormatFlagsNoClip | Gdiplus::StringFormatFlagsNoWrap |
                         Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
  // Only the corner matters: with wrapping and clipping off, text may run past this 999 by 100
  // box.
  const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y), 999.0f, 100.0f);
  graphics.DrawString(text, count, &font, layout, format.get(), &brush);
}

// Counterpart of SmartTextout. It must use the same quality settings and format flags, or measured
// widths would drift from the drawn text; trailing spaces count too. With a null text or size
// nothing is written.
void CRenderEngine::SmartGetTextExtentPoint32(ITextDrawHost* host, HDC hdc, LPCWSTR text, int count,
                                              SIZE* size) {
  if (text == nullptr || size == nullptr) return;
  if (host == nullptr || !host->IsBackgroundTransparent()) {
    g_textExtent(hdc, text, count, size);
    return;
  }
  Gdiplus::Graphics graphics(hdc);
  SetTextQuality(graphics, host);
  Gdiplus::Font font(hdc, static_cast<HFONT>(::GetCurrentObject(hdc, OBJ_FONT)));
  std::unique_ptr<Gdiplus::StringFormat> format = TypographicFormat();
  format->SetFormatFlags(Gdiplus::StringFormatFlagsNoClip | Gdiplus::StringFormatFlagsNoWrap |
                         Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
  Gdiplus::RectF bounds;
  graphics.MeasureString(text, count, &font, Gdiplus::RectF(0.0f, 0.0f, 999.0f, 100.0f), format.get(),
                         &bounds);
  // Adds one pixel for the truncated fraction: 12.4 becomes 13.
  size->cx = static_cast<LONG>(bounds.Width) + 1;
  size->cy = static_cast<LONG>(bounds.Height) + 1;
}

// Returns the former function so that the caller can put it back later; passing null selects the
// system function.
CRenderEngine::TextExtentFunction CRenderEngine::SetTextExtentFunction(TextExtentFunction function) {
  const TextExtentFunction previous = g_textExtent;
  g_textExtent = function != nullptr ? function : ::GetTextExtentPoint32W;
  return previous;
}

}  // namespace DuiLib
