// An appointment's UserProperties collection and its UserProperty objects.
// Views over the item's state: made on each request. A value keeps the
// VARTYPE it was put with, so that it reads back as it was written.
#pragma once

#include <memory>

#include "host_object.h"
#include "host_state.h"

class CUserProperties : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CUserProperties>(); }

  explicit CUserProperties(std::shared_ptr<AppointmentState> item);

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  HRESULT ResultFor(size_t index, VARIANT* result);
  std::shared_ptr<AppointmentState> item_;
};

class CUserProperty : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CUserProperty>(); }

  CUserProperty(std::shared_ptr<AppointmentState> item, std::string name);

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  std::shared_ptr<AppointmentState> item_;
  std::string name_;  // a property is found again by name: removals move the others
};
