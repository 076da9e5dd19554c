// CAppointmentService: the add-in's service on one open appointment. The
// appointment manager makes one for every appointment it attaches and keeps
// it until the inspector closes. Through IAppointmentService the
// appointment's customisation object (CKivoAppt) and its schedulers read the
// appointment information, the owner, rooms and invitees, keep values on
// the item, change location and subject, and edit the invitation in the
// body; whether the host's object model or MAPI is behind a call stays
// inside this class.
//
// Every body call builds a fresh CBody and every stored-value call a fresh
// CApptHelper; nothing of them is kept between calls. The owner JSON, once
// found, is kept for the service's life. Outlook's user-interface thread
// only.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <vector>

#include "brm/text/cstring.h"
#include "mail_addin_lib.h"
#include "mailaddin/startup/cust_dispatch.h"
#include "mailaddin/startup/cust_interfaces.h"
#include "platform/com_object.h"
#include "platform/dual_dispatch.h"

namespace mailaddin {
class CExchangeAddress;
}

class CAppointmentService : public platform::ComObjectRoot,
                            public platform::DualDispatch<IAppointmentService>,
                            public CustDispatch<IRibbonCtrlService>,
                            public CustDispatch<IApptWindowService> {
 public:
  using Text = Brm::CStringT<wchar_t>;

  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CAppointmentService, IAppointmentService>(),
        platform::Implements<CAppointmentService, IDispatch, platform::DualDispatch<IAppointmentService>>(),
        platform::Implements<CAppointmentService, IRibbonCtrlService>(),
        platform::Implements<CAppointmentService, IApptWindowService>()};
    return kTable;
  }

  CAppointmentService();

  // IAppointmentService. The BOOL results and argument carry VARIANT_BOOL
  // values (VARIANT_TRUE is -1) in their low 16 bits.
  STDMETHODIMP GetApptInfo(BSTR* lpbJsonApptInfo) override;
  STDMETHODIMP CommitCustMailSeg(BSTR bstrCustMailSeg, BSTR bstrOldSegId, BSTR* lpbstrNewSegId) override;
  STDMETHODIMP StoreData(BSTR bstrName, BSTR bstrValue) override;
  STDMETHODIMP GetStoreData(BSTR bstrName, BSTR* lpbstrValue) override;
  STDMETHODIMP MakeUnsaved() override;
  STDMETHODIMP get_Location(BSTR* pVal) override;
  STDMETHODIMP put_Location(BSTR newVal) override;
  STDMETHODIMP get_Subject(BSTR* pVal) override;
  STDMETHODIMP put_Subject(BSTR newVal) override;
  STDMETHODIMP get_Owner(BSTR* pVal) override;
  STDMETHODIMP GetMeetingRooms(BSTR* lpbstrRooms) override;
  STDMETHODIMP GetParentStoreData(BSTR bstrName, BSTR* lpbstrValue) override;
  STDMETHODIMP CanIdentifySegment(BSTR segmentId, BOOL* bFind) override;
  STDMETHODIMP IsInviteChanged(BSTR bstrSegId, BSTR newSegment, BOOL* bChanged) override;
  STDMETHODIMP CopyKivoSegmentToClipboard(BSTR bstrSegId) override;
  STDMETHODIMP CopyAllContentToClipboard() override;
  STDMETHODIMP GetInvitees(BSTR* lpbstrInvitees) override;
  STDMETHODIMP Put_IsClientSchedule(BOOL isClientSchedule) override;

  // IRibbonCtrlService: has the connect object redraw the ribbon.
  STDMETHODIMP Refresh() override;

  // IApptWindowService: asks the item for its inspector, as the body does.
  STDMETHODIMP GetInspectorWindow(HWND* window) override;

  // Keeps the item (its _AppointmentItem), makes the customisation object
  // and introduces the service to it. E_FAIL when it cannot be made (the
  // item stays held).
  HRESULT Init(IDispatch* item);
  // Ends the introduction and lets go of the item and the customisation
  // object.
  HRESULT Uninit();
  // Whether `item` is the very interface pointer the service holds.
  BOOL IsSameItem(IDispatch* item) const;
  HRESULT GetCustObj(ICustAppt** custObj);

  // The names of the sendable resource recipients, sorted, each once.
  virtual void GetRoomNames(std::vector<Text>& rooms);
  virtual ~CAppointmentService();

 private:
  HRESULT GetText(const wchar_t* member, BSTR* value);
  HRESULT PutText(const wchar_t* member, BSTR value);
  // The first SMTP address of an invitee's address entry; empty when it has
  // none. `exchange` serves the whole walk of the recipients.
  Text InviteeAddress(const Text& addressType, const Text& address, mailaddin::CExchangeAddress& exchange);

  Microsoft::WRL::ComPtr<IDispatch> item_;
  Microsoft::WRL::ComPtr<ICustAppt> custAppt_;
  Microsoft::WRL::ComPtr<ICustAdviser> adviser_;
  BOOL isClientSchedule_ = FALSE;
  Text owner_;
};
