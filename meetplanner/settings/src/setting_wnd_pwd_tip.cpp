// The password-rule tip of the settings window: the helper watches
// "edit_pwd" and shows "lb_pwderr_info" when editing ends with a broken rule.
#include "duilib/controls/edit_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/option_ui.h"
#include "settings/dui_setting_wnd.h"
#include "settings/password_generator.h"

void CDuiSettingWnd::AttachPasswordTip() {
  pwdTip_.reset();
  if (controls_.edit_pwd == nullptr) return;
  pwdTip_ = std::make_unique<CSchedulerPwdTipHelper>();
  pwdTip_->Attach(controls_.edit_pwd, controls_.lb_pwderr_info, this);
  // The tip starts with the error hidden; a rule no password can meet
  // stays said (it was announced when it showed).
  const bool on = controls_.chk_password != nullptr && controls_.chk_password->GetCheck();
  if (on && controls_.lb_pwderr_info != nullptr && IsPasswordRuleUnmeetable(model_.Config()))
    controls_.lb_pwderr_info->SetVisible(true);
}

void CDuiSettingWnd::OnPwdValidateChanged() {
  // The error label takes a row of its own.
  FitWindowToContent();
}
