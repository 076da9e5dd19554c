// Where the keyboard's focus goes as the window opens, and when the control
// that had it hid itself or was taken away: a keyboard or screen-reader
// user is never left without a focused control.
#include <windows.h>

#include <initializer_list>

#include "duilib/controls/control_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/text_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "settings/dui_setting_wnd.h"

namespace {

bool Shown(DuiLib::CControlUI* control) {
  return control != nullptr && control->IsVisible();
}

// The control that stands for `control` in the Tab order: an option of a
// group is a stop only while selected, so the group's selected option
// stands for the others.
DuiLib::CControlUI* StopFor(DuiLib::CPaintManagerUI& manager, DuiLib::CControlUI* control) {
  auto* option =
      control != nullptr ? static_cast<DuiLib::COptionUI*>(control->GetInterface(L"Option")) : nullptr;
  if (option == nullptr || option->IsSelected() || *option->GetGroup() == L'\0') return control;
  DuiLib::CStdPtrArray* group = manager.GetOptionGroup(option->GetGroup());
  for (int i = 0; group != nullptr && i < group->GetSize(); ++i) {
    auto* member = static_cast<DuiLib::COptionUI*>(group->GetAt(i));
    if (member->IsSelected()) return member;
  }
  return control;
}

bool TakesFocus(DuiLib::CControlUI* control) {
  return Shown(control) && control->IsEnabled() && (control->GetControlFlags() & DuiLib::UIFLAG_TABSTOP) != 0;
}

}  // namespace

void CDuiSettingWnd::FocusOpeningStop() {
  if (manager_ == nullptr) return;
  // The window opens at its top, where its reading starts: on the free
  // plan's warning when it shows (its link is a Tab stop only once laid
  // out, after this, so the search below would pass it), else on the first
  // Tab stop.
  const SettingsControls& c = controls_;
  DuiLib::CControlUI* first = Shown(c.layout_durationWarning) && Shown(c.lb_needUpgrade)
                                  ? c.lb_needUpgrade
                                  : manager_->GetFirstFocusableControl();
  if (first != nullptr) manager_->SetFocus(first);
}

void CDuiSettingWnd::HandFocusOn(std::initializer_list<DuiLib::CControlUI*> next) {
  if (manager_ == nullptr || manager_->GetFocus() != nullptr) return;
  for (DuiLib::CControlUI* control : next) {
    DuiLib::CControlUI* stop = StopFor(*manager_, control);
    if (TakesFocus(stop)) {
      manager_->SetFocus(stop);
      return;
    }
  }
}
