/*
 * Draws a soft shadow around a popup with a second, layered window that lies behind it and is
 * larger by the margins. The mix-in listens to the popup's messages: it creates the shadow window
 * with the popup, moves, restacks, shows and hides it along with the popup, and destroys its
 * window when the popup goes. The frame works out its rectangle from the owner's and paints into a
 * 32-bit bitmap handed to the system with per-pixel alpha. Picture, margins and owner must be set
 * before the frame's window is created, as creation already tries to paint.
 */
#include "meetplanner/windows/shadow_frame.h"

#include <windows.h>

#include "duilib/core/high_dpi.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/windows/kp_picture.h"
#include "platform/unique_handle.h"

namespace {

constexpr DWORD kFrameStyle = WS_POPUP | WS_DISABLED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// Together with WS_DISABLED these styles keep the shadow out of the user's way: mouse input passes
// through it, it does not take the activation, and it has no taskbar button.
constexpr DWORD kFrameExStyle = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
constexpr UINT kBelowOwner = SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE;

}  // namespace

CShadowFrame::~CShadowFrame() {
  if (picture_ != nullptr) picture_->Release();
  if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void CShadowFrame::InitShadow(const Brm::CStringT<wchar_t>& image, RECT corners, RECT margins) {
  // The picture is fetched once; later calls change the margins but keep the first image and
  // corners. Without a resource module it stays null and DrawShadow returns false.
  if (picture_ == nullptr) {
    CGlobalInfo* global = CGlobalInfo::Get();
    HMODULE resources = global != nullptr ? global->GetResourceModule() : nullptr;
    if (resources != nullptr)
      picture_ = CPictureCache::Instance().GetPicture(resources, image, 1, corners.left, corners.top,
                                                      corners.right, corners.bottom);
  }
  margins_ = margins;
}

RECT CShadowFrame::MarginPixels() const {
  // Margins are kept logical and follow the owner's scale: 14 becomes 28 at 200 percent.
  return DuiLib::CHighDpi::ToPixel(margins_, ownerScale_);
}

RECT CShadowFrame::GetShadowRect() const {
  RECT rc = {0, 0, 0, 0};
  // An empty rectangle means there is no owner to surround; FollowOwner checks for it before
  // moving the window.
  if (owner_ == nullptr || !::IsWindow(owner_) || !::GetWindowRect(owner_, &rc)) return RECT{0, 0, 0, 0};
  const RECT m = MarginPixels();
  // With margins 11, 14, 12, 14 at 100 percent, an owner at (100, 100, 400, 300) gives (89, 86,
  // 412, 314).
  rc.left -= m.left;
  rc.top -= m.top;
  rc.right += m.right;
  rc.bottom += m.bottom;
  return rc;
}

void CShadowFrame::FollowOwner(UINT flags) {
  if (!::IsWindow(m_hWnd) || owner_ == nullptr || !::IsWindow(owner_)) return;
  bool repaint = (flags & SWP_NOSIZE) == 0;
  const RECT target = GetShadowRect();
  RECT current = {};
  ::GetWindowRect(m_hWnd, &current);
  // The old size must be read before SetWindowPos below. A layered window keeps its image when it
  // moves, so a move without a new size needs no painting.
  if (target.right - target.left == current.right - current.left &&
      target.bottom - target.top == current.bottom - current.top) {
    repaint = false;
  }
  if (::IsRectEmpty(&target)) return;
  ::SetWindowPos(m_hWnd, nullptr, target.left, target.top, target.right - target.left,
                 target.bottom - target.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Painted after the move, because UpdateShadow takes its size and position from the window
  // itself.
  if (repaint) UpdateShadow();
}

void CShadowFrame::UpdateShadow() {
  if (!::IsWindow(m_hWnd)) return;
  RECT window = {};
  ::GetWindowRect(m_hWnd, &window);
  const SIZE size = {window.right - window.left, window.bottom - window.top};
  // A window created with no size stops here on WM_CREATE; its first image comes when FollowOwner
  // gives it a size.
  if (size.cx <= 0 || size.cy <= 0) return;
  const platform::WindowDC windowDc(m_hWnd);
  const platform::UniqueDC memoryDc(::CreateCompatibleDC(windowDc.get()));
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = size.cy;
  info.bmiHeader.biPlanes = 1;
  // The fourth byte of each pixel holds the alpha that AC_SRC_ALPHA reads below. A shadow of 323
  // by 228 pixels takes 323 * 4 * 228 = 294576 bytes.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(size.cx) * 4 * static_cast<DWORD>(size.cy);
  void* bits = nullptr;
  const platform::UniqueBitmap bitmap(
      ::CreateDIBSection(windowDc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (bitmap) {
    // The earlier bitmap is kept and selected back at the end, since GDI cannot delete a bitmap
    // that is still selected, and this one is deleted before its device context.
    HGDIOBJ previous = ::SelectObject(memoryDc.get(), bitmap.get());
    // paints_ counts successful drawings. After a failed one the window is still updated, so an
    // old image does not stay on the screen.
    if (DrawShadow(memoryDc.get())) ++paints_;
    POINT destination = {window.left, window.top};
    POINT source = {0, 0};
    // The constant alpha of 255 leaves the transparency to the pixels alone.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(m_hWnd, nullptr, &destination, const_cast<SIZE*>(&size), memoryDc.get(), &source, 0,
                          &blend, ULW_ALPHA);
    ::SelectObject(memoryDc.get(), previous);
  }
}

// Works in the bitmap's coordinates, with the shadow's corner at (0, 0). For an owner at (100,
// 100, 400, 300) and margins 11, 14, 12, 14, dest is (0, 0, 323, 228) and inner is (11, 14, 311,
// 214).
bool CShadowFrame::DrawShadow(HDC dc) const {
  if (picture_ == nullptr) return false;
  RECT dest = GetShadowRect();
  const POINT offset = {dest.left, dest.top};
  ::OffsetRect(&dest, -offset.x, -offset.y);
  RECT inner = {};
  if (owner_ == nullptr || !::GetWindowRect(owner_, &inner)) return false;
  ::OffsetRect(&inner, -offset.x, -offset.y);
  if (::IsRectEmpty(&inner)) return false;
  // The ring is exactly the margins wide: the picture's corners are
  // stretched to them, and the centre where the owner lies stays empty.
  picture_->DrawFrameAround(0, dc, &dest, &inner, true, true);
  return true;
}

LRESULT CShadowFrame::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    UpdateShadow();
  } else if (message == WM_CLOSE) {
    // Swallowed, because the default handling would destroy the shadow while the popup still needs
    // it.
    return 0;
  }
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// The mix-in -------------------------------------------------------------------

CShadowImpl::~CShadowImpl() {
  if (frame_ != nullptr && ::IsWindow(frame_->GetHWND())) ::DestroyWindow(frame_->GetHWND());
  delete frame_;
}

void CShadowImpl::GetShadowImage(std::wstring& image, RECT& corners, RECT& margins) {
  image = L"chat_UserWnd_bk.png";
  corners = RECT{11, 14, 12, 14};
  // Margins equal to the corners mean that the picture's corners need no stretching at 100
  // percent.
  margins = corners;
}

// Returns false on every path, so the popup still handles each message itself. Messages of another
// map than 0 are ignored.
bool CShadowImpl::ProcessShadowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT&,
                                       DWORD mapId) {
  if (mapId != 0) return false;
  switch (message) {
    case WM_CREATE:
      // The frame object outlives its window: if the popup is created again, the same object gets
      // a new window.
      if (enabled_ && frame_ == nullptr) frame_ = new CShadowFrame();
      if (frame_ != nullptr) {
        std::wstring image;
        RECT corners = {};
        RECT margins = {};
        GetShadowImage(image, corners, margins);
        frame_->InitShadow(Brm::CStringT<wchar_t>(image.c_str()), corners, margins);
        frame_->SetOwner(hwnd, dynamic_cast<DuiLib::IScalable*>(this));
        // Owned by the popup's owner, not by the popup: a window always lies
        // above the windows it is owned by, and the shadow must lie below.
        frame_->Create(::GetWindow(hwnd, GW_OWNER), L"KivoPTUIShadow", kFrameStyle, kFrameExStyle, 0, 0, 0, 0,
                       nullptr, 0xFFFFFFFF, nullptr, false);
      }
      break;
    case WM_DESTROY:
      if (frame_ != nullptr) {
        // The owner is cleared first, so that nothing measures a window that is being destroyed.
        // The object itself stays until the destructor.
        frame_->ClearOwner();
        if (::IsWindow(frame_->GetHWND())) ::DestroyWindow(frame_->GetHWND());
      }
      break;
    case WM_WINDOWPOSCHANGED:
      if (frame_ != nullptr && ::IsWindow(frame_->GetHWND()) && lParam != 0) {
        const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // FollowOwner leaves the stacking order alone; the call below restores it when the popup's
        // own order may have changed.
        frame_->FollowOwner(pos->flags);
        if ((pos->flags & SWP_NOZORDER) == 0)
          ::SetWindowPos(frame_->GetHWND(), hwnd, 0, 0, 0, 0, kBelowOwner);
      }
      break;
    case WM_SHOWWINDOW:
      if (frame_ != nullptr && ::IsWindow(frame_->GetHWND())) {
        ::ShowWindow(frame_->GetHWND(), wParam != 0 ? SW_SHOWNOACTIVATE : SW_HIDE);
        if (wParam != 0) ::SetWindowPos(frame_->GetHWND(), hwnd, 0, 0, 0, 0, kBelowOwner);
      }
      break;
    default:
      break;
  }
  return false;
}
