/*
 * Loads the registered COM add-ins into the host and takes them through their life: connect,
 * start-up notices, ribbon requests, unloading and reloading by the user, and shutdown. Each
 * attempted add-in has a Loaded entry with its interface pointers, tied by index to an AddinRecord
 * in the host's state, where calls, times and status are noted. Startup fills the list and has to
 * run before the others have anything to work on. Connect and Disconnect do the work for one
 * add-in, and the `connected` flag they keep tells the other methods whom to call.
 */
#include "addin_loader.h"

#include <oleauto.h>

#include <cstdio>

#include "addin_key.h"
#include "application.h"
#include "bridge/client_text.h"
#include "class_activation.h"
#include "host.h"
#include "office/addin_interfaces.h"
#include "ribbon.h"

using Microsoft::WRL::ComPtr;

namespace {

constexpr unsigned long kLoadAtStartup = 3;

std::string Call(const char* name, HRESULT hr) {
  // A longer text is cut to fit, zero included. S_OK gives for example "OnConnection: 0x00000000".
  char text[160];
  std::snprintf(text, sizeof text, "%s: 0x%08lX", name, static_cast<unsigned long>(hr));
  return text;
}

// The `custom` argument of the IDTExtensibility2 calls: an empty array.
class CCustomArray {
 public:
  CCustomArray() : array_(::SafeArrayCreateVector(VT_VARIANT, 0, 0)) {}
  ~CCustomArray() {
    // Creating the array can fail and leave a null pointer.
    if (array_) ::SafeArrayDestroy(array_);
  }
  CCustomArray(const CCustomArray&) = delete;
  CCustomArray& operator=(const CCustomArray&) = delete;
  SAFEARRAY** get() { return &array_; }

 private:
  SAFEARRAY* array_;
};

}  // namespace

// Interface pointers may lead to code in `module`, so they have to be released before it goes.
// Members are destroyed in reverse order, which is why `module` must stay first.
struct CAddinLoader::Loaded {
  platform::UniqueModule
      module;     // first member, destroyed last: set when loaded from a per-user registration
  size_t record;  // index into the state's add-ins
  AddinKey key;
  ComPtr<office::IDTExtensibility2> extensibility;
  ComPtr<office::IRibbonExtensibility> ribbon;
  ComPtr<IDispatch> dispatch;  // the connect object's IDispatch, for ribbon callbacks
  bool connected = false;
  bool unloaded = false;  // by the user, to be loaded again
};

CAddinLoader::CAddinLoader(CHost* host, CRibbonHost* ribbons) : host_(host), ribbons_(ribbons) {
  ::QueryPerformanceFrequency(&frequency_);
}

CAddinLoader::~CAddinLoader() = default;

double CAddinLoader::ElapsedMs(LARGE_INTEGER since) const {
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  // Multiplying by 1000.0 first makes the sum floating point: 25000 ticks at 10000000 a second are
  // 2.5 ms.
  return static_cast<double>(now.QuadPart - since.QuadPart) * 1000.0 /
         static_cast<double>(frequency_.QuadPart);
}

// Creates the add-in's object and calls OnConnection. Any failure is noted in the record and
// leaves `connected` false, so the other methods pass over this add-in and the host carries on
// with the next.
void CAddinLoader::Connect(Loaded& addin, office::ext_ConnectMode mode) {
  AddinRecord* record = &host_->state().addins[addin.record];
  LARGE_INTEGER started;
  ::QueryPerformanceCounter(&started);

  ComPtr<IUnknown> object;
  HRESULT hr = CreateConnectObject(Utf8ToWide(addin.key.progId.c_str()), object.GetAddressOf(), &addin.module,
                                   &record->calls);
  if (FAILED(hr)) {
    record->status = "failed";
    record->error =
        hr == CO_E_CLASSSTRING ? "the ProgID is not registered" : "the connect object could not be created";
    return;
  }
  hr = object->QueryInterface(__uuidof(office::IDTExtensibility2),
                              reinterpret_cast<void**>(addin.extensibility.GetAddressOf()));
  record->calls.push_back(Call("QueryInterface(IDTExtensibility2)", hr));
  if (FAILED(hr)) {
    record->status = "failed";
    record->error = "the connect object has no IDTExtensibility2";
    return;
  }
  // An object without IDispatch can still connect; `dispatch` then stays null, and AskRibbon
  // registers no ribbon for it.
  object.As(&addin.dispatch);

  auto instance = MakeHostObject<CAddInInstance>(addin.key.progId, addin.key.description);
  CCustomArray custom;
  hr = addin.extensibility->OnConnection(host_->application()->AsDispatch(), mode, instance->AsDispatch(),
                                         custom.get());
  // Fetched again because the add-in's code has run in between, and a record added meanwhile could
  // have moved the others.
  record = &host_->state().addins[addin.record];
  record->calls.push_back(
      Call(mode == office::ext_cm_Startup ? "OnConnection" : "OnConnection(after startup)", hr));
  if (startingUp_) record->startupMs += ElapsedMs(started);
  if (FAILED(hr)) {
    record->status = "failed";
    record->error = "OnConnection failed";
    // A failed connection gives its interfaces back at once, as no Disconnect will follow.
    addin.extensibility.Reset();
    addin.dispatch.Reset();
    return;
  }
  addin.connected = true;
  record->status = "loaded";
}

// Works in three passes, so that every add-in has had its OnConnection before the first
// OnAddInsUpdate, and all of those are done before the first OnStartupComplete.
void CAddinLoader::Startup() {
  startingUp_ = true;
  for (const AddinKey& key : ReadAddinKeys()) {
    AddinRecord record;
    record.progId = key.progId;
    record.friendlyName = key.friendlyName;
    record.hive = key.hive;
    // Needs exactly this value: a key with 2 is listed as "not-at-startup" and gets no Loaded
    // entry, so Reload doesn't connect it either.
    if (key.loadBehavior != kLoadAtStartup) {
      record.status = "not-at-startup";
      host_->state().addins.push_back(record);
      continue;
    }
    host_->state().addins.push_back(record);
    auto addin = std::make_unique<Loaded>();
    // The record is added before Connect runs, since Connect looks it up by this index.
    addin->record = host_->state().addins.size() - 1;
    addin->key = key;
    Connect(*addin, office::ext_cm_Startup);
    loaded_.push_back(std::move(addin));
    // The host may ask for the ribbon before OnStartupComplete.
    AskRibbon(kExplorerRibbonId);
  }

  for (auto& addin : loaded_) {
    if (!addin->connected) continue;
    LARGE_INTEGER started;
    ::QueryPerformanceCounter(&started);
    CCustomArray custom;
    const HRESULT hr = addin->extensibility->OnAddInsUpdate(custom.get());
    AddinRecord& record = host_->state().addins[addin->record];
    record.startupMs += ElapsedMs(started);
    record.calls.push_back(Call("OnAddInsUpdate", hr));
  }
  for (auto& addin : loaded_) {
    if (!addin->connected) continue;
    LARGE_INTEGER started;
    ::QueryPerformanceCounter(&started);
    CCustomArray custom;
    const HRESULT hr = addin->extensibility->OnStartupComplete(custom.get());
    AddinRecord& record = host_->state().addins[addin->record];
    record.startupMs += ElapsedMs(started);
    record.calls.push_back(Call("OnStartupComplete", hr));
    // Judged once all parts are summed up: connecting, ribbons, OnAddInsUpdate and
    // OnStartupComplete. It only marks the record; the add-in stays connected.
    record.disabled = record.startupMs > startupLimitMs_;
  }
  startingUp_ = false;
}

void CAddinLoader::AskRibbon(const std::string& ribbonId) {
  for (auto& addin : loaded_) {
    if (!addin->connected || ribbons_->Asked(addin->key.progId, ribbonId)) continue;
    // Marked before the call, so an add-in that fails to answer isn't asked again each time. It
    // also lets Startup call this method after each add-in without repeating the earlier ones.
    ribbons_->MarkAsked(addin->key.progId, ribbonId);
    // The add-in's part of a ribbon asked for during start-up counts in its
    // start-up time, as it holds up the host's start-up as much.
    LARGE_INTEGER started;
    ::QueryPerformanceCounter(&started);
    const auto countStartup = [&] {
      // Both ways out below use this, so a failed QueryInterface is timed as well.
      if (startingUp_) host_->state().addins[addin->record].startupMs += ElapsedMs(started);
    };
    // The interface is kept after the first ribbon, so later ribbons need no further query.
    if (!addin->ribbon) {
      const HRESULT hr = addin->extensibility.As(&addin->ribbon);
      host_->state().addins[addin->record].calls.push_back(Call("QueryInterface(IRibbonExtensibility)", hr));
      if (FAILED(hr)) {
        countStartup();
        continue;
      }
    }
    BSTR id = ::SysAllocString(Utf8ToWide(ribbonId.c_str()).c_str());
    BSTR xml = nullptr;
    const HRESULT hr = addin->ribbon->GetCustomUI(id, &xml);
    ::SysFreeString(id);
    countStartup();
    AddinRecord* record = &host_->state().addins[addin->record];
    record->calls.push_back(Call(("GetCustomUI(" + ribbonId + ")").c_str(), hr));
    // A ribbon needs both its XML and an object to receive its callbacks; without either the call
    // is only noted.
    if (SUCCEEDED(hr) && xml && addin->dispatch) {
      ribbons_->AddRibbon(record, addin->dispatch.Get(), ribbonId, WideToUtf8(xml));
    }
    // The string belongs to the caller once GetCustomUI returns, so it is freed even if the call
    // reported failure.
    if (xml) ::SysFreeString(xml);
  }
}

// All add-ins hear OnBeginShutdown before the first is disconnected.
void CAddinLoader::Shutdown() {
  for (auto& addin : loaded_) {
    if (!addin->connected) continue;
    LARGE_INTEGER started;
    ::QueryPerformanceCounter(&started);
    CCustomArray custom;
    const HRESULT hr = addin->extensibility->OnBeginShutdown(custom.get());
    AddinRecord& record = host_->state().addins[addin->record];
    record.shutdownMs += ElapsedMs(started);
    record.calls.push_back(Call("OnBeginShutdown", hr));
  }
  // The ribbons were handed the add-ins' IDispatch, so they are cleared before Disconnect looks at
  // the references left.
  ribbons_->Clear();
  for (auto& addin : loaded_) {
    if (addin->connected) Disconnect(*addin, office::ext_dm_HostShutdown);
  }
}

void CAddinLoader::Disconnect(Loaded& addin, office::ext_DisconnectMode mode) {
  LARGE_INTEGER started;
  ::QueryPerformanceCounter(&started);
  CCustomArray custom;
  const HRESULT hr = addin.extensibility->OnDisconnection(mode, custom.get());
  addin.ribbon.Reset();
  addin.dispatch.Reset();
  // Released last, after the ribbon and dispatch pointers, so that the count returned leaves out
  // the loader's own references. Anything above zero is noted as "still referenced".
  const ULONG left = addin.extensibility.Reset();
  AddinRecord& record = host_->state().addins[addin.record];
  // Only a real shutdown is timed; unloading by the user adds nothing to the shutdown time.
  if (mode == office::ext_dm_HostShutdown) {
    record.shutdownMs += ElapsedMs(started);
    record.shutdownMeasured = true;
  }
  record.calls.push_back(
      Call(mode == office::ext_dm_HostShutdown ? "OnDisconnection" : "OnDisconnection(user)", hr));
  record.calls.push_back("Release: " + std::string(left == 0 ? "freed" : "still referenced"));
  record.status = "disconnected";
  addin.connected = false;
  // Marks the add-in for Reload, which takes only those the user unloaded.
  addin.unloaded = mode == office::ext_dm_UserClosed;
}

bool CAddinLoader::Unload() {
  bool any = false;
  for (auto& addin : loaded_) any = any || addin->connected;
  // With nothing connected the ribbons are left alone and the caller gets false.
  if (!any) return false;
  // Their ribbons go with them, and are asked for again after a reload.
  ribbons_->Clear();
  for (auto& addin : loaded_) {
    if (addin->connected) Disconnect(*addin, office::ext_dm_UserClosed);
  }
  return true;
}

bool CAddinLoader::Reload() {
  bool any = false;
  for (auto& addin : loaded_) {
    if (!addin->unloaded) continue;
    // Cleared before connecting, so an add-in that fails now isn't tried again by the next Reload.
    addin->unloaded = false;
    Connect(*addin, office::ext_cm_AfterStartup);
    any = true;
  }
  // Runs after all reconnections, so each connected add-in hears of the final set.
  // OnStartupComplete isn't repeated here.
  for (auto& addin : loaded_) {
    if (!addin->connected) continue;
    CCustomArray custom;
    const HRESULT hr = addin->extensibility->OnAddInsUpdate(custom.get());
    host_->state().addins[addin->record].calls.push_back(Call("OnAddInsUpdate", hr));
  }
  return any;
}
