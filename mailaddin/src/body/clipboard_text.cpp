/*
 * Replaces the clipboard's content with Unicode text and reports whether that worked. The old
 * content is emptied first, so a failure after that leaves the clipboard empty.
 */
#include "mailaddin/body/clipboard_text.h"

#include <windows.h>

#include <cstring>

#include "platform/unique_handle.h"
#include "wlog/wlog.h"

namespace {

// Another program may hold the clipboard for a moment.
bool OpenClipboardWithRetry() {
  // Up to ten tries, about 10 ms apart, before giving up.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (::OpenClipboard(nullptr)) return true;
    ::Sleep(10);
  }
  return false;
}

}  // namespace

bool PutTextOnClipboard(const std::wstring& text) {
  if (!OpenClipboardWithRetry()) {
    WLOG(0) << L"OpenClipboard failed: " << ::GetLastError();
    return false;
  }
  bool placed = false;
  if (::EmptyClipboard()) {
    // The clipboard format needs the terminating null: three characters take (3 + 1) * 2 = 8
    // bytes.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    platform::UniqueGlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (void* target = memory ? ::GlobalLock(memory.get()) : nullptr) {
      std::memcpy(target, text.c_str(), bytes);
      ::GlobalUnlock(memory.get());
      placed = ::SetClipboardData(CF_UNICODETEXT, memory.get()) != nullptr;
      // Once placed, the memory belongs to the clipboard.
      if (placed) memory.release();
    }
  }
  ::CloseClipboard();
  if (!placed) {
    WLOG(0) << L"cannot put the text on the clipboard";
  }
  return placed;
}
