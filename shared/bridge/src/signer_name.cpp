/*
 * Compares signer names exactly, including case; a null or empty expected name matches nothing.
 */
#include "bridge/signer_name.h"

#include <cwchar>

bool SignerNameMatches(const wchar_t* certificateName, const wchar_t* expected) {
  if (certificateName == nullptr || expected == nullptr || *expected == L'\0') return false;
  return std::wcscmp(certificateName, expected) == 0;
}

bool AnySignerMatches(const std::vector<std::vector<std::wstring>>& signerChains, const wchar_t* expected) {
  for (const auto& chain : signerChains) {
    // Only the first name of each chain counts; later names cannot match.
    if (!chain.empty() && SignerNameMatches(chain.front().c_str(), expected)) return true;
  }
  return false;
}
