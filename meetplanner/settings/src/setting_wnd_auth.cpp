// Who may join the meeting: the signed-in-users box, the account's
// authentication options in combo_authlist, the domain row of a domain
// option with its editor, and the meeting's own option when the account
// no longer offers it.
#include <windows.h>

#include <string>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/controls/combo_ui.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/list_element_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/text_ui.h"
#include "duilib/layouts/container_ui.h"
#include "meetplanner/requests/planner_strings.h"
#include "needed_width.h"
#include "settings/auth_record_texts.h"
#include "settings/dui_setting_wnd.h"
#include "settings/setting_wnd_auth_strings.h"
#include "settings/setting_wnd_strings.h"
#include "wlog/wlog.h"

namespace {

namespace ids = setting_wnd_string;

// Keeps the account's authentication options in step in three places:
// model_.permissions.meetingAuths, the items of combo_authlist, and authItemCopies_, whose entries
// the items point to through their tags. FillAuthList builds the items from the model.
// ShowMeetingAuth, which relies on that order, selects the meeting's option or appends it when the
// account lacks it, noting its id in loadedAuthId_. ReadMeetingAuth writes the selection back to
// the model. Handlers for user changes update the domain controls first and fit the window
// afterwards.
constexpr DWORD kEditorStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;

void Show(DuiLib::CControlUI* control, bool visible) {
  if (control != nullptr) control->SetVisible(visible);
}

// Ids that differ only in case count as the same option.
bool SameId(const Brm::CStringT<wchar_t>& a, const Brm::CStringT<wchar_t>& b) {
  return a.CompareNoCase(b.c_str()) == 0;
}

// The tag holds the address of an entry owned by authItemCopies_, so the result is valid only as
// long as that entry lives.
MeetingAuthItem* ItemOption(DuiLib::CControlUI* item) {
  return item != nullptr ? reinterpret_cast<MeetingAuthItem*>(item->GetTag()) : nullptr;
}

}  // namespace

bool CDuiSettingWnd::IsMeetingAuthOffered() const {
  return model_.Gates().IsMeetingAuthSupported();
}

// Null means no list, no selection or an item without a tag. The caller does not own the result,
// and a change made through it reaches the list's copy, not model_.permissions.
MeetingAuthItem* CDuiSettingWnd::GetSelectedAuthItem() const {
  DuiLib::CComboUI* list = controls_.combo_authlist;
  if (list == nullptr) return nullptr;
  const int selected = list->GetCurSel();
  return selected >= 0 ? ItemOption(list->GetItemAt(selected)) : nullptr;
}

void CDuiSettingWnd::ClearAuthList() {
  if (controls_.combo_authlist == nullptr) return;
  // The items go before the copies they point to.
  controls_.combo_authlist->RemoveAll();
  authItemCopies_.clear();
  // The withdrawn option goes with the other items, so its id must not outlive them.
  loadedAuthId_.Empty();
}

void CDuiSettingWnd::FillAuthList() {
  if (!IsMeetingAuthOffered()) return;
  SettingsControls& c = controls_;
  const std::vector<MeetingAuthItem>& options = model_.permissions.meetingAuths;
  const bool on = model_.state.chk_signedinuser;
  if (c.chk_signedinuser != nullptr) {
    c.chk_signedinuser->SetEnabled(!model_.permissions.signedInUsersLocked);
    c.chk_signedinuser->SetCheck(on);
  }
  // A list is worth showing only with a choice to make, so it needs at least two options.
  Show(c.combo_authlist, on && options.size() > 1);
  // A single option has no visible list to name it, so its name goes into the text of the check
  // box.
  if (c.chk_signedinuser != nullptr && options.size() == 1) {
    std::wstring tooltip;
    const std::wstring text = SignedInUsersWithOption(c.chk_signedinuser->GetText().GetData(),
                                                      options.front().authName.c_str(), &tooltip);
    if (!tooltip.empty()) c.chk_signedinuser->SetToolTip(tooltip.c_str());
    c.chk_signedinuser->SetText(text.c_str());
  }
  ClearAuthList();
  if (c.combo_authlist == nullptr) return;
  const MeetingAuthChoice& chosen = model_.state.combo_authlist;
  MeetingAuthItem* selected = nullptr;
  for (const MeetingAuthItem& option : options) {
    // Each copy is allocated on its own, so the addresses kept in the tags stay valid when the
    // vector grows and moves its pointers.
    authItemCopies_.push_back(std::make_unique<MeetingAuthItem>(option));
    auto* item = new DuiLib::CListLabelElementUI();
    item->SetText(option.authName.c_str());
    item->SetTag(reinterpret_cast<UINT_PTR>(authItemCopies_.back().get()));
    c.combo_authlist->Add(item);
    // The first matching id wins. The item was just added, so its index is the count less one.
    if (selected == nullptr && SameId(option.authId, chosen.authId)) {
      selected = authItemCopies_.back().get();
      c.combo_authlist->SelectItem(c.combo_authlist->GetCount() - 1, false, false);
    }
  }
  // A domain option of the meeting keeps the meeting's own domains.
  if (selected != nullptr && selected->authType == 1 && chosen.authType == 1)
    selected->authDomain = chosen.authDomain;
  // Without a match there is no domain option to show, and the whole domain row is hidden.
  const bool domains = selected != nullptr && selected->authType == 1;
  if (domains) UpdateDomainDigest(selected->authDomain.c_str());
  Show(c.panel_domain_editor, domains && on);
  Show(c.domain_digest, domains && on);
  Show(c.link_domain_edit, domains && on);
}

void CDuiSettingWnd::UpdateDomainDigest(const std::wstring& domains) {
  const DomainDigestTexts texts =
      MakeDomainDigest(domains, model_.permissions.signedInUsersLocked, LoadPlannerString(ids::kDomainEdit),
                       LoadPlannerString(ids::kDomainsEdit), LoadPlannerString(ids::kDomainsView));
  SettingsControls& c = controls_;
  if (c.link_domain_edit != nullptr) c.link_domain_edit->SetText(texts.link.c_str());
  if (c.domain_digest != nullptr) c.domain_digest->SetText(texts.digest.c_str());
  // The link's accessible name gets the digest as its prefix. The text is read back from the
  // control, so this has to follow the SetText above.
  if (c.link_domain_edit != nullptr && c.domain_digest != nullptr) {
    if (DuiLib::CAccProxyObject* proxy = c.link_domain_edit->GetAccProxyObject())
      proxy->SetPrefixName(c.domain_digest->GetText().GetData());
  }
}

void CDuiSettingWnd::FitDomainDigest(int clientWidth, int barWidth) {
  SettingsControls& c = controls_;
  const MeetingAuthItem* selected = GetSelectedAuthItem();
  if (c.domain_digest == nullptr || c.panel_domain_editor == nullptr || selected == nullptr ||
      manager_ == nullptr || !c.domain_digest->IsVisible() || !c.panel_domain_editor->IsVisible())
    return;
  // Each fit starts from the whole digest, the one a wider window shows.
  UpdateDomainDigest(selected->authDomain.c_str());
  // Without a known width, the whole digest stays.
  if (clientWidth <= 0) return;
  const int room =
      RoomInRow(c.rootPanel, c.panel_domain_editor, c.domain_digest, manager_, clientWidth - barWidth);
  const std::wstring digest = c.domain_digest->GetText().GetData();
  // DigestFitting judges candidate texts by their width in the digest's own control against the
  // room its row leaves.
  const std::wstring shown = DigestFitting(
      digest, [&](const std::wstring& text) { return TextWidth(c.domain_digest, manager_, text) <= room; });
  if (shown != digest) c.domain_digest->SetText(shown.c_str());
}

void CDuiSettingWnd::UpdateAuthDomainControls() {
  SettingsControls& c = controls_;
  const bool checked = c.chk_signedinuser != nullptr && c.chk_signedinuser->GetCheck();
  const MeetingAuthItem* selected = GetSelectedAuthItem();
  // Without a selected option, the controls keep their present state.
  if (selected == nullptr) return;
  const bool domains = selected->authType == 1;
  if (domains) UpdateDomainDigest(selected->authDomain.c_str());
  Show(c.panel_domain_editor, domains && checked);
  Show(c.domain_digest, domains && checked);
  Show(c.link_domain_edit, domains && checked);
  if (c.panel_auth_deleted_error == nullptr || c.text_auth_deleted_error == nullptr) return;
  const bool replaced = IsLoadedAuthOptionReplaced();
  Show(c.panel_auth_deleted_error, replaced);
  Show(c.text_auth_deleted_error, replaced);
  if (!replaced) return;
  // ShowMeetingAuth appends the withdrawn option after the account's options, so it is looked for
  // in the last place.
  const MeetingAuthItem* withdrawn =
      ItemOption(c.combo_authlist->GetItemAt(c.combo_authlist->GetCount() - 1));
  const std::wstring name = withdrawn != nullptr ? withdrawn->authName.c_str() : L"";
  c.text_auth_deleted_error->SetText(
      FormatPlannerString(LoadPlannerString(ids::kAuthWithdrawn), name).c_str());
}

// True only while the box is checked and another option has taken the place of the withdrawn one.
// With A loaded and B selected it is true; going back to A or clearing the box makes it false.
bool CDuiSettingWnd::IsLoadedAuthOptionReplaced() const {
  const MeetingAuthItem* selected = GetSelectedAuthItem();
  return selected != nullptr && !loadedAuthId_.IsEmpty() && controls_.chk_signedinuser != nullptr &&
         controls_.chk_signedinuser->GetCheck() && !SameId(selected->authId, loadedAuthId_);
}

void CDuiSettingWnd::DropLoadedAuthOption() {
  if (loadedAuthId_.IsEmpty()) return;
  DuiLib::CComboUI* list = controls_.combo_authlist;
  if (list != nullptr && list->GetCount() > 0) {
    const int last = list->GetCount() - 1;
    const MeetingAuthItem* option = ItemOption(list->GetItemAt(last));
    // The id is compared before removal, so an account option in the last place is never taken for
    // the withdrawn one.
    if (option != nullptr && SameId(option->authId, loadedAuthId_)) {
      // The item goes before its copy, because its tag points there. After the pop_back, option
      // must not be used.
      list->RemoveAt(last);
      if (!authItemCopies_.empty() && authItemCopies_.back().get() == option) authItemCopies_.pop_back();
    }
  }
  std::vector<MeetingAuthItem>& options = model_.permissions.meetingAuths;
  for (auto it = options.begin(); it != options.end(); ++it) {
    if (SameId(it->authId, loadedAuthId_)) {
      options.erase(it);
      // The erase invalidates the iterator, so the loop has to end here.
      break;
    }
  }
  // Cleared last, since both searches above compare against it.
  loadedAuthId_.Empty();
}

void CDuiSettingWnd::ShowMeetingAuth() {
  MeetingAuthChoice& chosen = model_.state.combo_authlist;
  // A type of -1 leaves the list and the model untouched.
  if (chosen.authType == -1) return;
  SettingsControls& c = controls_;
  std::vector<MeetingAuthItem>& options = model_.permissions.meetingAuths;
  const bool locked = model_.permissions.signedInUsersLocked;
  // An "any signed-in user" option of the meeting is the account's one.
  if (chosen.authType == 0) {
    for (const MeetingAuthItem& option : options) {
      if (option.authType == 0 && !SameId(option.authId, chosen.authId)) {
        chosen.authId = option.authId;
        break;
      }
    }
  }
  bool found = false;
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (!SameId(options[i].authId, chosen.authId)) continue;
    found = true;
    // The index serves both sequences because FillAuthList adds one item per option in the same
    // order. The bound covers a list with fewer items.
    if (c.combo_authlist != nullptr && i < static_cast<std::size_t>(c.combo_authlist->GetCount()))
      c.combo_authlist->SelectItem(static_cast<int>(i), false, false);
    // Unless the account locks the setting, the meeting's domains replace the option's own, in the
    // model and in the list's copy. The item was selected just above, so GetSelectedAuthItem finds
    // that copy.
    if (!locked && options[i].authType == 1) {
      options[i].authDomain = chosen.authDomain;
      if (MeetingAuthItem* selected = GetSelectedAuthItem()) selected->authDomain = chosen.authDomain;
    }
    break;
  }
  if (!found && model_.state.chk_signedinuser) {
    MeetingAuthItem withdrawn;
    withdrawn.authId = chosen.authId;
    withdrawn.authName = chosen.authName;
    withdrawn.authType = chosen.authType;
    withdrawn.authDomain = chosen.authDomain;
    // Appended to the options and the list alike, so the indexes still agree: after three account
    // options it is number 3 in both.
    options.push_back(withdrawn);
    if (c.combo_authlist != nullptr) {
      authItemCopies_.push_back(std::make_unique<MeetingAuthItem>(withdrawn));
      auto* item = new DuiLib::CListLabelElementUI();
      item->SetText(withdrawn.authName.c_str());
      item->SetTag(reinterpret_cast<UINT_PTR>(authItemCopies_.back().get()));
      c.combo_authlist->Add(item);
      c.combo_authlist->SelectItem(c.combo_authlist->GetCount() - 1, false, false);
    }
    loadedAuthId_ = chosen.authId;
    // FillAuthList may have put a single option's name into the check box. With the withdrawn
    // option there are two, so the plain text returns and the tooltip is emptied.
    if (options.size() > 1 && c.chk_signedinuser != nullptr) {
      c.chk_signedinuser->SetText(LoadPlannerString(ids::kSignedInUsers).c_str());
      c.chk_signedinuser->SetToolTip(L"");
    }
  }
  UpdateAuthDomainControls();
}

// With the box cleared or nothing selected, the model keeps the choice it had.
void CDuiSettingWnd::ReadMeetingAuth() {
  const SettingsControls& c = controls_;
  if (c.chk_signedinuser == nullptr || !c.chk_signedinuser->GetCheck()) return;
  if (const MeetingAuthItem* selected = GetSelectedAuthItem())
    model_.state.combo_authlist = MeetingAuthChoice(*selected);
}

void CDuiSettingWnd::OnSignedInUsersChanged() {
  SettingsControls& c = controls_;
  if (c.chk_signedinuser == nullptr) return;
  const bool checked = c.chk_signedinuser->GetCheck();
  Show(c.combo_authlist, checked && model_.permissions.meetingAuths.size() > 1);
  UpdateAuthDomainControls();
  Show(c.chk_audiowatermark, checked && model_.permissions.audioWatermarkSupported);
  // The relayout and the fit come after the visibility changes, as both depend on what is shown.
  RelayoutMeetingOptions();
  FitWindowToContent();
}

void CDuiSettingWnd::OnAuthOptionChosen() {
  UpdateAuthDomainControls();
  RelayoutMeetingOptions();
  FitWindowToContent();
  const MeetingAuthItem* selected = GetSelectedAuthItem();
  MeetingAuthChoice& chosen = model_.state.combo_authlist;
  // Choosing the option already chosen changes nothing.
  if (selected == nullptr || SameId(selected->authId, chosen.authId)) return;
  ShowPMIChangeReminder(controls_.panel_signedinuser_reminder);
  // Once stored, the same option chosen again stops at the id test above and brings no second
  // reminder.
  chosen = MeetingAuthChoice(*selected);
}

void CDuiSettingWnd::OpenDomainEditor() {
  if (editDomainsWnd_ != nullptr && ::IsWindow(editDomainsWnd_->GetHWND()) &&
      ::IsWindowVisible(editDomainsWnd_->GetHWND())) {
    return;
  }
  const MeetingAuthItem* selected = GetSelectedAuthItem();
  // The editor object is made once and kept. Its window is created again below if it no longer
  // exists.
  if (editDomainsWnd_ == nullptr && selected != nullptr)
    editDomainsWnd_ = std::make_unique<CEditDomainsWnd>(selected->authDomain.c_str(), this);
  if (editDomainsWnd_ == nullptr) return;
  if (!::IsWindow(editDomainsWnd_->GetHWND())) {
    editDomainsWnd_->Create(GetHWND(), LoadPlannerString(ids::kDomainTitle).c_str(), kEditorStyle,
                            WS_EX_WINDOWEDGE, 0, 0, 0, 0, nullptr, 0xFFFFFFFF, nullptr, false);
  }
  if (!::IsWindow(editDomainsWnd_->GetHWND())) {
    WLOG(0) << L"the domain editor could not be created";
    return;
  }
  // A kept editor may still hold the domains of an option selected earlier, so they are set anew
  // at each opening.
  if (selected != nullptr) editDomainsWnd_->SetDomains(selected->authDomain.c_str());
  editDomainsWnd_->CenterWindow();
  ::ShowWindow(editDomainsWnd_->GetHWND(), SW_SHOW);
}

void CDuiSettingWnd::OnDomainsEditDone(const std::wstring& domains) {
  MeetingAuthItem* selected = GetSelectedAuthItem();
  if (selected == nullptr) return;
  // Compared before the old domains are overwritten. A change of case alone is stored but brings
  // no reminder.
  if (selected->authDomain.CompareNoCase(domains.c_str()) != 0)
    ShowPMIChangeReminder(controls_.panel_signedinuser_reminder);
  // Only the list's copy changes here; ReadMeetingAuth carries it into the model's state.
  selected->authDomain = domains.c_str();
  if (controls_.domain_digest != nullptr) UpdateDomainDigest(domains);
  // The new digest, fitted to its row.
  FitWindowToContent();
}
