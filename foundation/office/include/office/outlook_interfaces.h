// The host's object and event interface ids, and the DISPIDs of the events
// the add-in receives.
//
// Object interfaces are used only through IDispatch, by member name (see
// outlook_members.h), so they are declared without slots: the host answers
// QueryInterface for each id with an IDispatch of that object. Event
// interfaces are dispinterfaces: a sink is an IDispatch that the source
// queries for the event id and calls with the DISPIDs below. A Cancel
// argument is a VARIANT_BOOL passed by reference and read back by the host.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace outlook {

// Declares an interface `name` with id `iid` that adds no slots to IDispatch.
#define OUTLOOK_DISPATCH_INTERFACE(name, iid) MIDL_INTERFACE(iid) name : public IDispatch{};

OUTLOOK_DISPATCH_INTERFACE(_Application, "00063001-0000-0000-C000-000000000046")
OUTLOOK_DISPATCH_INTERFACE(_Explorer, "00063003-0000-0000-C000-000000000046")
OUTLOOK_DISPATCH_INTERFACE(_Inspector, "00063005-0000-0000-C000-000000000046")
OUTLOOK_DISPATCH_INTERFACE(MAPIFolder, "00063006-0000-0000-C000-000000000046")
OUTLOOK_DISPATCH_INTERFACE(_CalendarView, "00063099-0000-0000-C000-000000000046")
OUTLOOK_DISPATCH_INTERFACE(_AppointmentItem, "00063033-0000-0000-C000-000000000046")

OUTLOOK_DISPATCH_INTERFACE(ApplicationEvents, "0006304E-0000-0000-C000-000000000046")
OUTLOOK_DISPATCH_INTERFACE(InspectorsEvents, "00063079-0000-0000-C000-000000000046")
OUTLOOK_DISPATCH_INTERFACE(ExplorersEvents, "00063078-0000-0000-C000-000000000046")
OUTLOOK_DISPATCH_INTERFACE(ExplorerEvents_10, "0006300F-0000-0000-C000-000000000046")
OUTLOOK_DISPATCH_INTERFACE(ItemsEvents, "00063077-0000-0000-C000-000000000046")
OUTLOOK_DISPATCH_INTERFACE(ItemEvents_10, "0006302B-0000-0000-C000-000000000046")
OUTLOOK_DISPATCH_INTERFACE(InspectorEvents_10, "0006302A-0000-0000-C000-000000000046")

#undef OUTLOOK_DISPATCH_INTERFACE

// Event DISPIDs, by event interface. Arguments in brackets, in order.
namespace application_events {
constexpr DISPID kConnectorEvent = 0xF004;  // the one event the connect object subscribes to
constexpr DISPID kQuit = 0xF007;            // the host begins to close
}  // namespace application_events

namespace inspectors_events {
constexpr DISPID kNewInspector = 0xF001;  // (Inspector)
}  // namespace inspectors_events

namespace explorers_events {
constexpr DISPID kNewExplorer = 0xF001;  // (Explorer)
}  // namespace explorers_events

namespace explorer_events {
constexpr DISPID kFolderSwitch = 0xF002;
constexpr DISPID kBeforeFolderSwitch = 0xF003;  // (NewFolder, Cancel)
constexpr DISPID kViewSwitch = 0xF004;
constexpr DISPID kSelectionChange = 0xF007;
constexpr DISPID kClose = 0xF008;
constexpr DISPID kBeforeItemPaste = 0xFA10;
}  // namespace explorer_events

namespace items_events {
constexpr DISPID kItemAdd = 0xF001;  // (Item)
}  // namespace items_events

namespace item_events {
constexpr DISPID kWrite = 0xF002;           // (Cancel)
constexpr DISPID kOpen = 0xF003;            // (Cancel)
constexpr DISPID kClose = 0xF004;           // (Cancel)
constexpr DISPID kSend = 0xF005;            // (Cancel)
constexpr DISPID kPropertyChange = 0xF009;  // (Name)
constexpr DISPID kBeforeDelete = 0xFA75;    // (Item, Cancel)
constexpr DISPID kBeforeRead = 0xFC8C;
constexpr DISPID kAfterWrite = 0xFC8D;
constexpr DISPID kBeforeAutoSave = 0xFC02;  // (Cancel)
}  // namespace item_events

namespace inspector_events {
constexpr DISPID kClose = 0xF008;
}  // namespace inspector_events

// Values of the object model that the add-in passes or compares.
constexpr long olAppointmentItem = 1;     // CreateItem
constexpr long olFolderDeletedItems = 3;  // GetDefaultFolder
constexpr long olFolderCalendar = 9;      // GetDefaultFolder
constexpr long olResource = 3;            // Recipient.Type
constexpr long msoLanguageIDUI = 2;       // LanguageSettings.LanguageID

}  // namespace outlook

__CRT_UUID_DECL(outlook::_Application, 0x00063001, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x46)
__CRT_UUID_DECL(outlook::_Explorer, 0x00063003, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x46)
__CRT_UUID_DECL(outlook::_Inspector, 0x00063005, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x46)
__CRT_UUID_DECL(outlook::MAPIFolder, 0x00063006, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x46)
__CRT_UUID_DECL(outlook::_CalendarView, 0x00063099, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x46)
__CRT_UUID_DECL(outlook::_AppointmentItem, 0x00063033, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x00, 0x46)
__CRT_UUID_DECL(outlook::ApplicationEvents, 0x0006304E, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x00, 0x46)
__CRT_UUID_DECL(outlook::InspectorsEvents, 0x00063079, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x00, 0x46)
__CRT_UUID_DECL(outlook::ExplorersEvents, 0x00063078, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x00, 0x46)
__CRT_UUID_DECL(outlook::ExplorerEvents_10, 0x0006300F, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x00, 0x46)
__CRT_UUID_DECL(outlook::ItemsEvents, 0x00063077, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x46)
__CRT_UUID_DECL(outlook::ItemEvents_10, 0x0006302B, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x46)
__CRT_UUID_DECL(outlook::InspectorEvents_10, 0x0006302A, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x00, 0x46)
