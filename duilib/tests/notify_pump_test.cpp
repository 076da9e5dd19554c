/*
 * Checks how a notification finds its handler through chained message maps. Two pumps, one derived
 * from the other, append a tag to a shared log string in each handler, so the exact log text shows
 * which entry ran and that no other did. The tests build notifications by hand and pass them
 * either to LoopDispatch, whose result tells whether an entry answered, or to NotifyPump, which
 * also routes by virtual window name.
 */
#include <string>

#include <gtest/gtest.h>

#include "duilib/window/notify_pump.h"

namespace DuiLib {
namespace {

class CBasePump : public CNotifyPump {
 public:
  std::string log;
  void OnTimer(TNotifyUI&) { log += "base-timer;"; }
  void OnClickAny(TNotifyUI&) { log += "base-click;"; }
  DUI_DECLARE_MESSAGE_MAP()
};

DUI_BEGIN_MESSAGE_MAP(CBasePump, CNotifyPump)
DUI_ON_MSGTYPE(L"timer", CBasePump::OnTimer)
DUI_ON_MSGTYPE(L"click", CBasePump::OnClickAny)
DUI_END_MESSAGE_MAP()

class CWindowPump : public CBasePump {
 public:
  void OnOk(TNotifyUI&) { log += "ok;"; }
  void OnAnyClick(TNotifyUI&) { log += "any-click;"; }
  void OnFirstFallback(TNotifyUI&) { log += "first-fallback;"; }
  void OnValue(WPARAM wParam, LPARAM lParam) {
    log += "value " + std::to_string(wParam) + "," + std::to_string(lParam) + ";";
  }
  DUI_DECLARE_MESSAGE_MAP()
};

// Both unnamed click entries stand before the named one, so a click from "btn_ok" reaches OnOk by
// its name and not by its place in the map. OnFirstFallback must never show in a log.
DUI_BEGIN_MESSAGE_MAP(CWindowPump, CBasePump)
DUI_ON_MSGTYPE(L"click", CWindowPump::OnFirstFallback)
DUI_ON_MSGTYPE(L"click", CWindowPump::OnAnyClick)
DUI_ON_CLICK_CTRNAME(L"btn_ok", CWindowPump::OnOk)
DUI_ON_MSGTYPE_WL(L"valuechanged", L"slider", CWindowPump::OnValue)
DUI_END_MESSAGE_MAP()

TNotifyUI Notification(const wchar_t* type, CControlUI* sender, const wchar_t* virtualWnd = L"") {
  TNotifyUI msg;
  msg.sType = type;
  msg.pSender = sender;
  msg.sVirtualWnd = virtualWnd;
  return msg;
}

TEST(CNotifyPumpTest, ANamedEntryBeatsTheFallback) {
  CControlUI ok, other;
  ok.SetName(L"btn_ok");
  other.SetName(L"btn_other");
  CWindowPump pump;

  TNotifyUI msg = Notification(L"click", &ok);
  EXPECT_TRUE(pump.LoopDispatch(msg));
  EXPECT_EQ("ok;", pump.log);

  pump.log.clear();
  msg = Notification(L"click", &other);
  pump.NotifyPump(msg);
  EXPECT_EQ("any-click;", pump.log) << "the last unnamed entry is the fallback";
}

TEST(CNotifyPumpTest, BaseMapsAnswerWhatTheClassDoesNot) {
  CControlUI control;
  CWindowPump pump;
  TNotifyUI msg = Notification(L"timer", &control);
  EXPECT_TRUE(pump.LoopDispatch(msg));
  EXPECT_EQ("base-timer;", pump.log);

  pump.log.clear();
  msg = Notification(L"Timer", &control);
  EXPECT_FALSE(pump.LoopDispatch(msg)) << "type names are case-sensitive";
  // An unmatched type must be turned down even with no sender to take a name from.
  msg = Notification(L"unknown", nullptr);
  EXPECT_FALSE(pump.LoopDispatch(msg));
  EXPECT_EQ("", pump.log);
}

TEST(CNotifyPumpTest, WParamAndLParamEntries) {
  CControlUI slider;
  slider.SetName(L"slider");
  CWindowPump pump;
  TNotifyUI msg = Notification(L"valuechanged", &slider);
  msg.wParam = 3;
  msg.lParam = -4;
  EXPECT_TRUE(pump.LoopDispatch(msg));
  EXPECT_EQ("value 3,-4;", pump.log);
}

TEST(CNotifyPumpTest, VirtualWindowsMatchIgnoringCase) {
  CControlUI control;
  CWindowPump main;
  CBasePump page;
  EXPECT_TRUE(main.AddVirtualWnd(L"SettingsPage", &page));
  // A name already registered is refused, even for the same pump.
  EXPECT_FALSE(main.AddVirtualWnd(L"SettingsPage", &page));

  TNotifyUI msg = Notification(L"timer", &control, L"settingspage");
  main.NotifyPump(msg);
  EXPECT_EQ("base-timer;", page.log);
  EXPECT_EQ("", main.log);

  // A type the page does not handle falls back to the window itself.
  page.log.clear();
  // With this name the window's own map would log "ok;", so "base-click;" below proves that the
  // page answered first.
  control.SetName(L"btn_ok");
  msg = Notification(L"click", &control, L"SETTINGSPAGE");
  main.NotifyPump(msg);
  EXPECT_EQ("base-click;", page.log);

  EXPECT_TRUE(main.RemoveVirtualWnd(L"SettingsPage"));
  EXPECT_FALSE(main.RemoveVirtualWnd(L"SettingsPage"));
  page.log.clear();
  msg = Notification(L"click", &control, L"settingspage");
  main.NotifyPump(msg);
  EXPECT_EQ("", page.log);
  // main.log is never cleared in this test, so "ok;" alone also shows that the window stayed
  // silent while the page was registered.
  EXPECT_EQ("ok;", main.log);
}

}  // namespace
}  // namespace DuiLib
