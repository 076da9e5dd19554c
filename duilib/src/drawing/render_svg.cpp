// SVG images through nanosvg: parsing (with the <kivo> colour presets that
// our skins declare) and rasterising into DIBs and GDI+ bitmaps.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

// nanosvg is compiled here, once for the toolkit.
#define NANOSVG_IMPLEMENTATION
#define NANOSVGRAST_IMPLEMENTATION
#include <nanosvg/nanosvg.h>
#include <nanosvg/nanosvgrast.h>

#include "duilib/core/high_dpi.h"
#include "duilib/drawing/render_engine.h"
#include "platform/unique_handle.h"

namespace DuiLib {
namespace {

// The dpi matters only for physical units: with 96, a length of 1in in the document becomes 96 px,
// while plain px lengths pass through unchanged.
constexpr float kSvgDpi = 96.0f;
// Limits in bytes. Longer attribute text is cut rather than refused, so a 40-byte style name is
// stored, and later compared, as its first 31 bytes.
constexpr size_t kMaxPresetStyle = 31;
constexpr size_t kMaxPresetValue = 127;

// State that nanosvg's XML callbacks share through their context pointer. The depth counts the
// defs elements open at the current point of the document.
struct PresetScan {
  int defsDepth = 0;
  std::vector<TSvgPreset> presets;  // newest first
};

// A null text becomes an empty string, so the result can be stored without a check.
std::string Bounded(const char* text, size_t limit) {
  std::string value(text != nullptr ? text : "");
  if (value.size() > limit) value.resize(limit);
  return value;
}

// Attributes arrive as one flat array of name, value, name, value, closed by a null pointer, hence
// the step of two. If a name is repeated, its last value wins.
void PresetStart(void* context, const char* element, const char** attributes) {
  auto* scan = static_cast<PresetScan*>(context);
  if (strcmp(element, "defs") == 0) {
    ++scan->defsDepth;
    return;
  }
  // Only kivo elements outside every defs block count as presets, however deeply the blocks are
  // nested.
  if (strcmp(element, "kivo") != 0 || scan->defsDepth > 0) return;
  TSvgPreset preset;
  for (int i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2) {
    if (strcmp(attributes[i], "style") == 0) preset.style = Bounded(attributes[i + 1], kMaxPresetStyle);
    if (strcmp(attributes[i], "value") == 0) preset.value = Bounded(attributes[i + 1], kMaxPresetValue);
    if (strcmp(attributes[i], "hc_value") == 0) preset.hcValue = Bounded(attributes[i + 1], kMaxPresetValue);
  }
  // Inserting at the front lets a later preset override an earlier one of the same style, because
  // the lookup in PresetStyleFromSvgImage stops at the first match.
  scan->presets.insert(scan->presets.begin(), preset);
}

void PresetEnd(void* context, const char* element) {
  auto* scan = static_cast<PresetScan*>(context);
  // The check for a positive depth keeps an unmatched closing tag from driving the count below
  // zero, which would upset the test for later elements.
  if (strcmp(element, "defs") == 0 && scan->defsDepth > 0) --scan->defsDepth;
}

// Presets live in attributes alone, so text between tags is dropped.
void PresetContent(void*, const char*) {}

// Both rasterisers take a row stride; a bitmap's rows are width * 4 apart.
bool Rasterise(NSVGimage* image, float scale, int width, int height, unsigned char* pixels) {
  NSVGrasterizer* rasterizer = nsvgCreateRasterizer();
  if (rasterizer == nullptr) return false;
  // nanosvg writes RGBA bytes with straight alpha, so both callers run a conversion over the
  // buffer before GDI or GDI+ uses it.
  nsvgRasterize(rasterizer, image, 0, 0, scale, pixels, width, height, width * 4);
  nsvgDeleteRasterizer(rasterizer);
  return true;
}

}  // namespace

// Cheap test on the first characters, ignoring case, before any parsing. Nine bytes is the
// smallest accepted size; with a three-byte UTF-8 mark removed, six remain, enough for the
// five-character comparisons. Leading blanks before the tag make the test fail.
bool CRenderEngine::CheckSVGHeader(const BYTE* data, DWORD size) {
  if (data == nullptr || size <= 8) return false;
  if (data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
    data += 3;
    size -= 3;
  }
  if (size < 5) return false;
  return _strnicmp(reinterpret_cast<const char*>(data), "<svg ", 5) == 0 ||
         _strnicmp(reinterpret_cast<const char*>(data), "<?xml", 5) == 0 ||
         _strnicmp(reinterpret_cast<const char*>(data), "<!DOC", 5) == 0;
}

// Returns null when the header test or nanosvg fails. The input buffer stays the caller's and is
// not referenced by the result, which must be given back through SVGFree.
TSvgImage* CRenderEngine::SVGFromData(LPBYTE data, DWORD size) {
  if (!CheckSVGHeader(data, size)) return nullptr;
  // The parsers work in place on NUL-terminated text: each gets its own copy,
  // and text after an embedded NUL is not part of the document.
  std::string presetText(reinterpret_cast<const char*>(data), size);
  presetText.resize(strlen(presetText.c_str()));
  std::string svgText = presetText;

  PresetScan scan;
  // A separate pass with nanosvg's internal XML reader collects the presets, since nsvgParse keeps
  // nothing of elements it does not know. The internal function is reachable because the
  // implementation is compiled into this file.
  nsvg__parseXML(presetText.data(), PresetStart, PresetEnd, PresetContent, &scan);
  NSVGimage* parsed = nsvgParse(svgText.data(), "px", kSvgDpi);
  if (parsed == nullptr) return nullptr;
  auto* image = new TSvgImage;
  // From here the TSvgImage owns the nanosvg image.
  image->image = parsed;
  image->presets = std::move(scan.presets);
  return image;
}

TSvgImage* CRenderEngine::SVGLoadFromFile(LPCWSTR path) {
  LPBYTE data = nullptr;
  DWORD size = 0;
  if (!LoadDataFromFile(path, data, size)) return nullptr;
  TSvgImage* image = SVGFromData(data, size);
  // The raw bytes can go at once, whether or not parsing worked, because SVGFromData parsed
  // copies.
  delete[] data;
  return image;
}

TSvgImage* CRenderEngine::SVGLoadFromResource(HINSTANCE instance, LPCWSTR name, LPCWSTR type) {
  LPBYTE data = nullptr;
  DWORD size = 0;
  // The loader takes type before name, the reverse of this method's own parameters.
  if (!LoadDataFromResource(instance, type, name, data, size)) return nullptr;
  TSvgImage* image = SVGFromData(data, size);
  delete[] data;
  return image;
}

// Takes the pointer by reference and clears it, so a second call on the same variable returns at
// once. The nanosvg image goes first, while its owner can still be read.
void CRenderEngine::SVGFree(TSvgImage*& image) {
  if (image == nullptr) return;
  nsvgDelete(image->image);
  delete image;
  image = nullptr;
}

// On success the caller owns the bitmap. When rasterising fails, the handle and the bits pointer
// are cleared, because the guard deletes the bitmap on return.
bool CRenderEngine::BitmapFromSVG(TSvgImage* image, float scale, int width, int height, HBITMAP& bitmap,
                                  LPBYTE& bits, bool& alpha) {
  if (image == nullptr || image->image == nullptr || width < 1 || height < 1) return false;
  if (!CreateBitmapAndBuffer(width, height, bitmap, bits)) return false;
  platform::UniqueBitmap made(bitmap);  // the caller's once rasterised
  if (!Rasterise(image->image, scale, width, height, bits)) {
    bitmap = nullptr;
    bits = nullptr;
    return false;
  }
  PixelBitsToDIBits(bits, width * height, 0, alpha);
  // Without this release the guard would delete the bitmap that is being handed out.
  made.release();
  return true;
}

// Returns a new bitmap that the caller must delete, or null when the scaled size is empty or
// beyond the image limits.
Gdiplus::Bitmap* CRenderEngine::GpBitmapFromSVG(TSvgImage* image, UINT scaleFactor) {
  if (image == nullptr || image->image == nullptr) return nullptr;
  const int width = CHighDpi::ToPixel(static_cast<int>(image->image->width), scaleFactor);
  const int height = CHighDpi::ToPixel(static_cast<int>(image->image->height), scaleFactor);
  // Limits are tested before anything is allocated, and the product is widened to 64 bits so that
  // it cannot overflow an int.
  if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide ||
      static_cast<long long>(width) * height > kMaxImagePixels) {
    return nullptr;
  }
  auto* bitmap = new Gdiplus::Bitmap(width, height, PixelFormat32bppARGB);
  Gdiplus::Rect whole(0, 0, width, height);
  Gdiplus::BitmapData locked = {};
  if (bitmap->LockBits(&whole, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB,
                       &locked) != Gdiplus::Ok) {
    delete bitmap;
    return nullptr;
  }
  // Sending 100 through ToPixel yields the percentage applied to width and height above, so the
  // drawing is scaled by the same rule as its bitmap.
  const float factor = static_cast<float>(CHighDpi::ToPixel(100, scaleFactor)) / 100.0f;
  auto* pixels = static_cast<unsigned char*>(locked.Scan0);
  // The locked rows are exactly width * 4 apart for this format.
  if (locked.Stride == width * 4 && Rasterise(image->image, factor, width, height, pixels)) {
    PixelBitsToGpBits(pixels, width * height);
  }
  bitmap->UnlockBits(&locked);
  return bitmap;
}

// Keeps the caller's bitmap, width and height as a one-entry cache: a call that needs the same
// size returns at once and leaves alpha as it was.
bool CRenderEngine::SVGPrepareBitmap(TSvgImage* image, UINT scaleFactor, HBITMAP& bitmap, int& width,
                                     int& height, bool& alpha) {
  if (image == nullptr || image->image == nullptr) return false;
  // Rounded twice: a width of 16.6 becomes 17, and at a factor of 150 MulDiv turns 25.5 into 26.
  const int w = ::MulDiv(static_cast<int>(image->image->width + 0.5f), scaleFactor, 100);
  const int h = ::MulDiv(static_cast<int>(image->image->height + 0.5f), scaleFactor, 100);
  if (w < 1 || h < 1) return false;
  // Only the size is compared, so a caller that switches to another picture must clear the bitmap
  // first.
  if (bitmap != nullptr && width == w && height == h) return true;
  // A bitmap of another size is given up before the new one is made.
  platform::UniqueBitmap previous(std::exchange(bitmap, nullptr));
  previous.reset();
  HBITMAP made = nullptr;
  LPBYTE bits = nullptr;
  if (!BitmapFromSVG(image, static_cast<float>(scaleFactor) / 100.0f, w, h, made, bits, alpha)) return false;
  bitmap = made;
  width = w;
  height = h;
  return true;
}

}  // namespace DuiLib
