/*
 * Exposes one appointment's shared AppointmentState as an automation object. Reads come from the
 * state; a put writes the state first and then calls the host's PropertyChanged, so whatever the
 * host does about the change meets the new value. Commands such as Display, Save and Close are
 * passed on to CHost, which also finds the item's inspector, folder and master. Events run the
 * other way: FireItemEvent builds the arguments, fires them at the sinks and has the host record
 * the outcome.
 */
#include "appointment_item.h"

#include <mapicode.h>
#include <mapidefs.h>
#include <mapiguid.h>

#include <cmath>

#include "application.h"
#include "attachments.h"
#include "folder.h"
#include "host.h"
#include "inspector.h"
#include "mapi_message.h"
#include "office/outlook_interfaces.h"
#include "recipients.h"
#include "user_properties.h"

namespace {

// A new member needs a value here, a name in the constructor's table and a case in InvokeMember;
// without the case it ends in DISP_E_MEMBERNOTFOUND.
enum : DISPID {
  kMeetingStatus = 1,
  kRecurrenceState,
  kGetInspector,
  kParent,
  kApplication,
  kStart,
  kEnd,
  kDuration,
  kSubject,
  kLocation,
  kBillingInformation,
  kBody,
  kStartTimeZone,
  kOrganizer,
  kRecipients,
  kAttachments,
  kUserProperties,
  kMapiObject,
  kDisplay,
  kSave,
  kSend,
  kDelete,
  kClose,
};

// StartTimeZone: an object whose ID names the zone.
class CTimeZone : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CTimeZone>(); }

  // DISPIDs 1 and 2 belong to this object alone and are unrelated to the enum above. ID and Name
  // give the same text, copied at creation, so an object the add-in keeps does not follow a later
  // change of the item's zone.
  explicit CTimeZone(std::string id) : CHostObject({{L"ID", 1}, {L"Name", 2}}), id_(std::move(id)) {}

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs&, VARIANT* result) override {
    if ((id == 1 || id == 2) && IsGet(flags)) {
      SetResultText(result, id_);
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  std::string id_;
};

}  // namespace

// The IID in the second list is the one FireItemEvent passes to Fire; the two must stay the same.
CAppointmentItem::CAppointmentItem(CHost* host, std::shared_ptr<AppointmentState> state)
    : CHostObject({{L"MeetingStatus", kMeetingStatus},
                   {L"RecurrenceState", kRecurrenceState},
                   {L"GetInspector", kGetInspector},
                   {L"Parent", kParent},
                   {L"Application", kApplication},
                   {L"Start", kStart},
                   {L"End", kEnd},
                   {L"Duration", kDuration},
                   {L"Subject", kSubject},
                   {L"Location", kLocation},
                   {L"BillingInformation", kBillingInformation},
                   {L"Body", kBody},
                   {L"StartTimeZone", kStartTimeZone},
                   {L"Organizer", kOrganizer},
                   {L"Recipients", kRecipients},
                   {L"Attachments", kAttachments},
                   {L"UserProperties", kUserProperties},
                   {L"MAPIOBJECT", kMapiObject},
                   {L"Display", kDisplay},
                   {L"Save", kSave},
                   {L"Send", kSend},
                   {L"Delete", kDelete},
                   {L"Close", kClose}},
                  {__uuidof(outlook::ItemEvents_10)}),
      host_(host),
      state_(std::move(state)) {}

EventOutcome CAppointmentItem::FireItemEvent(DISPID id, const char* name, bool withCancel,
                                             IDispatch* argument, const std::string& textArgument) {
  std::vector<VARIANT> args;
  BSTR text = nullptr;
  if (argument) {
    VARIANT v;
    V_VT(&v) = VT_DISPATCH;
    V_DISPATCH(&v) = argument;  // borrowed for the call
    args.push_back(v);
  }
  // An empty text, the default, means no argument: nothing is pushed for it.
  if (!textArgument.empty()) {
    VARIANT v;
    ::VariantInit(&v);
    SetResultText(&v, textArgument);
    text = V_BSTR(&v);
    args.push_back(v);
  }
  const EventOutcome outcome = Fire(__uuidof(outlook::ItemEvents_10), id, args, withCancel);
  // The vector holds plain VARIANT copies that free nothing, so the BSTR was kept aside and is
  // freed once Fire is done with it. The object argument is not released, as no reference was
  // taken for it.
  if (text) ::SysFreeString(text);
  host_->RecordEvent(Label(), name, argument ? Label() : textArgument, withCancel, outcome.cancelled,
                     outcome.sinks);
  return outcome;
}

// Does nothing until MAPIOBJECT has been asked for, as there is no message before that.
// KEEP_OPEN_READWRITE leaves the message open after the save, so an add-in still holding it can go
// on writing and a later save can follow.
void CAppointmentItem::SaveMapiMessage() {
  // IMessage has no __uuidof in mingw-w64's headers: asked for by its IID.
  Microsoft::WRL::ComPtr<IMessage> message;
  if (mapiMessage_ &&
      SUCCEEDED(mapiMessage_->QueryInterface(IID_IMessage, reinterpret_cast<void**>(message.GetAddressOf()))))
    message->SaveChanges(KEEP_OPEN_READWRITE);
}

// Reads into a local first, so a value of the wrong type leaves the field as it was and announces
// nothing. `field` points into the item's state. The host is told even when the new text equals
// the old one.
HRESULT CAppointmentItem::PutText(std::string* field, const char* name, const CDispatchArgs& args) {
  std::string text;
  if (!args.GetPutText(&text)) return DISP_E_TYPEMISMATCH;
  *field = text;
  host_->PropertyChanged(this, name);
  return S_OK;
}

HRESULT CAppointmentItem::InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) {
  AppointmentState& item = *state_;
  const bool put = IsPut(flags);
  switch (id) {
    case kMeetingStatus:
      if (put) {
        if (!args.GetPutLong(&item.meetingStatus)) return DISP_E_TYPEMISMATCH;
        host_->PropertyChanged(this, "MeetingStatus");
        return S_OK;
      }
      SetResultLong(result, item.meetingStatus);
      return S_OK;
    case kRecurrenceState:
      SetResultLong(result, item.recurrenceState);
      return S_OK;
    case kGetInspector:
      // GetInspector opens no window: while the item has no inspector the result is null with
      // S_OK. Display is the member that opens one.
      SetResultDispatch(result,
                        host_->InspectorOf(item.id) ? host_->InspectorOf(item.id)->AsDispatch() : nullptr);
      return S_OK;
    case kParent: {
      // A masterId of 0 means no master. An item with one gives the master as its parent, or its
      // folder when the host has no object for that master.
      CAppointmentItem* master = item.masterId ? host_->ItemObject(item.masterId) : nullptr;
      SetResultDispatch(result, master ? master->AsDispatch() : host_->FolderOf(item)->AsDispatch());
      return S_OK;
    }
    case kApplication:
      SetResultDispatch(result, host_->application()->AsDispatch());
      return S_OK;
    case kStart:
      if (put) {
        double start = 0;
        if (!args.GetPutDate(&start)) return DISP_E_TYPEMISMATCH;
        // Moving the start keeps the duration, as the host does.
        item.end = start + (item.end - item.start);
        // Must come after the end is computed, which needs the old start. From 10.0 to 10.5, a new
        // start of 12.0 gives the end 12.0 + 0.5 = 12.5; with the lines swapped the end would stay
        // at 10.5.
        item.start = start;
        host_->PropertyChanged(this, "Start");
        return S_OK;
      }
      SetResultDate(result, item.start);
      return S_OK;
    case kEnd:
      if (put) {
        // Unlike a put of Start, this moves one side alone and so changes the duration, which is
        // not stored but derived from both.
        if (!args.GetPutDate(&item.end)) return DISP_E_TYPEMISMATCH;
        host_->PropertyChanged(this, "End");
        return S_OK;
      }
      SetResultDate(result, item.end);
      return S_OK;
    case kDuration:
      if (put) {
        long minutes = 0;
        // A negative length is refused like a wrong type; 0 is accepted and puts the end on the
        // start.
        if (!args.GetPutLong(&minutes) || minutes < 0) return DISP_E_TYPEMISMATCH;
        // Dates count in days, so 90 minutes add 90 / 1440 = 0.0625.
        item.end = item.start + minutes / (24.0 * 60.0);
        host_->PropertyChanged(this, "Duration");
        return S_OK;
      }
      // Most minute fractions of a day are inexact in binary, so 20 minutes may come out as
      // 19.9999999; rounding gives 20 where a plain cast would give 19.
      SetResultLong(result, static_cast<long>(std::lround((item.end - item.start) * 24 * 60)));
      return S_OK;
    case kSubject:
      if (put) return PutText(&item.subject, "Subject", args);
      SetResultText(result, item.subject);
      return S_OK;
    case kLocation:
      if (put) return PutText(&item.location, "Location", args);
      SetResultText(result, item.location);
      return S_OK;
    case kBillingInformation:
      if (put) return PutText(&item.billingInformation, "BillingInformation", args);
      SetResultText(result, item.billingInformation);
      return S_OK;
    case kBody:
      if (put) return PutText(&item.body, "Body", args);
      SetResultText(result, item.body);
      return S_OK;
    case kStartTimeZone: {
      auto zone = MakeHostObject<CTimeZone>(item.timeZoneId);
      SetResultDispatch(result, zone->AsDispatch());
      return S_OK;
    }
    case kOrganizer:
      SetResultText(result, item.organizer);
      return S_OK;
    case kRecipients: {
      // Each request makes a new object and hands it the shared state, not a copy; Attachments and
      // UserProperties do the same.
      auto recipients = MakeHostObject<CRecipients>(state_);
      SetResultDispatch(result, recipients->AsDispatch());
      return S_OK;
    }
    case kAttachments: {
      auto attachments = MakeHostObject<CAttachments>(state_);
      SetResultDispatch(result, attachments->AsDispatch());
      return S_OK;
    }
    case kUserProperties: {
      auto properties = MakeHostObject<CUserProperties>(state_);
      SetResultDispatch(result, properties->AsDispatch());
      return S_OK;
    }
    case kMapiObject:
      // Tested before the stored message, so an item with this switched off is refused even if its
      // message already exists.
      if (!item.mapiObjectAvailable) return MAPI_E_NO_SUPPORT;
      // The store is fixed before the item's message is first asked for.
      if (!mapiMessage_) mapiMessage_ = CreateMapiMessage(state_, StoreEntryId(host_->state().mailboxDn));
      SetResultUnknown(result, mapiMessage_.Get());
      return S_OK;
    case kDisplay:
      // A second Display leaves the open inspector as it is and still succeeds.
      if (host_->InspectorOf(item.id) == nullptr) host_->OpenInspector(this);
      return S_OK;
    case kSave:
      host_->SaveItem(this);
      return S_OK;
    case kSend:
      host_->SendItem(this);
      return S_OK;
    case kDelete:
      host_->DeleteItem(this);
      return S_OK;
    case kClose: {
      long saveMode = 1;  // olSave 0, olDiscard 1, olPromptForSave 2
      args.GetLong(0, &saveMode);
      // When the save returns false, the method ends before CloseInspector: the window stays open,
      // and the caller still gets S_OK.
      if (saveMode == 0 && !host_->SaveItem(this)) return S_OK;
      if (CInspector* inspector = host_->InspectorOf(item.id)) host_->CloseInspector(inspector);
      return S_OK;
    }
  }
  return DISP_E_MEMBERNOTFOUND;
}
