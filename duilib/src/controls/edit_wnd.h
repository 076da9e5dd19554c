// CEditWnd: the system edit window of a CEditUI while it has the focus.
// It reports the focus, Enter and every change to its owner and keeps
// characters and pastes outside the owner's valid characters out.
#pragma once

#include "native_edit_wnd.h"

namespace DuiLib {

class CEditUI;

class CEditWnd : public CNativeEditWnd {
 public:
  explicit CEditWnd(CEditUI* owner);

 protected:
  const wchar_t* GetWindowClassName() const override { return L"EditWnd"; }
  bool HandleOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void OnFocusLost() override { Notify(L"win_edit_end"); }
};

}  // namespace DuiLib
