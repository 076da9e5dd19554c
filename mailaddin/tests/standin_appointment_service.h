// The appointment service of one stand-in host appointment, for the scheduler
// proxy's tests: the item's information, location, subject, rooms and
// invitees from its state, the invitation through the add-in's CBody on the
// item, and the stored values kept by name.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "host_state.h"
#include "mail_addin_lib.h"
#include "platform/com_object.h"

class StandinAppointmentService : public platform::ComObjectRoot, public IAppointmentService {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<StandinAppointmentService, IAppointmentService>(),
        platform::Implements<StandinAppointmentService, IDispatch, IAppointmentService>()};
    return kTable;
  }

  void Bind(IDispatch* item, AppointmentState* state);
  std::map<std::wstring, std::wstring>& stored() { return stored_; }
  bool isClientSchedule() const { return isClientSchedule_; }
  int clipboardCopies() const { return clipboardCopies_; }
  // CommitCustMailSeg calls: each commit pass writes the invitation once.
  int segmentCommits() const { return segmentCommits_; }

  // IDispatch: not used by the proxy.
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  STDMETHODIMP GetApptInfo(BSTR* info) override;
  STDMETHODIMP CommitCustMailSeg(BSTR segment, BSTR oldSegId, BSTR* newSegId) override;
  STDMETHODIMP StoreData(BSTR name, BSTR value) override;
  STDMETHODIMP GetStoreData(BSTR name, BSTR* value) override;
  STDMETHODIMP MakeUnsaved() override { return S_OK; }
  STDMETHODIMP get_Location(BSTR* value) override;
  STDMETHODIMP put_Location(BSTR value) override;
  STDMETHODIMP get_Subject(BSTR* value) override;
  STDMETHODIMP put_Subject(BSTR value) override;
  STDMETHODIMP get_Owner(BSTR* value) override;
  STDMETHODIMP GetMeetingRooms(BSTR* rooms) override;
  STDMETHODIMP GetParentStoreData(BSTR, BSTR*) override { return E_FAIL; }
  STDMETHODIMP CanIdentifySegment(BSTR segId, BOOL* found) override;
  STDMETHODIMP IsInviteChanged(BSTR segId, BSTR newSegment, BOOL* changed) override;
  STDMETHODIMP CopyKivoSegmentToClipboard(BSTR segId) override;
  STDMETHODIMP CopyAllContentToClipboard() override { return E_NOTIMPL; }
  STDMETHODIMP GetInvitees(BSTR* invitees) override;
  STDMETHODIMP Put_IsClientSchedule(BOOL isClientSchedule) override;

 private:
  IDispatch* item_ = nullptr;          // not owned: the host holds its items
  AppointmentState* state_ = nullptr;  // the same item's state
  std::map<std::wstring, std::wstring> stored_;
  bool isClientSchedule_ = false;
  int clipboardCopies_ = 0;
  int segmentCommits_ = 0;
};
