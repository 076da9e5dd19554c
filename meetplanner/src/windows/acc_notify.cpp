#include "meetplanner/windows/acc_notify.h"

#include <new>

#include "duilib/accessibility/acc_label_proxy.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/label_ui.h"
#include "meetplanner/state/global_info.h"
#include "wlog/wlog.h"

namespace {

constexpr UINT kLayout = 211;

DuiLib::CLabelUI* FindLabel(DuiLib::CPaintManagerUI& manager, LPCWSTR name) {
  DuiLib::CControlUI* control = manager.FindControl(name);
  return control != nullptr ? static_cast<DuiLib::CLabelUI*>(control->GetInterface(L"Label")) : nullptr;
}

// Nothing while accessibility support is off (the label has no proxy then)
// or for a control of the layout whose proxy is no label's.
void SetLabelType(DuiLib::CLabelUI* label, DuiLib::CAccLabelProxy::ACC_LABEL_PROXY_TYPE type) {
  DuiLib::CAccProxyObject* proxy = label != nullptr ? label->GetAccProxyObject() : nullptr;
  if (auto* labelProxy = dynamic_cast<DuiLib::CAccLabelProxy*>(proxy)) labelProxy->SetLabelProxyType(type);
}

}  // namespace

int CPluginAccNotifyWnd::Announce(const wchar_t* text) {
  if (!DuiLib::IsAccSupportEnabled() || alertLabel_ == nullptr) return 0;
  alertLabel_->SetText(text);
  // The label is the event's object, as the window's manager names it, so
  // that the screen reader finds the text the event is about.
  DuiLib::AccNotifyEvent(EVENT_SYSTEM_ALERT, GetHWND(), paintManager_->GetAccObjectId(alertLabel_),
                         CHILDID_SELF);
  return 1;
}

LRESULT CPluginAccNotifyWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    DuiLib::CPaintManagerUI* manager = CreatePaintManager();
    DuiLib::CControlUI* root = nullptr;
    if (CGlobalInfo* global = CGlobalInfo::Get()) {
      const Brm::CStringT<wchar_t> layout = global->LoadTextResource(kLayout, "XML");
      if (!layout.IsEmpty()) {
        DuiLib::CDialogBuilder builder;
        root = builder.Create(DuiLib::STRINGorID(layout.c_str()), nullptr, this, manager);
      }
    }
    if (root == nullptr) {
      WLOG(0) << L"CPluginAccNotifyWnd Failed to parse XML";
    }
    manager->AttachDialog(root);
    manager->AddNotifier(this);
    ApplyUIFontFace();
    InitAllControl();
    return 0;
  }
  if (message == WM_DESTROY) alertLabel_ = textLabel_ = nullptr;
  return RouteMessage(message, wParam, lParam);
}

void CPluginAccNotifyWnd::InitAllControl() {
  if (paintManager_ == nullptr) return;
  // The label proxy's types give the role and the state together: screen
  // readers take an alert by both.
  alertLabel_ = FindLabel(*paintManager_, L"alert_info");
  SetLabelType(alertLabel_, DuiLib::CAccLabelProxy::ACC_LABEL_ALERT);
  textLabel_ = FindLabel(*paintManager_, L"text_info");
  SetLabelType(textLabel_, DuiLib::CAccLabelProxy::ACC_LABEL_ALWAYS_FOCUSED);
}

CPluginAccNotifyCenter& CPluginAccNotifyCenter::Instance() {
  // Never destroyed: a window still open at the process's end is the
  // system's to clean up.
  static CPluginAccNotifyCenter* const center = new CPluginAccNotifyCenter();
  return *center;
}

int CPluginAccNotifyCenter::AccInitNotification() {
  if (window_ == nullptr) window_ = new (std::nothrow) CPluginAccNotifyWnd();
  if (window_ == nullptr) return 0;
  if (::IsWindow(window_->GetHWND())) {
    WLOG(2) << L"AccInitNotification window already exists " << window_->GetHWND();
    return 1;
  }
  window_->Create(nullptr, nullptr, WS_POPUP, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, RECT{0, 0, 0, 0}, nullptr,
                  0xFFFFFFFF, nullptr, false);
  if (window_->GetHWND() == nullptr) {
    WLOG(0) << L"AccInitNotification could not create its window";
    return 0;
  }
  ::ShowWindow(window_->GetHWND(), SW_SHOWNOACTIVATE);
  WLOG(2) << L"AccInitNotification init success " << window_->GetHWND();
  return 1;
}

void CPluginAccNotifyCenter::AccUninitNotification() {
  if (window_ == nullptr) return;
  if (::IsWindow(window_->GetHWND())) ::DestroyWindow(window_->GetHWND());
  delete window_;
  window_ = nullptr;
}

int CPluginAccNotifyCenter::Announce(const wchar_t* text) {
  if (window_ == nullptr || !::IsWindow(window_->GetHWND()) || text == nullptr) return 0;
  window_->Announce(text);
  return 1;
}

HWND CPluginAccNotifyCenter::GetWindow() const {
  return window_ != nullptr ? window_->GetHWND() : nullptr;
}
