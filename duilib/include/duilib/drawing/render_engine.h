// CRenderEngine: the toolkit's static drawing and loading functions. Colours
// are 32-bit ARGB (alpha in the top byte); coordinates are device pixels
// unless a function says logical units. Nothing here keeps state.
//
// Images: raster data is decoded by stb_image and SVG by nanosvg; every
// size read from outside data is bounded before anything is allocated
// (kMaxImageSide, kMaxImagePixels), so a hostile file gives no image rather
// than a huge allocation.
#pragma once

#include <windows.h>
// GDI+ needs the COM declarations that windows.h leaves out under LEAN.
#include <gdiplus.h>
#include <objidl.h>

#include <string>
#include <vector>

#include "duilib/core/dui_string.h"
#include "duilib/core/scalable.h"

struct NSVGimage;
struct NSVGpaint;

namespace DuiLib {

class TImageInfo;
class CGlobalImage;
class CGlobalFont;
class CControlUI;
class CPaintManagerUI;

// A resource named either by a numeric id (a value below 0x10000) or by text.
class STRINGorID {
 public:
  STRINGorID(LPCWSTR name) : m_lpstr(name) {}
  STRINGorID(UINT id) : m_lpstr(MAKEINTRESOURCEW(id)) {}
  bool IsId() const { return IS_INTRESOURCE(m_lpstr); }
  LPCWSTR m_lpstr;
};

// Filled by a caller whose control follows high contrast.
struct stHighContrastDrawInfo {
  bool bUse = false;
  bool bShow = false;
  int nType = 0;  // 0 none, 1 contrast against dwColor, 2 shift toward it
  DWORD dwColor = 0;
};

// One colour preset that an SVG file declares with a <kivo> element.
struct TSvgPreset {
  std::string style;    // at most 31 characters
  std::string value;    // at most 127 characters
  std::string hcValue;  // at most 127 characters
};

// A parsed SVG image: nanosvg's image and the file's colour presets, newest
// first. Owned by whoever holds the pointer; freed with CRenderEngine::SVGFree.
struct TSvgImage {
  NSVGimage* image = nullptr;
  std::vector<TSvgPreset> presets;
};

// The drawing record that an image description turns into.
struct stDrawStringInfo {
  HBITMAP hBitmap = nullptr;
  DWORD dwMask = 0;
  bool bAlpha = false;
  BYTE uFade = 255;
  RECT rcPaint = {};
  RECT rcDest = {};
  RECT rcSource = {};  // all zero: the whole bitmap
  RECT rcCorner = {};  // logical units
  RECT rcInset = {};   // device pixels
  bool bHole = false;
  bool bTiledX = false;
  bool bTiledY = false;
  BYTE uAlignH = 0;  // 0 none, 1 left, 2 centre, 3 right
  BYTE uAlignV = 0;  // 0 none, 1 top, 2 centre, 3 bottom
  bool bAntialiasing = true;
  bool bSvg = false;
  TSvgImage* pSvgImage = nullptr;  // not owned
  int nHighContrastType = 0;
  DWORD dwHighContrastColor = 0;
};

// What image drawing asks of the window it draws for: the window's cached
// images and whether its background keeps per-pixel alpha. The paint manager
// answers these for its window.
class IImageDrawHost {
 public:
  // The image of that name, loaded and cached on first use; null when none.
  virtual TImageInfo* GetImageEx(LPCWSTR name, LPCWSTR type, DWORD mask) = 0;
  // Records that the window draws this bitmap (counted once per window).
  virtual void AddGlobalImage(CGlobalImage* image, bool svg) = 0;
  virtual bool IsBackgroundTransparent() = 0;

 protected:
  ~IImageDrawHost() = default;
};

// What text drawing asks of the window it draws for: its scale, its fonts
// by index and whether text is smoothed. The paint manager answers these.
class ITextDrawHost : public IImageDrawHost {
 public:
  virtual UINT GetScaleFactor() = 0;
  virtual bool IsTextAntiAlias() = 0;
  // The font of that index at that scale (-1: the default font).
  virtual HFONT GetFont(int index, UINT scaleFactor) = 0;

 protected:
  ~ITextDrawHost() = default;
};

// What inline-markup text asks besides: the window's default font and link
// colours, its fonts by description, and the mouse position for hover.
class IHtmlTextHost : public ITextDrawHost {
 public:
  virtual CGlobalFont* GetDefaultFontInfo() = 0;
  virtual HFONT GetDefaultFont() = 0;
  // `size` is in pixels; null when there is no such font yet.
  virtual HFONT GetFont(LPCWSTR face, int size, bool bold, bool underline, bool italic, bool pixels,
                        UINT scaleFactor) = 0;
  virtual HFONT AddFont(LPCWSTR face, int size, bool bold, bool underline, bool italic, UINT scaleFactor) = 0;
  virtual CGlobalFont* GetFontInfo(HFONT font) = 0;
  virtual CGlobalFont* GetFontInfo(int index, UINT scaleFactor) = 0;
  virtual DWORD GetDefaultLinkFontColor() = 0;
  virtual DWORD GetDefaultLinkHoverFontColor() = 0;
  virtual DWORD GetDefaultSelectedBkColor() = 0;
  virtual POINT GetMousePos() = 0;
  using ITextDrawHost::GetFont;

 protected:
  ~IHtmlTextHost() = default;
};

class CRenderEngine {
 public:
  // Bounds on decoded and rasterised images.
  static constexpr int kMaxImageSide = 16384;
  static constexpr long long kMaxImagePixels = 32LL * 1024 * 1024;

  // Colour. Hue is an offset in degrees around 180, saturation and
  // lightness percentages (100 = unchanged); alpha passes through.
  static DWORD AdjustColor(DWORD color, short hue, short saturation, short lightness);
  // Opaque black becomes blue 1, so RestoreAlphaColor keeps it visible.
  static void CheckAlphaColor(DWORD& color);

  // Shapes. Each restores what it selected and deletes what it made.
  static void DrawGradient(HDC hdc, const RECT& rc, DWORD first, DWORD second, bool vertical, int steps);
  static void DrawLine(HDC hdc, const RECT& rc, int width, DWORD color, int style = PS_SOLID);
  static void DrawRect(HDC hdc, const RECT& rc, int width, DWORD color);
  static void DrawRoundRect(HDC hdc, const RECT& rc, int width, int ellipseWidth, int ellipseHeight,
                            DWORD color);
  // Fills through GDI+; a colour with alpha 0 draws nothing.
  static void DrawColor(HDC hdc, const RECT& rc, DWORD color);
  // A dotted rectangle inside `rc`; the corner sizes are accepted, not used.
  static void DrawFocusIndicator(HDC hdc, const RECT& rc, int roundX, int roundY, DWORD color,
                                 IScalable* scale);
  // The system focus border width (1 when outside 1..10), in pixels.
  static int GetFocusBorderWidth(IScalable* scale);

  // Alpha repairs of 32-bit paint buffers; rows are `width` pixels apart.
  static void ClearAlphaPixel(LPBYTE bits, int width, const RECT& rc);
  static void RestoreAlphaColor(LPBYTE bits, int width, const RECT& rc);

  // A top-down 32-bit DIB section; false when a size is below 1 or beyond
  // the image bounds, or when `bitmap` or `bits` is not null on entry.
  static bool CreateBitmapAndBuffer(int width, int height, HBITMAP& bitmap, LPBYTE& bits);
  // Straight RGBA to premultiplied BGRA in place; a pixel equal to `mask`
  // becomes transparent. Sets `alpha` when any pixel is not opaque.
  static void PixelBitsToDIBits(LPBYTE pixels, int count, DWORD mask, bool& alpha);
  static void PixelBitsFromDIBits(LPBYTE pixels, int count);
  static void PixelBitsToGpBits(LPBYTE pixels, int count);
  static Gdiplus::RectF ToGpRectF(const RECT& rc);
  static Gdiplus::Rect ToGpRect(const RECT& rc);

  // Loads an image from the module's resource of `type`, or without a type
  // from the skin folder or skin zip (then as a plain path). A new record
  // owned by the caller, or null.
  static TImageInfo* LoadImageW(HINSTANCE instance, STRINGorID image, LPCWSTR type, DWORD mask);

  // The paint-manager form: from the manager's private resource module when
  // it has one, else from the toolkit's resource module.
  static TImageInfo* LoadImageW(STRINGorID image, LPCWSTR type = nullptr, DWORD mask = 0,
                                CPaintManagerUI* manager = nullptr);

  // SVG through nanosvg (pixel units, 96 DPI). Results are owned by the
  // caller and freed with SVGFree.
  static TSvgImage* SVGFromData(LPBYTE data, DWORD size);
  static TSvgImage* SVGLoadFromFile(LPCWSTR path);
  static TSvgImage* SVGLoadFromResource(HINSTANCE instance, LPCWSTR name, LPCWSTR type);
  static void SVGFree(TSvgImage*& image);
  // Rasterises at `scale` (a factor) into a new width x height DIB.
  static bool BitmapFromSVG(TSvgImage* image, float scale, int width, int height, HBITMAP& bitmap,
                            LPBYTE& bits, bool& alpha);
  // A GDI+ bitmap of the image at `scaleFactor` percent; the caller owns it.
  static Gdiplus::Bitmap* GpBitmapFromSVG(TSvgImage* image, UINT scaleFactor);
  // Keeps `bitmap` when it already has the size for `scaleFactor`.
  static bool SVGPrepareBitmap(TSvgImage* image, UINT scaleFactor, HBITMAP& bitmap, int& width, int& height,
                               bool& alpha);

  // Draws the `source` part of `bitmap` into `dest`, clipped to `paint`:
  // nine-slice `corners` (logical), tiling, alignment inside `dest` less
  // `inset`. The alignment texts are "left"/"center"/"right" and
  // "top"/"center"/"bottom".
  static void DrawImage(HDC hdc, HBITMAP bitmap, const RECT& dest, const RECT& paint, const RECT& source,
                        const RECT& corners, const RECT& inset, bool alpha, BYTE fade, bool hole, bool tiledX,
                        bool tiledY, LPCWSTR alignH, LPCWSTR alignV, bool antialiasing, bool svg,
                        IScalable* scale);

  // Parses an image description (and the modifier) and draws it for a
  // control at `item`; false when there is no host or context, or when the
  // image of a fitcenter or centercrop description is missing.
  static bool DrawImageString(HDC hdc, IImageDrawHost* host, const RECT& item, const RECT& paint,
                              LPCWSTR image, LPCWSTR modify, IScalable* scale,
                              stHighContrastDrawInfo* highContrast);

  // The form for a paint manager without high-contrast drawing.
  static bool DrawImageString(HDC hdc, CPaintManagerUI* manager, const RECT& item, const RECT& paint,
                              LPCWSTR image, LPCWSTR modify, IScalable* scale);

  // Text. GDI draws unless the window keeps per-pixel alpha or the colour
  // is translucent (GDI text would destroy the alpha); then GDI+ does.
  // `rc` is logical unless `pixels`; with DT_CALCRECT it receives the extent.
  static void DrawTextW(HDC hdc, ITextDrawHost* host, RECT& rc, LPCWSTR text, DWORD color, int font,
                        UINT style, bool pixels, bool smartVCenter, IScalable* scale);
  static SIZE NewGetTextSize(HDC hdc, ITextDrawHost* host, LPCWSTR text, int font, int useGdiplus, UINT style,
                             RECT rc, bool pixels, IScalable* scale);
  // One run of text in the context's current font and colour.
  static void SmartTextout(ITextDrawHost* host, HDC hdc, int x, int y, LPCWSTR text, int count);
  static void SmartGetTextExtentPoint32(ITextDrawHost* host, HDC hdc, LPCWSTR text, int count, SIZE* size);

  // Text with inline markup (see render_html_text.cpp), laid out in `rc`
  // (device pixels). `links`/`linkTexts` hold `linkCount` slots; on return
  // `linkCount` is the number filled. With DT_CALCRECT only measures.
  static void DrawHtmlText(HDC hdc, IHtmlTextHost* host, RECT& rc, LPCWSTR text, DWORD color, RECT* links,
                           CDuiString* linkTexts, int& linkCount, UINT style, IScalable* scale,
                           bool highContrast);
  // The measuring call of GDI text; tests replace it to fix glyph widths.
  // Null restores the system's; answers the function measuring before.
  using TextExtentFunction = BOOL(WINAPI*)(HDC, LPCWSTR, int, LPSIZE);
  static TextExtentFunction SetTextExtentFunction(TextExtentFunction function);

  // Rounded-rectangle outlines for GDI+ paths (the figure is not closed).
  static void SetupRoundRectPath(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& rc, float radiusX,
                                 float radiusY);
  static void SetupRoundRectPath(Gdiplus::GraphicsPath& path, const RECT& rc, int radiusX, int radiusY);
  static void SetupRoundRectPath(Gdiplus::GraphicsPath& path, const RECT& rc, float ratio);

  // Forms for a control: the control is the scale source and decides high
  // contrast. `control` may be null where a form says so.
  // Draws for the control; under high contrast the image adapts to the
  // control's high-contrast background.
  static bool DrawImageString(HDC hdc, CPaintManagerUI* manager, const RECT& item, const RECT& paint,
                              LPCWSTR image, LPCWSTR modify, CControlUI* control);
  // Under the control's high contrast, links take the hyperlink colour and
  // colour tags are ignored. A null control draws at the host's scale.
  static void DrawHtmlText(HDC hdc, CPaintManagerUI* manager, RECT& rc, LPCWSTR text, DWORD color,
                           RECT* links, CDuiString* linkTexts, int& linkCount, UINT style,
                           CControlUI* control);
  // The one-line extent of `text` in font `font` (the style is not used);
  // 0,0 for a null text or host. Logical units unless `pixels`.
  static SIZE GetTextSize(HDC hdc, ITextDrawHost* host, LPCWSTR text, int font, UINT style, bool pixels,
                          IScalable* scale);
  // The extent GDI's DrawText gives `text` laid out in `rc` (pixels) with
  // `format`; 0,0 without a host. Logical units unless `pixels`.
  static SIZE GetTextSizeGDI(HDC hdc, IHtmlTextHost* host, LPCWSTR text, int font, UINT format,
                             const RECT& rc, bool pixels, IScalable* scale);
  // Paints `control` and returns the `rc` part as a new 32-bit DIB section
  // owned by the caller; null when it cannot be made.
  static HBITMAP GenerateBitmap(CPaintManagerUI* manager, CControlUI* control, RECT rc);

 private:
  friend class CRenderEngineTestAccess;

  // Raw data: a new[] buffer one byte longer than the data, ending in NUL.
  static bool LoadDataFromFile(LPCWSTR path, LPBYTE& data, DWORD& size);
  static bool LoadDataFromZip(LPCWSTR archive, LPCWSTR entry, LPBYTE& data, DWORD& size);
  static bool LoadDataFromResource(HINSTANCE instance, LPCWSTR type, LPCWSTR name, LPBYTE& data, DWORD& size);
  static bool CheckSVGHeader(const BYTE* data, DWORD size);
  static void FormatAlign(LPCWSTR alignH, LPCWSTR alignV, BYTE& codeH, BYTE& codeV);
  static bool DrawImageEx(HDC hdc, IImageDrawHost* host, const RECT& item, stDrawStringInfo& info,
                          const CDuiString& name, const CDuiString& type, IScalable* scale);
  static void RenderBMP(HDC hdc, const stDrawStringInfo& info, IScalable* scale);
};

}  // namespace DuiLib
