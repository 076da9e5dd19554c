#include "mailaddin/exchange/smtp_address_list.h"

#include <algorithm>

#include "wlog/wlog.h"

namespace mailaddin {

namespace {

wchar_t AsciiLower(wchar_t c) {
  return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

}  // namespace

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

void AppendSmtp(const std::wstring& address, SmtpAddressList& list) {
  if (address.empty() || address.find(L'@') == std::wstring::npos) return;
  for (const std::wstring& known : list) {
    if (EqualsNoCase(known, address)) return;
  }
  WLOG(2) << L"AppendSmtp " << address;
  list.push_back(address);
}

std::wstring StripAddressPrefix(const std::wstring& proxyAddress) {
  const std::size_t colon = proxyAddress.find(L':');
  if (colon == std::wstring::npos) return std::wstring();
  // Only the SMTP type names a mail address; a SIP address may hold an '@'
  // that is no mailbox of the person at all.
  if (!EqualsNoCase(proxyAddress.substr(0, colon), L"smtp")) return std::wstring();
  return proxyAddress.substr(colon + 1);
}

}  // namespace mailaddin
