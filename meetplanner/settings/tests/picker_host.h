// Test helper: a shown toolkit window holding one person picker
// ("BuddySelectBox" named "box", 300 pixels wide inside a panel, people 24
// pixels high on lines of 28, inset 4 and 2), driven by
// messages posted to it and pumped as the modal loop pumps them (the paint
// managers' pre-translation first). It records the box's notifications and
// the clicks that reach the window without a sender.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "duilib/controls/control_ui.h"
#include "duilib/markup/dialog_builder.h"
#include "duilib/window/notify_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "duilib/window/window_wnd.h"
#include "settings/buddy_select_box.h"

namespace picker_test {

// Runs every message waiting for this thread.
inline void Pump() {
  MSG msg = {};
  // The bound ends the loop when a window keeps making new messages, for instance a WM_PAINT whose
  // area is not validated, which would otherwise hang the test.
  for (int i = 0; i < 10000 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    // A message the paint managers take themselves must not be dispatched a second time.
    if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

inline LPARAM PointParam(POINT pt) {
  // Packs client coordinates the way mouse messages carry them, x in the low word and y in the
  // high word.
  return MAKELPARAM(pt.x, pt.y);
}

inline POINT Centre(const RECT& rc) {
  return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

class PickerHost : public DuiLib::CWindowWnd,
                   public DuiLib::INotifyUI,
                   public DuiLib::IDialogBuilderCallback {
 public:
  explicit PickerHost(const std::wstring& boxAttributes) : boxAttributes_(boxAttributes) {}
  // The window goes while the members and the HandleMessage override still exist, since WM_DESTROY
  // passes through both. The check covers a test that has closed the window already.
  ~PickerHost() override {
    if (::IsWindow(GetHWND())) ::DestroyWindow(GetHWND());
  }

  bool Open() {
    // WM_CREATE is handled inside this call, so the controls are built and `box` is set by the
    // time it returns.
    if (Create(nullptr, L"Picker", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 100, 100, 360, 200, nullptr, 100,
               nullptr, false) == nullptr) {
      return false;
    }
    ::ShowWindow(GetHWND(), SW_SHOW);
    ::SetForegroundWindow(GetHWND());
    Relayout();
    return box != nullptr;
  }

  // Lays the window out now, twice so that size changes settle.
  void Relayout() {
    for (int i = 0; i < 2; ++i) {
      if (manager.GetRoot() != nullptr) manager.GetRoot()->NeedUpdate();
      ::RedrawWindow(GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      Pump();
    }
  }

  void Type(const std::wstring& text) {
    // Posts the characters without key-down messages, so code that listens for WM_KEYDOWN does not
    // see this typing.
    for (wchar_t ch : text) ::PostMessageW(GetHWND(), WM_CHAR, ch, 1);
    Pump();
  }
  void Key(UINT key) {
    // Bit 0 is a repeat count of one and bits 16 to 23 hold the scan code: Backspace, scan code
    // 0x0E, gives 0x000E0001. The key-up adds the two top bits, previously down and being
    // released.
    const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16 | 1;
    ::PostMessageW(GetHWND(), WM_KEYDOWN, key, scan);
    ::PostMessageW(GetHWND(), WM_KEYUP, key, scan | 0xC0000000);
    Pump();
  }
  void SelectAllAndDelete() {
    // With nothing to select, no Backspace is sent, so this cannot act on something other than the
    // text.
    if (box->GetRichEdit()->GetTextLength() == 0) return;
    box->GetRichEdit()->SetSelAll();
    Key(VK_BACK);
  }
  void Click(HWND window, POINT pt) {
    ::PostMessageW(window, WM_MOUSEMOVE, 0, PointParam(pt));
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(pt));
    ::PostMessageW(window, WM_LBUTTONUP, 0, PointParam(pt));
    Pump();
  }
  void ClickControl(DuiLib::CControlUI* control) { Click(GetHWND(), Centre(control->GetPos(true))); }
  void ClickEdit() { ClickControl(box->GetRichEdit()); }
  // Row `row` of the popup (rows of 36 pixels at 100 %).
  void ClickPopupRow(HWND popup, int row) {
    RECT client = {};
    ::GetClientRect(popup, &client);
    // The middle of the row: row 2 is hit at y = 2 * 36 + 18 = 90. This holds for a list that is
    // not scrolled.
    Click(popup, POINT{client.right / 2, row * 36 + 18});
  }

  void Notify(DuiLib::TNotifyUI& msg) override {
    // The null check matters before the box exists and after it is gone, when a notification
    // without a sender would otherwise equal the null `box`.
    if (msg.pSender == box && box != nullptr) notes.push_back(msg.sType.GetData());
    if (msg.pSender == nullptr && msg.sType == L"click") ++elementClicks;
  }
  DuiLib::CControlUI* CreateControl(LPCWSTR className) override {
    // Lets the markup name the picker's own control class, which the builder asks this callback
    // for.
    return CreateBuddySelectControl(className);
  }

  DuiLib::CPaintManagerUI manager;
  // Belongs to the window's control tree. It is null until WM_CREATE has built the markup and
  // again from WM_DESTROY on.
  CBuddySelectBoxUI* box = nullptr;
  std::vector<std::wstring> notes;
  int elementClicks = 0;

 protected:
  const wchar_t* GetWindowClassName() const override { return L"PickerTestHost"; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CREATE) {
      manager.Init(GetHWND());
      // The side insets of 30 leave 360 - 60 = 300 pixels for the box. A test's own attributes
      // come last in the element.
      const std::wstring layout =
          L"<Window size=\"360,200\"><VerticalLayout inset=\"30,20,30,20\" bkcolor=\"#FFFFFFFF\">"
          L"<VerticalLayout name=\"panel\" height=\"120\"><BuddySelectBox name=\"box\" height=\"32\" "
          L"inset=\"4,2,4,2\" elementheight=\"24\" elementpadding=\"0,2,4,2\" "
          L"elementtextpadding=\"8,0,8,0\" " +
          boxAttributes_ + L"/></VerticalLayout></VerticalLayout></Window>";
      DuiLib::CDialogBuilder builder;
      DuiLib::CControlUI* root = builder.Create(DuiLib::STRINGorID(layout.c_str()), nullptr, this, &manager);
      // The tree must be attached before FindControl can look up the box by its name.
      manager.AttachDialog(root);
      manager.AddNotifier(this);
      // Stays null when the markup yields no control of this type, and Open() then reports
      // failure.
      box = dynamic_cast<CBuddySelectBoxUI*>(manager.FindControl(L"box"));
      return 0;
    }
    // Cleared before the manager sees the message, so a notification during the teardown is not
    // matched against a dying control.
    if (message == WM_DESTROY) box = nullptr;
    LRESULT result = 0;
    // Messages can arrive before WM_CREATE has given the manager its window; those go straight to
    // the base class.
    if (manager.GetPaintWindow() != nullptr && manager.MessageHandler(message, wParam, lParam, result))
      return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
  }

 private:
  std::wstring boxAttributes_;
};

}  // namespace picker_test
