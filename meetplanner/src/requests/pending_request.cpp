/*
 * Derives the reply type to await from a request's channel or, for schedule requests, from the
 * start of its text.
 */
#include "meetplanner/requests/pending_request.h"

#include <cwchar>

#include "wlog/wlog.h"

int AwaitedReplyType(int channel, const std::wstring& text) {
  switch (channel) {
    case kChannelSchedule: {
      // "3;KEY" yields 3; without a semicolon the whole text is parsed, and text with no leading
      // number yields 0.
      const std::wstring field = text.substr(0, text.find(L';'));
      return static_cast<int>(std::wcstol(field.c_str(), nullptr, 10));
    }
    case kChannelProfile:
      return 6;
    case kChannelPac:
      return 9;
    case kChannelScheduleFor:
      return 11;
    default:
      WLOG(0) << L"Unknown request type";
      return -1;
  }
}
