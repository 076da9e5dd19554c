#include "mailaddin/commit/client_values.h"

#include "mailaddin/body/invitation_html.h"

namespace mailaddin {

namespace {

bool IsControlCharacter(wchar_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  switch (c) {
    case 0x061C:  // Arabic letter mark
    case 0x200E:  // left-to-right mark
    case 0x200F:  // right-to-left mark
    case 0x2028:  // line separator
    case 0x2029:  // paragraph separator
      return true;
  }
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::wstring WithoutControlCharacters(const std::wstring& text) {
  std::wstring kept;
  kept.reserve(text.size());
  for (wchar_t c : text) {
    if (!IsControlCharacter(c)) kept.push_back(c);
  }
  return kept;
}

std::wstring AllowedJoinLink(const std::wstring& link, std::wstring* why) {
  why->clear();
  std::wstring clean = WithoutControlCharacters(link);
  const std::size_t first = clean.find_first_not_of(L' ');
  clean = first == std::wstring::npos ? std::wstring()
                                      : clean.substr(first, clean.find_last_not_of(L' ') - first + 1);
  if (clean.empty()) return clean;
  if (!invitation_html::IsWebScheme(clean)) {
    *why = L"the join link is neither http nor https";
    return std::wstring();
  }
  // The invitation's own rule for links: no blank, a bounded length.
  if (!invitation_html::IsAllowedLink(clean)) {
    *why = L"the join link holds a blank or is too long";
    return std::wstring();
  }
  return clean;
}

}  // namespace mailaddin
