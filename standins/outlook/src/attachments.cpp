/*
 * Lets an add-in count an appointment's attachments, pick one and read or set its position. Item
 * makes a CAttachment from the shared state and an index, and each call on that object looks the
 * entry up again. The index is a place, not an identity: if the list changes, a kept object speaks
 * for whatever entry now stands there.
 */
#include "attachments.h"

#include "recipients.h"

namespace {
enum : DISPID { kCount = 1, kItem, kPosition, kDisplayName };
}  // namespace

CAttachments::CAttachments(std::shared_ptr<AppointmentState> item)
    : CHostObject({{L"Count", kCount}, {L"Item", kItem}}), item_(std::move(item)) {}

HRESULT CAttachments::InvokeMember(DISPID id, WORD, const CDispatchArgs& args, VARIANT* result) {
  switch (id) {
    case kCount:
      SetResultLong(result, static_cast<long>(item_->attachments.size()));
      return S_OK;
    case kItem: {
      size_t index = 0;
      if (!CollectionIndex(args, item_->attachments.size(), &index)) return DISP_E_BADINDEX;
      auto attachment = MakeHostObject<CAttachment>(item_, index);
      SetResultDispatch(result, attachment->AsDispatch());
      return S_OK;
    }
  }
  return DISP_E_MEMBERNOTFOUND;
}

CAttachment::CAttachment(std::shared_ptr<AppointmentState> item, size_t index)
    : CHostObject({{L"Position", kPosition}, {L"DisplayName", kDisplayName}}),
      item_(std::move(item)),
      index_(index) {}

HRESULT CAttachment::InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) {
  // The list may have shrunk since this object was made: with index 2 and two entries left, 2 >= 2
  // fails here instead of reading past the end.
  if (index_ >= item_->attachments.size()) return E_FAIL;
  AttachmentState& attachment = item_->attachments[index_];
  switch (id) {
    case kPosition:
      // Writes straight into the shared state, so other objects for this entry read the new
      // position at once.
      if (IsPut(flags)) return args.GetPutLong(&attachment.position) ? S_OK : DISP_E_TYPEMISMATCH;
      SetResultLong(result, attachment.position);
      return S_OK;
    case kDisplayName:
      SetResultText(result, attachment.name);
      return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}
