#include "mailaddin/body/invitation_html.h"

#include <cstdint>
#include <string>

#include "html_filter_steps.h"
#include "html_references.h"
#include "invisible_characters.h"
#include "invitation_filter.h"
#include "mailaddin/body/blank_text.h"
#include "mailaddin/body/control_characters.h"

namespace invitation_html {

bool IsAllowedLink(const std::wstring& url) {
  if (url.empty() || url.size() > kLongestLink) return false;
  // A blank or an invisible character would make another address than the
  // one shown (a dial-in number that does not dial). One beyond the first
  // plane comes as a pair of surrogates.
  for (size_t i = 0; i < url.size(); ++i) {
    const wchar_t c = url[i];
    if (c <= L' ' || mailaddin::IsControlCharacter(c)) return false;
    char32_t point = static_cast<char32_t>(c);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < url.size() && url[i + 1] >= 0xDC00 && url[i + 1] <= 0xDFFF)
      point = 0x10000 + ((point - 0xD800) << 10) + (url[++i] - 0xDC00);
    if (IsWhiteSpaceOrIgnorable(point)) return false;
  }
  return IsWebScheme(url) || StartsWithNoCase(url, 0, L"mailto:") || StartsWithNoCase(url, 0, L"tel:");
}

bool IsWebScheme(const std::wstring& url) {
  return StartsWithNoCase(url, 0, L"http://") || StartsWithNoCase(url, 0, L"https://");
}

std::wstring Sanitize(const std::wstring& html) {
  uint64_t steps = 0;
  return SanitizeCountingSteps(html, &steps);
}

std::wstring SanitizeCountingSteps(const std::wstring& html, uint64_t* steps) {
  CHtmlOutput out;
  {
    CFilter filter(html, &out);  // its records of open elements go before the output is joined
    filter.Run();
    *steps = filter.Steps();
  }
  return out.Join();
}

bool ShowsText(const std::wstring& filtered) {
  for (size_t i = 0; i < filtered.size(); ++i) {
    const wchar_t c = filtered[i];
    if (c == L'<') {
      // Its attribute values hold no '>': the filter writes it as a
      // reference.
      i = filtered.find(L'>', i);
      if (i == std::wstring::npos) return false;
    } else if (c == L'&') {
      // The filter writes every reference it keeps with its ';', a numeric
      // one with the character a browser shows, and any other '&' as
      // "&amp;": a name that stands for no blank shows, as a character or
      // as itself.
      const Reference reference = ReadReference(filtered, i, false);
      if (reference.length == 0 || !mailaddin::IsBlankCharacter(reference.character)) return true;
      i += reference.length - 1;
    } else if (!mailaddin::IsBlankCharacter(c)) {
      return true;
    }
  }
  return false;
}

}  // namespace invitation_html
