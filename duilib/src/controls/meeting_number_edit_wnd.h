// CMeetingNumberEditWnd: the system edit window of a CMeetingNumberEditUI
// while it has the focus. It applies the meeting-number rules to every typed
// and pasted character and reports Enter, Down and each change.
#pragma once

#include "meeting_number_rules.h"
#include "native_edit_wnd.h"

namespace DuiLib {

class CMeetingNumberEditUI;

class CMeetingNumberEditWnd : public CNativeEditWnd {
 public:
  explicit CMeetingNumberEditWnd(CMeetingNumberEditUI* owner);

 protected:
  const wchar_t* GetWindowClassName() const override { return L"MeetingNumberEditWnd"; }
  bool HandleOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  meeting_number::Rules CurrentRules() const;
  // Applies `rules`' mode and length to the owner.
  void TakeRules(const meeting_number::Rules& rules);
  // Consumes a typed character; false lets the edit have it.
  bool OnChar(wchar_t ch);
  void OnPaste();
  // Replaces the window's text with `text`, caret at `caret`, and reports
  // the change once.
  void Rewrite(const std::wstring& text, int caret);
  void OnButtonUp(LPARAM lParam);
  // The owner; null once it is gone.
  CMeetingNumberEditUI* Edit() const;

  bool m_bRewriting = false;
};

}  // namespace DuiLib
