// The rule that decides whether a trusted signature comes from the expected
// publisher. Nothing here needs windows.h.
//
// Only the signing certificate of each signer (the first certificate of its
// chain) names the publisher; intermediates and roots name certification
// authorities and never count. Its simple display name must equal the
// expected publisher name exactly: a name that merely contains it ("X Ltd"
// inside "Not X Ltd") or differs in letter case is somebody else.
#pragma once

#include <string>
#include <vector>

// The publisher that signs the system's own deliverables, and the meeting
// client's publisher. Both are configuration values of this build.
inline constexpr wchar_t kSystemPublisherName[] = L"Parlanten Meeting, Inc.";
inline constexpr wchar_t kClientPublisherName[] = L"Parlanten Meeting, Inc.";

bool SignerNameMatches(const wchar_t* certificateName, const wchar_t* expected);

// `signerChains[i]` holds the simple names of signer i's chain, signing
// certificate first. True when some signer's signing certificate matches.
bool AnySignerMatches(const std::vector<std::vector<std::wstring>>& signerChains, const wchar_t* expected);
