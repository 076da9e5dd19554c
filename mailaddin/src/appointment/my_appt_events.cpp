/*
 * Ties one Outlook appointment and its inspector window to the manager. Init subscribes to the
 * item's events; when the item opens, the inspector is fetched, a pending or update command is
 * posted, and the window's close is watched. Write, send and delete events become commit or delete
 * dispatches on the manager, whose result decides whether the host's Cancel argument is set.
 * Closing the inspector ends the open state and notifies the manager.
 */
#include "mailaddin/appointment/my_appt_events.h"

#include <comutil.h>

#include <string>

#include "mailaddin/appointment/appt_events_man.h"
#include "mailaddin/commit/kivo_info_texts.h"
#include "mailaddin/startup/cust_interfaces.h"
#include "mailaddin/startup/host_dispids.h"
#include "mailaddin/startup/variant_number.h"
#include "office/outlook_members.h"
#include "platform/late_bound.h"
#include "wlog/wlog.h"

namespace {

const platform::EventHandler<CMyApptEvents> kItemHandlers[] = {
    {outlook::item_events::kOpen, &CMyApptEvents::OnItemOpen},
    {outlook::item_events::kClose, &CMyApptEvents::OnItemClose},
    {outlook::item_events::kSend, &CMyApptEvents::OnItemSend},
    {outlook::item_events::kWrite, &CMyApptEvents::OnItemWrite},
    {outlook::item_events::kBeforeDelete, &CMyApptEvents::OnBeforeDelete},
    {outlook::item_events::kBeforeAutoSave, &CMyApptEvents::OnBeforeAutoSave},
    {outlook::item_events::kAfterWrite, &CMyApptEvents::OnAfterWrite},
    {outlook::item_events::kBeforeRead, &CMyApptEvents::OnBeforeRead}};

const platform::EventHandler<CMyApptEvents> kInspectorHandlers[] = {
    {outlook::inspector_events::kClose, &CMyApptEvents::OnInspectorClose}};

constexpr long kRecurrenceMaster = 1;
constexpr long kMeetingCanceled = 5;
constexpr long kMeetingReceivedAndCanceled = 7;

// The automatic command that an opening appointment runs for the pending
// automatic-schedule type; null for none.
const wchar_t* PendingCommand(int type) {
  switch (type) {
    case 1:
      return L"SchedulePAC1";
    case 2:
      return L"SchedulePAC2";
    case 3:
      return L"toKivoMeeting";
    default:
      return nullptr;
  }
}

constexpr long kMinInspectorWidth = 400;
constexpr long kMinInspectorHeight = 500;
constexpr long kResizedWidth = 800;
constexpr long kResizedHeight = 600;

}  // namespace

CMyApptEvents::CMyApptEvents(CApptEventsMan* manager) noexcept
    : manager_(manager), itemEvents_(this, kItemHandlers), inspectorEvents_(this, kInspectorHandlers) {}

CMyApptEvents::~CMyApptEvents() {
  Uninit();
}

// The item is kept even when Advise fails, so Uninit still has a reference to release. The result
// tells the caller whether events will arrive.
HRESULT CMyApptEvents::Init(IDispatch* appointment) {
  CAutoFunTrace trace(L"CMyApptEvents::Init");
  item_ = appointment;
  return itemEvents_.Advise(appointment);
}

// Also run by the destructor, so it must bear a second call: the item is then already empty and
// its part is skipped. Each connection ends before the reference to its source is dropped.
HRESULT CMyApptEvents::Uninit() {
  CAutoFunTrace trace(L"CMyApptEvents::Uninit");
  inspectorEvents_.Unadvise();
  inspector_.Reset();
  if (item_) {
    itemEvents_.Unadvise();
    item_.Reset();
  }
  return S_OK;
}

// Both texts have to be present; an item with just one of them is treated as not client-scheduled.
// A missing item, manager or links object gives the same answer, which in OnItemWrite leads to a
// commit.
bool CMyApptEvents::IsClientScheduled() {
  if (!item_ || manager_ == nullptr || manager_->links() == nullptr) return false;
  IApptManagerLinks* links = manager_->links();
  return !links->GetUserPropertyText(item_.Get(), mailaddin::kClientSourceValue).empty() &&
         !links->GetUserPropertyText(item_.Get(), mailaddin::kMeetingKeyValue).empty();
}

bool CMyApptEvents::IsCancelledMeeting() {
  _variant_t status;
  platform::LateBound(item_.Get(), host_ids::Appointment()).Get(outlook::member::kMeetingStatus, &status);
  // The fallback -1 equals neither cancelled status, so a status read as -1 counts as not
  // cancelled.
  const long value = VariantToLong(status, -1);
  return value == kMeetingCanceled || value == kMeetingReceivedAndCanceled;
}

HRESULT CMyApptEvents::OnItemOpen(const platform::EventArgs&) {
  CAutoFunTrace trace(L"CMyApptEvents::OnItemOpen");
  Opened();
  return S_OK;
}

void CMyApptEvents::Opened() {
  if (!item_) return;
  platform::LateBound item(item_.Get(), host_ids::Appointment());
  _variant_t inspector;
  item.Call(outlook::member::kGetInspector, {}, &inspector);
  // Dropped before the new value is looked at: if GetInspector yields no object, no window from an
  // earlier opening stays behind to be resized or watched.
  inspector_.Reset();
  if (inspector.vt == VT_DISPATCH) inspector_ = inspector.pdispVal;

  _variant_t recurrence;
  item.Get(outlook::member::kRecurrenceState, &recurrence);
  // For the master of a series the manager is called before any command is posted for the item.
  if (VariantToLong(recurrence) == kRecurrenceMaster && manager_) manager_->DetachAllOccurences(item_.Get());

  // A pending type wins over the update of a client-scheduled item; at most one command is posted
  // per opening.
  const wchar_t* command = manager_ ? PendingCommand(manager_->GetPendingType()) : nullptr;
  if (command != nullptr) {
    // Cleared before posting, so that the type serves one opening. With type 1 pending, this item
    // gets SchedulePAC1 and the type becomes 0; the next item to open finds no command and falls
    // through to the client-scheduled check.
    manager_->SetPendingType(0);
    manager_->PostDispatchPreCommandToAppointment(item_.Get(), command);
    ResizeSmallInspector();
  } else if (manager_ && IsClientScheduled()) {
    manager_->PostDispatchPreCommandToAppointment(item_.Get(), L"updateKivoMeeting");
    ResizeSmallInspector();
  }

  // A second Open while the inspector is still watched reconnects once:
  // Advise ends the earlier connection first.
  if (inspector_) inspectorEvents_.Advise(inspector_.Get());
  // Open only while its inspector's Close can end it: an item counted open
  // without that would never be detached.
  open_ = inspectorEvents_.IsAdvised();
}

void CMyApptEvents::ResizeSmallInspector() {
  if (!inspector_) return;
  platform::LateBound inspector(inspector_.Get(), host_ids::Inspector());
  _variant_t width, height;
  inspector.Get(outlook::member::kWidth, &width);
  inspector.Get(outlook::member::kHeight, &height);
  // One side below its minimum is enough to set both. A window 390 wide and 700 high becomes 800
  // by 600, so it may also lose height; one of exactly 400 by 500 is left alone.
  if (VariantToLong(height) < kMinInspectorHeight || VariantToLong(width) < kMinInspectorWidth) {
    inspector.Put(outlook::member::kHeight, _variant_t(kResizedHeight));
    inspector.Put(outlook::member::kWidth, _variant_t(kResizedWidth));
  }
}

HRESULT CMyApptEvents::OnItemClose(const platform::EventArgs&) {
  CAutoFunTrace trace(L"CMyApptEvents::OnItemClose");
  return S_OK;
}

HRESULT CMyApptEvents::OnItemWrite(const platform::EventArgs& args) {
  CAutoFunTrace trace(L"CMyApptEvents::OnItemWrite");
  if (manager_ == nullptr || !item_) return S_OK;
  // Held: the commit runs modal loops in which the item may be detached.
  Microsoft::WRL::ComPtr<IDispatch> item = item_;
  HRESULT result = S_OK;
  // The cancelled check comes first, so a cancelled meeting is deleted even when it is
  // client-scheduled. A client-scheduled item that is not cancelled dispatches nothing, and its
  // result stays S_OK.
  if (IsCancelledMeeting()) {
    result = manager_->DispatchDeleteEventToAppointment(item.Get());
  } else if (!IsClientScheduled()) {
    result = manager_->DispatchCommitEventToAppointment(item.Get());
  }
  // Cancel is the only argument of Write. Failure is reported through it, while the handler itself
  // returns S_OK.
  args.SetBool(0, manager_->ShouldCancelOnFailure(result));
  return S_OK;
}

HRESULT CMyApptEvents::OnItemSend(const platform::EventArgs& args) {
  CAutoFunTrace trace(L"CMyApptEvents::OnItemSend");
  if (manager_ == nullptr || !item_) return S_OK;
  Microsoft::WRL::ComPtr<IDispatch> item = item_;
  // Unlike OnItemWrite, this commits client-scheduled items too.
  const HRESULT result = IsCancelledMeeting() ? manager_->DispatchDeleteEventToAppointment(item.Get())
                                              : manager_->DispatchCommitEventToAppointment(item.Get());
  // A meeting still without its text: the invitation does not go out
  // without it (the user was told why).
  if (manager_->ShouldCancelOnFailure(result) || result == kCommittedWithoutMeetingText) {
    args.SetBool(0, true);
    return S_OK;
  }
  // Reached only when the send goes ahead; a cancelled send has returned above.
  if (manager_->links()) manager_->links()->CheckForUpdateDaily();
  args.SetBool(0, false);
  return S_OK;
}

// Dispatches a delete only for an appointment with no recipients or with its organizer as the sole
// one. On the early returns the Cancel argument is left untouched, so this handler does not stop
// the deletion.
HRESULT CMyApptEvents::OnBeforeDelete(const platform::EventArgs& args) {
  CAutoFunTrace trace(L"CMyApptEvents::OnBeforeDelete");
  if (manager_ == nullptr || !item_) return S_OK;
  Microsoft::WRL::ComPtr<IDispatch> item = item_;
  platform::LateBound appointment(item.Get(), host_ids::Appointment());
  _variant_t recipients;
  appointment.Get(outlook::member::kRecipients, &recipients);
  if (recipients.vt != VT_DISPATCH || recipients.pdispVal == nullptr) return S_OK;
  platform::LateBound list(recipients.pdispVal, host_ids::Recipients());
  _variant_t count;
  list.Get(outlook::member::kCount, &count);
  const long total = VariantToLong(count);
  WLOG(2) << L"recipients count [" << total << L"]";
  // With two or more recipients the manager is not told. With none, the check of names below is
  // skipped and the delete is dispatched.
  if (total > 1) return S_OK;
  if (total == 1) {
    _variant_t recipient;
    // The collection counts from 1, so this is its sole entry.
    if (!list.Get(outlook::member::kItem, {_variant_t(1L)}, &recipient) || recipient.vt != VT_DISPATCH ||
        recipient.pdispVal == nullptr) {
      WLOG(0) << L"index error";
      return S_OK;
    }
    _variant_t name, organizer;
    platform::LateBound(recipient.pdispVal, host_ids::Recipient()).Get(outlook::member::kName, &name);
    appointment.Get(outlook::member::kOrganizer, &organizer);
    if (name.vt != VT_BSTR || organizer.vt != VT_BSTR ||
        ::VarBstrCmp(name.bstrVal, organizer.bstrVal, LOCALE_USER_DEFAULT, 0) != VARCMP_EQ) {
      return S_OK;
    }
  }
  const HRESULT result = manager_->DispatchDeleteEventToAppointment(item.Get());
  // The Cancel argument follows the item.
  args.SetBool(1, manager_->ShouldCancelOnFailure(result));
  return S_OK;
}

HRESULT CMyApptEvents::OnBeforeAutoSave(const platform::EventArgs&) {
  CAutoFunTrace trace(L"CMyApptEvents::OnBeforeAutoSave");
  return S_OK;
}

HRESULT CMyApptEvents::OnAfterWrite(const platform::EventArgs&) {
  CAutoFunTrace trace(L"CMyApptEvents::OnAfterWrite");
  return S_OK;
}

HRESULT CMyApptEvents::OnBeforeRead(const platform::EventArgs&) {
  CAutoFunTrace trace(L"CMyApptEvents::OnBeforeRead");
  return S_OK;
}

HRESULT CMyApptEvents::OnInspectorClose(const platform::EventArgs&) {
  CAutoFunTrace trace(L"CMyApptEvents::OnInspectorClose");
  inspectorEvents_.Unadvise();
  // Cleared before the manager is called, so that during OnApptClosed this appointment no longer
  // counts as open. The inspector reference itself stays until Uninit or the next opening.
  open_ = false;
  if (manager_) manager_->OnApptClosed();
  return S_OK;
}
