/*
 * Shows an animated picture on top of a button. Loading a file or resource stops the old
 * animation, frees the old picture, reads the new one through a stream, and then looks up its
 * frame count and delays. Play starts a manager timer of fixed period; its events reach
 * OnFrameTimer, which changes the frame only once the delay has passed, and DoPaint draws the
 * frame selected in the bitmap. The bitmap and the delay block are owned here and freed together
 * by Release.
 */
#include "duilib/controls/gif_image_ui.h"

#include <gdiplus.h>
#include <objidl.h>

#include <cstring>
#include <cwchar>
#include <memory>

#include "duilib/core/high_dpi.h"
#include "duilib/window/paint_manager_ui.h"
#include "platform/memory_stream.h"

namespace DuiLib {

namespace {

constexpr PROPID kFrameDelayTag = 0x5100;  // PropertyTagFrameDelay

}  // namespace

CGifImageUI::CGifImageUI() {
  SetHCMShowImage(true);
  SetHCMShowBorder(false);
}

CGifImageUI::~CGifImageUI() {
  // Stop goes first because it still selects a frame in the bitmap that Release deletes.
  Stop();
  Release();
}

LPVOID CGifImageUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"GifImage") == 0) return this;
  return CButtonUI::GetInterface(name);
}

UINT CGifImageUI::GetControlFlags() const {
  return IsEnabled() ? UIFLAG_SETCURSOR : 0;
}

void CGifImageUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"giffile") == 0) {
    SetGifImageFile(value);
  } else if (wcscmp(name, L"gifres") == 0) {
    // The name and the type may come in either order: each attribute passes on the stored other
    // half, and nothing loads until both are set.
    SetGifImageResName(value, m_sResType.GetData());
  } else if (wcscmp(name, L"gifrestype") == 0) {
    SetGifImageResName(m_sResName.GetData(), value);
  } else if (wcscmp(name, L"autoplay") == 0) {
    SetAutoPlay(wcscmp(value, L"true") == 0);
  } else {
    CButtonUI::SetAttribute(name, value);
  }
}

void CGifImageUI::SetGifImageFile(LPCWSTR path) {
  m_sFileName = path != nullptr ? path : L"";
  Stop();
  Release();
  LoadFromFile(m_sFileName.GetData());
  InitAnimatedGIF();
  Invalidate();
}

void CGifImageUI::SetGifImageResName(LPCWSTR name, LPCWSTR type) {
  m_sResName = name != nullptr ? name : L"";
  m_sResType = type != nullptr ? type : L"";
  if (m_sResName.IsEmpty() || m_sResType.IsEmpty()) return;
  Stop();
  Release();
  HINSTANCE instance = nullptr;
  // The manager's own resource instance takes precedence over the shared resource DLL.
  if (m_pManager != nullptr) instance = m_pManager->GetPrivateResInstance();
  if (instance == nullptr) instance = CPaintManagerUI::GetResourceDll();
  LoadFromResource(instance, m_sResName.GetData(), L"KPIMGRES");
  InitAnimatedGIF();
  Invalidate();
}

void CGifImageUI::SetAutoPlay(bool autoPlay) {
  m_bAutoPlay = autoPlay;
  if (autoPlay) Play();
}

void CGifImageUI::Play() {
  // Needs a manager and a loaded picture with more than one frame; earlier calls do nothing.
  if (m_pManager == nullptr || m_bPlaying || m_nFrameCount <= 1) return;
  // If the timer cannot be set, the flag stays false and a later Play may try again.
  m_bPlaying = m_pManager->SetTimer(this, kFrameTimerId, kFrameTimerPeriod);
}

void CGifImageUI::Stop() {
  if (m_pManager == nullptr || !m_bPlaying) return;
  m_pManager->KillTimer(this, kFrameTimerId);
  // Rewinds both the counter and the bitmap, so a stopped picture shows its first frame.
  m_nCurrentFrame = 0;
  m_bPlaying = false;
  if (m_pBitmap != nullptr) {
    GUID time = Gdiplus::FrameDimensionTime;
    m_pBitmap->SelectActiveFrame(&time, 0);
  }
  Invalidate();
}

SIZE CGifImageUI::GetGifSize() const {
  if (m_pBitmap == nullptr) return SIZE{0, 0};
  return SIZE{static_cast<LONG>(m_pBitmap->GetWidth()), static_cast<LONG>(m_pBitmap->GetHeight())};
}

bool CGifImageUI::InitAnimatedGIF() {
  m_nFrameCount = 0;
  m_nCurrentFrame = 0;
  if (m_pBitmap == nullptr) return false;
  const UINT dimensions = m_pBitmap->GetFrameDimensionsCount();
  if (dimensions > 0) {
    // If this allocation fails, the frame count stays 0 and Play will not start.
    std::unique_ptr<GUID[]> ids(new (std::nothrow) GUID[dimensions]);
    if (ids != nullptr && m_pBitmap->GetFrameDimensionsList(ids.get(), dimensions) == Gdiplus::Ok) {
      m_nFrameCount = static_cast<int>(m_pBitmap->GetFrameCount(&ids[0]));
    }
  }
  // The size covers the PropertyItem and the values its pointer refers to, so one block holds both
  // and one HeapFree releases them.
  const UINT size = m_pBitmap->GetPropertyItemSize(kFrameDelayTag);
  if (size > 0) {
    auto* item = static_cast<Gdiplus::PropertyItem*>(::HeapAlloc(::GetProcessHeap(), 0, size));
    if (item != nullptr && m_pBitmap->GetPropertyItem(kFrameDelayTag, size, item) == Gdiplus::Ok) {
      // Ownership passes to m_pDelays. Any earlier block must have been released by now, as the
      // loaders do, or its pointer would be lost.
      m_pDelays = item;
    } else if (item != nullptr) {
      ::HeapFree(::GetProcessHeap(), 0, item);
    }
  }
  return m_nFrameCount > 1;
}

bool CGifImageUI::LoadFromFile(LPCWSTR path) {
  // The temporary stream holder lives until the end of this statement, so the pointer stays valid
  // throughout the load.
  return LoadFromStream(platform::MemoryStreamOfFile(path).Get());
}

bool CGifImageUI::LoadFromResource(HINSTANCE instance, LPCWSTR name, LPCWSTR type) {
  return LoadFromStream(platform::MemoryStreamOfResource(instance, name, type).Get());
}

bool CGifImageUI::LoadFromStream(IStream* stream) {
  Release();
  if (stream == nullptr) return false;
  m_pBitmap = Gdiplus::Bitmap::FromStream(stream, FALSE);
  // GDI+ can return a bitmap object that is in an error state; dropping it keeps a non-null
  // m_pBitmap a loaded picture.
  if (m_pBitmap != nullptr && m_pBitmap->GetLastStatus() == Gdiplus::Ok) return true;
  delete m_pBitmap;
  m_pBitmap = nullptr;
  return false;
}

void CGifImageUI::Release() {
  if (m_pDelays != nullptr) {
    ::HeapFree(::GetProcessHeap(), 0, m_pDelays);
    m_pDelays = nullptr;
  }
  delete m_pBitmap;
  m_pBitmap = nullptr;
}

// Delays are stored in hundredths of a second: a value of 10 gives 100 ms. A property of 12 bytes
// holds three delays, so frame 3 gets the short default.
UINT CGifImageUI::FrameDelayMs(const Gdiplus::PropertyItem* delays, int frame) {
  // Only as many values as the property holds: a picture may name fewer
  // delays than it has frames.
  if (delays == nullptr || delays->value == nullptr || frame < 0 ||
      delays->type != 4 /* PropertyTagTypeLong */ ||
      static_cast<ULONG>(frame) >= delays->length / sizeof(UINT32)) {
    return kShortDelayMs;
  }
  UINT32 hundredths = 0;
  memcpy(&hundredths, static_cast<const BYTE*>(delays->value) + frame * sizeof(UINT32), sizeof(hundredths));
  if (hundredths <= 1) return kShortDelayMs;
  // Capped instead of wrapping: 429496730 times 10 would no longer fit in 32 bits.
  return hundredths > 0xFFFFFFFFu / 10 ? 0xFFFFFFFFu : hundredths * 10;
}

void CGifImageUI::OnFrameTimer() {
  if (m_pDelays == nullptr || m_pBitmap == nullptr || m_nFrameCount <= 0) return;
  const DWORD now = ::GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
  // gives 32 ms.
  if (now - m_dwLastFrameTick < FrameDelayMs(m_pDelays, m_nCurrentFrame)) return;
  Invalidate();
  GUID time = Gdiplus::FrameDimensionTime;
  // The counter names the frame to show next, so three frames are selected as 0, 1, 2, 0.
  m_pBitmap->SelectActiveFrame(&time, static_cast<UINT>(m_nCurrentFrame));
  if (++m_nCurrentFrame >= m_nFrameCount) m_nCurrentFrame = 0;
  m_dwLastFrameTick = now;
}

void CGifImageUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_TIMER && event.wParam == kFrameTimerId) {
    OnFrameTimer();
    return;
  }
  CButtonUI::DoEvent(event);
}

void CGifImageUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  CButtonUI::DoPaint(hDC, rcPaint);
  RECT meet;
  if (m_pBitmap == nullptr || !::IntersectRect(&meet, &rcPaint, &m_rcItem)) return;
  const UINT scale = GetScaleFactor();
  // Drawn from the top left at the picture's own size times the DPI scale, not stretched to the
  // control.
  const int width = CHighDpi::ToPixel(static_cast<int>(m_pBitmap->GetWidth()), scale);
  const int height = CHighDpi::ToPixel(static_cast<int>(m_pBitmap->GetHeight()), scale);
  Gdiplus::Graphics graphics(hDC);
  graphics.DrawImage(m_pBitmap, static_cast<INT>(m_rcItem.left), static_cast<INT>(m_rcItem.top), width,
                     height);
}

}  // namespace DuiLib
