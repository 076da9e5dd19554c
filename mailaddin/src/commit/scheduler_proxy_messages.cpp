/*
 * Loads the proxy's user texts from the product's string resources by ID and shows them through a
 * replaceable message box function. The text getters go through ProductText to ProductString,
 * while ShowSchedulerMessage takes finished text and loads just the caption itself.
 */
#include "scheduler_proxy_messages.h"

#include <windows.h>

namespace mailaddin {
namespace {

constexpr UINT kCaptionString = 101;
constexpr UINT kSchedulerMissingString = 901;
constexpr UINT kCommitFailedString = 102;
constexpr UINT kDetailsMissingString = 342;
constexpr UINT kInvitationWithoutTextString = 910;

int ShowSystemMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  return ::MessageBoxW(owner, text, caption, type);
}

// Holds a callable function at every moment, since SetSchedulerMessageShower puts the default in
// place of null; ShowSchedulerMessage therefore calls it unchecked.
MessageBoxShower g_shower = &ShowSystemMessageBox;

Brm::CStringT<wchar_t> ProductString(UINT id) {
  CGlobalInfo* global = CGlobalInfo::Get();
  // Without the global object the result is an empty string, so a caption or a message text can
  // come out blank.
  if (global == nullptr) return Brm::CStringT<wchar_t>();
  global->GetResourceModuleName();
  return global->LoadStringById(id);
}

std::wstring ProductText(UINT id) {
  const Brm::CStringT<wchar_t> text = ProductString(id);
  return std::wstring(text.c_str(), text.GetLength());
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
  return ProductText(kSchedulerMissingString);
}

std::wstring CommitFailedText() {
  return ProductText(kCommitFailedString);
}

std::wstring DetailsMissingText() {
  return ProductText(kDetailsMissingString);
}

std::wstring InvitationWithoutTextText() {
  return ProductText(kInvitationWithoutTextString);
}

}  // namespace mailaddin
