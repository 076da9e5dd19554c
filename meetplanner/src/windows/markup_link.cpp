#include "meetplanner/windows/markup_link.h"

#include "duilib/controls/link_opener.h"
#include "wlog/wlog.h"

std::wstring SafeLinkTarget(const Brm::CStringT<wchar_t>& link, const wchar_t* where) {
  const std::wstring text(link.c_str());
  if (text.empty()) return text;
  // The inline markup opens and closes tags with braces and angle brackets,
  // so a link holding one would end its own tag; the opener's check refuses
  // white space as well.
  if (text.find_first_of(L"{}<>") != std::wstring::npos || !DuiLib::IsOpenableWebLink(text.c_str())) {
    WLOG(1) << L"a " << where << L" link that is no plain web link was left out";
    return std::wstring();
  }
  return text;
}
