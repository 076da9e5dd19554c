/*
 * Small helpers for the planner's settings: host information passed through from the host layer,
 * meeting number grouping, settings file names per account and a plain check of e-mail addresses.
 * They keep no state of their own here.
 */
#include "meetplanner/state/settings_utils.h"

#include <cwchar>
#include <string>

#include "winhelpers/host_info.h"

void SetHostClientKind(int kind) {
  SetHostProductType(kind);
}
int GetHostClientKind() {
  return GetHostProductType();
}

int GetOutlookVersionCode() {
  return GetHostVersionClass();
}

// Pads to nine digits, then groups: "12345678" with "-" gives "012-345-678", ten digits split
// 3-3-4 and eleven split 3-4-4. A null separator only pads.
Brm::CStringT<wchar_t> FormatMeetingNumber(const Brm::CStringT<wchar_t>& digits, const wchar_t* separator) {
  if (digits.IsEmpty()) return digits;
  std::wstring text(digits.c_str(), digits.GetLength());
  if (text.size() < 9) text.insert(0, 9 - text.size(), L'0');
  const std::wstring gap = separator ? separator : L"";
  const size_t second = text.size() >= 11 ? 7 : 6;
  // The later gap goes in first, so that the earlier one does not shift its position.
  text.insert(second, gap);
  text.insert(3, gap);
  return Brm::CStringT<wchar_t>(text);
}

namespace {

// The percent sign is escaped too, so that an escape cannot be confused with the same characters
// in an account name.
bool NeedsEscape(wchar_t c) {
  return c < 0x20 || c == 0x7F || std::wcschr(L"\\/:*?\"<>|%", c) != nullptr;
}

}  // namespace

// Null gives the shared file; an empty account still gets its own name, "defaultSetting_.json".
// Account "a:b" becomes "defaultSetting_a%3Ab.json".
Brm::CStringT<wchar_t> GetDefaultSettingFileName(const wchar_t* account) {
  if (!account) return L"defaultSetting.json";
  std::wstring name = L"defaultSetting_";
  for (const wchar_t* c = account; *c; ++c) {
    if (!NeedsEscape(*c)) {
      name += *c;
      continue;
    }
    wchar_t escaped[8] = {};
    std::swprintf(escaped, 8, *c > 0xFF ? L"%%%04X" : L"%%%02X", static_cast<unsigned>(*c));
    name += escaped;
  }
  name += L".json";
  return Brm::CStringT<wchar_t>(name);
}

bool IsValidEmailChar(wchar_t c) {
  // The zero test is needed because wcschr also finds the terminating null.
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
         (c != 0 && std::wcschr(L"'+-./@_", c) != nullptr);
}

bool IsValidEmailAddress(const Brm::CStringT<wchar_t>& text) {
  const size_t length = text.GetLength();
  if (length <= 4) return false;
  const wchar_t first = text.GetAt(0);
  const bool firstIsWordChar = (first >= L'a' && first <= L'z') || (first >= L'A' && first <= L'Z') ||
                               (first >= L'0' && first <= L'9') || first == L'_';
  if (!firstIsWordChar) return false;
  int ats = 0;
  int dotsAfterAt = 0;
  for (size_t i = 1; i < length; ++i) {
    const wchar_t c = text.GetAt(i);
    if (!IsValidEmailChar(c)) return false;
    if (c == L'@') ++ats;
    if (c == L'.' && ats > 0) ++dotsAfterAt;
  }
  return text.GetAt(length - 1) != L'.' && ats == 1 && dotsAfterAt > 0 && !text.Find(L"@.") &&
         !text.Find(L".@");
}
