// The interface ids and event DISPIDs that the host publishes, as the
// stand-in uses them. PROVISIONAL: replaced by the shared declarations.
#pragma once

#include <windows.h>

namespace host_ids {

// Only the first GUID field varies; the rest is the fixed tail that all ids below share. For
// example, 0x00063001 gives {00063001-0000-0000-C000-000000000046}. Being constexpr, it lets the
// ids below be compile-time constants.
constexpr GUID MakeOfficeGuid(unsigned long data1) {
  return GUID{data1, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
}

// Object interfaces.
constexpr IID kApplication = MakeOfficeGuid(0x00063001);
constexpr IID kExplorer = MakeOfficeGuid(0x00063003);
constexpr IID kInspector = MakeOfficeGuid(0x00063005);
constexpr IID kFolder = MakeOfficeGuid(0x00063006);
constexpr IID kCalendarView = MakeOfficeGuid(0x00063099);
constexpr IID kAppointmentItem = MakeOfficeGuid(0x00063033);

// Event interfaces.
constexpr IID kApplicationEvents = MakeOfficeGuid(0x0006304E);
constexpr IID kInspectorsEvents = MakeOfficeGuid(0x00063079);
constexpr IID kExplorersEvents = MakeOfficeGuid(0x00063078);
constexpr IID kExplorerEvents10 = MakeOfficeGuid(0x0006300F);
constexpr IID kItemsEvents = MakeOfficeGuid(0x00063077);
constexpr IID kItemEvents10 = MakeOfficeGuid(0x0006302B);
constexpr IID kInspectorEvents10 = MakeOfficeGuid(0x0006302A);

// Event DISPIDs.
constexpr DISPID kNewInspector = 0xF001;
// A DISPID has meaning only within its own event interface, so values may repeat: kNewInspector,
// kNewExplorer and kItemAdd are all 0xF001, and both Close events are 0xF008. CHostObject::Fire
// therefore takes the event IID along with the DISPID; passing the wrong IID would raise a
// different event or none.
constexpr DISPID kNewExplorer = 0xF001;
constexpr DISPID kItemAdd = 0xF001;
constexpr DISPID kExplorerSelectionChange = 0xF007;
constexpr DISPID kExplorerClose = 0xF008;
constexpr DISPID kInspectorClose = 0xF008;
constexpr DISPID kItemWrite = 0xF002;
constexpr DISPID kItemOpen = 0xF003;
constexpr DISPID kItemClose = 0xF004;
constexpr DISPID kItemSend = 0xF005;
constexpr DISPID kItemPropertyChange = 0xF009;
constexpr DISPID kItemBeforeDelete = 0xFA75;
constexpr DISPID kItemAfterWrite = 0xFC8D;

}  // namespace host_ids
