#include "meetplanner/windows/kp_picture.h"

#include <cstdlib>

#include "duilib/core/high_dpi.h"
#include "meetplanner/windows/picture_grid.h"
#include "winhelpers/paths.h"

namespace {

using picture_grid::Box;

constexpr wchar_t kPictureType[] = L"KPIMGRES";

Box ToBox(const RECT& rc) {
  return Box{rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
}

RECT ToPixels(const RECT& rc) {
  return RECT{DuiLib::CHighDpi::ToPixel(static_cast<int>(rc.left), nullptr),
              DuiLib::CHighDpi::ToPixel(static_cast<int>(rc.top), nullptr),
              DuiLib::CHighDpi::ToPixel(static_cast<int>(rc.right), nullptr),
              DuiLib::CHighDpi::ToPixel(static_cast<int>(rc.bottom), nullptr)};
}

// The bitmap selected into a memory context made for `target`, undone when
// the scope ends.
class MemorySource {
 public:
  MemorySource(HDC target, HBITMAP bitmap) : dc_(::CreateCompatibleDC(target)) {
    if (dc_) old_ = ::SelectObject(dc_.get(), bitmap);
  }
  ~MemorySource() {
    if (dc_) ::SelectObject(dc_.get(), old_);
  }
  MemorySource(const MemorySource&) = delete;
  MemorySource& operator=(const MemorySource&) = delete;
  HDC get() const { return dc_.get(); }

 private:
  platform::UniqueDC dc_;
  HGDIOBJ old_ = nullptr;
};

void Blend(HDC target, const Box& d, HDC source, const Box& s) {
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::AlphaBlend(target, d.x, d.y, d.w, d.h, source, s.x, s.y, s.w, s.h, blend);
}

}  // namespace

CKPPicture::~CKPPicture() = default;

void CKPPicture::SetCorners(int left, int top, int right, int bottom) {
  cornerLeft_ = left;
  cornerTop_ = top;
  cornerRight_ = right;
  cornerBottom_ = bottom;
}

int CKPPicture::GetFrameWidth() {
  return width_ > 0 && frameCount_ > 0 ? width_ / frameCount_ : 0;
}

RECT CKPPicture::FrameRect(int frame) {
  const Box box = picture_grid::FrameSource(frame, frameCount_, GetFrameWidth(), height_);
  return RECT{box.x, box.y, box.x + box.w, box.y + box.h};
}

int CKPPicture::GetGifFrameCount() {
  return image_.IsAnimated() ? image_.GetFrameCount() : 0;
}

int CKPPicture::GetGifFrameDelay() {
  return image_.IsAnimated() ? image_.GetFrameDelay() : 0;
}

void CKPPicture::SelectGifFrame(int index) {
  if (image_.IsAnimated()) image_.SelectFrame(static_cast<unsigned>(index));
}

bool CKPPicture::Load(HMODULE module, const wchar_t* name, const wchar_t* type) {
  image_.Unload();
  bitmap_.reset();
  width_ = height_ = 0;
  if (!image_.LoadFromResource(module, name, type)) return false;
  width_ = image_.GetWidth();
  height_ = image_.GetHeight();
  bitmap_.reset(image_.CreateHBitmap());
  return static_cast<bool>(bitmap_);
}

void CKPPicture::DrawFrame(int frame, HDC dc, const RECT* dest, bool noCentre, bool alpha) {
  if (!bitmap_ || dest == nullptr) return;
  DrawGrid(frame, dc, ToPixels(*dest), DuiLib::CHighDpi::ToPixel(cornerLeft_, nullptr),
           DuiLib::CHighDpi::ToPixel(cornerTop_, nullptr), DuiLib::CHighDpi::ToPixel(cornerRight_, nullptr),
           DuiLib::CHighDpi::ToPixel(cornerBottom_, nullptr), noCentre, alpha);
}

void CKPPicture::DrawFrameAround(int frame, HDC dc, const RECT* outer, const RECT* inner, bool noCentre,
                                 bool alpha) {
  if (!bitmap_ || outer == nullptr || inner == nullptr) return;
  DrawGrid(frame, dc, *outer, std::abs(outer->left - inner->left), std::abs(outer->top - inner->top),
           std::abs(outer->right - inner->right), std::abs(outer->bottom - inner->bottom), noCentre, alpha);
}

void CKPPicture::DrawGrid(int frame, HDC dc, const RECT& destRect, int dl, int dt, int dr, int db,
                          bool noCentre, bool alpha) {
  const Box dest = ToBox(destRect);
  const Box source = ToBox(FrameRect(frame));
  if (dest.w <= 0 || dest.h <= 0 || source.w <= 0 || source.h <= 0) return;
  ::SetStretchBltMode(dc, HALFTONE);
  ::SetBrushOrgEx(dc, 0, 0, nullptr);
  MemorySource memory(dc, bitmap_.get());
  if (memory.get() == nullptr) return;
  if (dl == 0 && dt == 0 && dr == 0 && db == 0) {
    if (alpha) {
      Blend(dc, dest, memory.get(), source);
    } else {
      ::StretchBlt(dc, dest.x, dest.y, dest.w, dest.h, memory.get(), source.x, source.y, source.w, source.h,
                   SRCCOPY);
    }
    return;
  }
  const auto pieces = picture_grid::NineGridPieces(dest, {dl, dt, dr, db}, source,
                                                   {cornerLeft_, cornerTop_, cornerRight_, cornerBottom_});
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Box& d = pieces[i].dest;
    const Box& s = pieces[i].source;
    if (i == 0 ? (d.w <= 0 || d.h <= 0) : (s.w <= 0 || s.h <= 0)) continue;
    if (i == 4 && noCentre) continue;
    const bool corner = i == 0 || i == 2 || i == 6 || i == 8;
    if (alpha) {
      Blend(dc, d, memory.get(), s);
    } else if (corner) {
      ::BitBlt(dc, d.x, d.y, d.w, d.h, memory.get(), s.x, s.y, SRCCOPY);
    } else {
      ::StretchBlt(dc, d.x, d.y, d.w, d.h, memory.get(), s.x, s.y, s.w, s.h, SRCCOPY);
    }
  }
}

void CKPPicture::TileFrame(int frame, HDC dc, const RECT* destRect, bool alpha) {
  if (!bitmap_ || destRect == nullptr) return;
  const Box dest = ToBox(ToPixels(*destRect));
  const Box source = ToBox(FrameRect(frame));
  if (dest.w <= 0 || dest.h <= 0 || source.w <= 0 || source.h <= 0) return;
  MemorySource memory(dc, bitmap_.get());
  if (memory.get() == nullptr) return;
  for (const Box& tile : picture_grid::TileBoxes(dest, source.w, source.h)) {
    const Box from{source.x, source.y, tile.w, tile.h};
    if (alpha) {
      Blend(dc, tile, memory.get(), from);
    } else {
      ::BitBlt(dc, tile.x, tile.y, tile.w, tile.h, memory.get(), from.x, from.y, SRCCOPY);
    }
  }
}

int CKPPicture::DrawFramePlus(int frame, HDC dc, const RECT& dest, bool noCentre) {
  if (image_.IsNull()) return 1;
  return image_.DrawNineGrid(dc, dest, FrameRect(frame), cornerLeft_, cornerTop_, cornerRight_, cornerBottom_,
                             noCentre);
}

int CKPPicture::TileFramePlus(int frame, HDC dc, const RECT& dest) {
  if (image_.IsNull()) return 1;
  return image_.TileFill(dc, dest, FrameRect(frame));
}

CPictureCache& CPictureCache::Instance() {
  static CPictureCache* const cache = new CPictureCache();
  return *cache;
}

IKPUIPicEx* CPictureCache::GetPicture(HMODULE module, const Brm::CStringT<wchar_t>& name, int frameCount,
                                      int cornerLeft, int cornerTop, int cornerRight, int cornerBottom) {
  if (name.IsEmpty()) return nullptr;
  Brm::CStringT<wchar_t> key = name;
  key.MakeLower();
  const auto found = pictures_.find(key);
  if (found != pictures_.end()) return found->second.get();
  auto picture = std::make_unique<CKPPicture>();
  if (!picture->Load(module, key.c_str(), kPictureType)) return nullptr;
  picture->SetCorners(cornerLeft, cornerTop, cornerRight, cornerBottom);
  picture->SetFrameCount(frameCount);
  CKPPicture* kept = picture.get();
  pictures_[key] = std::move(picture);
  if (GetFileExtension(key.c_str(), true).CompareNoCase(L".gif") == 0) kept->PrepareGif();
  return kept;
}

void CPictureCache::RemovePicture(const Brm::CStringT<wchar_t>& name) {
  Brm::CStringT<wchar_t> key = name;
  key.MakeLower();
  pictures_.erase(key);
}

void CPictureCache::Clear() {
  pictures_.clear();
}
