#include "addinstarter/update_version.h"

#include <cwctype>

namespace addinstarter {

namespace {

// One field as _wtoi reads it; the 32-bit result wraps as the C run-time's
// does for a field that does not fit.
std::uint32_t ReadField(const std::wstring& field) {
  std::size_t i = 0;
  while (i < field.size() && (field[i] == L' ' || (field[i] >= L'\t' && field[i] <= L'\r'))) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == L'+' || field[i] == L'-')) {
    negative = field[i] == L'-';
    ++i;
  }
  std::uint32_t value = 0;
  // Reading stops at the first character that is no digit: "3-beta" gives 3, and "beta" gives 0.
  for (; i < field.size() && field[i] >= L'0' && field[i] <= L'9'; ++i) {
    value = value * 10u + static_cast<std::uint32_t>(field[i] - L'0');
  }
  return negative ? 0u - value : value;
}

}  // namespace

VersionTriple ParseVersion(const std::wstring& text) {
  std::uint32_t fields[3] = {0, 0, 0};
  std::size_t start = 0;
  // For "5.4" the second field ends at the text's end, start becomes 4, past the size of 3, and
  // the third field stays 0.
  for (int index = 0; index < 3 && start <= text.size(); ++index) {
    std::size_t dot = text.find(L'.', start);
    if (dot == std::wstring::npos) dot = text.size();
    fields[index] = ReadField(text.substr(start, dot - start));
    start = dot + 1;
  }
  return VersionTriple{fields[0], fields[1], fields[2]};
}

int CompareVersion(const VersionTriple& a, const VersionTriple& b) {
  const std::uint32_t left[3] = {a.major, a.minor, a.build};
  const std::uint32_t right[3] = {b.major, b.minor, b.build};
  // The first differing field decides, as a number: 5.10.0 is above 5.4.3 because 10 > 4.
  for (int i = 0; i < 3; ++i) {
    if (left[i] > right[i]) return 1;
    if (left[i] < right[i]) return -1;
  }
  return 0;
}

bool IsSafeInstallerName(const std::wstring& name) {
  constexpr std::size_t kMaxLength = 200;
  // More than four characters leaves something before ".msi" and keeps the substr below in range.
  if (name.size() <= 4 || name.size() > kMaxLength) return false;
  if (name[0] == L'-' || name[0] == L'.') return false;
  if (name.find(L"..") != std::wstring::npos) return false;
  for (wchar_t c : name) {
    // Separators, colons, spaces and quotes are all left out, so the name can neither lead to
    // another folder nor split into several arguments.
    const bool allowed = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                         c == L'.' || c == L'_' || c == L'-';
    if (!allowed) return false;
  }
  std::wstring extension = name.substr(name.size() - 4);
  for (wchar_t& c : extension) c = static_cast<wchar_t>(std::towlower(c));
  return extension == L".msi";
}

}  // namespace addinstarter
