// Secrets kept in the user's files, protected for the signed-in Windows user
// with DPAPI (CryptProtectData, user scope, no UI).
//
// A protected text is "dpapi:" followed by the base64 of the protected
// bytes; the prefix cannot begin a base64 text, so a text stored in the
// clear by an earlier version is still told apart and read as it is.
#pragma once

#include <string>

namespace meetplanner {

// The protected form of `plain`; empty for an empty text, and empty (with a
// log line) when protection fails: a secret is never stored in the clear.
std::string ProtectUserSecret(const std::string& plain);

// The plain text of a stored value: a protected text is unprotected (empty,
// with a log line, when that fails: another user's or machine's data, or
// damage); any other text is taken as stored in the clear.
std::string UnprotectUserSecret(const std::string& stored);

}  // namespace meetplanner
