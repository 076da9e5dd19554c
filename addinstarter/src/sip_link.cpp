/*
 * Sorts sip links into meeting links, other links and refused ones, and describes a link for the
 * log without its content. ParseSipLink checks length, scheme and characters before it looks at
 * the address, so its callers can pass an accepted link on as one argument. DescribeLink relies on
 * LinkScheme, which yields only a well-formed scheme.
 */
#include "addinstarter/sip_link.h"

#include <cwctype>

namespace addinstarter {

const wchar_t kMeetingSipHost[] = L"lync.parlantenmeeting.com";

namespace {

// Counts the whole link, "sip:" included.
constexpr std::size_t kMaxLinkLength = 2048;

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

bool IsControl(wchar_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool IsUnsafe(wchar_t c) {
  return c == L'"' || c == L' ' || IsControl(c) || std::iswspace(c);
}

bool IsHighSurrogate(wchar_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Refused text: an unsafe character, or a surrogate without its pair (no
// text at all, and converted to something else on its way to a child).
bool HoldsUnsafeText(const std::wstring& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (IsUnsafe(c) || IsLowSurrogate(c)) return true;
    if (IsHighSurrogate(c)) {
      if (i + 1 == text.size() || !IsLowSurrogate(text[i + 1])) return true;
      // Skips the low half of a valid pair; on the next round it would be refused as unpaired.
      ++i;
    }
  }
  return false;
}

bool AllDigits(const std::wstring& text) {
  if (text.empty()) return false;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
  }
  return true;
}

}  // namespace

SipLink ParseSipLink(const std::wstring& link) {
  SipLink result;
  if (link.size() > kMaxLinkLength || Lower(link.substr(0, 4)) != L"sip:") return result;
  if (HoldsUnsafeText(link)) return result;
  const std::wstring address = link.substr(4);
  const std::size_t at = address.rfind(L'@');
  // The text after the last @ must equal the host entirely, apart from case; a port or parameter
  // behind it makes the link kOther.
  if (at != std::wstring::npos && Lower(address.substr(at + 1)) == Lower(kMeetingSipHost)) {
    const std::wstring user = address.substr(0, at);
    // On the meeting host a bad id ends the parse here instead of falling through to kOther, so
    // 12345678, with eight digits, is not handed to Lync.
    if (!AllDigits(user) || user.size() < 9 || user.size() > 11) return result;
    result.kind = SipLinkKind::kMeeting;
    result.meetingId = user;
    return result;
  }
  result.kind = SipLinkKind::kOther;
  return result;
}

std::wstring LinkScheme(const std::wstring& link) {
  constexpr std::size_t kMaxSchemeLength = 32;
  const std::size_t colon = link.find(L':');
  if (colon == 0 || colon == std::wstring::npos || colon > kMaxSchemeLength) return std::wstring();
  for (std::size_t i = 0; i < colon; ++i) {
    const wchar_t c = link[i];
    const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    const bool other = (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
    // The first character must be a letter: "sip:1" gives "sip", while "1a:x" gives empty text.
    if (!letter && (i == 0 || !other)) return std::wstring();
  }
  return link.substr(0, colon);
}

std::wstring DescribeLink(const std::wstring& link) {
  const std::wstring scheme = LinkScheme(link);
  return L"scheme " + (scheme.empty() ? std::wstring(L"(none)") : scheme) + L", " +
         std::to_wstring(link.size()) + L" characters";
}

}  // namespace addinstarter
