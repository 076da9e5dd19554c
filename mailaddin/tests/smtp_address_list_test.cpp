// The owner's and invitees' address lists: SMTP addresses only, each once
// whatever its letter case, in the order found.
#include "mailaddin/exchange/smtp_address_list.h"

#include <gtest/gtest.h>

namespace {

using mailaddin::AppendSmtp;
using mailaddin::SmtpAddressList;
using mailaddin::StripAddressPrefix;

TEST(SmtpAddressListTest, KeepsMailAddressesOnceInTheOrderFound) {
  SmtpAddressList list;
  for (const wchar_t* address :
       {L"ann@example.com", L"", L"no-at-sign", L"ANN@Example.COM", L"a.lee@example.com", L"ann@example.com"})
    AppendSmtp(address, list);
  EXPECT_EQ(list, (SmtpAddressList{L"ann@example.com", L"a.lee@example.com"}));
}

TEST(SmtpAddressListTest, OnlySmtpProxyAddressesGiveAnAddress) {
  // SmTp:x@y shows that the prefix matches in any letter case, while smtpx: shows that the colon
  // must follow it directly. A bare address without a prefix gives empty text, just as a prefix
  // with nothing after it does.
  struct Case {
    const wchar_t* proxy;
    const wchar_t* address;
  } cases[] = {
      {L"SMTP:ann@example.com", L"ann@example.com"},
      {L"smtp:a.lee@example.com", L"a.lee@example.com"},
      {L"SmTp:x@y", L"x@y"},
      {L"sip:ann@example.com", L""},
      {L"X500:/o=Org/ou=Admin/cn=Recipients/cn=ann", L""},
      {L"X400:c=US;a= ;p=Org;o=Exchange;s=Lee;g=Ann;", L""},
      {L"ann@example.com", L""},
      {L"", L""},
      {L"SMTP:", L""},
      {L"smtpx:ann@example.com", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StripAddressPrefix(c.proxy), c.address) << c.proxy;
  }
}

}  // namespace
