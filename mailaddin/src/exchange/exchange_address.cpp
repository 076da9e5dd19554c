/*
 * Finds the SMTP addresses of the owner of an Outlook item. GetOwner reads the entry ID of the
 * item's message store, takes the Exchange DN from it and turns that DN into addresses in two
 * steps: ResolveName asks the cache and then the address book's name resolution, and
 * SearchAddressBook filters the default directory if the list is still empty. Both append through
 * AppendSmtp, which drops duplicates and text without an @. ResolveName calls on one object share
 * the cache and the opened address book, and the destructor saves the cache.
 */
#include "mailaddin/exchange/exchange_address.h"

#include <mapidefs.h>
#include <mapiguid.h>
#include <mapitags.h>

#include <cstring>

#include "bridge/client_text.h"
#include "mailaddin/exchange/exchange_entry_id.h"
#include "mailaddin/startup/dispatch_property.h"
#include "mailaddin/startup/host_dispids.h"
#include "office/outlook_members.h"
#include "platform/late_bound.h"
#include "wlog/wlog.h"

using Microsoft::WRL::ComPtr;

namespace mailaddin {

namespace {

// Tags of the Exchange address book that mingw-w64's headers lack.
constexpr ULONG kTagSmtpAddressW = 0x39FE001F;     // PR_SMTP_ADDRESS_W
constexpr ULONG kTagProxyAddressesW = 0x800F101F;  // PR_EMS_AB_PROXY_ADDRESSES_W
constexpr ULONG kMaxSearchRows = 32;

platform::DispIdCache g_itemIds;  // the item whose owner is asked for

// The object `name` of `object` as an IUnknown, or null.
ComPtr<IUnknown> Member(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name) {
  if (object == nullptr) return nullptr;
  _variant_t value;
  if (!platform::LateBound(object, ids).Get(name, &value)) return nullptr;
  // Either variant type will do: punkVal and pdispVal share the same storage, and an IDispatch is
  // also an IUnknown. The ComPtr returned takes its own reference, because the variant releases
  // its reference at the end of this function.
  if ((value.vt != VT_UNKNOWN && value.vt != VT_DISPATCH) || value.punkVal == nullptr) return nullptr;
  return ComPtr<IUnknown>(value.punkVal);
}

// MAPI's interfaces carry no __uuidof: they are asked for by their IID.
template <typename Interface>
ComPtr<Interface> QueryMapi(IUnknown* object, REFIID iid) {
  ComPtr<Interface> result;
  if (object != nullptr) object->QueryInterface(iid, reinterpret_cast<void**>(result.GetAddressOf()));
  return result;
}

// Frees what MAPIAllocateBuffer gave, once, at the end of a scope.
template <typename T>
class MapiBuffer {
 public:
  MapiBuffer() = default;
  ~MapiBuffer() { ::MAPIFreeBuffer(buffer_); }
  // A copy would free the same buffer a second time.
  MapiBuffer(const MapiBuffer&) = delete;
  MapiBuffer& operator=(const MapiBuffer&) = delete;
  T* get() const { return buffer_; }
  // For use as an out parameter. The old buffer is freed and the pointer cleared first, so a call
  // that fails without writing leaves get() null, not pointing at freed memory.
  T** put() {
    ::MAPIFreeBuffer(buffer_);
    buffer_ = nullptr;
    return &buffer_;
  }
  T* operator->() const { return buffer_; }

 private:
  T* buffer_ = nullptr;
};

// A row set's rows and the set itself (mapi32's FreeProws is not everywhere).
class RowSet {
 public:
  RowSet() = default;
  ~RowSet() {
    if (rows_ == nullptr) return;
    // Each row's property array is an allocation of its own, so the arrays go first; once the set
    // is freed their pointers can no longer be read.
    for (ULONG i = 0; i < rows_->cRows; ++i) ::MAPIFreeBuffer(rows_->aRow[i].lpProps);
    ::MAPIFreeBuffer(rows_);
  }
  RowSet(const RowSet&) = delete;
  RowSet& operator=(const RowSet&) = delete;
  LPSRowSet* put() { return &rows_; }
  const SRowSet* get() const { return rows_; }

 private:
  LPSRowSet rows_ = nullptr;
};

void AppendProxyAddresses(const SPropValue& value, SmtpAddressList& addresses) {
  // MAPI reports a property it could not read by putting the error type into the low word of the
  // tag. The comparison therefore also guards the union: MVszW is read only when the value really
  // is a list of wide strings.
  if (value.ulPropTag != kTagProxyAddressesW) return;
  for (ULONG i = 0; i < value.Value.MVszW.cValues; ++i) {
    if (value.Value.MVszW.lppszW[i] != nullptr)
      AppendSmtp(StripAddressPrefix(value.Value.MVszW.lppszW[i]), addresses);
  }
}

// The row is the DN's own entry: its e-mail address is the DN. An
// ambiguous-name search also matches other people (a name that begins
// theirs, an old name kept among their proxy addresses).
bool IsEntryOf(const std::wstring& dn, const SPropValue& email) {
  return email.ulPropTag == PR_EMAIL_ADDRESS_W && email.Value.lpszW != nullptr &&
         EqualsNoCase(email.Value.lpszW, dn);
}

}  // namespace

CExchangeAddress::~CExchangeAddress() {
  try {
    // An exception that left a destructor would end the host process, hence the catch around the
    // save.
    cache_.Save();
  } catch (...) {
    // Out of memory: the names are asked again next time.
  }
}

HRESULT CExchangeAddress::GetOwner(SmtpAddressList& addresses) {
  CAutoFunTrace trace(L"CAppointmentService::GetOwner");
  ComPtr<IUnknown> mapiObject = Member(item_, g_itemIds, outlook::member::kMAPIOBJECT);
  ComPtr<IMAPIProp> message = QueryMapi<IMAPIProp>(mapiObject.Get(), IID_IMAPIProp);
  if (!message) {
    WLOG(0) << L"GetOwner::get_MAPIOBJECT failed";
    return E_FAIL;
  }
  // The entry ID is that of the store holding the item, so for an item in another person's
  // calendar the DN names that mailbox, not the mailbox of the signed-in user.
  SizedSPropTagArray(1, tags) = {1, {PR_STORE_ENTRYID}};
  ULONG count = 0;
  MapiBuffer<SPropValue> values;
  HRESULT hr = message->GetProps(reinterpret_cast<LPSPropTagArray>(&tags), 0, &count, values.put());
  if (FAILED(hr) || values.get() == nullptr || count < 1 || values->ulPropTag != PR_STORE_ENTRYID) return hr;

  const std::string narrowDn = GetExAddressFromEntryID(values->Value.bin.lpb, values->Value.bin.cb);
  const std::wstring dn = AnsiToWide(narrowDn.c_str());
  hr = ResolveName(dn, addresses);
  // The fallback tests the whole list, so the caller must pass an empty one or the search is
  // skipped. For an empty DN ResolveName returns E_FAIL and SearchAddressBook then returns S_OK:
  // the list, not the result, tells whether an owner was found.
  if (addresses.empty()) hr = SearchAddressBook(dn, addresses);
  return hr;
}

// Walks from the item to its application, session and MAPI session, and opens the address book
// without dialogs. A missing link gives null; logSteps decides whether the log says which link it
// was.
ComPtr<IAddrBook> CExchangeAddress::OpenAddressBook(bool logSteps) {
  auto missing = [logSteps](const wchar_t* what) {
    if (logSteps) {
      WLOG(0) << what;
    }
    return nullptr;
  };
  ComPtr<IDispatch> application = DispatchProperty(item_, g_itemIds, outlook::member::kApplication);
  if (!application) return missing(L"application is null");
  ComPtr<IDispatch> session =
      DispatchProperty(application.Get(), host_ids::Application(), outlook::member::kSession);
  if (!session) return missing(L"session is null");
  ComPtr<IUnknown> mapiObject = Member(session.Get(), host_ids::Namespace(), outlook::member::kMAPIOBJECT);
  if (!mapiObject) return missing(L"mapiobject is null");
  ComPtr<IMAPISession> mapiSession = QueryMapi<IMAPISession>(mapiObject.Get(), IID_IMAPISession);
  if (!mapiSession) return missing(L"mapi session is null");
  ComPtr<IAddrBook> book;
  if (FAILED(mapiSession->OpenAddressBook(0, nullptr, AB_NO_DIALOG, book.GetAddressOf())) || !book)
    return missing(L"IAddressBook is null");
  return book;
}

HRESULT CExchangeAddress::ResolveName(const std::wstring& dn, SmtpAddressList& addresses) {
  CAutoFunTrace trace(L"CAppointmentService::ResolveName");
  if (dn.empty()) {
    WLOG(0) << L"strEx is empty";
    return E_FAIL;
  }
  // A cache hit needs neither the address book nor the MAPI session.
  std::vector<std::wstring> cached;
  if (cache_.Find(dn, cached)) {
    for (const std::wstring& address : cached) AppendSmtp(address, addresses);
    return S_OK;
  }

  // The book is kept for later names. A failed opening leaves book_ null, so the next name tries
  // again.
  if (!book_) book_ = OpenAddressBook(false);
  if (!book_) return E_FAIL;
  // Collected apart from the caller's list, so that the cache stores under this DN just the
  // addresses found for it and nothing the caller already held. An empty result is not cached and
  // will be asked for again.
  SmtpAddressList found;
  const HRESULT hr = ResolveInAddressBook(book_.Get(), dn, found);
  if (found.empty()) {
    WLOG(0) << L"Parse ex2 address error [" << dn << L"]";
  } else {
    cache_.Put(dn, found);
  }
  for (const std::wstring& address : found) AppendSmtp(address, addresses);
  return hr;
}

HRESULT CExchangeAddress::ResolveInAddressBook(IAddrBook* book, const std::wstring& dn,
                                               SmtpAddressList& addresses) {
  // The list and its entry's values are MAPI buffers: ResolveName replaces
  // the values with the resolved entry's own.
  MapiBuffer<ADRLIST> list;
  if (::MAPIAllocateBuffer(CbNewADRLIST(1), reinterpret_cast<void**>(list.put())) != S_OK)
    return MAPI_E_NOT_ENOUGH_MEMORY;
  std::memset(list.get(), 0, CbNewADRLIST(1));
  // Declared after the list and so destroyed before it: the destructor still reads the entry
  // inside the list's buffer. The memset above makes rgPropVals null, which MAPIFreeBuffer ignores
  // if the next allocation fails.
  struct EntryValues {
    ADRENTRY* entry;
    ~EntryValues() { ::MAPIFreeBuffer(entry->rgPropVals); }
  } entryValues{&list->aEntries[0]};
  list->cEntries = 1;
  ADRENTRY& entry = list->aEntries[0];
  if (::MAPIAllocateBuffer(sizeof(SPropValue), reinterpret_cast<void**>(&entry.rgPropVals)) != S_OK)
    return MAPI_E_NOT_ENOUGH_MEMORY;
  std::wstring name = dn;  // the provider reads it during the call only
  entry.cValues = 1;
  entry.rgPropVals[0].ulPropTag = PR_DISPLAY_NAME_W;
  // The property points into the local string, which is not part of the MAPI allocation; freeing
  // rgPropVals leaves the text to its std::wstring.
  entry.rgPropVals[0].Value.lpszW = &name[0];

  HRESULT hr = book->ResolveName(0, MAPI_UNICODE, nullptr, list.get());
  if (FAILED(hr)) return hr;

  // A resolved entry carries an entry ID. Entry and count are read anew here because the call may
  // have replaced both; without an ID nothing is appended and the call's own result is returned.
  const SPropValue* entryId = nullptr;
  for (ULONG i = 0; i < entry.cValues && entry.rgPropVals != nullptr; ++i) {
    if (entry.rgPropVals[i].ulPropTag == PR_ENTRYID) {
      entryId = &entry.rgPropVals[i];
      break;
    }
  }
  if (entryId == nullptr || entryId->Value.bin.cb == 0) return hr;

  ULONG objectType = 0;
  ComPtr<IUnknown> opened;
  hr = book->OpenEntry(entryId->Value.bin.cb, reinterpret_cast<LPENTRYID>(entryId->Value.bin.lpb), nullptr,
                       MAPI_BEST_ACCESS, &objectType, opened.GetAddressOf());
  if (FAILED(hr)) return hr;
  ComPtr<IMAPIProp> user = QueryMapi<IMAPIProp>(opened.Get(), IID_IMAPIProp);
  if (!user) return E_NOINTERFACE;

  SizedSPropTagArray(2, tags) = {2, {kTagSmtpAddressW, kTagProxyAddressesW}};
  ULONG count = 0;
  MapiBuffer<SPropValue> values;
  hr = user->GetProps(reinterpret_cast<LPSPropTagArray>(&tags), 0, &count, values.put());
  if (FAILED(hr) || values.get() == nullptr) return hr;
  // GetProps can succeed with single properties missing. Values come in the order of the tags, so
  // index 0 is the SMTP address and index 1 the proxy list, and each tag is checked before its
  // value is used.
  if (count >= 1 && values.get()[0].ulPropTag == kTagSmtpAddressW && values.get()[0].Value.lpszW != nullptr)
    AppendSmtp(values.get()[0].Value.lpszW, addresses);
  if (count == 2) AppendProxyAddresses(values.get()[1], addresses);
  return hr;
}

HRESULT CExchangeAddress::SearchAddressBook(const std::wstring& dn, SmtpAddressList& addresses) {
  CAutoFunTrace trace(L"CAppointmentService::SearchAddressBook");
  if (dn.empty()) {
    WLOG(0) << L"strEx is empty";
    return S_OK;
  }
  // Opened afresh with logging on: ResolveName opens its book silently, so this second attempt is
  // the one that records the step that failed.
  ComPtr<IAddrBook> book = OpenAddressBook(true);
  if (!book) return S_OK;

  ULONG directorySize = 0;
  MapiBuffer<ENTRYID> directoryId;
  if (FAILED(book->GetDefaultDir(&directorySize, directoryId.put())) || directoryId.get() == nullptr ||
      directorySize == 0) {
    WLOG(0) << L"GetDefaultDir error";
    return S_OK;
  }
  ULONG objectType = 0;
  ComPtr<IUnknown> opened;
  if (FAILED(
          book->OpenEntry(directorySize, directoryId.get(), nullptr, 0, &objectType, opened.GetAddressOf())))
    opened.Reset();
  ComPtr<IABContainer> container = QueryMapi<IABContainer>(opened.Get(), IID_IABContainer);
  if (!container) {
    WLOG(0) << L"pIABContainer is null";
    return S_OK;
  }
  if (objectType != MAPI_ABCONT) {
    WLOG(0) << L"ulObjType is not MAPI_ABCONT";
    return S_OK;
  }

  ComPtr<IMAPITable> table;
  HRESULT hr = container->GetContentsTable(MAPI_UNICODE, table.GetAddressOf());
  if (FAILED(hr) || !table) {
    WLOG(0) << L"lpTable is null";
    return hr;
  }
  // The column order fixes the indexes used on each row: 0 is the e-mail address, 1 the SMTP
  // address, 2 the proxy addresses.
  SizedSPropTagArray(3, columns) = {3, {PR_EMAIL_ADDRESS_W, kTagSmtpAddressW, kTagProxyAddressesW}};
  hr = table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0);
  if (FAILED(hr)) {
    WLOG(0) << L"SetColums failed";
    return hr;
  }
  std::wstring name = dn;  // read by the provider during Restrict only
  SPropValue anr = {};
  anr.ulPropTag = PR_ANR_W;
  anr.Value.lpszW = &name[0];
  // The restriction refers to anr, and anr to name, so both locals must outlive the Restrict call.
  SRestriction restriction = {};
  restriction.rt = RES_PROPERTY;
  restriction.res.resProperty.relop = RELOP_EQ;
  restriction.res.resProperty.ulPropTag = PR_ANR_W;
  restriction.res.resProperty.lpProp = &anr;
  hr = table->Restrict(&restriction, 0);
  if (FAILED(hr)) {
    WLOG(0) << L"Restrict error";
    return hr;
  }
  RowSet rows;
  // Looks at the first 32 matches at most; an entry further down is not seen.
  if (FAILED(table->QueryRows(kMaxSearchRows, TBL_NOADVANCE, rows.put())) || rows.get() == nullptr) {
    WLOG(0) << L"pRowSet is null";
    return hr;
  }
  for (ULONG r = 0; r < rows.get()->cRows; ++r) {
    const SRow& row = rows.get()->aRow[r];
    // A column without a value still takes its place, with an error tag, so a usable row has
    // exactly three values and the indexes hold.
    if (row.cValues != 3 || row.lpProps == nullptr) continue;
    if (!IsEntryOf(dn, row.lpProps[0])) continue;
    if (row.lpProps[1].ulPropTag == kTagSmtpAddressW && row.lpProps[1].Value.lpszW != nullptr)
      AppendSmtp(row.lpProps[1].Value.lpszW, addresses);
    AppendProxyAddresses(row.lpProps[2], addresses);
  }
  return hr;
}

}  // namespace mailaddin
