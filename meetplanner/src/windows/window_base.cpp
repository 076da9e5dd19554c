#include "meetplanner/windows/window_base.h"

#include <cwchar>

#include "meetplanner/state/global_info.h"

namespace {

constexpr wchar_t kPreferredFace[] = L"Segoe UI";
constexpr wchar_t kFallbackFace[] = L"Arial";
constexpr UINT kSmallIcon = 123;
constexpr UINT kBigIcon = 124;

int CALLBACK FoundFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FaceInstalled(const wchar_t* face) {
  LOGFONTW wanted = {};
  wanted.lfCharSet = DEFAULT_CHARSET;
  wcsncpy_s(wanted.lfFaceName, face, _TRUNCATE);
  bool found = false;
  HDC screen = ::GetDC(nullptr);
  if (screen == nullptr) return false;
  ::EnumFontFamiliesExW(screen, &wanted, &FoundFace, reinterpret_cast<LPARAM>(&found), 0);
  ::ReleaseDC(nullptr, screen);
  return found;
}

}  // namespace

bool IsUIFontInstalled() {
  static const bool installed = FaceInstalled(kPreferredFace);
  return installed;
}

const wchar_t* GetUIFontFace() {
  return IsUIFontInstalled() ? kPreferredFace : kFallbackFace;
}

CKUIWindowBaseImpl::~CKUIWindowBaseImpl() {
  DestroyWindowIcons();
  paintManager_.reset();
}

void CKUIWindowBaseImpl::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == L"dialogidok") {
    OnDialogOK();
  } else if (msg.sType == L"dialogidcancel") {
    OnDialogCancel();
  } else {
    OnNotify(msg);
  }
}

DuiLib::CControlUI* CKUIWindowBaseImpl::CreateControl(LPCWSTR) {
  return nullptr;
}

void CKUIWindowBaseImpl::SetWindowIcons() {
  CGlobalInfo* global = CGlobalInfo::Get();
  icons_.Set(GetHWND(), global != nullptr ? global->GetResourceModule() : nullptr, kSmallIcon, kBigIcon);
}

void CKUIWindowBaseImpl::DestroyWindowIcons() {
  icons_.Destroy();
}

void CKUIWindowBaseImpl::ApplyUIFontFace() {
  ::ApplyUIFontFace(paintManager_.get());
}

void ApplyUIFontFace(DuiLib::CPaintManagerUI* manager) {
  if (IsUIFontInstalled() || manager == nullptr) return;
  manager->ReplaceFontFamily(kPreferredFace, GetUIFontFace());
}

DuiLib::CPaintManagerUI* CKUIWindowBaseImpl::CreatePaintManager() {
  paintManager_.reset();
  paintManager_ = std::make_unique<DuiLib::CPaintManagerUI>();
  paintManager_->Init(GetHWND());
  return paintManager_.get();
}

LRESULT CKUIWindowBaseImpl::RouteMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (paintManager_ != nullptr && paintManager_->MessageHandler(message, wParam, lParam, result))
    return result;
  return CWindowWnd::HandleMessage(message, wParam, lParam);
}

void CKUIWindowBaseImpl::OnFinalMessage(HWND) {
  paintManager_.reset();
}
