// CTickGetUserProfile: fetches the signed-in user's profile (reply 6) and
// after it the personal-audio-conference information (reply 9) and the
// schedule-for information (reply 11), each only when the client offers it;
// or, in audio-conference mode, starts with the audio-conference request.
// The results go into the global state.
#pragma once

#include <cstdint>
#include <string>

#include "meetplanner/requests/tick_dlg.h"

class CTickGetUserProfile : public CTickDlg {
 public:
  // Sender results.
  static constexpr int kQueued = 0;
  static constexpr int kNotSent = 1;

  void SetMode(bool audioConference) { audioConferenceMode_ = audioConference; }
  INT_PTR Action(HWND parent) override;
  void KivoFeedback(int type, const wchar_t* text) override;

  int SendProfileRequest();
  int SendPacRequest();
  int SendScheduleForRequest();

  // Whether a reply 9 reached any request object of this process.
  static bool& PacReplySeen();
  // Whether the client's profile reply could not be read (it ended the
  // fetch, and the state kept what it had).
  bool ProfileReplyUnreadable() const { return profileReplyUnreadable_; }
  // Whether the profile request never reached the client (not installed,
  // or its send failed); the user was told why.
  bool ProfileRequestUnsent() const { return profileRequestUnsent_; }

 private:
  // Queues `text` when the installed client offers `offer`.
  int SendOfferedRequest(int channel, const wchar_t* text, std::uint32_t offer);

  std::wstring profileAtStart_;
  std::wstring pacAtStart_;
  bool audioConferenceMode_ = false;
  bool profileReplyUnreadable_ = false;
  bool profileAnswered_ = false;
  bool profileRequestUnsent_ = false;
};
