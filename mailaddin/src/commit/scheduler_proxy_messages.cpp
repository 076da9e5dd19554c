#include "scheduler_proxy_messages.h"

#include <windows.h>

namespace mailaddin {
namespace {

constexpr UINT kCaptionString = 101;
constexpr UINT kSchedulerMissingString = 901;
constexpr UINT kCommitFailedString = 102;

int ShowSystemMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  return ::MessageBoxW(owner, text, caption, type);
}

MessageBoxShower g_shower = &ShowSystemMessageBox;

Brm::CStringT<wchar_t> ProductString(UINT id) {
  CGlobalInfo* global = CGlobalInfo::Get();
  if (global == nullptr) return Brm::CStringT<wchar_t>();
  global->GetResourceModuleName();
  return global->LoadStringById(id);
}

}  // namespace

MessageBoxShower SetSchedulerMessageShower(MessageBoxShower shower) {
  const MessageBoxShower previous = g_shower;
  g_shower = shower != nullptr ? shower : &ShowSystemMessageBox;
  return previous;
}

void ShowSchedulerMessage(const std::wstring& text) {
  g_shower(::GetActiveWindow(), text.c_str(), ProductString(kCaptionString).c_str(), MB_OK);
}

std::wstring SchedulerMissingText() {
  const Brm::CStringT<wchar_t> text = ProductString(kSchedulerMissingString);
  return std::wstring(text.c_str(), text.GetLength());
}

std::wstring CommitFailedText() {
  const Brm::CStringT<wchar_t> text = ProductString(kCommitFailedString);
  return std::wstring(text.c_str(), text.GetLength());
}

}  // namespace mailaddin
