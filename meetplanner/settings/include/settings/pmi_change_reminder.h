// CPMIChangeReminder: the bar that tells the user, once, that a change of
// an option changes the personal meeting ID's meeting for every meeting
// that uses it. Its content is layout 207 of the resource module, whose
// "text_change_reminder" shows string 243 with a link that takes the
// change back.
#pragma once

#include "duilib/layouts/container_ui.h"

namespace DuiLib {
class CPaintManagerUI;
class IDialogBuilderCallback;
}  // namespace DuiLib

class CPMIChangeReminder : public DuiLib::CContainerUI {
 public:
  static constexpr int kHeight = 57;
  // Russian and Japanese texts take a second line.
  static constexpr int kTallHeight = 65;

  // Builds the bar's content into itself and shows `holder` at the bar's
  // height; the caller adds the bar to `holder`.
  CPMIChangeReminder(DuiLib::CPaintManagerUI* manager, DuiLib::IDialogBuilderCallback* callback,
                     DuiLib::CContainerUI* holder);
  ~CPMIChangeReminder() override;

  void DoInit() override;

  DuiLib::CContainerUI* GetHolder() const { return holder_; }
  DuiLib::CControlUI* GetLabel() const { return label_; }
  // The bar's height (logical) in its layout, which its text's lines may
  // exceed where the window is narrow.
  int GetLayoutHeight() const { return layoutHeight_; }

 private:
  DuiLib::CContainerUI* holder_ = nullptr;
  DuiLib::CControlUI* label_ = nullptr;
  int layoutHeight_ = kHeight;
};
