/*
 * Holds the add-in's signed-in state for the rest of the code, which reaches it through one shared
 * pointer. Init loads the stored settings, then starts GDI+ and accessibility notification; Uninit
 * undoes this and writes the settings back. A new profile text is checked before it replaces the
 * old one, and the parsed config and profile are rebuilt from it. The pac text and its parsed
 * record change together.
 */
#include "meetplanner/state/global_info.h"

#include <windows.h>

#include <gdiplus.h>

#include "meetplanner/records/pac_record.h"
#include "meetplanner/requests/client_offers.h"
#include "meetplanner/windows/acc_notify.h"
#include "meetplanner/windows/kp_picture.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

namespace {

// Not owned: it points to the object constructed last, and is null before the first one and after
// that one is destroyed.
CGlobalInfo* g_instance = nullptr;

// The answer a commit already holds: the format of its request follows the
// same install check as its profile request, not a fresh search.
CGlobalInfo::ClientInstalledProbe g_installedProbe = &ProbeClientIsInstalled;

}  // namespace

CGlobalInfo::CGlobalInfo() {
  g_instance = this;
}

CGlobalInfo::~CGlobalInfo() {
  if (g_instance == this) g_instance = nullptr;
}

CGlobalInfo* CGlobalInfo::Get() {
  return g_instance;
}

void CGlobalInfo::Init() {
  ReadUserSettingFile();
  // A zero token means GDI+ is not running, and Uninit then skips the shutdown.
  gdiplusToken_ = 0;
  Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr) != Gdiplus::Ok) {
    WLOG(0) << L"GdiplusStartup failed";
    gdiplusToken_ = 0;
  }
  CPluginAccNotifyCenter::Instance().AccInitNotification();
}

void CGlobalInfo::Uninit() {
  CPluginAccNotifyCenter::Instance().AccUninitNotification();
  WriteUserSettingFile();
  pacRecord_.reset();
  scheduleForList_.reset();
  // The skin pictures hold GDI+ images: they go while GDI+ still runs.
  CPictureCache::Instance().Clear();
  if (gdiplusToken_ != 0) {
    Gdiplus::GdiplusShutdown(gdiplusToken_);
    gdiplusToken_ = 0;
  }
}

// Loads the library on first use. If no module is held after a failed load, the result is null and
// the next call tries again.
HMODULE CGlobalInfo::GetResourceModule() {
  if (!GetModule()) LoadModule(L"koprc.dll");
  return GetModule();
}

bool CGlobalInfo::IsUsableProfileText(const Brm::CStringT<wchar_t>& text) {
  Json::Value profile;
  return winhelpers::ParseJson(winhelpers::ToUtf8(text.c_str()), &profile) && profile.isObject();
}

// Returns false, with nothing changed, for a text that is no JSON object. An empty text is
// accepted and clears the profile text but keeps the pac, as does the first profile set when none
// was held.
bool CGlobalInfo::SetProfileText(const Brm::CStringT<wchar_t>& text) {
  // Checked before it is kept: a kept text goes to userSetting.json and to
  // the add-in, and is read again at every start.
  if (!text.IsEmpty() && !IsUsableProfileText(text)) {
    WLOG(0) << L"a profile reply that is no JSON object was dropped; size " << text.GetLength();
    return false;
  }
  // Another profile is another user, whose conferences these are not.
  if (!text.IsEmpty() && !profileText_.IsEmpty() && text.Compare(profileText_.c_str()) != 0) {
    SetPacText(Brm::CStringT<wchar_t>());
  }
  profileText_ = text;
  userConfig_.ParseFromJson(profileText_);
  const Brm::CStringT<wchar_t> proto = ExtractProtoText(profileText_);
  if (!proto.IsEmpty()) userProfile_.ParseFromBase64(proto);
  return true;
}

// Keeps text and record in step: a text that cannot be read leaves the text empty and the record
// null, so callers must expect a null record.
void CGlobalInfo::SetPacText(const Brm::CStringT<wchar_t>& text) {
  pacRecord_ = std::make_unique<com::quorvex::webapp::proto::Response>();
  if (ReadPacRecord(text, pacRecord_.get())) {
    pacText_ = text;
  } else {
    pacText_.Empty();
    pacRecord_.reset();
  }
}

Brm::CStringT<wchar_t> CGlobalInfo::ExtractProtoText(const Brm::CStringT<wchar_t>& profileText) {
  Json::Value profile;
  if (profileText.IsEmpty() || !winhelpers::ParseJson(winhelpers::ToUtf8(profileText.c_str()), &profile)) {
    return Brm::CStringT<wchar_t>();
  }
  return winhelpers::JsonWideString(profile, "proto");
}

// Here the pac goes in as plain text, while WriteUserSettingFile passes it through
// ProtectUserSecret first.
Brm::CStringT<wchar_t> CGlobalInfo::FormatUserSettingJson() const {
  Json::Value setting(Json::objectValue);
  setting["pac"] = winhelpers::ToUtf8(pacText_.c_str());
  setting["profile"] = winhelpers::ToUtf8(profileText_.c_str());
  return winhelpers::FromUtf8(winhelpers::WriteCompactJson(setting));
}

void CGlobalInfo::ResetScheduleForList() {
  scheduleForList_ = std::make_unique<CScheduleForList>();
}

int CGlobalInfo::GetRequestFormatVersion() {
  return g_installedProbe() ? 2 : 0;
}

// Null puts the default probe back. The previous probe is returned so that a caller can restore
// it.
CGlobalInfo::ClientInstalledProbe CGlobalInfo::SetClientInstalledProbe(ClientInstalledProbe probe) {
  const ClientInstalledProbe previous = g_installedProbe;
  g_installedProbe = probe ? probe : &ProbeClientIsInstalled;
  return previous;
}
