/*
 * Serves an appointment's named text properties through MAPI's IMessage, together with the entry
 * id of the store it lies in. A message copies the item's properties into its own map, keyed by
 * numeric ids from a name map that all messages share. To write one, a caller gets its id from
 * GetIDsFromNames, opens it as a stream with OpenProperty, writes, commits the stream into the
 * message and calls SaveChanges to put the map back into the item. A change that misses either of
 * the last two steps never reaches the item.
 */
#include "mapi_message.h"

#include <mapiguid.h>

#include <cstring>
#include <map>
#include <string>

#include "bridge/client_text.h"
#include "mapi_base.h"

using Microsoft::WRL::ComPtr;

const unsigned char kStoreEntryId[24] = {0x00, 0x00, 0x00, 0x00, 'P', 'M', 'S', 'T',  'A',  'N',  'D',  'I',
                                         'N',  '-',  'S',  'T',  'O', 'R', 'E', 0x00, 0x01, 0x00, 0x00, 0x00};

namespace {

// MAPI keeps property ids from 0x8000 up for named properties. This range, both ends included,
// holds 32767 of them.
constexpr ULONG kFirstNamedId = 0x8000;
constexpr ULONG kLastNamedId = 0xFFFE;

// Names of public-strings properties and their ids, host-wide as a store's
// name map is.
class CNameMap {
 public:
  // 0 when the name has no id and `create` is false, or ids ran out.
  ULONG IdOf(const std::wstring& name, bool create) {
    auto found = ids_.find(name);
    if (found != ids_.end()) return found->second;
    // Ids follow the number of names: the first name gets 0x8000, the third 0x8002. This stays
    // unique because names are never removed. Once 0xFFFE is given out, a new name gets 0.
    if (!create || kFirstNamedId + names_.size() > kLastNamedId) return 0;
    const ULONG id = kFirstNamedId + static_cast<ULONG>(names_.size());
    ids_[name] = id;
    names_[id] = name;
    return id;
  }
  // The pointer stays valid while other names are added, since a std::map does not move its
  // elements.
  const std::wstring* NameOf(ULONG id) const {
    auto found = names_.find(id);
    return found == names_.end() ? nullptr : &found->second;
  }

 private:
  // The two maps mirror each other and must be changed together; the size of names_ also
  // determines the next id.
  std::map<std::wstring, ULONG> ids_;
  std::map<ULONG, std::wstring> names_;
};

// One map lives for the whole process, so an id obtained through one message names the same
// property in another.
CNameMap& Names() {
  static CNameMap names;
  return names;
}

// MAPI compares property names as given; the add-in uses one spelling.
std::wstring Wide(const std::string& text) {
  return Utf8ToWide(text.c_str());
}

class CMapiMessage : public CMessageDefaults {
 public:
  // Loads a working copy of the item's properties, giving an id to each name that has none yet.
  // Later edits touch this copy until SaveChanges.
  CMapiMessage(std::shared_ptr<AppointmentState> item, std::vector<unsigned char> storeEntryId)
      : item_(std::move(item)), storeEntryId_(std::move(storeEntryId)) {
    for (const auto& [name, value] : item_->namedProperties) {
      const ULONG id = Names().IdOf(Wide(name), true);
      if (id) values_[id] = Wide(value);
    }
  }

  // IMessage derives from IMAPIProp, so the same interface pointer answers both ids.
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        MapiEntry<CMapiMessage, IMessage, &IID_IMessage>(),
        MapiEntry<CMapiMessage, IMessage, &IID_IMAPIProp>()};
    return kTable;
  }

  void SetValue(ULONG id, std::wstring value) { values_[id] = std::move(value); }

  STDMETHODIMP GetIDsFromNames(ULONG count, LPMAPINAMEID* names, ULONG flags,
                               LPSPropTagArray* tags) override {
    // A null name list, which MAPI uses to ask for all names, is refused here.
    if (tags == nullptr || count == 0 || names == nullptr) return MAPI_E_INVALID_PARAMETER;
    LPSPropTagArray result = nullptr;
    if (::MAPIAllocateBuffer(CbNewSPropTagArray(count), reinterpret_cast<void**>(&result)) != S_OK)
      return MAPI_E_NOT_ENOUGH_MEMORY;
    result->cValues = count;
    bool missing = false;
    for (ULONG i = 0; i < count; ++i) {
      const MAPINAMEID* name = names[i];
      ULONG id = 0;
      if (name && name->lpguid && *name->lpguid == PS_PUBLIC_STRINGS && name->ulKind == MNID_STRING &&
          name->Kind.lpwstrName && name->Kind.lpwstrName[0]) {
        // Without MAPI_CREATE an unknown name stays unknown and yields 0. Names from other
        // property sets and names given by number never reach the map.
        id = Names().IdOf(name->Kind.lpwstrName, (flags & MAPI_CREATE) != 0);
      }
      // Results keep the order of the names, with failures marked in place: id 0x8000 gives tag
      // 0x80000000, an unknown name gives type PT_ERROR with id 0. The caller must put PT_UNICODE
      // into a good tag before OpenProperty accepts it.
      result->aulPropTag[i] = id ? PROP_TAG(PT_UNSPECIFIED, id) : PROP_TAG(PT_ERROR, 0);
      missing = missing || id == 0;
    }
    *tags = result;
    return missing ? MAPI_W_ERRORS_RETURNED : S_OK;
  }

  // Defined below CPropertyStream, whose complete type it needs to create one.
  STDMETHODIMP OpenProperty(ULONG tag, LPCIID iid, ULONG, ULONG flags, LPUNKNOWN* object) override;

  // Returns one value per requested tag, in the same order, so a property that is not found
  // becomes an error entry instead of failing the call. With no tag list it returns the store
  // entry id followed by every named property.
  STDMETHODIMP GetProps(LPSPropTagArray tags, ULONG, ULONG* count, LPSPropValue* values) override {
    if (count == nullptr || values == nullptr) return MAPI_E_INVALID_PARAMETER;
    std::vector<ULONG> wanted;
    if (tags) {
      wanted.assign(tags->aulPropTag, tags->aulPropTag + tags->cValues);
    } else {
      wanted.push_back(PR_STORE_ENTRYID);
      for (const auto& value : values_) wanted.push_back(PROP_TAG(PT_UNICODE, value.first));
    }
    LPSPropValue result = nullptr;
    // The extra element keeps the requested size above zero when the tag list is empty.
    if (::MAPIAllocateBuffer(static_cast<ULONG>(sizeof(SPropValue) * (wanted.size() + 1)),
                             reinterpret_cast<void**>(&result)) != S_OK)
      return MAPI_E_NOT_ENOUGH_MEMORY;
    bool missing = false;
    for (size_t i = 0; i < wanted.size(); ++i) {
      SPropValue& value = result[i];
      std::memset(&value, 0, sizeof value);
      const ULONG tag = wanted[i];
      auto found = values_.find(PROP_ID(tag));
      if (tag == PR_STORE_ENTRYID) {
        value.ulPropTag = tag;
        const ULONG size = static_cast<ULONG>(storeEntryId_.size());
        value.Value.bin.cb = size;
        ::MAPIAllocateMore(size, result, reinterpret_cast<void**>(&value.Value.bin.lpb));
        std::memcpy(value.Value.bin.lpb, storeEntryId_.data(), size);
      } else if (found != values_.end() &&
                 (PROP_TYPE(tag) == PT_UNICODE || PROP_TYPE(tag) == PT_UNSPECIFIED)) {
        // A caller that asked with PT_UNSPECIFIED learns the actual type from the returned tag.
        value.ulPropTag = PROP_TAG(PT_UNICODE, PROP_ID(tag));
        const std::wstring& text = found->second;
        ::MAPIAllocateMore(static_cast<ULONG>((text.size() + 1) * sizeof(wchar_t)), result,
                           reinterpret_cast<void**>(&value.Value.lpszW));
        // The terminating NUL is copied too: "ab" takes three characters, or 6 bytes.
        std::memcpy(value.Value.lpszW, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
      } else {
        value.ulPropTag = PROP_TAG(PT_ERROR, PROP_ID(tag));
        value.Value.err = MAPI_E_NOT_FOUND;
        missing = true;
      }
    }
    *count = static_cast<ULONG>(wanted.size());
    *values = result;
    return missing ? MAPI_W_ERRORS_RETURNED : S_OK;
  }

  STDMETHODIMP DeleteProps(LPSPropTagArray tags, LPSPropProblemArray* problems) override {
    if (problems) *problems = nullptr;
    if (tags == nullptr) return MAPI_E_INVALID_PARAMETER;
    // The type in the tag is ignored and an id without a value is passed over silently. The item
    // keeps the property until SaveChanges.
    for (ULONG i = 0; i < tags->cValues; ++i) values_.erase(PROP_ID(tags->aulPropTag[i]));
    return S_OK;
  }

  // Translates ids back to names and replaces the item's whole map instead of merging into it;
  // that is how a property removed by DeleteProps disappears from the item.
  STDMETHODIMP SaveChanges(ULONG) override {
    std::map<std::string, std::string> saved;
    for (const auto& [id, value] : values_) {
      if (const std::wstring* name = Names().NameOf(id))
        saved[WideToUtf8(name->c_str())] = WideToUtf8(value.c_str());
    }
    item_->namedProperties = std::move(saved);
    return S_OK;
  }

 private:
  std::shared_ptr<AppointmentState> item_;
  std::vector<unsigned char> storeEntryId_;
  std::map<ULONG, std::wstring> values_;  // this message's named properties, saved by SaveChanges
};

// A PT_UNICODE property opened as a stream: its UTF-16 bytes.
class CPropertyStream : public platform::ComObjectRoot, public IStream {
 public:
  // The stream works on its own copy of the bytes and holds a reference to the message, so the
  // message outlives any stream still open on it.
  CPropertyStream(ComPtr<CMapiMessage> message, ULONG id, std::string bytes, bool writable)
      : message_(std::move(message)), id_(id), bytes_(std::move(bytes)), writable_(writable) {}

  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CPropertyStream, IStream>(),
        platform::Implements<CPropertyStream, ISequentialStream>()};
    return kTable;
  }

  STDMETHODIMP Read(void* buffer, ULONG size, ULONG* read) override {
    if (buffer == nullptr) return STG_E_INVALIDPOINTER;
    // Seek may have moved beyond the end, where the subtraction would wrap around. Reading there
    // gives 0 bytes and S_OK. With 10 bytes and position 6, a request for 8 returns 4.
    const size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    const ULONG count = static_cast<ULONG>(size < available ? size : available);
    if (count) std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    if (read) *read = count;
    return S_OK;
  }
  STDMETHODIMP Write(const void* buffer, ULONG size, ULONG* written) override {
    if (!writable_) return STG_E_ACCESSDENIED;
    if (buffer == nullptr) return STG_E_INVALIDPOINTER;
    // Writing past the end grows the data and fills any gap with zeros: 2 bytes written at
    // position 6 of a 4-byte stream make it 8 long, with bytes 4 and 5 zero. Writing inside the
    // data never shortens it.
    if (position_ + size > bytes_.size()) bytes_.resize(position_ + size);
    std::memcpy(&bytes_[position_], buffer, size);
    position_ += size;
    if (written) *written = size;
    return S_OK;
  }
  STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    LONGLONG base = 0;
    if (origin == STREAM_SEEK_CUR)
      base = static_cast<LONGLONG>(position_);
    else if (origin == STREAM_SEEK_END)
      base = static_cast<LONGLONG>(bytes_.size());
    else if (origin != STREAM_SEEK_SET)
      return STG_E_INVALIDFUNCTION;
    // The move is signed: from the end of 10 bytes, -4 leads to position 6. A target before the
    // start is refused and the position stays; one past the end is allowed, and Read and Write
    // allow for it.
    const LONGLONG target = base + move.QuadPart;
    if (target < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<size_t>(target);
    if (newPosition) newPosition->QuadPart = position_;
    return S_OK;
  }
  STDMETHODIMP SetSize(ULARGE_INTEGER size) override {
    if (!writable_) return STG_E_ACCESSDENIED;
    // The position is left alone, so after shrinking it can lie beyond the end.
    bytes_.resize(static_cast<size_t>(size.QuadPart));
    return S_OK;
  }
  STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP Commit(DWORD) override;
  STDMETHODIMP Revert() override { return E_NOTIMPL; }
  STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  STDMETHODIMP Stat(STATSTG* stat, DWORD) override {
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    // Clearing the structure also leaves the name pointer null, so the caller has no name to free.
    std::memset(stat, 0, sizeof *stat);
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = bytes_.size();
    stat->grfMode = writable_ ? STGM_READWRITE : STGM_READ;
    return S_OK;
  }
  STDMETHODIMP Clone(IStream** clone) override {
    if (clone) *clone = nullptr;
    return E_NOTIMPL;
  }

 private:
  ComPtr<CMapiMessage> message_;
  ULONG id_;
  std::string bytes_;
  size_t position_ = 0;
  bool writable_;
};

STDMETHODIMP CMapiMessage::OpenProperty(ULONG tag, LPCIID iid, ULONG, ULONG flags, LPUNKNOWN* object) {
  if (object == nullptr || iid == nullptr) return MAPI_E_INVALID_PARAMETER;
  *object = nullptr;
  if (*iid != IID_IStream) return MAPI_E_INTERFACE_NOT_SUPPORTED;
  const ULONG id = PROP_ID(tag);
  // The id must already have a name, which means that GetIDsFromNames or the loading of a message
  // has registered it.
  if (PROP_TYPE(tag) != PT_UNICODE || Names().NameOf(id) == nullptr) return MAPI_E_NO_SUPPORT;
  std::string bytes;
  auto found = values_.find(id);
  // MAPI_CREATE starts with an empty stream even if the property has a value, and the old text
  // stays in the message until Commit replaces it. Without the flag the property must exist, and
  // its text is copied without a terminating NUL.
  if (!(flags & MAPI_CREATE)) {
    if (found == values_.end()) return MAPI_E_NOT_FOUND;
    bytes.assign(reinterpret_cast<const char*>(found->second.data()), found->second.size() * sizeof(wchar_t));
  }
  IStream* stream = nullptr;
  // Wrapping this in a ComPtr adds the reference that the stream keeps. MAPI_MODIFY alone decides
  // whether the stream is writable.
  const HRESULT hr = CreateMapiObject<CPropertyStream>(&stream, ComPtr<CMapiMessage>(this), id,
                                                       std::move(bytes), (flags & MAPI_MODIFY) != 0);
  *object = stream;
  return hr;
}

// Turns the bytes back into text and stores it in the message, not yet in the item. Nothing else
// in the stream does so, so releasing it without a Commit drops what was written.
STDMETHODIMP CPropertyStream::Commit(DWORD) {
  if (!writable_) return STG_E_ACCESSDENIED;
  // The division drops an odd last byte: 7 bytes give 3 characters.
  std::wstring text(bytes_.size() / sizeof(wchar_t), L'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes_.data(), text.size() * sizeof(wchar_t));
  // A writer may include the terminating NUL; the property's text ends there.
  const size_t end = text.find(L'\0');
  if (end != std::wstring::npos) text.resize(end);
  message_->SetValue(id_, std::move(text));
  return S_OK;
}

}  // namespace

std::vector<unsigned char> StoreEntryId(const std::string& mailboxDn) {
  // Without a mailbox name the fixed entry id stands for the store.
  if (mailboxDn.empty())
    return std::vector<unsigned char>(std::begin(kStoreEntryId), std::end(kStoreEntryId));
  // Flags, the store-wrap provider, version and flag, the provider DLL
  // padded to 14 bytes, wrapped flags, the mailbox-store provider, the
  // wrapped type, then the server and the mailbox as NUL-terminated texts.
  static const unsigned char kHead[] = {
      0x00, 0x00, 0x00, 0x00, 0x38, 0xA1, 0xBB, 0x10, 0x05, 0xE5, 0x10, 0x1A, 0xA1, 0xBB, 0x08,
      0x00, 0x2B, 0x2A, 0x56, 0xC2, 0x00, 0x00, 'e',  'm',  's',  'm',  'd',  'b',  '.',  'd',
      'l',  'l',  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1B, 0x55, 0xFA, 0x20, 0xAA,
      0x66, 0x11, 0xCD, 0x9B, 0xC8, 0x00, 0xAA, 0x00, 0x2F, 0xC4, 0x5A, 0x0C, 0x00, 0x00, 0x00};
  std::vector<unsigned char> id(std::begin(kHead), std::end(kHead));
  const std::string server = "PMSTANDIN";
  // The ranges leave out the strings' own terminators, so each needs its explicit zero byte. The
  // 60 head bytes, 10 for the server and a 7-character mailbox name with its zero make 78.
  id.insert(id.end(), server.begin(), server.end());
  id.push_back(0);
  id.insert(id.end(), mailboxDn.begin(), mailboxDn.end());
  id.push_back(0);
  return id;
}

// Returns null when the message cannot be made; otherwise the caller's pointer holds the sole
// reference.
ComPtr<IUnknown> CreateMapiMessage(std::shared_ptr<AppointmentState> item,
                                   std::vector<unsigned char> storeEntryId) {
  IMessage* message = nullptr;
  if (FAILED(CreateMapiObject<CMapiMessage>(&message, std::move(item), std::move(storeEntryId))))
    return nullptr;
  // The creation reference is handed over (mingw-w64's Attach would add one).
  ComPtr<IUnknown> unknown(message);
  message->Release();
  return unknown;
}
