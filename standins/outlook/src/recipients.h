// An appointment's Recipients collection, its Recipient objects and their
// AddressEntry. Views over the item's state: made on each request.
#pragma once

#include <memory>

#include "host_object.h"
#include "host_state.h"

class CRecipients : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CRecipients>(); }

  explicit CRecipients(std::shared_ptr<AppointmentState> item);

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  std::shared_ptr<AppointmentState> item_;
};

class CRecipient : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CRecipient>(); }

  CRecipient(std::shared_ptr<AppointmentState> item, size_t index);

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  std::shared_ptr<AppointmentState> item_;
  size_t index_;
};

class CAddressEntry : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CAddressEntry>(); }

  CAddressEntry(std::shared_ptr<AppointmentState> item, size_t index);

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  std::shared_ptr<AppointmentState> item_;
  size_t index_;
};

// A 1-based collection index from Item(i); false when out of range.
bool CollectionIndex(const CDispatchArgs& args, size_t count, size_t* index);
