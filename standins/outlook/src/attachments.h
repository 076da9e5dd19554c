// An appointment's Attachments collection and its Attachment objects. Views
// over the item's state: made on each request.
#pragma once

#include <memory>

#include "host_object.h"
#include "host_state.h"

// Passes its own shared state on to each attachment it makes, so an attachment stays usable after
// the collection is released.
class CAttachments : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CAttachments>(); }

  explicit CAttachments(std::shared_ptr<AppointmentState> item);

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  std::shared_ptr<AppointmentState> item_;
};

class CAttachment : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CAttachment>(); }

  CAttachment(std::shared_ptr<AppointmentState> item, size_t index);

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  // Shared ownership keeps the state alive for as long as the add-in holds this attachment.
  std::shared_ptr<AppointmentState> item_;
  // Zero-based and fixed at construction; InvokeMember checks it against the list's current size
  // before each use.
  size_t index_;
};
