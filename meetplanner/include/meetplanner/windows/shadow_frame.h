// CShadowFrame: a layered, click-through window that draws a soft shadow
// around another window (its owner), from a nine-grid picture of the
// resource module whose centre is left out where the owner lies. It never
// takes focus and WM_CLOSE does not close it.
//
// CShadowImpl: what a popup inherits to own one frame. The popup hands it
// every message first (ProcessShadowMessage); the mix-in creates the frame
// with the popup, moves it along, shows and hides it with the popup, and
// destroys it with the popup. It never consumes a message.
#pragma once

#include <windows.h>

#include <string>

#include "duilib/window/window_wnd.h"

namespace DuiLib {
class TImageInfo;
}

class CShadowFrame : public DuiLib::CWindowWnd {
 public:
  CShadowFrame() = default;
  ~CShadowFrame() override;
  CShadowFrame(const CShadowFrame&) = delete;
  CShadowFrame& operator=(const CShadowFrame&) = delete;

  // The picture is taken on the first call only (PNG resource `image` of
  // the resource module, nine-grid `corners`); every call stores the
  // margins (pixels) by which the shadow reaches beyond the owner.
  void InitShadow(const std::wstring& image, RECT corners, RECT margins);
  void SetOwner(HWND owner) { owner_ = owner; }
  void ClearOwner() { owner_ = nullptr; }
  HWND GetOwner() const { return owner_; }

  // With the WINDOWPOS flags of the owner's WM_WINDOWPOSCHANGED: moves the
  // shadow and repaints it when its size changed.
  void FollowOwner(UINT flags);
  // Paints the shadow into the layered window.
  void UpdateShadow();
  // The owner's window rectangle enlarged by the margins (screen pixels);
  // empty without an owner window.
  RECT GetShadowRect() const;
  // How many times the shadow was painted (the picture drawn into the
  // layered window).
  int PaintCount() const { return paints_; }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"KivoShadowFrameClass"; }
  UINT GetClassStyle() const override { return CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // False when nothing was drawn (no picture, no owner).
  bool DrawShadow(HDC dc) const;

  DuiLib::TImageInfo* picture_ = nullptr;  // shared, not owned
  RECT corners_ = {0, 0, 0, 0};
  RECT margins_ = {0, 0, 0, 0};
  HWND owner_ = nullptr;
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
