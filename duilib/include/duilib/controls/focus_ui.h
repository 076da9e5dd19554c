// CFocusUI: a floating control that draws the toolkit's focus indicator
// inside its rectangle. Pop-ups whose focus does not follow the window's own
// (a menu, a calendar drop-down) place it around the control to be shown
// as focused and hide it otherwise.
#pragma once

#include "duilib/controls/control_ui.h"

namespace DuiLib {

class CFocusUI : public CControlUI {
 public:
  CFocusUI();
  LPCWSTR GetClass() const override { return L"FocusUI"; }
  LPVOID GetInterface(LPCWSTR name) override;
  void PaintBorder(HDC hDC) override;
};

}  // namespace DuiLib
