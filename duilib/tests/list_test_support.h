// A shown window holding one list, driven by posted mouse and keyboard
// input, with a log of the list's notifications.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "duilib/controls/list_element_ui.h"
#include "duilib/controls/list_ui.h"
#include "shown_window_support.h"

namespace DuiLib::listtest {

// "type:sender name:wParam:lParam" of every notification with a sender,
// except the layouts and scrolls the body reports and focus changes.
class ListLog : public INotifyUI {
 public:
  explicit ListLog(CPaintManagerUI& manager) : m_manager(manager) { manager.AddNotifier(this); }
  ~ListLog() { m_manager.RemoveNotifier(this); }
  void Notify(TNotifyUI& msg) override {
    if (msg.pSender == nullptr || msg.sType == L"listupdated" || msg.sType == L"listscroll" ||
        msg.sType == L"setfocus" || msg.sType == L"killfocus") {
      return;
    }
    entries.push_back(std::wstring(msg.sType.GetData()) + L":" + msg.pSender->GetName().GetData() + L":" +
                      std::to_wstring(static_cast<long long>(msg.wParam)) + L":" +
                      std::to_wstring(static_cast<long long>(msg.lParam)));
  }
  std::vector<std::wstring> entries;

 private:
  CPaintManagerUI& m_manager;
};

// `count` label elements "e0".."e<count-1>" of `height` pixels in list
// "list" (header hidden) filling a window of `width` x `windowHeight`.
inline std::wstring LabelListLayout(int count, int height = 30, LPCWSTR listAttributes = L"") {
  std::wstring xml = L"<Window><VerticalLayout><List name=\"list\" header=\"hidden\" vscrollbar=\"true\" ";
  xml += listAttributes;
  xml += L">";
  for (int i = 0; i < count; ++i) {
    xml += L"<ListLabelElement name=\"e" + std::to_wstring(i) + L"\" text=\"Item " + std::to_wstring(i) +
           L"\" height=\"" + std::to_wstring(height) + L"\"/>";
  }
  xml += L"</List></VerticalLayout></Window>";
  return xml;
}

struct ListWindow {
  explicit ListWindow(const std::wstring& xml, int width = 240, int height = 150) : window(width, height) {
    window.Build(xml.c_str());
    list = static_cast<CListUI*>(window.manager.FindControl(L"list")->GetInterface(L"List"));
  }
  CControlUI* Item(int index) { return list->GetItemAt(index); }
  POINT CentreOf(int index) { return shown::Centre(Item(index)); }
  // A wheel turn over the list's centre: up (+120) or down (-120).
  void Wheel(int delta) {
    POINT screen = shown::Centre(list);
    ::ClientToScreen(window.GetHWND(), &screen);
    ::PostMessageW(window.GetHWND(), WM_MOUSEWHEEL,
                   MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(delta))),
                   MAKELPARAM(screen.x, screen.y));
    shown::Pump();
  }
  shown::ShownWindow window;
  CListUI* list = nullptr;
};

}  // namespace DuiLib::listtest
