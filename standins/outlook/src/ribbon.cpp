/*
 * Plays the host's side of the ribbon for loaded add-ins. AddRibbon parses an add-in's XML and
 * keeps it. Show then gives a window its ribbon state, calls onLoad once and asks the callbacks
 * for visibility, labels and pictures. When the add-in invalidates its ribbon, the request is
 * merely marked in a shared record, and RunPending later asks the callbacks again. Click runs a
 * control's action. Answers, errors and clicks are stored in the WindowState, and since a callback
 * can change those states or the window lists, both are copied or looked up again around calls.
 */
#include "ribbon.h"

#include <oleauto.h>

#include <cstdio>

#include "bridge/client_text.h"
#include "host_object.h"
#include "office/addin_interfaces.h"

using Microsoft::WRL::ComPtr;

const char kExplorerRibbonId[] = "Microsoft.Outlook.Explorer";
const char kAppointmentRibbonId[] = "Microsoft.Outlook.Appointment";

namespace {

// Always ten characters, so 16 bytes are enough with the terminator: E_FAIL gives "0x80004005".
std::string HresultText(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

// A picture answer of getImage or loadImage.
bool IsPicture(const VARIANT& v) {
  // A null object pointer counts as no picture, although its type matches.
  return (V_VT(&v) == VT_DISPATCH && V_DISPATCH(&v) != nullptr) ||
         (V_VT(&v) == VT_UNKNOWN && V_UNKNOWN(&v) != nullptr);
}

// What Invalidate and InvalidateControl marked, shared between the ribbon
// object (which the add-in may keep past shut-down) and the host.
struct PendingInvalidation {
  // Outranks `controls`: when both are set, RunPending asks about the whole ribbon.
  bool all = false;
  // Being a set, it keeps one mark for a control that is invalidated several times before the next
  // RunPending.
  std::set<std::string> controls;
};

// The numbers come from the shared interface declarations, so a lookup by name yields the ids
// declared there.
enum : DISPID {
  kInvalidate = office::ribbon_dispid::kInvalidate,
  kInvalidateControl = office::ribbon_dispid::kInvalidateControl,
};
enum : DISPID {
  kId = office::ribbon_dispid::kControlId,
  kContext = office::ribbon_dispid::kControlContext,
  kTag = office::ribbon_dispid::kControlTag,
};

// The IRibbonUI given to onLoad, by virtual table and by name.
class CRibbonUIObject : public CHostObject, public office::IRibbonUI {
 public:
  explicit CRibbonUIObject(std::shared_ptr<PendingInvalidation> pending)
      : CHostObject({{L"Invalidate", kInvalidate}, {L"InvalidateControl", kInvalidateControl}}),
        pending_(std::move(pending)) {}

  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        DispatchEntry<CRibbonUIObject>(), platform::Implements<CRibbonUIObject, office::IRibbonUI>()};
    return kTable;
  }

  // Both bases bring in IUnknown's methods. Declaring them pure here leaves one set for the
  // concrete class derived from this one to implement, so this class cannot be created directly
  // and MakeHostObject is used.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override = 0;
  STDMETHODIMP_(ULONG) AddRef() override = 0;
  STDMETHODIMP_(ULONG) Release() override = 0;
  // IRibbonUI has IDispatch slots of its own. These forwarders send them to CHostObject, so
  // late-bound calls behave the same through either interface.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override { return CHostObject::GetTypeInfoCount(count); }
  STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return CHostObject::GetTypeInfo(index, locale, info);
  }
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
    return CHostObject::GetIDsOfNames(iid, names, count, locale, ids);
  }
  STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argError) override {
    return CHostObject::Invoke(id, iid, locale, flags, params, result, exception, argError);
  }

  // Sets a mark and calls nothing, so an add-in may invalidate from inside a callback without
  // starting a nested round of questions.
  STDMETHODIMP Invalidate() override {
    pending_->all = true;
    return S_OK;
  }
  STDMETHODIMP InvalidateControl(BSTR controlId) override {
    if (controlId == nullptr) return E_INVALIDARG;
    // The id is not checked against the ribbon. An unknown one matches no control in AskControls
    // and has no effect.
    pending_->controls.insert(WideToUtf8(controlId));
    return S_OK;
  }

 protected:
  // The late-bound way to the same marks, for add-ins that call the ribbon by name instead of
  // through the virtual table.
  HRESULT InvokeMember(DISPID id, WORD, const CDispatchArgs& args, VARIANT*) override {
    if (id == kInvalidate) return Invalidate();
    if (id == kInvalidateControl) {
      std::string control;
      if (!args.GetText(0, &control)) return DISP_E_PARAMNOTFOUND;
      pending_->controls.insert(control);
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  std::shared_ptr<PendingInvalidation> pending_;
};

// The IRibbonControl given to every other callback.
class CRibbonControlObject : public CHostObject, public office::IRibbonControl {
 public:
  CRibbonControlObject(std::string id, IDispatch* context)
      : CHostObject({{L"Id", kId}, {L"Context", kContext}, {L"Tag", kTag}}),
        id_(std::move(id)),
        context_(context) {}

  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        DispatchEntry<CRibbonControlObject>(),
        platform::Implements<CRibbonControlObject, office::IRibbonControl>()};
    return kTable;
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override = 0;
  STDMETHODIMP_(ULONG) AddRef() override = 0;
  STDMETHODIMP_(ULONG) Release() override = 0;
  STDMETHODIMP GetTypeInfoCount(UINT* count) override { return CHostObject::GetTypeInfoCount(count); }
  STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return CHostObject::GetTypeInfo(index, locale, info);
  }
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
    return CHostObject::GetIDsOfNames(iid, names, count, locale, ids);
  }
  STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argError) override {
    return CHostObject::Invoke(id, iid, locale, flags, params, result, exception, argError);
  }

  STDMETHODIMP get_Id(BSTR* id) override {
    if (id == nullptr) return E_POINTER;
    *id = ::SysAllocString(Utf8ToWide(id_.c_str()).c_str());
    return S_OK;
  }
  STDMETHODIMP get_Context(IDispatch** context) override {
    // The out pointer carries a reference that the caller releases, hence the AddRef. The context
    // may be null and is then returned as null.
    if (context == nullptr) return E_POINTER;
    *context = context_.Get();
    if (*context) (*context)->AddRef();
    return S_OK;
  }
  STDMETHODIMP get_Tag(BSTR* tag) override {
    if (tag == nullptr) return E_POINTER;
    *tag = ::SysAllocString(L"");
    return S_OK;
  }

 protected:
  HRESULT InvokeMember(DISPID id, WORD, const CDispatchArgs&, VARIANT* result) override {
    switch (id) {
      case kId:
        SetResultText(result, id_);
        return S_OK;
      case kContext:
        SetResultDispatch(result, context_.Get());
        return S_OK;
      case kTag:
        SetResultText(result, "");
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  std::string id_;
  // Keeps the context alive for as long as the add-in holds on to the control object.
  ComPtr<IDispatch> context_;
};

}  // namespace

// One add-in's ribbon of one kind, shared by the windows that show it. The parsed XML is common to
// them, while the answers of the callbacks are kept per window in its WindowState.
struct CRibbonHost::AddinRibbon {
  AddinRecord* record;  // not owned: the host's state outlives its ribbons
  ComPtr<IDispatch> connect;
  std::string ribbonId;
  RibbonXml xml;
  // Shared with `ui`, so an add-in that calls Invalidate after this ribbon is gone still writes to
  // live memory.
  std::shared_ptr<PendingInvalidation> pending = std::make_shared<PendingInvalidation>();
  ComPtr<CRibbonUIObject> ui;
  // Belongs to the ribbon and not to a window, so onLoad runs once however many windows show it.
  bool loaded = false;
  std::vector<Shown> windows;
  std::map<std::string, DISPID> dispids;  // callback names already looked up
};

CRibbonHost::CRibbonHost() = default;
// Defined here because destroying the ribbon list needs the full definition of AddinRibbon, which
// exists only in this file.
CRibbonHost::~CRibbonHost() = default;

void CRibbonHost::AddRibbon(AddinRecord* record, IDispatch* connect, const std::string& ribbonId,
                            const std::string& xml) {
  if (xml.empty()) return;  // no ribbon of this kind
  auto ribbon = std::make_unique<AddinRibbon>();
  std::string error;
  // Refused XML is noted in the add-in's call record and the ribbon is dropped, so later Show
  // calls find nothing to display for it.
  if (!ParseRibbonXml(xml, &ribbon->xml, &error)) {
    record->calls.push_back("customUI " + ribbonId + " refused: " + error);
    return;
  }
  ribbon->record = record;
  ribbon->connect = connect;
  ribbon->ribbonId = ribbonId;
  ribbon->ui = MakeHostObject<CRibbonUIObject>(ribbon->pending);
  ribbons_.push_back(std::move(ribbon));
}

bool CRibbonHost::Asked(const std::string& progId, const std::string& ribbonId) const {
  return asked_.count({progId, ribbonId}) != 0;
}

void CRibbonHost::MarkAsked(const std::string& progId, const std::string& ribbonId) {
  asked_.insert({progId, ribbonId});
}

// Finds the window's state for a ribbon or creates it. The pointer goes into a vector, so it is
// good only until another state is added or the states move. Callers fetch it again after each
// callback.
RibbonState* CRibbonHost::StateIn(WindowState& window, const AddinRibbon& ribbon) {
  for (RibbonState& state : window.ribbons) {
    if (state.addin == ribbon.record->progId && state.ribbonId == ribbon.ribbonId) return &state;
  }
  RibbonState state;
  state.addin = ribbon.record->progId;
  state.ribbonId = ribbon.ribbonId;
  // Controls are added in the order of the XML, which lets AskControls use one index for both
  // lists. The static attributes serve as values until a callback answers.
  for (const RibbonControlXml& control : ribbon.xml.controls) {
    RibbonControlState controlState;
    controlState.id = control.id;
    controlState.visible = control.visible;
    controlState.enabled = control.enabled;
    controlState.label = control.label;
    state.controls.push_back(controlState);
  }
  window.ribbons.push_back(state);
  return &window.ribbons.back();
}

HRESULT CRibbonHost::CallByName(AddinRibbon& ribbon, const std::string& name, IDispatch* argument,
                                VARIANT* result) {
  // Wraps the object in a VARIANT without adding a reference. For that reason the VARIANT is not
  // cleared here, which would release a reference it does not own.
  VARIANT arg;
  V_VT(&arg) = VT_DISPATCH;
  V_DISPATCH(&arg) = argument;  // borrowed for the call
  return CallByName(ribbon, name, arg, result);
}

HRESULT CRibbonHost::CallByName(AddinRibbon& ribbon, const std::string& name, VARIANT argument,
                                VARIANT* result) {
  // A name is looked up once per ribbon and its id reused. A failed lookup is not stored, so the
  // next call asks the add-in again.
  auto found = ribbon.dispids.find(name);
  if (found == ribbon.dispids.end()) {
    std::wstring wideName = Utf8ToWide(name.c_str());
    LPOLESTR names[] = {wideName.data()};
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = ribbon.connect->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    found = ribbon.dispids.emplace(name, id).first;
  }
  // One positional argument and no named ones.
  DISPPARAMS params = {&argument, nullptr, 1, 0};  // the argument stays the caller's
  return ribbon.connect->Invoke(found->second, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                result, nullptr, nullptr);
}

// With `only` null this is a full round and is counted in `rounds`. Otherwise just the listed
// controls are asked again and the count stays as it is.
void CRibbonHost::AskControls(AddinRibbon& ribbon, const Shown& shown, const std::set<std::string>* only) {
  RibbonState* state = StateIn(*shown.window, ribbon);
  if (only == nullptr) ++state->rounds;
  for (size_t i = 0; i < ribbon.xml.controls.size(); ++i) {
    const RibbonControlXml& control = ribbon.xml.controls[i];
    if (only && only->count(control.id) == 0) continue;
    // Each answer lands in the window's state, found again after every call:
    // a callback may open windows, which moves window states.
    auto ask = [&](const std::string& callback, auto apply) {
      // Without a callback the control keeps the value it already has, at first the one from the
      // XML.
      if (callback.empty()) return;
      auto controlObject = MakeHostObject<CRibbonControlObject>(control.id, shown.context.Get());
      VARIANT result;
      ::VariantInit(&result);
      const HRESULT hr = CallByName(ribbon, callback, controlObject->AsDispatch(), &result);
      RibbonState* current = StateIn(*shown.window, ribbon);
      if (FAILED(hr)) {
        // A failed callback leaves the earlier value in place and adds a line such as
        // "getLabel(save): 0x80004005" for a callback and control of those names.
        current->errors.push_back(callback + "(" + control.id + "): " + HresultText(hr));
      } else {
        apply(current->controls[i], result);
      }
      ::VariantClear(&result);
    };
    ask(control.getVisible, [](RibbonControlState& c, const VARIANT& v) { VariantToBool(v, &c.visible); });
    ask(control.getEnabled, [](RibbonControlState& c, const VARIANT& v) { VariantToBool(v, &c.enabled); });
    ask(control.getLabel, [](RibbonControlState& c, const VARIANT& v) { VariantToText(v, &c.label); });
    ask(control.getImage, [](RibbonControlState& c, const VARIANT& v) { c.image = IsPicture(v); });
    // Runs after getImage, so for a control that has both, a successful loadImage answer is the
    // one that stays.
    if (!control.image.empty() && !ribbon.xml.loadImage.empty()) {
      VARIANT imageId;
      V_VT(&imageId) = VT_BSTR;
      // This string is allocated here and not borrowed, so the VARIANT that holds it has to be
      // cleared after the call.
      V_BSTR(&imageId) = ::SysAllocString(Utf8ToWide(control.image.c_str()).c_str());
      VARIANT result;
      ::VariantInit(&result);
      const HRESULT hr = CallByName(ribbon, ribbon.xml.loadImage, imageId, &result);
      RibbonState* current = StateIn(*shown.window, ribbon);
      if (FAILED(hr)) {
        current->errors.push_back(ribbon.xml.loadImage + "(" + control.image + "): " + HresultText(hr));
      } else {
        current->controls[i].image = IsPicture(result);
      }
      ::VariantClear(&result);
      ::VariantClear(&imageId);
    }
  }
}

void CRibbonHost::Show(const std::shared_ptr<WindowState>& window, IDispatch* context,
                       const std::string& ribbonId) {
  // Counted by index, and the ribbons are held by pointer, so `ribbon` stays valid if a callback
  // adds another ribbon and the list grows.
  for (size_t r = 0; r < ribbons_.size(); ++r) {
    AddinRibbon& ribbon = *ribbons_[r];
    if (ribbon.ribbonId != ribbonId) continue;
    Shown shown{window, context};
    ribbon.windows.push_back(shown);
    // Creates the state before onLoad runs, so the window already lists the ribbon during that
    // callback.
    StateIn(*window, ribbon);
    if (!ribbon.loaded && !ribbon.xml.onLoad.empty()) {
      // Set before the call, so a window that opens during onLoad does not call it a second time.
      // A failed onLoad is not repeated either. A ribbon without onLoad keeps `loaded` false.
      ribbon.loaded = true;
      VARIANT ignored;
      ::VariantInit(&ignored);
      const HRESULT hr = CallByName(ribbon, ribbon.xml.onLoad, ribbon.ui->AsDispatch(), &ignored);
      ::VariantClear(&ignored);
      if (FAILED(hr)) StateIn(*window, ribbon)->errors.push_back(ribbon.xml.onLoad + ": " + HresultText(hr));
    }
    StateIn(*window, ribbon)->loaded = ribbon.loaded;
    AskControls(ribbon, shown, nullptr);
  }
}

// Takes the window off each ribbon's list, so later invalidations no longer ask for it. The states
// already stored in the WindowState remain readable.
void CRibbonHost::Hide(const WindowState& window) {
  for (auto& ribbon : ribbons_) {
    auto& windows = ribbon->windows;
    for (auto it = windows.begin(); it != windows.end();) {
      // Windows are compared by address. erase returns the following position, so the loop steps
      // forward itself only when nothing was removed.
      it = it->window.get() == &window ? windows.erase(it) : it + 1;
    }
  }
}

// True means that an action was found and called, even if it failed: its result goes to the
// clicks, as in "save: 0x00000000" for a success. False means that the window has no such control
// or that the control has no onAction. The first ribbon with a matching id decides.
bool CRibbonHost::Click(const WindowState& window, const std::string& id, std::string* error) {
  for (auto& ribbon : ribbons_) {
    for (const Shown& shown : ribbon->windows) {
      if (shown.window.get() != &window) continue;
      for (const RibbonControlXml& control : ribbon->xml.controls) {
        if (control.id != id) continue;
        if (control.onAction.empty()) {
          *error = "control \"" + id + "\" has no onAction";
          return false;
        }
        const Shown target = shown;  // the call may change the list
        // Binds the ribbon itself and not the list's pointer to it, so it does not depend on the
        // list staying in place during the call.
        AddinRibbon& owner = *ribbon;
        auto controlObject = MakeHostObject<CRibbonControlObject>(id, target.context.Get());
        VARIANT ignored;
        ::VariantInit(&ignored);
        const HRESULT hr = CallByName(owner, control.onAction, controlObject->AsDispatch(), &ignored);
        ::VariantClear(&ignored);
        StateIn(*target.window, owner)->clicks.push_back(id + ": " + HresultText(hr));
        return true;
      }
    }
  }
  *error = "no ribbon control \"" + id + "\" in this window";
  return false;
}

void CRibbonHost::RunPending() {
  for (size_t r = 0; r < ribbons_.size(); ++r) {
    AddinRibbon& ribbon = *ribbons_[r];
    if (!ribbon.pending->all && ribbon.pending->controls.empty()) continue;
    const bool all = ribbon.pending->all;
    // The marks are taken out and reset before any callback runs. A callback that invalidates its
    // own ribbon therefore sets a new mark for the next RunPending, instead of having it wiped at
    // the end of this one.
    const std::set<std::string> controls = std::move(ribbon.pending->controls);
    ribbon.pending->all = false;
    ribbon.pending->controls.clear();
    // A copy, because a callback may show or hide windows and so change the list being walked. The
    // copy also keeps each window's state alive until its turn is over.
    const std::vector<Shown> windows = ribbon.windows;
    for (const Shown& shown : windows) AskControls(ribbon, shown, all ? nullptr : &controls);
  }
}

void CRibbonHost::Clear() {
  // Drops the references to the add-ins' connect objects. A ribbon object that an add-in still
  // holds stays usable, but its marks are no longer read.
  ribbons_.clear();
  // Forgets which ribbons were asked for, so Asked answers false again until MarkAsked is called.
  asked_.clear();
}
