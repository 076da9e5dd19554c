// SMTP addresses of people that the host knows by their Exchange
// distinguished name (DN): the owner of an appointment (the mailbox of the
// store that holds it) and invitees whose address type is "EX".
//
// The address book is reached through the appointment's Application,
// Session and the session's MAPI object. Every routine leaves the list as
// far as it had come when a step fails, logs the failed step, and shows
// nothing; callers decide by whether the list is empty.
//
// Addresses found only ever belong to the DN's own address-book entry, and
// only its SMTP addresses are taken: SIP and X500 proxy addresses, and the
// rows of other people that an ambiguous-name search also matches, never
// become a person's addresses (they would let a schedule-for host match the
// wrong person).
#pragma once

#include <windows.h>
#include <mapix.h>
#include <wrl/client.h>

#include <string>

#include "mailaddin/exchange/smtp_address_list.h"
#include "mailaddin/state/ex2smtp_cache.h"

namespace mailaddin {

class CExchangeAddress {
 public:
  // `item` is the appointment (not owned; must outlive this object).
  explicit CExchangeAddress(IDispatch* item) : item_(item) {}
  // Writes the names resolved into the cache.
  ~CExchangeAddress();
  CExchangeAddress(const CExchangeAddress&) = delete;
  CExchangeAddress& operator=(const CExchangeAddress&) = delete;

  // The owner's addresses: the mailbox DN from the item's store entry
  // identifier, through ResolveName, and through SearchAddressBook when
  // that found nothing.
  HRESULT GetOwner(SmtpAddressList& addresses);

  // Appends the SMTP addresses of the address-book entry that `dn` names. A
  // DN the ex2smtp cache knows is answered from the cache without opening
  // the address book (S_OK); addresses the address book gives are cached
  // under the DN. E_FAIL for an empty DN; else the last MAPI result.
  HRESULT ResolveName(const std::wstring& dn, SmtpAddressList& addresses);

  // Looks `dn` up in the default directory with an ambiguous-name
  // restriction and appends the SMTP addresses of the row that is the DN's
  // own entry (its e-mail address is the DN). The result of the last table
  // call; S_OK when none ran.
  HRESULT SearchAddressBook(const std::wstring& dn, SmtpAddressList& addresses);

 private:
  // The session's address book; each missing step is logged when `logSteps`.
  Microsoft::WRL::ComPtr<IAddrBook> OpenAddressBook(bool logSteps);
  HRESULT ResolveInAddressBook(IAddrBook* book, const std::wstring& dn, SmtpAddressList& addresses);

  IDispatch* item_;  // not owned
  CEx2SmtpCache cache_;
  Microsoft::WRL::ComPtr<IAddrBook> book_;  // opened for the first name the cache does not know
};

}  // namespace mailaddin
