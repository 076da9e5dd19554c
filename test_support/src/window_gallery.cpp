/*
 * Drives windows through monitor and contrast changes and gathers the faults found as plain
 * strings. A GalleryWalk runs its steps one per timer tick, each repeated until it reports true,
 * so control returns to the message loop between steps. AppendPath and CheckStep build those
 * steps, which write through a raw PathLook pointer that must stay valid until the walk ends.
 * Moves reach the monitor through g_walk, so they take effect only while a walk is alive. Once the
 * looks are collected under their path names, the font checks compare them with each other.
 */
#include "test_support/window_gallery.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "duilib/window/paint_manager_ui.h"
#include "test_support/window_checks.h"
#include "test_support/window_picture.h"

namespace test_support {

namespace {

// The walk that Tick and MoveToMonitorDpi act on: a timer procedure is handed no pointer to its
// object. The walk built last holds this place.
GalleryWalk* g_walk = nullptr;

// A step that never gets ready gives the walk up after this many ticks.
constexpr int kPatience = 500;

// On and Off are plain functions because the high contrast query is set as a function pointer and
// cannot carry state.
bool On() {
  return true;
}
bool Off() {
  return false;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  // The first call only measures. As the length is passed explicitly, the size counts no
  // terminating null and the result needs no trimming.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
  return out;
}

// Puts the check's name before each fault, so that lists from several checks can share one vector
// and still be told apart.
void Add(std::vector<std::string>* faults, const char* check, const std::vector<std::wstring>& found) {
  for (const std::wstring& fault : found) faults->push_back(std::string(check) + ": " + Utf8(fault));
}

}  // namespace

const std::vector<GalleryLanguage>& GalleryLanguages() {
  static const std::vector<GalleryLanguage> languages = {
      {"en", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)},
      {"fr", MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH)},
      {"de", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)},
      {"es", MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN)},
      {"zh-TW", 0x0404},  // Chinese (Taiwan)
  };
  return languages;
}

// The first monitor of a path is where the window opens and the others are moves in order: {96,
// 144, 120, 96} means three moves and four font readings. The name is also the key under which the
// font checks look up a path's results.
const std::vector<DpiPath>& GalleryDpiPaths() {
  static const std::vector<DpiPath> paths = {
      {"96dpi", {96}},
      {"120dpi", {96, 120}},
      {"144dpi", {96, 144}},
      {"192dpi", {96, 192}},
      {"240dpi", {96, 240}},
      // Each ratio of these rounds another way on the way back; the last
      // two open on a monitor of more than 96 DPI.
      {"96-144-120-96dpi", {96, 144, 120, 96}},
      {"240-120-96dpi", {240, 120, 96}},
      {"144-192-96dpi", {144, 192, 96}},
  };
  return paths;
}

// The normal entry lists no colours, so ContrastMode leaves the system colours alone for it and
// replaces only the query.
const std::vector<GalleryContrast>& GalleryContrasts() {
  // The colours of Windows' own themes (not Wine's default palette, whose
  // link colour is a light grey).
  static const std::vector<GalleryContrast> contrasts = {
      {"normal", false, {}},
      {"high_contrast_black",
       true,
       {{COLOR_WINDOW, RGB(0, 0, 0)},
        {COLOR_WINDOWTEXT, RGB(255, 255, 255)},
        {COLOR_BTNFACE, RGB(0, 0, 0)},
        {COLOR_BTNTEXT, RGB(255, 255, 255)},
        {COLOR_GRAYTEXT, RGB(63, 242, 63)},
        {COLOR_HIGHLIGHT, RGB(26, 235, 255)},
        {COLOR_HIGHLIGHTTEXT, RGB(0, 0, 0)},
        {COLOR_HOTLIGHT, RGB(255, 255, 0)},
        {COLOR_WINDOWFRAME, RGB(255, 255, 255)}}},
      {"high_contrast_white",
       true,
       {{COLOR_WINDOW, RGB(255, 255, 255)},
        {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
        {COLOR_BTNFACE, RGB(255, 255, 255)},
        {COLOR_BTNTEXT, RGB(0, 0, 0)},
        {COLOR_GRAYTEXT, RGB(96, 0, 0)},
        {COLOR_HIGHLIGHT, RGB(55, 0, 110)},
        {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
        {COLOR_HOTLIGHT, RGB(0, 0, 159)},
        {COLOR_WINDOWFRAME, RGB(0, 0, 0)}}},
  };
  return contrasts;
}

// The old colours are read before SetSysColors replaces them, and the reset comes last so that it
// runs with the new query and colours in place. System colours are shared by the whole desktop, so
// the object must be destroyed for them to return.
ContrastMode::ContrastMode(const GalleryContrast& contrast)
    : previous_(DuiLib::CHighContrast::SetModeQuery(contrast.high ? &On : &Off)) {
  std::vector<COLORREF> colours;
  for (const auto& [index, colour] : contrast.colours) {
    changed_.push_back(index);
    saved_.push_back(::GetSysColor(index));
    colours.push_back(colour);
  }
  if (!changed_.empty()) ::SetSysColors(static_cast<int>(changed_.size()), changed_.data(), colours.data());
  DuiLib::CHighContrast::Instance()->ResetHighContrastMode();
}

// Restores the colours and the query before the reset, for the same reason as in the constructor.
// Nested objects have to end in reverse order, since each puts back what it found.
ContrastMode::~ContrastMode() {
  if (!changed_.empty()) ::SetSysColors(static_cast<int>(changed_.size()), changed_.data(), saved_.data());
  DuiLib::CHighContrast::SetModeQuery(previous_);
  DuiLib::CHighContrast::Instance()->ResetHighContrastMode();
}

// Does nothing when no walk is alive, as the simulated monitor belongs to the walk.
void MoveToMonitorDpi(HWND window, UINT dpi) {
  if (g_walk != nullptr) g_walk->monitor_.MoveTo(window, dpi);
}

// over_ asks the member steps_, not the moved-from parameter, so steps_ has to be initialised
// first. An empty walk is over from the start, and Tick then never indexes into an empty vector.
GalleryWalk::GalleryWalk(std::vector<Step> steps, std::function<void()> close, UINT firstMonitor)
    : steps_(std::move(steps)), close_(std::move(close)), over_(steps_.empty()), monitor_(firstMonitor) {
  // Set before the timer starts, so the first tick already finds its walk.
  g_walk = this;
  // The shortest period: a tick comes only once no other message waits,
  // so each step finds the window idle.
  timer_ = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &GalleryWalk::Tick);
}

GalleryWalk::~GalleryWalk() {
  ::KillTimer(nullptr, timer_);
  // A newer walk may have taken the place; it must keep it when the older one goes.
  if (g_walk == this) g_walk = nullptr;
}

VOID CALLBACK GalleryWalk::Tick(HWND, UINT, UINT_PTR, DWORD) {
  GalleryWalk* walk = g_walk;
  // A step that runs a loop of its own gets no tick from there.
  if (walk == nullptr || walk->running_ || walk->over_) return;
  walk->running_ = true;
  // A step returning true hands over to the next one and clears the count of tries; false leaves
  // next_ alone, so the same step runs again on the next tick.
  if (walk->steps_[walk->next_]()) {
    walk->tries_ = 0;
    if (++walk->next_ == walk->steps_.size()) walk->over_ = true;
  } else if (++walk->tries_ > kPatience) {
    // Reached on the 501st unready tick in a row, as 500 > 500 is still false. With the 10 ms
    // timer minimum that is at least five seconds. Steps are counted from 1 in the message.
    walk->GiveUp("step " + std::to_string(walk->next_ + 1) + " of " + std::to_string(walk->steps_.size()) +
                 " never found the window ready");
  }
  walk->running_ = false;
}

// over_ is set before close_ runs, so ticks that arrive while the window closes start no further
// step. A walk that simply runs out of steps does not come through here.
void GalleryWalk::GiveUp(const std::string& why) {
  failure_ = why;
  over_ = true;
  close_();
}

// For {96, 120} this appends three steps: read the font, move to 120, read again. Move and reading
// are separate steps so that the messages caused by the move are handled before the font is read.
// The closures copy the callables, but look is kept as a pointer.
void AppendPath(std::vector<GalleryWalk::Step>* steps, std::function<HWND()> window, const DpiPath& path,
                std::function<int(HWND)> font, PathLook* look) {
  const auto readFont = [window, font, look] {
    const HWND shown = window();
    if (shown == nullptr) return false;
    // Laid out as the next paint shows it.
    if (DuiLib::CPaintManagerUI* manager = ManagerOf(shown)) manager->RunPendingLayout();
    look->fonts.push_back(font(shown));
    return true;
  };
  steps->push_back(readFont);
  for (std::size_t i = 1; i < path.monitors.size(); ++i) {
    const UINT to = path.monitors[i];
    steps->push_back([window, to] {
      const HWND shown = window();
      if (shown == nullptr) return false;
      MoveToMonitorDpi(shown, to);
      return true;
    });
    steps->push_back(readFont);
  }
}

// The first three checks need only a finished layout; the last three compare against rendered
// pixels. A failed rendering therefore returns early with the faults found so far.
std::vector<std::string> CheckToolkitWindow(DuiLib::CPaintManagerUI& manager, const std::string& picture) {
  std::vector<std::string> faults;
  manager.RunPendingLayout();
  Add(&faults, "cut", CutTexts(manager));
  Add(&faults, "crowded", CrowdedTexts(manager));
  Add(&faults, "outside", FramedControlsOutside(manager));
  WindowPixels pixels;
  if (!RenderWindow(manager, &pixels)) {
    faults.push_back("picture: the window could not be rendered");
    return faults;
  }
  // A picture that cannot be written is noted as a fault but does not stop the pixel checks, which
  // work from memory.
  if (!SavePixelsPicture(pixels.pixels.data(), pixels.width, pixels.height, "gallery_pictures",
                         picture + ".png"))
    faults.push_back("picture: " + picture + ".png could not be written");
  Add(&faults, "undrawn", UndrawnMarks(manager, pixels));
  Add(&faults, "box", BoxesAgainstText(manager, pixels));
  Add(&faults, "faint", FaintTexts(manager, pixels));
  return faults;
}

// The step asks for the window each time it runs and returns false until the window and its
// manager exist, so the walk waits for it. Faults are appended, which keeps those of earlier
// checks on the same look.
GalleryWalk::Step CheckStep(std::function<HWND()> window, const std::string& picture, PathLook* look) {
  return [window, picture, look] {
    const HWND shown = window();
    DuiLib::CPaintManagerUI* manager = shown != nullptr ? ManagerOf(shown) : nullptr;
    if (manager == nullptr) return false;
    look->endFont = DefaultFontPixels(*manager);
    std::vector<std::string> faults = CheckToolkitWindow(*manager, picture);
    Add(&faults, "off screen", OutsideWorkArea(shown));
    look->faults.insert(look->faults.end(), faults.begin(), faults.end());
    return true;
  };
}

// Gives 0 for a window without a manager.
int ToolkitFontPixels(HWND window) {
  DuiLib::CPaintManagerUI* manager = ManagerOf(window);
  return manager != nullptr ? DefaultFontPixels(*manager) : 0;
}

namespace {

// The straight paths' looks by the DPI they reach.
std::map<UINT, const PathLook*> StraightLooks(const std::map<std::string, PathLook>& looks) {
  // Holds pointers into looks, so the map must not outlive the argument.
  std::map<UINT, const PathLook*> straight;
  for (const DpiPath& path : GalleryDpiPaths()) {
    const auto look = looks.find(path.name);
    // Straight means opened on the target monitor or moved once from 96: {96} and {96, 144} count,
    // {240, 120, 96} does not.
    const bool fromFirst = path.monitors.size() == 1 || (path.monitors.size() == 2 && path.First() == 96);
    // A walk given up early has fewer fonts than monitors and is no yardstick. The equal sizes
    // also ensure that fonts.back() exists for the callers.
    if (fromFirst && look != looks.end() && look->second.fonts.size() == path.monitors.size())
      straight[path.Last()] = &look->second;
  }
  return straight;
}

std::string FontText(const std::string& path, const std::string& where, int font, int wanted,
                     const std::string& how) {
  return path + ", " + where + ": the font is " + std::to_string(font) + " px, " + how + " " +
         std::to_string(wanted) + " px";
}

}  // namespace

// Compares each reading with the one a straight path ended on at the same DPI. For {96, 144, 120,
// 96} the second font is held against the end of the 144dpi path and the third against that of the
// 120dpi path. A DPI without a straight look is passed over.
std::vector<std::string> FontsUnlikeStraight(const std::map<std::string, PathLook>& looks) {
  const std::map<UINT, const PathLook*> straight = StraightLooks(looks);
  std::vector<std::string> unlike;
  for (const DpiPath& path : GalleryDpiPaths()) {
    const auto look = looks.find(path.name);
    if (look == looks.end()) continue;
    const std::vector<int>& fonts = look->second.fonts;
    // Bounded by both lengths, because an unfinished walk leaves fewer fonts than the path has
    // monitors.
    for (std::size_t i = 0; i < fonts.size() && i < path.monitors.size(); ++i) {
      const UINT dpi = path.monitors[i];
      const auto wanted = straight.find(dpi);
      if (wanted != straight.end() && fonts[i] != wanted->second->fonts.back())
        unlike.push_back(FontText(path.name,
                                  "monitor " + std::to_string(i + 1) + " at " + std::to_string(dpi) + " DPI",
                                  fonts[i], wanted->second->fonts.back(), "reached straight"));
    }
    const auto wanted = straight.find(path.Last());
    if (wanted != straight.end() && look->second.endFont != wanted->second->endFont)
      unlike.push_back(FontText(path.name, "the window checked at the end", look->second.endFont,
                                wanted->second->endFont, "reached straight"));
  }
  return unlike;
}

// MulDiv rounds to the nearest pixel and one pixel either way is accepted: 13 px at 96 DPI gives
// 16.25, so 16 at 120 DPI, and 15 to 17 pass.
std::vector<std::string> FontsUnscaled(const std::map<std::string, PathLook>& looks) {
  const std::map<UINT, const PathLook*> straight = StraightLooks(looks);
  const auto at96 = straight.find(96);
  std::vector<std::string> unscaled;
  // Without a finished 96 DPI look there is nothing to scale from, so an empty result can also
  // mean that nothing was compared.
  if (at96 == straight.end()) return unscaled;
  for (const auto& [dpi, look] : straight) {
    const int font = ::MulDiv(at96->second->fonts.back(), static_cast<int>(dpi), 96);
    const int end = ::MulDiv(at96->second->endFont, static_cast<int>(dpi), 96);
    if (std::abs(look->fonts.back() - font) > 1)
      unscaled.push_back(FontText(std::to_string(dpi) + " DPI", "the moved window", look->fonts.back(), font,
                                  "scaled from 96 DPI"));
    if (std::abs(look->endFont - end) > 1)
      unscaled.push_back(FontText(std::to_string(dpi) + " DPI", "the window checked", look->endFont, end,
                                  "scaled from 96 DPI"));
  }
  return unscaled;
}

// Joins with underscores: {"main", "fr", "96dpi"} becomes main_fr_96dpi. Empty leading parts leave
// no underscore, while an empty part after a filled one still adds its own.
std::string PictureName(const std::vector<std::string>& parts) {
  std::string name;
  for (const std::string& part : parts) name += (name.empty() ? "" : "_") + part;
  return name;
}

}  // namespace test_support
