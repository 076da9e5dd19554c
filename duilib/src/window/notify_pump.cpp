/*
 * Routes a UI notification to handler member functions found through static message maps. When the
 * message names a virtual window, the pumps registered under that name are tried first, and the
 * first one that handles it ends the routing. Otherwise this object searches its own map and then
 * the base maps, so a derived class's entries come before inherited ones.
 */
#include "duilib/window/notify_pump.h"

#include "duilib/core/value_parsers.h"

namespace DuiLib {

const DUI_MSGMAP_ENTRY CNotifyPump::_messageEntries[] = {{L"", L"", DuiSig_end, nullptr, nullptr}};
const DUI_MSGMAP CNotifyPump::messageMap = {&CNotifyPump::_GetBaseMessageMap,
                                            &CNotifyPump::_messageEntries[0]};

const DUI_MSGMAP* CNotifyPump::GetMessageMap() const {
  return &CNotifyPump::messageMap;
}

bool CNotifyPump::AddVirtualWnd(CDuiString name, CNotifyPump* object) {
  // A name already registered keeps its first object, and the caller gets false.
  if (m_VirtualWndMap.Find(name) != nullptr) return false;
  return m_VirtualWndMap.Insert(name, object);
}

bool CNotifyPump::RemoveVirtualWnd(CDuiString name) {
  return m_VirtualWndMap.Remove(name);
}

void CNotifyPump::NotifyPump(TNotifyUI& msg) {
  if (!msg.sVirtualWnd.IsEmpty()) {
    for (int i = 0; i < m_VirtualWndMap.GetSize(); ++i) {
      const wchar_t* key = m_VirtualWndMap.GetAt(i);
      if (key == nullptr || !IsEqualNoCase(key, msg.sVirtualWnd)) continue;
      auto* pump = static_cast<CNotifyPump*>(m_VirtualWndMap.Find(key, false));
      if (pump != nullptr && pump->LoopDispatch(msg)) return;
    }
  }
  LoopDispatch(msg);
}

bool CNotifyPump::LoopDispatch(TNotifyUI& msg) {
  // Without a sender the name is empty, so only unnamed entries can match.
  const CDuiString senderName = msg.pSender != nullptr ? msg.pSender->GetName() : CDuiString();
  for (const DUI_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    const DUI_MSGMAP_ENTRY* found = nullptr;
    for (const DUI_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != DuiSig_end; ++entry) {
      if (entry->sMsgType != msg.sType) continue;
      if (!entry->sCtrlName.IsEmpty()) {
        // With an unnamed click entry and one named "ok", sender "ok" gets the named one whatever
        // their order.
        if (entry->sCtrlName == senderName) {
          found = entry;  // a named entry wins at once
          break;
        }
      } else {
        found = entry;  // the last unnamed entry is the fallback
      }
    }
    if (found == nullptr) continue;
    switch (found->nSig) {
      case DuiSig_lwl:
        (this->*found->pfnWL)(msg.wParam, msg.lParam);
        return true;
      case DuiSig_vn:
        (this->*found->pfn)(msg);
        return true;
      default:
        // An unsupported signature ends the search; base maps are not tried.
        return false;
    }
  }
  return false;
}

}  // namespace DuiLib
