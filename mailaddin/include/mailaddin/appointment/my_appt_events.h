// CMyApptEvents: listens to one attached appointment and to the inspector
// that shows it, and turns the host's item events into the appointment
// manager's dispatches. Opening the inspector may post an automatic command
// (schedule a meeting or an audio conference, update a meeting that the
// meeting client scheduled); saving and sending commit the meeting, or
// delete it when the appointment was cancelled; deleting the appointment
// deletes the meeting. A negative answer from the appointment's
// customisation object cancels the host's save, send or delete. Closing the
// inspector lets the manager detach the appointment a second later.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include "mail_addin_lib.h"
#include "office/outlook_interfaces.h"
#include "platform/com_object.h"
#include "platform/dual_dispatch.h"
#include "platform/event_sink.h"

class CApptEventsMan;

class CMyApptEvents : public platform::ComObjectRoot, public platform::DualDispatch<IMyApptEvents> {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CMyApptEvents, IMyApptEvents>(),
        platform::Implements<CMyApptEvents, IDispatch, IMyApptEvents>()};
    return kTable;
  }

  // `manager` is not owned; it outlives its sinks (it lives for the
  // process). Without a manager the sink listens and dispatches nothing.
  explicit CMyApptEvents(CApptEventsMan* manager = nullptr) noexcept;
  ~CMyApptEvents();

  // Holds the appointment and listens to its item events; the connection's
  // result.
  HRESULT Init(IDispatch* appointment);
  // Stops listening and lets the item and its inspector go.
  HRESULT Uninit();

  // The item's inspector opened (its Open event, or found open when the
  // add-in was loaded): watches the inspector's Close and posts the
  // automatic command the opening asks for.
  void Opened();

  bool IsOpen() const { return open_; }
  IDispatch* GetItem() const { return item_.Get(); }
  // Both "kSrc" and "pmMeetingKey" are set as Outlook user properties.
  bool IsClientScheduled();

  HRESULT OnItemOpen(const platform::EventArgs& args);
  HRESULT OnItemClose(const platform::EventArgs& args);
  HRESULT OnItemSend(const platform::EventArgs& args);
  HRESULT OnItemWrite(const platform::EventArgs& args);
  HRESULT OnBeforeDelete(const platform::EventArgs& args);
  HRESULT OnBeforeAutoSave(const platform::EventArgs& args);
  HRESULT OnAfterWrite(const platform::EventArgs& args);
  HRESULT OnBeforeRead(const platform::EventArgs& args);
  HRESULT OnInspectorClose(const platform::EventArgs& args);

 private:
  void ResizeSmallInspector();
  bool IsCancelledMeeting();

  CApptEventsMan* manager_;  // not owned
  Microsoft::WRL::ComPtr<IDispatch> item_;
  Microsoft::WRL::ComPtr<IDispatch> inspector_;
  bool open_ = false;
  platform::EventSubscription<CMyApptEvents, outlook::ItemEvents_10> itemEvents_;
  platform::EventSubscription<CMyApptEvents, outlook::InspectorEvents_10> inspectorEvents_;
};
