// The host's Application (_Application, ApplicationEvents), its
// LanguageSettings, and the COMAddIn object handed to each add-in's
// OnConnection.
#pragma once

#include <string>

#include "host_object.h"

class CHost;

class CApplication : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() {
    return PublishedEventSourceInterfaces<CApplication, outlook::_Application>();
  }

  explicit CApplication(CHost* host);

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  CHost* host_;  // not owned: lives for the whole process
};

// What OnConnection gets as AddInInst: the add-in's ProgID and description.
class CAddInInstance : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CAddInInstance>(); }

  CAddInInstance(std::string progId, std::string description);

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  std::string progId_;
  std::string description_;
};

// The host's version as Application.Version gives it.
extern const char kHostVersion[];
