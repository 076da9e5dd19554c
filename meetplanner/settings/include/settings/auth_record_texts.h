// Texts the settings window builds for its authentication and dial-in
// country rows: plain decisions over resource texts, so that they read and
// test without a window.
#pragma once

#include <functional>
#include <string>
#include <vector>

// `pattern` with its first "%d" replaced by `count`; any other '%' kept.
std::wstring FormatCountText(const std::wstring& pattern, long long count);

// The summary of the chosen dial-in countries by their names: empty for
// none, `one` with the name, `two` with both names, `more` with the first
// name and the number of the others.
std::wstring DialinCountrySummary(const std::vector<std::wstring>& names, const std::wstring& one,
                                  const std::wstring& two, const std::wstring& more);

// What the row of a domain option shows: the list (cut to 30 characters
// and "..." when longer) and the link's markup, none for a short locked
// list.
struct DomainDigestTexts {
  std::wstring digest;
  std::wstring link;
};
DomainDigestTexts MakeDomainDigest(const std::wstring& domains, bool locked, const std::wstring& editShort,
                                   const std::wstring& editLong, const std::wstring& viewLong);

// A digest as it `fits` its row: whole where it fits, else its longest
// start, before any "..." it ends in, that fits with "..." (the first
// character and "..." where none does).
std::wstring DigestFitting(const std::wstring& digest, const std::function<bool(const std::wstring&)>& fits);

// The signed-in-users box with the account's only option: `text` ": " and
// the name; a name of more than 40 characters is cut to its first 40 and
// "...". `tooltip` gets the whole when the name was cut and stays as it is
// otherwise.
std::wstring SignedInUsersWithOption(const std::wstring& text, const std::wstring& name,
                                     std::wstring* tooltip);
