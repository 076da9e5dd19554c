// Restoring the profile's defaults.
#include "meetplanner/state/settings_registry.h"
#include "settings/default_settings.h"
#include "settings/settings_model.h"
#include "winhelpers/registry.h"

void CSettingsModel::ResetProfileChoices() {
  // The account's own facts (provider accounts, hybrid audio) stay: they are
  // no choice, and the personal meeting ID's path reloads none of them (a
  // cleared count would send the first provider account for the second).
  diffFromProfile_ = false;
  state.chk_joinbeforehost = false;
  state.combo_jbhtime = 5;
  state.radiobtn_hostvideoon = false;
  state.radiobtn_attendeevideoon = false;
  state.radiobtn_local_record = false;
  state.radiobtn_cloud_record = false;
  state.chk_signedinuser = false;
}

void CSettingsModel::RemoveStoredDefaults() const {
  CDefaultSettings(DefaultsState()).RemoveDefaultSettingFile();
  DeleteRegValue(HKEY_CURRENT_USER, kOutlookPluginKey, L"forceIncludeUrlInLocation");
}
