// A range of an inspector's document and what hangs off it: its font, its
// list format and the bookmarks collection. A range keeps its own start and
// end; edits through it move the item's bookmarks (document_text.h).
// Formatting is recorded on the item as "[start,end) Name=value".
//
// InsertFile(FileName, ...) puts the file's text in place of the range, as
// it stands in the file (an HTML file keeps its tags): UTF-8, or UTF-16 with
// its byte-order mark.
#pragma once

#include <memory>

#include "host_object.h"
#include "host_state.h"

class CWordRange : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CWordRange>(); }

  CWordRange(std::shared_ptr<AppointmentState> item, long start, long end);

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  void Replace(const std::wstring& with);
  HRESULT InsertFile(const CDispatchArgs& args);
  HRESULT Copy();

  std::shared_ptr<AppointmentState> item_;
  long start_, end_;
};

// Records "[start,end) name=value" on the item.
void RecordFormat(AppointmentState& item, long start, long end, const std::string& name,
                  const std::string& value);
