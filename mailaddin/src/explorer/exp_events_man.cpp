/*
 * Keeps one CExpEvents sink for each explorer window it is told of. Init listens for new explorers
 * and adds the active one itself; OnNewExplorer creates, initialises and stores a sink, and the
 * sink calls OnExplorerClose when its window closes. The optional keeper hears of both openings
 * and closings.
 */
#include "mailaddin/explorer/exp_events_man.h"

#include <comutil.h>

#include <algorithm>

#include "mailaddin/appointment/appt_events_man.h"
#include "mailaddin/explorer/exp_events.h"
#include "mailaddin/startup/host_dispids.h"
#include "mailaddin/state/global_info.h"
#include "mailaddin/state/global_state_keeper.h"
#include "office/outlook_members.h"
#include "platform/late_bound.h"
#include "wlog/wlog.h"

using Microsoft::WRL::ComPtr;

namespace {

const platform::EventHandler<CExpEventsMan> kExplorersHandlers[] = {
    {outlook::explorers_events::kNewExplorer, &CExpEventsMan::OnNewExplorerEvent}};

}  // namespace

CExpEventsMan::CExpEventsMan() noexcept : explorersEvents_(this, kExplorersHandlers) {}

CExpEventsMan::~CExpEventsMan() = default;

HRESULT CExpEventsMan::Init(IDispatch* application, CEventDispatcher* dispatcher,
                            CApptEventsMan* apptManager) {
  CAutoFunTrace trace(L"CExpEventsMan::Init");
  if (application == nullptr) {
    WLOG(0) << L"Explore event manager init failed, caused by pApplication is NULL";
    return E_FAIL;
  }
  // Stored before anything else, because OnNewExplorer hands both to each sink it creates, and
  // Init itself calls it below.
  dispatcher_ = dispatcher;
  apptManager_ = apptManager;
  HRESULT hr = S_OK;
  _variant_t explorers;
  platform::LateBound(application, host_ids::Application()).Get(outlook::member::kExplorers, &explorers);
  if (explorers.vt == VT_DISPATCH && explorers.pdispVal != nullptr)
    hr = explorersEvents_.Advise(explorers.pdispVal);
  // A window already open raises no new-explorer event, so the active one is added by hand.
  _variant_t active;
  platform::LateBound(application, host_ids::Application())
      .Call(outlook::member::kActiveExplorer, {}, &active);
  if (active.vt == VT_DISPATCH && active.pdispVal != nullptr) OnNewExplorer(active.pdispVal);
  return hr;
}

HRESULT CExpEventsMan::OnNewExplorerEvent(const platform::EventArgs& args) {
  return OnNewExplorer(args.Dispatch(0));
}

HRESULT CExpEventsMan::OnNewExplorer(IDispatch* explorer) {
  CAutoFunTrace trace(L"CExpEventsMan::OnNewExplorer");
  ComPtr<platform::ComObject<CExpEvents>> sink;
  const HRESULT hr =
      platform::ComObject<CExpEvents>::CreateObject(sink.GetAddressOf(), this, dispatcher_, apptManager_);
  if (FAILED(hr)) return hr;
  sink->Init(explorer);
  sinks_.push_back(sink);
  if (keeper_ != nullptr) keeper_->OnExplorerOpened();
  return S_OK;
}

HRESULT CExpEventsMan::OnExplorerClose(CExpEvents* sink) {
  CAutoFunTrace trace(L"CExpEventsMan::OnExplorerClose");
  // A sink that is not in the list is not uninitialised, but the steps after the removal still
  // run.
  auto found = std::find_if(
      sinks_.begin(), sinks_.end(),
      [sink](const ComPtr<platform::ComObject<CExpEvents>>& held) { return held.Get() == sink; });
  if (found != sinks_.end()) {
    (*found)->Uninit();
    // May release the list's last reference, so Uninit has to come first. The closing sink holds a
    // reference to itself during this call.
    sinks_.erase(found);
  }
  if (keeper_ != nullptr) keeper_->OnWindowClosed();
  // Runs when no explorer is left: of two windows, closing the first leaves one sink and skips the
  // update check.
  if (sinks_.empty()) {
    if (CGlobalInfo* global = CGlobalInfo::Get()) global->CheckForUpdateDaily();
  }
  return S_OK;
}

// The sinks append to the same vector in the order in which their explorers were added.
void CExpEventsMan::GetSelectedAppts(std::vector<ComPtr<IDispatch>>* appointments) {
  for (const auto& sink : sinks_) sink->GetSelectedAppts(appointments);
}
