/*
 * Presents the recipients of an appointment as three layers of dispatch objects: the collection
 * makes a recipient view, which makes an address entry view. None of them copies data. They share
 * the item's state and hold a position in its recipient list, so reads show the current state and
 * a changed Type is written straight into it.
 */
#include "recipients.h"

namespace {
// One set of ids serves the three classes, so a name they share, such as Address, has the same id
// in each.
enum : DISPID { kCount = 1, kItem, kName, kType, kSendable, kAddressEntry, kAddress };
}  // namespace

// With 3 recipients, Item(3) gives index 2, while 0 and 4 are refused. The test for i < 1 comes
// before the cast, which would turn a negative number into a huge one.
bool CollectionIndex(const CDispatchArgs& args, size_t count, size_t* index) {
  long i = 0;
  if (!args.GetLong(0, &i) || i < 1 || static_cast<size_t>(i) > count) return false;
  *index = static_cast<size_t>(i - 1);
  return true;
}

CRecipients::CRecipients(std::shared_ptr<AppointmentState> item)
    : CHostObject({{L"Count", kCount}, {L"Item", kItem}}), item_(std::move(item)) {}

HRESULT CRecipients::InvokeMember(DISPID id, WORD, const CDispatchArgs& args, VARIANT* result) {
  switch (id) {
    case kCount:
      SetResultLong(result, static_cast<long>(item_->recipients.size()));
      return S_OK;
    case kItem: {
      size_t index = 0;
      if (!CollectionIndex(args, item_->recipients.size(), &index)) return DISP_E_BADINDEX;
      // A new view is made per call, so two calls to Item(1) return different objects over the
      // same data.
      auto recipient = MakeHostObject<CRecipient>(item_, index);
      SetResultDispatch(result, recipient->AsDispatch());
      return S_OK;
    }
  }
  return DISP_E_MEMBERNOTFOUND;
}

CRecipient::CRecipient(std::shared_ptr<AppointmentState> item, size_t index)
    : CHostObject({{L"Name", kName},
                   {L"Type", kType},
                   {L"Sendable", kSendable},
                   {L"AddressEntry", kAddressEntry},
                   {L"Address", kAddress}}),
      item_(std::move(item)),
      index_(index) {}

HRESULT CRecipient::InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) {
  // The recipient may have gone since this view was made.
  if (index_ >= item_->recipients.size()) return E_FAIL;
  // A mutable reference into the item, which is how putting Type below changes the appointment
  // itself.
  RecipientState& recipient = item_->recipients[index_];
  switch (id) {
    case kName:
      SetResultText(result, recipient.name);
      return S_OK;
    case kAddress:
      SetResultText(result, recipient.address);
      return S_OK;
    case kType:
      if (IsPut(flags)) return args.GetPutLong(&recipient.type) ? S_OK : DISP_E_TYPEMISMATCH;
      SetResultLong(result, recipient.type);
      return S_OK;
    case kSendable:
      SetResultBool(result, recipient.sendable);
      return S_OK;
    case kAddressEntry: {
      if (!recipient.hasAddressEntry) {
        SetResultDispatch(result, nullptr);  // Nothing
        return S_OK;
      }
      auto entry = MakeHostObject<CAddressEntry>(item_, index_);
      SetResultDispatch(result, entry->AsDispatch());
      return S_OK;
    }
  }
  return DISP_E_MEMBERNOTFOUND;
}

CAddressEntry::CAddressEntry(std::shared_ptr<AppointmentState> item, size_t index)
    : CHostObject({{L"Type", kType}, {L"Address", kAddress}, {L"Name", kName}}),
      item_(std::move(item)),
      index_(index) {}

HRESULT CAddressEntry::InvokeMember(DISPID id, WORD, const CDispatchArgs&, VARIANT* result) {
  // The entry can outlive the recipient view that made it, so it checks the position again for
  // itself.
  if (index_ >= item_->recipients.size()) return E_FAIL;
  const RecipientState& recipient = item_->recipients[index_];
  switch (id) {
    case kType:
      SetResultText(result, recipient.addressType);
      return S_OK;
    case kAddress:
      SetResultText(result, recipient.address);
      return S_OK;
    case kName:
      SetResultText(result, recipient.name);
      return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}
