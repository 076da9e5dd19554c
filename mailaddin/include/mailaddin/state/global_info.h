// CGlobalInfo: the add-in's one process-wide object. It holds the host's
// version, the resource module (as the process's resource loader), the
// loaded scheduling component, the user-profile proxy, the user
// configuration and the emoji table, answers the setting questions from the
// registry and the per-user product folder, shows the add-in's error
// messages by code and runs the update check.
//
// The module's instance is constructed when the module loads; `Init` and
// `Uninit` run as CGlobalStateKeeper decides: at a connect object's
// start-up and when a window opens after the state was let go, and when the
// host's last window closes or the host shuts down. Only the host's
// user-interface thread uses it.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "brm/text/cstring.h"
#include "mailaddin/state/dll_handle.h"
#include "mailaddin/state/user_options.h"
#include "winhelpers/resource_loader.h"

class CEmojiTable;
class CKivoUserProfileProxy;
class CUserProfile;
namespace mailaddin {
class PacInfo;
}
namespace platform {
template <typename T>
class ComObject;
}

// The add-in's key under HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
inline constexpr wchar_t kAddinRegistryKey[] = L"SOFTWARE\\ParlantenMeeting\\OutlookPlugin";

class CGlobalInfo : public CResourceLoader {
 public:
  CGlobalInfo();
  ~CGlobalInfo() override;

  // The module's instance (the one made when the module loaded), or the
  // last one constructed while it lives.
  static CGlobalInfo* Get();

  void SetHostVersion(const Brm::CStringT<wchar_t>& version) { hostVersion_ = version; }
  const Brm::CStringT<wchar_t>& GetHostVersion() const { return hostVersion_; }

  // "koprc.dll", loaded as the resource module on first use.
  const wchar_t* GetResourceModuleName();

  // Loads the scheduling component from the add-in's folder, creates the
  // user-profile proxy, loads the user configuration, makes the emoji table.
  void Init();
  // Releases the proxy, the PAC text and the emoji table; the component
  // stays loaded. An Init run meanwhile (from a message shown as the
  // component ends) makes its own, which stay.
  void Uninit();

  void LoadUserConfig();
  bool RefreshUserProfile();
  // The string member "proto" of a profile JSON text; empty when there is
  // none.
  static Brm::CStringT<wchar_t> GetProfileProto(const Brm::CStringT<wchar_t>& profileText);
  const Brm::CStringT<wchar_t>& GetProfileText() const { return profileText_; }
  const Brm::CStringT<wchar_t>& GetPacText() const { return pacText_; }

  // The user options of the latest profile text (the schedule-for hosts).
  const CUserOptions& GetUserOptions() const { return userOptions_; }
  // The one user profile of the process, into which every profile of the
  // configuration is merged: a field that a later profile lacks keeps the
  // earlier answer (defaults before any). Callers that need it current call
  // LoadUserConfig first.
  const CUserProfile& GetUserProfile() const { return *userProfile_; }
  // The personal audio conferences of the configuration as last loaded; null
  // when it lists none.
  const mailaddin::PacInfo* GetPacInfo() const { return pacInfo_.get(); }
  // Loads the configuration afresh; true when conference `index` (0 or 1)
  // has an invitation text.
  bool HasPacInfo(int index);
  // Loads the configuration afresh: the join link goes into the location as
  // the profile's default says, unless the profile leaves it to the user,
  // whose "addJoinUrlToLocation" of "defaultSetting.json" then decides.
  bool IsAddJoinUrlToLocation();

  bool IsAutoUpdateEnabled();
  bool IsForcePlaintext();
  bool IsPutInvitationAtTheTop();

  // The boolean member `name` of "defaultSetting.json"; `value` stays as it
  // came when the file, the member or its type is missing.
  void ReadDefaultSetting(const char* name, bool& value);

  // The SMTP addresses cached for an Exchange address in "ex2smtp.json".
  bool ReadEx2SmtpCache(const Brm::CStringT<wchar_t>& exchangeAddress,
                        std::vector<Brm::CStringT<wchar_t>>& smtpAddresses);
  // Replaces the entry of one Exchange address, keeping every other one. A
  // file that does not parse is never rewritten (false).
  bool WriteEx2SmtpCache(const Brm::CStringT<wchar_t>& exchangeAddress,
                         const std::vector<Brm::CStringT<wchar_t>>& smtpAddresses);

  void ReplaceEmoji(Brm::CStringT<wchar_t>& text);

  // A message box with the text of an error code; nothing for code 0.
  void PopupError(int code);

  // Starts the launcher's update check at most once a day, when automatic
  // updates are enabled.
  void CheckForUpdateDaily();
  // Starts the launcher's update check now; `prompt` also has it tell the
  // user when no update exists.
  void StartCheckForUpdate(bool prompt);

  CKivoUserProfileProxy* GetUserProfileProxy() const;
  const CDLLHandle& GetComponentModule() const { return component_; }

 private:
  void SetProfileText(const Brm::CStringT<wchar_t>& text);
  void SetPacInfo(const Brm::CStringT<wchar_t>& text);

  Brm::CStringT<wchar_t> hostVersion_;
  Brm::CStringT<wchar_t> profileText_;
  Brm::CStringT<wchar_t> pacText_;
  CUserOptions userOptions_;                     // parsed from profileText_
  std::unique_ptr<CUserProfile> userProfile_;    // every profile text merged, never replaced
  std::unique_ptr<mailaddin::PacInfo> pacInfo_;  // parsed from pacText_; null when it lists none
  CDLLHandle component_;
  platform::ComObject<CKivoUserProfileProxy>* userProfileProxy_ = nullptr;  // one reference
  std::unique_ptr<CEmojiTable> emojiTable_;
};

namespace mailaddin {

// Seams (each setter takes the new function, null restores the system's
// own, and returns the one it replaced).

// Shows a message box: MessageBoxW by default.
using MessageBoxShower = int (*)(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
MessageBoxShower SetMessageBoxShower(MessageBoxShower shower);

// The current UTC time in seconds since 1970: GetUtcNowUnixTime by default.
using UnixClock = LONGLONG (*)();
UnixClock SetUnixClock(UnixClock clock);

// The check of the launcher before it is started, on the file held open
// against writes: its Authenticode signature by the product's publisher by
// default.
using LauncherVerifier = bool (*)(const wchar_t* path, HANDLE lockedFile);
LauncherVerifier SetLauncherVerifier(LauncherVerifier verifier);

// The folder the launcher is started from, for an add-in in `moduleFolder`:
// the folder with every "\x64" removed.
Brm::CStringT<wchar_t> LauncherFolder(const Brm::CStringT<wchar_t>& moduleFolder);

enum class LaunchResult { kStarted, kRefused, kNotStarted };

// Opens `folder`\AddinStarter.exe against writes, verifies it through that
// handle and starts that same file with "/CheckForUpdate" (and
// " /PromptUpToDate" when `prompt`), the folder as working folder; the file
// stays locked until it has been started.
LaunchResult StartLauncher(const Brm::CStringT<wchar_t>& folder, bool prompt);

}  // namespace mailaddin
