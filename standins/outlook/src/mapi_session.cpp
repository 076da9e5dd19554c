/*
 * Answers a client's address book calls from a list of directory entries that is loaded once and
 * not changed afterwards. CreateMapiSession reads the file and puts the list behind a shared
 * pointer to const, which passes from the session to the address book and on to the container, its
 * contents table and the mail users, so an object stays usable after the one that made it is
 * released. An entry is known by its position in that list: entry ids carry it, table rows store
 * it and mail users keep it. Rows, mail users and resolved names get their property values from
 * EntryProps, which calls FillProp for each tag.
 */
#include "mapi_session.h"

#include <mapiguid.h>
#include <mapitags.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "bridge/client_text.h"
#include "mapi_base.h"
#include "mapi_directory.h"

using Microsoft::WRL::ComPtr;

namespace {

using Directory = std::shared_ptr<const std::vector<DirectoryEntry>>;

// Entry ids of the address book: four flag bytes, the provider's uid, and
// the entry's index (kContainerIndex for the directory itself).
#pragma pack(push, 1)
struct AddressEntryId {
  // The layout is 4 + 16 + 4 = 24 bytes without padding, and ParseEntryId accepts exactly that
  // size. The flags stay zero in ids made here and are not compared when an id comes back.
  BYTE flags[4];
  BYTE provider[16];
  ULONG index;
};
#pragma pack(pop)
constexpr BYTE kProvider[16] = {'P', 'M', 'S', 'T', 'A', 'N', 'D', 'I', 'N', '-', 'A', 'B', 'O', 'O', 'K', 0};
// Sits at the top of the ULONG range, so OpenEntry has to test for it before its range check,
// which would otherwise refuse the container's id.
constexpr ULONG kContainerIndex = 0xFFFFFFFF;

AddressEntryId MakeEntryId(ULONG index) {
  AddressEntryId id = {};
  std::memcpy(id.provider, kProvider, sizeof kProvider);
  id.index = index;
  return id;
}

// The index an entry id names, or false for an id not of this book.
bool ParseEntryId(ULONG size, const ENTRYID* entryId, ULONG* index) {
  // The exact size is checked before any byte is read, so a shorter id is not read past its end.
  if (entryId == nullptr || size != sizeof(AddressEntryId)) return false;
  AddressEntryId id;
  // Copied out rather than cast, since a client's buffer need not be aligned for the struct.
  std::memcpy(&id, entryId, sizeof id);
  // The index is handed back unchecked. OpenEntry compares it with the directory's size before
  // using it.
  if (std::memcmp(id.provider, kProvider, sizeof kProvider) != 0) return false;
  *index = id.index;
  return true;
}

// Copies `text` as UTF-16 into memory linked to `base`.
LPWSTR CopyText(const std::string& text, void* base) {
  const std::wstring wide = Utf8ToWide(text.c_str());
  LPWSTR copy = nullptr;
  // Linking to `base` means that one MAPIFreeBuffer of the base frees this text too, so callers
  // keep no separate pointer to it. The size counts the terminator: "Ann" takes (3 + 1) * 2 = 8
  // bytes.
  if (::MAPIAllocateMore(static_cast<ULONG>((wide.size() + 1) * sizeof(wchar_t)), base,
                         reinterpret_cast<void**>(&copy)) != S_OK)
    return nullptr;
  std::memcpy(copy, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  return copy;
}

// Fills `value` with property `tag` of directory entry `index`, in memory
// linked to `base`; PT_ERROR with MAPI_E_NOT_FOUND when the entry has none.
void FillProp(const DirectoryEntry& entry, ULONG index, ULONG tag, void* base, SPropValue* value) {
  // Zeroed first so that a property which ends in PT_ERROR carries no leftover bytes in its value
  // union.
  std::memset(value, 0, sizeof *value);
  value->ulPropTag = tag;
  // An empty source counts as a property the entry lacks, and a failed allocation is reported the
  // same way, so both end as PT_ERROR below.
  auto text = [&](const std::string& source) {
    if (source.empty()) return false;
    value->Value.lpszW = CopyText(source, base);
    return value->Value.lpszW != nullptr;
  };
  bool found = false;
  switch (tag) {
    case PR_DISPLAY_NAME_W:
      found = text(entry.displayName);
      break;
    case PR_EMAIL_ADDRESS_W:
      found = text(entry.emailAddress);
      break;
    case PR_ADDRTYPE_W:
      found = text(entry.addressType);
      break;
    case kTagSmtpAddressW:
      found = text(entry.smtpAddress);
      break;
    case PR_OBJECT_TYPE:
      value->Value.l = MAPI_MAILUSER;
      found = true;
      break;
    case PR_ENTRYID: {
      // The id is built from the list position, so passing it to OpenEntry later leads back to
      // this same entry.
      const AddressEntryId id = MakeEntryId(index);
      if (::MAPIAllocateMore(sizeof id, base, reinterpret_cast<void**>(&value->Value.bin.lpb)) == S_OK) {
        std::memcpy(value->Value.bin.lpb, &id, sizeof id);
        value->Value.bin.cb = sizeof id;
        found = true;
      }
      break;
    }
    case kTagProxyAddressesW: {
      const auto& proxies = entry.proxyAddresses;
      if (proxies.empty()) break;
      // The array of pointers and the strings it points to are separate allocations, but they
      // share `base` and are freed together with it.
      if (::MAPIAllocateMore(static_cast<ULONG>(sizeof(LPWSTR) * proxies.size()), base,
                             reinterpret_cast<void**>(&value->Value.MVszW.lppszW)) != S_OK)
        break;
      value->Value.MVszW.cValues = static_cast<ULONG>(proxies.size());
      for (size_t i = 0; i < proxies.size(); ++i) value->Value.MVszW.lppszW[i] = CopyText(proxies[i], base);
      found = true;
      break;
    }
  }
  if (!found) {
    // The property id is kept and its type replaced, so the caller can still tell which tag
    // failed: PR_EMAIL_ADDRESS_W, 0x3003001F, becomes 0x3003000A. Tags with no case in the switch
    // end here as well.
    value->ulPropTag = PROP_TAG(PT_ERROR, PROP_ID(tag));
    value->Value.err = MAPI_E_NOT_FOUND;
  }
}

// A new property array of `tags` for an entry, in one MAPI allocation.
HRESULT EntryProps(const DirectoryEntry& entry, ULONG index, const std::vector<ULONG>& tags,
                   LPSPropValue* props) {
  LPSPropValue result = nullptr;
  // One spare element keeps the request above zero bytes when `tags` is empty. The array itself is
  // the base for the values' memory, so the caller releases everything with a single
  // MAPIFreeBuffer.
  if (::MAPIAllocateBuffer(static_cast<ULONG>(sizeof(SPropValue) * (tags.size() + 1)),
                           reinterpret_cast<void**>(&result)) != S_OK)
    return MAPI_E_NOT_ENOUGH_MEMORY;
  for (size_t i = 0; i < tags.size(); ++i) FillProp(entry, index, tags[i], result, &result[i]);
  *props = result;
  return S_OK;
}

// The type in the value's own tag picks the union member to read. Any other type, or a null
// pointer, gives an empty string. PT_STRING8 bytes are passed on unconverted, while PT_UNICODE
// becomes UTF-8.
std::string ValueText(const SPropValue& value) {
  if (PROP_TYPE(value.ulPropTag) == PT_UNICODE && value.Value.lpszW) return WideToUtf8(value.Value.lpszW);
  if (PROP_TYPE(value.ulPropTag) == PT_STRING8 && value.Value.lpszA) return value.Value.lpszA;
  return {};
}

// Gives out the properties of one directory entry. `index_` is used without a check, so whoever
// creates the object must have checked it first, as OpenEntry does.
class CMailUser : public CMailUserDefaults {
 public:
  CMailUser(Directory directory, ULONG index) : directory_(std::move(directory)), index_(index) {}

  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {MapiEntry<CMailUser, IMailUser, &IID_IMailUser>(),
                                                          MapiEntry<CMailUser, IMailUser, &IID_IMAPIProp>()};
    return kTable;
  }

  STDMETHODIMP GetProps(LPSPropTagArray tags, ULONG, ULONG* count, LPSPropValue* values) override {
    if (tags == nullptr || count == nullptr || values == nullptr) return MAPI_E_INVALID_PARAMETER;
    // The results come back in the order of the requested tags, one value per tag, so a client may
    // read them by position.
    const std::vector<ULONG> wanted(tags->aulPropTag, tags->aulPropTag + tags->cValues);
    const HRESULT hr = EntryProps((*directory_)[index_], index_, wanted, values);
    if (FAILED(hr)) return hr;
    *count = tags->cValues;
    // One missing property turns the answer into MAPI_W_ERRORS_RETURNED. That is a success code:
    // the array is still handed over and the caller must free it.
    for (ULONG i = 0; i < *count; ++i) {
      if (PROP_TYPE((*values)[i].ulPropTag) == PT_ERROR) return MAPI_W_ERRORS_RETURNED;
    }
    return S_OK;
  }

 private:
  Directory directory_;
  ULONG index_;
};

// A cursor over the directory. `rows_` lists the entries that pass the restriction, in directory
// order, and `position_` points into `rows_`, not into the directory. Restrict and SeekRow keep
// `position_` between 0 and rows_.size(), which QueryRows relies on when it subtracts.
class CContentsTable : public CMapiTableDefaults {
 public:
  explicit CContentsTable(Directory directory) : directory_(std::move(directory)) {
    for (ULONG i = 0; i < directory_->size(); ++i) rows_.push_back(i);
  }

  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        MapiEntry<CContentsTable, IMAPITable, &IID_IMAPITable>()};
    return kTable;
  }

  STDMETHODIMP SetColumns(LPSPropTagArray tags, ULONG) override {
    if (tags == nullptr) return MAPI_E_INVALID_PARAMETER;
    // The tags are copied, so the caller may free its array at once. Rows and position are
    // untouched, and the new columns apply from the next QueryRows.
    columns_.assign(tags->aulPropTag, tags->aulPropTag + tags->cValues);
    return S_OK;
  }

  STDMETHODIMP Restrict(LPSRestriction restriction, ULONG) override {
    // Cleared before the restriction is examined, so a refused restriction leaves a table without
    // rows until Restrict is called again.
    rows_.clear();
    position_ = 0;
    std::string anr;
    if (restriction) {
      // This merely binds a reference into the union. Its members are read after `rt` has been
      // found to be RES_PROPERTY, so the order of the tests below matters.
      const SPropertyRestriction& property = restriction->res.resProperty;
      if (restriction->rt != RES_PROPERTY || property.relop != RELOP_EQ || property.lpProp == nullptr ||
          PROP_ID(property.ulPropTag) != PROP_ID(PR_ANR_W))
        return MAPI_E_TOO_COMPLEX;
      anr = ValueText(*property.lpProp);
    }
    for (ULONG i = 0; i < directory_->size(); ++i) {
      // A null restriction lifts any earlier one and lists the whole directory again.
      if (restriction == nullptr || MatchesAnr((*directory_)[i], anr)) rows_.push_back(i);
    }
    return S_OK;
  }

  STDMETHODIMP GetRowCount(ULONG, ULONG* count) override {
    if (count == nullptr) return MAPI_E_INVALID_PARAMETER;
    *count = static_cast<ULONG>(rows_.size());
    return S_OK;
  }

  STDMETHODIMP SeekRow(BOOKMARK origin, LONG rowCount, LONG* sought) override {
    LONG base = 0;
    if (origin == BOOKMARK_CURRENT)
      base = static_cast<LONG>(position_);
    else if (origin == BOOKMARK_END)
      base = static_cast<LONG>(rows_.size());
    else if (origin != BOOKMARK_BEGINNING)
      return MAPI_E_INVALID_BOOKMARK;
    // The target is clamped to the table and `sought` reports the distance really moved. With 5
    // rows and position 3, seeking +4 from BOOKMARK_CURRENT gives 7, clamped to 5, so `sought` is
    // 2. Seeking -2 from BOOKMARK_END lands on row 3.
    LONG target = base + rowCount;
    if (target < 0) target = 0;
    if (target > static_cast<LONG>(rows_.size())) target = static_cast<LONG>(rows_.size());
    if (sought) *sought = target - base;
    position_ = static_cast<size_t>(target);
    return S_OK;
  }

  STDMETHODIMP QueryRows(LONG rowCount, ULONG flags, LPSRowSet* rows) override {
    if (rows == nullptr || rowCount <= 0) return MAPI_E_INVALID_PARAMETER;
    // At the end of the table this is 0, and the call succeeds with an empty row set, which is how
    // a reading loop learns to stop.
    const size_t available = rows_.size() - position_;
    const size_t count =
        static_cast<size_t>(rowCount) < available ? static_cast<size_t>(rowCount) : available;
    LPSRowSet result = nullptr;
    if (::MAPIAllocateBuffer(CbNewSRowSet(count), reinterpret_cast<void**>(&result)) != S_OK)
      return MAPI_E_NOT_ENOUGH_MEMORY;
    // Counted up as rows are filled, so that FreeProws sees just the rows that hold valid values
    // when an allocation fails midway.
    result->cRows = 0;
    for (size_t i = 0; i < count; ++i) {
      const ULONG index = rows_[position_ + i];
      SRow& row = result->aRow[i];
      row.ulAdrEntryPad = 0;
      row.cValues = static_cast<ULONG>(columns_.size());
      // Each row's values are their own allocation, as FreeProws expects.
      if (FAILED(EntryProps((*directory_)[index], index, columns_, &row.lpProps))) break;
      ++result->cRows;
    }
    // Moves past the delivered rows, not the requested ones, so a set cut short by a failed
    // allocation resumes at the row that failed.
    if (!(flags & TBL_NOADVANCE)) position_ += result->cRows;
    *rows = result;
    return S_OK;
  }

 private:
  Directory directory_;
  // The columns used until a client calls SetColumns.
  std::vector<ULONG> columns_ = {PR_DISPLAY_NAME_W, PR_ENTRYID, PR_EMAIL_ADDRESS_W};
  std::vector<ULONG> rows_;  // directory indexes that pass the restriction
  size_t position_ = 0;
};

class CDirectoryContainer : public CABContainerDefaults {
 public:
  explicit CDirectoryContainer(Directory directory) : directory_(std::move(directory)) {}

  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        MapiEntry<CDirectoryContainer, IABContainer, &IID_IABContainer>(),
        MapiEntry<CDirectoryContainer, IABContainer, &IID_IMAPIContainer>(),
        MapiEntry<CDirectoryContainer, IABContainer, &IID_IMAPIProp>()};
    return kTable;
  }

  STDMETHODIMP GetContentsTable(ULONG, LPMAPITABLE* table) override {
    if (table == nullptr) return MAPI_E_INVALID_PARAMETER;
    // Each call makes a new table with its own columns, restriction and position, so several
    // readers do not disturb one another.
    return CreateMapiObject<CContentsTable>(table, directory_);
  }

 private:
  Directory directory_;
};

class CAddressBook : public CAddrBookDefaults {
 public:
  explicit CAddressBook(Directory directory) : directory_(std::move(directory)) {}

  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        MapiEntry<CAddressBook, IAddrBook, &IID_IAddrBook>(),
        MapiEntry<CAddressBook, IAddrBook, &IID_IMAPIProp>()};
    return kTable;
  }

  STDMETHODIMP OpenEntry(ULONG size, LPENTRYID entryId, LPCIID, ULONG, ULONG* objectType,
                         LPUNKNOWN* object) override {
    if (object == nullptr || objectType == nullptr) return MAPI_E_INVALID_PARAMETER;
    *object = nullptr;
    ULONG index = 0;
    // The requested interface and the flags are ignored. The id alone decides whether a container
    // or a mail user is made.
    if (!ParseEntryId(size, entryId, &index)) return MAPI_E_UNKNOWN_ENTRYID;
    if (index == kContainerIndex) {
      *objectType = MAPI_ABCONT;
      IABContainer* container = nullptr;
      const HRESULT hr = CreateMapiObject<CDirectoryContainer>(&container, directory_);
      *object = container;
      return hr;
    }
    if (index >= directory_->size()) return MAPI_E_NOT_FOUND;
    *objectType = MAPI_MAILUSER;
    IMailUser* user = nullptr;
    const HRESULT hr = CreateMapiObject<CMailUser>(&user, directory_, index);
    *object = user;
    return hr;
  }

  STDMETHODIMP GetDefaultDir(ULONG* size, LPENTRYID* entryId) override {
    if (size == nullptr || entryId == nullptr) return MAPI_E_INVALID_PARAMETER;
    const AddressEntryId id = MakeEntryId(kContainerIndex);
    if (::MAPIAllocateBuffer(sizeof id, reinterpret_cast<void**>(entryId)) != S_OK)
      return MAPI_E_NOT_ENOUGH_MEMORY;
    // The id is a plain MAPI allocation that the caller frees. Passed to OpenEntry, it opens the
    // directory container.
    std::memcpy(*entryId, &id, sizeof id);
    *size = sizeof id;
    return S_OK;
  }

  // Works through the list entry by entry and goes on after a failure, so the names that can be
  // resolved are resolved even when the call returns an error.
  STDMETHODIMP ResolveName(ULONG_PTR, ULONG flags, LPWSTR, LPADRLIST list) override {
    if (list == nullptr) return MAPI_E_INVALID_PARAMETER;
    HRESULT result = S_OK;
    for (ULONG e = 0; e < list->cEntries; ++e) {
      ADRENTRY& entry = list->aEntries[e];
      std::string name;
      bool resolved = false;
      for (ULONG p = 0; p < entry.cValues && entry.rgPropVals; ++p) {
        const SPropValue& value = entry.rgPropVals[p];
        // An entry that already has an entry id counts as resolved and is left alone, so the same
        // list can be passed in again after some names were corrected.
        if (PROP_ID(value.ulPropTag) == PROP_ID(PR_ENTRYID) && PROP_TYPE(value.ulPropTag) == PT_BINARY)
          resolved = true;
        if (value.ulPropTag == PR_DISPLAY_NAME_W && (flags & MAPI_UNICODE)) name = ValueText(value);
        if (value.ulPropTag == PR_DISPLAY_NAME_A && !(flags & MAPI_UNICODE)) name = ValueText(value);
      }
      if (resolved) continue;
      std::vector<ULONG> matches;
      for (ULONG i = 0; i < directory_->size(); ++i) {
        if (MatchesAnr((*directory_)[i], name)) matches.push_back(i);
      }
      if (matches.size() != 1) {
        // Ambiguity outranks a missing name, whatever their order. If one name has no match and
        // another has two, the result is MAPI_E_AMBIGUOUS_RECIP.
        if (matches.empty() && result == S_OK) result = MAPI_E_NOT_FOUND;
        if (matches.size() > 1) result = MAPI_E_AMBIGUOUS_RECIP;
        continue;
      }
      static const std::vector<ULONG> kResolved = {PR_DISPLAY_NAME_W, PR_ENTRYID, PR_EMAIL_ADDRESS_W,
                                                   PR_ADDRTYPE_W, PR_OBJECT_TYPE};
      LPSPropValue props = nullptr;
      // The new array is complete before the old one is freed, so running out of memory here
      // leaves the entry with its old properties.
      if (FAILED(EntryProps((*directory_)[matches[0]], matches[0], kResolved, &props)))
        return MAPI_E_NOT_ENOUGH_MEMORY;
      ::MAPIFreeBuffer(entry.rgPropVals);
      entry.rgPropVals = props;
      entry.cValues = static_cast<ULONG>(kResolved.size());
    }
    return result;
  }

 private:
  Directory directory_;
};

class CMapiSession : public CMapiSessionDefaults {
 public:
  explicit CMapiSession(Directory directory) : directory_(std::move(directory)) {}

  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        MapiEntry<CMapiSession, IMAPISession, &IID_IMAPISession>()};
    return kTable;
  }

  STDMETHODIMP OpenAddressBook(ULONG_PTR, LPCIID, ULONG, LPADRBOOK* book) override {
    if (book == nullptr) return MAPI_E_INVALID_PARAMETER;
    return CreateMapiObject<CAddressBook>(book, directory_);
  }

 private:
  Directory directory_;
};

std::vector<DirectoryEntry> LoadDirectory(const std::wstring& path) {
  std::vector<DirectoryEntry> entries;
  // Having no path is a valid way to ask for an empty directory, so nothing is printed.
  if (path.empty()) return entries;
  // Binary mode hands the parser the file's bytes without line-end translation.
  std::ifstream file(path.c_str(), std::ios::binary);
  std::string error;
  if (!file.is_open()) {
    error = "cannot read the directory file";
  } else {
    std::ostringstream text;
    text << file.rdbuf();
    // Entries parsed before the error are dropped too, so a faulty file yields an empty directory
    // and not part of one.
    if (!ParseDirectory(text.str(), &entries, &error)) entries.clear();
  }
  if (!error.empty()) std::fprintf(stderr, "outlook: %s\n", error.c_str());
  return entries;
}

}  // namespace

ComPtr<IUnknown> CreateMapiSession(const std::wstring& directoryPath) {
  auto directory = std::make_shared<const std::vector<DirectoryEntry>>(LoadDirectory(directoryPath));
  IMAPISession* session = nullptr;
  if (FAILED(CreateMapiObject<CMapiSession>(&session, std::move(directory)))) return nullptr;
  // The creation reference is handed over (mingw-w64's Attach would add one).
  ComPtr<IUnknown> unknown(session);
  // The ComPtr constructor has added its own reference. Without this Release the session would not
  // be destroyed.
  session->Release();
  return unknown;
}
