// The host's NameSpace: its default folders and its MAPI session.
#pragma once

#include "host_object.h"

class CHost;

class CNamespace : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CNamespace>(); }

  explicit CNamespace(CHost* host);

 protected:
  HRESULT InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) override;

 private:
  CHost* host_;  // not owned: lives for the whole process
};
