#include "meetplanner/requests/tick_dlg.h"

#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/requests/planner_strings.h"
#include "wlog/wlog.h"

namespace {

constexpr int kStatusText = 1001;
constexpr int kPicture = 1002;
constexpr int kDetailText = 1003;
constexpr POINT kPicturePosition = {130, 45};
constexpr int kBottomBand = 36;
// The bridge's code for an internal failure: what a request without a pump
// tells the user.
constexpr wchar_t kNoPumpCode[] = L"777";

void CenterOver(HWND dialog, HWND parent) {
  RECT box = {};
  RECT over = {};
  ::GetWindowRect(dialog, &box);
  if (parent == nullptr || !::GetWindowRect(parent, &over)) {
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &over, 0);
  }
  const int x = over.left + ((over.right - over.left) - (box.right - box.left)) / 2;
  const int y = over.top + ((over.bottom - over.top) - (box.bottom - box.top)) / 2;
  ::SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

platform::MessageMap<CTickDlg> CTickDlg::Messages() {
  static constexpr platform::MessageEntry<CTickDlg> kMap[] = {
      {WM_INITDIALOG, &CTickDlg::OnInitDialog},
      {WM_PAINT, &CTickDlg::OnPaint},
      {WM_CTLCOLORSTATIC, &CTickDlg::OnCtlColorStatic},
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
  SetLine(kStatusText, planner_string::kWaitStatus, -15, FW_NORMAL, statusFont_);
  SetLine(kDetailText, planner_string::kWaitDetail, -12, FW_BOLD, detailFont_);
  const std::wstring cancel = LoadPlannerString(planner_string::kCancelButton);
  if (!cancel.empty()) ::SetDlgItemTextW(Handle(), IDCANCEL, cancel.c_str());
  if (::GetDlgItem(Handle(), kPicture) != nullptr) {
    waiting_.reset(new ImageEx(L"KPIMGRES", L"WAITING2.GIF"));
    waiting_->StartAnimation(Handle(), kPicturePosition);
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
  platform::UniqueBrush white(::CreateSolidBrush(RGB(255, 255, 255)));
  platform::UniqueBrush band(::CreateSolidBrush(RGB(242, 242, 242)));
  ::FillRect(dc, &client, white.get());
  RECT bottom = client;
  bottom.top = client.bottom > kBottomBand ? client.bottom - kBottomBand : client.top;
  ::FillRect(dc, &bottom, band.get());
  if (waiting_) waiting_->PaintFrame(dc);
  ::EndPaint(Handle(), &paint);
  return 0;
}

LRESULT CTickDlg::OnCtlColorStatic(UINT, WPARAM wParam, LPARAM, bool&) {
  if (!white_) white_.reset(::CreateSolidBrush(RGB(255, 255, 255)));
  ::SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
  return reinterpret_cast<LRESULT>(white_.get());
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
