// The invitation filter with a count of its work, for the tests that hold
// it linear by steps rather than by time. Portable: no Windows calls.
#pragma once

#include <cstdint>
#include <string>

namespace invitation_html {

// Sanitize, and in `steps` how many entries of the formatting list and
// open elements its walks looked at, and how many characters of start tags
// it read again, which no machine's load changes.
std::wstring SanitizeCountingSteps(const std::wstring& html, uint64_t* steps);

}  // namespace invitation_html
