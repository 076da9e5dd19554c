#include "mailaddin/body/invitation_html.h"

#include <cstdint>
#include <cwchar>
#include <map>
#include <string>

#include "html_filter_steps.h"
#include "invitation_filter.h"
#include "mailaddin/body/blank_text.h"

namespace invitation_html {

bool IsAllowedLink(const std::wstring& url) {
  if (url.empty() || url.size() > 2048) return false;
  for (wchar_t c : url) {
    if (c <= L' ' || c == 0x7F) return false;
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
  // The named references that stand for blanks only (HTML's names are
  // case-sensitive: "&NBSP;" is text). Any other name the filter keeps is
  // shown, as a character or as itself.
  static const std::map<std::wstring, char32_t> kBlankNames = {
      {L"Tab", 0x09},
      {L"NewLine", 0x0A},
      {L"nbsp", 0xA0},
      {L"NonBreakingSpace", 0xA0},
      {L"shy", 0xAD},
      {L"ensp", 0x2002},
      {L"emsp", 0x2003},
      {L"emsp13", 0x2004},
      {L"emsp14", 0x2005},
      {L"numsp", 0x2007},
      {L"puncsp", 0x2008},
      {L"thinsp", 0x2009},
      {L"ThinSpace", 0x2009},
      {L"hairsp", 0x200A},
      {L"VeryThinSpace", 0x200A},
      {L"ZeroWidthSpace", 0x200B},
      {L"NegativeVeryThinSpace", 0x200B},
      {L"NegativeThinSpace", 0x200B},
      {L"NegativeMediumSpace", 0x200B},
      {L"NegativeThickSpace", 0x200B},
      {L"zwnj", 0x200C},
      {L"zwj", 0x200D},
      {L"MediumSpace", 0x205F},
      {L"ThickSpace", 0x205F},
      {L"NoBreak", 0x2060},
      {L"ApplyFunction", 0x2061},
      {L"af", 0x2061},
      {L"InvisibleTimes", 0x2062},
      {L"it", 0x2062},
      {L"InvisibleComma", 0x2063},
      {L"ic", 0x2063},
  };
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
      // "&amp;".
      const size_t end = filtered.find(L';', i);
      if (end == std::wstring::npos) return true;
      const std::wstring name = filtered.substr(i + 1, end - i - 1);
      char32_t shown = 0;
      if (name.empty() || name[0] != L'#') {
        const auto blank = kBlankNames.find(name);
        if (blank == kBlankNames.end()) return true;
        shown = blank->second;
      } else {
        const bool hex = name.size() > 1 && (name[1] == L'x' || name[1] == L'X');
        shown = static_cast<char32_t>(std::wcstoul(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10));
      }
      if (!mailaddin::IsBlankCharacter(shown)) return true;
      i = end;
    } else if (!mailaddin::IsBlankCharacter(c)) {
      return true;
    }
  }
  return false;
}

}  // namespace invitation_html
