// A range of an inspector's document and what hangs off it: its font, its
// list format and the bookmarks collection. Edits move the item's bookmarks
// and every live range of the item (document_text.h), as Word moves them.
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
  // Applies an edit of the document text to the item's body, its bookmarks
  // and its live ranges.
  long Edit(long start, long end, const std::wstring& with);
  HRESULT InsertFile(const CDispatchArgs& args);
  HRESULT Copy();

  std::shared_ptr<AppointmentState> item_;
  std::shared_ptr<BookmarkState> span_;  // start and end, registered in the item's live ranges
};

// The item's body as the document's text (UTF-16), converted again only
// when the body changed since.
const std::wstring& DocumentText(AppointmentState& item);

// Records "[start,end) name=value" on the item.
void RecordFormat(AppointmentState& item, long start, long end, const std::string& name,
                  const std::string& value);
