/*
 * Collects an Outlook item's attachments through late-bound calls and pulls those lying inside an
 * inserted stretch of text to its start. Init fills two lists that run in step, attachments and
 * their positions, then hands over to UpdateMineField, which moves them. The positions given out
 * later come from that record, not from the item.
 */
#include "mailaddin/body_attachments.h"

#include "office/outlook_members.h"
#include "platform/late_bound.h"
#include "wlog/wlog.h"

namespace {
platform::DispIdCache g_appointmentIds;
platform::DispIdCache g_attachmentsIds;
platform::DispIdCache g_attachmentIds;

// Converts into a copy, so the caller's variant keeps its type; on failure `out` is left as it
// was.
bool ReadLong(const _variant_t& value, long* out) {
  _variant_t copy;
  if (FAILED(::VariantChangeType(&copy, const_cast<_variant_t*>(&value), 0, VT_I4))) return false;
  *out = copy.lVal;
  return true;
}
}  // namespace

CBodyAttachments::~CBodyAttachments() {
  Uninit();
}

// The lists are emptied first, so every FALSE leaves none behind. An attachment that cannot be
// read is skipped without failing the call.
BOOL CBodyAttachments::Init(IDispatch* item, long start, long end) {
  item_ = item;
  attachments_.clear();
  positions_.clear();
  start_ = start;
  end_ = end;
  if (item == nullptr) return FALSE;

  _variant_t collection;
  if (!platform::LateBound(item, g_appointmentIds).Get(outlook::member::kAttachments, &collection) ||
      collection.vt != VT_DISPATCH || collection.pdispVal == nullptr) {
    WLOG(0) << L"cannot read the attachments";
    return FALSE;
  }
  platform::LateBound attachments(collection.pdispVal, g_attachmentsIds);
  _variant_t count;
  long total = 0;
  if (!attachments.Get(outlook::member::kCount, &count) || !ReadLong(count, &total)) return FALSE;
  // Index 0 yields none; the collection counts from 1.
  for (long i = 0; i <= total; ++i) {
    _variant_t attachment;
    if (!attachments.Get(outlook::member::kItem, {_variant_t(i)}, &attachment) ||
        attachment.vt != VT_DISPATCH || attachment.pdispVal == nullptr)
      continue;
    _variant_t position;
    long at = 0;
    if (!platform::LateBound(attachment.pdispVal, g_attachmentIds)
             .Get(outlook::member::kPosition, &position) ||
        !ReadLong(position, &at))
      continue;
    // Both lists grow together, and only once the position is known, because UpdateMineField pairs
    // them by index.
    attachments_.emplace_back(attachment.pdispVal);
    positions_.push_back(at);
  }
  // start_ goes by reference and comes back raised by one for each attachment found in the field.
  UpdateMineField(start_, end_);
  return TRUE;
}

void CBodyAttachments::Uninit() {
  attachments_.clear();
  positions_.clear();
  item_.Reset();
}

// With start 10, end 50 and positions 12, 30 and 60, the first goes to 10, the second to 11, the
// third stays, and start ends at 12.
void CBodyAttachments::UpdateMineField(long& start, long end) {
  // The field is the inserted text as it was given, however far start moves.
  const long fieldStart = start;
  for (size_t i = 0; i < attachments_.size(); ++i) {
    const long position = positions_[i];
    if (position <= fieldStart || position > end) continue;
    platform::LateBound attachment(attachments_[i].Get(), g_attachmentIds);
    if (attachment.Put(outlook::member::kPosition, _variant_t(start))) {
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
