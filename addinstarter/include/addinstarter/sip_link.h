// "sip:" links as Windows hands them to the launcher. Portable: no
// windows.h.
//
// Any web page can make Windows start the handler with a link of its
// choosing, so a link is parsed, never searched: only a link that is a
// meeting address as a whole joins a meeting, and a link that could break
// out of the quotes of a child's command line is refused.
#pragma once

#include <string>

namespace addinstarter {

// The host part of a meeting address: "lync." and the meeting service's
// domain.
extern const wchar_t kMeetingSipHost[];

enum class SipLinkKind {
  kRefused,  // not a "sip:" link, or one no child program may be given
  kMeeting,  // sip:<meeting id>@<kMeetingSipHost>
  kOther,    // any other acceptable link: Lync's to handle
};

struct SipLink {
  SipLinkKind kind = SipLinkKind::kRefused;
  std::wstring meetingId;  // digits only, for kMeeting
};

// `link` is the argument without its quotes. A link is refused when it does
// not start with "sip:" (any case), is longer than 2048 characters, or holds
// a double quote, a blank, a control character (C0, DEL or C1) or a
// surrogate without its pair. It is a meeting link when
// the rest is exactly digits, '@' and kMeetingSipHost (host in any case);
// the meeting id has 9 to 11 digits. A link addressed to the meeting host
// with any other user part is refused rather than passed on.
SipLink ParseSipLink(const std::wstring& link);

// What of a link the log may show: the text before its first ':' when that
// is a URI scheme (a letter, then letters, digits, '+', '-' or '.'; at most
// 32 characters), otherwise empty. The rest of a link is a web page's to
// choose and is never logged.
std::wstring LinkScheme(const std::wstring& link);

// The link as the log and the debugger output show it: "scheme <scheme>,
// <n> characters" ("(none)" for no scheme).
std::wstring DescribeLink(const std::wstring& link);

}  // namespace addinstarter
