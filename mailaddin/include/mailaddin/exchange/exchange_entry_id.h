// The mailbox of an Exchange message store, read from the store's wrapped
// entry identifier (the PR_STORE_ENTRYID of an item in that store).
//
// Layout: 4 flag bytes (0), the store-wrap provider UID, version 0, flag 0,
// the provider DLL name "emsmdb.dll" NUL-padded to 14 bytes (any case), 4
// wrapped flag bytes (0), the wrapped provider UID of a mailbox store or a
// public-folder store, 4 bytes of wrapped type, then the server's short name
// and the mailbox's distinguished name, each a NUL-terminated narrow text.
//
// The identifier comes from the store provider, so it is read as outside
// input: only the given bytes are looked at, and a name runs to its NUL or
// to the end of the identifier, whichever comes first, whatever its length.
// Nothing here needs windows.h.
#pragma once

#include <cstddef>
#include <string>

namespace mailaddin {

// The mailbox DN (narrow, as the store holds it), or an empty text when the
// identifier is not a wrapped Exchange store identifier or stops before the
// DN begins.
std::string GetExAddressFromEntryID(const unsigned char* bytes, std::size_t length);

}  // namespace mailaddin
