// IInternalKivoScheduler: how an appointment's customisation object drives
// the schedulers it holds (the online-meeting scheduler proxy and the
// personal-audio-conference scheduler).
//
// Add-in internal: no IID, not reachable through QueryInterface, called
// through the virtual table only, on the host's user-interface thread. The
// implementing objects are COM objects whose lifetime their reference count
// owns, so the interface is never deleted through.
#pragma once

#include <windows.h>

struct IAppointmentService;

// What the customisation object hears from its meeting scheduler between
// its own calls.
class IApptMeetingListener {
 public:
  // The item came to hold a meeting: one the client made after the user
  // stopped waiting for it, kept as a meeting made without its text.
  virtual void OnMeetingKept() = 0;

 protected:
  ~IApptMeetingListener() = default;
};

class IInternalKivoScheduler {
 public:
  // Keeps the appointment's service (the result is not used by callers).
  virtual HRESULT Init(IAppointmentService* service) = 0;
  virtual HRESULT Uninit() = 0;
  // `kind`: the personal-audio-conference index (0 or 1) for that
  // scheduler; the meeting scheduler ignores it. E_ABORT: the user
  // cancelled.
  virtual HRESULT OnAttach(int kind) = 0;
  virtual HRESULT OnDetach() = 0;
  virtual HRESULT OnChangeSetting() = 0;
  // For the host's write and send of the item: a negative result makes the
  // caller cancel them; kCommittedWithoutMeetingText cancels the send only;
  // any other result lets them go on.
  virtual HRESULT OnCommit() = 0;
  virtual HRESULT ExecutePreCommand(const wchar_t* command) = 0;
  // `listener` (not owned; null: none) is told until Uninit. Only the
  // meeting scheduler has anything to tell.
  virtual void SetListener(IApptMeetingListener* /*listener*/) {}

 protected:
  ~IInternalKivoScheduler() = default;
};
