// The sign-in domains of a meeting's authentication option: one text of
// entries separated by ",", checked entry by entry against the domain
// pattern before the editor hands the list back.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A domain name is at most 253 characters; longer entries are refused
// before any pattern match.
constexpr std::size_t kMaxDomainLength = 253;

// True when the whole entry matches the domain pattern: a first label of
// letters, digits, '-' and '_' (at most 63 characters, starting with a
// letter or digit), a dot and an ending of letters or dotted short parts.
bool IsValidDomain(const std::wstring& entry);

// The outcome of checking a typed list.
struct DomainListCheck {
  std::wstring text;                  // the typed text with every ';' made a ','
  std::vector<std::wstring> entries;  // the trimmed, valid entries before any bad one
  bool failed = false;                // an entry failed the pattern
  std::wstring badEntry;              // the first bad entry, trimmed (may be empty)
  std::size_t badFieldStart = 0;      // where its field begins in `text`
};

// Walks `typed` field by field: empty fields are skipped, the others are
// trimmed of white space and checked; the walk stops at the first bad one.
DomainListCheck CheckDomainList(const std::wstring& typed);

// The entries joined by "," without a trailing separator.
std::wstring JoinDomains(const std::vector<std::wstring>& entries);

// The number of non-empty parts of a ","-separated list.
std::size_t CountDomains(const std::wstring& domains);
