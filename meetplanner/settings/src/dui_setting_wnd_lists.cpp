// The settings window's drop-down lists: the provider accounts, the
// invitation languages and the join-before-host times.
#include <windows.h>

#include <new>
#include <string>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/controls/combo_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/list_element_ui.h"
#include "duilib/controls/option_ui.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/state/global_info.h"
#include "settings/dui_setting_wnd.h"
#include "settings/setting_wnd_strings.h"

namespace {

namespace ids = setting_wnd_string;

// The entry added, null when none could be.
DuiLib::CListLabelElementUI* AddEntry(DuiLib::CComboUI* list, const std::wstring& text) {
  // The nothrow form gives null when memory runs out, so the null test below can really take
  // effect.
  auto* entry = new (std::nothrow) DuiLib::CListLabelElementUI();
  if (entry == nullptr) return nullptr;
  entry->SetText(text.c_str());
  // An entry the list takes belongs to the list from here on. A refused one is still ours and is
  // deleted, so the caller gets either an entry that lives in the list or null.
  if (list->Add(entry)) return entry;
  delete entry;
  return nullptr;
}

}  // namespace

// Callers may pass a computed index unchecked: a null list or a negative index leaves the current
// selection as it is.
void CDuiSettingWnd::SelectEntry(DuiLib::CComboUI* list, int index) {
  // An entry past the last selects nothing.
  if (list == nullptr || index < 0 || index >= list->GetCount()) return;
  list->UpdateSelectItem(index);
}

// A missing list reads as -1, the same as a list with nothing selected, so callers have one case
// to handle.
int CDuiSettingWnd::GetEntry(const DuiLib::CComboUI* list) {
  return list != nullptr ? list->GetCurSel() : -1;
}

// Sets the texts of the provider's audio choices and fills the account list. The list is not shown
// here; UpdateDataToUI does that through ShowTspList.
void CDuiSettingWnd::InitTspControls() {
  SettingsControls& c = controls_;
  const SettingsPermissions& p = model_.permissions;
  // Hidden before the early return, so an account without TSP never shows this choice;
  // UpdateDataToUI shows it again when TSP is on.
  if (c.radiotsp_audio_telephony != nullptr) c.radiotsp_audio_telephony->SetVisible(false);
  if (!p.enableTsp) return;
  const CGlobalInfo* global = CGlobalInfo::Get();
  if (c.radiotsp_audio_telephony != nullptr)
    c.radiotsp_audio_telephony->SetText(LoadPlannerString(ids::kTspTelephony).c_str());
  if (c.radiobtn_audio_both != nullptr && global != nullptr &&
      global->GetUserConfig().IsTspSupportHybridAudio())
    c.radiobtn_audio_both->SetText(LoadPlannerString(ids::kTspHybridBoth).c_str());
  // The list serves exactly two accounts; with any other number it stays unfilled.
  if (p.tspAccountCount != 2 || c.combo_tsp == nullptr) return;
  const std::wstring provider = global != nullptr
                                    ? std::wstring(global->GetUserConfig().GetTspServiceProvider().c_str())
                                    : std::wstring();
  // Emptied first, so a second call does not double the entries.
  c.combo_tsp->RemoveAll();
  // A name of up to 16 characters is shown whole. A longer one is cut to its first 13 and joined
  // to the long form of the text: 16 characters stay 16, 17 become 13. Either way the first
  // account is entry 0 and the second entry 1, which IsSecondTspAccountChosen and UpdateDataToUI
  // rely on.
  if (provider.size() <= 16) {
    AddEntry(c.combo_tsp, provider + LoadPlannerString(ids::kTspFirst));
    AddEntry(c.combo_tsp, provider + LoadPlannerString(ids::kTspSecond));
  } else {
    AddEntry(c.combo_tsp, provider.substr(0, 13) + LoadPlannerString(ids::kTspFirstLong));
    AddEntry(c.combo_tsp, provider.substr(0, 13) + LoadPlannerString(ids::kTspSecondLong));
  }
  SelectEntry(c.combo_tsp, 0);
}

void CDuiSettingWnd::InitInviteLanguageControls() {
  SettingsControls& c = controls_;
  if (c.panel_inviteLanguage == nullptr || c.combo_inviteLanguage == nullptr ||
      c.lb_inviteLanguage == nullptr)
    return;
  const bool offered = model_.Gates().IsInviteLanguageSupported();
  c.panel_inviteLanguage->SetVisible(offered);
  c.combo_inviteLanguage->SetVisible(offered);
  c.lb_inviteLanguage->SetVisible(offered);
  if (!offered) return;
  // Each language is read as an invitation language.
  const std::wstring suffix = LoadPlannerString(ids::kInviteLanguage);
  // Entries are added in the order of the InvitationLanguages table, with no sorting, because
  // ReadInvitationLanguage and SelectInvitationLanguage use the entry's index as the table's
  // index.
  size_t count = 0;
  const InvitationLanguage* languages = InvitationLanguages(&count);
  for (size_t i = 0; i < count; ++i) {
    DuiLib::CListLabelElementUI* entry =
        AddEntry(c.combo_inviteLanguage, LoadPlannerString(languages[i].name));
    DuiLib::CAccProxyObject* proxy = entry != nullptr ? entry->GetAccProxyObject() : nullptr;
    if (proxy != nullptr) proxy->SetSuffixName(suffix.c_str());
  }
  // Must follow the filling: SelectEntry ignores an index the list does not have yet.
  SelectInvitationLanguage(model_.GetInvitationLanguage());
}

// Stores the code of the selected language. With no label, no list or no selection the stored code
// stays unchanged.
void CDuiSettingWnd::ReadInvitationLanguage() {
  size_t count = 0;
  const InvitationLanguage* languages = InvitationLanguages(&count);
  const int entry = GetEntry(controls_.combo_inviteLanguage);
  if (controls_.lb_inviteLanguage == nullptr || entry < 0 || static_cast<size_t>(entry) >= count) return;
  model_.state.combo_inviteLanguage = languages[entry].code;
}

void CDuiSettingWnd::ShowJbhTimeRow(bool show) {
  SettingsControls& c = controls_;
  if (c.combo_jbhtime != nullptr) c.combo_jbhtime->SetVisible(show);
  if (c.lb_jhbbeforestart != nullptr) c.lb_jhbbeforestart->SetVisible(show);
}

// Fills the list with 5, 10, 15 minutes and "any time" as entries 0 to 3; ReadJbhTime and
// UpdateDataToUI convert by these positions, so a new entry means changing both.
void CDuiSettingWnd::InitJbhTimeControls() {
  SettingsControls& c = controls_;
  if (c.combo_jbhtime == nullptr || c.lb_jhbbeforestart == nullptr) return;
  const bool offered = model_.Gates().IsJbhTimeOffered();
  const bool shown = offered && !model_.state.personal_meetingid && !model_.IsRecurring();
  ShowJbhTimeRow(shown);
  c.lb_jhbbeforestart->SetEnabled(!model_.Gates().IsLocked(4));
  // Tests offered rather than shown: a row hidden for a personal meeting ID still gets its
  // entries, ready for when ShowJbhTimeRow brings it back.
  if (!offered) return;
  const std::wstring minutes = LoadPlannerString(ids::kJbhMinutes);
  for (int time = 5; time <= 15; time += 5) AddEntry(c.combo_jbhtime, std::to_wstring(time) + L" " + minutes);
  AddEntry(c.combo_jbhtime, LoadPlannerString(ids::kJbhAnyTime));
  c.combo_jbhtime->SetEnabled(model_.state.chk_joinbeforehost);
}

// Turns the entry into minutes, the reverse of UpdateDataToUI: entry 1 gives 5 * 1 + 5 = 10, and
// 10 / 5 - 1 selects entry 1 again. "Any time" (entry 3) and no selection are both stored as 0.
void CDuiSettingWnd::ReadJbhTime() {
  // A window without the list keeps the time.
  if (controls_.combo_jbhtime == nullptr) return;
  const int entry = GetEntry(controls_.combo_jbhtime);
  model_.state.combo_jbhtime = entry < 0 || entry == 3 ? 0 : 5 * entry + 5;
}

// A missing list or an empty selection counts as the first account.
bool CDuiSettingWnd::IsSecondTspAccountChosen() const {
  return GetEntry(controls_.combo_tsp) == 1;
}

void CDuiSettingWnd::ShowTspList(bool show) {
  if (controls_.combo_tsp != nullptr) controls_.combo_tsp->SetVisible(show);
}

bool CDuiSettingWnd::IsTspListShown() const {
  return controls_.combo_tsp != nullptr && controls_.combo_tsp->IsVisible();
}

void CDuiSettingWnd::SetJbhListWidth(int width) {
  if (controls_.combo_jbhtime != nullptr) controls_.combo_jbhtime->SetFixedWidth(width);
}

// Compares codes without regard to case and takes the first match. An unknown code keeps the
// present selection.
void CDuiSettingWnd::SelectInvitationLanguage(const Brm::CStringT<wchar_t>& code) {
  size_t count = 0;
  const InvitationLanguage* languages = InvitationLanguages(&count);
  for (size_t i = 0; i < count; ++i) {
    if (code.CompareNoCase(languages[i].code) == 0) {
      SelectEntry(controls_.combo_inviteLanguage, static_cast<int>(i));
      return;
    }
  }
}
