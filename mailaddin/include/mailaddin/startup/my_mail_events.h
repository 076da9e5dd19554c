// CMyMailEvents: a creatable class with a sink declared for a mail item's
// events (Open and Close), whose handlers take no action. Nothing in the
// add-in creates or connects it; it stays registered for those who do.
#pragma once

#include <windows.h>

#include "mail_addin_lib.h"
#include "office/outlook_interfaces.h"
#include "platform/com_object.h"
#include "platform/dual_dispatch.h"
#include "platform/event_sink.h"

class CMyMailEvents : public platform::ComObjectRoot, public platform::DualDispatch<IMyMailEvents> {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CMyMailEvents, IMyMailEvents>(),
        platform::Implements<CMyMailEvents, IDispatch, IMyMailEvents>()};
    return kTable;
  }

 private:
  HRESULT OnOpen(const platform::EventArgs& args);
  HRESULT OnClose(const platform::EventArgs& args);

  static const platform::EventHandler<CMyMailEvents> kItemHandlers[2];
  platform::EventSubscription<CMyMailEvents, outlook::ItemEvents_10> itemEvents_{this, kItemHandlers};
};
