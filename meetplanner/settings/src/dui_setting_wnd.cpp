#include "settings/dui_setting_wnd.h"

#include <windows.h>

#include "meetplanner/client_offers.h"
#include "meetplanner/global_info.h"
#include "settings/setting_gates.h"
#include "winhelpers/resource_loader.h"

namespace {

// The client's capabilities as the component asks them, so that a commit
// checks the client once for the window's gates and its own requests alike.
CDuiSettingWnd::CapabilitySource g_capabilitySource = &ClientCapabilities;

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
  g_capabilitySource = source ? source : &ClientCapabilities;
  return previous;
}
