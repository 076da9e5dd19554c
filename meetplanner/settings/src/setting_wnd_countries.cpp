// The settings window's dial-in countries: the names of the resource
// module's country list, the picker and the choice it hands back.
#include <windows.h>

#include "meetplanner/state/global_info.h"
#include "settings/country_names.h"
#include "settings/dui_setting_wnd.h"
#include "wlog/wlog.h"

namespace {

// Loads the dial-in country names and codes from a JSON text resource, opens a picker over those
// names and stores the countries it hands back in the model.
constexpr UINT kCountryList = 207;
constexpr UINT kTaiwan = 198;
constexpr UINT kTaiwanForTraditionalChinese = 199;

}  // namespace

void CDuiSettingWnd::LoadCountryNames() {
  CGlobalInfo* global = CGlobalInfo::Get();
  if (global == nullptr || global->GetResourceModule() == nullptr) return;
  const Brm::CStringT<wchar_t> taiwan = global->LoadStringById(
      global->GetUserConfig().IsTaiwanChinese() ? kTaiwanForTraditionalChinese : kTaiwan);
  CountryNameTables tables = ReadCountryNames(global->LoadTextResource(kCountryList, "JSON"), taiwan);
  if (tables.names.empty()) {
    WLOG(1) << L"the country list of the resource module gave no names";
  }
  // The tables are replaced inside the members, so the address of countryNames_ that the picker
  // was given stays valid after a reload.
  countryNames_ = std::move(tables.names);
  countryCodes_ = std::move(tables.codes);
}

bool CDuiSettingWnd::ShowCountrySelector() {
  // The picker is made at the first opening and reused, while the current selection is passed in
  // each time.
  if (countryPicker_ == nullptr) countryPicker_ = std::make_unique<CSelectCountries>(&countryNames_, this);
  return countryPicker_->Open(GetHWND(), model_.state.panel_country_selector);
}

void CDuiSettingWnd::OnCountrySelectionDone(const std::vector<Brm::CStringT<wchar_t>>& countries,
                                            bool includeTollfree) {
  DialinCountryInfo& info = model_.state.panel_country_selector;
  // The test needs the old selection, so it comes before the assignment below.
  if (IsCountryChoiceChanged(info.selectedCountries, countries)) {
    WLOG(2) << L"the dial-in countries changed";
    ShowPMIChangeReminder(controls_.panel_audio_change_reminder);
  }
  info.selectedCountries = countries;
  info.includedTollFree = includeTollfree;
  ShowDialinCountrySelector(true);
}
