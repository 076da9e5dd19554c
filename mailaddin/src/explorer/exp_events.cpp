/*
 * Listens to one Outlook explorer window and to the Deleted Items folder. Init advises both event
 * sources and reports the window to the dispatcher; Uninit undoes this, normally when the close
 * event has gone through the manager and come back. An item added to Deleted Items counts as
 * deleted and, if it is an appointment that was not received from someone else, is passed to the
 * appointment manager. GetSelectedAppts reads the window's selection on demand.
 */
#include "mailaddin/explorer/exp_events.h"

#include <comutil.h>

#include "mailaddin/appointment/appt_events_man.h"
#include "mailaddin/explorer/exp_events_man.h"
#include "mailaddin/startup/dispatch_property.h"
#include "mailaddin/startup/event_dispatcher.h"
#include "mailaddin/startup/host_dispids.h"
#include "mailaddin/startup/variant_number.h"
#include "office/outlook_members.h"
#include "platform/late_bound.h"
#include "wlog/wlog.h"

using Microsoft::WRL::ComPtr;

namespace {

const platform::EventHandler<CExpEvents> kExplorerHandlers[] = {
    {outlook::explorer_events::kClose, &CExpEvents::OnExplorerClose},
    {outlook::explorer_events::kViewSwitch, &CExpEvents::OnViewSwitch},
    {outlook::explorer_events::kFolderSwitch, &CExpEvents::OnFolderSwitch},
    {outlook::explorer_events::kSelectionChange, &CExpEvents::OnSelectionChange},
    {outlook::explorer_events::kBeforeFolderSwitch, &CExpEvents::OnBeforeFolderSwitch},
    {outlook::explorer_events::kBeforeItemPaste, &CExpEvents::OnBeforeItemPaste}};

// Advised on the items of Deleted Items, so an item being added there means that it was deleted
// elsewhere.
const platform::EventHandler<CExpEvents> kItemsHandlers[] = {
    {outlook::items_events::kItemAdd, &CExpEvents::OnItemDeleted}};

constexpr long kMeetingReceived = 3;
constexpr long kMeetingReceivedAndCanceled = 7;

// The item as an appointment, or null.
ComPtr<IDispatch> AsAppointment(IDispatch* item) {
  ComPtr<outlook::_AppointmentItem> appointment;
  if (item == nullptr || FAILED(item->QueryInterface(IID_PPV_ARGS(&appointment))) || !appointment)
    return nullptr;
  // Takes a reference of its own before the local pointer gives up the one from QueryInterface.
  return ComPtr<IDispatch>(appointment.Get());
}

long MeetingStatusOf(IDispatch* appointment) {
  _variant_t status;
  platform::LateBound(appointment, host_ids::Appointment()).Get(outlook::member::kMeetingStatus, &status);
  return VariantToLong(status, 0);
}

}  // namespace

// Connects nothing yet: events arrive only after Init. Any of the three pointers may be null, and
// their uses below check for it.
CExpEvents::CExpEvents(CExpEventsMan* manager, CEventDispatcher* dispatcher,
                       CApptEventsMan* apptManager) noexcept
    : manager_(manager),
      dispatcher_(dispatcher),
      apptManager_(apptManager),
      explorerEvents_(this, kExplorerHandlers),
      deletedItemsEvents_(this, kItemsHandlers) {}

// A null explorer is the one failure reported; whether deletion tracking could be set up does not
// change the result.
HRESULT CExpEvents::Init(IDispatch* explorer) {
  CAutoFunTrace trace(L"CExpEvents::Init");
  if (explorer == nullptr) return E_FAIL;
  explorer_ = explorer;
  explorerEvents_.Advise(explorer);
  if (dispatcher_ != nullptr) dispatcher_->OnNewExplorer(explorer);

  // Application, its namespace, the deleted items and their Items: a missing
  // link leaves deletion tracking off for this explorer.
  ComPtr<IDispatch> application =
      mailaddin::DispatchProperty(explorer, host_ids::Explorer(), outlook::member::kApplication);
  ComPtr<IDispatch> session =
      mailaddin::DispatchProperty(application.Get(), host_ids::Application(), outlook::member::kSession);
  ComPtr<IDispatch> folder =
      mailaddin::DispatchProperty(session.Get(), host_ids::Namespace(), outlook::member::kGetDefaultFolder,
                                  {_variant_t(outlook::olFolderDeletedItems)});
  // The collection is kept in a member because Outlook stops raising its events once the object is
  // released.
  deletedItems_ = mailaddin::DispatchProperty(folder.Get(), host_ids::Folder(), outlook::member::kItems);
  if (deletedItems_) deletedItemsEvents_.Advise(deletedItems_.Get());
  return S_OK;
}

HRESULT CExpEvents::Uninit() {
  CAutoFunTrace trace(L"CExpEvents::Uninit");
  // explorer_ doubles as the mark that Init has run, so a second call does nothing.
  if (!explorer_) return S_OK;
  explorerEvents_.Unadvise();
  // The dispatcher is given the explorer's pointer, so this must come before explorer_ is reset.
  if (dispatcher_ != nullptr) dispatcher_->OnCloseExplorer(explorer_.Get());
  deletedItemsEvents_.Unadvise();
  deletedItems_.Reset();
  explorer_.Reset();
  return S_OK;
}

// The manager looks this sink up, calls Uninit on it and drops it from its list, all while this
// handler is still running.
HRESULT CExpEvents::OnExplorerClose(const platform::EventArgs&) {
  CAutoFunTrace trace(L"CExpEvents::OnExplorerClose");
  // The manager may drop this sink's last reference but the caller's.
  ComPtr<CExpEvents> keep(this);
  if (manager_ != nullptr) manager_->OnExplorerClose(this);
  return S_OK;
}

HRESULT CExpEvents::OnViewSwitch(const platform::EventArgs&) {
  CAutoFunTrace trace(L"CExpEvents::OnViewSwitch");
  return S_OK;
}

HRESULT CExpEvents::OnFolderSwitch(const platform::EventArgs&) {
  CAutoFunTrace trace(L"CExpEvents::OnFolderSwitch");
  return S_OK;
}

HRESULT CExpEvents::OnSelectionChange(const platform::EventArgs&) {
  CAutoFunTrace trace(L"CExpEvents::OnSelectionChange");
  ComPtr<IDispatch> folder =
      mailaddin::DispatchProperty(explorer_.Get(), host_ids::Explorer(), outlook::member::kCurrentFolder);
  if (folder) {
    _variant_t type;
    platform::LateBound(folder.Get(), host_ids::Folder()).Get(outlook::member::kDefaultItemType, &type);
  }
  return S_OK;
}

// Moving to another folder is the occasion to have the appointment manager detach closed
// appointments. The query merely confirms that the argument is a folder; a null or other object,
// or an event after Uninit, is ignored.
HRESULT CExpEvents::OnBeforeFolderSwitch(const platform::EventArgs& args) {
  CAutoFunTrace trace(L"CExpEvents::OnBeforeFolderSwitch");
  IDispatch* newFolder = args.Dispatch(0);
  ComPtr<outlook::MAPIFolder> folder;
  if (explorer_ && newFolder != nullptr && SUCCEEDED(newFolder->QueryInterface(IID_PPV_ARGS(&folder))) &&
      folder && apptManager_ != nullptr) {
    apptManager_->PostDetachClosedAppts();
  }
  return S_OK;
}

HRESULT CExpEvents::OnBeforeItemPaste(const platform::EventArgs&) {
  return S_OK;
}

HRESULT CExpEvents::OnItemDeleted(const platform::EventArgs& args) {
  CAutoFunTrace trace(L"CExpEvents::OnItemDeleted");
  HandleDeletedItem(args.Dispatch(0));
  return S_OK;
}

void CExpEvents::HandleDeletedItem(IDispatch* item) {
  if (item == nullptr) return;
  ComPtr<IDispatch> appointment = AsAppointment(item);
  if (!appointment) {
    WLOG(2) << L"Not appointment item";
    return;
  }
  // Only status 3 is held back here; a received meeting that was cancelled (7) goes on to the
  // appointment manager.
  if (MeetingStatusOf(appointment.Get()) == kMeetingReceived) {
    WLOG(2) << L"Is received item";
    return;
  }
  if (apptManager_ == nullptr) return;
  // An appointment can be deleted from the list without ever having been opened, so one that is
  // not attached yet is attached before the delete event is dispatched to it.
  if (!apptManager_->IsAttached(appointment.Get())) apptManager_->OnAttachAppt(appointment.Get());
  apptManager_->DispatchDeleteEventToAppointment(appointment.Get());
}

// Appends to the vector without clearing it, so the manager can gather the selections of several
// explorers in one list. Reading stops at the first entry that is no appointment or is a received
// meeting: own, received, own yields just the first, and what was appended before the stop stays.
void CExpEvents::GetSelectedAppts(std::vector<ComPtr<IDispatch>>* appointments) {
  CAutoFunTrace trace(L"CExpEvents::GetSelectedAppts");
  if (!explorer_ || appointments == nullptr) return;
  ComPtr<IDispatch> selection =
      mailaddin::DispatchProperty(explorer_.Get(), host_ids::Explorer(), outlook::member::kSelection);
  if (!selection) {
    WLOG(2) << L"None selection";
    return;
  }
  _variant_t count;
  platform::LateBound(selection.Get(), host_ids::Selection()).Get(outlook::member::kCount, &count);
  const long total = VariantToLong(count, 0);
  // Outlook collections count from 1, so the last index is the count itself.
  for (long i = 1; i <= total; ++i) {
    ComPtr<IDispatch> entry = mailaddin::DispatchProperty(selection.Get(), host_ids::Selection(),
                                                          outlook::member::kItem, {_variant_t(i, VT_I4)});
    ComPtr<IDispatch> appointment = AsAppointment(entry.Get());
    if (!appointment) break;
    const long status = MeetingStatusOf(appointment.Get());
    if (status == kMeetingReceived || status == kMeetingReceivedAndCanceled) break;
    appointments->push_back(appointment);
  }
}
