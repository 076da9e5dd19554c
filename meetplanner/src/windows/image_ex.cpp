/*
 * Plays an animated image straight onto a window from a thread of its own. The constructors load
 * the picture and read its delays, and StartAnimation starts the thread, which draws a frame,
 * waits out its delay and goes on until exitEvent_ is set. A cleared runEvent_ holds the thread
 * before its next frame. The drawing_ mutex guards the active frame and the colour map, which the
 * thread shares with PaintFrame and SetColorMap. Destroy ends the thread and waits for it.
 */
#include "meetplanner/windows/image_ex.h"

#include <process.h>

#include <cstring>

#include "meetplanner/state/global_info.h"
#include "platform/memory_stream.h"

namespace image_ex_detail {

// The type comes first here but the name comes first in the helper, so the two change places.
ResourceStream::ResourceStream(HMODULE module, const wchar_t* type, const wchar_t* name)
    : stream_(platform::MemoryStreamOfResource(module, name, type)) {}

}  // namespace image_ex_detail

namespace {

HMODULE SchedulerResources() {
  CGlobalInfo* global = CGlobalInfo::Get();
  return global != nullptr ? global->GetResourceModule() : nullptr;
}

// 0 and 1 hundredths mean "no delay given" to the viewers that GIFs are
// made for; they stay this long.
constexpr UINT kDefaultDelay = 10;

// One observer serves all images and is called on their animation threads.
ImageEx::StepObserver g_observer = nullptr;
void* g_observerContext = nullptr;

}  // namespace

std::atomic<int> ImageEx::running_{0};

// ResourceStream has to come before Gdiplus::Image among the bases, since the image is built from
// its stream. Both events are manual-reset: runEvent_ starts set, so the animation is not paused,
// and exitEvent_ starts clear.
ImageEx::ImageEx(const wchar_t* type, const wchar_t* name)
    : ResourceStream(SchedulerResources(), type, name),
      Gdiplus::Image(stream_.Get(), TRUE),
      runEvent_(::CreateEventW(nullptr, TRUE, TRUE, nullptr)),
      exitEvent_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  loaded_ = stream_ != nullptr;
  if (loaded_) ReadFrames();
}

ImageEx::ImageEx(const wchar_t* path, BOOL useEmbeddedColorManagement)
    : Gdiplus::Image(path, useEmbeddedColorManagement),
      runEvent_(::CreateEventW(nullptr, TRUE, TRUE, nullptr)),
      exitEvent_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  loaded_ = true;
  ReadFrames();
}

// The body runs before members and bases are destroyed, so the thread has ended while everything
// it uses still exists.
ImageEx::~ImageEx() {
  Destroy();
}

void ImageEx::ReadFrames() {
  // Nothing here may touch the status of the load unless the load failed.
  const UINT dimensions = GetFrameDimensionsCount();
  if (dimensions == 0) return;
  std::vector<GUID> ids(dimensions);
  if (GetFrameDimensionsList(ids.data(), dimensions) != Gdiplus::Ok) return;
  frameCount_ = GetFrameCount(&ids[0]);
  if (frameCount_ < 2) return;  // a still picture has no delays

  const UINT size = GetPropertyItemSize(PropertyTagFrameDelay);
  if (size < sizeof(Gdiplus::PropertyItem)) return;
  std::vector<unsigned char> buffer(size);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
  if (GetPropertyItem(PropertyTagFrameDelay, size, item) != Gdiplus::Ok || item->value == nullptr) return;
  // The item's length, not the frame count, says how many delays there are.
  const auto* first = static_cast<const unsigned char*>(item->value);
  const auto* end = buffer.data() + buffer.size();
  // The value should point into the buffer just filled; anything else is not read.
  if (first < buffer.data() || first > end) return;
  // A length of 40 bytes gives 10 delays. In an image of 12 frames, frames 10 and 11 then get the
  // default from FrameDelay.
  const std::size_t count = std::min<std::size_t>(item->length, end - first) / sizeof(UINT);
  frameDelays_.resize(count);
  if (count != 0) std::memcpy(frameDelays_.data(), first, count * sizeof(UINT));
}

DWORD ImageEx::FrameDelay(UINT frame) const {
  UINT hundredths = frame < frameDelays_.size() ? frameDelays_[frame] : 0;
  if (hundredths <= 1) hundredths = kDefaultDelay;
  // A stored 5 gives 50 ms, and 0 or 1 gives 100 ms. The cap keeps the product from overflowing
  // and below INFINITE, so the wait for a frame always ends.
  return static_cast<DWORD>(std::min<UINT>(hundredths, MAXDWORD / 10) * 10);
}

SIZE ImageEx::GetSize() {
  return SIZE{static_cast<LONG>(GetWidth()), static_cast<LONG>(GetHeight())};
}

bool ImageEx::StartAnimation(HWND window, POINT position) {
  // The thread reads the window and position without a lock: a running
  // animation stays where it was started.
  if (thread_) return false;
  window_ = window;
  x_ = position.x;
  y_ = position.y;
  if (!loaded_ || !IsAnimatedGIF() || window == nullptr || !runEvent_ || !exitEvent_) return false;
  framePosition_ = 0;
  // Suspended, so that the handle is ours before the thread runs.
  const uintptr_t thread =
      _beginthreadex(nullptr, 0, &ImageEx::AnimationThread, this, CREATE_SUSPENDED, nullptr);
  if (thread == 0) return false;
  thread_.reset(reinterpret_cast<HANDLE>(thread));
  // Counted before the thread is resumed, because the thread takes itself off the count when it
  // ends.
  ++running_;
  ::ResumeThread(thread_.get());
  return true;
}

// Returns the new state, and false for a still picture. The thread checks the event at the start
// of a frame, so a pause leaves the last drawn frame on the window.
bool ImageEx::SetPause(bool pause) {
  if (!IsAnimatedGIF()) return false;
  if (pause && !paused_) {
    ::ResetEvent(runEvent_.get());
  } else if (!pause && paused_) {
    ::SetEvent(runEvent_.get());
  }
  paused_ = pause;
  return pause;
}

void ImageEx::SetStepObserver(StepObserver observer, void* context) {
  g_observerContext = context;
  g_observer = observer;
}

unsigned __stdcall ImageEx::AnimationThread(void* self) {
  auto* image = static_cast<ImageEx*>(self);
  while (!image->DrawNextFrame()) {
  }
  --running_;
  return 0;
}

bool ImageEx::DrawNextFrame() {
  ::WaitForSingleObject(runEvent_.get(), INFINITE);
  const UINT frame = framePosition_;
  {
    const std::lock_guard<std::mutex> lock(drawing_);
    SelectActiveFrame(&Gdiplus::FrameDimensionTime, frame);
    // The DC and the lock are both given up before the wait below, so PaintFrame is not held up
    // for a whole delay.
    if (const platform::WindowDC dc(window_); dc) DrawFrame(dc.get());
  }
  const DWORD delay = FrameDelay(frame);
  if (g_observer != nullptr) g_observer(g_observerContext, window_, frame, delay);
  framePosition_ = frame + 1 < frameCount_ ? frame + 1 : 0;
  // Serves as the frame's delay and as the exit check: a timeout gives false and the next frame
  // follows, while a set event ends the loop at once.
  return ::WaitForSingleObject(exitEvent_.get(), delay) == WAIT_OBJECT_0;
}

void ImageEx::SetColorMap(const std::vector<std::pair<COLORREF, COLORREF>>& map) {
  std::vector<Gdiplus::ColorMap> colours;
  for (const auto& [from, to] : map) {
    Gdiplus::ColorMap entry;
    entry.oldColor.SetFromCOLORREF(from);
    entry.newColor.SetFromCOLORREF(to);
    colours.push_back(entry);
  }
  // The list is built before locking, so the thread is held up only for the move.
  const std::lock_guard<std::mutex> lock(drawing_);
  colorMap_ = std::move(colours);
}

// The caller must hold drawing_, as this reads the active frame and the colour map.
void ImageEx::DrawFrame(HDC dc) {
  Gdiplus::Graphics graphics(dc);
  const INT width = static_cast<INT>(GetWidth()), height = static_cast<INT>(GetHeight());
  if (colorMap_.empty()) {
    graphics.DrawImage(this, x_, y_, width, height);
    return;
  }
  Gdiplus::ImageAttributes attributes;
  attributes.SetRemapTable(static_cast<UINT>(colorMap_.size()), colorMap_.data());
  graphics.DrawImage(this, Gdiplus::Rect(x_, y_, width, height), 0, 0, width, height, Gdiplus::UnitPixel,
                     &attributes);
}

// Draws the active frame again without moving the animation on; does nothing when no thread was
// started.
void ImageEx::PaintFrame(HDC dc) {
  if (!thread_ || dc == nullptr) return;
  const std::lock_guard<std::mutex> lock(drawing_);
  DrawFrame(dc);
}

void ImageEx::Destroy() {
  if (!thread_) return;
  // A paused thread waits on the run event: let it go so that it sees the
  // exit request, and wait for it before anything it uses goes.
  SetPause(false);
  ::SetEvent(exitEvent_.get());
  ::WaitForSingleObject(thread_.get(), INFINITE);
  // With the handle gone, a second call, such as the destructor's, returns at once.
  thread_.reset();
}
