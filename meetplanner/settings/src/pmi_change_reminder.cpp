/*
 * A reminder bar that builds itself from a layout and makes room for itself in the holder it is
 * given. The constructor builds the controls and sets the usual height; DoInit then fills in the
 * text and enlarges the bar for two languages.
 */
#include "settings/pmi_change_reminder.h"

#include <windows.h>

#include <string>

#include "duilib/markup/dialog_builder.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/requests/planner_strings.h"
#include "winhelpers/resource_loader.h"
#include "wlog/wlog.h"

namespace {

constexpr UINT kLayout = 207;
constexpr UINT kText = 243;

}  // namespace

CPMIChangeReminder::CPMIChangeReminder(DuiLib::CPaintManagerUI* manager,
                                       DuiLib::IDialogBuilderCallback* callback, DuiLib::CContainerUI* holder)
    : holder_(holder) {
  DuiLib::CDialogBuilder builder;
  if (builder.Create(DuiLib::STRINGorID(kLayout), L"XML", callback, manager, this) == nullptr) {
    WLOG(0) << L"the PMI change reminder's layout did not build";
  }
  SetFixedHeight(kHeight);
  if (holder_ != nullptr) {
    holder_->SetVisible(true);
    holder_->SetFixedHeight(kHeight);
  }
}

CPMIChangeReminder::~CPMIChangeReminder() {
  // The pointers are only dropped, nothing is deleted here.
  holder_ = nullptr;
  label_ = nullptr;
}

void CPMIChangeReminder::DoInit() {
  // The container's own initialisation has nothing to do for the bar.
  label_ = FindSubControl(L"text_change_reminder");
  if (label_ != nullptr) label_->SetText(LoadPlannerString(kText).c_str());
  // The primary language ignores the sublanguage, so regional variants match as well.
  const WORD primary = PRIMARYLANGID(winhelpers::UiLanguage());
  if (primary == LANG_RUSSIAN || primary == LANG_JAPANESE) {
    layoutHeight_ = kTallHeight;
    // Bar, label and holder have to take the same height, or the smallest would cut off the text.
    SetFixedHeight(kTallHeight);
    if (label_ != nullptr) label_->SetFixedHeight(kTallHeight);
    if (holder_ != nullptr) holder_->SetFixedHeight(kTallHeight);
  }
}
