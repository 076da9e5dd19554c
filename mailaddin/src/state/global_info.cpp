#include "mailaddin/state/global_info.h"

#include <json/value.h>

#include "mailaddin/state/emoji_table.h"
#include "mailaddin/state/kivo_user_profile_proxy.h"
#include "mailaddin/state/pac_info.h"
#include "mailaddin/state/user_profile.h"
#include "platform/com_object.h"
#include "winhelpers/json_text.h"
#include "winhelpers/process.h"
#include "winhelpers/registry.h"
#include "wlog/wlog.h"

namespace {

constexpr wchar_t kComponentModule[] = L"MeetPlanner.dll";
constexpr wchar_t kResourceModule[] = L"koprc.dll";

// The localized word ("or") that joins a dial-in line's last two numbers.
constexpr unsigned kPacConjunctionStringId = 120;

CGlobalInfo* g_instance = nullptr;

// The module's instance, made when the module loads.
CGlobalInfo g_globalInfo;

// A REG_DWORD of the add-in's key; `fallback` when missing or of another
// type.
DWORD ReadAddinDword(HKEY root, const wchar_t* name, DWORD fallback, bool anyView) {
  DWORD value = fallback;
  const int read = anyView ? ReadRegDwordAnyView(root, kAddinRegistryKey, name, &value)
                           : ReadRegDword(root, kAddinRegistryKey, name, &value);
  return read ? value : fallback;
}

}  // namespace

CGlobalInfo::CGlobalInfo() : userProfile_(std::make_unique<CUserProfile>()) {
  g_instance = this;
}

// A proxy still held here at process end is left alone: the component it
// calls may already be gone.
CGlobalInfo::~CGlobalInfo() {
  if (g_instance == this) g_instance = nullptr;
}

CGlobalInfo* CGlobalInfo::Get() {
  return g_instance;
}

const wchar_t* CGlobalInfo::GetResourceModuleName() {
  LoadModule(kResourceModule);
  return kResourceModule;
}

void CGlobalInfo::Init() {
  CAutoFunTrace trace(L"CGlobalInfo::Init");
  // Loaded once: a second start-up (a later connect object) must not free
  // the module under the user-profile object it already serves.
  if (component_.Get() == nullptr) component_.Load(kComponentModule, GetCurrentModuleHandle(), true);
  if (userProfileProxy_ == nullptr) {
    if (FAILED(platform::ComObject<CKivoUserProfileProxy>::CreateObject(&userProfileProxy_))) {
      userProfileProxy_ = nullptr;
      WLOG(0) << L"Init CKivoUserProfileProxy failed.";
      return;
    }
    userProfileProxy_->Init(hostVersion_);
  }
  LoadUserConfig();
  if (!emojiTable_) emojiTable_ = std::make_unique<CEmojiTable>(*this);
}

void CGlobalInfo::Uninit() {
  CAutoFunTrace trace(L"CGlobalInfo::Uninit");
  // Taken out before they go: the component's end may show a message, and
  // a window opened meanwhile runs Init, whose new proxy and table stay.
  platform::ComObject<CKivoUserProfileProxy>* proxy = userProfileProxy_;
  userProfileProxy_ = nullptr;
  std::unique_ptr<CEmojiTable> emojiTable = std::move(emojiTable_);
  pacText_.Empty();
  pacInfo_.reset();
  if (proxy != nullptr) {
    proxy->Uninit();
    proxy->Release();
  }
}

CKivoUserProfileProxy* CGlobalInfo::GetUserProfileProxy() const {
  return userProfileProxy_;
}

void CGlobalInfo::LoadUserConfig() {
  CAutoFunTrace trace(L"CGlobalInfo::LoadUserConfig");
  Brm::CStringT<wchar_t> config;
  if (userProfileProxy_ != nullptr) config = userProfileProxy_->GetUserConfig();
  Json::Value root;
  if (!config.IsEmpty() && winhelpers::ParseJson(winhelpers::ToUtf8(config.c_str()), &root) &&
      root.isObject()) {
    if (root["profile"].isString()) SetProfileText(winhelpers::FromUtf8(root["profile"].asString()));
    if (root["pac"].isString()) SetPacInfo(winhelpers::FromUtf8(root["pac"].asString()));
  }
}

bool CGlobalInfo::RefreshUserProfile() {
  CAutoFunTrace trace(L"CGlobalInfo::RefreshUserProfile");
  if (userProfileProxy_ == nullptr || !userProfileProxy_->StartGet()) return false;
  LoadUserConfig();
  return true;
}

Brm::CStringT<wchar_t> CGlobalInfo::GetProfileProto(const Brm::CStringT<wchar_t>& profileText) {
  Json::Value root;
  if (profileText.IsEmpty() || !winhelpers::ParseJson(winhelpers::ToUtf8(profileText.c_str()), &root) ||
      !root.isObject() || !root["proto"].isString()) {
    return Brm::CStringT<wchar_t>();
  }
  return winhelpers::FromUtf8(root["proto"].asString());
}

void CGlobalInfo::SetProfileText(const Brm::CStringT<wchar_t>& text) {
  if (text == profileText_) return;
  profileText_ = text;
  userOptions_.Parse(profileText_);
  // Merged into the one profile: a record that lacks a field (a partial
  // profile of the client) must not turn a basic user into a paid one.
  userProfile_->ParsePB(GetProfileProto(profileText_));
}

void CGlobalInfo::SetPacInfo(const Brm::CStringT<wchar_t>& text) {
  if (pacInfo_ && text == pacText_) return;
  pacText_ = text;
  pacInfo_.reset();
  if (text.IsEmpty()) return;
  auto parsed = std::make_unique<mailaddin::PacInfo>();
  if (parsed->Parse(text.c_str(), LoadStringById(kPacConjunctionStringId).c_str()))
    pacInfo_ = std::move(parsed);
}

bool CGlobalInfo::HasPacInfo(int index) {
  LoadUserConfig();
  return pacInfo_ != nullptr && index >= 0 &&
         !pacInfo_->GetInvitationText(static_cast<std::size_t>(index)).empty();
}

bool CGlobalInfo::IsAddJoinUrlToLocation() {
  LoadUserConfig();
  bool add = userProfile_->IsAddJoinUrlDefault();
  if (!userProfile_->IsJoinUrlLocked()) ReadDefaultSetting("addJoinUrlToLocation", add);
  return add;
}

bool CGlobalInfo::IsAutoUpdateEnabled() {
  const bool enabled = ReadAddinDword(HKEY_LOCAL_MACHINE, L"autoUpdate", 1, true) != 0 &&
                       ReadAddinDword(HKEY_CURRENT_USER, L"autoUpdate", 1, false) != 0;
  WLOG(2) << (enabled ? L"Enabled auto update" : L"Disabled auto update");
  return enabled;
}

bool CGlobalInfo::IsForcePlaintext() {
  const bool force = ReadAddinDword(HKEY_LOCAL_MACHINE, L"forcePlaintext", 0, true) != 0;
  WLOG(2) << (force ? L"force invite with plain text" : L"invite as Outlook supported");
  return force;
}

bool CGlobalInfo::IsPutInvitationAtTheTop() {
  return ReadAddinDword(HKEY_CURRENT_USER, L"putInvitationAtTheTop", 0, false) != 0;
}

void CGlobalInfo::ReplaceEmoji(Brm::CStringT<wchar_t>& text) {
  if (emojiTable_) emojiTable_->ReplaceEmoji(text);
}
