/*
 * Plays the add-in's side for the appointment manager and records what reaches it.
 * CreateApptService appends an entry with the item and its scripted object to services, and hands
 * out a small COM object that holds only the entry's index. The later calls turn that object back
 * into the index to find the entry. No entry is removed here, so an index stays valid and tests
 * can still inspect a service after its end.
 */
#include "appt_test_links.h"

namespace {

// A service is an IUnknown whose identity indexes the links' list.
class CTestService : public platform::ComObjectRoot, public IUnknown {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {platform::Implements<CTestService, IUnknown>()};
    return kTable;
  }
  explicit CTestService(size_t index) : index(index) {}
  size_t index;
};

// The cast is unchecked: the pointer must be one that CreateApptService handed out.
size_t IndexOf(IUnknown* service) {
  return static_cast<platform::ComObject<CTestService>*>(service)->index;
}

}  // namespace

STDMETHODIMP CScriptedCustObj::OnDefaultAction(BSTR id) {
  // A null id is recorded like an empty one, leaving the method's name and a trailing space.
  calls.push_back(std::wstring(L"OnDefaultAction ") + (id ? id : L""));
  return S_OK;
}

STDMETHODIMP CScriptedCustObj::GetVisible(BSTR id, VARIANT_BOOL* visible) {
  calls.push_back(std::wstring(L"GetVisible ") + (id ? id : L""));
  if (visible) *visible = VARIANT_TRUE;
  return S_OK;
}

STDMETHODIMP CScriptedCustObj::OnCommit() {
  calls.push_back(L"OnCommit");
  return commitAnswer;
}

STDMETHODIMP CScriptedCustObj::OnDelete() {
  calls.push_back(L"OnDelete");
  return deleteAnswer;
}

STDMETHODIMP CScriptedCustObj::ExecutePreCommand(BSTR command) {
  calls.push_back(std::wstring(L"ExecutePreCommand ") + (command ? command : L""));
  return S_OK;
}

HRESULT CTestApptLinks::CreateApptService(IDispatch* appointment, IUnknown** service) {
  Service made;
  made.item = appointment;
  HRESULT hr = platform::ComObject<CScriptedCustObj>::CreateObject(made.custObj.GetAddressOf());
  if (FAILED(hr)) return hr;
  // The answers are copied now, so a test must set the next ones before the service is made; later
  // changes reach only services made afterwards.
  made.custObj->commitAnswer = nextCommitAnswer;
  made.custObj->deleteAnswer = nextDeleteAnswer;
  // The size before the append is the index of the new entry: with two services made, the third
  // gets 2. Appending only on success keeps indexes and entries in step.
  hr = platform::ComObject<CTestService>::CreateInstance(IID_IUnknown, reinterpret_cast<void**>(service),
                                                         services.size());
  if (SUCCEEDED(hr)) services.push_back(made);
  return hr;
}

void CTestApptLinks::UninitApptService(IUnknown* service) {
  services[IndexOf(service)].uninit = true;
}

bool CTestApptLinks::IsSameItem(IUnknown* service, IDispatch* appointment) {
  // Compares plain pointers, so another interface pointer to the same object would not match.
  return services[IndexOf(service)].item.Get() == appointment;
}

HRESULT CTestApptLinks::GetCustObj(IUnknown* service, IUnknown** custObj) {
  if (beforeCustObj) beforeCustObj();
  return services[IndexOf(service)].custObj.CopyTo(IID_IUnknown, reinterpret_cast<void**>(custObj));
}

void CTestApptLinks::GetSelectedAppts(std::vector<Microsoft::WRL::ComPtr<IDispatch>>* appointments) {
  *appointments = selected;
}

std::wstring CTestApptLinks::GetUserPropertyText(IDispatch* appointment, const wchar_t* name) {
  return userProperty ? userProperty(appointment, name) : std::wstring();
}

CScriptedCustObj* CTestApptLinks::CustObjFor(IDispatch* item) const {
  // Searching from the end finds the latest entry first. The pointer returned is borrowed, and the
  // entry keeps the object alive.
  for (auto it = services.rbegin(); it != services.rend(); ++it) {
    if (it->item.Get() == item) return it->custObj.Get();
  }
  return nullptr;
}
