// Skin pictures: images of the resource module (type "KPIMGRES") that the
// scheduler's own windows paint outside the toolkit's image machinery. A
// picture may be a horizontal strip of equal frames, may carry four corner
// sizes for nine-grid stretching, and may be an animated GIF.
//
// IKPUIPicEx is the painting interface; CKPPicture implements it over a
// decoded GDI+ image and a 32-bit GDI bitmap made from it. CPictureCache,
// one per process, loads each picture once by its name (any capitals) and
// owns it until Clear, which CGlobalInfo::Uninit runs while GDI+ is still
// up. Release does nothing: holders call it when they let a picture go.
//
// Painting draws nothing without a bitmap, or for a destination or source
// without area. Frame indexes outside the strip paint frame 0. Everything
// runs on the user-interface thread; there is no lock.
#pragma once

#include <windows.h>

#include <map>
#include <memory>

#include "brm/text/cstring.h"
#include "meetplanner/windows/gdiplus_image.h"
#include "platform/unique_handle.h"

class IKPUIPicEx {
 public:
  // The stored corners, converted from logical units to pixels, into
  // `dest` (logical units).
  virtual void DrawFrame(int frame, HDC dc, const RECT* dest, bool noCentre, bool alpha) = 0;
  // Into `outer` (pixels), with corners as wide as `outer` lies outside
  // `inner` on each side.
  virtual void DrawFrameAround(int frame, HDC dc, const RECT* outer, const RECT* inner, bool noCentre,
                               bool alpha) = 0;
  // 1:1 copies of the frame from `dest`'s top-left corner (logical units).
  virtual void TileFrame(int frame, HDC dc, const RECT* dest, bool alpha) = 0;
  // The same through GDI+; 0 only when the drawing failed.
  virtual int DrawFramePlus(int frame, HDC dc, const RECT& dest, bool noCentre) = 0;
  virtual int TileFramePlus(int frame, HDC dc, const RECT& dest) = 0;
  virtual void SetFrameCount(int count) = 0;
  virtual void SetCorners(int left, int top, int right, int bottom) = 0;
  virtual void Release() = 0;
  virtual int GetHeight() = 0;
  // The picture's width over its frame count; 0 unless both are positive.
  virtual int GetFrameWidth() = 0;
  // For an animated GIF its frame count, the current frame's delay (ms)
  // and the choice of the current frame; 0 and nothing otherwise.
  virtual int GetGifFrameCount() = 0;
  virtual int GetGifFrameDelay() = 0;
  virtual void SelectGifFrame(int index) = 0;

 protected:
  ~IKPUIPicEx() = default;
};

class CKPPicture : public IKPUIPicEx {
 public:
  CKPPicture() = default;
  virtual ~CKPPicture();
  CKPPicture(const CKPPicture&) = delete;
  CKPPicture& operator=(const CKPPicture&) = delete;

  void DrawFrame(int frame, HDC dc, const RECT* dest, bool noCentre, bool alpha) override;
  void DrawFrameAround(int frame, HDC dc, const RECT* outer, const RECT* inner, bool noCentre,
                       bool alpha) override;
  void TileFrame(int frame, HDC dc, const RECT* dest, bool alpha) override;
  int DrawFramePlus(int frame, HDC dc, const RECT& dest, bool noCentre) override;
  int TileFramePlus(int frame, HDC dc, const RECT& dest) override;
  void SetFrameCount(int count) override { frameCount_ = count; }
  void SetCorners(int left, int top, int right, int bottom) override;
  void Release() override {}
  int GetHeight() override { return height_; }
  int GetFrameWidth() override;
  int GetGifFrameCount() override;
  int GetGifFrameDelay() override;
  void SelectGifFrame(int index) override;

  // Loads resource `name` of `type` from `module`: true when its bitmap
  // exists. A failed load leaves the picture empty.
  bool Load(HMODULE module, const wchar_t* name, const wchar_t* type);
  // Reads the GIF's frames and delays.
  void PrepareGif() { image_.PrepareFrames(); }

 private:
  // The GDI nine-grid of DrawFrame and DrawFrameAround (pixels).
  void DrawGrid(int frame, HDC dc, const RECT& dest, int dl, int dt, int dr, int db, bool noCentre,
                bool alpha);
  RECT FrameRect(int frame);

  CGdiPlusImage image_;
  int frameCount_ = 1;
  int cornerLeft_ = 0;
  int cornerTop_ = 0;
  int cornerRight_ = 0;
  int cornerBottom_ = 0;
  platform::UniqueBitmap bitmap_;
  int width_ = 0;
  int height_ = 0;
};

class CPictureCache {
 public:
  static CPictureCache& Instance();

  // The cached picture of `name` (any capitals), loaded from `module` on
  // first use with the frame count and corners given then (later calls'
  // values are not applied); a ".gif" name gets its frames read. Null for
  // an empty name or a picture that does not load, which is not cached so
  // a later call tries again.
  IKPUIPicEx* GetPicture(HMODULE module, const Brm::CStringT<wchar_t>& name, int frameCount, int cornerLeft,
                         int cornerTop, int cornerRight, int cornerBottom);
  // Deletes the picture of `name` (any capitals), which a later GetPicture
  // loads again. Only for a picture that no one holds any more.
  void RemovePicture(const Brm::CStringT<wchar_t>& name);
  // Deletes every picture; CGlobalInfo::Uninit runs it while GDI+ is
  // still up. The cache itself is never destroyed, so no picture outlives
  // GDI+ into the module's unloading.
  void Clear();
  size_t Size() const { return pictures_.size(); }

 private:
  CPictureCache() = default;
  std::map<Brm::CStringT<wchar_t>, std::unique_ptr<CKPPicture>> pictures_;
};
