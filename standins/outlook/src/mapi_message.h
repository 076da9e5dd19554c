// The MAPI message behind an appointment's MAPIOBJECT (IMessage).
//
// Served: GetIDsFromNames for string names of PS_PUBLIC_STRINGS (ids are
// kept host-wide, made with MAPI_CREATE); OpenProperty of a PT_UNICODE
// named property as an IStream (MAPI_CREATE starts it empty, MAPI_MODIFY
// allows writing; the stream's Commit puts its text into the message);
// GetProps of those properties and of PR_STORE_ENTRYID; DeleteProps; and
// SaveChanges, which makes the message's properties the item's. A message
// released without SaveChanges leaves the item as it was. Every other method
// answers MAPI_E_NO_SUPPORT.
#pragma once

#include <wrl/client.h>

#include <memory>
#include <string>
#include <vector>

#include "host_state.h"

// `storeEntryId` is the PR_STORE_ENTRYID the message reports.
Microsoft::WRL::ComPtr<IUnknown> CreateMapiMessage(std::shared_ptr<AppointmentState> item,
                                                   std::vector<unsigned char> storeEntryId);

// The store entry id of a store that is no Exchange mailbox.
extern const unsigned char kStoreEntryId[24];

// The PR_STORE_ENTRYID of the host's store: a wrapped Exchange store entry
// id of the mailbox `mailboxDn` (server "PMSTANDIN"), or kStoreEntryId when
// the DN is empty.
std::vector<unsigned char> StoreEntryId(const std::string& mailboxDn);
