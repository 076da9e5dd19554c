// A message map: the table that routes a window's messages to member
// functions of its class.
//
//   static platform::MessageMap<CWidget> Messages() {
//     static constexpr platform::MessageEntry<CWidget> kMap[] = {
//         {WM_TIMER, &CWidget::OnTimer},
//         {WM_COPYDATA, &CWidget::OnCopyData}};
//     return kMap;
//   }
//   LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
//
// A handler starts with handled = true; it sets it false to let the next
// entry for the message, and then the default processing, have it.
#pragma once

#include <windows.h>

#include <cstddef>

namespace platform {

template <typename T>
struct MessageEntry {
  UINT message;
  LRESULT (T::*handler)(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
};

template <typename T>
class MessageMap {
 public:
  template <std::size_t N>
  constexpr MessageMap(const MessageEntry<T> (&entries)[N]) noexcept : entries_(entries), count_(N) {}

  // Runs the handlers of `message` on `object` until one handles it.
  bool Route(T* object, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) const {
    for (std::size_t i = 0; i < count_; ++i) {
      if (entries_[i].message != message) continue;
      bool handled = true;
      const LRESULT answer = (object->*entries_[i].handler)(message, wParam, lParam, handled);
      if (handled) {
        *result = answer;
        return true;
      }
    }
    return false;
  }

 private:
  const MessageEntry<T>* entries_;
  std::size_t count_;
};

}  // namespace platform
