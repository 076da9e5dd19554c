#include "mailaddin/body/clipboard_text.h"

#include <windows.h>

#include <cstring>

#include "wlog/wlog.h"

namespace {

// Another program may hold the clipboard for a moment.
bool OpenClipboardWithRetry() {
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
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory != nullptr) {
      if (void* target = ::GlobalLock(memory)) {
        std::memcpy(target, text.c_str(), bytes);
        ::GlobalUnlock(memory);
        placed = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
      }
      // Once placed, the memory belongs to the clipboard.
      if (!placed) ::GlobalFree(memory);
    }
  }
  ::CloseClipboard();
  if (!placed) {
    WLOG(0) << L"cannot put the text on the clipboard";
  }
  return placed;
}
