/*
 * Maps an item's Open and Close events to handlers that just return S_OK.
 */
#include "mailaddin/startup/my_mail_events.h"

const platform::EventHandler<CMyMailEvents> CMyMailEvents::kItemHandlers[2] = {
    {outlook::item_events::kOpen, &CMyMailEvents::OnOpen},
    {outlook::item_events::kClose, &CMyMailEvents::OnClose}};

HRESULT CMyMailEvents::OnOpen(const platform::EventArgs&) {
  return S_OK;
}

HRESULT CMyMailEvents::OnClose(const platform::EventArgs&) {
  return S_OK;
}
