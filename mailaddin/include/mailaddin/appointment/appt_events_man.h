// CApptEventsMan: the appointments the add-in works on. Attaching an
// appointment makes its item-event sink (CMyApptEvents) and its appointment
// service, whose customisation object (CKivoAppt) holds the meeting logic;
// every appointment-level event is routed to that customisation object.
// Appointments whose inspector closed are detached a second later (timer
// 200), never while selected in an explorer; automatic commands of a
// newly opened appointment run 10 ms after its Open event (timer 202), out
// of the host's event call. One per process, never destroyed; Outlook's
// user-interface thread only.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "bridge/my_timer.h"
#include "mailaddin/startup/addin_parts.h"
#include "platform/com_object.h"

class CMyApptEvents;

// What the manager and its item sinks need of the rest of the add-in:
// making and ending an appointment's service (CAppointmentService), asking
// it for its customisation object, the appointments selected in the
// explorers (CExpEventsMan), an item's Outlook user properties
// (CApptHelper), the daily update check and whether the scheduling
// component is loaded (CGlobalInfo). The add-in's start-up gives the
// manager its links.
class IApptManagerLinks {
 public:
  virtual ~IApptManagerLinks() = default;
  // A new service for `appointment`, its Init run.
  virtual HRESULT CreateApptService(IDispatch* appointment, IUnknown** service) = 0;
  virtual void UninitApptService(IUnknown* service) = 0;
  // Whether the service holds this very item object.
  virtual bool IsSameItem(IUnknown* service, IDispatch* appointment) = 0;
  virtual HRESULT GetCustObj(IUnknown* service, IUnknown** custObj) = 0;
  // The appointments selected in all explorers, one reference each.
  virtual void GetSelectedAppts(std::vector<Microsoft::WRL::ComPtr<IDispatch>>* appointments) = 0;
  // The text of the item's Outlook user property `name`; empty when absent.
  virtual std::wstring GetUserPropertyText(IDispatch* appointment, const wchar_t* name) = 0;
  virtual void CheckForUpdateDaily() = 0;
  // False when MeetPlanner could not be loaded: no meeting can be committed.
  virtual bool IsSchedulerLoaded() = 0;
  // Tells the user that meetings cannot be updated without MeetPlanner.
  virtual void ShowSchedulerMissing() = 0;
};

class CApptEventsMan : public CMyTimer<CApptEventsMan>, public IApptManagerPart {
 public:
  static constexpr UINT_PTR kDetachTimer = 200;
  static constexpr UINT kDetachDelayMs = 1000;
  static constexpr UINT_PTR kPreCommandTimer = 202;
  static constexpr UINT kPreCommandDelayMs = 10;

  // `links` is not owned and outlives the manager.
  explicit CApptEventsMan(IApptManagerLinks* links);
  ~CApptEventsMan() override;

  LRESULT OnTimer(UINT msg, WPARAM id, LPARAM lParam, BOOL& handled) override;

  HRESULT OnAttachAppt(IDispatch* appointment) override;
  HRESULT OnAttachOpenAppt(IDispatch* appointment) override;
  bool IsAttached(IDispatch* appointment);

  HRESULT DispatchGetVisibleToAppointment(IDispatch* appointment, BSTR controlId, VARIANT_BOOL* visible);
  HRESULT DispatchDefaultActionToAppointment(IDispatch* appointment, BSTR controlId);
  HRESULT DispatchCommitEventToAppointment(IDispatch* appointment);
  HRESULT DispatchDeleteEventToAppointment(IDispatch* appointment);
  HRESULT DispatchPreCommandToAppointment(IDispatch* appointment, const std::wstring& command);

  // Runs the command for the appointment 10 ms from now; a later post
  // within that time replaces it.
  void PostDispatchPreCommandToAppointment(IDispatch* appointment, const std::wstring& command);
  // Detaches closed appointments 1000 ms from now (a later post restarts
  // the delay).
  void PostDetachClosedAppts();
  // An appointment's inspector closed: its detach is posted.
  void OnApptClosed();

  void SetPendingType(int type) { pendingType_ = type; }
  int GetPendingType() const { return pendingType_; }

  void DetachClosedAppts();
  void DetachAllOccurences(IDispatch* master);

  IApptManagerLinks* links() const { return links_; }

  // Whether a failed commit or delete must cancel the host's save, send or
  // delete. Without MeetPlanner every commit fails: the user is told once
  // (for the process) and the host goes on, so that meeting appointments
  // can still be saved, sent and deleted.
  bool ShouldCancelOnFailure(HRESULT result);

  // For tests and the log: how many sinks and services are attached.
  size_t SinkCount() const { return sinks_.size(); }
  size_t ServiceCount() const { return services_.size(); }

 private:
  // Makes the appointment's sink and service; the sink, null when it could
  // not be made.
  CMyApptEvents* Attach(IDispatch* appointment);
  IUnknown* FindService(IDispatch* appointment);
  template <typename Interface>
  Microsoft::WRL::ComPtr<Interface> CustObjOf(IDispatch* appointment);
  void DetachSink(size_t index);
  void LogRemaining();

  IApptManagerLinks* links_;                                                       // not owned
  std::vector<Microsoft::WRL::ComPtr<platform::ComObject<CMyApptEvents>>> sinks_;  // in attach order
  std::vector<Microsoft::WRL::ComPtr<IUnknown>> services_;                         // in attach order
  Microsoft::WRL::ComPtr<IDispatch> pendingItem_;
  std::wstring pendingCommand_;
  int pendingType_ = 0;  // AUTO_SCHEDULE_MEETING_TYPE
  bool schedulerMissingShown_ = false;
};
