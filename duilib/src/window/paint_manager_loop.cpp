// The message loop's pre-translation: a queued message is offered to the
// manager of its window (or, for Tab, Escape and Enter in a native child
// window, of the toolkit window around it) before it is translated.
#include <cwctype>

#include "duilib/controls/control_ui.h"
#include "duilib/core/system_functions.h"
#include "duilib/window/modeless_window.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// The search record of the shortcut walk.
struct ShortcutSearch {
  wchar_t key;
  bool takeNext;
};

bool IsChildWindow(HWND hwnd) {
  return (::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) != 0;
}

bool IsDialogKey(const MSG* msg) {
  return (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) &&
         (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN);
}

bool KeyIsDown(int key) {
  return ::GetKeyState(key) < 0;
}

}  // namespace

void CPaintManagerUI::MessageLoop() {
  MSG msg = {};
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

bool CPaintManagerUI::TranslateMessage(const LPMSG msg) {
  LRESULT ignored = 0;
  auto decide = [&](CPaintManagerUI* manager) {
    return manager->TranslateAcceleratorW(msg) ||
           manager->PreMessageHandler(msg->message, msg->wParam, msg->lParam, ignored);
  };
  for (int i = 0; i < m_aPreMessages.GetSize(); ++i) {
    auto* manager = static_cast<CPaintManagerUI*>(m_aPreMessages.GetAt(i));
    if (manager->GetPaintWindow() == msg->hwnd) return decide(manager);
  }
  if (!IsChildWindow(msg->hwnd) || !IsDialogKey(msg)) return false;
  for (int i = 0; i < m_aPreMessages.GetSize(); ++i) {
    auto* manager = static_cast<CPaintManagerUI*>(m_aPreMessages.GetAt(i));
    for (HWND window = msg->hwnd; window != nullptr; window = ::GetParent(window)) {
      if (window == manager->GetPaintWindow()) return decide(manager);
      if (!IsChildWindow(window)) break;
    }
  }
  return false;
}

bool CPaintManagerUI::TranslateAcceleratorW(MSG* msg) {
  for (int i = 0; i < m_aTranslateAccelerator.GetSize(); ++i) {
    if (static_cast<ITranslateAccelerator*>(m_aTranslateAccelerator.GetAt(i))->Translate(msg) == 0)
      return true;
  }
  return false;
}

bool CPaintManagerUI::PreMessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
  if (m_pFocus != nullptr && m_pFocus->IsVisible() && m_pFocus->IsEnabled() &&
      m_pFocus->IsMsgFocusControlWant(message, wParam, lParam)) {
    return false;
  }
  for (int i = 0; i < m_aPreMessageFilters.GetSize(); ++i) {
    bool handled = false;
    static_cast<IMessageFilterUI*>(m_aPreMessageFilters.GetAt(i))
        ->MessageHandler(message, wParam, lParam, handled);
    if (handled) return true;
  }
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_TAB) {
        const bool forward = !KeyIsDown(VK_SHIFT);
        if (KeyIsDown(VK_LCONTROL) || KeyIsDown(VK_RCONTROL)) {
          SetNextTabPage(forward);
        } else {
          SetNextTabControl(forward);
        }
        return true;
      }
      if (wParam == VK_RETURN) {
        if (!CModelessWindow::IsShowingInstance()) SendNotify(nullptr, L"dialogidok", 1);
        return false;
      }
      if (wParam == VK_ESCAPE) {
        if (CModelessWindow::IsShowingInstance()) {
          CModelessWindow::HideShowingInstance();
        } else {
          SendNotify(nullptr, L"dialogidcancel", 1);
        }
      }
      return false;
    case WM_SYSKEYDOWN:
      if (m_pFocus != nullptr) {
        TEventUI event = {};
        event.Type = UIEVENT_SYSKEY;
        event.chKey = static_cast<wchar_t>(LOWORD(wParam));
        event.ptMouse = m_ptLastMousePos;
        event.wKeyState = static_cast<WORD>(GetInputKeyState());
        event.dwTimestamp = ::GetTickCount();
        m_pFocus->Event(event);
      }
      return false;
    case WM_SYSCHAR: {
      if (m_pRoot == nullptr) return false;
      ShortcutSearch search = {static_cast<wchar_t>(std::towupper(static_cast<wint_t>(wParam))), false};
      // In layout order, so that a label hands its shortcut to the field
      // that follows it rather than to the one before it, looking inside
      // the containers that follow.
      CControlUI* control =
          m_pRoot->FindControl(__FindControlFromShortcut, &search, UIFIND_ENABLED | UIFIND_ME_FIRST);
      if (control == nullptr) return false;
      control->SetFocus();
      control->Activate();
      return true;
    }
    default:
      return false;
  }
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromShortcut(CControlUI* control, LPVOID data) {
  if (!control->IsVisible()) return nullptr;
  auto* search = static_cast<ShortcutSearch*>(data);
  if (static_cast<wchar_t>(std::towupper(static_cast<wint_t>(control->GetShortcut()))) == search->key) {
    search->takeNext = true;
  }
  if (!search->takeNext) return nullptr;
  const CDuiString className = control->GetClass();
  if (wcsstr(className.GetData(), L"LabelUI") != nullptr) return nullptr;
  // Containers, spacers and pictures between a label and its field pass
  // the shortcut on: only a control that takes the focus answers it.
  return (control->GetControlFlags() & UIFLAG_TABSTOP) != 0 ? control : nullptr;
}

}  // namespace DuiLib
