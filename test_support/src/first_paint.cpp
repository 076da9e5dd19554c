/*
 * Measures the time from Start, or from the next creation of a window that is no child, to the end
 * of the first paint of a shown top-level window, and then posts that window a close. Three hooks
 * on the constructing thread feed one global state, so the windows must live on that thread and
 * two clocks cannot run side by side. PlainDialog builds a dialog template in memory and shows it
 * modally; a WM_CLOSE, such as the clock's, ends it.
 */
#include "test_support/first_paint.h"

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

// The one clock's state (hooks are per thread and carry no context).
struct Watch {
  bool fromCreation = false;
  bool created = false;
  bool painted = false;
  HWND window = nullptr;  // the window whose queued paint was taken
  Clock::time_point start;
  Clock::time_point end;
  HHOOK cbt = nullptr;
  HHOOK sent = nullptr;
  HHOOK queued = nullptr;
};
Watch g_watch;
constexpr UINT kAfterPaint = WM_APP + 0x3F0;

// GetParent gives a popup's owner as well, so an owned dialog does not count as top-level here.
bool IsShownTopLevel(HWND window) {
  return ::GetParent(window) == nullptr && ::IsWindowVisible(window);
}

bool Counting() {
  return !g_watch.painted && (!g_watch.fromCreation || g_watch.created);
}

void Painted(HWND window) {
  g_watch.end = Clock::now();
  // This stops Counting, so later paints leave the end time alone.
  g_watch.painted = true;
  ::PostMessageW(window, WM_CLOSE, 0, 0);  // as the user's close box would
}

LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && g_watch.fromCreation && !g_watch.created) {
    const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
    if ((create->lpcs->style & WS_CHILD) == 0) {
      g_watch.created = true;
      g_watch.start = Clock::now();
    }
  }
  (void)wParam;
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// A paint sent (UpdateWindow) has ended when the call returns.
LRESULT CALLBACK AfterSent(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && Counting() && message->message == WM_PAINT && IsShownTopLevel(message->hwnd))
    Painted(message->hwnd);
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// A paint dispatched from the queue has ended when the message posted behind
// it comes out of the queue.
LRESULT CALLBACK Queued(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  // A message that is only peeked at stays in the queue and would come by here again, so it is
  // passed over.
  if (code == HC_ACTION && wParam == PM_REMOVE && Counting()) {
    // The hook runs before the paint is dispatched, too early to take the end time. The window
    // kept here lets only the first such paint post a marker.
    if (message->message == WM_PAINT && g_watch.window == nullptr && IsShownTopLevel(message->hwnd)) {
      g_watch.window = message->hwnd;
      ::PostMessageW(message->hwnd, kAfterPaint, 0, 0);
    } else if (message->message == kAfterPaint && message->hwnd == g_watch.window) {
      Painted(message->hwnd);
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

FirstPaintClock::FirstPaintClock() {
  const DWORD thread = ::GetCurrentThreadId();
  g_watch = Watch();
  g_watch.cbt = ::SetWindowsHookExW(WH_CBT, &OnCbt, nullptr, thread);
  g_watch.sent = ::SetWindowsHookExW(WH_CALLWNDPROCRET, &AfterSent, nullptr, thread);
  g_watch.queued = ::SetWindowsHookExW(WH_GETMESSAGE, &Queued, nullptr, thread);
}

FirstPaintClock::~FirstPaintClock() {
  for (HHOOK hook : {g_watch.queued, g_watch.sent, g_watch.cbt}) {
    if (hook != nullptr) ::UnhookWindowsHookEx(hook);
  }
  g_watch = Watch();
}

void FirstPaintClock::Start(bool fromCreation) {
  g_watch.fromCreation = fromCreation;
  g_watch.created = false;
  g_watch.painted = false;
  g_watch.window = nullptr;
  g_watch.start = Clock::now();
}

bool FirstPaintClock::Painted() const {
  return g_watch.painted;
}

// Holds a result only once Painted() is true: Start sets a new start time but leaves the old end.
double FirstPaintClock::Seconds() const {
  return std::chrono::duration<double>(g_watch.end - g_watch.start).count();
}

// PlainDialog ------------------------------------------------------------------------

namespace {

INT_PTR CALLBACK PlainProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_CLOSE ||
      (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))) {
    ::EndDialog(dialog, 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

PlainDialog::PlainDialog(const wchar_t* title, short width, short height) {
  Dword(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
  Dword(0);
  // The item count (patched by Add), position, size, no menu, no class.
  words_.insert(words_.end(), {0, 0, 0, static_cast<WORD>(width), static_cast<WORD>(height), 0, 0});
  Text(title);
  // With DS_SETFONT the title is followed by the point size and then the font name.
  words_.push_back(9);
  Text(L"Tahoma");
}

void PlainDialog::Add(DWORD style, short x, short y, short width, short height, WORD id, WORD kind,
                      const wchar_t* text) {
  // The style and extended style fill words 0 to 3, which puts the count at word 4.
  ++words_[4];  // the template's item count
  while (words_.size() % 2 != 0) words_.push_back(0);
  // An item must start on a DWORD boundary: after 27 words one zero is added, and the item starts
  // at word 28.
  Dword(style);
  Dword(0);
  // 0xFFFF says that the next word is a predefined class number, not the start of a class name.
  words_.insert(words_.end(), {static_cast<WORD>(x), static_cast<WORD>(y), static_cast<WORD>(width),
                               static_cast<WORD>(height), id, 0xFFFF, kind});
  Text(text);
  words_.push_back(0);
}

INT_PTR PlainDialog::Run() {
  return ::DialogBoxIndirectParamW(nullptr, reinterpret_cast<DLGTEMPLATE*>(words_.data()), nullptr,
                                   &PlainProcedure, 0);
}

void PlainDialog::Dword(DWORD value) {
  words_.push_back(LOWORD(value));
  words_.push_back(HIWORD(value));
}

void PlainDialog::Text(const wchar_t* text) {
  for (; *text != 0; ++text) words_.push_back(*text);
  words_.push_back(0);
}

}  // namespace test_support
