#include "mailaddin/state/global_state_keeper.h"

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
    open_ = SUCCEEDED(events_.Advise(inspector));
  }
  bool IsOpen() const { return open_; }

  HRESULT OnClose(const platform::EventArgs&) {
    if (!open_) return S_OK;
    open_ = false;
    keeper_->OnWindowClosed();
    return S_OK;
  }

 private:
  static const platform::EventHandler<CInspectorWatch> kHandlers[1];

  CGlobalStateKeeper* keeper_;  // not owned: lives for the process
  bool open_ = false;
  platform::EventSubscription<CInspectorWatch, outlook::InspectorEvents_10> events_{this, kHandlers};
};

const platform::EventHandler<CInspectorWatch> CInspectorWatch::kHandlers[1] = {
    {outlook::inspector_events::kClose, &CInspectorWatch::OnClose}};

CGlobalStateKeeper::CGlobalStateKeeper() = default;
CGlobalStateKeeper::~CGlobalStateKeeper() = default;

void CGlobalStateKeeper::OnStartup() {
  Hold();
}

void CGlobalStateKeeper::OnNewInspector(IDispatch* inspector) {
  if (inspector == nullptr) return;
  DropClosed();
  auto watch = std::make_unique<CInspectorWatch>(this, inspector);
  if (!watch->IsOpen()) {
    WLOG(1) << L"CGlobalStateKeeper::OnNewInspector an inspector without Close events";
  }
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

size_t CGlobalStateKeeper::OpenInspectors() const {
  return static_cast<size_t>(
      std::count_if(inspectors_.begin(), inspectors_.end(),
                    [](const std::unique_ptr<CInspectorWatch>& w) { return w->IsOpen(); }));
}

void CGlobalStateKeeper::Hold() {
  CAutoFunTrace trace(L"CGlobalStateKeeper::Hold");
  CGlobalInfo* global = CGlobalInfo::Get();
  if (global == nullptr) return;
  global->Init();
  held_ = true;
}

void CGlobalStateKeeper::LetGo() {
  CAutoFunTrace trace(L"CGlobalStateKeeper::LetGo");
  held_ = false;
  if (CGlobalInfo* global = CGlobalInfo::Get()) global->Uninit();
}

void CGlobalStateKeeper::DropClosed() {
  inspectors_.erase(std::remove_if(inspectors_.begin(), inspectors_.end(),
                                   [](const std::unique_ptr<CInspectorWatch>& w) { return !w->IsOpen(); }),
                    inspectors_.end());
}
