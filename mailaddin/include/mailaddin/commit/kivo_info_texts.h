// The values the scheduler proxy keeps on an appointment and the JSON texts
// it composes for the scheduling component and the appointment service.
#pragma once

#include <json/value.h>

#include <string>
#include <string_view>

namespace mailaddin {

// Named values on the appointment (all wide text). The link's name is spelled
// so on every item that carries one.
constexpr wchar_t kMeetingKeyValue[] = L"pmMeetingKey";
constexpr wchar_t kKivoInfoValue[] = L"pmInfo";
constexpr wchar_t kMeetingLinkValue[] = L"pmMeeingLink";
// Read only: set on a meeting the client scheduled itself.
constexpr wchar_t kClientSourceValue[] = L"kSrc";
// Read only, as the fallback for the invitation language.
constexpr wchar_t kInvitationLanguageValue[] = L"kivoInvitationLanguage";

// {"meetingKey": key} for a held key, the JSON null value without one;
// compact form.
std::wstring ComposeKivoInfo(const std::wstring& meetingKey);

// The appointment information with "owner" (the owner JSON) and "invitees"
// added, each only when it parses as an array or null ("invitees" only for a
// non-empty text). Without an owner, or when the information does not
// parse, the information unchanged.
std::wstring ComposeApptInfo(const std::wstring& apptInfo, const std::wstring& owner,
                             const std::wstring& invitees);

// {"txt": text, "html": html}; "html" only when it is not empty. Viewed
// where the record holds them, whole: an invitation may run to megabytes,
// and a NUL in it is the client's text, dropped with the other control
// characters when the invitation is written, not its end.
std::wstring ComposeInvitationSegment(std::wstring_view text, std::wstring_view html);

// The meeting as the invitation now describes it, recorded into the stored
// meeting information without control characters.
struct CommittedMeeting {
  std::wstring invitationLanguage;
  std::wstring startTime;  // seconds since 1970-01-01 UTC, decimal
  std::wstring duration;   // minutes, decimal
  std::wstring topic;
};
void RecordCommittedMeeting(const CommittedMeeting& meeting, Json::Value* kivoInfo);

// Copies every member of the segment identifier into the stored meeting
// information, replacing members of the same name. False (nothing copied)
// when the identifier does not parse as an object.
bool MergeSegmentIdentifier(const std::wstring& segmentId, Json::Value* kivoInfo);

}  // namespace mailaddin
