// The SMTP addresses found for one person (the appointment's owner, or an
// invitee known by an Exchange name), in the order they were found.
//
// The list never holds an empty entry, an entry without '@', or two entries
// that differ only in letter case. Nothing here needs windows.h.
#pragma once

#include <string>
#include <vector>

namespace mailaddin {

using SmtpAddressList = std::vector<std::wstring>;

// Appends `address` unless it is empty, has no '@', or equals (without
// regard to ASCII letter case) an address already in `list`.
void AppendSmtp(const std::wstring& address, SmtpAddressList& list);

// The address of an SMTP proxy address ("SMTP:ann@example.com" for the
// primary address, "smtp:..." for an alias): the text after the first ':'.
// Proxy addresses of every other type (X500, SIP, X400, ...) name no mail
// address of the person and give an empty text, as does a text without ':'.
std::wstring StripAddressPrefix(const std::wstring& proxyAddress);

// Equal without regard to ASCII letter case.
bool EqualsNoCase(const std::wstring& a, const std::wstring& b);

}  // namespace mailaddin
