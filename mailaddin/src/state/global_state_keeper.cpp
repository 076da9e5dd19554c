/*
 * Decides how long the add-in's global state stays initialised, going by the host's open windows.
 * Startup, a new inspector or an opened explorer brings it up through Hold. When the last
 * inspector has closed and no explorer is counted, or when the host quits, LetGo takes it down.
 * Each inspector has a watch that reports its Close to the keeper. A closed watch is only marked
 * at first and removed when a later window opens, because the Close handler runs inside the watch
 * itself.
 */
#include "mailaddin/state/global_state_keeper.h"

#include <wrl/client.h>

#include <algorithm>

#include "mailaddin/explorer/exp_events_man.h"
#include "mailaddin/state/global_info.h"
#include "office/outlook_interfaces.h"
#include "platform/event_sink.h"
#include "wlog/wlog.h"

// Watches one inspector's Close. Counted open only while its Close can
// reach it: an inspector the add-in cannot hear close would hold the state
// for good.
class CInspectorWatch {
 public:
  CInspectorWatch(CGlobalStateKeeper* keeper, IDispatch* inspector) : keeper_(keeper) {
    // COM gives an object a single IUnknown pointer, so comparing it recognises the same inspector
    // behind different interface pointers.
    inspector->QueryInterface(IID_PPV_ARGS(&identity_));
    open_ = SUCCEEDED(events_.Advise(inspector));
  }
  bool IsOpen() const { return open_; }
  bool Watches(IUnknown* identity) const { return identity_.Get() == identity; }

  HRESULT OnClose(const platform::EventArgs&) {
    if (!open_) return S_OK;
    // Cleared before the keeper is told, so that OpenInspectors no longer counts this window: with
    // two open, the first Close leaves 1 and the state stays, the second leaves 0.
    open_ = false;
    keeper_->OnWindowClosed();
    return S_OK;
  }

 private:
  static const platform::EventHandler<CInspectorWatch> kHandlers[1];

  CGlobalStateKeeper* keeper_;  // not owned: lives for the process
  Microsoft::WRL::ComPtr<IUnknown> identity_;
  bool open_ = false;
  platform::EventSubscription<CInspectorWatch, outlook::InspectorEvents_10> events_{this, kHandlers};
};

const platform::EventHandler<CInspectorWatch> CInspectorWatch::kHandlers[1] = {
    {outlook::inspector_events::kClose, &CInspectorWatch::OnClose}};

const platform::EventHandler<CGlobalStateKeeper> CGlobalStateKeeper::kApplicationHandlers[1] = {
    {outlook::application_events::kQuit, &CGlobalStateKeeper::OnHostQuit}};

CGlobalStateKeeper::CGlobalStateKeeper() = default;
CGlobalStateKeeper::~CGlobalStateKeeper() = default;

void CGlobalStateKeeper::WatchHost(IDispatch* application) {
  if (application == nullptr || application_.IsAdvised()) return;
  if (FAILED(application_.Advise(application))) {
    WLOG(1) << L"CGlobalStateKeeper::WatchHost the host's end cannot be heard";
  }
}

void CGlobalStateKeeper::OnStartup() {
  Hold();
}

void CGlobalStateKeeper::OnNewInspector(IDispatch* inspector) {
  if (inspector == nullptr || IsWatched(inspector)) return;
  DropClosed();
  auto watch = std::make_unique<CInspectorWatch>(this, inspector);
  if (!watch->IsOpen()) {
    WLOG(1) << L"CGlobalStateKeeper::OnNewInspector an inspector without Close events";
  }
  // A watch without events is stored too, but counts as closed, so a later DropClosed removes it.
  inspectors_.push_back(std::move(watch));
  if (!held_) Hold();
}

void CGlobalStateKeeper::OnExplorerOpened() {
  DropClosed();
  if (!held_) Hold();
}

void CGlobalStateKeeper::OnWindowClosed() {
  if (!held_ || OpenInspectors() > 0) return;
  if (explorers_ != nullptr && explorers_->ExplorerCount() > 0) return;
  WLOG(2) << L"CGlobalStateKeeper::OnWindowClosed no window of the host is left";
  LetGo();
}

void CGlobalStateKeeper::OnHostShutdown() {
  if (held_) LetGo();
}

HRESULT CGlobalStateKeeper::OnHostQuit(const platform::EventArgs&) {
  CAutoFunTrace trace(L"CGlobalStateKeeper::OnHostQuit");
  OnHostShutdown();
  return S_OK;
}

size_t CGlobalStateKeeper::OpenInspectors() const {
  return static_cast<size_t>(
      std::count_if(inspectors_.begin(), inspectors_.end(),
                    [](const std::unique_ptr<CInspectorWatch>& w) { return w->IsOpen(); }));
}

void CGlobalStateKeeper::Hold() {
  CAutoFunTrace trace(L"CGlobalStateKeeper::Hold");
  CGlobalInfo* global = CGlobalInfo::Get();
  // Without the global object held_ stays false, so the next window tries again.
  if (global == nullptr) return;
  global->Init();
  held_ = true;
}

void CGlobalStateKeeper::LetGo() {
  CAutoFunTrace trace(L"CGlobalStateKeeper::LetGo");
  // Marked first: a window that opens while the component ends (its last
  // messages show) holds the state anew, which Uninit leaves whole.
  held_ = false;
  // A count rather than a flag, since a window opened and closed while Uninit runs can bring a
  // nested LetGo.
  ++lettingGo_;
  if (CGlobalInfo* global = CGlobalInfo::Get()) global->Uninit();
  --lettingGo_;
}

bool CGlobalStateKeeper::IsWatched(IDispatch* inspector) const {
  Microsoft::WRL::ComPtr<IUnknown> identity;
  inspector->QueryInterface(IID_PPV_ARGS(&identity));
  return std::any_of(inspectors_.begin(), inspectors_.end(), [&](const std::unique_ptr<CInspectorWatch>& w) {
    return w->IsOpen() && w->Watches(identity.Get());
  });
}

void CGlobalStateKeeper::DropClosed() {
  // While LetGo runs, the watch whose Close led to it may still be on the call stack; erasing it
  // here would destroy an object in use.
  if (lettingGo_ > 0) return;
  inspectors_.erase(std::remove_if(inspectors_.begin(), inspectors_.end(),
                                   [](const std::unique_ptr<CInspectorWatch>& w) { return !w->IsOpen(); }),
                    inspectors_.end());
}
