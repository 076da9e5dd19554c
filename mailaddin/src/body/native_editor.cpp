#include "mailaddin/body/native_editor.h"

#include <json/value.h>

#include "mailaddin/body/blank_text.h"
#include "mailaddin/body/clipboard_text.h"
#include "mailaddin/body/segment_json.h"
#include "mailaddin/startup/dispatch_calls.h"
#include "mailaddin/startup/host_dispids.h"
#include "office/outlook_interfaces.h"
#include "office/outlook_members.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

namespace {

constexpr char kPositionMember[] = "txtAt";

// Where the identifier says its invitation was written; unknown when it
// says nothing usable.
size_t WrittenAt(const std::wstring& segId) {
  Json::Value value;
  if (!winhelpers::ParseJson(segId, &value) || !value.isObject()) return plain_segment::kUnknownPosition;
  const Json::Value& at = value[kPositionMember];
  if (!at.isUInt64() || at.asUInt64() >= plain_segment::kUnknownPosition)
    return plain_segment::kUnknownPosition;
  return static_cast<size_t>(at.asUInt64());
}

// Whether `segment` is an invitation at all (a segment JSON), so that a
// blank one is an invitation without text rather than none.
bool IsSegment(const CNativeEditor::Text& segment) {
  Json::Value value;
  return mailaddin::ParseSegmentJson({segment.c_str(), segment.GetLength()}, &value);
}

size_t LeadingLineBreaks(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L"\r\n");
  return first == std::wstring::npos ? text.size() : first;
}

}  // namespace

CNativeEditor::CNativeEditor(IUnknown* item) {
  Microsoft::WRL::ComPtr<outlook::_AppointmentItem> appointment;
  if (item != nullptr &&
      SUCCEEDED(item->QueryInterface(__uuidof(outlook::_AppointmentItem),
                                     reinterpret_cast<void**>(appointment.GetAddressOf())))) {
    item_ = appointment;
  }
  attachments_.Init(item_.Get(), 0, 0);
}

CNativeEditor::~CNativeEditor() {
  attachments_.Uninit();
}

bool CNativeEditor::ReadBody(std::wstring* body) {
  return item_ && dispatch_calls::GetText(item_.Get(), host_ids::Appointment(), outlook::member::kBody, body);
}

bool CNativeEditor::WriteBody(const std::wstring& body) {
  return item_ && dispatch_calls::PutText(item_.Get(), host_ids::Appointment(), outlook::member::kBody, body);
}

bool CNativeEditor::GetContent(std::wstring* content) {
  // The Body text holds no character for an attachment (its Position lives
  // beside the text), so the text is taken whole: removing characters by
  // attachment position would remove the user's.
  return ReadBody(content);
}

std::wstring CNativeEditor::GetSegmentText(const Text& segment) {
  Json::Value value;
  std::wstring text;
  if (mailaddin::ParseSegmentJson({segment.c_str(), segment.GetLength()}, &value))
    winhelpers::ReadJsonWideString(value, "txt", &text);
  return text;
}

BOOL CNativeEditor::ParseID(const std::wstring& segId, std::wstring& text) {
  Json::Value value;
  if (!winhelpers::ParseJson(segId, &value)) return FALSE;
  text.clear();
  winhelpers::ReadJsonWideString(value, "txt", &text);
  return TRUE;
}

bool CNativeEditor::IsSameText(const std::wstring& a, const std::wstring& b) {
  return plain_segment::IsSameText(a, b);
}

BOOL CNativeEditor::GenerateID(const std::wstring& text, size_t writtenAt) {
  Json::Value id(Json::objectValue);
  id["txt"] = winhelpers::JsonString(text);
  id[kPositionMember] = static_cast<Json::UInt64>(writtenAt);
  segId_ = winhelpers::WriteCompactWideJson(id);
  return TRUE;
}

plain_segment::Search CNativeEditor::IdentifySeg(const std::wstring& body, plain_segment::Span* span,
                                                 std::wstring* text) {
  if (!item_ || !ParseID(segId_, *text)) return plain_segment::Search::kAbsent;
  return plain_segment::LocateSegment(body, *text, WrittenAt(segId_), span);
}

int CNativeEditor::Append(const Text& segment) {
  CAutoFunTrace trace(L"CNativeEditor::Append");
  std::wstring content;
  if (!GetContent(&content)) return FALSE;
  const std::wstring text = GetSegmentText(segment);
  // Nothing to show: no empty segment is written or recorded.
  withoutText_ = false;
  if (mailaddin::IsBlankText(text)) {
    withoutText_ = IsSegment(segment);
    return FALSE;
  }
  // Written with CR LF line breaks, the form in which it is searched later.
  const std::wstring written = plain_segment::NormalizeLineBreaks(text);
  const size_t writtenAt = content.size() + LeadingLineBreaks(written);
  long start = static_cast<long>(content.size());
  content += written;
  const long end = static_cast<long>(content.size());
  if (!written.empty() && !WriteBody(content)) return FALSE;
  attachments_.UpdateMineField(start, end);
  return GenerateID(text, writtenAt);
}

int CNativeEditor::AppendToHead(const Text& segment) {
  return Append(segment);
}

BOOL CNativeEditor::Init(const Text& segId) {
  segId_.assign(segId.c_str(), segId.GetLength());
  ambiguous_ = false;
  std::wstring body, text;
  plain_segment::Span span;
  if (!ReadBody(&body)) return FALSE;
  const plain_segment::Search found = IdentifySeg(body, &span, &text);
  ambiguous_ = found == plain_segment::Search::kAmbiguous;
  return found == plain_segment::Search::kFound ? TRUE : FALSE;
}

int CNativeEditor::Update(const Text& segment) {
  CAutoFunTrace trace(L"CNativeEditor::Update");
  std::wstring body, oldText;
  plain_segment::Span span;
  if (!ReadBody(&body) || IdentifySeg(body, &span, &oldText) != plain_segment::Search::kFound) return 0;
  const std::wstring text = GetSegmentText(segment);
  withoutText_ = false;
  if (mailaddin::IsBlankText(text)) {
    withoutText_ = IsSegment(segment);
    return 0;
  }
  if (IsSameText(body.substr(span.start, span.end - span.start), text)) {
    // Nothing is written; the identifier keeps its text and learns where it
    // stands now, so that a copy the user pastes later is told from it.
    Json::Value id;
    if (winhelpers::ParseJson(segId_, &id) && id.isObject()) {
      id[kPositionMember] = static_cast<Json::UInt64>(span.start);
      segId_ = winhelpers::WriteCompactWideJson(id);
    }
    return 1;
  }
  // Exactly the one span found is replaced; the line breaks around it, like
  // the rest of the body, stay as they are.
  if (!WriteBody(plain_segment::ReplaceSpan(body, span, plain_segment::SearchForm(text)))) return 0;
  return GenerateID(text, span.start);
}

int CNativeEditor::Remove() {
  CAutoFunTrace trace(L"CNativeEditor::Remove");
  std::wstring body, text;
  plain_segment::Span span;
  if (!ReadBody(&body) || IdentifySeg(body, &span, &text) != plain_segment::Search::kFound) return 0;
  span = plain_segment::WidenOverOwnLineBreaks(body, text, span);
  return WriteBody(plain_segment::ReplaceSpan(body, span, std::wstring())) ? 1 : 0;
}

BOOL CNativeEditor::GetID(Text& segId) {
  if (segId_.empty()) return FALSE;
  segId = segId_;
  return TRUE;
}

void CNativeEditor::EraseAllContent() {
  WriteBody(std::wstring());
}

BOOL CNativeEditor::IsSegmentAmbiguous() {
  return ambiguous_ ? TRUE : FALSE;
}

BOOL CNativeEditor::IsInviteChanged(const Text& newSegment) {
  std::wstring body, text;
  plain_segment::Span span;
  if (!ReadBody(&body) || IdentifySeg(body, &span, &text) != plain_segment::Search::kFound) return TRUE;
  return IsSameText(body.substr(span.start, span.end - span.start), GetSegmentText(newSegment)) ? FALSE
                                                                                                : TRUE;
}

BOOL CNativeEditor::CopyAllContentToClipboard() {
  std::wstring body;
  return ReadBody(&body) && PutTextOnClipboard(body) ? TRUE : FALSE;
}

BOOL CNativeEditor::CopyKivoSegmentToClipboard(const Text& segId) {
  segId_.assign(segId.c_str(), segId.GetLength());
  std::wstring body, text;
  plain_segment::Span span;
  if (!ReadBody(&body)) return FALSE;
  if (IdentifySeg(body, &span, &text) != plain_segment::Search::kFound)
    return PutTextOnClipboard(body) ? TRUE : FALSE;
  return PutTextOnClipboard(body.substr(span.start, span.end - span.start)) ? TRUE : FALSE;
}
