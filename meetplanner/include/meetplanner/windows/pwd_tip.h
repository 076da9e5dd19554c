// The password-rule tip of the meeting-settings window. While the user types
// a meeting password under the account's password rules, a tip below the
// edit lists each rule in force with a mark for whether the text meets it,
// and the edit's frame turns to its error look while a rule is broken. When
// editing ends with a broken rule the window's error label appears, the
// window is told to lay itself out again, and screen readers hear the error.
//
// CSchedulerPwdTipHelper watches the edit's notifications and the window's
// messages and drives CSchedulerPwdTip, a popup with an arrow whose content
// (layout 506) is the list of rules. The tip never takes the activation or
// the focus from the window: the user keeps typing into the edit.
#pragma once

#include <windows.h>

#include <cstdint>

#include "brm/text/cstring.h"
#include "duilib/window/notify_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/windows/popup_window.h"

namespace DuiLib {
class CControlUI;
class CEditUI;
class CLabelUI;
}  // namespace DuiLib

// Told when the password error label appears or disappears.
class ISchedulePwdValidateSink {
 public:
  virtual void OnPwdValidateChanged() = 0;

 protected:
  ~ISchedulePwdValidateSink() = default;
};

// The account's password rules, one bit each, rows 1 to 5 of the tip; a
// check reports the rules a text breaks with the same bits.
constexpr std::uint64_t RULE_ONLY_NUM = 1;
constexpr std::uint64_t RULE_LIMIT_CHAR = 2;
constexpr std::uint64_t RULE_HAVE_LETTER = 4;
constexpr std::uint64_t RULE_HAVE_NUMBER = 8;
constexpr std::uint64_t RULE_HAVE_SPECIAL_CHAR = 16;

// The colours of a rule's text: met, and not met yet.
constexpr DWORD kPwdRuleMetColor = 0xFF27874C;
constexpr DWORD kPwdRuleUnmetColor = 0xFF3A3C3E;

class CSchedulerPwdTip : public CPopupWindow {
 public:
  static constexpr int kRuleRows = 5;

  CSchedulerPwdTip() : CPopupWindow(true, 506) {}

  void SetRules(std::uint64_t rules) { rules_ = rules; }
  void SetMinLength(int length) { minLength_ = length; }
  // Below the edit (its rectangle in screen pixels), without activation.
  void ShowBelow(const RECT& edit);
  // Marks each rule met or not for the failed-rule bits.
  void UpdateRuleStates(std::uint64_t failed);
  // What screen readers hear of the rules still broken; empty when none.
  void BuildUnmetRulesText(Brm::CStringT<wchar_t>& text) const;

  HWND CreatePopup(HWND owner, const wchar_t* name, UINT scale) override;
  DuiLib::CControlUI* CreateControl(LPCWSTR className) override;

  int GetContentWidth() const { return contentWidth_; }
  int GetContentHeight() const { return contentHeight_; }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"MeetPlannerPwdTipClass"; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitContent() override;
  SIZE GetContentSize() override;

 private:
  void InitRuleViews();

  DuiLib::CControlUI* panels_[kRuleRows] = {};
  DuiLib::CControlUI* metMarks_[kRuleRows] = {};
  DuiLib::CControlUI* unmetMarks_[kRuleRows] = {};
  DuiLib::CLabelUI* texts_[kRuleRows] = {};
  std::uint64_t rules_ = 0;
  int minLength_ = 0;
  int contentWidth_ = 0;
  int contentHeight_ = 0;
  Brm::CStringT<wchar_t> accessiblePrefix_;
};

class CSchedulerPwdTipHelper : public DuiLib::IMessageFilterUI {
 public:
  CSchedulerPwdTipHelper() = default;
  ~CSchedulerPwdTipHelper();
  CSchedulerPwdTipHelper(const CSchedulerPwdTipHelper&) = delete;
  CSchedulerPwdTipHelper& operator=(const CSchedulerPwdTipHelper&) = delete;

  // Watches `edit` (its error label may be null); the rules are the
  // account's as they stand now.
  void Attach(DuiLib::CEditUI* edit, DuiLib::CControlUI* errorLabel, ISchedulePwdValidateSink* sink);
  void Detach();

  LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
  // Always true, so that the edit's other subscribers hear the notification.
  bool OnEditNotify(void* notification);

  CSchedulerPwdTip* GetTip() const { return tip_; }

 private:
  bool Ready() const;
  void DestroyTip();
  void ShowTip();
  void HideTip();
  void OnTextChanged();
  void OnEditEnd();
  void SetEditLook(bool valid);
  void SetErrorVisible(bool show);
  void UpdateAccessibleName();
  bool Check(const Brm::CStringT<wchar_t>& text, std::uint64_t* failed) const;
  Brm::CStringT<wchar_t> TrimmedText() const;

  ISchedulePwdValidateSink* sink_ = nullptr;
  CSchedulerPwdTip* tip_ = nullptr;
  HWND window_ = nullptr;
  DuiLib::CPaintManagerUI* manager_ = nullptr;
  DuiLib::CControlUI* parent_ = nullptr;
  DuiLib::CEditUI* edit_ = nullptr;
  DuiLib::CControlUI* errorLabel_ = nullptr;
  std::uint64_t rules_ = 0;
  int minLength_ = 0;
  int editState_ = -1;
};
