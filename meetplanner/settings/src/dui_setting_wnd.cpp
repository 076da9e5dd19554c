#include "settings/dui_setting_wnd.h"

#include <windows.h>

#include "bridge/client_requests.h"
#include "meetplanner/global_info.h"
#include "settings/setting_gates.h"
#include "winhelpers/resource_loader.h"

namespace {

std::uint32_t BridgeCapabilities() {
  std::uint32_t mask = 0;
  GetClientCapabilities(&mask);
  return mask;
}

CDuiSettingWnd::CapabilitySource g_capabilitySource = &BridgeCapabilities;

std::uint32_t CurrentCapabilities() {
  return g_capabilitySource();
}

SettingsSources ProcessSources() {
  SettingsSources sources;
  if (CGlobalInfo* info = CGlobalInfo::Get()) {
    sources.config = &info->GetUserConfig();
    sources.profile = &info->GetUserProfile();
    if (const CScheduleForList* list = info->GetScheduleForList()) list->GetHosts(sources.scheduleForHosts);
  }
  sources.capabilityReader = &CurrentCapabilities;
  sources.uiDefaultLanguage = InvitationLanguageFor(winhelpers::UiLanguage());
  return sources;
}

}  // namespace

CDuiSettingWnd::CDuiSettingWnd(const Brm::CStringT<wchar_t>& ownerText,
                               const Brm::CStringT<wchar_t>& meetingKey)
    : model_(ProcessSources(), ownerText, meetingKey) {}

CDuiSettingWnd::CapabilitySource CDuiSettingWnd::SetCapabilitySource(CapabilitySource source) {
  const CapabilitySource previous = g_capabilitySource;
  g_capabilitySource = source ? source : &BridgeCapabilities;
  return previous;
}
