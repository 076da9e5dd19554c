// The add-in's internal interfaces between a service object (one per host
// object: the application, an explorer, an appointment) and the
// customisation object it owns. The service hands its customisation object
// out with GetCustObj and introduces itself with ICustAdviser::Advise; ribbon
// callbacks are answered by the customisation objects.
//
// They derive from IDispatch but are not in the type library: they are
// called through their virtual tables only (CustDispatch answers their
// IDispatch slots with E_NOTIMPL).
#pragma once

#include <windows.h>
#include <oaidl.h>

// The application's customisation object: ribbon XML and button images.
MIDL_INTERFACE("8125771F-AEFA-4328-8AFB-AA5DFA9B5CAF")
ICustApp : public IDispatch {
 public:
  virtual HRESULT STDMETHODCALLTYPE GetCustomUI(BSTR ribbonId, BSTR * xml) = 0;
  // `imageId` is a decimal bitmap resource id; the picture stays null when
  // there is no such bitmap.
  virtual HRESULT STDMETHODCALLTYPE LoadImage(BSTR imageId, IDispatch * *picture) = 0;
};

// How a service introduces itself to its customisation object.
MIDL_INTERFACE("6F68DA76-BF52-4AB3-88EF-E7CD6088BEB6")
ICustAdviser : public IDispatch {
 public:
  virtual HRESULT STDMETHODCALLTYPE UnAdvise() = 0;
  virtual HRESULT STDMETHODCALLTYPE Advise(IDispatch * service) = 0;
};

// Visibility and clicks of ribbon controls; the control id comes whole, with
// its prefix.
MIDL_INTERFACE("1CA565F7-4157-4048-B5FC-F38BCCACA73E")
ICustCtrl : public IDispatch {
 public:
  virtual HRESULT STDMETHODCALLTYPE OnDefaultAction(BSTR controlId) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetVisible(BSTR controlId, VARIANT_BOOL * visible) = 0;
};

// An appointment's events: a negative answer to OnCommit or OnDelete cancels
// the host's save, send or delete.
MIDL_INTERFACE("75936970-6183-44B6-B4A9-A29594CB5CA1")
ICustAppt : public IDispatch {
 public:
  virtual HRESULT STDMETHODCALLTYPE OnCommit() = 0;
  virtual HRESULT STDMETHODCALLTYPE OnDelete() = 0;
  virtual HRESULT STDMETHODCALLTYPE ExecutePreCommand(BSTR command) = 0;
};

// OnCommit's answer for an item that holds a meeting whose text is still
// missing: the host's save goes on (the item keeps the meeting's key), its
// send is cancelled (the invitation would go out without the meeting).
constexpr HRESULT kCommittedWithoutMeetingText = MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_ITF, 0x201);

// IAppointmentService::CommitCustMailSeg's answer for an invitation that
// shows no text at all (its HTML filters to nothing, or its plain text is
// blank): the body stays as it was and no identifier is handed out.
constexpr HRESULT kInvitationWithoutText = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x202);

// Marks an explorer's customisation object; no methods of its own.
MIDL_INTERFACE("FD55EB4B-8E3B-4796-AD6E-E1BDE8D149A8")
ICustExp : public IDispatch{};

// A service whose ribbon must be drawn again.
MIDL_INTERFACE("0057347C-670E-4F5B-B379-7DA6E8531E0A")
IRibbonCtrlService : public IDispatch {
 public:
  virtual HRESULT STDMETHODCALLTYPE Refresh() = 0;
};

// An appointment's service: whether its item is shown in an inspector of
// its own, for what only an open item may take.
MIDL_INTERFACE("E7712401-99BD-48C8-9C12-377D08367E8D")
IApptWindowService : public IDispatch {
 public:
  // The visible window of the inspector that shows the item (S_OK); null
  // and S_FALSE when no inspector shows it.
  virtual HRESULT STDMETHODCALLTYPE GetInspectorWindow(HWND * window) = 0;
};

__CRT_UUID_DECL(ICustApp, 0x8125771F, 0xAEFA, 0x4328, 0x8A, 0xFB, 0xAA, 0x5D, 0xFA, 0x9B, 0x5C, 0xAF)
__CRT_UUID_DECL(ICustAdviser, 0x6F68DA76, 0xBF52, 0x4AB3, 0xB6, 0xEE, 0xE7, 0xCD, 0x60, 0x88, 0xBE, 0xB6)
__CRT_UUID_DECL(ICustCtrl, 0x1CA565F7, 0x4157, 0x4048, 0xB5, 0xFC, 0xF3, 0x8B, 0xCC, 0xAC, 0xA7, 0x3E)
__CRT_UUID_DECL(ICustAppt, 0x75936970, 0x6183, 0x44B6, 0xB4, 0xA9, 0xA2, 0x95, 0x94, 0xCB, 0x5C, 0xA1)
__CRT_UUID_DECL(ICustExp, 0xFD55EB4B, 0x8E3B, 0x4796, 0xAD, 0x6E, 0xE1, 0xBD, 0xE8, 0xD1, 0x49, 0xA8)
__CRT_UUID_DECL(IApptWindowService, 0xE7712401, 0x99BD, 0x48C8, 0x9C, 0x12, 0x37, 0x7D, 0x08, 0x36, 0x7E,
                0x8D)
__CRT_UUID_DECL(IRibbonCtrlService, 0x0057347C, 0x670E, 0x4F5B, 0xB3, 0x79, 0x7D, 0xA6, 0xE8, 0x53, 0x1E,
                0x0A)
