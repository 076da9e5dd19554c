#include "meetplanner/requests/planner_strings.h"

#include "meetplanner/state/global_info.h"

namespace {

void SystemMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption) {
  ::MessageBoxW(owner != nullptr ? owner : ::GetActiveWindow(), text.c_str(), caption.c_str(), MB_OK);
}

PlannerMessageBoxFn g_messageBox = &SystemMessageBox;

}  // namespace

std::wstring LoadPlannerString(UINT id) {
  CGlobalInfo* global = CGlobalInfo::Get();
  if (global == nullptr) return std::wstring();
  global->GetResourceModule();
  return std::wstring(global->LoadStringById(id).c_str());
}

void ShowPlannerMessage(HWND owner, const std::wstring& text) {
  g_messageBox(owner, text, LoadPlannerString(planner_string::kCaption));
}

PlannerMessageBoxFn SetPlannerMessageBox(PlannerMessageBoxFn fn) {
  PlannerMessageBoxFn previous = g_messageBox;
  g_messageBox = fn != nullptr ? fn : &SystemMessageBox;
  return previous;
}

std::wstring FormatPlannerString(const std::wstring& pattern, const std::wstring& first,
                                 const std::wstring& second) {
  // Only "%s" is substituted: a translated text can never make the
  // formatting read arguments that are not there.
  std::wstring out;
  int used = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == L'%' && i + 1 < pattern.size() && pattern[i + 1] == L's' && used < 2) {
      out += used++ == 0 ? first : second;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}
