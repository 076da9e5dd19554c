/*
 * Shows a popup under a password box that lists the password rules in force and marks each as met
 * or unmet while the user types. The helper subscribes to the edit's notifications: starting an
 * edit creates, fills and shows the tip, a text change checks the text again, and ending the edit
 * sets the error label and hides the tip. One bit mask runs through both classes: the configured
 * rules choose the visible rows, and the failed bits of a check choose marks and colours. Those
 * text colours are later read back to build the accessible name, so the states must be updated
 * before that text is built.
 */
#include "meetplanner/windows/pwd_tip.h"

#include <algorithm>
#include <string>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/edit_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/core/event_source.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/container_ui.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/windows/acc_notify.h"

namespace {

// Texts of the tip. The password error is the settings window's own error
// text, 302 (its label shows the same words the screen reader hears).
constexpr UINT kRuleTexts[CSchedulerPwdTip::kRuleRows] = {261, 262, 263, 264, 265};
// Shares its index with kRuleTexts and kPanels: entry N of each describes row N, so a reordering
// must be made in all three. Row 1, the length rule, is also picked out by number in
// InitRuleViews.
constexpr std::uint64_t kRowRules[CSchedulerPwdTip::kRuleRows] = {
    RULE_ONLY_NUM, RULE_LIMIT_CHAR, RULE_HAVE_LETTER, RULE_HAVE_NUMBER, RULE_HAVE_SPECIAL_CHAR};
constexpr UINT kPasswordError = 302;
constexpr UINT kTitle = 267;
constexpr UINT kRulesPrefix = 268;

constexpr const wchar_t* kPanels[CSchedulerPwdTip::kRuleRows] = {L"panel_only_num", L"panel_limit_char",
                                                                 L"panel_have_letter", L"panel_have_number",
                                                                 L"panel_have_special_char"};

constexpr wchar_t kValidLook[] = L"res='input_box_normal.png' restype='KPIMGRES' corner='10,10,10,10'";
constexpr wchar_t kInvalidLook[] = L"res='input_box_error.png' restype='KPIMGRES' corner='10,10,10,10'";

// Logical sizes of the rule list: a title row, then one row per rule.
constexpr int kTitleHeight = 24;
constexpr int kRuleHeight = 20;
constexpr int kMarkWidth = 30;
constexpr int kMinTextWidth = 120;

// Rows count from 0 here but from 1 in the layout's names: row 0 with "_icon_right" gives
// "panel1_icon_right".
std::wstring RowName(int row, const wchar_t* suffix) {
  return L"panel" + std::to_wstring(row + 1) + suffix;
}

// Text 262 names the minimum length with "%d"; the number is put in by
// hand, so that the text is never read as a format.
std::wstring WithLength(std::wstring text, int length) {
  // Replaces the first "%d" alone, and a text without one comes back unchanged. With length 8, "at
  // least %d characters" becomes "at least 8 characters".
  const size_t at = text.find(L"%d");
  if (at != std::wstring::npos) text.replace(at, 2, std::to_wstring(length));
  return text;
}

}  // namespace

void CSchedulerPwdTip::ShowBelow(const RECT& edit) {
  ShowAt(&edit, kPopupBelow, 0.3f, -5, false);
}

HWND CSchedulerPwdTip::CreatePopup(HWND owner, const wchar_t* name, UINT scale) {
  // The popup starts with no size. WS_EX_NOACTIVATE keeps it from taking the activation, so typing
  // goes on in the edit.
  return Create(owner, name, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                WS_EX_NOACTIVATE | WS_EX_WINDOWEDGE, 0, 0, 0, 0, nullptr, scale, owner, false);
}

DuiLib::CControlUI* CSchedulerPwdTip::CreateControl(LPCWSTR className) {
  if (paintManager_ == nullptr) return nullptr;
  return CPopupWindow::CreateControl(className);
}

LRESULT CSchedulerPwdTip::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    BuildFrame();
    return 0;
  }
  // A click on the tip leaves the activation where it is.
  if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  // The pointers are borrowed from the window's control tree. Once they are null, UpdateRuleStates
  // and BuildUnmetRulesText return early instead of touching controls that are gone. The message
  // still goes on to RouteMessage.
  if (message == WM_DESTROY) {
    std::fill(std::begin(panels_), std::end(panels_), nullptr);
    std::fill(std::begin(metMarks_), std::end(metMarks_), nullptr);
    std::fill(std::begin(unmetMarks_), std::end(unmetMarks_), nullptr);
    std::fill(std::begin(texts_), std::end(texts_), nullptr);
  }
  return RouteMessage(message, wParam, lParam);
}

void CSchedulerPwdTip::OnInitContent() {
  InitRuleViews();
  ::SetPropW(GetHWND(), L"PROP_INVISIBLE_LAYERED_WINDOW", GetHWND());
}

// Reads rules_ and minLength_, so both must be set before the popup window is created; ShowTip
// keeps that order. Changing them later does not alter the rows already filled.
void CSchedulerPwdTip::InitRuleViews() {
  if (paintManager_ == nullptr) return;
  DuiLib::CPaintManagerUI& m = *paintManager_;
  DuiLib::CControlUI* title = m.FindControl(L"lb_title");
  if (title != nullptr) title->SetText(LoadPlannerString(kTitle).c_str());
  for (int row = 0; row < kRuleRows; ++row) {
    panels_[row] = m.FindControl(kPanels[row]);
    metMarks_[row] = m.FindControl(RowName(row, L"_icon_right").c_str());
    unmetMarks_[row] = m.FindControl(RowName(row, L"_icon_ini").c_str());
    DuiLib::CControlUI* text = m.FindControl(RowName(row, L"_lb_text").c_str());
    texts_[row] = text != nullptr ? static_cast<DuiLib::CLabelUI*>(text->GetInterface(L"Label")) : nullptr;
    // A row without a text label keeps its panel and marks, and the remaining rows are still
    // filled.
    if (texts_[row] == nullptr) continue;
    std::wstring words = LoadPlannerString(kRuleTexts[row]);
    if (row == 1) words = WithLength(words, minLength_);
    texts_[row]->SetText(words.c_str());
  }
  // With a panel missing, the row visibility, the accessible prefix and the content size all stay
  // as they were.
  if (std::find(std::begin(panels_), std::end(panels_), nullptr) != std::end(panels_)) return;

  int shown = 0;
  for (int row = 0; row < kRuleRows; ++row) {
    const bool on = (rules_ & kRowRules[row]) != 0;
    panels_[row]->SetVisible(on);
    if (on) ++shown;
  }
  // Begins with a space because the finished text is used as a suffix to the edit's accessible
  // name.
  accessiblePrefix_ = L" ";
  accessiblePrefix_ += LoadPlannerString(kRulesPrefix).c_str();
  // Hidden rows take no height: with three rules in force this is 24 + 20 * 3 = 84 logical units.
  contentHeight_ = kTitleHeight + kRuleHeight * shown;

  // Every rule text counts, shown or not, so the tip keeps its width; the
  // title, above the marks, is as wide as the tip (in French it is the
  // widest line). Measured in the fonts of the tip's DPI and kept logical,
  // rounded up so that the text still fits once scaled back.
  const auto width = [&m](DuiLib::CLabelUI* text) {
    const SIZE size =
        DuiLib::CRenderEngine::NewGetTextSize(m.GetPaintDC(), &m, text->GetText().GetData(), text->GetFont(),
                                              0, text->GetTextStyle(), RECT{0, 0, 9999, 9999}, true, nullptr);
    const int scale = static_cast<int>(m.GetScaleFactor());
    // Adding scale - 1 before dividing rounds up. At scale 125 a text 151 pixels wide gives (15100
    // + 124) / 125 = 121; plain division would give 120, which scales back to just 150 pixels.
    return (static_cast<int>(size.cx) * 100 + scale - 1) / scale;
  };
  // Starting from the minimum keeps the content at least 30 + 120 = 150 wide, even with short or
  // missing texts.
  int widest = kMinTextWidth;
  for (DuiLib::CLabelUI* text : texts_) {
    if (text != nullptr) widest = std::max(widest, width(text));
  }
  contentWidth_ = kMarkWidth + widest;
  if (auto* label =
          title != nullptr ? static_cast<DuiLib::CLabelUI*>(title->GetInterface(L"Label")) : nullptr)
    contentWidth_ = std::max(contentWidth_, width(label));
}

SIZE CSchedulerPwdTip::GetContentSize() {
  // The stored size is logical, so it is converted with the tip's own scale at each call and a
  // change of DPI needs no new measuring.
  return DuiLib::CHighDpi::ToPixel(SIZE{contentWidth_, contentHeight_},
                                   static_cast<DuiLib::IScalable*>(this));
}

// Takes the failed rules as a mask with the same bits as kRowRules. If just RULE_HAVE_NUMBER is
// set, row 3 gets the unmet mark and colour and the other four are shown as met. Hidden rows are
// updated too, without becoming visible, since their panels are left alone.
void CSchedulerPwdTip::UpdateRuleStates(std::uint64_t failed) {
  if (std::find(std::begin(panels_), std::end(panels_), nullptr) != std::end(panels_)) return;
  for (int row = 0; row < kRuleRows; ++row) {
    const bool broken = (failed & kRowRules[row]) != 0;
    if (metMarks_[row] != nullptr) metMarks_[row]->SetVisible(!broken);
    if (unmetMarks_[row] != nullptr) unmetMarks_[row]->SetVisible(broken);
    // The colour is also the record of the state: BuildUnmetRulesText takes a label in
    // kPwdRuleMetColor as met. The two colours must therefore stay different.
    if (texts_[row] != nullptr) texts_[row]->SetTextColor(broken ? kPwdRuleUnmetColor : kPwdRuleMetColor);
  }
}

// Joins the unmet rules behind the prefix, each closed by a full stop: unmet texts A and B give
// the prefix followed by "A.B.". The result is empty when no visible rule is unmet or when a label
// is missing.
void CSchedulerPwdTip::BuildUnmetRulesText(Brm::CStringT<wchar_t>& text) const {
  text = L"";
  if (std::find(std::begin(texts_), std::end(texts_), nullptr) != std::end(texts_)) return;
  Brm::CStringT<wchar_t> built = accessiblePrefix_;
  bool any = false;
  for (DuiLib::CLabelUI* label : texts_) {
    // A rule row that is hidden is not in force.
    if (!label->IsVisible() || label->GetTextColor() == kPwdRuleMetColor) continue;
    built += label->GetText().GetData();
    built += L".";
    any = true;
  }
  // Assigned only when a rule was added, so the prefix is not read out alone.
  if (any) text = built;
}

CSchedulerPwdTipHelper::~CSchedulerPwdTipHelper() {
  // Detaching first ends the edit's callbacks and the message filters before the tip and this
  // object go.
  Detach();
  DestroyTip();
}

void CSchedulerPwdTipHelper::Attach(DuiLib::CEditUI* edit, DuiLib::CControlUI* errorLabel,
                                    ISchedulePwdValidateSink* sink) {
  // A null edit returns before Detach, so an existing attachment stays in place.
  if (edit == nullptr) return;
  Detach();
  parent_ = edit->GetParent();
  edit_ = edit;
  errorLabel_ = errorLabel;
  DuiLib::CPaintManagerUI* manager = parent_ != nullptr ? parent_->GetManager() : nullptr;
  if (manager == nullptr) return;
  manager_ = manager;
  sink_ = sink;
  manager_->AddPreMessageFilter(this);
  manager_->AddMessageFilter(this);
  HWND window = manager_->GetPaintWindow();
  if (!::IsWindow(window)) return;
  // A tip left from an earlier attachment belongs to that window and carries its rules. Dropping
  // it makes ShowTip build one with the values read below.
  DestroyTip();
  window_ = window;
  edit_->OnNotify += DuiLib::MakeDelegate(this, &CSchedulerPwdTipHelper::OnEditNotify);
  if (errorLabel_ != nullptr) {
    // The label is hidden directly, not through SetErrorVisible, so the sink is not told of this
    // starting state.
    errorLabel_->SetVisible(false);
    SetEditLook(true);
  }
  if (CGlobalInfo* global = CGlobalInfo::Get()) {
    const CUserConfig& config = global->GetUserConfig();
    rules_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(config.GetPasswordRulesOption()));
    minLength_ = config.GetPasswordMinLength();
  }
}

void CSchedulerPwdTipHelper::Detach() {
  // If the window is gone, its controls are taken to be gone too and are not touched. A second
  // call finds edit_ null and skips this block, so calling Detach again is harmless.
  if (edit_ != nullptr && parent_ != nullptr && ::IsWindow(window_)) {
    edit_->OnNotify -= DuiLib::MakeDelegate(this, &CSchedulerPwdTipHelper::OnEditNotify);
    if (manager_ != nullptr) {
      manager_->RemovePreMessageFilter(this);
      manager_->RemoveMessageFilter(this);
    }
  }
  sink_ = nullptr;
  parent_ = nullptr;
  edit_ = nullptr;
  errorLabel_ = nullptr;
}

void CSchedulerPwdTipHelper::DestroyTip() {
  if (tip_ == nullptr) return;
  // DestroyWindow sends WM_DESTROY to the tip before it returns, so the object must outlive this
  // call and be deleted afterwards.
  if (::IsWindow(tip_->GetHWND())) ::DestroyWindow(tip_->GetHWND());
  delete tip_;
  tip_ = nullptr;
}

// False until ShowTip has created the popup. The text check, the end of the edit and the
// accessible name all do nothing until then.
bool CSchedulerPwdTipHelper::Ready() const {
  return edit_ != nullptr && ::IsWindow(window_) && tip_ != nullptr && ::IsWindow(tip_->GetHWND());
}

bool CSchedulerPwdTipHelper::OnEditNotify(void* notification) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(notification);
  if (msg == nullptr || msg->pSender == nullptr || !::IsWindow(window_) || edit_ == nullptr ||
      parent_ == nullptr)
    return true;
  if (msg->pSender != edit_) return true;
  if (msg->sType == L"win_edit_start") {
    ShowTip();
    const long end = static_cast<long>(edit_->GetText().GetLength());
    // An empty selection at the end puts the caret behind the existing text instead of selecting
    // it.
    edit_->SetSel(end, end);
    editState_ = 0;
  } else if (msg->sType == L"win_edit_end") {
    editState_ = 2;
    OnEditEnd();
  } else if (msg->sType == L"textchanged") {
    editState_ = 1;
    // The check must come first: it sets the label colours from which UpdateAccessibleName picks
    // the unmet rules.
    OnTextChanged();
    UpdateAccessibleName();
  }
  return true;
}

void CSchedulerPwdTipHelper::ShowTip() {
  if (rules_ == 0) return;
  RECT rc = edit_->GetPos(true);
  POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
  ::ClientToScreen(window_, &corners[0]);
  ::ClientToScreen(window_, &corners[1]);
  // GetPos gives client coordinates, while the popup is placed on the screen, so both corners were
  // converted one by one.
  rc = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  if (tip_ == nullptr) {
    tip_ = new CSchedulerPwdTip();
    // Rules and length go in before CreatePopup, because the rows are filled from them. The object
    // is kept between edits, and its window is created again only if it no longer exists.
    tip_->SetRules(rules_);
    tip_->SetMinLength(minLength_);
  }
  if (!::IsWindow(tip_->GetHWND()) && ::IsWindow(window_)) tip_->CreatePopup(window_, nullptr, 0xFFFFFFFF);
  // Run before the tip is shown, so that it opens with marks that fit the text already in the box.
  OnTextChanged();
  tip_->ShowBelow(rc);
}

Brm::CStringT<wchar_t> CSchedulerPwdTipHelper::TrimmedText() const {
  Brm::CStringT<wchar_t> text(edit_->GetText().GetData());
  // Works on a copy: the rules see the text without its outer spaces, while the edit keeps them.
  text.Trim();
  return text;
}

bool CSchedulerPwdTipHelper::Check(const Brm::CStringT<wchar_t>& text, std::uint64_t* failed) const {
  *failed = 0;
  CGlobalInfo* global = CGlobalInfo::Get();
  // Without the global state there are no rules to apply: the text counts as valid and the failed
  // mask stays 0.
  return global == nullptr || global->GetUserConfig().CheckPasswordRules(text, failed);
}

void CSchedulerPwdTipHelper::OnTextChanged() {
  if (!Ready()) return;
  std::uint64_t failed = 0;
  const bool valid = Check(TrimmedText(), &failed);
  tip_->UpdateRuleStates(failed);
  // While typing, only the frame of the box changes; the error label waits for OnEditEnd.
  SetEditLook(valid);
}

void CSchedulerPwdTipHelper::OnEditEnd() {
  if (!Ready()) return;
  const Brm::CStringT<wchar_t> text = TrimmedText();
  std::uint64_t failed = 0;
  // An empty box counts as invalid here without asking the rules; failed then stays 0 and is not
  // used.
  const bool valid = !text.IsEmpty() && Check(text, &failed);
  SetEditLook(valid);
  SetErrorVisible(!valid);
  HideTip();
}

void CSchedulerPwdTipHelper::HideTip() {
  if (tip_ != nullptr && ::IsWindow(tip_->GetHWND())) tip_->HidePopup();
}

void CSchedulerPwdTipHelper::SetEditLook(bool valid) {
  if (edit_ == nullptr) return;
  const wchar_t* look = valid ? kValidLook : kInvalidLook;
  edit_->SetNormalImage(look);
  edit_->SetFocusedImage(look);
  edit_->SetBkImage(look);
}

void CSchedulerPwdTipHelper::SetErrorVisible(bool show) {
  if (edit_ == nullptr || errorLabel_ == nullptr || !::IsWindow(window_)) return;
  // The sink and the screen reader hear of changes alone: leaving the box twice with a bad
  // password announces the error once.
  if (errorLabel_->IsVisible() == show) return;
  errorLabel_->SetVisible(show);
  if (sink_ != nullptr) sink_->OnPwdValidateChanged();
  if (show) CPluginAccNotifyCenter::Instance().Announce(LoadPlannerString(kPasswordError).c_str());
}

void CSchedulerPwdTipHelper::UpdateAccessibleName() {
  // editState_ is 0 after an edit starts, 1 after a text change and 2 after it ends. An ended edit
  // keeps its last suffix.
  if (!Ready() || (editState_ != 0 && editState_ != 1)) return;
  Brm::CStringT<wchar_t> text;
  tip_->BuildUnmetRulesText(text);
  // A suffix: the box's label stays its name's prefix.
  if (DuiLib::CAccProxyObject* proxy = edit_->GetAccProxyObject()) {
    proxy->SetSuffixName(text.c_str());
    edit_->NotifyAccNameChanged();
  }
}

LRESULT CSchedulerPwdTipHelper::MessageHandler(UINT message, WPARAM, LPARAM, bool& handled) {
  const bool tipShown = tip_ != nullptr && ::IsWindow(tip_->GetHWND()) && ::IsWindowVisible(tip_->GetHWND());
  if (message == WM_MOVE) {
    // The tip would stay behind: ending the edit hides it.
    if (parent_ != nullptr && parent_->IsVisible() && tipShown) parent_->SetFocus();
  } else if (message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL) {
    // The tip is placed when ShowTip runs and does not follow the edit, so a wheel message is
    // reported as handled while the tip is visible, to keep the content beneath from scrolling
    // away.
    if (tipShown) handled = true;
  }
  return 0;
}
