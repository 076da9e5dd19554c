// CDuiWarningWithNotShowAgain: the small modal warning the user can silence
// for good. It shows warning `id` (151 the free plan's duration limit with
// the upgrade link, 257 the delete notice with the trash-can link, any other
// id the string of that number), a "don't show again" box and OK (and Back
// for 151). The box is stored per id as "warning_<id>" (see
// settings_registry.h). OK has the focus when the window opens; Enter
// presses the focused button (OK unless the user moved on), Escape goes
// back where Back is shown and otherwise closes as the caption's close box
// does.
//
// Links from the account's configuration are opened only through the
// toolkit's link opener (http and https), never handed to the shell as
// they stand.
#pragma once

#include <windows.h>

#include <memory>

#include "duilib/controls/button_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/window/notify_ui.h"
#include "duilib/window/window_wnd.h"

namespace DuiLib {
class CPaintManagerUI;
class CLabelUI;
class CTextUI;
}  // namespace DuiLib

constexpr int kDurationWarningId = 151;
constexpr int kInvitationEditedWarningId = 136;
constexpr int kDeletedWarningId = 257;

// The results of ShowModal.
constexpr UINT kWarningClosed = 0;  // the caption's close box
constexpr UINT kWarningOk = 1;
constexpr UINT kWarningBack = 2;

class CDuiWarningWithNotShowAgain : public DuiLib::CWindowWnd, public DuiLib::INotifyUI {
 public:
  explicit CDuiWarningWithNotShowAgain(int id);
  ~CDuiWarningWithNotShowAgain() override;
  CDuiWarningWithNotShowAgain(const CDuiWarningWithNotShowAgain&) = delete;
  CDuiWarningWithNotShowAgain& operator=(const CDuiWarningWithNotShowAgain&) = delete;

  // Creates the window owned by the active window and runs it modally:
  // kWarningOk, kWarningBack or kWarningClosed.
  UINT ShowModal();

  void Notify(DuiLib::TNotifyUI& msg) override;

  // Stores the box's state in the id's flag; nothing without the box.
  void SaveNotShowAgain();

  DuiLib::CPaintManagerUI* GetPaintManager() const { return manager_.get(); }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"DuiWarningWithNotShowAgain"; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void BuildContent();

  const int id_;
  std::unique_ptr<DuiLib::CPaintManagerUI> manager_;
  DuiLib::CButtonUI* ok_ = nullptr;
  DuiLib::CButtonUI* back_ = nullptr;
  DuiLib::CLabelUI* warning_ = nullptr;
  DuiLib::CTextUI* linkedWarning_ = nullptr;
  DuiLib::CCheckBoxUI* notShowAgain_ = nullptr;
};
