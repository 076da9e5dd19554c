// CBody: the invitation segment in one appointment's body. It chooses the
// editor for the item (plain text or Word) and applies the commit rule; it
// keeps nothing between calls: the caller holds the segment identifier and
// passes it back every time.
//
// The user's own text around the invitation is never given up: when the
// segment named by the identifier cannot be found, the body stays as it is
// and a new invitation is added where one is needed; when it stands more
// than once and no copy is known to be ours, nothing is added or removed.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <memory>

#include "brm/text/cstring.h"
#include "mailaddin/body/body_segment.h"

// The user options that decide how the invitation is written.
struct BodyOptions {
  bool forcePlaintext = false;         // always edit the body as plain text
  bool putInvitationAtTheTop = false;  // a new invitation goes to the head of the body
};

class CBody {
 public:
  using Text = Brm::CStringT<wchar_t>;

  // `item` is asked for the appointment; without one there is no editor
  // and every operation gives 0, FALSE or E_FAIL.
  CBody(IUnknown* item, const BodyOptions& options);
  virtual ~CBody();
  CBody(const CBody&) = delete;
  CBody& operator=(const CBody&) = delete;

  // The commit rule: a non-empty segment, or an empty old identifier, is
  // written (UpdateSegment); an empty segment with an identifier removes the
  // segment. True when a new identifier is reported in `newSegId` (never
  // after a removal, nor for an invitation that shows no text, which leaves
  // the body as it was: IsInvitationWithoutText).
  bool CommitSegment(const Text& segment, const Text& oldSegId, BOOL isClientSchedule, Text& newSegId);

  int AppendSegment(const Text& segment, Text& segId);
  int AppendSegmentToHead(const Text& segment, Text& segId);
  // Writes the segment where the identifier names one, else adds it (see
  // the class comment); `segId` becomes the new identifier when one is
  // ready. Returns the last editor step's result.
  int UpdateSegment(const Text& segment, Text& segId, BOOL isClientSchedule);
  // Removes the segment named by `segId` and clears `segId`; a segment
  // that cannot be found is left, with the whole body, as it is (0).
  int RemoveSegment(Text& segId);
  BOOL CanIdentifySegment(const Text& segId);
  BOOL IsInviteChanged(const Text& segId, const Text& newSegment);
  HRESULT CopyAllContentToClipboard();
  HRESULT CopyKivoSegmentToClipboard(const Text& segId);
  // After a commit that reported nothing: whether the invitation showed no
  // text, so that it was not written.
  bool IsInvitationWithoutText() const;

  // Which editor was chosen, for the log and for tests.
  bool HasEditor() const { return editor_ != nullptr; }
  bool IsWordEditorChosen() const { return usesWord_; }

 private:
  void ChooseEditor(const BodyOptions& options);

  Microsoft::WRL::ComPtr<IDispatch> item_;  // the appointment
  std::unique_ptr<CBodySegment> editor_;
  bool putInvitationAtTheTop_ = false;
  bool usesWord_ = false;
};
