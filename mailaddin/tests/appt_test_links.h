// A stand-in for the rest of the add-in around the appointment manager, for
// tests: appointment services that hold their item and a scripted
// customisation object recording what reaches it, the explorers' selection,
// the items' user properties read from the stand-in host, and what the user
// is told.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <functional>
#include <string>
#include <vector>

#include "mailaddin/appointment/appt_events_man.h"
#include "mailaddin/startup/cust_dispatch.h"
#include "mailaddin/startup/cust_interfaces.h"
#include "platform/com_object.h"

// Records every call; answers OnCommit and OnDelete as scripted.
class CScriptedCustObj : public platform::ComObjectRoot,
                         public CustDispatch<ICustCtrl>,
                         public CustDispatch<ICustAppt> {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CScriptedCustObj, ICustCtrl>(),
        platform::Implements<CScriptedCustObj, ICustAppt>()};
    return kTable;
  }

  STDMETHODIMP OnDefaultAction(BSTR id) override;
  STDMETHODIMP GetVisible(BSTR id, VARIANT_BOOL* visible) override;
  STDMETHODIMP OnCommit() override;
  STDMETHODIMP OnDelete() override;
  STDMETHODIMP ExecutePreCommand(BSTR command) override;

  std::vector<std::wstring> calls;  // "OnCommit", "ExecutePreCommand toKivoMeeting", ...
  HRESULT commitAnswer = S_OK;
  HRESULT deleteAnswer = S_OK;
};

class CTestApptLinks : public IApptManagerLinks {
 public:
  struct Service {
    Microsoft::WRL::ComPtr<IDispatch> item;
    Microsoft::WRL::ComPtr<platform::ComObject<CScriptedCustObj>> custObj;
    bool uninit = false;
  };

  HRESULT CreateApptService(IDispatch* appointment, IUnknown** service) override;
  void UninitApptService(IUnknown* service) override;
  bool IsSameItem(IUnknown* service, IDispatch* appointment) override;
  HRESULT GetCustObj(IUnknown* service, IUnknown** custObj) override;
  void GetSelectedAppts(std::vector<Microsoft::WRL::ComPtr<IDispatch>>* appointments) override;
  std::wstring GetUserPropertyText(IDispatch* appointment, const wchar_t* name) override;
  void CheckForUpdateDaily() override { ++updateChecks; }
  bool IsSchedulerLoaded() override { return schedulerLoaded; }
  void ShowSchedulerMissing() override { ++schedulerMissingMessages; }

  // The customisation object of the service made for `item`, the latest
  // one when it was attached more than once; null when none was made.
  CScriptedCustObj* CustObjFor(IDispatch* item) const;

  std::vector<Service> services;  // every service made, in order
  std::vector<Microsoft::WRL::ComPtr<IDispatch>> selected;
  int updateChecks = 0;
  bool schedulerLoaded = true;
  int schedulerMissingMessages = 0;
  HRESULT nextCommitAnswer = S_OK;
  HRESULT nextDeleteAnswer = S_OK;
  std::function<std::wstring(IDispatch* item, const wchar_t* name)> userProperty;
  // Runs first in every GetCustObj when set (a test makes it throw).
  std::function<void()> beforeCustObj;
};
