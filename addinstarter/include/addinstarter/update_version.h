// Versions of update packages and the names a package may have. Portable:
// no windows.h.
#pragma once

#include <cstdint>
#include <string>

namespace addinstarter {

// Major, minor and build; the fourth field of a version never counts.
struct VersionTriple {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
};

// Cuts `text` at "." and reads each of the first three fields as _wtoi
// does (blanks, an optional sign, leading digits; 0 without digits); a
// missing field is 0, fields after the third are ignored.
VersionTriple ParseVersion(const std::wstring& text);

// 1 when `a` is newer, -1 when `b` is newer, 0 when equal; major first.
int CompareVersion(const VersionTriple& a, const VersionTriple& b);

// The name of an update package that may be deleted or installed: a bare
// file name of letters, digits, '.', '_' and '-' that ends in ".msi" (any
// case), does not start with '-' or '.', holds no "..", and is at most 200
// characters. Anything else (separators, drive letters, quotes, blanks,
// switches) is refused: "version.json" is written by a party outside the
// system and the package is run as administrator.
bool IsSafeInstallerName(const std::wstring& name);

}  // namespace addinstarter
