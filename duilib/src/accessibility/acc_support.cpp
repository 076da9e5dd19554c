// The accessibility switches and event raising.
#include "duilib/accessibility/acc_support.h"

#include "duilib/controls/control_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// MSAA events are on from the start, while the UI Automation bridge in CAccProxyObject stays
// hidden until EnableAccExSupport is given a non-zero value.
int g_accSupport = 1;
int g_accExSupport = 0;

}  // namespace

void EnableAccSupport(int enable) {
  g_accSupport = enable;
}
int IsAccSupportEnabled() {
  return g_accSupport;
}
void EnableAccExSupport(int enable) {
  g_accExSupport = enable;
}
int IsAccExSupportEnabled() {
  return g_accExSupport;
}

void AccNotifyEvent(DWORD event, HWND hWnd, LONG idObject, LONG idChild) {
  if (!IsAccSupportEnabled()) return;
  ::NotifyWinEvent(event, hWnd, idObject, idChild);
}

void AccNotifyControlEvent(DWORD event, CControlUI* control) {
  // The switch is tested before the manager is asked for anything.
  if (control == nullptr || !IsAccSupportEnabled()) return;
  CPaintManagerUI* manager = control->GetManager();
  if (manager == nullptr || manager->GetPaintWindow() == nullptr) return;
  // Controls share one paint window, so the object id from the manager tells a client which of
  // them the event concerns.
  AccNotifyEvent(event, manager->GetPaintWindow(), manager->GetAccObjectId(control), CHILDID_SELF);
}

}  // namespace DuiLib
