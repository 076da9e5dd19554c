/*
 * Gives the settings window's controls the names a screen reader speaks, so that a bare choice
 * such as an audio radio button is heard together with the title of its group. Two rule tables
 * pair a control with the source of its name; each rule is resolved against the paint manager's
 * controls and written to one part of the control's accessibility proxy. The join-before-host box
 * and its time list name each other and change with the list's visibility, so they have a function
 * of their own that must run again after such a change. The passcode box answers its name query
 * itself. The window's methods at the end pass in its paint manager and the planner's string
 * loader.
 */
#include "settings/setting_wnd_names.h"

#include <duilib/accessibility/acc_proxy_object.h>
#include <duilib/controls/control_ui.h>
#include <duilib/window/notify_ui.h>
#include <duilib/window/paint_manager_ui.h>

#include "meetplanner/requests/planner_strings.h"
#include "settings/dui_setting_wnd.h"

namespace {

using DuiLib::CAccProxyObject;
using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::CPaintManagerUI;
using DuiLib::TNotifyUI;

// The part of the proxy's name a rule fills. Prefix and suffix go with the text the control has
// itself; the display name serves controls whose name is given whole.
enum class NamePart { kDisplay, kPrefix, kSuffix };

// Where a name comes from: a string of the resource module, or the texts
// of one or two controls read one after the other, a blank between them.
struct NameRule {
  const wchar_t* control;
  NamePart part;
  // Zero means no resource string: the name is then built from the two texts below. Any other
  // value wins, and the texts are not looked at.
  unsigned stringId;
  // Names of the controls whose text is borrowed, not the text itself. Either may be null and then
  // adds nothing.
  const wchar_t* firstText;
  const wchar_t* secondText;
};

// With a group titled "Video" and a row titled "Host", the radiobtn_hostvideoon rule yields the
// prefix "Video Host", which tells its On apart from the attendees' On.
const NameRule kRules[] = {
    {L"lb_needUpgrade", NamePart::kDisplay, 152, nullptr, nullptr},
    {L"new_meetingid", NamePart::kPrefix, 0, L"group_meetingidOption", nullptr},
    {L"personal_meetingid", NamePart::kPrefix, 0, L"group_meetingidOption", nullptr},
    {L"edit_pwd", NamePart::kPrefix, 0, L"chk_password", nullptr},
    {L"lb_passwordhelp", NamePart::kDisplay, 242, nullptr, nullptr},
    {L"radiobtn_hostvideoon", NamePart::kPrefix, 0, L"group_videoOption", L"lb_videooptionhosttitle"},
    {L"radiobtn_hostvideooff", NamePart::kPrefix, 0, L"group_videoOption", L"lb_videooptionhosttitle"},
    {L"radiobtn_attendeevideoon", NamePart::kPrefix, 0, L"group_videoOption", L"lb_videooptionattendeetitle"},
    {L"radiobtn_attendeevideooff", NamePart::kPrefix, 0, L"group_videoOption",
     L"lb_videooptionattendeetitle"},
    {L"radiobtn_audio_telephony", NamePart::kPrefix, 0, L"group_audioOption", nullptr},
    {L"radiobtn_audio_voip", NamePart::kPrefix, 0, L"group_audioOption", nullptr},
    {L"radiobtn_audio_both", NamePart::kPrefix, 0, L"group_audioOption", nullptr},
    {L"radiobtn_audio_3rd", NamePart::kPrefix, 0, L"group_audioOption", nullptr},
    {L"radiotsp_audio_telephony", NamePart::kPrefix, 0, L"group_audioOption", nullptr},
    {L"combo_tsp", NamePart::kPrefix, 0, L"group_audioOption", nullptr},
    // The list the audio choices stand in has no text of its own.
    {L"audioLayout", NamePart::kDisplay, 0, L"group_audioOption", nullptr},
    {L"edit_3rdPartyAudio", NamePart::kPrefix, 0, L"radiobtn_audio_3rd", nullptr},
};

// Applied after the join-before-host names have been set. The two lists with a string id take
// their prefix from the resources, not from a label in the window.
const NameRule kLaterRules[] = {
    {L"combo_schedulefor", NamePart::kPrefix, 178, nullptr, nullptr},
    {L"combo_inviteLanguage", NamePart::kPrefix, 188, nullptr, nullptr},
    {L"radiobtn_local_record", NamePart::kPrefix, 0, L"chk_auto_record", nullptr},
    {L"radiobtn_cloud_record", NamePart::kPrefix, 0, L"chk_auto_record", nullptr},
    {L"txt_publicEvent", NamePart::kSuffix, 177, nullptr, nullptr},
    {L"combo_authlist", NamePart::kPrefix, 0, L"chk_signedinuser", nullptr},
    // The close box shows a mark, no text: its name is the string alone.
    {L"icon_disablepmi_warning_close", NamePart::kDisplay, 256, nullptr, nullptr},
};

// Null when the layout has no such control or the control has no proxy; callers test for both at
// once.
CAccProxyObject* ProxyOf(CPaintManagerUI& manager, const wchar_t* name) {
  CControlUI* control = manager.FindControl(name);
  return control ? control->GetAccProxyObject() : nullptr;
}

// Reads the text as it stands now, so a name built from it has to be set again if that text
// changes. A null name or an absent control gives an empty text.
CDuiString TextOf(CPaintManagerUI& manager, const wchar_t* name) {
  CControlUI* control = name ? manager.FindControl(name) : nullptr;
  return control ? control->GetText() : CDuiString();
}

// Two texts read as words: a blank between them when both are there.
CDuiString Joined(CDuiString first, const CDuiString& second) {
  // "Video" and "Host" give "Video Host", while "Video" and an empty text give "Video" with no
  // trailing blank.
  if (!first.IsEmpty() && !second.IsEmpty()) first += L" ";
  first += second;
  return first;
}

// Writes the one part named and leaves the proxy's other two as they are.
void SetName(CAccProxyObject* proxy, NamePart part, const wchar_t* text) {
  switch (part) {
    case NamePart::kDisplay:
      proxy->SetDisplayName(text);
      break;
    case NamePart::kPrefix:
      proxy->SetPrefixName(text);
      break;
    case NamePart::kSuffix:
      proxy->SetSuffixName(text);
      break;
  }
}

void Apply(CPaintManagerUI& manager, const SettingsStringLoader& loadString, const NameRule& rule) {
  CAccProxyObject* proxy = ProxyOf(manager, rule.control);
  // A rule whose control is absent is skipped, so one table can serve layouts that lack some of
  // the controls.
  if (!proxy) return;
  if (rule.stringId != 0) {
    // An empty loader gives an empty name here instead of a call through nothing. The local keeps
    // the characters alive while SetName uses the pointer.
    const Brm::CStringT<wchar_t> text = loadString ? loadString(rule.stringId) : Brm::CStringT<wchar_t>();
    SetName(proxy, rule.part, text.c_str());
    return;
  }
  SetName(proxy, rule.part,
          Joined(TextOf(manager, rule.firstText), TextOf(manager, rule.secondText)).GetData());
}

}  // namespace

// Expects the layout to be built, since both the controls and the texts they borrow are looked up
// by name at this moment.
void SetAccessibleNames(CPaintManagerUI& manager, const SettingsStringLoader& loadString) {
  for (const NameRule& rule : kRules) Apply(manager, loadString, rule);
  UpdateJbhAccessibleNames(manager);
  for (const NameRule& rule : kLaterRules) Apply(manager, loadString, rule);
  // The domain link is read with the domains it edits, when both are there.
  if (manager.FindControl(L"domain_digest") != nullptr) {
    // Built only when domain_digest exists: applied without it, the rule would set the link's
    // prefix to an empty text.
    const NameRule link = {L"link_domain_edit", NamePart::kPrefix, 0, L"domain_digest", nullptr};
    Apply(manager, loadString, link);
  }
}

// Returns true for every query_acc_name message, also where the buffer is left untouched, and
// false for other messages. Only edit_pwd gets a name written here.
bool AnswerAccNameQuery(TNotifyUI& msg) {
  if (msg.sType != L"query_acc_name") return false;
  // lParam carries the address of the caller's buffer and wParam its size in characters. The copy
  // below ends with a null within that size: a size of 10 takes at most 9 characters of the name.
  if (msg.pSender == nullptr || msg.pSender->GetName() != L"edit_pwd" || msg.lParam == 0 || msg.wParam == 0)
    return true;
  CAccProxyObject* proxy = msg.pSender->GetAccProxyObject();
  if (proxy == nullptr) return true;
  // The toolkit would read the edit's text after its prefix: the passcode
  // is the box's value, never part of its name.
  const CDuiString name = Joined(proxy->GetPrefixName(), proxy->GetSuffixName());
  ::lstrcpynW(reinterpret_cast<wchar_t*>(msg.lParam), name.GetData(), static_cast<int>(msg.wParam));
  return true;
}

// Depends on the list's visibility and on the box's present text, so it has to follow any change
// of either; SetMoreOptionsExpanded calls it after both.
void UpdateJbhAccessibleNames(CPaintManagerUI& manager) {
  CAccProxyObject* box = ProxyOf(manager, L"chk_joinbeforehost");
  CControlUI* time = manager.FindControl(L"combo_jbhtime");
  if (time != nullptr && time->IsVisible()) {
    const CDuiString boxText = TextOf(manager, L"chk_joinbeforehost");
    const CDuiString timeText = time->GetText();
    const CDuiString labelText = TextOf(manager, L"lb_jhbbeforestart");
    // With "5" chosen and a label reading "minutes before", the box's suffix becomes "5 minutes
    // before", so the box is heard with the time it implies.
    if (box) box->SetSuffixName(Joined(timeText, labelText).GetData());
    if (CAccProxyObject* timeProxy = time->GetAccProxyObject()) {
      timeProxy->SetPrefixName(boxText.GetData());
      timeProxy->SetSuffixName(labelText.GetData());
    }
  } else if (box) {
    // Clears the suffix left from when the list was shown; otherwise the box would still be read
    // with a time the window no longer offers.
    box->SetSuffixName(L"");
  }
}

void SetJoinBeforeHostText(CPaintManagerUI& manager, const SettingsStringLoader& loadString,
                           bool withTimeChoice) {
  CControlUI* box = manager.FindControl(L"chk_joinbeforehost");
  // With no loader the box keeps the text it has.
  if (!box || !loadString) return;
  box->SetText(loadString(withTimeChoice ? 259 : 223).c_str());
}

void CDuiSettingWnd::InitAccessibleNames() {
  if (manager_ == nullptr) return;
  SetAccessibleNames(*manager_,
                     [](unsigned id) { return Brm::CStringT<wchar_t>(LoadPlannerString(id).c_str()); });
}

void CDuiSettingWnd::UpdateJbhAccessibleNames() {
  // The leading colons pick the free function. Without them the name would find this member, which
  // takes no argument.
  if (manager_ != nullptr) ::UpdateJbhAccessibleNames(*manager_);
}
