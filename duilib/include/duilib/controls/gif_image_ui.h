// CGifImageUI ("GifImage"): a button that also shows a picture loaded from a
// file or from the resource module, and animates it when it has more than
// one frame, each frame shown for the delay stored in the picture.
#pragma once

#include <windows.h>

#include "duilib/controls/button_ui.h"

namespace Gdiplus {
class Bitmap;
class PropertyItem;
}  // namespace Gdiplus

struct IStream;

namespace DuiLib {

class CGifImageUI : public CButtonUI {
 public:
  static constexpr UINT kFrameTimerId = 600;
  static constexpr UINT kFrameTimerPeriod = 10;  // ms
  // A frame delay of 0 or 1 hundredth of a second is shown for this long,
  // as pictures made for browsers expect: the animation never spins.
  static constexpr UINT kShortDelayMs = 100;

  CGifImageUI();
  ~CGifImageUI() override;

  LPCWSTR GetClass() const override { return L"GifImageUI"; }
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

  void SetGifImageFile(LPCWSTR path);
  void SetGifImageResName(LPCWSTR name, LPCWSTR type);
  void SetAutoPlay(bool autoPlay);
  bool GetAutoPlay() const { return m_bAutoPlay; }
  void Play();
  void Stop();
  bool IsPlaying() const { return m_bPlaying; }
  // Pixels of the picture, unscaled; 0 x 0 without one.
  SIZE GetGifSize() const;
  bool IsAnimatedGIF() const { return m_nFrameCount > 1; }
  int GetFrameCount() const { return m_nFrameCount; }
  bool InitAnimatedGIF();
  bool LoadFromFile(LPCWSTR path);
  bool LoadFromResource(HINSTANCE instance, LPCWSTR name, LPCWSTR type);
  bool LoadFromStream(IStream* stream);
  void Release();

  // How long frame `frame` stays, in ms, from the picture's delay property
  // (one 32-bit value a frame, hundredths of a second); a frame the
  // property has no value for, or a property of another kind, stays
  // kShortDelayMs.
  static UINT FrameDelayMs(const Gdiplus::PropertyItem* delays, int frame);

 private:
  void OnFrameTimer();

  CDuiString m_sFileName;
  CDuiString m_sResName;
  CDuiString m_sResType;
  bool m_bAutoPlay = true;
  bool m_bPlaying = false;
  DWORD m_dwLastFrameTick = 0;
  int m_nFrameCount = 0;
  int m_nCurrentFrame = 0;
  Gdiplus::PropertyItem* m_pDelays = nullptr;  // owned, heap block
  Gdiplus::Bitmap* m_pBitmap = nullptr;        // owned
};

}  // namespace DuiLib
