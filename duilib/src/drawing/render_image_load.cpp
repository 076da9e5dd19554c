// Image loading: raster formats through stb_image, SVG through nanosvg.
#include <cstring>

// stb_image is compiled here, for memory input only and with its own bound
// on the sides of an image; our bound on the pixel count is checked first.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

#include "duilib/drawing/image_info.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

constexpr DWORD kMinImageData = 9;

}  // namespace

TImageInfo* CRenderEngine::LoadImageW(HINSTANCE instance, STRINGorID image, LPCWSTR type, DWORD mask) {
  LPBYTE data = nullptr;
  DWORD size = 0;
  if (type != nullptr) {
    LoadDataFromResource(instance, type, image.m_lpstr, data, size);
  } else if (!image.IsId()) {
    const CDuiString& zip = CPaintManagerUI::GetResourceZip();
    const CDuiString& folder = CPaintManagerUI::GetResourcePath();
    if (zip.IsEmpty()) {
      LoadDataFromFile(folder + image.m_lpstr, data, size);
    } else {
      LoadDataFromZip(folder + zip, image.m_lpstr, data, size);
    }
  }
  if (data == nullptr && !image.IsId()) LoadDataFromFile(image.m_lpstr, data, size);
  if (data == nullptr || size < kMinImageData) {
    delete[] data;
    return nullptr;
  }

  TImageInfo* result = nullptr;
  if (CheckSVGHeader(data, size)) {
    TSvgImage* svg = SVGFromData(data, size);
    if (svg != nullptr) result = new TImageInfo(svg);
  } else {
    int width = 0, height = 0, channels = 0;
    // The header alone tells the size; nothing is decoded beyond the bound.
    const bool known = stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) != 0;
    const bool fits = known && width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
                      static_cast<long long>(width) * height <= kMaxImagePixels;
    stbi_uc* pixels =
        fits ? stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4) : nullptr;
    if (pixels != nullptr) {
      HBITMAP bitmap = nullptr;
      LPBYTE bits = nullptr;
      if (CreateBitmapAndBuffer(width, height, bitmap, bits)) {
        memcpy(bits, pixels, static_cast<size_t>(width) * height * 4);
        bool alpha = false;
        PixelBitsToDIBits(bits, width * height, mask, alpha);
        result = new TImageInfo(bitmap, bits, width, height, alpha);
      }
      stbi_image_free(pixels);
    }
  }
  delete[] data;
  return result;
}

}  // namespace DuiLib
