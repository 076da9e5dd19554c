// CExplorerService: the add-in's service on one explorer. It owns the
// explorer ribbon's customisation object (CKivoExp), opens the new meeting
// window for the ribbon's commands and marks which automatic command the
// new appointment must run when its inspector opens. Made and ended by the
// event dispatcher (through ExplorerServiceOperations) as explorers come
// and go; Outlook's user-interface thread only.
//
// A new meeting window comes from the host's own new-meeting shortcut
// (Ctrl+Shift+Q) only while the explorer's own window is in the foreground,
// so that the keystrokes cannot reach another program's window; otherwise,
// and for French user interfaces (where the shortcut differs) or when
// another program owns the combination, the appointment is made through the
// object model, starting at the time span selected in the calendar.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include "mail_addin_lib.h"
#include "mailaddin/startup/cust_dispatch.h"
#include "mailaddin/startup/cust_interfaces.h"
#include "mailaddin/startup/event_dispatcher.h"
#include "platform/com_object.h"
#include "platform/dual_dispatch.h"

class CApptEventsMan;

class CExplorerService : public platform::ComObjectRoot,
                         public platform::DualDispatch<IExplorerService>,
                         public CustDispatch<IRibbonCtrlService> {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CExplorerService, IExplorerService>(),
        platform::Implements<CExplorerService, IDispatch, IExplorerService>(),
        platform::Implements<CExplorerService, IRibbonCtrlService>()};
    return kTable;
  }

  // Holds the explorer and makes its customisation object (E_FAIL when it
  // cannot be made), introducing this service to it.
  HRESULT Init(IDispatch* explorer);
  HRESULT Uninit();
  // The customisation object (ICustExp) with a new reference.
  HRESULT GetCustObj(IUnknown** custObj);
  IDispatch* explorer() const { return explorer_.Get(); }

  // IExplorerService
  STDMETHODIMP NewMeetingWindow(AUTO_SCHEDULE_MEETING_TYPE asmType) override;
  // Gives the appointment the time span selected in the explorer's calendar
  // view; outside a calendar it keeps the host's default times.
  STDMETHODIMP SetSelectedTimeSlot(IDispatch* pAppt) override;

  // IRibbonCtrlService: the connect object draws the ribbon again.
  STDMETHODIMP Refresh() override;

  // The appointment manager that takes the pending automatic-schedule type;
  // set by the add-in's start-up (not owned; null: nothing is marked).
  static void SetApptManager(CApptEventsMan* manager);

 private:
  bool UsesNewMeetingShortcut();
  bool IsExplorerInForeground();
  void CreateMeetingThroughObjectModel(AUTO_SCHEDULE_MEETING_TYPE asmType);

  Microsoft::WRL::ComPtr<IDispatch> explorer_;
  Microsoft::WRL::ComPtr<ICustExp> custObj_;
  Microsoft::WRL::ComPtr<ICustAdviser> adviser_;
};

// How the event dispatcher makes, asks and ends explorer services.
ExplorerServiceOps ExplorerServiceOperations();

namespace mailaddin {

// Seam for the host's new-meeting shortcut: Ctrl+Shift+Q as keystrokes by
// default. The setter returns the sender it replaces; null restores it.
using NewMeetingShortcutSender = void (*)();
NewMeetingShortcutSender SetNewMeetingShortcutSender(NewMeetingShortcutSender sender);

}  // namespace mailaddin
