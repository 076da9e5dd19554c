/*
 * Plays a mail host for add-ins, driven by script commands: Run passes each one through
 * RunRecorded to RunCommand, then pumps messages. state_ is the shared record of items, windows,
 * events and timings; the COM objects are views on it, and ItemObject keeps one per item so that
 * event sinks stay connected. User actions fire their events in a fixed order, and those that a
 * sink may cancel come before the change they announce. Start must precede the commands that act
 * on a running host, and closing the last window leads to Shutdown unless the host is held.
 */
#include "host.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "addin_loader.h"
#include "application.h"
#include "appointment_item.h"
#include "bridge/client_text.h"
#include "dialog_watcher.h"
#include "explorer.h"
#include "folder.h"
#include "inspector.h"
#include "mapi_session.h"
#include "namespace_object.h"
#include "office/outlook_interfaces.h"
#include "ribbon.h"
#include "state_dump.h"

using Microsoft::WRL::ComPtr;

namespace {

constexpr long kMinutesPerDay = 24 * 60;

// The variant holds no reference of its own, so it must not go through VariantClear, which would
// release one that was never taken.
VARIANT DispatchArgument(IDispatch* object) {
  VARIANT arg;
  V_VT(&arg) = VT_DISPATCH;
  V_DISPATCH(&arg) = object;  // borrowed for the call
  return arg;
}

// The sign is taken off first and the rest parsed with the limit 0x7FFFFFFF, so the negation
// cannot overflow: "-5" is parsed as 5 and stored as -5. On failure *value keeps its old content,
// which SetField relies on when it parses straight into the item.
bool ParseLong(const std::string& text, long* value) {
  unsigned long number = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!ParseScriptNumber(negative ? text.substr(1) : text, 0x7FFFFFFF, &number)) return false;
  *value = negative ? -static_cast<long>(number) : static_cast<long>(number);
  return true;
}

}  // namespace

// The children receive this while the host is still being built, so their constructors may keep
// the pointer but must not call through it. addins_ takes a raw pointer out of ribbons_, so
// ribbons_ has to be declared, and thus built, before it.
CHost::CHost()
    : application_(MakeHostObject<CApplication>(this)),
      namespace_(MakeHostObject<CNamespace>(this)),
      explorers_(MakeHostObject<CExplorers>(this)),
      inspectors_(MakeHostObject<CInspectors>(this)),
      calendar_(MakeHostObject<CFolder>(this, "calendar", 1)),
      deletedItems_(MakeHostObject<CFolder>(this, "deletedItems", 0)),
      ribbons_(std::make_unique<CRibbonHost>()),
      addins_(std::make_unique<CAddinLoader>(this, ribbons_.get())) {
  state_.selectedStart = DefaultSelectedStart();
  state_.selectedEnd = DefaultSelectedEnd();
}

CHost::~CHost() = default;

void CHost::SetStartupLimitMs(double ms) {
  addins_->SetStartupLimitMs(ms);
}

CFolder* CHost::FolderOf(const AppointmentState& item) {
  return FolderNamed(item.folder);
}

// Never null: each name other than "deletedItems", also the empty one of an item not yet saved,
// gives the calendar.
CFolder* CHost::FolderNamed(const std::string& name) {
  return name == "deletedItems" ? deletedItems_.Get() : calendar_.Get();
}

// The difference is turned into a double before it is scaled, so the product cannot overflow an
// integer: 50,000 ticks at 10,000,000 per second give 5 ms.
double CHost::ElapsedMs(const LARGE_INTEGER& since) const {
  LARGE_INTEGER now, frequency;
  ::QueryPerformanceCounter(&now);
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart - since.QuadPart) * 1000.0 /
         static_cast<double>(frequency.QuadPart);
}

// The explorer opened last among those still open counts as the active one; null when none is
// open.
CExplorer* CHost::ActiveExplorer() {
  const std::vector<CExplorer*> open = explorers_->Open();
  return open.empty() ? nullptr : open.back();
}

// Made on first request with the directory path of that moment; a directory command that runs
// later does not reach a session that exists already. The caller gets a borrowed pointer.
IUnknown* CHost::mapiSession() {
  if (!mapiSession_) mapiSession_ = CreateMapiSession(directoryPath_);
  return mapiSession_.Get();
}

// One object per id, made on first request and then kept in itemObjects_, so a sink connected to
// an item is still connected when the next event fires. The map owns the reference and the caller
// borrows it. An id with no entry in the state gives null, which callers use to tell a mail
// message from an appointment.
CAppointmentItem* CHost::ItemObject(int id) {
  auto found = itemObjects_.find(id);
  if (found != itemObjects_.end()) return found->second.Get();
  for (const auto& item : state_.items) {
    if (item->id == id) {
      auto object = MakeHostObject<CAppointmentItem>(this, item);
      itemObjects_[id] = object;
      return object.Get();
    }
  }
  return nullptr;
}

CInspector* CHost::InspectorOf(int itemId) {
  return inspectors_->Find(itemId);
}

CAppointmentItem* CHost::CreateAppointment() {
  auto item = std::make_shared<AppointmentState>();
  // Deleting only changes an item's folder and leaves it in the list, so the size works as a
  // counter: after three items the next id is 4, even if one of them was deleted.
  item->id = static_cast<int>(state_.items.size()) + 1;
  item->start = DefaultSelectedStart();
  item->end = DefaultSelectedEnd();
  state_.items.push_back(item);
  return ItemObject(item->id);
}

void CHost::RecordEvent(const std::string& source, const std::string& name, const std::string& argument,
                        bool hasCancel, bool cancelled, int sinks) {
  state_.events.push_back({source, name, argument, hasCancel, cancelled, sinks});
}

// Fires no event. The caller announces the inspector itself, which lets OpenInspector start its
// clock after the window is made and time only the sinks.
CInspector* CHost::MakeInspector(int itemId, const std::string& caption) {
  auto window = std::make_shared<WindowState>();
  window->id = static_cast<int>(state_.inspectors.size()) + 1;
  window->itemId = itemId;
  state_.inspectors.push_back(window);
  auto inspector = MakeHostObject<CInspector>(this, window);
  inspectors_->Add(inspector);
  inspector->CreateWindowNow(caption);
  return inspector.Get();
}

void CHost::AnnounceInspector(CInspector* inspector) {
  const EventOutcome added =
      inspectors_->Fire(__uuidof(outlook::InspectorsEvents), outlook::inspectors_events::kNewInspector,
                        {DispatchArgument(inspector->AsDispatch())}, false);
  // Recorded after the sinks have run, so events that a sink causes from inside NewInspector stand
  // before it in the list.
  RecordEvent("inspectors", "NewInspector", inspector->Label(), false, false, added.sinks);
}

// A mail message has no item object here, so there is no Open event to cancel, no ribbon and no
// entry in itemOpens.
CInspector* CHost::OpenMailInspector() {
  ComPtr<CInspector> inspector(MakeInspector(kMailInSelection, "Untitled - Message"));
  AnnounceInspector(inspector.Get());
  return inspector.Get();
}

// The order is window, NewInspector, the item's Open, ribbon. Returns null when a sink cancels
// Open.
CInspector* CHost::OpenInspector(CAppointmentItem* item) {
  // Holds a reference for the whole method, since the sinks called below may release theirs or
  // close the window.
  ComPtr<CInspector> inspector(MakeInspector(
      item->state().id, item->state().subject.empty() ? "Untitled - Appointment" : item->state().subject));
  WindowState* window = &inspector->window();
  LARGE_INTEGER started;
  ::QueryPerformanceCounter(&started);
  AnnounceInspector(inspector.Get());
  const bool cancelled = item->FireItemEvent(outlook::item_events::kOpen, "Open", true).cancelled;
  // Covers NewInspector and Open together, and is recorded also when Open was cancelled.
  state_.itemOpens.push_back({window->id, ElapsedMs(started)});
  // No ribbon has been shown yet, so there is none to hide; the inspector still gets its Close
  // event, so that a sink which began work at NewInspector can end it.
  if (cancelled) {
    inspector->FireInspectorEvent(outlook::inspector_events::kClose, "Close");
    window->open = false;
    inspector->DestroyWindow();
    return nullptr;
  }
  addins_->AskRibbon(kAppointmentRibbonId);
  ribbons_->Show(inspector->sharedWindow(), inspector->AsDispatch(), kAppointmentRibbonId);
  return inspector.Get();
}

// A cancelled Write returns before anything has changed. Otherwise the message is saved, ItemAdd
// fires if this is the first save, and AfterWrite comes last.
bool CHost::SaveItem(CAppointmentItem* item) {
  // Keeps the item alive while sinks run; they may drop the reference the caller relied on.
  ComPtr<CAppointmentItem> keep(item);
  if (item->FireItemEvent(outlook::item_events::kWrite, "Write", true).cancelled) return false;
  AppointmentState& state = item->state();
  item->SaveMapiMessage();
  ++state.saves;
  // An empty folder marks an item never saved. Only that first save moves it to the calendar and
  // fires ItemAdd; a later one leaves the folder alone, so a deleted item stays among the deleted
  // ones.
  if (state.folder.empty()) {
    state.folder = "calendar";
    calendar_->ItemAdded(item->AsDispatch(), item->Label());
  }
  item->FireItemEvent(outlook::item_events::kAfterWrite, "AfterWrite", false);
  return true;
}

// Fires Send but neither Write nor AfterWrite, although it saves the message and counts a save.
bool CHost::SendItem(CAppointmentItem* item) {
  ComPtr<CAppointmentItem> keep(item);
  if (item->FireItemEvent(outlook::item_events::kSend, "Send", true).cancelled) return false;
  AppointmentState& state = item->state();
  // Set before the message is saved and before ItemAdd, so code that runs in either finds the item
  // already sent.
  state.sent = true;
  item->SaveMapiMessage();
  ++state.saves;
  if (state.folder.empty()) {
    state.folder = "calendar";
    calendar_->ItemAdded(item->AsDispatch(), item->Label());
  }
  // The result is not used: if a sink cancels Close, the window stays open, but the item has been
  // sent and the call still returns true.
  if (CInspector* inspector = InspectorOf(state.id)) CloseInspector(inspector);
  return true;
}

// Moves the item to the deleted items instead of erasing it, so its id and its object stay valid
// for sinks that still hold it.
bool CHost::DeleteItem(CAppointmentItem* item) {
  ComPtr<CAppointmentItem> keep(item);
  if (item->FireItemEvent(outlook::item_events::kBeforeDelete, "BeforeDelete", true, item->AsDispatch())
          .cancelled) {
    return false;
  }
  AppointmentState& state = item->state();
  state.folder = "deletedItems";
  auto& selection = state_.selection;
  // Removes every occurrence of the id. erase returns the element after the removed one, so the
  // iterator must not advance as well: taking 3 out of {3, 5, 3} leaves {5}. SelectionChange is
  // not fired for this.
  for (auto it = selection.begin(); it != selection.end();)
    it = *it == state.id ? selection.erase(it) : it + 1;
  deletedItems_->ItemAdded(item->AsDispatch(), item->Label());
  return true;
}

// The item is asked first and can cancel, which leaves window and ribbon as they were. Once it
// agrees, the inspector's Close fires while the window and its ribbon still exist.
bool CHost::CloseInspector(CInspector* inspector) {
  ComPtr<CInspector> keep(inspector);
  CAppointmentItem* item = ItemObject(inspector->window().itemId);  // null for a mail message
  if (item && item->FireItemEvent(outlook::item_events::kClose, "Close", true).cancelled) return false;
  inspector->FireInspectorEvent(outlook::inspector_events::kClose, "Close");
  // Must be cleared before QuitWhenNoWindowIsLeft, which would otherwise still count this window
  // as open.
  inspector->window().open = false;
  ribbons_->Hide(inspector->window());
  inspector->DestroyWindow();
  QuitWhenNoWindowIsLeft();
  return true;
}

// A hold command sets held_, which keeps the host running with no window open. If the host is not
// started, Shutdown returns at once, so windows may be closed then too.
void CHost::QuitWhenNoWindowIsLeft() {
  if (!held_ && explorers_->Open().empty() && inspectors_->Open().empty()) Shutdown();
}

// The windows stayed open while the add-ins were gone, so the ribbon of each one is asked for and
// shown again, explorers first.
bool CHost::ReloadAddins(std::string* error) {
  if (!addins_->Reload()) {
    *error = "no add-in was unloaded";
    return false;
  }
  for (CExplorer* explorer : explorers_->Open()) {
    addins_->AskRibbon(kExplorerRibbonId);
    ribbons_->Show(explorer->sharedWindow(), explorer->AsDispatch(), kExplorerRibbonId);
  }
  for (CInspector* inspector : inspectors_->Open()) {
    if (ItemObject(inspector->window().itemId) == nullptr) continue;  // a mail message: no ribbon
    addins_->AskRibbon(kAppointmentRibbonId);
    ribbons_->Show(inspector->sharedWindow(), inspector->AsDispatch(), kAppointmentRibbonId);
  }
  return true;
}

// Unlike an inspector's item, nothing here can cancel: Close only informs the sinks, and the
// window goes in any case.
void CHost::CloseExplorer(CExplorer* explorer) {
  ComPtr<CExplorer> keep(explorer);
  explorer->FireExplorerEvent(outlook::explorer_events::kClose, "Close");
  explorer->window().open = false;
  ribbons_->Hide(explorer->window());
  explorer->DestroyWindow();
  QuitWhenNoWindowIsLeft();
}

void CHost::PropertyChanged(CAppointmentItem* item, const std::string& name) {
  item->FireItemEvent(outlook::item_events::kPropertyChange, "PropertyChange", false, nullptr, name);
}

// Fails if the host runs already. Shutdown clears the flag, so a new start is accepted afterwards,
// and explorer ids go on from the number already in the state.
bool CHost::Start(bool withExplorer, std::string* error) {
  if (started_) {
    *error = "the host is already started";
    return false;
  }
  started_ = true;
  if (!withExplorer) {
    addins_->Startup();
    return true;
  }
  // The first explorer is there before the add-ins load: no NewExplorer.
  auto window = std::make_shared<WindowState>();
  window->id = static_cast<int>(state_.explorers.size()) + 1;
  state_.explorers.push_back(window);
  auto explorer = MakeHostObject<CExplorer>(this, window);
  explorers_->Add(explorer);
  addins_->Startup();
  // Comes after Startup, because the add-ins have to be loaded before they can supply a ribbon.
  ribbons_->Show(window, explorer->AsDispatch(), kExplorerRibbonId);
  return true;
}

// Differs from the explorer made in Start: the add-ins may be running, so NewExplorer is fired,
// and its sinks run before the ribbon is shown.
CExplorer* CHost::OpenExplorer() {
  auto window = std::make_shared<WindowState>();
  window->id = static_cast<int>(state_.explorers.size()) + 1;
  state_.explorers.push_back(window);
  auto explorer = MakeHostObject<CExplorer>(this, window);
  explorers_->Add(explorer);
  const EventOutcome added =
      explorers_->Fire(__uuidof(outlook::ExplorersEvents), outlook::explorers_events::kNewExplorer,
                       {DispatchArgument(explorer->AsDispatch())}, false);
  RecordEvent("explorers", "NewExplorer", explorer->Label(), false, false, added.sinks);
  ribbons_->Show(window, explorer->AsDispatch(), kExplorerRibbonId);
  // Stays valid after the local reference ends, because the collection keeps each explorer ever
  // added.
  return explorer.Get();
}

// Returns false if a sink cancels. The folder changes between the two events, so a sink that reads
// the current folder sees the old one in BeforeFolderSwitch and the new one in FolderSwitch.
bool CHost::SwitchFolder(CExplorer* explorer, const std::string& folder) {
  ComPtr<CExplorer> keep(explorer);
  LARGE_INTEGER started;
  ::QueryPerformanceCounter(&started);
  CFolder* target = FolderNamed(folder);
  const EventOutcome before =
      explorer->Fire(__uuidof(outlook::ExplorerEvents_10), outlook::explorer_events::kBeforeFolderSwitch,
                     {DispatchArgument(target->AsDispatch())}, true);
  RecordEvent(explorer->Label(), "BeforeFolderSwitch", "folder " + folder, true, before.cancelled,
              before.sinks);
  if (!before.cancelled) {
    explorer->window().folder = folder;
    explorer->FireExplorerEvent(outlook::explorer_events::kFolderSwitch, "FolderSwitch");
  }
  // The time covers the sinks of both events, or of the first alone when it cancels; the entry is
  // made either way.
  state_.folderSwitches.push_back({explorer->window().id, ElapsedMs(started)});
  return !before.cancelled;
}

void CHost::Shutdown() {
  if (!started_) return;
  // Cleared before Quit fires, so that a sink which closes the last window and comes back here
  // finds the work already taken and returns.
  started_ = false;
  // The application's Quit comes first, to every sink of the application,
  // also with no add-in connected (after a user's unload).
  const EventOutcome quit =
      application_->Fire(__uuidof(outlook::ApplicationEvents), outlook::application_events::kQuit, {}, false);
  RecordEvent("application", "Quit", "", false, false, quit.sinks);
  addins_->Shutdown();
}

CInspector* CHost::CurrentInspector() {
  const std::vector<CInspector*> open = inspectors_->Open();
  return open.empty() ? nullptr : open.back();
}

// Null both when no inspector is open and when the current one shows a mail message.
CAppointmentItem* CHost::CurrentItem() {
  CInspector* inspector = CurrentInspector();
  return inspector ? ItemObject(inspector->window().itemId) : nullptr;
}

// Text fields take any value, also an empty one; numbers and dates are parsed. On failure the item
// is unchanged, *error is set and PropertyChange does not fire. On success it fires once, with the
// field name as given: setting Start moves the end too, but only "Start" is reported.
bool CHost::SetField(CAppointmentItem* object, const std::string& field, const std::string& value,
                     std::string* error) {
  AppointmentState& item = object->state();
  std::string* text = nullptr;
  long* number = nullptr;
  if (field == "Subject") text = &item.subject;
  if (field == "Location") text = &item.location;
  if (field == "Body") text = &item.body;
  if (field == "BillingInformation") text = &item.billingInformation;
  if (field == "Organizer") text = &item.organizer;
  if (field == "StartTimeZone") text = &item.timeZoneId;
  if (field == "MeetingStatus") number = &item.meetingStatus;
  if (field == "RecurrenceState") number = &item.recurrenceState;
  if (text) {
    *text = value;
  } else if (number) {
    if (!ParseLong(value, number)) {
      *error = "\"" + value + "\" is not a number";
      return false;
    }
  } else if (field == "Start" || field == "End") {
    double date = 0;
    if (!ParseOleDate(value, &date)) {
      *error = "\"" + value + "\" is not a date (YYYY-MM-DD HH:MM)";
      return false;
    }
    if (field == "Start") {
      // Moves the end along to keep the length, and must run before start is overwritten: with
      // 10:00 to 10:30, a new start of 14:00 gives an end of 14:30. With the two lines swapped the
      // difference would be taken from the new start, and the end would not move.
      item.end = date + (item.end - item.start);
      item.start = date;
    } else {
      item.end = date;
    }
  } else if (field == "Duration") {
    long minutes = 0;
    if (!ParseLong(value, &minutes) || minutes < 0) {
      *error = "\"" + value + "\" is not a duration in minutes";
      return false;
    }
    // Dates count days, so 45 minutes add 45/1440 = 0.03125. Without the cast the integer division
    // would give 0 for anything shorter than a day.
    item.end = item.start + static_cast<double>(minutes) / kMinutesPerDay;
  } else {
    *error = "unknown field \"" + field + "\"";
    return false;
  }
  PropertyChanged(object, field);
  return true;
}

// False means that the command could not be carried out, with the reason in *error. An action that
// a sink cancelled is no such failure, so the results of saving, sending, deleting, closing and
// switching folders are dropped. Arguments are indexed with no check of their number, so the
// command must arrive with those its verb requires.
bool CHost::RunCommand(const ScriptCommand& command, std::string* error) {
  const auto& args = command.args;
  auto needStarted = [&]() {
    if (!started_) *error = "the host is not started";
    return started_;
  };
  // The number is a position among the calendar's items, counted from 1, and not an id: if items 1
  // and 3 are in the calendar and item 2 was never saved, "2" means item 3. n starts at 0, which
  // is refused like a position past the end.
  auto calendarItem = [&](const std::string& number) -> CAppointmentItem* {
    unsigned long n = 0;
    ParseScriptNumber(number, 100000, &n);
    std::vector<int> ids;
    for (const auto& item : state_.items) {
      if (item->folder == "calendar") ids.push_back(item->id);
    }
    if (n == 0 || n > ids.size()) {
      *error = "the calendar has no item " + number;
      return nullptr;
    }
    return ItemObject(ids[n - 1]);
  };
  auto currentItem = [&]() {
    CAppointmentItem* item = CurrentItem();
    if (item == nullptr)
      *error = CurrentInspector() ? "the current inspector holds no appointment" : "no inspector is open";
    return item;
  };

  switch (command.verb) {
    case ScriptVerb::kDirectory:
      directoryPath_ = Utf8ToWide(args[0].c_str());
      return true;
    case ScriptVerb::kMailbox:
      state_.mailboxDn = args[0];
      return true;
    case ScriptVerb::kAppointment: {
      CAppointmentItem* item = CreateAppointment();
      item->state().subject = args[0];
      // Set directly, so the item counts as saved once without Write or AfterWrite having fired.
      item->state().folder = "calendar";
      item->state().saves = 1;
      // Before the start the item is simply content the host begins with, so no ItemAdd is raised
      // for it.
      if (started_) calendar_->ItemAdded(item->AsDispatch(), item->Label());
      return true;
    }
    case ScriptVerb::kStored:
      // As an add-in left it in an earlier session: read when the item's
      // MAPI message is first made.
      if (state_.items.empty()) {
        *error = "no item to store a value on";
        return false;
      }
      // Goes to the item created last; a second value under the same name replaces the first.
      state_.items.back()->namedProperties[args[0]] = args[1];
      return true;
    case ScriptVerb::kStart:
      // Any argument at all means a start without an explorer.
      return Start(args.empty(), error);
    case ScriptVerb::kHold:
      held_ = true;
      return true;
    case ScriptVerb::kSelect: {
      if (!needStarted()) return false;
      // Collected apart from the state, so an entry that fails leaves the old selection in place
      // and fires no event. With no arguments the selection becomes empty, and SelectionChange
      // still fires.
      std::vector<int> selection;
      for (const std::string& entry : args) {
        if (entry == "mail") {
          selection.push_back(kMailInSelection);
          continue;
        }
        CAppointmentItem* item = calendarItem(entry);
        if (item == nullptr) return false;
        selection.push_back(item->state().id);
      }
      state_.selection = selection;
      if (CExplorer* explorer = ActiveExplorer())
        explorer->FireExplorerEvent(outlook::explorer_events::kSelectionChange, "SelectionChange");
      return true;
    }
    case ScriptVerb::kOpenNew: {
      if (!needStarted()) return false;
      CAppointmentItem* item = CreateAppointment();
      // Replaces the default span from CreateAppointment before the inspector opens, so sinks of
      // NewInspector and Open already see the selected time.
      item->state().start = state_.selectedStart;
      item->state().end = state_.selectedEnd;
      OpenInspector(item);
      return true;
    }
    case ScriptVerb::kSelectTime: {
      double start = 0, end = 0;
      // Date and time arrive as separate arguments and are joined with a space. An end equal to
      // the start is accepted, and nothing is stored unless both parse.
      if (!ParseOleDate(args[0] + " " + args[1], &start) || !ParseOleDate(args[2] + " " + args[3], &end) ||
          end < start) {
        *error = "select-time needs a start and an end (YYYY-MM-DD HH:MM), the end not before the start";
        return false;
      }
      state_.selectedStart = start;
      state_.selectedEnd = end;
      return true;
    }
    case ScriptVerb::kLanguage: {
      unsigned long language = 0;
      if (!ParseScriptNumber(args[0], 0xFFFF, &language)) {
        *error = "\"" + args[0] + "\" is not a language id";
        return false;
      }
      state_.uiLanguage = static_cast<long>(language);
      return true;
    }
    case ScriptVerb::kOpenMail:
      if (!needStarted()) return false;
      OpenMailInspector();
      return true;
    case ScriptVerb::kOpenExisting: {
      if (!needStarted()) return false;
      CAppointmentItem* item = calendarItem(args[0]);
      if (item == nullptr) return false;
      // One window per item: InspectorOf gives a single inspector for an id, and SendItem closes
      // just that one.
      if (InspectorOf(item->state().id)) {
        *error = "the item is open already";
        return false;
      }
      OpenInspector(item);
      return true;
    }
    case ScriptVerb::kSet: {
      CAppointmentItem* item = currentItem();
      return item && SetField(item, args[0], args[1], error);
    }
    case ScriptVerb::kAddRecipient: {
      CAppointmentItem* item = currentItem();
      if (item == nullptr) return false;
      RecipientState recipient;
      recipient.name = args[0];
      recipient.address = args[1];
      if (args.size() > 2) recipient.addressType = args[2];
      // Parsed before the recipient is added, so a bad type adds nobody. Without the third or
      // fourth argument the defaults of RecipientState stay.
      if (args.size() > 3 && !ParseLong(args[3], &recipient.type)) {
        *error = "\"" + args[3] + "\" is not a recipient type";
        return false;
      }
      item->state().recipients.push_back(recipient);
      return true;
    }
    case ScriptVerb::kAddAttachment: {
      CAppointmentItem* item = currentItem();
      if (item == nullptr) return false;
      // The attachment is placed at the end of the body as it is now, counted in bytes; text set
      // later does not move it.
      const long position = static_cast<long>(item->state().body.size());
      item->state().attachments.push_back({args[0], position});
      return true;
    }
    case ScriptVerb::kClick: {
      if (!needStarted()) return false;
      // A second argument decides: "explorer" means the explorer and anything else the inspector.
      // Without one, the current inspector is used, or the explorer if no inspector is open.
      const bool toExplorer = args.size() > 1 ? args[1] == "explorer" : CurrentInspector() == nullptr;
      WindowState* window = nullptr;
      if (toExplorer) {
        if (CExplorer* explorer = ActiveExplorer()) window = &explorer->window();
      } else if (CInspector* inspector = CurrentInspector()) {
        window = &inspector->window();
      }
      if (window == nullptr) {
        *error = "no such window is open";
        return false;
      }
      LARGE_INTEGER started, frequency;
      ::QueryPerformanceCounter(&started);
      ::QueryPerformanceFrequency(&frequency);
      const bool clicked = ribbons_->Click(*window, args[0], error);
      // Recorded even when the click failed. The command may have closed the window, but the state
      // still holds its record, so the id can be read. The third value is the counter's reading in
      // milliseconds at the start, the fourth the time the click took.
      state_.clicks.push_back(
          {window->id, args[0],
           static_cast<double>(started.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart),
           ElapsedMs(started)});
      return clicked;
    }
    case ScriptVerb::kSave: {
      CAppointmentItem* item = currentItem();
      if (item) SaveItem(item);
      return item != nullptr;
    }
    case ScriptVerb::kSend: {
      CAppointmentItem* item = currentItem();
      if (item) SendItem(item);
      return item != nullptr;
    }
    case ScriptVerb::kDelete: {
      CAppointmentItem* item = CurrentItem();
      // The open item comes first, then the first appointment in the selection: for mail, 4, 6
      // only item 4 is deleted. The loop has to end before DeleteItem runs, since that edits the
      // same selection.
      for (int id : state_.selection) {
        if (item == nullptr && id != kMailInSelection) item = ItemObject(id);
      }
      if (item == nullptr) {
        *error = "no item is open or selected";
        return false;
      }
      DeleteItem(item);
      return true;
    }
    case ScriptVerb::kClose: {
      CInspector* inspector = CurrentInspector();
      if (inspector == nullptr) {
        *error = "no inspector is open";
        return false;
      }
      CloseInspector(inspector);
      return true;
    }
    case ScriptVerb::kCloseExplorer: {
      CExplorer* explorer = ActiveExplorer();
      if (explorer == nullptr) {
        *error = "no explorer is open";
        return false;
      }
      CloseExplorer(explorer);
      return true;
    }
    case ScriptVerb::kOpenExplorer:
      if (!needStarted()) return false;
      OpenExplorer();
      return true;
    case ScriptVerb::kUnloadAddins:
      if (!needStarted()) return false;
      if (!addins_->Unload()) {
        *error = "no add-in is loaded";
        return false;
      }
      return true;
    case ScriptVerb::kLoadAddins:
      return needStarted() && ReloadAddins(error);
    case ScriptVerb::kSwitchFolder: {
      if (!needStarted()) return false;
      CExplorer* explorer = ActiveExplorer();
      if (explorer == nullptr) {
        *error = "no explorer is open";
        return false;
      }
      SwitchFolder(explorer, args[0]);
      return true;
    }
    case ScriptVerb::kWait: {
      unsigned long ms = 0;
      // The limit passed is 600,000 ms, ten minutes.
      ParseScriptNumber(args[0], 600000, &ms);
      Wait(ms);
      return true;
    }
    case ScriptVerb::kWaitFor: {
      unsigned long ms = 0;
      ParseScriptNumber(args[0], 600000, &ms);
      // The item may be opened while waiting (by an add-in's command).
      const bool held = WaitUntil(ms, [&] {
        if (args[1] == "Dialog") {
          // Looks through all dialogs recorded so far, so one shown before the wait began counts
          // as well.
          return std::any_of(state_.dialogs.begin(), state_.dialogs.end(), [&](const DialogRecord& dialog) {
            return dialog.text.find(args[2]) != std::string::npos;
          });
        }
        CAppointmentItem* item = CurrentItem();
        if (item == nullptr) return false;
        const AppointmentState& state = item->state();
        // A name other than Subject or Location means the body. The match is a substring search,
        // so an empty text is found at once when an item is open.
        const std::string& text = args[1] == "Subject"    ? state.subject
                                  : args[1] == "Location" ? state.location
                                                          : state.body;
        return text.find(args[2]) != std::string::npos;
      });
      if (!held) {
        *error = args[1] == "Dialog"
                     ? "no dialog showed \"" + args[2] + "\""
                     : "the current item's " + args[1] + " did not come to hold \"" + args[2] + "\"";
      }
      return held;
    }
    case ScriptVerb::kAnswerDialogs:
      state_.dialogAnswers = args;
      return true;
    case ScriptVerb::kSettingsPress:
      // This and the next three verbs only queue a step in script order, together with its script
      // line.
      state_.settingsSteps.push_back({SettingsStep::kPress, args[0], command.line});
      return true;
    case ScriptVerb::kSettingsToggle:
      state_.settingsSteps.push_back({SettingsStep::kToggle, args[0], command.line});
      return true;
    case ScriptVerb::kSettingsType:
      state_.settingsSteps.push_back({SettingsStep::kType, args[0], command.line});
      return true;
    case ScriptVerb::kSettingsPaste:
      state_.settingsSteps.push_back({SettingsStep::kPaste, args[0], command.line});
      return true;
    case ScriptVerb::kPictures:
      state_.pictureFolder = args[0];
      return true;
    case ScriptVerb::kWhileDialog:
      // dialogs_ is made by Run, so this verb works only for commands that come through there.
      dialogs_->RunWhileNextDialog(command.inner[0]);
      return true;
    case ScriptVerb::kDump: {
      // Measured right before writing, so the memory figures in the dump belong to this moment.
      MeasureMemory();
      std::ofstream file(Utf8ToWide(args[0].c_str()).c_str(), std::ios::binary | std::ios::trunc);
      file << DumpStateText(state_);
      // One test covers a failed open too, since writing to a stream that did not open leaves it
      // in a failed state.
      if (!file) {
        *error = "cannot write " + args[0];
        return false;
      }
      return true;
    }
  }
  *error = "unknown command";
  return false;
}

void CHost::MeasureMemory() {
  // Private bytes as the committed private pages of the address space:
  // Wine's process counters leave PrivateUsage at 0.
  unsigned long long privateBytes = 0;
  MEMORY_BASIC_INFORMATION region = {};
  // Steps from region to region: one at 0x10000 of size 0x2000 leads to 0x12000. The walk ends
  // when VirtualQuery fails past the last address the process may use. Mapped files and loaded
  // modules have other types and are left out.
  for (const char* address = nullptr;
       ::VirtualQuery(address, &region, sizeof region) == sizeof region && region.RegionSize != 0;
       address = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) privateBytes += region.RegionSize;
  }
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
  state_.memory = {privateBytes, counters.WorkingSetSize};
}

void CHost::Run(const std::vector<ScriptCommand>& commands) {
  // Made on the first run and kept for later ones. Commands run during a dialog go through
  // RunRecorded too, so their errors are noted like the others.
  if (!dialogs_) {
    dialogs_ = std::make_unique<CDialogWatcher>(
        state_, [this](const ScriptCommand& command) { RunRecorded(command); });
  }
  for (const ScriptCommand& command : commands) {
    RunRecorded(command);
    PumpMessages();
  }
}

// A failed command is printed and added to the state's errors, and the script goes on with the
// next one.
void CHost::RunRecorded(const ScriptCommand& command) {
  std::string error;
  if (RunCommand(command, &error)) return;
  const std::string line = "line " + std::to_string(command.line) + ": " + error;
  std::fprintf(stderr, "outlook: %s\n", line.c_str());
  state_.errors.push_back(line);
}

void CHost::PumpMessages() {
  // Ribbon questions marked while pumping are asked before the next command.
  for (int round = 0; round < 100; ++round) {
    MSG message;
    bool any = false;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ribbons_->RunPending();
    if (!any) break;
  }
}

// Pumps and tests before it looks at the clock, so even a wait of 0 ms handles the queued messages
// and checks the condition once.
bool CHost::WaitUntil(unsigned long ms, const std::function<bool()>& done) {
  const ULONGLONG deadline = ::GetTickCount64() + ms;
  for (;;) {
    PumpMessages();
    if (done()) return true;
    const ULONGLONG now = ::GetTickCount64();
    // Past this test now is below the deadline, so the unsigned subtraction for the timeout cannot
    // wrap around.
    if (now >= deadline) return false;
    // Anything the add-in does comes with a message or a timer.
    ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now), QS_ALLINPUT,
                                  MWMO_INPUTAVAILABLE);
  }
}

// The condition never holds, so this handles messages for the full time instead of blocking the
// thread as a sleep would.
void CHost::Wait(unsigned long ms) {
  WaitUntil(ms, [] { return false; });
}
