/*
 * Cleans a join link and lets it through only if it passes the invitation's own link checks.
 * Control characters go before the blanks are trimmed, so a blank hidden behind one is trimmed
 * too.
 */
#include "mailaddin/commit/client_values.h"

#include "mailaddin/body/invitation_html.h"

namespace mailaddin {

std::wstring AllowedJoinLink(const std::wstring& link, std::wstring* why) {
  why->clear();
  std::wstring clean = WithoutControlCharacters(link);
  const std::size_t first = clean.find_first_not_of(L' ');
  clean = first == std::wstring::npos ? std::wstring()
                                      : clean.substr(first, clean.find_last_not_of(L' ') - first + 1);
  // No link is no refusal: `why` stays empty here.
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
