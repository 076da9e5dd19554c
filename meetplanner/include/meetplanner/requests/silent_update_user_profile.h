// CSilentUpdateUserProfile: asks a running meeting client once, without a
// window, for the user's profile and its companions (the same chain as
// CTickGetUserProfile). One instance lives with the global state.
#pragma once

#include "meetplanner/requests/kivo_service_callback.h"

class CSilentUpdateUserProfile : public IKivoServiceCallback {
 public:
  static constexpr int kQueued = 0;
  static constexpr int kNotSent = 2;

  // Asks when the client's window exists.
  void Action();
  int SendGetUserProfileRequest();
  int SendPacRequest();
  int SendScheduleForRequest();
  void KivoFeedback(int type, const wchar_t* text) override;
};
