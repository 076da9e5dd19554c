// CKivoSchedulerProxy: stands between one open appointment and the
// scheduling component's scheduler object. It hands the component the
// meeting key and the appointment information, lets it commit or delete the
// online meeting, and writes the result back through the appointment
// service: the invitation in the body, the join link in the location, the
// subject when empty, and the stored values pmMeetingKey, pmInfo and
// pmMeeingLink. It also decides, when the item is saved or sent, whether the
// meeting must be updated.
//
// One proxy per attached appointment, made by the appointment's
// customisation object, `Init` right after construction and `Uninit` at
// detach. Host user-interface thread only. Commit and Delete run modal
// windows inside the component, so host events may arrive during them: the
// proxy's state is consistent before each of those calls.
//
// What stays untouched on failure: a cancelled or failed commit, a delete
// that does not answer S_OK and a commit whose meeting record cannot be had
// leave the item, its body and its stored values as they were. The one
// exception is a new meeting that the client made but whose text never came
// (it died, the user stopped waiting, or its record cannot be read): the
// item keeps its key, and the next save or Add, also after the item was
// closed and opened again, updates that meeting and writes it instead of
// making another; until then a send is cancelled, since the invitation
// would go out without the meeting. A new meeting that the client makes
// after the user stopped waiting for it reaches the proxy through the
// component's sink (Notify MEETING_MADE_LATE): an item that holds no
// meeting and is still shown in its inspector keeps it the same way, and the
// listener hears of it.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <json/value.h>

#include <string>

#include "kivo_scheduler_lib.h"
#include "mail_addin_lib.h"
#include "mailaddin/commit/internal_kivo_scheduler.h"
#include "platform/com_object.h"

class CMeetingInfo;

class CKivoSchedulerProxy : public platform::ComObjectRoot,
                            public IKivoSchedulerProxy,
                            public IKivoSchedulerSink,
                            public IInternalKivoScheduler {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CKivoSchedulerProxy, IKivoSchedulerProxy>(),
        platform::Implements<CKivoSchedulerProxy, IKivoSchedulerSink>()};
    return kTable;
  }

  // IInternalKivoScheduler. Each keeps the exceptions of its work from
  // unwinding into the customisation object and the host: logged, E_FAIL.
  HRESULT Init(IAppointmentService* service) override;
  HRESULT Uninit() override;
  HRESULT OnAttach(int kind) override;
  HRESULT OnDetach() override;
  HRESULT OnChangeSetting() override;
  HRESULT OnCommit() override;
  HRESULT ExecutePreCommand(const wchar_t* command) override;
  void SetListener(IApptMeetingListener* listener) override { listener_ = listener; }

  // For the customisation object.
  bool HasMeetingKey() const { return !meetingKey_.empty(); }
  // An occurrence or exception of a series whose master holds a meeting,
  // itself without one.
  bool IsOccurrenceOfScheduledSeries();

  // IKivoSchedulerSink: the component's scheduler object, advised from
  // Init to Uninit. MEETING_MADE_LATE: S_OK when the item keeps the meeting.
  STDMETHODIMP Notify(SINK_TYPE sinkType, BSTR more) override;

 private:
  // The work of Init, OnCommit and ExecutePreCommand.
  HRESULT Attach(IAppointmentService* service);
  HRESULT CommitIfNeeded();
  HRESULT RunPreCommand(const wchar_t* command);
  HRESULT UpdateSettingAndCommit(SETTING_DIALOG_SHOW_TYPE showType, bool checkInvite);
  // Writes the committed meeting into the item. Without a usable meeting
  // record from the component the item stays as it was (S_FALSE, or the
  // component's failure), but for the key of a new meeting, which it keeps.
  HRESULT WriteCommittedMeeting(const std::wstring& segmentId, bool hadKey, bool checkInvite);
  // After a failed commit of a new meeting, or one without a record: keeps
  // the key of a meeting that the client made all the same, on the item too.
  void KeepMeetingMadeWithoutText();
  // A meeting made after the user stopped waiting: kept as above by an item
  // without a meeting that an inspector of its own still shows (S_OK), else
  // S_FALSE.
  HRESULT KeepLateMeeting();
  bool IsShownInItsInspector();
  HRESULT DeleteScheduledMeeting();
  bool AnythingChanged();
  bool IsBasicUserDurationExceed();
  void UpdateLocation(const CMeetingInfo& record, const std::wstring& rooms);
  void SetSubjectIfEmpty(const CMeetingInfo& record);
  // Reads pmInfo into the kivo info; its raw text is the segment identifier.
  std::wstring InitKivoInfoFromMapi();
  void SaveKivoInfoToMapi();
  void SetMeetingInfo();
  // Without a scheduler object: logs, tells the user once per process.
  void ReportMissingScheduler(const wchar_t* where);

  std::wstring GetStoreData(const wchar_t* name);
  void StoreData(const wchar_t* name, const std::wstring& value);
  std::wstring GetApptInfo();
  std::wstring GetMeetingRooms();

  Microsoft::WRL::ComPtr<IAppointmentService> service_;
  Microsoft::WRL::ComPtr<IKivoScheduler> scheduler_;
  std::wstring meetingKey_;
  std::wstring apptBaseline_;
  std::wstring roomsBaseline_;
  std::wstring owner_;
  std::wstring pendingCommand_;
  bool recurrenceInstance_ = false;
  bool clientSchedule_ = false;
  // The meeting of the key was made but its text never reached the item
  // (stored: the key without the meeting's information).
  bool meetingTextPending_ = false;
  Json::Value kivoInfo_;
  IApptMeetingListener* listener_ = nullptr;  // not owned
};
