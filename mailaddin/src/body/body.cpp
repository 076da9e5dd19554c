/*
 * Maintains one invitation segment in an appointment's body through an editor chosen once, at
 * construction: Word's where the inspector uses it, else the native one. The caller keeps the
 * segment's id between calls. CommitSegment chooses between updating and removing; the update
 * finds the segment by its id, or adds it when the id is empty, and reads the new id back from the
 * editor. Without an item there is no editor, and the body is left alone.
 */
#include "mailaddin/body/body.h"

#include "mailaddin/body/native_editor.h"
#include "mailaddin/body/word_editor.h"
#include "mailaddin/startup/host_dispids.h"
#include "office/outlook_interfaces.h"
#include "office/outlook_members.h"
#include "platform/late_bound.h"
#include "wlog/wlog.h"

namespace {}  // namespace

CBody::CBody(IUnknown* item, const BodyOptions& options)
    : putInvitationAtTheTop_(options.putInvitationAtTheTop) {
  WLOG(2) << L"CBody::CBody";
  Microsoft::WRL::ComPtr<outlook::_AppointmentItem> appointment;
  // A null object, or one that is not an appointment, leaves the item empty, and ChooseEditor then
  // creates no editor.
  if (item != nullptr &&
      SUCCEEDED(item->QueryInterface(__uuidof(outlook::_AppointmentItem),
                                     reinterpret_cast<void**>(appointment.GetAddressOf())))) {
    item_ = appointment;
  }
  ChooseEditor(options);
}

CBody::~CBody() = default;

void CBody::ChooseEditor(const BodyOptions& options) {
  if (!item_) {
    WLOG(0) << L"m_spItem is null";
    return;
  }
  // Tested before the inspector is requested, so plain text never depends on Word or on a window.
  if (options.forcePlaintext) {
    editor_ = std::make_unique<CNativeEditor>(item_.Get());
    return;
  }
  _variant_t inspector;
  platform::LateBound(item_.Get(), host_ids::Appointment())
      .Call(outlook::member::kGetInspector, {}, &inspector);
  if (inspector.vt != VT_DISPATCH || inspector.pdispVal == nullptr) {
    WLOG(2) << L"spInspector is null";
    editor_ = std::make_unique<CNativeEditor>(item_.Get());
    return;
  }
  if (CWordEditor::IsWordEditor(inspector.pdispVal)) {
    editor_ = std::make_unique<CWordEditor>(inspector.pdispVal);
    usesWord_ = true;
    return;
  }
  editor_ = std::make_unique<CNativeEditor>(item_.Get());
}

// Empty text with an old id means removal; every other combination goes to UpdateSegment. The
// return value is true only when there is an id to keep, so a successful removal also gives false.
// On false newSegId is not written, and oldSegId never changes because the work is done on a copy.
bool CBody::CommitSegment(const Text& segment, const Text& oldSegId, BOOL isClientSchedule, Text& newSegId) {
  CAutoFunTrace trace(L"CBody::CommitSegment");
  Text segId = oldSegId;
  if (!segment.IsEmpty() || oldSegId.IsEmpty()) {
    UpdateSegment(segment, segId, isClientSchedule);
    if (segId.IsEmpty() || IsInvitationWithoutText()) return false;
    newSegId = segId;
    return true;
  }
  RemoveSegment(segId);
  return false;
}

int CBody::AppendSegment(const Text& segment, Text& segId) {
  CAutoFunTrace trace(L"CBody::AppendSegment");
  if (!editor_) return 0;
  editor_->Append(segment);
  return editor_->GetID(segId);
}

int CBody::AppendSegmentToHead(const Text& segment, Text& segId) {
  CAutoFunTrace trace(L"CBody::AppendSegmentToHead");
  if (!editor_) return 0;
  editor_->AppendToHead(segment);
  return editor_->GetID(segId);
}

int CBody::UpdateSegment(const Text& segment, Text& segId, BOOL isClientSchedule) {
  CAutoFunTrace trace(L"CBody::UpdateSegment");
  if (!editor_) return 0;
  if (segId.IsEmpty())
    return putInvitationAtTheTop_ ? AppendSegmentToHead(segment, segId) : AppendSegment(segment, segId);

  if (!editor_->Init(segId)) {
    if (editor_->IsSegmentAmbiguous()) {
      // The invitation stands more than once and none of the copies is known
      // to be ours: adding another would only grow the body at every commit.
      WLOG(1) << L"segment stands more than once; the body is kept as it is";
      // The id stays as it was, so CommitSegment can still hand the old one back to its caller.
      return 0;
    }
    // The segment is gone or was edited beyond recognition. Whatever stands
    // in the body now may be the user's: it stays, and the new invitation is
    // added beside it when there is a new one to add.
    if (isClientSchedule) {
      WLOG(2) << L"segment not found in a client-scheduled item; the body is kept";
      // Goes to the end whatever putInvitationAtTheTop_ says, and without comparing the texts
      // first.
      return AppendSegment(segment, segId);
    }
    editor_->Init(segId);
    // Only an invitation that differs is added; otherwise the body stays as it is and 0 is
    // returned.
    if (editor_->IsInviteChanged(segment)) return AppendSegmentToHead(segment, segId);
    return 0;
  }
  const int result = editor_->Update(segment);
  // The id is read anew only after a result of 1; after any other the caller keeps the old one.
  if (result == 1) editor_->GetID(segId);
  return result;
}

int CBody::RemoveSegment(Text& segId) {
  CAutoFunTrace trace(L"CBody::RemoveSegment");
  if (!editor_) return 0;
  if (!editor_->Init(segId)) {
    // What is left of an invitation that cannot be found stays where it is,
    // with the user's text around it.
    WLOG(1) << (editor_->IsSegmentAmbiguous() ? L"segment stands more than once; nothing removed"
                                              : L"segment not found; nothing removed");
    return 0;
  }
  const int result = editor_->Remove();
  // Emptied only once the editor reports the removal, so after a failure the caller still holds
  // the id.
  if (result == 1) segId.Empty();
  return result;
}

BOOL CBody::CanIdentifySegment(const Text& segId) {
  CAutoFunTrace trace(L"CBody::CanIdentifySegment");
  if (!editor_ || !editor_->Init(segId)) return FALSE;
  // Takes the id the editor reports, so that the caller's own is not overwritten by a mere query.
  Text scratch;
  return editor_->GetID(scratch);
}

BOOL CBody::IsInviteChanged(const Text& segId, const Text& newSegment) {
  CAutoFunTrace trace(L"CBody::IsInviteChanged");
  if (!editor_) return FALSE;
  // The lookup's result is not a condition here: the editor compares even when the segment was not
  // found.
  editor_->Init(segId);
  return editor_->IsInviteChanged(newSegment);
}

bool CBody::IsInvitationWithoutText() const {
  return editor_ && editor_->IsInvitationWithoutText();
}

HRESULT CBody::CopyAllContentToClipboard() {
  CAutoFunTrace trace(L"CBody::CopyAllContentToClipboard");
  return editor_ && editor_->CopyAllContentToClipboard() ? S_OK : E_FAIL;
}

HRESULT CBody::CopyKivoSegmentToClipboard(const Text& segId) {
  CAutoFunTrace trace(L"CBody::CopyKivoSegmentToClipboard");
  return editor_ && editor_->CopyKivoSegmentToClipboard(segId) ? S_OK : E_FAIL;
}
