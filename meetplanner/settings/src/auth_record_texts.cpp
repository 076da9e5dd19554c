/*
 * Builds short display texts for sign-in domains, the sign-in option and dial-in countries from
 * patterns and values the caller passes in, and keeps no state between calls. Long values are cut
 * to a fixed length or until a caller's test accepts them, with "..." marking the cut.
 */
#include "settings/auth_record_texts.h"

#include "meetplanner/requests/planner_strings.h"
#include "settings/domain_list.h"

namespace {

constexpr std::size_t kDigestLength = 30;
constexpr std::size_t kOptionNameLength = 40;

std::wstring LinkMarkup(const std::wstring& text) {
  return L"{f 1}{a}" + text + L"{/a}{/f}";
}

}  // namespace

std::wstring FormatCountText(const std::wstring& pattern, long long count) {
  // Replaces the first "%d" and leaves later ones; "%d domains" with 12 gives "12 domains".
  const std::size_t at = pattern.find(L"%d");
  if (at == std::wstring::npos) return pattern;
  return pattern.substr(0, at) + std::to_wstring(count) + pattern.substr(at + 2);
}

std::wstring DialinCountrySummary(const std::vector<std::wstring>& names, const std::wstring& one,
                                  const std::wstring& two, const std::wstring& more) {
  switch (names.size()) {
    case 0:
      return std::wstring();
    case 1:
      return FormatPlannerString(one, names[0]);
    case 2:
      return FormatPlannerString(two, names[0], names[1]);
    // The named country is not counted among the others: three names show the first one and the
    // number 2.
    default:
      // The count first, so that a name holding "%d" stays as it is.
      return FormatPlannerString(FormatCountText(more, static_cast<long long>(names.size() - 1)), names[0]);
  }
}

DomainDigestTexts MakeDomainDigest(const std::wstring& domains, bool locked, const std::wstring& editShort,
                                   const std::wstring& editLong, const std::wstring& viewLong) {
  DomainDigestTexts texts;
  // A list of up to 30 characters is shown whole, so a locked one gets no link: there is nothing
  // more to view.
  if (domains.size() <= kDigestLength) {
    texts.digest = domains;
    if (!locked) texts.link = LinkMarkup(editShort);
    return texts;
  }
  texts.digest = domains.substr(0, kDigestLength) + L"...";
  texts.link = LinkMarkup(
      FormatCountText(locked ? viewLong : editLong, static_cast<long long>(CountDomains(domains))));
  return texts;
}

std::wstring DigestFitting(const std::wstring& digest, const std::function<bool(const std::wstring&)>& fits) {
  if (digest.empty() || fits(digest)) return digest;
  const std::wstring kMore = L"...";
  // A trailing "..." is not counted, so the dots are not doubled. At least one character stays,
  // even if that still does not fit.
  std::size_t length = digest.size();
  if (length > kMore.size() && digest.compare(length - kMore.size(), kMore.size(), kMore) == 0)
    length -= kMore.size();
  while (length > 1 && !fits(digest.substr(0, length) + kMore)) --length;
  return digest.substr(0, length) + kMore;
}

std::wstring SignedInUsersWithOption(const std::wstring& text, const std::wstring& name,
                                     std::wstring* tooltip) {
  // The tooltip is written only when the name is cut; otherwise the caller's string keeps its old
  // content.
  if (name.size() <= kOptionNameLength) return text + L": " + name;
  if (tooltip != nullptr) *tooltip = text + L": " + name;
  return text + L": " + name.substr(0, kOptionNameLength) + L"...";
}
