/*
 * Answers add-ins' calls on the host's root object and on two small helpers. Each constructor
 * hands CHostObject a table of names and DISPIDs, and InvokeMember switches on the same numbers,
 * so a member needs an entry in both. CApplication holds nothing but the host pointer: it fetches
 * the session, explorers and inspectors from CHost at each call and makes just the language
 * settings itself. CAddInInstance answers from two stored strings and a constant, without the
 * host.
 */
#include "application.h"

#include "appointment_item.h"
#include "explorer.h"
#include "host.h"
#include "inspector.h"
#include "namespace_object.h"
#include "office/outlook_interfaces.h"

// The extern declaration in application.h gives this constant external linkage; a namespace-scope
// const without it would be local to this file.
const char kHostVersion[] = "16.0.0.0";

namespace {

// One numbering shared by the three classes of this file. Each class handles its own few values
// and answers the rest with DISP_E_MEMBERNOTFOUND. Starting at 1 keeps clear of 0, which is
// DISPID_VALUE.
enum : DISPID {
  kVersion = 1,
  kInspectors,
  kExplorers,
  kActiveExplorer,
  kSession,
  kGetNamespace,
  kCreateItem,
  kLanguageSettings,
  kName,
  kLanguageId,
  kProgId,
  kDescription,
  kConnect,
};

constexpr long kAppointmentItemType = 1;  // OlItemType olAppointmentItem

class CLanguageSettings : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CLanguageSettings>(); }

  explicit CLanguageSettings(CHost* host) : CHostObject({{L"LanguageID", kLanguageId}}), host_(host) {}

 protected:
  HRESULT InvokeMember(DISPID id, WORD, const CDispatchArgs& args, VARIANT* result) override {
    if (id != kLanguageId) return DISP_E_MEMBERNOTFOUND;
    // The caller must say which language it wants, though the value does not change the answer; a
    // call without it fails.
    long which = 0;
    if (!args.GetLong(0, &which)) return DISP_E_PARAMNOTFOUND;
    // The interface, install, help and execution-mode languages are the same here.
    SetResultLong(result, host_->state().uiLanguage);
    return S_OK;
  }

 private:
  CHost* host_;  // not owned: lives for the whole process
};

}  // namespace

CApplication::CApplication(CHost* host)
    : CHostObject({{L"Version", kVersion},
                   {L"Inspectors", kInspectors},
                   {L"Explorers", kExplorers},
                   {L"ActiveExplorer", kActiveExplorer},
                   {L"Session", kSession},
                   {L"GetNamespace", kGetNamespace},
                   {L"CreateItem", kCreateItem},
                   {L"LanguageSettings", kLanguageSettings},
                   {L"Name", kName}},
                  {__uuidof(outlook::ApplicationEvents)}),
      host_(host) {}

HRESULT CApplication::InvokeMember(DISPID id, WORD, const CDispatchArgs& args, VARIANT* result) {
  switch (id) {
    case kVersion:
      SetResultText(result, kHostVersion);
      return S_OK;
    case kName:
      SetResultText(result, "Outlook");
      return S_OK;
    case kInspectors:
      SetResultDispatch(result, host_->inspectors()->AsDispatch());
      return S_OK;
    case kExplorers:
      SetResultDispatch(result, host_->explorers()->AsDispatch());
      return S_OK;
    case kActiveExplorer: {
      // With no active explorer the caller gets S_OK and a null object, not an error.
      CExplorer* explorer = host_->ActiveExplorer();
      SetResultDispatch(result, explorer ? explorer->AsDispatch() : nullptr);
      return S_OK;
    }
    case kSession:
    case kGetNamespace:
      SetResultDispatch(result, host_->session()->AsDispatch());
      return S_OK;
    case kCreateItem: {
      long type = -1;
      if (!args.GetLong(0, &type)) return DISP_E_PARAMNOTFOUND;
      // CreateItem(1) passes; CreateItem(0), a mail item in Outlook's numbering, ends here.
      if (type != kAppointmentItemType) return E_INVALIDARG;  // only the calendar is served here
      SetResultDispatch(result, host_->CreateAppointment()->AsDispatch());
      return S_OK;
    }
    case kLanguageSettings: {
      auto settings = MakeHostObject<CLanguageSettings>(host_);
      SetResultDispatch(result, settings->AsDispatch());
      return S_OK;
    }
  }
  return DISP_E_MEMBERNOTFOUND;
}

CAddInInstance::CAddInInstance(std::string progId, std::string description)
    : CHostObject({{L"ProgId", kProgId}, {L"Description", kDescription}, {L"Connect", kConnect}}),
      progId_(std::move(progId)),
      description_(std::move(description)) {}

HRESULT CAddInInstance::InvokeMember(DISPID id, WORD, const CDispatchArgs&, VARIANT* result) {
  switch (id) {
    case kProgId:
      SetResultText(result, progId_);
      return S_OK;
    case kDescription:
      SetResultText(result, description_);
      return S_OK;
    case kConnect:
      SetResultBool(result, true);
      return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}
