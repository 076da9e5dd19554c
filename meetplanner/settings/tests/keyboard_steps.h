// Steps of a keyboard walk (test_support/window_gallery.h) over a toolkit
// window of the thread, `window()` (null while it does not show): keys as
// a keyboard gives them, where the window's keys go.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "duilib/controls/control_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "test_support/keyboard_walk.h"
#include "test_support/window_checks.h"
#include "test_support/window_gallery.h"

namespace keyboard_steps {

using Window = std::function<HWND()>;
using Step = test_support::GalleryWalk::Step;

inline Step KeyTo(Window window, UINT key, bool shift = false) {
  return [window, key, shift] {
    const HWND shown = window();
    if (shown == nullptr) return false;
    test_support::PostKeyPress(test_support::KeyTarget(shown), key, shift);
    return true;
  };
}

// Tab until the named control has the focus (at most 40 presses).
inline Step TabTo(Window window, const wchar_t* name) {
  auto presses = std::make_shared<int>(0);
  return [window, name, presses] {
    const HWND shown = window();
    DuiLib::CPaintManagerUI* manager = shown != nullptr ? test_support::ManagerOf(shown) : nullptr;
    if (manager == nullptr) return false;
    DuiLib::CControlUI* focus = manager->GetFocus();
    if (focus != nullptr && focus->GetName() == name) return true;
    if (++*presses > 40) {
      ADD_FAILURE() << "Tab never reaches " << test_support::Utf8(name);
      return true;
    }
    test_support::PostKeyPress(test_support::KeyTarget(shown), VK_TAB);
    return false;
  };
}

inline Step Gone(Window window) {
  return [window] { return window() == nullptr; };
}

}  // namespace keyboard_steps
