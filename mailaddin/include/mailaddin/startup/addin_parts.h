// The add-in's process-wide parts: the live connect object and the three
// objects that its start-up brings up once and never frees (the event
// dispatcher, the explorer manager and the appointment manager). All of them
// are used on the host's user-interface thread only.
//
// The connect object sees the event dispatcher and the appointment manager
// through the small interfaces below, which their classes implement; the
// explorer manager it only creates and holds (one reference).
#pragma once

#include <windows.h>
#include <oaidl.h>

class COutlookConnector;

// What the connect object forwards to the event dispatcher: the ribbon XML
// and the ribbon callbacks of IOutlookConnector.
class IEventDispatcherPart {
 public:
  virtual HRESULT GetCustomUI(BSTR ribbonId, BSTR* ribbonXml) = 0;
  virtual HRESULT OnGetVisible(IDispatch* control, VARIANT_BOOL* visible) = 0;
  virtual HRESULT OnLoadImage(BSTR picture, IDispatch** image) = 0;
  virtual HRESULT OnDefaultAction(IDispatch* control) = 0;

 protected:
  ~IEventDispatcherPart() = default;
};

// What the connect object hands the appointment manager: an appointment of
// the user's own (its _AppointmentItem) whose inspector has just opened, or
// was open already when the add-in was loaded (its Open event is gone, the
// opening is done as the attach).
class IApptManagerPart {
 public:
  virtual HRESULT OnAttachAppt(IDispatch* appointment) = 0;
  virtual HRESULT OnAttachOpenAppt(IDispatch* appointment) = 0;

 protected:
  ~IApptManagerPart() = default;
};

// The live connect object; null when there is none. Set by its
// FinalConstruct, cleared by its FinalRelease (never owned here).
extern COutlookConnector* g_pConnector;

// Set once by the connect object's start-up and never freed.
extern IEventDispatcherPart* g_pEventDispatcher;
extern IUnknown* g_pExpEventsMan;  // one reference
extern IApptManagerPart* g_pApptEventsMan;
