// CShadowFrame: a layered, click-through window that draws a soft shadow
// around another window (its owner), from a nine-grid skin picture of the
// resource module (the process's picture cache) whose centre is left out
// where the owner lies. The shadow's ring is as wide as its margins, scaled
// with the owner, so that it never reaches over the owner's edge. It never
// takes focus and WM_CLOSE does not close it.
//
// CShadowImpl: what a popup inherits to own one frame. The popup hands it
// every message first (ProcessShadowMessage); the mix-in creates the frame
// with the popup, moves it along, shows and hides it with the popup, keeps
// it just below the popup, and destroys it with the popup. It never
// consumes a message.
#pragma once

#include <windows.h>

#include "duilib/window/window_wnd.h"

#include <string>

#include "brm/text/cstring.h"

namespace DuiLib {
class IScalable;
}
class IKPUIPicEx;

class CShadowFrame : public DuiLib::CWindowWnd {
 public:
  CShadowFrame() = default;
  ~CShadowFrame() override;
  CShadowFrame(const CShadowFrame&) = delete;
  CShadowFrame& operator=(const CShadowFrame&) = delete;

  // The picture is taken once it loads (skin picture `image` of the
  // resource module, its nine-grid `corners` in the picture's pixels); a
  // picture that did not load is asked for again at the next call. Every
  // call stores the margins (logical units) by which the shadow reaches
  // beyond the owner.
  void InitShadow(const Brm::CStringT<wchar_t>& image, RECT corners, RECT margins);
  // `scale` (may be null: the process's scale) converts the margins to the
  // owner's pixels.
  void SetOwner(HWND owner, DuiLib::IScalable* scale = nullptr) {
    owner_ = owner;
    ownerScale_ = scale;
  }
  void ClearOwner() {
    owner_ = nullptr;
    ownerScale_ = nullptr;
  }
  HWND GetOwner() const { return owner_; }

  // With the WINDOWPOS flags of the owner's WM_WINDOWPOSCHANGED: moves the
  // shadow and repaints it when its size changed.
  void FollowOwner(UINT flags);
  // Paints the shadow into the layered window.
  void UpdateShadow();
  // The owner's window rectangle enlarged by the margins (screen pixels);
  // empty without an owner window.
  RECT GetShadowRect() const;
  // Draws the shadow into `dc`, whose origin is the shadow rectangle's
  // top-left corner; false when nothing was drawn (no picture, no owner).
  bool DrawShadow(HDC dc) const;
  // How many times the shadow was painted (the picture drawn into the
  // layered window).
  int PaintCount() const { return paints_; }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"KivoShadowFrameClass"; }
  UINT GetClassStyle() const override { return CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  RECT MarginPixels() const;

  IKPUIPicEx* picture_ = nullptr;  // the cache's, not owned
  RECT margins_ = {0, 0, 0, 0};
  HWND owner_ = nullptr;
  DuiLib::IScalable* ownerScale_ = nullptr;
  int paints_ = 0;
};

class CShadowImpl {
 public:
  CShadowImpl() = default;
  virtual ~CShadowImpl();
  CShadowImpl(const CShadowImpl&) = delete;
  CShadowImpl& operator=(const CShadowImpl&) = delete;

  // Only map 0 exists; answers false (not consumed) for every message.
  virtual bool ProcessShadowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                    DWORD mapId);
  // The picture and its nine-grid corners and margins.
  virtual void GetShadowImage(std::wstring& image, RECT& corners, RECT& margins);
  // Matters only before the owner window is created.
  void EnableShadow(bool enable) { enabled_ = enable; }
  CShadowFrame* GetShadowFrame() const { return frame_; }

 private:
  CShadowFrame* frame_ = nullptr;  // owned
  bool enabled_ = true;
};
