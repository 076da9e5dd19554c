// CKivoAppt: the customisation object of one attached appointment, made by
// its appointment service and introduced to it with ICustAdviser::Advise.
// It owns the appointment's meeting logic: an online-meeting scheduler and
// a personal-audio-conference scheduler. It keeps the appointment's status
// (0 an occurrence of a scheduled series, 1 no meeting, 2 a meeting
// attached), shows the appointment ribbon's buttons by it, runs their
// commands, and answers the appointment manager's commit, delete and
// pre-command events. Outlook's user-interface thread only.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <json/value.h>

#include <memory>
#include <string>

#include "mail_addin_lib.h"
#include "mailaddin/appointment/appt_ribbon_state.h"
#include "mailaddin/appointment/kivo_appt_environment.h"
#include "mailaddin/startup/cust_dispatch.h"
#include "mailaddin/startup/cust_interfaces.h"
#include "platform/com_object.h"
#include "platform/dual_dispatch.h"

class CKivoAppt : public platform::ComObjectRoot,
                  public platform::DualDispatch<IKivoAppt>,
                  public CustDispatch<ICustAdviser>,
                  public CustDispatch<ICustCtrl>,
                  public CustDispatch<ICustAppt>,
                  public IApptMeetingListener {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CKivoAppt, IKivoAppt>(), platform::Implements<CKivoAppt, IDispatch, IKivoAppt>(),
        platform::Implements<CKivoAppt, ICustAdviser>(), platform::Implements<CKivoAppt, ICustCtrl>(),
        platform::Implements<CKivoAppt, ICustAppt>()};
    return kTable;
  }

  CKivoAppt();
  ~CKivoAppt();

  // ICustAdviser: `service` is the appointment's service (IAppointmentService).
  STDMETHODIMP UnAdvise() override;
  STDMETHODIMP Advise(IDispatch* service) override;

  // ICustCtrl
  STDMETHODIMP OnDefaultAction(BSTR controlId) override;
  STDMETHODIMP GetVisible(BSTR controlId, VARIANT_BOOL* visible) override;

  // ICustAppt
  STDMETHODIMP OnCommit() override;
  STDMETHODIMP OnDelete() override;
  STDMETHODIMP ExecutePreCommand(BSTR command) override;

  int Status() const { return status_; }

 private:
  // IApptMeetingListener: the item now holds a meeting.
  void OnMeetingKept() override;

  void UpdateStatus(int status);
  bool ComputeScheduleForOwner();
  HRESULT RunCommand(const std::wstring& name);
  // Deletes the item's meeting (Cancel, or the item deleted).
  HRESULT DetachMeeting();
  IInternalKivoScheduler* Meeting() { return meeting_ ? &meeting_->Scheduler() : nullptr; }
  IInternalKivoScheduler* Pac() { return pac_ ? &pac_->Scheduler() : nullptr; }

  std::unique_ptr<IApptScheduler> meeting_;
  std::unique_ptr<IApptScheduler> pac_;
  bool scheduleForOwner_ = false;
  int status_ = kApptNoMeeting;
  Json::Value visibility_;                     // null until the first update
  Microsoft::WRL::ComPtr<IDispatch> service_;  // the appointment service, from Advise
};
