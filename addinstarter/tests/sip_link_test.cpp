// "sip:" links as Windows hands them to the handler: meeting addresses as a
// whole, everything else Lync's, and links refused that could break out of
// a child's quotes.
#include <gtest/gtest.h>

#include <string>

#include "addinstarter/sip_link.h"

namespace addinstarter {
namespace {

TEST(ParseSipLink, SortsLinks) {
  const struct {
    std::wstring link;
    SipLinkKind kind;
    const wchar_t* meetingId;
  } kCases[] = {
      {L"sip:123456789@lync.parlantenmeeting.com", SipLinkKind::kMeeting, L"123456789"},
      {L"SIP:12345678901@LYNC.ParlantenMeeting.com", SipLinkKind::kMeeting, L"12345678901"},
      {L"sip:someone@example.com", SipLinkKind::kOther, L""},
      {L"sip:123456789@lync.parlantenmeeting.com.evil.example", SipLinkKind::kOther, L""},
      {L"sip:123456789@lync.parlantenmeeting.com;transport=tls", SipLinkKind::kOther, L""},
      // Addressed to the meeting host, but no meeting id.
      {L"sip:12345678@lync.parlantenmeeting.com", SipLinkKind::kRefused, L""},
      {L"sip:123456789012@lync.parlantenmeeting.com", SipLinkKind::kRefused, L""},
      {L"sip:12345678a@lync.parlantenmeeting.com", SipLinkKind::kRefused, L""},
      {L"sip:x/OutlookPluginUninstall@lync.parlantenmeeting.com", SipLinkKind::kRefused, L""},
      {L"sip:@lync.parlantenmeeting.com", SipLinkKind::kRefused, L""},
      {L"sip:a@b@lync.parlantenmeeting.com", SipLinkKind::kRefused, L""},
      // Text that could leave the quotes of a child's command line.
      {L"sip:a\"b@example.com", SipLinkKind::kRefused, L""},
      {L"sip:a b@example.com", SipLinkKind::kRefused, L""},
      {L"sip:a\tb", SipLinkKind::kRefused, L""},
      {L"sip:a\nb", SipLinkKind::kRefused, L""},
      {L"sip:a\u3000b", SipLinkKind::kRefused, L""},
      // C1 control characters, and UTF-16 that is no text: a surrogate
      // without its pair, or a pair in the wrong order.
      {L"sip:a\u0080b@example.com", SipLinkKind::kRefused, L""},
      {L"sip:a\u0085b@example.com", SipLinkKind::kRefused, L""},
      {L"sip:a\u009bb@example.com", SipLinkKind::kRefused, L""},
      {L"sip:a\u009f", SipLinkKind::kRefused, L""},
      {std::wstring(L"sip:a") + wchar_t(0xD83D) + L"@example.com", SipLinkKind::kRefused, L""},
      {std::wstring(L"sip:a@example.com") + wchar_t(0xD83D), SipLinkKind::kRefused, L""},
      {std::wstring(L"sip:a") + wchar_t(0xDE00) + L"@example.com", SipLinkKind::kRefused, L""},
      {std::wstring(L"sip:a") + wchar_t(0xDE00) + wchar_t(0xD83D) + L"@example.com", SipLinkKind::kRefused,
       L""},
      // Letters beyond Latin-1 and a whole pair are text like any other.
      {std::wstring(L"sip:a") + wchar_t(0xD83D) + wchar_t(0xDE00) + L"@example.com", SipLinkKind::kOther,
       L""},
      {L"sip:\u00e9l\u00e8ve@example.com", SipLinkKind::kOther, L""},
      {L"sips:a@example.com", SipLinkKind::kRefused, L""},
      {L"si", SipLinkKind::kRefused, L""},
      {L"", SipLinkKind::kRefused, L""},
      {L"sip:" + std::wstring(2044, L'a'), SipLinkKind::kOther, L""},
      {L"sip:" + std::wstring(2045, L'a'), SipLinkKind::kRefused, L""},
  };
  for (const auto& c : kCases) {
    const SipLink parsed = ParseSipLink(c.link);
    EXPECT_EQ(parsed.kind, c.kind) << c.link.substr(0, 80);
    EXPECT_EQ(parsed.meetingId, c.meetingId) << c.link.substr(0, 80);
  }
}

TEST(LinkScheme, GivesTheSchemeAndNothingElse) {
  const struct {
    std::wstring link;
    std::wstring scheme;
  } kCases[] = {
      {L"sip:123456789@lync.parlantenmeeting.com", L"sip"},
      {L"SIP:a b@example.com", L"SIP"},
      {L"sips:a@example.com", L"sips"},
      {L"ms-settings+x.1:y", L"ms-settings+x.1"},
      {L"sip", L""},
      {L":sip", L""},
      {L"1sip:a", L""},
      {L"s\u202eip:a", L""},
      {L"si p:a", L""},
      {L"\"sip:a", L""},
      {std::wstring(32, L'a') + L":x", std::wstring(32, L'a')},
      {std::wstring(33, L'a') + L":x", L""},
      {L"", L""},
  };
  for (const auto& c : kCases) EXPECT_EQ(LinkScheme(c.link), c.scheme) << c.link;
}

}  // namespace
}  // namespace addinstarter
