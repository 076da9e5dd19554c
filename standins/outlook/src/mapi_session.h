// The MAPI session behind NameSpace.MAPIOBJECT (IMAPISession) and its
// address book, answering from the directory a test supplies.
//
// Served: OpenAddressBook; the address book's ResolveName (a unique ANR
// match replaces the entry's properties; none gives MAPI_E_NOT_FOUND, more
// than one MAPI_E_AMBIGUOUS_RECIP), OpenEntry (of an entry: an IMailUser
// whose GetProps answers PR_SMTP_ADDRESS_W, PR_EMS_AB_PROXY_ADDRESSES_W and
// the entry's names; of the default directory: its IABContainer) and
// GetDefaultDir; the container's GetContentsTable; the table's SetColumns,
// Restrict (RES_PROPERTY, RELOP_EQ, PR_ANR), QueryRows, GetRowCount and
// SeekRow. Every other method answers MAPI_E_NO_SUPPORT.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <string>

// The session's IUnknown. A directory that cannot be read or parsed leaves
// the address book empty; the reason goes to stderr.
Microsoft::WRL::ComPtr<IUnknown> CreateMapiSession(const std::wstring& directoryPath);
