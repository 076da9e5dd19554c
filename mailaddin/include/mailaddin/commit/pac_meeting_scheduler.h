// CPACMeetingScheduler: writes one of the user's personal audio conferences
// into an appointment: its invitation into the body (a new segment each
// time) and its location text, or else its dial-in line, into the location
// (once). Nothing is sent to the meeting client. A plain member of the
// appointment's customisation object, driven through
// IInternalKivoScheduler; Outlook's user-interface thread only.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <string>

#include "mail_addin_lib.h"
#include "mailaddin/commit/internal_kivo_scheduler.h"
#include "mailaddin/state/pac_info.h"

// Where the scheduler finds the user's conferences: the global state's user
// profile by default (PacConferencesOfProfile).
class IPacConferences {
 public:
  // Has the scheduling component fetch the user profile afresh; false when
  // it could not.
  virtual bool Refresh() = 0;
  // The conferences as last fetched; null when the user has none.
  virtual const mailaddin::PacInfo* Current() = 0;

 protected:
  ~IPacConferences() = default;
};

IPacConferences& PacConferencesOfProfile();

class CPACMeetingScheduler : public IInternalKivoScheduler {
 public:
  // `conferences` is not owned and outlives the scheduler.
  explicit CPACMeetingScheduler(IPacConferences& conferences = PacConferencesOfProfile())
      : conferences_(conferences) {}
  ~CPACMeetingScheduler() = default;
  CPACMeetingScheduler(const CPACMeetingScheduler&) = delete;
  CPACMeetingScheduler& operator=(const CPACMeetingScheduler&) = delete;

  HRESULT Init(IAppointmentService* service) override;
  HRESULT Uninit() override;
  // Writes conference `kind` (0 for the first, 1 for the second) after the
  // profile was refreshed: E_FAIL when it could not be. A conference the
  // user does not have is told with a message and answers S_OK.
  HRESULT OnAttach(int kind) override;
  HRESULT OnDetach() override { return S_FALSE; }
  HRESULT OnChangeSetting() override { return S_FALSE; }
  HRESULT OnCommit() override { return S_FALSE; }
  HRESULT ExecutePreCommand(const wchar_t*) override { return S_FALSE; }

  // Appends `text` to the location after "; " unless the location already
  // holds it, both ends trimmed; an empty text leaves the location alone.
  HRESULT SetPacLocation(const std::wstring& text);

 private:
  IPacConferences& conferences_;
  Microsoft::WRL::ComPtr<IAppointmentService> service_;
};

// Resource strings of the conference messages.
constexpr UINT kPacMessageCaptionId = 101;
constexpr UINT kPacMissingMessageId = 118;
