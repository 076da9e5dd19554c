/*
 * Records a host's calls and events as log lines, and answers back through return values and
 * Cancel arguments. OnConnection subscribes to the Inspectors and Explorers collections; their
 * events create a CItemWatch or CExplorerWatch, which subscribes to that one object and passes its
 * events to ItemEvent or Log. Ribbon calls take another path: GetCustomUI hands out XML that names
 * callbacks, GetIDsOfNames turns those names into ids, and Invoke passes the ids to Callback. The
 * watches hold a plain pointer to the connect object that owns them, and OnDisconnection drops
 * them with the subscriptions and the host's objects.
 */
#include "test_connect.h"

#include <olectl.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "bridge/client_text.h"
#include "mapi_probe.h"
#include "platform/late_bound.h"

namespace {

// Numbered on from 101, so OnAction is 104; none can collide with DISPID_UNKNOWN (-1), which
// GetIDsOfNames uses for "not found".
enum : DISPID { kOnRibbonLoad = 101, kGetVisible, kGetImage, kOnAction };

struct CallbackName {
  const wchar_t* name;
  DISPID id;
};
// These names must match the callback attributes in the ribbon XML below; a name used there but
// absent here is answered with DISP_E_UNKNOWNNAME.
constexpr CallbackName kCallbacks[] = {{L"OnRibbonLoad", kOnRibbonLoad},
                                       {L"GetVisible", kGetVisible},
                                       {L"GetImage", kGetImage},
                                       {L"OnAction", kOnAction}};

const char kExplorerRibbon[] =
    R"(<customUI xmlns="http://schemas.microsoft.com/office/2009/07/customui" onLoad="OnRibbonLoad">
  <ribbon><tabs><tab idMso="TabCalendar">
    <group id="TestExplorerGroup" label="Test">
      <button id="ExplorerButton" getVisible="GetVisible" getImage="GetImage" onAction="OnAction"/>
    </group>
  </tab></tabs></ribbon>
</customUI>)";

// HiddenButton starts hidden and appears once InvalidateButton is pressed. StaticButton names a
// callback that kCallbacks lacks, so looking it up fails.
const char kAppointmentRibbon[] =
    R"(<customUI xmlns="http://schemas.microsoft.com/office/2009/07/customui" onLoad="OnRibbonLoad">
  <ribbon><tabs><tab idMso="TabAppointment">
    <group id="MeetGroup" label="Meeting" getVisible="GetVisible">
      <button id="MeetButton" getVisible="GetVisible" getImage="GetImage" onAction="OnAction"/>
      <button id="HiddenButton" getVisible="GetVisible" onAction="OnAction"/>
      <button id="InvalidateButton" label="Refresh" onAction="OnAction"/>
      <button id="MapiButton" label="MAPI" onAction="OnAction"/>
      <button id="StaticButton" visible="false" getLabel="NoSuchCallback"/>
    </group>
  </tab></tabs></ribbon>
</customUI>)";

std::string EnvironmentText(const wchar_t* name) {
  wchar_t value[1024] = {};
  const DWORD length = ::GetEnvironmentVariableW(name, value, 1024);
  // On success the length excludes the terminator; when the buffer is too small it is the size
  // needed, so 1024 or more. Unset, empty and overlong values all come back as an empty string.
  return length > 0 && length < 1024 ? WideToUtf8(value) : std::string();
}

// "inspector", "explorer" or "unknown": the window a ribbon control is in.
std::string ContextName(IDispatch* context) {
  // A missing context is told apart from an object that is neither kind of window.
  if (context == nullptr) return "none";
  Microsoft::WRL::ComPtr<IUnknown> probe;
  if (SUCCEEDED(context->QueryInterface(__uuidof(outlook::_Inspector),
                                        reinterpret_cast<void**>(probe.GetAddressOf()))))
    return "inspector";
  if (SUCCEEDED(context->QueryInterface(__uuidof(outlook::_Explorer),
                                        reinterpret_cast<void**>(probe.GetAddressOf()))))
    return "explorer";
  return "unknown";
}

// The control's Id and the name of its Context, through IRibbonControl's
// virtual table.
bool ReadControl(IDispatch* control, std::string* id, std::string* context,
                 Microsoft::WRL::ComPtr<IDispatch>* window) {
  // Fails for a null argument or one that is not a ribbon control, which Callback reports as
  // E_INVALIDARG. On success `window` holds its own reference to the context, which the MAPI probe
  // uses later.
  Microsoft::WRL::ComPtr<office::IRibbonControl> ribbonControl;
  if (control == nullptr ||
      FAILED(control->QueryInterface(__uuidof(office::IRibbonControl),
                                     reinterpret_cast<void**>(ribbonControl.GetAddressOf()))))
    return false;
  BSTR text = nullptr;
  if (FAILED(ribbonControl->get_Id(&text)) ||
      FAILED(ribbonControl->get_Context(window->ReleaseAndGetAddressOf())))
    return false;
  *id = text ? WideToUtf8(text) : "";
  ::SysFreeString(text);
  *context = ContextName(window->Get());
  return true;
}

// The first argument of the call as a borrowed pointer: no reference is added, so it is valid only
// while the caller's arguments are.
IDispatch* DispatchArgument(DISPPARAMS* params) {
  if (params == nullptr || params->cArgs < 1) return nullptr;
  // DISPPARAMS stores arguments in reverse, so the first one is the last element: with cArgs 2 it
  // is rgvarg[1].
  const VARIANT& arg = params->rgvarg[params->cArgs - 1];
  if (arg.vt == VT_DISPATCH) return arg.pdispVal;
  if (arg.vt == (VT_DISPATCH | VT_BYREF) && arg.ppdispVal) return *arg.ppdispVal;
  return nullptr;
}

platform::DispIdCache g_itemIds;
platform::DispIdCache g_inspectorIds;
platform::DispIdCache g_applicationIds;

}  // namespace

// One watched item: its ItemEvents_10 go to the connect object.
class CItemWatch {
 public:
  // The owner must outlive the watch; it does, because the watch sits in the owner's items_. The
  // item is held by reference, so it stays alive after the caller's variant is cleared.
  CItemWatch(CTestConnect* owner, IDispatch* item) : owner_(owner), item_(item), events_(this, kHandlers) {
    events_.Advise(item);
  }

  // Cancel is the only argument these four events use here, so its index is 0.
  HRESULT OnOpen(const platform::EventArgs& args) { return Event("Open", "", args, 0); }
  HRESULT OnWrite(const platform::EventArgs& args) { return Event("Write", "", args, 0); }
  HRESULT OnSend(const platform::EventArgs& args) { return Event("Send", "", args, 0); }
  HRESULT OnClose(const platform::EventArgs& args) { return Event("Close", "", args, 0); }
  HRESULT OnBeforeDelete(const platform::EventArgs& args) {
    // The item argument is read by name, as the add-in reads items.
    std::string subject = "?";
    if (IDispatch* item = args.Dispatch(0)) {
      _variant_t value;
      platform::LateBound bound(item, g_itemIds);
      if (bound.Get(L"Subject", &value) && value.vt == VT_BSTR) subject = WideToUtf8(value.bstrVal);
    }
    // The item being deleted is argument 0, which moves Cancel to index 1.
    return Event("BeforeDelete", "item=" + subject, args, 1);
  }
  HRESULT OnPropertyChange(const platform::EventArgs& args) {
    const wchar_t* name = args.String(0);
    // This event has nothing to cancel: -1 makes ItemEvent count and log it without touching the
    // arguments.
    return Event("PropertyChange", name ? WideToUtf8(name) : "?", args, -1);
  }

 private:
  HRESULT Event(const char* name, const std::string& detail, const platform::EventArgs& args,
                int cancelIndex) {
    owner_->ItemEvent(name, detail, args, cancelIndex);
    return S_OK;
  }

  // Maps event ids to methods; a new handler method is reached only once it has a row in this
  // table, and the size must be changed here and at the definition.
  static const platform::EventHandler<CItemWatch> kHandlers[6];

  CTestConnect* owner_;
  Microsoft::WRL::ComPtr<IDispatch> item_;
  // Declared last so that it is destroyed first: the subscription ends while item_ still holds the
  // item.
  platform::EventSubscription<CItemWatch, outlook::ItemEvents_10> events_;
};

const platform::EventHandler<CItemWatch> CItemWatch::kHandlers[6] = {
    {outlook::item_events::kOpen, &CItemWatch::OnOpen},
    {outlook::item_events::kWrite, &CItemWatch::OnWrite},
    {outlook::item_events::kSend, &CItemWatch::OnSend},
    {outlook::item_events::kClose, &CItemWatch::OnClose},
    {outlook::item_events::kBeforeDelete, &CItemWatch::OnBeforeDelete},
    {outlook::item_events::kPropertyChange, &CItemWatch::OnPropertyChange},
};

namespace {
platform::DispIdCache g_explorerIds;
platform::DispIdCache g_folderIds;

// The Name of a folder, read by name.
std::string FolderName(IDispatch* folder) {
  // A null folder, a failed read or a Name that is not a string all give "?", so callers can pass
  // on whatever they got.
  _variant_t name;
  if (folder && platform::LateBound(folder, g_folderIds).Get(L"Name", &name) && name.vt == VT_BSTR)
    return WideToUtf8(name.bstrVal);
  return "?";
}
}  // namespace

// One watched explorer: its folder switches go to the connect object.
class CExplorerWatch {
 public:
  CExplorerWatch(CTestConnect* owner, IDispatch* explorer)
      : owner_(owner), explorer_(explorer), events_(this, kHandlers) {
    events_.Advise(explorer);
  }

  // The name is logged even when the interface check fails, so the log shows either
  // "folder=Calendar" or, for a null argument, "not a folder=?". Cancel is argument 1, after the
  // folder.
  HRESULT OnBeforeFolderSwitch(const platform::EventArgs& args) {
    // The new folder is checked for the folder interface, as the add-in does.
    Microsoft::WRL::ComPtr<IUnknown> folder;
    IDispatch* newFolder = args.Dispatch(0);
    const bool isFolder =
        newFolder && SUCCEEDED(newFolder->QueryInterface(__uuidof(outlook::MAPIFolder),
                                                         reinterpret_cast<void**>(folder.GetAddressOf())));
    owner_->ItemEvent("BeforeFolderSwitch", (isFolder ? "folder=" : "not a folder=") + FolderName(newFolder),
                      args, 1);
    return S_OK;
  }
  HRESULT OnFolderSwitch(const platform::EventArgs&) {
    // The handler takes nothing from the event's arguments and asks the explorer instead. If the
    // read fails, `current` stays empty and the log shows "?". It goes straight to Log, so it is
    // neither counted nor cancelled.
    _variant_t current;
    platform::LateBound(explorer_.Get(), g_explorerIds).Get(L"CurrentFolder", &current);
    owner_->Log("FolderSwitch current=" + FolderName(current.vt == VT_DISPATCH ? current.pdispVal : nullptr));
    return S_OK;
  }
  // The watch is not removed here, inside its own event; it stays in explorerWatches_ until
  // OnDisconnection.
  HRESULT OnClose(const platform::EventArgs&) {
    owner_->Log("Explorer Close");
    return S_OK;
  }

 private:
  static const platform::EventHandler<CExplorerWatch> kHandlers[3];

  CTestConnect* owner_;
  Microsoft::WRL::ComPtr<IDispatch> explorer_;
  platform::EventSubscription<CExplorerWatch, outlook::ExplorerEvents_10> events_;
};

const platform::EventHandler<CExplorerWatch> CExplorerWatch::kHandlers[3] = {
    {outlook::explorer_events::kBeforeFolderSwitch, &CExplorerWatch::OnBeforeFolderSwitch},
    {outlook::explorer_events::kFolderSwitch, &CExplorerWatch::OnFolderSwitch},
    {outlook::explorer_events::kClose, &CExplorerWatch::OnClose},
};

namespace {
const platform::EventHandler<CTestConnect> kInspectorsHandlers[] = {
    {outlook::inspectors_events::kNewInspector, &CTestConnect::OnNewInspector}};
const platform::EventHandler<CTestConnect> kExplorersHandlers[] = {
    {outlook::explorers_events::kNewExplorer, &CTestConnect::OnNewExplorer}};
}  // namespace

HRESULT CTestConnect::OnNewExplorer(const platform::EventArgs& args) {
  Log(std::string("NewExplorer ") + ContextName(args.Dispatch(0)));
  WatchExplorer(args.Dispatch(0));
  return S_OK;
}

// Shared by OnNewExplorer and OnConnection; a null explorer is ignored, so neither has to check
// first.
void CTestConnect::WatchExplorer(IDispatch* explorer) {
  if (explorer) explorerWatches_.push_back(std::make_unique<CExplorerWatch>(this, explorer));
}

CTestConnect::CTestConnect() : inspectors_(this, kInspectorsHandlers), explorers_(this, kExplorersHandlers) {
  logPath_ = Utf8ToWide(EnvironmentText(L"STANDIN_TEST_ADDIN_LOG").c_str());
  failConnection_ = EnvironmentText(L"STANDIN_TEST_ADDIN_FAIL") == "OnConnection";
  // "<call> <ms>": that call takes at least this long, as a slow add-in's would.
  std::istringstream stall(EnvironmentText(L"STANDIN_TEST_ADDIN_STALL"));
  // Split at white space, so the call name must contain none;
  // "GetCustomUI(Microsoft.Outlook.Explorer) 500" delays that one request by 500 ms.
  stall >> stallCall_ >> stallMs_;
  std::istringstream cancels(EnvironmentText(L"STANDIN_TEST_ADDIN_CANCEL"));
  std::string entry;
  // "Write:1,Write:3,Send:1" gives Write the set {1, 3} and Send the set {1}. An entry without a
  // colon is skipped, and a number that cannot be read becomes 0, which no occurrence matches.
  while (std::getline(cancels, entry, ',')) {
    const size_t colon = entry.find(':');
    if (colon != std::string::npos)
      cancels_[entry.substr(0, colon)].insert(std::atoi(entry.c_str() + colon + 1));
  }
}

// Defined here rather than in the header because the unique_ptr members need the complete watch
// classes to delete them.
CTestConnect::~CTestConnect() = default;

// Callers log first and stall afterwards, so the log shows the call while it is still waiting. The
// name must match exactly.
void CTestConnect::Stall(const std::string& call) const {
  if (call == stallCall_ && stallMs_ > 0) ::Sleep(stallMs_);
}

void CTestConnect::Log(const std::string& line) {
  if (logPath_.empty()) return;
  // The file is opened and closed for each line and shared for reading and writing, so another
  // process can read it while the host runs. With append access alone, each write goes to the end
  // of the file. If it cannot be opened, the line is dropped and the call goes on.
  const HANDLE file = ::CreateFileW(logPath_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(file);
}

void CTestConnect::ItemEvent(const std::string& name, const std::string& detail,
                             const platform::EventArgs& args, int cancelIndex) {
  // Occurrences count from 1 per event name across all watched objects, not per item: with
  // "Write:2", a first Write on one item and then one on another cancels the second. Events that
  // are not cancelled count too.
  const int occurrence = ++counts_[name];
  std::string line = name + (detail.empty() ? "" : " " + detail);
  if (cancelIndex >= 0 && cancels_[name].count(occurrence)) {
    args.SetBool(static_cast<UINT>(cancelIndex), true);
    line += " cancelled";
  }
  Log(line);
}

HRESULT CTestConnect::OnNewInspector(const platform::EventArgs& args) {
  IDispatch* inspector = args.Dispatch(0);
  Log(std::string("NewInspector ") + ContextName(inspector));
  if (inspector == nullptr) return S_OK;
  // The add-in sizes the inspector's window through the object model.
  platform::LateBound bound(inspector, g_inspectorIds);
  _variant_t width;
  // Reads the width back, so the log shows the value the inspector reports, not the 700 that was
  // asked for. No line appears if either step fails or the value is not a VT_I4.
  if (bound.Put(L"Width", _variant_t(700L)) && bound.Get(L"Width", &width) && width.vt == VT_I4) {
    Log("Width " + std::to_string(width.lVal));
  }
  _variant_t item;
  if (bound.Get(L"CurrentItem", &item) && item.vt == VT_DISPATCH && item.pdispVal) {
    // Every inspector adds a watch of its own, even for an item that is already watched.
    items_.push_back(std::make_unique<CItemWatch>(this, item.pdispVal));
  }
  return S_OK;
}

STDMETHODIMP CTestConnect::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  // Zero means no type information, so callers must go through GetIDsOfNames and Invoke.
  return S_OK;
}

STDMETHODIMP CTestConnect::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CTestConnect::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  // Only the first name, the member's, is looked up. The comparison ignores case, as is usual for
  // dispatch names.
  ids[0] = DISPID_UNKNOWN;
  for (const CallbackName& callback : kCallbacks) {
    if (names[0] && ::lstrcmpiW(names[0], callback.name) == 0) ids[0] = callback.id;
  }
  return ids[0] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
}

STDMETHODIMP CTestConnect::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                                  EXCEPINFO*, UINT*) {
  // Cleared before anything can fail, so the caller gets an empty variant with every error.
  if (result) ::VariantInit(result);
  try {
    return Callback(id, params, result);
  } catch (...) {
    // No C++ exception may cross the COM boundary into the host, so a failed allocation, for
    // instance, becomes E_FAIL.
    return E_FAIL;
  }
}

HRESULT CTestConnect::Callback(DISPID id, DISPPARAMS* params, VARIANT* result) {
  IDispatch* argument = DispatchArgument(params);
  // Handled ahead of the others because its argument is the ribbon itself, not a control, and
  // ReadControl would reject it. The old ribbon is dropped first, so a failed load leaves none and
  // onAction skips its invalidation.
  if (id == kOnRibbonLoad) {
    ribbon_.Reset();
    if (argument == nullptr ||
        FAILED(argument->QueryInterface(__uuidof(office::IRibbonUI),
                                        reinterpret_cast<void**>(ribbon_.GetAddressOf()))))
      return E_INVALIDARG;
    Log("onLoad");
    return S_OK;
  }
  std::string control, context;
  Microsoft::WRL::ComPtr<IDispatch> window;
  if (!ReadControl(argument, &control, &context, &window)) return E_INVALIDARG;
  switch (id) {
    case kGetVisible: {
      // Only HiddenButton can be hidden; every other control, the group included, is reported as
      // visible.
      const bool visible = control != "HiddenButton" || hiddenShown_;
      Log("getVisible " + control + " " + context + (visible ? " true" : " false"));
      if (result) {
        result->vt = VT_BOOL;
        result->boolVal = visible ? VARIANT_TRUE : VARIANT_FALSE;
      }
      return S_OK;
    }
    case kGetImage: {
      Log("getImage " + control + " " + context);
      PICTDESC picture = {};
      picture.cbSizeofstruct = sizeof picture;
      picture.picType = PICTYPE_BITMAP;
      // No pixels are supplied, so only the size (16 by 16) and the 32-bit depth are defined, not
      // the content.
      picture.bmp.hbitmap = ::CreateBitmap(16, 16, 1, 32, nullptr);
      IDispatch* image = nullptr;
      // TRUE gives the picture ownership of the bitmap, which it deletes with itself. If creation
      // fails nothing has taken it over, so it is deleted below.
      const HRESULT hr =
          ::OleCreatePictureIndirect(&picture, IID_IPictureDisp, TRUE, reinterpret_cast<void**>(&image));
      if (FAILED(hr)) {
        ::DeleteObject(picture.bmp.hbitmap);
        return hr;
      }
      // The picture's one reference goes to the caller through the result; without a result it
      // must be released here.
      if (result) {
        result->vt = VT_DISPATCH;
        result->pdispVal = image;
      } else {
        image->Release();
      }
      return S_OK;
    }
    case kOnAction:
      Log("onAction " + control + " " + context);
      if (control == "MeetButton" && ribbon_) {
        BSTR id = ::SysAllocString(L"MeetButton");
        ribbon_->InvalidateControl(id);
        ::SysFreeString(id);
      }
      if (control == "InvalidateButton" && ribbon_) {
        // Set before Invalidate, so that a host that asks again during the call already gets
        // "true" for HiddenButton. It is never set back.
        hiddenShown_ = true;
        ribbon_->Invalidate();
      }
      if (control == "MapiButton") {
        for (const std::string& line : ProbeMapi(application_.Get(), window.Get())) Log(line);
      }
      return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}

STDMETHODIMP CTestConnect::OnConnection(IDispatch* application, office::ext_ConnectMode mode, IDispatch*,
                                        SAFEARRAY**) {
  Log("OnConnection mode=" + std::to_string(static_cast<int>(mode)));
  Stall("OnConnection");
  // The configured failure comes before anything is stored or subscribed, so a refused connection
  // leaves nothing to undo.
  if (failConnection_) return E_FAIL;
  application_ = application;
  if (application == nullptr) return S_OK;
  _variant_t inspectors;
  platform::LateBound bound(application, g_applicationIds);
  if (bound.Get(L"Inspectors", &inspectors) && inspectors.vt == VT_DISPATCH) {
    const HRESULT hr = inspectors_.Advise(inspectors.pdispVal);
    Log("Advise InspectorsEvents " + std::string(SUCCEEDED(hr) ? "ok" : "failed"));
  }
  _variant_t explorers, active;
  if (bound.Get(L"Explorers", &explorers) && explorers.vt == VT_DISPATCH)
    explorers_.Advise(explorers.pdispVal);
  // The explorer that is already open is watched directly, since NewExplorer announces only
  // windows opened later.
  if (bound.Get(L"ActiveExplorer", &active) && active.vt == VT_DISPATCH) WatchExplorer(active.pdispVal);
  return S_OK;
}

STDMETHODIMP CTestConnect::OnDisconnection(office::ext_DisconnectMode mode, SAFEARRAY**) {
  Log("OnDisconnection mode=" + std::to_string(static_cast<int>(mode)));
  // Releases everything taken from the host, watches first. The counts and the configured
  // cancellations stay, so a later connection of the same object goes on counting.
  items_.clear();
  explorerWatches_.clear();
  inspectors_.Unadvise();
  explorers_.Unadvise();
  ribbon_.Reset();
  application_.Reset();
  return S_OK;
}

STDMETHODIMP CTestConnect::OnAddInsUpdate(SAFEARRAY**) {
  Log("OnAddInsUpdate");
  Stall("OnAddInsUpdate");
  return S_OK;
}

STDMETHODIMP CTestConnect::OnStartupComplete(SAFEARRAY**) {
  Log("OnStartupComplete");
  Stall("OnStartupComplete");
  return S_OK;
}

STDMETHODIMP CTestConnect::OnBeginShutdown(SAFEARRAY**) {
  Log("OnBeginShutdown");
  return S_OK;
}

STDMETHODIMP CTestConnect::GetCustomUI(BSTR ribbonId, BSTR* ribbonXml) {
  if (ribbonXml == nullptr) return E_POINTER;
  const std::string id = ribbonId ? WideToUtf8(ribbonId) : "";
  Log("GetCustomUI " + id);
  Stall("GetCustomUI(" + id + ")");
  // A window with no ribbon here gets null XML and still S_OK, so the host sees "no ribbon" and
  // not an error.
  const char* xml = id == "Microsoft.Outlook.Explorer"      ? kExplorerRibbon
                    : id == "Microsoft.Outlook.Appointment" ? kAppointmentRibbon
                                                            : nullptr;
  *ribbonXml = xml ? ::SysAllocString(Utf8ToWide(xml).c_str()) : nullptr;
  return S_OK;
}
