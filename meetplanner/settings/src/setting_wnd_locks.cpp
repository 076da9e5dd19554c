// The settings the account's administrator fixed: their controls are
// disabled, and Continue never reads a locked setting back from them, so
// the meeting keeps the profile's value whatever the controls show.
#include <windows.h>

#include "duilib/controls/control_ui.h"
#include "duilib/controls/option_ui.h"
#include "settings/dui_setting_wnd.h"

void CDuiSettingWnd::ApplyOptionLocks() {
  const CSettingGates& gates = model_.Gates();
  if (!gates.HasProfile()) return;
  SettingsControls& c = controls_;
  auto enable = [](DuiLib::CControlUI* control, bool enabled) {
    if (control != nullptr) control->SetEnabled(enabled);
  };
  const bool hostVideo = !IsOptionLocked(1), attendeeVideo = !IsOptionLocked(2), audio = !IsOptionLocked(3);
  enable(c.radiobtn_hostvideoon, hostVideo);
  enable(c.radiobtn_hostvideooff, hostVideo);
  enable(c.radiobtn_attendeevideoon, attendeeVideo);
  enable(c.radiobtn_attendeevideooff, attendeeVideo);
  for (DuiLib::COptionUI* choice : {c.radiobtn_audio_telephony, c.radiobtn_audio_voip, c.radiobtn_audio_both,
                                    c.radiobtn_audio_3rd, c.radiotsp_audio_telephony})
    enable(choice, audio);
  // The join-before-host label follows its lock where the time row is laid
  // out; the signed-in users' box where the authentication list is filled.
  enable(c.chk_joinbeforehost, !IsOptionLocked(4));
  enable(c.chk_muteuponentry, !IsOptionLocked(5));
  const bool recording = !IsOptionLocked(9);
  enable(c.chk_auto_record, recording);
  enable(c.radiobtn_local_record, recording);
  enable(c.radiobtn_cloud_record, recording);
  enable(c.chk_publicEvent, !IsOptionLocked(11));
  if (model_.permissions.audioWatermarkSupported) enable(c.chk_audiowatermark, !IsOptionLocked(12));
  const bool pmi = !IsOptionLocked(16);
  enable(c.personal_meetingid, pmi);
  enable(c.new_meetingid, pmi);
  enable(c.chk_waitingroom, !IsOptionLocked(17));
  enable(c.chk_url_in_location, !IsOptionLocked(18));
}

bool CDuiSettingWnd::IsOptionLocked(int bit) const {
  return model_.Gates().IsLocked(bit);
}
