// The address-book directory that a test supplies: a JSON array of entries
//
//   [{"displayName": "Ann Lee", "emailAddress": "/o=Org/ou=Admin/cn=Recipients/cn=ann",
//     "addressType": "EX", "smtpAddress": "ann@example.com",
//     "proxyAddresses": ["SMTP:ann@example.com", "sip:ann@example.com"]}]
//
// and the ambiguous-name resolution (ANR) that ResolveName and a PR_ANR
// restriction use. Nothing here needs windows.h. Texts are UTF-8.
#pragma once

#include <string>
#include <vector>

struct DirectoryEntry {
  std::string displayName;
  std::string emailAddress;
  std::string addressType = "EX";
  std::string smtpAddress;
  std::vector<std::string> proxyAddresses;
};

// False with `error` set when the text is not such an array; entries without
// a display name are refused too.
bool ParseDirectory(const std::string& json, std::vector<DirectoryEntry>* entries, std::string* error);

// ANR, without case (ASCII): `text` begins the display name or one of its
// words, begins the SMTP address, or is the e-mail address or a proxy
// address (with or without its "type:" prefix). Empty text matches nothing.
bool MatchesAnr(const DirectoryEntry& entry, const std::string& text);
