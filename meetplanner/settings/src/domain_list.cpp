/*
 * Checks, joins and counts lists of domains separated by commas. CheckDomainList also accepts
 * semicolons, trims each field and stops at the first invalid one, keeping the entries accepted
 * before it and the position of the bad field.
 */
#include "settings/domain_list.h"

#include <regex>

namespace {

const std::wregex& DomainPattern() {
  // Case-sensitive: both letter cases are listed.
  static const std::wregex pattern(
      L"^[a-zA-Z0-9][a-zA-Z0-9-_]{0,61}[a-zA-Z0-9]{0,1}\\.([a-zA-Z]{1,6}|[a-zA-Z0-9-]{1,30}(\\.[a-zA-Z]{2,3})"
      L"{0,2})$",
      std::regex::ECMAScript);
  return pattern;
}

bool IsBlank(wchar_t ch) {
  return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n' || ch == L'\v' || ch == L'\f';
}

std::wstring Trimmed(const std::wstring& field) {
  std::size_t first = 0;
  std::size_t last = field.size();
  while (first < last && IsBlank(field[first])) ++first;
  while (last > first && IsBlank(field[last - 1])) --last;
  return field.substr(first, last - first);
}

}  // namespace

bool IsValidDomain(const std::wstring& entry) {
  // The matcher recurses per character: a long entry never reaches it.
  if (entry.empty() || entry.size() > kMaxDomainLength) return false;
  return std::regex_match(entry, DomainPattern());
}

DomainListCheck CheckDomainList(const std::wstring& typed) {
  DomainListCheck check;
  check.text = typed;
  // Replaced one for one, so positions in check.text also hold for the typed text.
  for (wchar_t& ch : check.text) {
    if (ch == L';') ch = L',';
  }
  std::size_t start = 0;
  while (start <= check.text.size()) {
    std::size_t end = check.text.find(L',', start);
    if (end == std::wstring::npos) end = check.text.size();
    const std::wstring field = check.text.substr(start, end - start);
    // Empty fields are skipped, but one holding only blanks is trimmed to nothing and fails as
    // invalid.
    if (!field.empty()) {
      std::wstring entry = Trimmed(field);
      if (!IsValidDomain(entry)) {
        check.failed = true;
        check.badEntry = std::move(entry);
        // Position of the untrimmed field: "a.com; b" fails with badEntry "b" and badFieldStart 6,
        // the blank before it.
        check.badFieldStart = start;
        break;
      }
      check.entries.push_back(std::move(entry));
    }
    start = end + 1;
  }
  return check;
}

std::wstring JoinDomains(const std::vector<std::wstring>& entries) {
  std::wstring joined;
  for (const std::wstring& entry : entries) {
    if (!joined.empty()) joined += L',';
    joined += entry;
  }
  return joined;
}

std::size_t CountDomains(const std::wstring& domains) {
  std::size_t count = 0;
  std::size_t start = 0;
  // The <= lets an empty last field be visited, and end + 1 then ends the loop. Empty fields do
  // not count: "a.com,,b.com" gives 2.
  while (start <= domains.size()) {
    std::size_t end = domains.find(L',', start);
    if (end == std::wstring::npos) end = domains.size();
    if (end > start) ++count;
    start = end + 1;
  }
  return count;
}
