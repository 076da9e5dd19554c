// An appointment (_AppointmentItem): its fields, recipients, user
// properties, attachments and MAPI object, and the item events
// (ItemEvents_10). One object per item for the host's whole life, so that the
// add-in's sinks stay advised while the item moves between folders.
//
// MAPIOBJECT is one message per item, made on first request, as the host's
// item holds its message: what is written into it stays there, and saving
// or sending the item saves it (SaveMapiMessage).
#pragma once

#include <memory>

#include "host_object.h"
#include "host_state.h"

class CHost;

class CAppointmentItem : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() {
    return PublishedEventSourceInterfaces<CAppointmentItem, outlook::_AppointmentItem>();
  }

  CAppointmentItem(CHost* host, std::shared_ptr<AppointmentState> state);

  AppointmentState& state() { return *state_; }
  const std::shared_ptr<AppointmentState>& sharedState() const { return state_; }
  std::string Label() const { return "item " + std::to_string(state_->id); }

  // Fires an ItemEvents_10 event; the outcome is recorded by the host.
  EventOutcome FireItemEvent(DISPID id, const char* name, bool withCancel, IDispatch* argument = nullptr,
                             const std::string& textArgument = {});

  // Saves the item's MAPI message into the item, when it was ever asked for.
  void SaveMapiMessage();

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  HRESULT PutText(std::string* field, const char* name, const CDispatchArgs& args);

  CHost* host_;  // not owned: lives for the whole process
  std::shared_ptr<AppointmentState> state_;
  Microsoft::WRL::ComPtr<IUnknown> mapiMessage_;
};
