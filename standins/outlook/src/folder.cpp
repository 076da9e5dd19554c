/*
 * Answers late-bound calls on a folder, its item collection and its views: each constructor hands
 * the base class its member names and ids, and InvokeMember switches on the id. A folder makes its
 * collection once and hands out that same object, so sinks connected to it get the ItemAdd that
 * ItemAdded fires, while a view is made anew for each request. The collection stores no items; it
 * filters the host's state by folder name on each call.
 */
#include "folder.h"

#include "appointment_item.h"
#include "host.h"
#include "office/outlook_interfaces.h"
#include "recipients.h"
#include "state_dump.h"

namespace {
enum : DISPID { kDefaultItemType = 1, kCurrentView, kItems, kName, kCount, kItem, kStart, kEnd, kViewType };

constexpr long kAppointmentItems = 1;  // OlItemType olAppointmentItem

double ParsedDate(const char* text) {
  double date = 0;
  ParseOleDate(text, &date);
  return date;
}
}  // namespace

double DefaultSelectedStart() {
  return ParsedDate("2026-12-14 10:00");
}
// OLE dates count days, so this lies 30/1440 of a day, about 0.0208, after the start.
double DefaultSelectedEnd() {
  return ParsedDate("2026-12-14 10:30");
}

// items_ is built from the member name_, since the parameter has been moved from by then; this
// needs name_ declared before items_.
CFolder::CFolder(CHost* host, std::string name, long itemType)
    : CHostObject({{L"DefaultItemType", kDefaultItemType},
                   {L"CurrentView", kCurrentView},
                   {L"Items", kItems},
                   {L"Name", kName}}),
      host_(host),
      name_(std::move(name)),
      itemType_(itemType),
      items_(MakeHostObject<CItems>(host, name_)) {}

// Callers set the item's folder before this call, so a sink that reads the collection during
// ItemAdd already finds the item in it.
void CFolder::ItemAdded(IDispatch* item, const std::string& itemLabel) {
  VARIANT arg;
  V_VT(&arg) = VT_DISPATCH;
  V_DISPATCH(&arg) = item;  // borrowed for the call
  const EventOutcome outcome =
      items_->Fire(__uuidof(outlook::ItemsEvents), outlook::items_events::kItemAdd, {arg}, false);
  host_->RecordEvent("folder " + name_, "ItemAdd", itemLabel, false, false, outcome.sinks);
}

HRESULT CFolder::InvokeMember(DISPID id, WORD, const CDispatchArgs&, VARIANT* result) {
  switch (id) {
    case kDefaultItemType:
      SetResultLong(result, itemType_);
      return S_OK;
    case kCurrentView: {
      if (itemType_ != kAppointmentItems) {
        auto view = MakeHostObject<CTableView>();
        SetResultDispatch(result, view->AsDispatch());
        return S_OK;
      }
      // The view copies the span as it is now; a later change of the selection shows only in a
      // newly requested view.
      auto view = MakeHostObject<CCalendarView>(host_->state().selectedStart, host_->state().selectedEnd);
      SetResultDispatch(result, view->AsDispatch());
      return S_OK;
    }
    case kItems:
      SetResultDispatch(result, items_->AsDispatch());
      return S_OK;
    case kName:
      SetResultText(result, name_);
      return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}

CItems::CItems(CHost* host, std::string folder)
    : CHostObject({{L"Count", kCount}, {L"Item", kItem}}, {__uuidof(outlook::ItemsEvents)}),
      host_(host),
      folder_(std::move(folder)) {}

HRESULT CItems::InvokeMember(DISPID id, WORD, const CDispatchArgs& args, VARIANT* result) {
  // Ids come in creation order and are gathered afresh, so positions shift: with items 1, 2 and 3,
  // deleting 2 leaves {1, 3}, and index 1 then means item 3.
  std::vector<int> ids;
  for (const auto& item : host_->state().items) {
    if (item->folder == folder_) ids.push_back(item->id);
  }
  switch (id) {
    case kCount:
      SetResultLong(result, static_cast<long>(ids.size()));
      return S_OK;
    case kItem: {
      size_t index = 0;
      if (!CollectionIndex(args, ids.size(), &index)) return DISP_E_BADINDEX;
      SetResultDispatch(result, host_->ItemObject(ids[index])->AsDispatch());
      return S_OK;
    }
  }
  return DISP_E_MEMBERNOTFOUND;
}

CTableView::CTableView() : CHostObject({{L"ViewType", kViewType}}) {}

HRESULT CTableView::InvokeMember(DISPID id, WORD, const CDispatchArgs&, VARIANT* result) {
  if (id != kViewType) return DISP_E_MEMBERNOTFOUND;
  SetResultLong(result, 0);  // olTableView
  return S_OK;
}

CCalendarView::CCalendarView(double selectedStart, double selectedEnd)
    : CHostObject({{L"SelectedStartTime", kStart}, {L"SelectedEndTime", kEnd}}),
      start_(selectedStart),
      end_(selectedEnd) {}

HRESULT CCalendarView::InvokeMember(DISPID id, WORD, const CDispatchArgs&, VARIANT* result) {
  switch (id) {
    case kStart:
      SetResultDate(result, start_);
      return S_OK;
    case kEnd:
      SetResultDate(result, end_);
      return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}
