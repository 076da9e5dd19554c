// CExpEvents: listens to one explorer (ExplorerEvents_10) and to the Items
// of the default deleted-items folder (ItemsEvents). It brings up the
// explorer's service through the event dispatcher, schedules the detaching
// of closed appointments on a folder switch, treats an appointment arriving
// among the deleted items as its deletion, and reports the explorer's
// selected appointments. Outlook's user-interface thread only.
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
class CExpEventsMan;

class CExpEvents : public platform::ComObjectRoot, public platform::DualDispatch<IExpEvents> {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CExpEvents, IExpEvents>(),
        platform::Implements<CExpEvents, IDispatch, IExpEvents>()};
    return kTable;
  }

  // `manager` holds this sink and outlives it; `dispatcher` and
  // `apptManager` live for the process. None is owned; each may be null
  // (an object made through the class object has none), and that part is
  // then left out.
  explicit CExpEvents(CExpEventsMan* manager = nullptr, CEventDispatcher* dispatcher = nullptr,
                      CApptEventsMan* apptManager = nullptr) noexcept;

  // Holds the explorer (E_FAIL for none) and listens to it and to the
  // deleted items; S_OK once the explorer is held, whether or not the
  // connections succeed.
  HRESULT Init(IDispatch* explorer);
  // Stops listening and lets the explorer and the deleted items go; the
  // explorer's service ends with it.
  HRESULT Uninit();
  void FinalRelease() { Uninit(); }

  IDispatch* explorer() const { return explorer_.Get(); }

  // The leading run of own appointments in the explorer's selection (up to
  // the first entry that is no appointment or is a received meeting), each
  // appended with one reference.
  void GetSelectedAppts(std::vector<Microsoft::WRL::ComPtr<IDispatch>>* appointments);

  HRESULT OnExplorerClose(const platform::EventArgs& args);
  HRESULT OnViewSwitch(const platform::EventArgs& args);
  HRESULT OnFolderSwitch(const platform::EventArgs& args);
  HRESULT OnSelectionChange(const platform::EventArgs& args);
  HRESULT OnBeforeFolderSwitch(const platform::EventArgs& args);
  HRESULT OnBeforeItemPaste(const platform::EventArgs& args);
  HRESULT OnItemDeleted(const platform::EventArgs& args);

  // An item arrived in the deleted items: an appointment of the user's own
  // (not a received meeting, status 3) is attached when it is not yet and
  // its deletion is dispatched to it.
  void HandleDeletedItem(IDispatch* item);

 private:
  CExpEventsMan* manager_;        // not owned: holds this sink
  CEventDispatcher* dispatcher_;  // not owned
  CApptEventsMan* apptManager_;   // not owned
  Microsoft::WRL::ComPtr<IDispatch> explorer_;
  Microsoft::WRL::ComPtr<IDispatch> deletedItems_;  // the deleted-items folder's Items
  platform::EventSubscription<CExpEvents, outlook::ExplorerEvents_10> explorerEvents_;
  platform::EventSubscription<CExpEvents, outlook::ItemsEvents> deletedItemsEvents_;
};
