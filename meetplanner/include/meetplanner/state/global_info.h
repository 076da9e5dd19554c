// CGlobalInfo: the process-wide state of the scheduling component.
//
// It keeps what the meeting client told about the signed-in user (the
// profile text with its parsed configuration and profile, the personal
// audio conference text and record, the schedule-for list), the alternate
// hosts of the commit under way and the GDI+ token of the component's
// windows, and it reads and writes userSetting.json and alternateHosts.json
// in the per-user product folder.
//
// userSetting.json is {"pac", "profile"}. The PAC text lists the participant
// codes of the user's standing audio conferences, which let anyone join
// them, so the file keeps it protected for this Windows user (see
// user_secret.h); a file that still holds it in the clear is read as before.
// The profile text holds no credential and stays as it is. Damaged files
// give the defaults and a log line; a member of another type than expected
// is skipped without losing the others. A file that was not read whole
// (refused by the strict reader, or a member of it skipped) is left on disk
// as it is until there is something new to write, and then kept under
// another name beside the new one.
//
// One instance lives as long as the module; its constructor publishes it.
// Every call comes on the host's user-interface thread.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "brm/text/cstring.h"
#include "meeting.pb.h"
#include "meetplanner/records/person_entry.h"
#include "meetplanner/records/schedule_for_list.h"
#include "meetplanner/records/user_config.h"
#include "meetplanner/records/user_profile.h"
#include "winhelpers/resource_loader.h"

class CGlobalInfo : public CResourceLoader {
 public:
  CGlobalInfo();
  ~CGlobalInfo() override;

  // The published instance, null when there is none.
  static CGlobalInfo* Get();

  // Reads userSetting.json, starts GDI+ and creates the hidden
  // screen-reader announcer (acc_notify.h).
  void Init();
  // Destroys the announcer, writes userSetting.json, drops the PAC record
  // and the schedule-for list and shuts GDI+ down.
  void Uninit();

  // The resource module, loaded ("koprc.dll") on the first call.
  HMODULE GetResourceModule();

  // A new profile reply. A text that is not a JSON object (nested too
  // deep among them) is dropped with a log line, leaving everything as it
  // was, and answers false: the client's answer could not be read. A
  // profile text that differs from a non-empty current one (another user)
  // drops the PAC text first. An empty text leaves the configuration as it
  // was.
  bool SetProfileText(const Brm::CStringT<wchar_t>& text);
  // A new PAC reply; kept only when valid (ReadPacRecord), else emptied.
  void SetPacText(const Brm::CStringT<wchar_t>& text);
  Brm::CStringT<wchar_t> GetProfileText() const { return profileText_; }
  Brm::CStringT<wchar_t> GetPacText() const { return pacText_; }
  const com::quorvex::webapp::proto::Response* GetPacRecord() const { return pacRecord_.get(); }

  // The string member "proto" of a profile text; empty when there is none.
  static Brm::CStringT<wchar_t> ExtractProtoText(const Brm::CStringT<wchar_t>& profileText);
  // {"pac", "profile"} in compact JSON, the texts in the clear: the user
  // configuration handed to the add-in.
  Brm::CStringT<wchar_t> FormatUserSettingJson() const;

  const CUserConfig& GetUserConfig() const { return userConfig_; }
  const CUserProfile& GetUserProfile() const { return userProfile_; }
  CScheduleForList* GetScheduleForList() { return scheduleForList_.get(); }
  void ResetScheduleForList();

  // Fills `hosts` from alternateHosts.json (no file: empty); a damaged file
  // leaves `hosts` as it was.
  void LoadAlternateHosts(std::vector<PersonEntry>& hosts) const;
  void GetRecentAlternateHosts(const std::vector<PersonEntry>& hosts) { recentAlternateHosts_ = hosts; }
  // Appends the recent hosts whose e-mail the file does not hold yet (in
  // any letter case). 0 without recent hosts (the file is not touched), for
  // a damaged file (left as it was) or a failed write; else 1.
  int SaveAlternateHosts();

  // 2 when the meeting client is installed, else 0 (inside a commit, as
  // the commit's one check of the client found it).
  static int GetRequestFormatVersion();
  // Seam for the install check behind GetRequestFormatVersion; null
  // restores ProbeClientIsInstalled. Returns the previous one.
  using ClientInstalledProbe = bool (*)();
  static ClientInstalledProbe SetClientInstalledProbe(ClientInstalledProbe probe);

  // userSetting.json. Read: true when the file was read and applied.
  // Write: false when it failed; a file that the last read could not read
  // whole is left as it is (with a log line, and true) while the profile
  // and PAC texts are still what that read gave, and is set aside
  // (SetAsideProductFile) before anything new is written in its place.
  bool ReadUserSettingFile();
  bool WriteUserSettingFile();

 private:
  Brm::CStringT<wchar_t> profileText_;
  Brm::CStringT<wchar_t> pacText_;
  CUserConfig userConfig_;
  CUserProfile userProfile_;
  std::unique_ptr<com::quorvex::webapp::proto::Response> pacRecord_;
  std::unique_ptr<CScheduleForList> scheduleForList_;
  std::vector<PersonEntry> recentAlternateHosts_;
  // userSetting.json as the last read left it: whether anything stored was
  // not read, and the texts the read gave.
  struct StoredSetting {
    bool unread = false;
    Brm::CStringT<wchar_t> profile;
    Brm::CStringT<wchar_t> pac;
  };
  StoredSetting storedSetting_;
  bool ReadUserSettingMembers(bool* unread);
  // A profile text worth keeping: it parses as a JSON object.
  static bool IsUsableProfileText(const Brm::CStringT<wchar_t>& text);

  ULONG_PTR gdiplusToken_ = 0;
};
