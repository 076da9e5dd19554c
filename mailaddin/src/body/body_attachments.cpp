/*
 * Moves attachments that lie within a range of an appointment's body to the start of that range.
 * Init reads the attachments and their positions into two parallel vectors and moves them at once;
 * Uninit drops them.
 */
#include "mailaddin/body/body_attachments.h"

#include "mailaddin/startup/dispatch_calls.h"
#include "mailaddin/startup/host_dispids.h"
#include "office/outlook_members.h"
#include "wlog/wlog.h"

namespace {}  // namespace

CBodyAttachments::~CBodyAttachments() {
  Uninit();
}

BOOL CBodyAttachments::Init(IDispatch* item, long start, long end) {
  item_ = item;
  attachments_.clear();
  positions_.clear();
  start_ = start;
  end_ = end;
  if (item == nullptr) return FALSE;

  const dispatch_calls::Object attachments =
      dispatch_calls::GetObject(item, host_ids::Appointment(), outlook::member::kAttachments);
  long total = 0;
  if (!attachments ||
      !dispatch_calls::GetLong(attachments.Get(), host_ids::Attachments(), outlook::member::kCount, &total)) {
    WLOG(0) << L"cannot read the attachments";
    return FALSE;
  }
  for (long i = 1; i <= total; ++i) {  // the collection counts from 1
    const dispatch_calls::Object attachment = dispatch_calls::GetObject(
        attachments.Get(), host_ids::Attachments(), outlook::member::kItem, {_variant_t(i)});
    long at = 0;
    // An unreadable attachment is left out of both vectors, so that one index means the same
    // attachment in each.
    if (!attachment ||
        !dispatch_calls::GetLong(attachment.Get(), host_ids::Attachment(), outlook::member::kPosition, &at))
      continue;
    attachments_.push_back(attachment);
    positions_.push_back(at);
  }
  // The member start_ is passed by reference and comes back advanced past the attachments handled.
  UpdateMineField(start_, end_);
  return TRUE;
}

void CBodyAttachments::Uninit() {
  attachments_.clear();
  positions_.clear();
  item_.Reset();
}

void CBodyAttachments::UpdateMineField(long& start, long end) {
  // The field is the inserted text as it was given, however far start moves.
  const long fieldStart = start;
  for (size_t i = 0; i < attachments_.size(); ++i) {
    const long position = positions_[i];
    // The start is exclusive and the end inclusive. With start 10, end 20 and positions 5, 12, 20
    // and 25, the second moves to 10 and the third to 11, and start ends at 12.
    if (position <= fieldStart || position > end) continue;
    if (dispatch_calls::PutLong(attachments_[i].Get(), host_ids::Attachment(), outlook::member::kPosition,
                                start)) {
      positions_[i] = start;
    } else {
      WLOG(0) << L"cannot move an attachment";
    }
    ++start;
  }
}

BOOL CBodyAttachments::GetAttachmentPos(std::vector<long>& positions) const {
  positions = positions_;
  return TRUE;
}
