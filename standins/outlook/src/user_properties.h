// An appointment's UserProperties collection and its UserProperty objects.
// Views over the item's state. A collection object gives the same
// UserProperty object for a property each time it is asked (Find and Item
// alike), as the host does, so that a caller can tell a property by its
// pointer. A value keeps the VARTYPE it was put with, so that it reads back
// as it was written.
#pragma once

#include <map>
#include <memory>
#include <string>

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
  std::map<std::string, Microsoft::WRL::ComPtr<IDispatch>> views_;  // by the property's name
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
