// CExpEventsMan: follows the host's explorers as they open and close, with
// one CExpEvents per explorer. The global state's keeper hears of each
// explorer that opens and closes (the state goes with the host's last
// window, whatever its kind); when the last explorer closes the daily
// update check runs. The manager itself stays, empty, for an explorer
// opened later in the same process. One per process,
// created by the add-in's start-up and never destroyed; Outlook's
// user-interface thread only.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <vector>

#include "mail_addin_lib.h"
#include "office/outlook_interfaces.h"
#include "platform/com_object.h"
#include "platform/dual_dispatch.h"
#include "platform/event_sink.h"

class CApptEventsMan;
class CEventDispatcher;
class CExpEvents;
class CGlobalStateKeeper;

class CExpEventsMan : public platform::ComObjectRoot, public platform::DualDispatch<IExpEventsMan> {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CExpEventsMan, IExpEventsMan>(),
        platform::Implements<CExpEventsMan, IDispatch, IExpEventsMan>()};
    return kTable;
  }

  CExpEventsMan() noexcept;
  ~CExpEventsMan();

  // Listens for new explorers of `application` and tracks its active
  // explorer at once. `dispatcher` (which makes each explorer's service)
  // and `apptManager` (which the explorers feed) live for the process and
  // are not owned; either may be null, and that part is then left out.
  // E_FAIL without an application; else the result of the connection to
  // the Explorers collection (S_OK when there is none).
  HRESULT Init(IDispatch* application, CEventDispatcher* dispatcher, CApptEventsMan* apptManager);

  // The keeper told of every explorer that opens and closes; not owned,
  // null for none.
  void SetStateKeeper(CGlobalStateKeeper* keeper) { keeper_ = keeper; }

  HRESULT OnNewExplorer(IDispatch* explorer);
  // Ends the sink's tracking and tells the keeper; after the last explorer,
  // the daily update check.
  HRESULT OnExplorerClose(CExpEvents* sink);

  // The selected appointments of every explorer, in the order of the
  // explorers, each with one reference.
  void GetSelectedAppts(std::vector<Microsoft::WRL::ComPtr<IDispatch>>* appointments);

  size_t ExplorerCount() const { return sinks_.size(); }

  HRESULT OnNewExplorerEvent(const platform::EventArgs& args);

 private:
  CEventDispatcher* dispatcher_ = nullptr;                                      // not owned
  CApptEventsMan* apptManager_ = nullptr;                                       // not owned
  CGlobalStateKeeper* keeper_ = nullptr;                                        // not owned
  std::vector<Microsoft::WRL::ComPtr<platform::ComObject<CExpEvents>>> sinks_;  // in the order of creation
  platform::EventSubscription<CExpEventsMan, outlook::ExplorersEvents> explorersEvents_;
};
