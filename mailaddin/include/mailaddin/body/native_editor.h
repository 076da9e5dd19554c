// CNativeEditor: the invitation segment in the item's plain Body text. The
// segment carries no marker: its identifier {"txt": text, "txtAt": start}
// holds the invitation as written and where in the body it was written, and
// the body is searched for that text (plain_segment_search.h); the position
// picks the add-in's copy when the text stands more than once. Only the one
// span found is ever replaced or deleted; the rest of the body is written
// back unchanged.
#pragma once

#include <oaidl.h>
#include <wrl/client.h>

#include <string>

#include "mailaddin/body/body_attachments.h"
#include "mailaddin/body/body_segment.h"
#include "mailaddin/body/plain_segment_search.h"

class CNativeEditor : public CBodySegment {
 public:
  // `item` is asked for the appointment.
  explicit CNativeEditor(IUnknown* item);
  ~CNativeEditor() override;

  int Append(const Text& segment) override;
  // The invitation goes to the end of the body here too: a plain body has
  // no cursor of the user's to respect, and its head is the user's text.
  int AppendToHead(const Text& segment) override;
  // TRUE when the body holds the segment the identifier names.
  BOOL Init(const Text& segId) override;
  int Update(const Text& segment) override;
  int Remove() override;
  BOOL GetID(Text& segId) override;
  void EraseAllContent() override;
  BOOL IsInviteChanged(const Text& newSegment) override;
  BOOL CopyAllContentToClipboard() override;
  // The segment's text as it stands in the body; the whole body when the
  // segment cannot be found.
  BOOL CopyKivoSegmentToClipboard(const Text& segId) override;
  BOOL IsSegmentAmbiguous() override;
  BOOL IsInvitationWithoutText() override { return withoutText_ ? TRUE : FALSE; }

  // The "txt" member of any JSON object; FALSE when segId is not JSON.
  static BOOL ParseID(const std::wstring& segId, std::wstring& text);
  // Whitespace-blind comparison of two invitation texts.
  static bool IsSameText(const std::wstring& a, const std::wstring& b);

 private:
  bool ReadBody(std::wstring* body);
  bool WriteBody(const std::wstring& body);
  // The body text that the invitation is appended to.
  bool GetContent(std::wstring* content);
  // The identifier of `text` written at `writtenAt`, the start of its
  // search form in the body.
  BOOL GenerateID(const std::wstring& text, size_t writtenAt);
  // Finds the adopted segment in `body`; its identifier text in `text`.
  plain_segment::Search IdentifySeg(const std::wstring& body, plain_segment::Span* span, std::wstring* text);
  static std::wstring GetSegmentText(const Text& segment);

  Microsoft::WRL::ComPtr<IDispatch> item_;
  std::wstring segId_;
  bool ambiguous_ = false;    // the last Init found more than one copy and none of them ours
  bool withoutText_ = false;  // the last Append or Update refused a blank invitation
  CBodyAttachments attachments_;
};
