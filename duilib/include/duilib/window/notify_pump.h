// CNotifyPump: dispatches notifications to member functions listed in
// message maps, and on to pumps registered as named virtual windows.
//
//   class CMyWindow : public CWindowWnd, public CNotifyPump {
//     DUI_DECLARE_MESSAGE_MAP()
//     void OnClick(TNotifyUI& msg);
//   };
//   DUI_BEGIN_MESSAGE_MAP(CMyWindow, CNotifyPump)
//     DUI_ON_CLICK_CTRNAME(L"btn_ok", OnClick)
//   DUI_END_MESSAGE_MAP()
#pragma once

#include <windows.h>

#include "duilib/controls/control_ui.h"
#include "duilib/core/string_ptr_map.h"
#include "duilib/window/notify_ui.h"

namespace DuiLib {

class CNotifyPump;
using DUI_PMSG = void (CNotifyPump::*)(TNotifyUI& msg);
using DUI_PMSG_WL = void (CNotifyPump::*)(WPARAM wParam, LPARAM lParam);

enum DuiSig : UINT {
  DuiSig_end = 0,  // ends an entry array
  DuiSig_lwl = 1,  // member(wParam, lParam)
  DuiSig_vn = 2,   // member(TNotifyUI&)
};

struct DUI_MSGMAP_ENTRY {
  CDuiString sMsgType;
  CDuiString sCtrlName;  // empty: any control (the fallback for the type)
  UINT nSig;
  DUI_PMSG pfn;       // for DuiSig_vn
  DUI_PMSG_WL pfnWL;  // for DuiSig_lwl
};

struct DUI_MSGMAP {
  const DUI_MSGMAP* (*pfnGetBaseMap)();
  const DUI_MSGMAP_ENTRY* lpEntries;
};

class CNotifyPump {
 public:
  virtual ~CNotifyPump() = default;

  // The pumps are not owned; a name already present is refused.
  bool AddVirtualWnd(CDuiString name, CNotifyPump* object);
  bool RemoveVirtualWnd(CDuiString name);
  void NotifyPump(TNotifyUI& msg);
  bool LoopDispatch(TNotifyUI& msg);

 protected:
  virtual const DUI_MSGMAP* GetMessageMap() const;
  static const DUI_MSGMAP* _GetBaseMessageMap() { return nullptr; }
  static const DUI_MSGMAP messageMap;

 private:
  static const DUI_MSGMAP_ENTRY _messageEntries[];
  CStdStringPtrMap m_VirtualWndMap;
};

}  // namespace DuiLib

#define DUI_DECLARE_MESSAGE_MAP()                           \
 private:                                                   \
  static const DuiLib::DUI_MSGMAP_ENTRY _messageEntries[];  \
                                                            \
 protected:                                                 \
  static const DuiLib::DUI_MSGMAP messageMap;               \
  static const DuiLib::DUI_MSGMAP* _GetBaseMessageMap();    \
  const DuiLib::DUI_MSGMAP* GetMessageMap() const override; \
                                                            \
 private:

#define DUI_BEGIN_MESSAGE_MAP(theClass, baseClass)                                 \
  const DuiLib::DUI_MSGMAP* theClass::_GetBaseMessageMap() {                       \
    return &baseClass::messageMap;                                                 \
  }                                                                                \
  const DuiLib::DUI_MSGMAP* theClass::GetMessageMap() const {                      \
    return &theClass::messageMap;                                                  \
  }                                                                                \
  const DuiLib::DUI_MSGMAP theClass::messageMap = {&theClass::_GetBaseMessageMap,  \
                                                   &theClass::_messageEntries[0]}; \
  const DuiLib::DUI_MSGMAP_ENTRY theClass::_messageEntries[] = {
#define DUI_END_MESSAGE_MAP()                        \
  { L"", L"", DuiLib::DuiSig_end, nullptr, nullptr } \
  }                                                  \
  ;

#define DUI_ON_MSGTYPE(msgtype, memberFxn) \
  {msgtype, L"", DuiLib::DuiSig_vn, static_cast<DuiLib::DUI_PMSG>(&memberFxn), nullptr},

#define DUI_ON_MSGTYPE_CTRNAME(msgtype, ctrname, memberFxn) \
  {msgtype, ctrname, DuiLib::DuiSig_vn, static_cast<DuiLib::DUI_PMSG>(&memberFxn), nullptr},

#define DUI_ON_CLICK_CTRNAME(ctrname, memberFxn) DUI_ON_MSGTYPE_CTRNAME(L"click", ctrname, memberFxn)

#define DUI_ON_SELECTCHANGED_CTRNAME(ctrname, memberFxn) \
  DUI_ON_MSGTYPE_CTRNAME(L"selectchanged", ctrname, memberFxn)

// A member taking the notification's wParam and lParam.
#define DUI_ON_MSGTYPE_WL(msgtype, ctrname, memberFxn) \
  {msgtype, ctrname, DuiLib::DuiSig_lwl, nullptr, static_cast<DuiLib::DUI_PMSG_WL>(&memberFxn)},
