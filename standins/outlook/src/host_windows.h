// The host's top-level windows: an explorer window, and an inspector window
// that holds the editor child of class "AfxWndA" filling its client area, as
// the add-in expects of the host. Closing goes through the object model, so
// WM_CLOSE from outside is ignored.
#pragma once

#include <windows.h>

#include "platform/unique_handle.h"

// One top-level window of the host, an explorer's or an inspector's: shown
// when made, destroyed by Close or with its owner.
class CTopLevelWindow {
 public:
  CTopLevelWindow() = default;
  static CTopLevelWindow Explorer();
  // The inspector comes to the foreground with its editor child.
  static CTopLevelWindow Inspector(const wchar_t* caption, long width, long height);

  HWND get() const { return window_.get(); }
  explicit operator bool() const { return static_cast<bool>(window_); }
  void Close() { window_.reset(); }

  // The outer size; a closed window has none and ignores a resize.
  void Resize(long width, long height);
  bool OuterSize(long* width, long* height) const;

 private:
  CTopLevelWindow(const wchar_t* className, const wchar_t* caption, int left, int top, long width,
                  long height);

  platform::UniqueWindow window_;
};
