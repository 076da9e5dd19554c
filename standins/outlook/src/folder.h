// A folder (MAPIFolder) of the host: the calendar or the deleted items. Its
// Items collection raises ItemAdd (ItemsEvents) when an item arrives; the
// calendar has a calendar view with the selected time span.
#pragma once

#include <wrl/client.h>

#include <string>

#include "host_object.h"

class CHost;
class CItems;

class CFolder : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return PublishedInterfaces<CFolder, outlook::MAPIFolder>(); }

  // `name` is the folder's key in the state ("calendar", "deletedItems");
  // `itemType` its DefaultItemType (1 appointment, 0 mail).
  CFolder(CHost* host, std::string name, long itemType);

  const std::string& name() const { return name_; }
  // ItemAdd on this folder's Items for the item that just arrived.
  void ItemAdded(IDispatch* item, const std::string& itemLabel);

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  CHost* host_;  // not owned: lives for the whole process
  std::string name_;
  long itemType_;
  Microsoft::WRL::ComPtr<CItems> items_;
};

class CItems : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return EventSourceInterfaces<CItems>(); }

  CItems(CHost* host, std::string folder);

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  CHost* host_;
  std::string folder_;
};

// The view of a folder that holds no appointments (a table of messages): no
// time span is selected in it.
class CTableView : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CTableView>(); }

  CTableView();

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;
};

// The calendar's view: the time span selected in it (the host's selected
// span, 2026-12-14 10:00 to 10:30 unless a script chose another).
class CCalendarView : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() {
    return PublishedInterfaces<CCalendarView, outlook::_CalendarView>();
  }

  CCalendarView(double selectedStart, double selectedEnd);

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  double start_, end_;
};

// The calendar view's first selected span, where a new item made through
// the object model (CreateItem) starts.
double DefaultSelectedStart();
double DefaultSelectedEnd();
