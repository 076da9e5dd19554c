// ImageEx: a GDI+ image that animates itself. An animated GIF gets one
// thread of its own that draws its frames one after another into a window's
// device context at a fixed position, each for the delay the GIF gives it;
// the animation can be paused and resumed. The owner's paint draws the
// frame on show too (PaintFrame): a repaint of the window would otherwise
// leave a blank in its place until the next frame.
//
// The owner destroys the image while the window still exists: the
// destructor stops the thread and waits for it, so the thread never draws
// into a window that is gone (the wait dialog does it in WM_DESTROY).
//
// A GIF may store a delay of 0 or 1 hundredths of a second, which viewers
// read as "no delay given": such frames, and frames without a stored delay,
// stay 10 hundredths, so that no picture keeps a processor busy.
//
// Allocated with GDI+'s allocator (through the base), as any GDI+ image;
// GDI+ runs while one exists (CGlobalInfo::Init starts it).
#pragma once

#include <windows.h>

#include <gdiplus.h>
#include <wrl/client.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/unique_handle.h"

namespace image_ex_detail {

// The bytes of a resource as a stream; made before the image that reads it
// and released after it.
class ResourceStream {
 protected:
  ResourceStream() = default;
  ResourceStream(HMODULE module, const wchar_t* type, const wchar_t* name);

  Microsoft::WRL::ComPtr<IStream> stream_;
};

}  // namespace image_ex_detail

class ImageEx : private image_ex_detail::ResourceStream, public Gdiplus::Image {
 public:
  // The resource `name` of `type` in the scheduler's resource module.
  ImageEx(const wchar_t* type, const wchar_t* name);
  ImageEx(const wchar_t* path, BOOL useEmbeddedColorManagement);
  ~ImageEx() override;

  // Starts the animation of an animated image into `window` at `position`
  // (client pixels); true when this call started it. A running animation
  // is not moved.
  bool StartAnimation(HWND window, POINT position);
  // Pauses or resumes the animation; false for an image that does not
  // animate, else `pause`.
  bool SetPause(bool pause);
  // Draws the frame the running animation shows into `dc` (the window's
  // paint) at the animation's position; nothing when none runs. Ordered
  // with the thread's drawing, so the later one shows the current frame.
  void PaintFrame(HDC dc);
  // The frames are drawn with each `from` colour of the picture shown as
  // its `to` (a window in the system's high-contrast colours); an empty
  // map draws them as they are. Ordered with the drawing, so it may change
  // while the animation runs.
  void SetColorMap(const std::vector<std::pair<COLORREF, COLORREF>>& map);
  bool IsAnimatedGIF() const { return frameCount_ > 1; }
  SIZE GetSize();

  // How long frame `frame` stays, in milliseconds.
  DWORD FrameDelay(UINT frame) const;
  // Animation threads of this process still running (for diagnostics and
  // for the tests that check that an owner stopped its animation).
  static int RunningAnimations() { return running_.load(); }

  // Sees each step of every animation thread, on that thread: the window,
  // the frame drawn and how long it stays. For tests; null to stop.
  using StepObserver = void (*)(void* context, HWND window, UINT frame, DWORD delay);
  static void SetStepObserver(StepObserver observer, void* context);

 private:
  void ReadFrames();
  void Destroy();
  static unsigned __stdcall AnimationThread(void* self);
  // One step: draws the current frame, moves on to the next and waits the
  // drawn frame's delay; true when asked to stop.
  bool DrawNextFrame();
  // Draws the active frame into `dc`; the caller holds drawing_.
  void DrawFrame(HDC dc);

  static std::atomic<int> running_;

  // Held while a frame is chosen and drawn: the image is one GDI+ object,
  // and the thread and the paint draw it.
  std::mutex drawing_;
  platform::UniqueKernelHandle thread_;
  platform::UniqueKernelHandle runEvent_;   // reset while paused
  platform::UniqueKernelHandle exitEvent_;  // set to stop the thread
  HWND window_ = nullptr;
  int x_ = 0;
  int y_ = 0;
  UINT frameCount_ = 0;
  UINT framePosition_ = 0;  // the thread's own after the start
  bool loaded_ = false;
  bool paused_ = false;
  std::vector<UINT> frameDelays_;            // hundredths of a second, as stored
  std::vector<Gdiplus::ColorMap> colorMap_;  // under drawing_
};
