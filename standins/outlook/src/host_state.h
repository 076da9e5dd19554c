// What the stand-in host holds, as plain data: the appointments with every
// field the add-in reads or writes, the windows and their ribbons, the
// add-ins and the events fired. The COM objects of the object model read and
// change this state; the JSON dump is written from it. Texts are UTF-8.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct RecipientState {
  std::string name;
  std::string address;
  std::string addressType = "SMTP";  // AddressEntry.Type: "SMTP" or "EX"
  long type = 1;                     // 1 required, 2 optional, 3 resource
  bool sendable = true;
  bool hasAddressEntry = true;  // false: AddressEntry is Nothing, as for an unresolved recipient
};

struct UserPropertyState {
  std::string name;
  std::string value;    // the value as text, as VariantChangeType gives it
  long type = 1;        // the user-property type the add-in gave to Add
  int variantType = 8;  // the VARTYPE of the value last put (VT_BSTR until then)
};

struct AttachmentState {
  std::string name;
  long position = 0;
};

struct BookmarkState {
  std::string name;
  long start = 0;
  long end = 0;
};

// The body in UTF-16 as Word counts it, with the body it was made from.
struct DocumentTextCache {
  std::string body;
  std::wstring text;
};

struct AppointmentState {
  int id = 0;
  std::string folder;  // "calendar", "deletedItems", or empty while never saved
  bool sent = false;
  int saves = 0;  // completed saves (Write not cancelled)
  std::string subject, location, body, billingInformation, organizer;
  std::string timeZoneId = "W. Europe Standard Time";
  double start = 0;  // OLE automation dates, local time
  double end = 0;
  long meetingStatus = 0;    // 0 non-meeting, 1 meeting, 5 cancelled
  long recurrenceState = 0;  // 0 not recurring
  std::vector<RecipientState> recipients;
  std::vector<UserPropertyState> userProperties;
  std::vector<AttachmentState> attachments;
  std::vector<BookmarkState> bookmarks;  // of the Word document, whose text is the body
  std::vector<std::string> formats;      // formatting applied in the document, "[start,end) Name=value"
  // The document's ranges that are alive: edits move them as they move
  // bookmarks. Not part of the dump.
  std::vector<std::weak_ptr<BookmarkState>> liveRanges;
  // Every call on the document reads its text; converting a long body at
  // each would make the host, not the add-in, what a benchmark measures.
  // Not part of the dump.
  DocumentTextCache documentText;
  // Tests: the document's InsertFile fails, as Word's does on a file it
  // cannot convert. Not part of the dump.
  bool insertFileFails = false;
  std::map<std::string, std::string> namedProperties;  // saved public-strings properties by name
  // False: MAPIOBJECT fails, as for an item whose store gives no MAPI access.
  bool mapiObjectAvailable = true;
  // An occurrence's or exception's series master (its Parent); 0 for none.
  int masterId = 0;
};

struct EventRecord {
  std::string source;    // "application", "explorer 1", "inspector 2", "item 3", "folder calendar", ...
  std::string name;      // "Write", "NewInspector", ...
  std::string argument;  // a name, an item or a window the event names, else empty
  bool hasCancel = false;
  bool cancelled = false;  // Cancel as read back after the sinks returned
  int sinks = 0;           // sinks the event went to
};

struct RibbonControlState {
  std::string id;
  bool visible = true;
  bool image = false;  // getImage gave a picture
  bool enabled = true;
  std::string label;
};

struct RibbonState {
  std::string addin;     // ProgID
  std::string ribbonId;  // "Microsoft.Outlook.Explorer" or "Microsoft.Outlook.Appointment"
  bool loaded = false;   // onLoad was called
  int rounds = 0;        // times every control was asked (1 + invalidations)
  std::vector<RibbonControlState> controls;
  std::vector<std::string> clicks;  // onAction calls, "id: HRESULT"
  std::vector<std::string> errors;  // callbacks that failed or were not found
};

// A dialog the host's process showed, as the user saw it.
struct DialogRecord {
  std::string title;
  std::string text;                // the texts of its static controls, one a line
  std::string answer;              // the button pressed ("ok", "cancel", ...); empty when left open
  bool ticked = false;             // a warning's "don't show again" box was ticked first
  std::vector<std::string> steps;  // what the user did in it before the answer
  std::string picture;             // the file of its picture; empty when none was saved
};

// A step of the user's in the next settings window, before its answer:
// press the button of this name, toggle the check box of this name, type
// this text into the field that follows the check box toggled last, or
// paste a text of this many characters (decimal) into that field.
struct SettingsStep {
  enum Kind { kPress, kToggle, kType, kPaste } kind = kToggle;
  std::string text;
  int line = 0;  // of the script, for an error
};

struct AddinRecord {
  std::string progId;
  std::string friendlyName;
  std::string hive;                // "HKCU" or "HKLM"
  std::string status;              // "loaded", "failed", "not-at-startup", "disconnected"
  std::string error;               // why it failed, else empty
  std::vector<std::string> calls;  // the host's calls in order, "Name: HRESULT"
  double startupMs = 0;            // create to OnStartupComplete, GetCustomUI included
  double shutdownMs = 0;           // OnBeginShutdown + OnDisconnection + Release
  bool shutdownMeasured = false;
  bool disabled = false;  // start-up took longer than the host allows
};

struct WindowState {
  int id = 0;
  bool open = true;
  int itemId = 0;                   // the inspector's item; 0 for an explorer
  std::string folder = "calendar";  // an explorer's current folder
  long width = 0, height = 0;
  std::vector<RibbonState> ribbons;  // one per add-in that gave a ribbon
};

// How long the add-ins held up the opening of an item (NewInspector and the
// item's Open together) or an explorer's folder switch (BeforeFolderSwitch
// and FolderSwitch together).
struct BlockingTiming {
  int window = 0;  // the inspector or explorer
  double ms = 0;
};

// How long the add-ins took over a ribbon click (onAction), and when it
// began: the performance counter in milliseconds, a clock that every process
// of the machine shares.
struct ClickTiming {
  int window = 0;  // the inspector or explorer
  std::string control;
  double startedAtMs = 0;
  double ms = 0;
};

// The host process's memory when the state was last dumped.
struct MemoryUse {
  unsigned long long privateBytes = 0;
  unsigned long long workingSetBytes = 0;
};

// The host warns about add-ins that hold up an item's opening or a folder
// switch longer than this.
constexpr double kBlockingLimitMs = 500;

// A mail message in the explorer's selection (it is no appointment and has
// no item of its own in the state).
constexpr int kMailInSelection = 0;

struct HostState {
  std::vector<std::shared_ptr<AppointmentState>> items;  // every item ever made, by id
  std::deque<AddinRecord> addins;  // a deque: ribbons keep pointers to their add-in's record
  std::vector<EventRecord> events;
  std::vector<std::shared_ptr<WindowState>> explorers;
  std::vector<std::shared_ptr<WindowState>> inspectors;
  std::vector<BlockingTiming> itemOpens;
  std::vector<BlockingTiming> folderSwitches;
  std::vector<ClickTiming> clicks;
  MemoryUse memory;
  std::vector<int> selection;  // item ids; kMailInSelection for a mail message
  // The calendar view's selected span (OLE dates, local time), where an
  // appointment opened with "open new" starts.
  double selectedStart = 0, selectedEnd = 0;
  long uiLanguage = 1033;           // LanguageSettings.LanguageID of the user interface
  std::vector<std::string> errors;  // script commands that could not run
  // The Exchange mailbox (its DN) of the store that holds the items; empty
  // for a store of another kind (a personal folders file).
  std::string mailboxDn;
  // The buttons to press on every dialog the process shows, in order of
  // preference: the first one a dialog has is pressed ("none": none).
  std::vector<std::string> dialogAnswers = {"ok"};
  std::vector<DialogRecord> dialogs;  // in the order they appeared
  // Taken by the next settings window that appears.
  std::vector<SettingsStep> settingsSteps;
  // Where pictures of the dialogs go; empty: no pictures.
  std::string pictureFolder;
};
