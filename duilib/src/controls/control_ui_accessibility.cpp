// CControlUI: the accessibility proxy and the events a control raises.
#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/control_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

// Stores this control in the proxy, then takes a reference for the pointer kept in m_pAccProxy. A
// null proxy is ignored and leaves the present binding as it is.
void CControlUI::BindAccProxy(CAccProxyObject* proxy) {
  if (proxy == nullptr) return;
  proxy->SetControl(this);
  proxy->AddRef();
  m_pAccProxy = proxy;
}

CAccProxyObject* CControlUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccProxyObject>();
}

// The event is dropped unless the control has a manager whose paint window exists and is visible.
// The three Notify methods below differ only in the event they pass here.
void CControlUI::NotifyAccEventIfShown(DWORD event) {
  if (m_pManager == nullptr) return;
  HWND window = m_pManager->GetPaintWindow();
  if (window == nullptr || !::IsWindow(window) || !::IsWindowVisible(window)) return;
  // A control that answers to this interface name raises no event from here.
  if (GetInterface(L"WinObject") != nullptr) return;
  AccNotifyControlEvent(event, this);
}

void CControlUI::NotifyGotAccFocus() {
  NotifyAccEventIfShown(EVENT_OBJECT_FOCUS);
}

void CControlUI::NotifyAccNameChanged() {
  NotifyAccEventIfShown(EVENT_OBJECT_NAMECHANGE);
}

void CControlUI::NotifyAccStatusChange() {
  NotifyAccEventIfShown(EVENT_OBJECT_STATECHANGE);
}

}  // namespace DuiLib
