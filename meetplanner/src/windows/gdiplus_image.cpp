/*
 * Holds one GDI+ bitmap, loaded from a stream, resource or file, and steps through its frames,
 * scales, saves and draws it. PrepareFrames has to run after a load before the frame functions
 * have any delays to work with. Scaling builds a new bitmap and lets the old one go together with
 * its delays, so frames must be prepared again afterwards. When drawing, destination rectangles
 * are converted for the DPI while source rectangles stay in image pixels.
 */
#include "meetplanner/windows/gdiplus_image.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "duilib/core/high_dpi.h"
#include "duilib/core/scalable.h"
#include "platform/memory_stream.h"

namespace {

// A rectangle with swapped edges counts as empty too.
bool Empty(const RECT& rc) {
  return rc.right - rc.left <= 0 || rc.bottom - rc.top <= 0;
}

Gdiplus::Rect ToGdiRect(const RECT& rc) {
  return Gdiplus::Rect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

// The sizes that keep the image's proportions inside w x h.
void FitAspect(int imageWidth, int imageHeight, int& w, int& h) {
  if (imageWidth == 0 || imageHeight == 0) return;
  // Only one side shrinks. A 400 x 200 image in 100 x 100 gives fitW 200, so the height drops to
  // 50; a 200 x 400 image gives fitW 50, which becomes the width. Fractions are cut off, so a very
  // thin image can end at 0, which the scaling functions refuse.
  const float fitW = static_cast<float>(h) * imageWidth / imageHeight;
  if (fitW < w) {
    w = static_cast<int>(fitW);
  } else if (fitW > w) {
    h = static_cast<int>(static_cast<float>(w) * imageHeight / imageWidth);
  }
}

// One piece of a nine-grid, drawn only when its source has an area.
void DrawPiece(Gdiplus::Graphics& g, Gdiplus::Image* image, int x, int y, int w, int h, int sx, int sy,
               int sw, int sh, bool wrap, Gdiplus::WrapMode mode) {
  if (sw <= 0 || sh <= 0) return;
  if (!wrap) {
    g.DrawImage(image, Gdiplus::Rect(x, y, w, h), sx, sy, sw, sh, Gdiplus::UnitPixel);
    return;
  }
  // When a piece is stretched, smoothing at its border samples beyond the source. The flipping
  // wrap modes supply mirrored pixels there, so the edge does not fade into transparency.
  Gdiplus::ImageAttributes attributes;
  attributes.SetWrapMode(mode);
  g.DrawImage(image, Gdiplus::Rect(x, y, w, h), sx, sy, sw, sh, Gdiplus::UnitPixel, &attributes);
}

}  // namespace

// The delays come from malloc and the bitmap from new, so each needs its own release. Both
// pointers are cleared, which makes a second call harmless.
void CGdiPlusImage::Unload() {
  std::free(frameDelays_);
  frameDelays_ = nullptr;
  delete image_;
  image_ = nullptr;
}

// The old image goes first, even if the new load then fails. A bitmap with a bad status is dropped
// at once, so after this call a non-null image_ is one that GDI+ could decode.
bool CGdiPlusImage::LoadFromStream(IStream* stream) {
  Unload();
  if (stream == nullptr) return false;
  image_ = Gdiplus::Bitmap::FromStream(stream, FALSE);
  if (image_ != nullptr && image_->GetLastStatus() != Gdiplus::Ok) Unload();
  return image_ != nullptr;
}

bool CGdiPlusImage::LoadFromResource(HMODULE module, const wchar_t* name, const wchar_t* type) {
  // The temporary keeps its reference to the stream until LoadFromStream has returned.
  return LoadFromStream(platform::MemoryStreamOfResource(module, name, type).Get());
}

bool CGdiPlusImage::LoadFromFile(const wchar_t* path) {
  return LoadFromStream(platform::MemoryStreamOfFile(path).Get());
}

int CGdiPlusImage::GetWidth() const {
  return image_ != nullptr ? static_cast<int>(image_->GetWidth()) : 0;
}

int CGdiPlusImage::GetHeight() const {
  return image_ != nullptr ? static_cast<int>(image_->GetHeight()) : 0;
}

// Can be called again: the earlier block of delays is freed first. If no delays can be read,
// frameDelays_ stays null and SelectFrame and AdvanceFrame do nothing.
void CGdiPlusImage::PrepareFrames() {
  std::free(frameDelays_);
  frameDelays_ = nullptr;
  if (image_ == nullptr) return;
  const UINT dimensions = image_->GetFrameDimensionsCount();
  frameCount_ = 0;
  if (dimensions > 0) {
    std::vector<GUID> ids(dimensions);
    if (image_->GetFrameDimensionsList(ids.data(), dimensions) == Gdiplus::Ok)
      frameCount_ = static_cast<int>(image_->GetFrameCount(&ids[0]));
  }
  // The size covers the PropertyItem and the data behind its value pointer, which lies in the same
  // block, so one free releases both.
  const UINT size = image_->GetPropertyItemSize(PropertyTagFrameDelay);
  if (size == 0) return;
  auto* item = static_cast<Gdiplus::PropertyItem*>(std::malloc(size));
  if (item == nullptr) return;
  if (image_->GetPropertyItem(PropertyTagFrameDelay, size, item) != Gdiplus::Ok) {
    std::free(item);
    return;
  }
  frameDelays_ = item;
}

void CGdiPlusImage::SelectFrame(unsigned index) {
  if (image_ == nullptr || frameDelays_ == nullptr) return;
  // An index past the end selects frame 0. One too large for an int turns negative in the cast,
  // which the first test catches.
  if (static_cast<int>(index) < 0 || static_cast<int>(index) >= frameCount_) index = 0;
  image_->SelectActiveFrame(&Gdiplus::FrameDimensionTime, index);
  currentFrame_ = static_cast<int>(index);
}

int CGdiPlusImage::GetFrameDelay() const {
  if (image_ == nullptr || frameDelays_ == nullptr) return 0;
  // A short property block holds fewer delays than frames.
  const UINT delays = frameDelays_->length / sizeof(UINT);
  if (currentFrame_ < 0 || static_cast<UINT>(currentFrame_) >= delays) return 0;
  // GIF delays are stored in hundredths of a second, so a stored 8 becomes 80 milliseconds.
  return static_cast<int>(static_cast<const UINT*>(frameDelays_->value)[currentFrame_]) * 10;
}

// Meant to be called again and again: it does nothing until the delay has passed since the last
// switch.
void CGdiPlusImage::AdvanceFrame() {
  if (frameDelays_ == nullptr) return;
  const DWORD now = ::GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFFB to 5 it gives
  // 10.
  if (now - lastSwitchTick_ < static_cast<DWORD>(GetFrameDelay())) return;
  if (image_ != nullptr) {
    // currentFrame_ names the frame to show now and moves on afterwards, so of three frames,
    // number 2 is followed by 0.
    image_->SelectActiveFrame(&Gdiplus::FrameDimensionTime, static_cast<UINT>(currentFrame_));
    if (++currentFrame_ >= frameCount_) currentFrame_ = 0;
  }
  lastSwitchTick_ = ::GetTickCount();
}

void CGdiPlusImage::ResetFrames() {
  currentFrame_ = 0;
  if (image_ != nullptr) image_->SelectActiveFrame(&Gdiplus::FrameDimensionTime, 0);
}

void CGdiPlusImage::RotateFlip(Gdiplus::RotateFlipType type) {
  if (image_ != nullptr) image_->RotateFlip(type);
}

// The caller owns the bitmap returned and must release it with DeleteObject. The background colour
// shows through where the image is transparent.
HBITMAP CGdiPlusImage::CreateHBitmap(Gdiplus::Color background) const {
  if (image_ == nullptr) return nullptr;
  HBITMAP bitmap = nullptr;
  if (image_->GetHBITMAP(background, &bitmap) != Gdiplus::Ok) return nullptr;
  return bitmap;
}

// Draws the active frame into a new bitmap that the caller owns. image_ must be set and both sizes
// positive, which the scaling functions check beforehand.
Gdiplus::Bitmap* CGdiPlusImage::ResizedCopy(int w, int h) const {
  // GDI+ objects come from its own allocator, which answers null when out of memory.
  auto* copy = new Gdiplus::Bitmap(w, h, PixelFormat32bppARGB);
  if (copy == nullptr) return nullptr;
  if (copy->GetLastStatus() != Gdiplus::Ok) {
    delete copy;
    return nullptr;
  }
  Gdiplus::Graphics g(copy);
  g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  g.DrawImage(image_, 0, 0, w, h);
  return copy;
}

// Takes sizes before DPI scaling; ScaleToPixels takes them as they are.
bool CGdiPlusImage::ScaleTo(int width, int height, bool keepAspect) {
  return ScaleToPixels(DuiLib::CHighDpi::ToPixel(width, static_cast<DuiLib::IScalable*>(nullptr)),
                       DuiLib::CHighDpi::ToPixel(height, static_cast<DuiLib::IScalable*>(nullptr)),
                       keepAspect);
}

bool CGdiPlusImage::ScaleToPixels(int width, int height, bool keepAspect) {
  if (image_ == nullptr) return false;
  if (keepAspect) FitAspect(GetWidth(), GetHeight(), width, height);
  if (width <= 0 || height <= 0) return false;
  // The copy is drawn from image_, so it has to be finished before Unload. If it fails, the old
  // picture is kept.
  Gdiplus::Bitmap* copy = ResizedCopy(width, height);
  if (copy == nullptr) return false;
  Unload();
  image_ = copy;
  return true;
}

// Writes the scaled frames to the file at path and then keeps the first scaled bitmap as its
// image. The GDI+ steps must come in this order: Save with the multi-frame flag opens the file,
// SaveAdd appends each further frame, and a flush closes it.
bool CGdiPlusImage::ScaleGifTo(int width, int height, bool keepAspect, const wchar_t* path) {
  if (image_ == nullptr || !IsAnimated() || path == nullptr) return false;
  if (keepAspect) FitAspect(GetWidth(), GetHeight(), width, height);
  if (width <= 0 || height <= 0) return false;
  CLSID gif = {};
  if (FindImageEncoder(L"image/gif", &gif) < 0) return false;
  std::unique_ptr<Gdiplus::Bitmap> first(ResizedCopy(width, height));
  if (first == nullptr) return false;
  // The delays travel with the bitmap as a property, for the encoder to write into the file.
  if (frameDelays_ != nullptr) first->SetPropertyItem(frameDelays_);

  Gdiplus::EncoderParameters parameters = {};
  parameters.Count = 1;
  ULONG flag = Gdiplus::EncoderValueMultiFrame;
  parameters.Parameter[0].Guid = Gdiplus::EncoderSaveFlag;
  parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
  parameters.Parameter[0].NumberOfValues = 1;
  // The parameters hold the address of flag, not its value. Changing flag later is therefore
  // enough to give each SaveAdd its instruction.
  parameters.Parameter[0].Value = &flag;
  if (first->Save(path, &gif, &parameters) != Gdiplus::Ok) return false;

  for (int i = 1; i < frameCount_; ++i) {
    SelectFrame(static_cast<unsigned>(i));
    std::unique_ptr<Gdiplus::Bitmap> frame(ResizedCopy(width, height));
    if (frame == nullptr) break;
    flag = Gdiplus::EncoderValueFrameDimensionTime;
    first->SaveAdd(frame.get(), &parameters);
  }
  flag = Gdiplus::EncoderValueFlush;
  first->SaveAdd(&parameters);
  Unload();
  image_ = first.release();
  return true;
}

bool CGdiPlusImage::SaveAsJpeg(const wchar_t* path, long quality) {
  if (image_ == nullptr || path == nullptr) return false;
  CLSID jpeg = {};
  FindImageEncoder(L"image/jpeg", &jpeg);
  Gdiplus::EncoderParameters parameters = {};
  parameters.Count = 1;
  // The encoder reads the quality through a pointer to a ULONG, so the variable must live until
  // Save returns. GDI+ takes 0 to 100, and higher means less compression.
  ULONG value = static_cast<ULONG>(quality);
  parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
  parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
  parameters.Parameter[0].NumberOfValues = 1;
  parameters.Parameter[0].Value = &value;
  return image_->Save(path, &jpeg, &parameters) == Gdiplus::Ok;
}

bool CGdiPlusImage::SaveAsPng(const wchar_t* path) {
  if (image_ == nullptr || path == nullptr) return false;
  CLSID png = {};
  FindImageEncoder(L"image/png", &png);
  return image_->Save(path, &png, nullptr) == Gdiplus::Ok;
}

bool CGdiPlusImage::Draw(HDC dc, RECT rc, DuiLib::IScalable* scale) {
  if (image_ == nullptr || dc == nullptr) return false;
  // The image's own size is put in before the DPI conversion, so the default size is scaled as
  // well: a 16 x 16 image at 150% is drawn 24 x 24.
  if (Empty(rc)) rc = RECT{0, 0, GetWidth(), GetHeight()};
  rc = DuiLib::CHighDpi::ToPixel(rc, scale);
  Gdiplus::Graphics g(dc);
  g.SetInterpolationMode(Gdiplus::InterpolationModeDefault);
  g.DrawImage(image_, ToGdiRect(rc));
  return true;
}

bool CGdiPlusImage::DrawHighQuality(HDC dc, RECT rc) {
  if (image_ == nullptr || dc == nullptr) return false;
  if (Empty(rc)) rc = RECT{0, 0, GetWidth(), GetHeight()};
  rc = DuiLib::CHighDpi::ToPixel(rc, static_cast<DuiLib::IScalable*>(nullptr));
  Gdiplus::Graphics g(dc);
  g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  g.DrawImage(image_, ToGdiRect(rc));
  return true;
}

// cl, ct, cr and cb are the widths and heights of the fixed border. Corners are drawn at their own
// size, the top and bottom edges stretch across, the side edges stretch down, and the centre
// stretches both ways unless noCentre is set. The border sizes are used unconverted for both
// source and destination.
int CGdiPlusImage::DrawNineGrid(HDC dc, const RECT& dest, const RECT& source, int cl, int ct, int cr, int cb,
                                bool noCentre) {
  if (image_ == nullptr || dc == nullptr) return 0;
  const RECT d = DuiLib::CHighDpi::ToPixel(dest, static_cast<DuiLib::IScalable*>(nullptr));
  const int X = d.left, Y = d.top, W = d.right - d.left, H = d.bottom - d.top;
  const int SX = source.left, SY = source.top, SW = source.right - source.left,
            SH = source.bottom - source.top;
  Gdiplus::Graphics g(dc);
  // Without a border there is only a centre, so one plain stretch does it.
  if (cl == 0 && ct == 0 && cr == 0 && cb == 0) {
    g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    g.DrawImage(image_, Gdiplus::Rect(X, Y, W, H), SX, SY, SW, SH, Gdiplus::UnitPixel);
    return 1;
  }
  using Gdiplus::WrapModeTileFlipX;
  using Gdiplus::WrapModeTileFlipXY;
  using Gdiplus::WrapModeTileFlipY;
  // For a 100 x 40 destination, a 30 x 30 source and borders of 10, midW is 80 and midH 20, while
  // both source middles are 10. The top edge then stretches from 10 to 80 and the centre is taken
  // from 9 x 9 pixels.
  const int midW = W - cl - cr, midH = H - ct - cb, srcMidW = SW - cl - cr, srcMidH = SH - ct - cb;
  DrawPiece(g, image_, X, Y, cl, ct, SX, SY, cl, ct, false, WrapModeTileFlipX);
  DrawPiece(g, image_, X + cl, Y, midW, ct, SX + cl, SY, srcMidW, ct, true, WrapModeTileFlipX);
  DrawPiece(g, image_, X + W - cr, Y, cr, ct, SX + SW - cr, SY, cr, ct, false, WrapModeTileFlipX);
  DrawPiece(g, image_, X, Y + ct, cl, midH, SX, SY + ct, cl, srcMidH, true, WrapModeTileFlipY);
  // The centre's source leaves out the last row and column of the middle,
  // so that smoothing does not pull in the frame's edge.
  if (!noCentre && srcMidW > 0 && srcMidH > 0) {
    DrawPiece(g, image_, X + cl, Y + ct, midW, midH, SX + cl, SY + ct, srcMidW - 1, srcMidH - 1, true,
              WrapModeTileFlipXY);
  }
  DrawPiece(g, image_, X + W - cr, Y + ct, cr, midH, SX + SW - cr, SY + ct, cr, srcMidH, true,
            WrapModeTileFlipY);
  DrawPiece(g, image_, X, Y + H - cb, cl, cb, SX, SY + SH - cb, cl, cb, false, WrapModeTileFlipX);
  DrawPiece(g, image_, X + cl, Y + H - cb, midW, cb, SX + cl, SY + SH - cb, srcMidW, cb, true,
            WrapModeTileFlipX);
  DrawPiece(g, image_, X + W - cr, Y + H - cb, cr, cb, SX + SW - cr, SY + SH - cb, cr, cb, false,
            WrapModeTileFlipX);
  return 1;
}

// Copies the source part into a bitmap of its own, so that the brush repeats just that part, at
// its pixel size. The pattern is anchored at the origin of the DC and not at the corner of dest:
// with a tile 16 wide, a fill starting at 20 begins with column 4.
int CGdiPlusImage::TileFill(HDC dc, const RECT& dest, const RECT& source) {
  if (image_ == nullptr || dc == nullptr) return 0;
  const RECT d = DuiLib::CHighDpi::ToPixel(dest, static_cast<DuiLib::IScalable*>(nullptr));
  const int sw = source.right - source.left, sh = source.bottom - source.top;
  if (sw <= 0 || sh <= 0) return 0;
  Gdiplus::Bitmap tile(sw, sh, PixelFormat32bppARGB);
  if (tile.GetLastStatus() != Gdiplus::Ok) return 0;
  {
    // The inner scope ends this Graphics before the brush takes the tile.
    Gdiplus::Graphics g(&tile);
    g.DrawImage(image_, Gdiplus::Rect(0, 0, sw, sh), source.left, source.top, sw, sh, Gdiplus::UnitPixel);
  }
  Gdiplus::Graphics g(dc);
  Gdiplus::TextureBrush brush(&tile, Gdiplus::WrapModeTile);
  g.FillRectangle(&brush, ToGdiRect(d));
  return 1;
}

// Returns the encoder's index, or -1 if there is none for the type. clsid may be null and is
// written only on a match.
int FindImageEncoder(const wchar_t* mimeType, CLSID* clsid) {
  if (mimeType == nullptr) return -1;
  UINT count = 0, size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || count == 0 || size == 0) return -1;
  // The size is asked for in bytes because the strings the entries point to lie in the same block.
  // The CLSID is copied out before the block is freed.
  auto* codecs = static_cast<Gdiplus::ImageCodecInfo*>(std::malloc(size));
  if (codecs == nullptr) return -1;
  int found = -1;
  if (Gdiplus::GetImageEncoders(count, size, codecs) == Gdiplus::Ok) {
    for (UINT i = 0; i < count; ++i) {
      if (codecs[i].MimeType != nullptr && std::wcscmp(codecs[i].MimeType, mimeType) == 0) {
        if (clsid != nullptr) *clsid = codecs[i].Clsid;
        found = static_cast<int>(i);
        break;
      }
    }
  }
  std::free(codecs);
  return found;
}
