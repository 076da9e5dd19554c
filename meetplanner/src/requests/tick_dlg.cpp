#include "meetplanner/requests/tick_dlg.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "duilib/core/system_functions.h"
#include "duilib/drawing/high_contrast.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/planner_strings.h"
#include "wlog/wlog.h"

namespace {

constexpr int kStatusText = 1001;
constexpr int kPicture = 1002;
constexpr int kDetailText = 1003;
// Pixels at 96 DPI, scaled to the dialog's DPI as its template is.
constexpr int kBottomBand = 36;
constexpr int kStatusHeight = -15;
constexpr int kDetailHeight = -12;
// The bridge's code for an internal failure: what a request without a pump
// tells the user.
constexpr wchar_t kNoPumpCode[] = L"777";

// The dialog's own colours: white behind the texts, a grey band behind
// Cancel. In high contrast, as Windows sets it, the system's colours take
// their place, and the picture's (images/waiting/make_waiting_gifs.py:
// white ground, dim and lit dots) the theme's ground, disabled text and
// selection colours.
struct Look {
  COLORREF ground;
  COLORREF band;
  COLORREF text;
  bool system;  // the system's high-contrast colours
};

Look LookNow() {
  if (DuiLib::CHighContrast::QueryMode())
    return {::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOWTEXT), true};
  return {RGB(255, 255, 255), RGB(242, 242, 242), RGB(0, 0, 0), false};
}

std::vector<std::pair<COLORREF, COLORREF>> PictureColours(const Look& look) {
  if (!look.system) return {};
  return {{RGB(0xFF, 0xFF, 0xFF), look.ground},
          {RGB(0xC8, 0xD3, 0xE6), ::GetSysColor(COLOR_GRAYTEXT)},
          {RGB(0x2D, 0x6C, 0xDF), ::GetSysColor(COLOR_HIGHLIGHT)}};
}

// The DPI the dialog's template was laid out at: the monitor's for a
// per-monitor aware host, the system's for one that is system aware, 96 for
// one the system stretches.
UINT DpiOf(HWND dialog) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  const auto getDpi = DuiLib::CSystemLibrary(L"user32.dll").Get<GetDpiForWindowFn>("GetDpiForWindow");
  if (getDpi != nullptr) {
    if (const UINT dpi = getDpi(dialog)) return dpi;
  }
  const platform::WindowDC dc(dialog);
  const int dpi = dc.get() != nullptr ? ::GetDeviceCaps(dc.get(), LOGPIXELSY) : 0;
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

int Scaled(int pixels, UINT dpi) {
  return ::MulDiv(pixels, static_cast<int>(dpi), 96);
}

RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor.rcWork;
}

// A child's rectangle in the dialog's client pixels.
RECT PlaceOf(HWND dialog, HWND child) {
  RECT rc = {};
  ::GetWindowRect(child, &rc);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

// A template wider than its monitor's work area (a high DPI on a small
// screen) is narrowed to it: Cancel keeps its distance from the right edge
// and the two lines, whose texts are shorter than the template's room, give
// up the width.
void FitToWorkArea(HWND dialog, std::initializer_list<int> lines) {
  RECT box = {};
  ::GetWindowRect(dialog, &box);
  const RECT work = WorkAreaOf(dialog);
  const int excess = (box.right - box.left) - (work.right - work.left);
  if (excess <= 0) return;
  ::SetWindowPos(dialog, nullptr, 0, 0, box.right - box.left - excess, box.bottom - box.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (HWND cancel = ::GetDlgItem(dialog, IDCANCEL)) {
    const RECT rc = PlaceOf(dialog, cancel);
    ::SetWindowPos(cancel, nullptr, rc.left - excess, rc.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (const int id : lines) {
    HWND line = ::GetDlgItem(dialog, id);
    if (line == nullptr) continue;
    const RECT rc = PlaceOf(dialog, line);
    ::SetWindowPos(line, nullptr, 0, 0, rc.right - rc.left - excess, rc.bottom - rc.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// A line whose text needs more room than its control has (it wraps, in a
// narrowed dialog or in a long translation) grows by what it needs; what
// lies below it moves down, and the dialog grows, by as much.
void GrowToText(HWND dialog, int id) {
  HWND line = ::GetDlgItem(dialog, id);
  if (line == nullptr) return;
  const RECT rc = PlaceOf(dialog, line);
  wchar_t text[512] = {};
  ::GetWindowTextW(line, text, 512);
  RECT need = {0, 0, rc.right - rc.left, 0};
  {
    const platform::WindowDC dc(line);
    if (!dc) return;
    const HGDIOBJ old =
        ::SelectObject(dc.get(), reinterpret_cast<HFONT>(::SendMessageW(line, WM_GETFONT, 0, 0)));
    ::DrawTextW(dc.get(), text, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_LEFT);
    ::SelectObject(dc.get(), old);
  }
  const int grow = need.bottom - (rc.bottom - rc.top);
  if (grow <= 0) return;
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    const RECT at = PlaceOf(dialog, child);
    if (child != line && at.top >= rc.bottom)
      ::SetWindowPos(child, nullptr, at.left, at.top + grow, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::SetWindowPos(line, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top + grow,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT box = {};
  ::GetWindowRect(dialog, &box);
  ::SetWindowPos(dialog, nullptr, 0, 0, box.right - box.left, box.bottom - box.top + grow,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Centred over the parent (over the work area without one), and inside the
// work area of its monitor.
void CenterOver(HWND dialog, HWND parent) {
  RECT box = {};
  RECT over = {};
  ::GetWindowRect(dialog, &box);
  const RECT work = WorkAreaOf(dialog);
  if (parent == nullptr || !::GetWindowRect(parent, &over)) over = work;
  const int width = box.right - box.left, height = box.bottom - box.top;
  int x = over.left + ((over.right - over.left) - width) / 2;
  int y = over.top + ((over.bottom - over.top) - height) / 2;
  x = (std::max)(static_cast<int>(work.left), (std::min)(x, static_cast<int>(work.right) - width));
  y = (std::max)(static_cast<int>(work.top), (std::min)(y, static_cast<int>(work.bottom) - height));
  ::SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

platform::MessageMap<CTickDlg> CTickDlg::Messages() {
  static constexpr platform::MessageEntry<CTickDlg> kMap[] = {
      {WM_INITDIALOG, &CTickDlg::OnInitDialog},
      {WM_PAINT, &CTickDlg::OnPaint},
      {WM_CTLCOLORSTATIC, &CTickDlg::OnCtlColorStatic},
      {WM_SYSCOLORCHANGE, &CTickDlg::OnColoursChanged},
      {WM_SETTINGCHANGE, &CTickDlg::OnColoursChanged},
      {WM_TIMER, &CTickDlg::OnTimer},
      {WM_COMMAND, &CTickDlg::OnCommand},
      {WM_DESTROY, &CTickDlg::OnDestroy}};
  return kMap;
}

INT_PTR CTickDlg::ShowModal(HWND parent) {
  return ModalDialogBase::ShowModal(kTemplateId, parent);
}

void CTickDlg::EndWait(INT_PTR result) {
  EndWith(result);
}

void CTickDlg::LetGoOfRequests(CKivoService& service) {
  service.RemoveRequest(this);
}

void CTickDlg::SetLine(int controlId, UINT stringId, int height, int weight, platform::UniqueFont& font) {
  HWND control = ::GetDlgItem(Handle(), controlId);
  if (control == nullptr) return;
  LOGFONTW face = {};
  HFONT dialogFont = reinterpret_cast<HFONT>(::SendMessageW(Handle(), WM_GETFONT, 0, 0));
  if (dialogFont != nullptr) ::GetObjectW(dialogFont, sizeof(face), &face);
  ::lstrcpynW(face.lfFaceName, L"Segoe UI", LF_FACESIZE);
  face.lfHeight = height;
  face.lfWeight = weight;
  font.reset(::CreateFontIndirectW(&face));
  if (font) ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  ::SetWindowTextW(control, LoadPlannerString(stringId).c_str());
}

LRESULT CTickDlg::OnInitDialog(UINT, WPARAM, LPARAM, bool&) {
  ::SetWindowTextW(Handle(), LoadPlannerString(planner_string::kCaption).c_str());
  dpi_ = DpiOf(Handle());
  SetLine(kStatusText, planner_string::kWaitStatus, Scaled(kStatusHeight, dpi_), FW_NORMAL, statusFont_);
  SetLine(kDetailText, planner_string::kWaitDetail, Scaled(kDetailHeight, dpi_), FW_BOLD, detailFont_);
  const std::wstring cancel = LoadPlannerString(planner_string::kCancelButton);
  if (!cancel.empty()) ::SetDlgItemTextW(Handle(), IDCANCEL, cancel.c_str());
  FitToWorkArea(Handle(), {kStatusText, kDetailText});
  GrowToText(Handle(), kStatusText);
  GrowToText(Handle(), kDetailText);
  if (HWND placeholder = ::GetDlgItem(Handle(), kPicture)) {
    // Where the template keeps the picture's place, at its DPI and font.
    const RECT place = PlaceOf(Handle(), placeholder);
    waiting_.reset(new ImageEx(L"KPIMGRES", L"WAITING2.GIF"));
    waiting_->SetColorMap(PictureColours(LookNow()));
    waiting_->StartAnimation(Handle(), POINT{place.left, place.top});
  }
  CenterOver(Handle(), ::GetParent(Handle()));
  ::SetTimer(Handle(), kTickTimerId, 10, nullptr);
  return TRUE;
}

LRESULT CTickDlg::OnPaint(UINT, WPARAM, LPARAM, bool&) {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(Handle(), &paint);
  RECT client;
  ::GetClientRect(Handle(), &client);
  const Look look = LookNow();
  platform::UniqueBrush ground(::CreateSolidBrush(look.ground));
  platform::UniqueBrush band(::CreateSolidBrush(look.band));
  ::FillRect(dc, &client, ground.get());
  const int bandHeight = Scaled(kBottomBand, dpi_);
  RECT bottom = client;
  bottom.top = client.bottom > bandHeight ? client.bottom - bandHeight : client.top;
  ::FillRect(dc, &bottom, band.get());
  if (waiting_) waiting_->PaintFrame(dc);
  ::EndPaint(Handle(), &paint);
  return 0;
}

LRESULT CTickDlg::OnCtlColorStatic(UINT, WPARAM wParam, LPARAM, bool&) {
  const Look look = LookNow();
  if (!ground_ || groundColour_ != look.ground) {
    ground_.reset(::CreateSolidBrush(look.ground));
    groundColour_ = look.ground;
  }
  const HDC dc = reinterpret_cast<HDC>(wParam);
  ::SetTextColor(dc, look.text);
  ::SetBkColor(dc, look.ground);
  return reinterpret_cast<LRESULT>(ground_.get());
}

LRESULT CTickDlg::OnColoursChanged(UINT, WPARAM, LPARAM, bool& handled) {
  // High contrast turned on or off, or its theme changed, while the dialog
  // shows: it and its picture take the new colours at once.
  if (waiting_) waiting_->SetColorMap(PictureColours(LookNow()));
  ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  handled = false;
  return 0;
}

LRESULT CTickDlg::OnTimer(UINT, WPARAM wParam, LPARAM, bool& handled) {
  if (wParam != kTickTimerId) {
    handled = false;
    return 0;
  }
  if (CKivoService::Get() == nullptr) {
    // Stopped first: the request's message box would run more ticks.
    ::KillTimer(Handle(), kTickTimerId);
    WLOG(0) << L"the request pump is gone: no answer can come, the wait ends";
    KivoFeedback(kFeedbackSendFailed, kNoPumpCode);
    EndWith(IDCANCEL);
    return 0;
  }
  OnTick();
  return 0;
}

LRESULT CTickDlg::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  const WORD id = LOWORD(wParam);
  if (id != IDOK && id != IDCANCEL) {
    handled = false;
    return 0;
  }
  EndWith(id);
  return 0;
}

LRESULT CTickDlg::OnDestroy(UINT, WPARAM, LPARAM, bool& handled) {
  // A request whose wait ended early must never call back a dead object.
  if (CKivoService* service = CKivoService::Get()) LetGoOfRequests(*service);
  ::KillTimer(Handle(), kTickTimerId);
  waiting_.reset();
  handled = false;
  return 0;
}
