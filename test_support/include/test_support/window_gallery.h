// The gallery of the product's windows: each window in each state an
// account brings it into, in each interface language, moved along paths of
// monitor DPIs (each DPI reached straight from 96, and chains of monitors),
// with high contrast on and off. This is what its tests share: the table's
// languages, paths and contrast modes, the walk of one window along a path
// from inside whatever loop shows it, and the checks of the window where the
// path leaves it, with its picture written into gallery_pictures/ of the
// test run's folder.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "duilib/drawing/high_contrast.h"
#include "test_support/monitor_dpi.h"

namespace DuiLib {
class CPaintManagerUI;
}  // namespace DuiLib

namespace test_support {

// The interface languages the resource module has texts for.
struct GalleryLanguage {
  const char* name;
  LANGID language;
};
const std::vector<GalleryLanguage>& GalleryLanguages();
// GoogleTest names a case's language by its name.
inline void PrintTo(const GalleryLanguage& language, std::ostream* out) {
  *out << language.name;
}

// The monitors a window meets in turn: the one it opens on, then those it
// is moved onto.
struct DpiPath {
  std::string name;            // "96dpi", "144dpi", "240-120-96dpi"
  std::vector<UINT> monitors;  // their DPIs
  UINT First() const { return monitors.front(); }
  UINT Last() const { return monitors.back(); }
};
// 96, 120, 144, 192 and 240 reached straight (opened on a monitor of 96
// DPI and moved once), then chains of monitors.
const std::vector<DpiPath>& GalleryDpiPaths();

// The contrast a window is shown in: the normal colours, or Windows' High
// Contrast Black or High Contrast White theme.
struct GalleryContrast {
  const char* name;  // "normal", "high_contrast_black", "high_contrast_white"
  bool high;
  // The system colours the theme sets, by COLOR_ index (none for normal).
  std::vector<std::pair<int, COLORREF>> colours;
};
const std::vector<GalleryContrast>& GalleryContrasts();
inline void PrintTo(const GalleryContrast& contrast, std::ostream* out) {
  *out << contrast.name;
}

// The system's high-contrast mode as the toolkit reads it, and the system
// colours, as the contrast sets them for the object's life (the system's
// own answer and colours come back after).
class ContrastMode {
 public:
  explicit ContrastMode(const GalleryContrast& contrast);
  ~ContrastMode();
  ContrastMode(const ContrastMode&) = delete;
  ContrastMode& operator=(const ContrastMode&) = delete;

 private:
  DuiLib::CHighContrast::ModeQuery previous_;
  std::vector<int> changed_;
  std::vector<COLORREF> saved_;
};

// The monitor under `window` becomes one of `dpi`, as when the user moves
// the window onto another monitor (test_support/monitor_dpi.h): while a
// walk lasts the toolkit reads the monitors' DPI as the walk's monitor.
void MoveToMonitorDpi(HWND window, UINT dpi);

// One walk of a window: one step per tick of a thread timer, from inside
// whatever loop runs then (a modal window's, a message loop's, a pump of
// the test's). While it lasts, every monitor is the walk's to the toolkit:
// of the DPI the window opened on, then of the one it was last moved onto.
// A step answers false while the window is not ready for it and is asked
// again at the next tick. The last step should close the window; a step
// that is never ready (five hundred ticks) gives the walk up with `close`,
// which closes whatever window the walk left open, so that a failing walk
// never hangs its test.
class GalleryWalk {
 public:
  using Step = std::function<bool()>;
  // The window opens on a monitor of `firstMonitor` DPI.
  GalleryWalk(std::vector<Step> steps, std::function<void()> close, UINT firstMonitor);
  ~GalleryWalk();
  GalleryWalk(const GalleryWalk&) = delete;
  GalleryWalk& operator=(const GalleryWalk&) = delete;

  // Every step ran.
  bool Done() const { return next_ == steps_.size(); }
  // The walk is over: done, or given up with `close`.
  bool Over() const { return over_; }
  // Why it was given up; empty while it goes on or when it ran through.
  const std::string& Failure() const { return failure_; }

 private:
  static VOID CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  void GiveUp(const std::string& why);

  std::vector<Step> steps_;
  std::function<void()> close_;
  std::size_t next_ = 0;
  int tries_ = 0;
  bool running_ = false;
  bool over_;
  std::string failure_;
  UINT_PTR timer_ = 0;
  MonitorDpi monitor_;
  friend void MoveToMonitorDpi(HWND window, UINT dpi);
};

// What one walk along a path saw: the moved window's default font (in
// pixels) on each monitor of the path; the default font of the window
// checked at the end (the moved one, or a window it opened there); the
// faults the checks found.
struct PathLook {
  std::vector<int> fonts;
  int endFont = 0;
  std::vector<std::string> faults;
};

// The steps that move the window `window()`, opened on the path's first
// monitor, along the others (one monitor a tick, laid out before its font
// is read by `font`), appended to `steps`.
void AppendPath(std::vector<GalleryWalk::Step>* steps, std::function<HWND()> window, const DpiPath& path,
                std::function<int(HWND)> font, PathLook* look);

// The checks of window_checks.h over the toolkit window as it stands, its
// picture saved as gallery_pictures/`picture`.png: each fault a line naming
// its check.
std::vector<std::string> CheckToolkitWindow(DuiLib::CPaintManagerUI& manager, const std::string& picture);

// The step that runs those checks over the toolkit window `window()` once
// it shows, and whether it lies inside its monitor's work area, into
// `look` (its faults, and its default font as the end's).
GalleryWalk::Step CheckStep(std::function<HWND()> window, const std::string& picture, PathLook* look);

// The default font of a toolkit window; 0 for another window.
int ToolkitFontPixels(HWND window);

// For the paths of `looks` (by name): each monitor where the moved
// window's font differs from its font on a monitor of that DPI reached
// straight (the straight path of that DPI in `looks`), and each path whose
// checked window's font differs from the one that path's last DPI reached
// straight gives it.
std::vector<std::string> FontsUnlikeStraight(const std::map<std::string, PathLook>& looks);

// The DPIs reached straight where a font is not the one at 96 DPI scaled
// by the DPI (give or take a pixel of rounding): a window that keeps its
// 96-DPI font on a monitor of 200 %.
std::vector<std::string> FontsUnscaled(const std::map<std::string, PathLook>& looks);

// The row's picture name: the parts joined by '_'.
std::string PictureName(const std::vector<std::string>& parts);

}  // namespace test_support
