// First paints of windows, for benchmarks: how long a window of this thread
// takes from a start (now, or its creation) to the end of its first
// complete paint, after which it is closed as the user's close box would.
// And a plain Win32 dialog built from a template in memory, the twin that
// such a window is held against.
#pragma once

#include <windows.h>

#include <chrono>
#include <vector>

namespace test_support {

// Watches the calling thread's top-level windows through thread hooks for
// as long as it lives; one at a time.
class FirstPaintClock {
 public:
  FirstPaintClock();
  ~FirstPaintClock();
  FirstPaintClock(const FirstPaintClock&) = delete;
  FirstPaintClock& operator=(const FirstPaintClock&) = delete;

  // The next window's paint counts from now; with `fromCreation`, from the
  // creation of the next shown top-level window instead.
  void Start(bool fromCreation = false);
  // Whether that window has painted since Start.
  bool Painted() const;
  // Start to the end of that paint.
  double Seconds() const;
};

// A modal dialog from an in-memory template: `Add` its controls (sizes in
// dialog units), then `Run`. Enter, Escape and the close box end it.
class PlainDialog {
 public:
  PlainDialog(const wchar_t* title, short width, short height);
  // `kind` is the predefined class atom: 0x0080 button, 0x0082 static.
  void Add(DWORD style, short x, short y, short width, short height, WORD id, WORD kind, const wchar_t* text);
  INT_PTR Run();

 private:
  void Text(const wchar_t* text);
  void Dword(DWORD value);
  std::vector<WORD> words_;
};

}  // namespace test_support
