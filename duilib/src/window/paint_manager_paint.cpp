// The paint manager's painting: the lazy layout pass, the double-buffered
// WM_PAINT, layered windows, WM_PRINTCLIENT and the window-level settings.
#include "duilib/controls/control_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// Outlines update rectangles; one for the process, made by the first
// manager and deleted by the destructor of any.
platform::UniquePen g_updateRectPen;

}  // namespace

void CPaintManagerUI::CreateUpdateRectPen(IScalable* scale) {
  if (g_updateRectPen) return;
  g_updateRectPen.reset(::CreatePen(PS_SOLID, CHighDpi::ToPixel(1, scale->GetScaleFactor()), RGB(220, 0, 0)));
}

void CPaintManagerUI::DeleteUpdateRectPen() {
  g_updateRectPen.reset();
}

void CPaintManagerUI::Invalidate(RECT& rc) {
  ::InvalidateRect(m_hWndPaint, &rc, FALSE);
}

// A control scrolled out of view invalidates nothing, yet what its layout
// changes may show (the rows below a box that shrank): the pass must not
// wait for an unrelated paint. The internal paint comes once, however many
// requests there are before it.
void CPaintManagerUI::NeedUpdate() {
  if (!m_bUpdateNeeded && m_hWndPaint != nullptr)
    ::RedrawWindow(m_hWndPaint, nullptr, nullptr, RDW_INTERNALPAINT);
  m_bUpdateNeeded = true;
}

// Before the first paint nothing is placed that could be stale (a focus
// set while the window is built scrolls nothing yet): that pass stays the
// paint's, which tells the window it is laid out.
bool CPaintManagerUI::RunPendingLayout() {
  if (m_pRoot == nullptr || m_hWndPaint == nullptr || m_bFirstLayout) return false;
  return RunLayoutPass(m_bIsLayered);
}

// The root fills the client area; the cached bitmaps of the old size go.
void CPaintManagerUI::PlaceRoot(const RECT& client, bool layered) {
  m_pRoot->SetPos(client, true);
  if (layered) {
    m_hDcBackground.reset();
    m_hbmpBackground.reset();
    m_pBmpBackgroundBits = nullptr;
  } else {
    m_hDcOffscreen.reset();
    m_hDcBackground.reset();
    m_hbmpOffscreen.reset();
    m_hbmpBackground.reset();
    m_pBmpBackgroundBits = nullptr;
  }
}

bool CPaintManagerUI::RunLayoutPass(bool layered) {
  // A paint asked for from inside the pass (a size handler that updates the
  // window) draws what is placed so far: a pass of its own would be undone
  // by the running one, which goes on with the sizes it measured before.
  if (!m_bUpdateNeeded || m_bInLayoutPass) return false;
  m_bUpdateNeeded = false;
  RECT client = {};
  ::GetClientRect(m_hWndPaint, &client);
  if (::IsRectEmpty(&client)) return false;
  m_bInLayoutPass = true;
  if (m_pRoot->IsUpdateNeeded()) PlaceRoot(client, layered);
  // A child whose size changed while its parent placed it (a box that grows
  // to its content) has asked that parent again: it is measured anew in
  // this pass, so that no parent keeps a height or a scroll range from
  // before the change.
  CControlUI* control = nullptr;
  while ((control = m_pRoot->FindControl(__FindControlFromUpdate, nullptr,
                                         UIFIND_VISIBLE | UIFIND_ME_FIRST)) != nullptr) {
    if (control == m_pRoot) {
      // The window may have been resized from inside the pass.
      ::GetClientRect(m_hWndPaint, &client);
      PlaceRoot(client, layered);
    } else {
      const RECT pos = control->GetPos(true);
      control->SetPos(pos, true);
    }
  }
  m_bInLayoutPass = false;
  if (m_bFirstLayout) {
    m_bFirstLayout = false;
    // Tabs typed before the first paint moved the focus while nothing was
    // placed to scroll to it: it is brought into view before it is drawn,
    // so that what is typed next goes where the user sees the focus.
    if (m_pFocus != nullptr) ScrollIntoView(m_pFocus);
    SendNotify(m_pRoot, L"windowinit");
  }
  return true;
}

// A paint with nothing to draw still begins and ends, so that the window
// has no paint left pending.
void CPaintManagerUI::EndEmptyPaint() {
  PAINTSTRUCT ps = {};
  ::BeginPaint(m_hWndPaint, &ps);
  ::EndPaint(m_hWndPaint, &ps);
}

void CPaintManagerUI::DoPaint() {
  RECT update = {};
  const bool invalid = ::GetUpdateRect(m_hWndPaint, &update, FALSE) != FALSE;
  // Without an invalid part the paint is the one a layout request asked
  // for (NeedUpdate): the pass runs, and what it moved is painted.
  if (m_pRoot == nullptr || (!invalid && !m_bUpdateNeeded)) {
    EndEmptyPaint();
    return;
  }
  if (m_bIsLayered) {
    const LONG exStyle = ::GetWindowLongW(m_hWndPaint, GWL_EXSTYLE);
    if ((exStyle & WS_EX_LAYERED) == 0) ::SetWindowLongW(m_hWndPaint, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    PaintLayeredWindow();
    return;
  }
  RunLayoutPass(false);
  if (!invalid && !::GetUpdateRect(m_hWndPaint, &update, FALSE)) {
    // Nothing that shows moved.
    EndEmptyPaint();
    return;
  }
  if (!m_hbmpOffscreen) {
    const SIZE size = GetClientSize();
    if (!m_hDcOffscreen) m_hDcOffscreen.reset(::CreateCompatibleDC(GetPaintDC()));
    m_hbmpOffscreen.reset(::CreateCompatibleBitmap(GetPaintDC(), size.cx, size.cy));
  }
  PAINTSTRUCT ps = {};
  ::BeginPaint(m_hWndPaint, &ps);
  if (m_hDcOffscreen && m_hbmpOffscreen) {
    HDC offscreen = m_hDcOffscreen.get();
    const HGDIOBJ previous = ::SelectObject(offscreen, m_hbmpOffscreen.get());
    const int saved = ::SaveDC(offscreen);
    m_pRoot->DoPaint(offscreen, ps.rcPaint);
    for (int i = 0; i < m_aPostPaintControls.GetSize(); ++i) {
      static_cast<CControlUI*>(m_aPostPaintControls.GetAt(i))->DoPostPaint(offscreen, ps.rcPaint);
    }
    ::RestoreDC(offscreen, saved);
    ::BitBlt(ps.hdc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
             ps.rcPaint.bottom - ps.rcPaint.top, offscreen, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    ::SelectObject(offscreen, previous);
  } else {
    // The bitmap could not be made: try again at the next paint.
    m_hDcOffscreen.reset();
    m_hbmpOffscreen.reset();
  }
  if (m_bShowUpdateRect && g_updateRectPen) {
    const HGDIOBJ previousPen = ::SelectObject(ps.hdc, g_updateRectPen.get());
    ::SelectObject(ps.hdc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(ps.hdc, update.left, update.top, update.right, update.bottom);
    ::SelectObject(ps.hdc, previousPen);
  }
  ::EndPaint(m_hWndPaint, &ps);
  if (m_bUpdateNeeded) ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

void CPaintManagerUI::PaintLayeredWindow() {
  if (m_pRoot == nullptr) return;
  RECT client = {};
  ::GetClientRect(m_hWndPaint, &client);
  PAINTSTRUCT ps = {};
  ::BeginPaint(m_hWndPaint, &ps);
  m_hDcBackground.reset();
  m_hbmpBackground.reset();
  m_pBmpBackgroundBits = nullptr;
  RunLayoutPass(true);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  m_hDcBackground.reset(::CreateCompatibleDC(GetPaintDC()));
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
  void* bits = nullptr;
  m_hbmpBackground.reset(::CreateDIBSection(GetPaintDC(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  m_pBmpBackgroundBits = static_cast<BYTE*>(bits);
  if (m_hDcBackground && m_hbmpBackground) {
    HDC background = m_hDcBackground.get();
    if (m_pBmpBackgroundBits != nullptr) CRenderEngine::ClearAlphaPixel(m_pBmpBackgroundBits, width, client);
    const HGDIOBJ previous = ::SelectObject(background, m_hbmpBackground.get());
    m_pRoot->DoPaint(background, client);
    for (int i = 0; i < m_aPostPaintControls.GetSize(); ++i) {
      static_cast<CControlUI*>(m_aPostPaintControls.GetAt(i))->DoPostPaint(background, client);
    }
    if (m_pBmpBackgroundBits != nullptr)
      CRenderEngine::RestoreAlphaColor(m_pBmpBackgroundBits, width, client);
    RECT window = {};
    ::GetWindowRect(m_hWndPaint, &window);
    POINT destination = {window.left, window.top};
    SIZE size = {width, height};
    POINT source = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(m_nBKAlpha), AC_SRC_ALPHA};
    ::UpdateLayeredWindow(m_hWndPaint, nullptr, &destination, &size, background, &source, 0, &blend,
                          ULW_ALPHA);
    ::SelectObject(background, previous);
  }
  ::EndPaint(m_hWndPaint, &ps);
}

void CPaintManagerUI::PrintClient(HDC dc, LPARAM flags) {
  RECT client = {};
  ::GetClientRect(m_hWndPaint, &client);
  const int saved = ::SaveDC(dc);
  if (m_pRoot != nullptr) m_pRoot->DoPaint(dc, client);
  if ((flags & PRF_CHILDREN) != 0) {
    for (HWND child = ::GetWindow(m_hWndPaint, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
      RECT pos = {};
      ::GetWindowRect(child, &pos);
      ::MapWindowPoints(HWND_DESKTOP, m_hWndPaint, reinterpret_cast<LPPOINT>(&pos), 2);
      ::SetWindowOrgEx(dc, -pos.left, -pos.top, nullptr);
      ::SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(dc), flags | PRF_NONCLIENT);
    }
  }
  ::RestoreDC(dc, saved);
}

void CPaintManagerUI::SetTransparent(int opacity) {
  m_nOpacity = opacity < 0 ? 0 : (opacity > 255 ? 255 : opacity);
  if (m_hWndPaint == nullptr) return;
  using SetLayeredFn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
  SetLayeredFn setLayered = nullptr;
  if (const HMODULE user32 = ::GetModuleHandleW(L"User32.dll")) {
    setLayered = reinterpret_cast<SetLayeredFn>(
        reinterpret_cast<void*>(::GetProcAddress(user32, "SetLayeredWindowAttributes")));
    if (setLayered == nullptr) return;
  }
  const LONG exStyle = ::GetWindowLongW(m_hWndPaint, GWL_EXSTYLE);
  const LONG wanted =
      static_cast<unsigned>(opacity) <= 255 ? (exStyle | WS_EX_LAYERED) : (exStyle & ~WS_EX_LAYERED);
  if (wanted != exStyle) ::SetWindowLongW(m_hWndPaint, GWL_EXSTYLE, wanted);
  if (setLayered != nullptr) setLayered(m_hWndPaint, 0, static_cast<BYTE>(opacity), LWA_ALPHA);
}

void CPaintManagerUI::SetBKAlphaValue(int alpha) {
  m_nBKAlpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
}

void CPaintManagerUI::SetInitSize(int cx, int cy, bool pixels) {
  m_szInitWindowSize = pixels ? SIZE{cx, cy} : CHighDpi::ToPixel(SIZE{cx, cy}, m_nScaleFactor);
  if (m_pRoot == nullptr && m_hWndPaint != nullptr) {
    ::SetWindowPos(m_hWndPaint, nullptr, 0, 0, m_szInitWindowSize.cx, m_szInitWindowSize.cy,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  }
}

void CPaintManagerUI::SetSizeBox(RECT& rc, bool pixels) {
  m_rcSizeBox = pixels ? rc : CHighDpi::ToPixel(rc, m_nScaleFactor);
}

void CPaintManagerUI::SetCaptionRect(RECT& rc, bool pixels) {
  m_rcCaption = pixels ? rc : CHighDpi::ToPixel(rc, m_nScaleFactor);
}

void CPaintManagerUI::SetRoundCorner(int cx, int cy, bool pixels) {
  m_szRoundCorner = pixels ? SIZE{cx, cy} : CHighDpi::ToPixel(SIZE{cx, cy}, m_nScaleFactor);
}

void CPaintManagerUI::SetMinInfo(int cx, int cy, bool pixels) {
  m_szMinWindow = pixels ? SIZE{cx, cy} : CHighDpi::ToPixel(SIZE{cx, cy}, m_nScaleFactor);
}

void CPaintManagerUI::SetMaxInfo(int cx, int cy, bool pixels) {
  m_szMaxWindow = pixels ? SIZE{cx, cy} : CHighDpi::ToPixel(SIZE{cx, cy}, m_nScaleFactor);
}

}  // namespace DuiLib
