// CGdiPlusImage: one GDI+ bitmap read from the resource module, a file or a
// stream, with the state of its time frames (an animated GIF). It draws the
// bitmap plainly, as a nine-grid or as a tiled fill, scales it, saves it and
// steps through its frames. GDI+ runs while one holds an image
// (CGlobalInfo::Init starts it); images go before GDI+ shuts down.
#pragma once

#include <windows.h>

#include <gdiplus.h>

namespace DuiLib {
class IScalable;
}

class CGdiPlusImage {
 public:
  CGdiPlusImage() = default;
  ~CGdiPlusImage() { Unload(); }
  CGdiPlusImage(const CGdiPlusImage&) = delete;
  CGdiPlusImage& operator=(const CGdiPlusImage&) = delete;

  void Unload();
  bool IsNull() const { return image_ == nullptr; }

  bool LoadFromStream(IStream* stream);
  // False for a null path, an empty or unreadable file, or no picture.
  bool LoadFromFile(const wchar_t* path);
  bool LoadFromResource(HMODULE module, const wchar_t* name, const wchar_t* type);

  int GetWidth() const;
  int GetHeight() const;

  // Frames along the first frame dimension and their stored delays.
  void PrepareFrames();
  bool IsAnimated() const { return frameCount_ > 1; }
  int GetFrameCount() const { return frameCount_; }
  // An index past the last frame selects frame 0; nothing without delays.
  void SelectFrame(unsigned index);
  // The current frame's delay in milliseconds; 0 without delays.
  int GetFrameDelay() const;
  // Moves to the next frame once the current one's delay has passed.
  void AdvanceFrame();
  void ResetFrames();

  void RotateFlip(Gdiplus::RotateFlipType type);
  // A new GDI bitmap of the image, the caller's to delete; null on failure.
  HBITMAP CreateHBitmap(Gdiplus::Color background = Gdiplus::Color(0, 0, 0, 0)) const;

  // Replace the image by a resized copy; ScaleTo takes logical units.
  bool ScaleTo(int width, int height, bool keepAspect);
  bool ScaleToPixels(int width, int height, bool keepAspect);
  // Writes a resized multi-frame GIF to `path` and keeps its first frame.
  bool ScaleGifTo(int width, int height, bool keepAspect, const wchar_t* path);

  bool SaveAsJpeg(const wchar_t* path, long quality);
  bool SaveAsPng(const wchar_t* path);

  // The whole image into `rc` (logical; empty: the image's own size at 0,0).
  bool Draw(HDC dc, RECT rc, DuiLib::IScalable* scale);
  bool DrawHighQuality(HDC dc, RECT rc);
  // `dest` logical, `source` and the corners in image pixels; 1 when drawn.
  int DrawNineGrid(HDC dc, const RECT& dest, const RECT& source, int cornerLeft, int cornerTop,
                   int cornerRight, int cornerBottom, bool noCentre);
  // Fills `dest` (logical) with copies of `source`, anchored at the DC's origin.
  int TileFill(HDC dc, const RECT& dest, const RECT& source);

  Gdiplus::Bitmap* GetBitmap() const { return image_; }

 private:
  // The current frame drawn into a new bitmap of w x h.
  Gdiplus::Bitmap* ResizedCopy(int w, int h) const;

  Gdiplus::Bitmap* image_ = nullptr;
  int frameCount_ = 0;
  int currentFrame_ = 0;
  Gdiplus::PropertyItem* frameDelays_ = nullptr;
  DWORD lastSwitchTick_ = 0;
};

// The index of the first installed encoder of `mimeType` (exact match), its
// class id in `clsid`; -1 when there is none.
int FindImageEncoder(const wchar_t* mimeType, CLSID* clsid);
