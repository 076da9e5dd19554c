// The password-rule tip of the settings window: the helper watches
// "edit_pwd" and shows "lb_pwderr_info" when editing ends with a broken rule.
#include "duilib/controls/edit_ui.h"
#include "duilib/controls/label_ui.h"
#include "settings/dui_setting_wnd.h"

void CDuiSettingWnd::AttachPasswordTip() {
  pwdTip_.reset();
  if (controls_.edit_pwd == nullptr) return;
  pwdTip_ = std::make_unique<CSchedulerPwdTipHelper>();
  pwdTip_->Attach(controls_.edit_pwd, controls_.lb_pwderr_info, this);
}

void CDuiSettingWnd::OnPwdValidateChanged() {
  // The error label takes a row of its own.
  FitWindowToContent();
}
