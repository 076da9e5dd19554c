// The alternate hosts of the settings window: the person picker with its
// candidates (the appointment's invitees and the hosts chosen before), the
// typed addresses that become items, and the chosen addresses read back on
// Continue and kept for alternateHosts.json; a text left in the box that is
// no address is refused, and the line under the box says why.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/state/settings_utils.h"
#include "meetplanner/windows/acc_notify.h"
#include "needed_width.h"
#include "settings/buddy_select_box.h"
#include "settings/buddy_select_handler.h"
#include "settings/dui_setting_wnd.h"
#include "settings/password_checks.h"
#include "settings/setting_wnd_strings.h"

namespace {

namespace ids = setting_wnd_string;

// The most people the results show before they scroll.
constexpr int kMaxResultRows = 4;

bool IsBlank(wchar_t ch) {
  return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n';
}

void TrimBlanks(std::wstring& text) {
  size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  size_t last = text.size();
  while (last > first && IsBlank(text[last - 1])) --last;
  text = text.substr(first, last - first);
}

}  // namespace

CBuddySelectBoxUI* CDuiSettingWnd::GetAlternateHostBox() const {
  return dynamic_cast<CBuddySelectBoxUI*>(controls_.selectedbox_alternatehost);
}

void CDuiSettingWnd::InitAlternateHostPicker() {
  DestroyAlternateHostPicker();
  CBuddySelectBoxUI* box = GetAlternateHostBox();
  if (box == nullptr || manager_ == nullptr) return;
  box->SetLayoutOwner(controls_.panel_alternatehost);
  box->SetPromptText(LoadPlannerString(ids::kAlternateHostPrompt).c_str());
  if (DuiLib::CRichEditUI* edit = box->GetRichEdit()) {
    edit->SetEventMask(edit->GetEventMask() | ENM_CHANGE);
    // Read with the title of its row.
    DuiLib::CAccProxyObject* proxy = edit->GetAccProxyObject();
    if (proxy != nullptr && controls_.lb_alternatehost != nullptr)
      proxy->SetPrefixName((std::wstring(controls_.lb_alternatehost->GetText().GetData()) + L" ").c_str());
  }
  buddySelectHandler_ = new CBuddySelectHandler(manager_, this);
  buddySelectHandler_->Attach(box);
  std::vector<PersonEntry> candidates;
  GetAlternateHostCandidates(candidates);
  buddySelectHandler_->SetCandidates(candidates);
  buddySelectHandler_->SetMaxResultRows(kMaxResultRows);
}

void CDuiSettingWnd::DestroyAlternateHostPicker() {
  delete buddySelectHandler_;
  buddySelectHandler_ = nullptr;
}

void CDuiSettingWnd::GetAlternateHostCandidates(std::vector<PersonEntry>& candidates) const {
  candidates = model_.GetInvitees();
  std::vector<PersonEntry> remembered;
  if (const CGlobalInfo* global = CGlobalInfo::Get()) global->LoadAlternateHosts(remembered);
  for (const PersonEntry& host : remembered) {
    bool invited = false;
    for (const PersonEntry& invitee : model_.GetInvitees()) {
      if (invitee.email.CompareNoCase(host.email.c_str()) == 0) {
        invited = true;
        break;
      }
    }
    if (!invited) candidates.push_back(host);
  }
}

Brm::CStringT<wchar_t> CDuiSettingWnd::GetDisplayNameForEmail(const Brm::CStringT<wchar_t>& email) const {
  for (const PersonEntry& invitee : model_.GetInvitees()) {
    if (invitee.email.CompareNoCase(email.c_str()) == 0) return invitee.displayName;
  }
  return email;
}

void CDuiSettingWnd::AddAlternateHostItem(const Brm::CStringT<wchar_t>& email) {
  CBuddySelectBoxUI* box = GetAlternateHostBox();
  if (box == nullptr) return;
  CBuddySelectBoxElementUI* element = BuildBuddyElement(this, manager_);
  if (element == nullptr) return;
  if (!box->Add(element)) {
    delete element;
    return;
  }
  element->SetText(GetDisplayNameForEmail(email).c_str());
  element->SetKey(email);
}

void CDuiSettingWnd::ShowAlternateHosts() {
  CBuddySelectBoxUI* box = GetAlternateHostBox();
  if (box == nullptr) return;
  box->RemoveAll();
  box->SetText(L"");
  for (const Brm::CStringT<wchar_t>& email : model_.state.selectedbox_alternatehost)
    AddAlternateHostItem(email);
}

void CDuiSettingWnd::ConvertTypedAlternateHosts(bool force) {
  // Setting the text below tells of a change again: nothing is left to convert.
  if (convertingAlternateHosts_) return;
  CBuddySelectBoxUI* box = GetAlternateHostBox();
  if (box == nullptr || box->GetRichEdit() == nullptr || !model_.Gates().IsAlternateHostOffered()) return;
  DuiLib::CRichEditUI* edit = box->GetRichEdit();

  std::wstring text = edit->GetText().GetData();
  const size_t typed = text.size();
  while (!text.empty() && text.back() == L';') text.pop_back();
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
  const bool terminated = text.size() < typed;

  // One pass over the text: each whole entry that is an address becomes an
  // item, every other entry stays as typed.
  std::vector<std::wstring> addresses;
  std::wstring rest;
  bool first = true;
  for (size_t start = 0;;) {
    const size_t end = text.find(L';', start);
    const bool last = end == std::wstring::npos;
    const std::wstring raw = text.substr(start, last ? std::wstring::npos : end - start);
    std::wstring piece = raw;
    TrimBlanks(piece);
    if ((!last || terminated || force) && !piece.empty() && IsValidEmailAddress(piece.c_str())) {
      addresses.push_back(piece);
    } else {
      if (!first) rest += L';';
      rest += raw;
      first = false;
    }
    if (last) break;
    start = end + 1;
  }
  if (addresses.empty()) return;
  size_t lead = 0;
  while (lead < rest.size() && rest[lead] == L';') ++lead;
  while (lead < rest.size() && IsBlank(rest[lead])) ++lead;
  rest.erase(0, lead);

  convertingAlternateHosts_ = true;
  std::set<Brm::CStringT<wchar_t>> keys;
  box->GetElementKeys(keys);
  for (const std::wstring& address : addresses) {
    if (keys.insert(address.c_str()).second) AddAlternateHostItem(address.c_str());
  }
  edit->SetText(rest.c_str());
  convertingAlternateHosts_ = false;
  OnAlternateHostsChanged();
}

void CDuiSettingWnd::CollectAlternateHosts(std::vector<Brm::CStringT<wchar_t>>& emails) const {
  CBuddySelectBoxUI* box = GetAlternateHostBox();
  if (box == nullptr || !model_.Gates().IsAlternateHostOffered()) return;
  emails.clear();
  std::set<Brm::CStringT<wchar_t>> keys;
  box->GetSelectedKeys(keys);
  for (Brm::CStringT<wchar_t> key : keys) {
    key.Trim();
    if (IsValidEmailAddress(key)) emails.push_back(key);
  }
}

void CDuiSettingWnd::RememberAlternateHosts(const std::vector<Brm::CStringT<wchar_t>>& emails) const {
  std::vector<PersonEntry> hosts;
  for (const Brm::CStringT<wchar_t>& email : emails)
    hosts.push_back(PersonEntry{GetDisplayNameForEmail(email), email});
  if (CGlobalInfo* global = CGlobalInfo::Get()) global->GetRecentAlternateHosts(hosts);
}

void CDuiSettingWnd::ReadAlternateHosts() {
  if (!model_.Gates().IsAlternateHostOffered()) return;
  ConvertTypedAlternateHosts(true);
  std::vector<Brm::CStringT<wchar_t>>& hosts = model_.state.selectedbox_alternatehost;
  hosts.clear();
  CollectAlternateHosts(hosts);
  RememberAlternateHosts(hosts);
}

void CDuiSettingWnd::OnAlternateHostTextChanged() {
  ConvertTypedAlternateHosts(false);
  UpdateContinueButton();
  // A refusal stands while the user mends the text, and goes once it is.
  if (alternateHostRefused_ && IsAlternateHostTextValid()) ShowAlternateHostRefusal(false);
}

bool CDuiSettingWnd::IsAlternateHostTextValid() const {
  CBuddySelectBoxUI* box = GetAlternateHostBox();
  if (box == nullptr || box->GetRichEdit() == nullptr || !model_.Gates().IsAlternateHostOffered())
    return true;
  return AreAlternateHostAddressesValid(box->GetRichEdit()->GetText().GetData());
}

void CDuiSettingWnd::OnAlternateHostEditLeft() {
  if (pressing_) {
    alternateHostLeftByPress_ = true;
    return;
  }
  ShowAlternateHostRefusal(!IsAlternateHostTextValid());
}

void CDuiSettingWnd::AfterMouseMessage(UINT message) {
  if ((message != WM_LBUTTONUP && message != WM_POINTERUP) || !alternateHostLeftByPress_) return;
  alternateHostLeftByPress_ = false;
  // Behind what the click did: a window it closes is gone by then.
  if (::IsWindow(GetHWND())) ::PostMessageW(GetHWND(), kAlternateHostLeftMessage, 0, 0);
}

void CDuiSettingWnd::OnAlternateHostLeftByClick() {
  CBuddySelectBoxUI* box = GetAlternateHostBox();
  // Back in the box meanwhile: not left.
  if (box == nullptr || manager_ == nullptr || manager_->GetFocus() == box->GetRichEdit()) return;
  ShowAlternateHostRefusal(!IsAlternateHostTextValid());
}

void CDuiSettingWnd::ShowAlternateHostRefusal(bool refused) {
  SettingsControls& c = controls_;
  DuiLib::CLabelUI* line = c.lb_alternatehost_error;
  if (line == nullptr) return;
  if (refused != alternateHostRefused_) {
    alternateHostRefused_ = refused;
    line->SetVisible(refused && c.panel_alternatehost != nullptr && c.panel_alternatehost->IsVisible());
    // Back in the box, a screen reader hears why with the box's name.
    CBuddySelectBoxUI* box = GetAlternateHostBox();
    if (DuiLib::CRichEditUI* edit = box != nullptr ? box->GetRichEdit() : nullptr) {
      if (DuiLib::CAccProxyObject* proxy = edit->GetAccProxyObject()) {
        proxy->SetSuffixName(refused ? line->GetText().GetData() : L"");
        edit->NotifyAccNameChanged();
      }
    }
    RelayoutMeetingOptions();
    FitWindowToContent();
    // Seen where it stands: in the options' view, the focus kept in it too.
    if (refused && line->IsVisible() && c.rootOptionPanel != nullptr && manager_ != nullptr) {
      c.rootOptionPanel->ScrollIntoView(line);
      DuiLib::CControlUI* focus = manager_->GetFocus();
      if (focus != nullptr && SidesBetween(c.rootOptionPanel, focus) >= 0)
        c.rootOptionPanel->ScrollIntoView(focus);
    }
  }
  // Heard each time the box is left refused, as the passcode's error is.
  if (refused) CPluginAccNotifyCenter::Instance().Announce(line->GetText().GetData());
}

void CDuiSettingWnd::OnAlternateHostsChanged() {
  // A conversion lays out once, after its last item.
  if (convertingAlternateHosts_) return;
  CBuddySelectBoxUI* box = GetAlternateHostBox();
  if (box == nullptr || controls_.panel_alternatehost == nullptr) return;
  // The box tells of every size event too: only a new height moves the
  // options below it.
  if (controls_.panel_alternatehost->GetFixedHeight(false) == box->GetFixedHeight(false) + 22) return;
  RelayoutMeetingOptions();
  FitWindowToContent();
  if (GetHWND() != nullptr) ::UpdateWindow(GetHWND());
}

bool CDuiSettingWnd::HandleAlternateHostNotify(DuiLib::TNotifyUI& msg) {
  CBuddySelectBoxUI* box = GetAlternateHostBox();
  if (box == nullptr) return false;
  if (msg.sType == L"textchanged" && msg.pSender == box->GetRichEdit()) {
    OnAlternateHostTextChanged();
    return true;
  }
  // Left for another control; a window that only lost the keyboard to
  // another window (wParam 1) keeps its focus in the box.
  if (msg.sType == L"killfocus" && msg.pSender == box->GetRichEdit()) {
    if (msg.wParam != 1) OnAlternateHostEditLeft();
    return true;
  }
  if (msg.sType == L"valuechanged" && msg.pSender == box) {
    OnAlternateHostsChanged();
    return true;
  }
  return false;
}
