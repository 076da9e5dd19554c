/*
 * Stores and reads one named text on an Outlook item, as a string-named MAPI property that is
 * streamed in Unicode. SetNameValue writes that property and then removes a user property of the
 * same name, so the text is not held in two places. GetNameValue tries the MAPI property first and
 * turns to the item's UserProperties when that fails. Writing an empty text ends with the MAPI
 * property deleted.
 */
#include "mailaddin/appointment/appt_helper.h"

#include <mapidefs.h>
#include <mapiguid.h>
#include <mapix.h>

#include <cwchar>

#include "mailaddin/startup/host_dispids.h"
#include "office/outlook_members.h"
#include "platform/late_bound.h"
#include "wlog/wlog.h"

using Microsoft::WRL::ComPtr;
namespace member = outlook::member;

namespace {

constexpr wchar_t kPrefix[] = L"mapi_";
// The length of kPrefix without its terminator; the two must change together, since MapiName
// compares exactly this many characters.
constexpr size_t kPrefixLength = 5;
// The stream is read in pieces of 511 UTF-16 units into a buffer that keeps
// two zero bytes after them.
constexpr ULONG kChunkBytes = 1022;
constexpr size_t kBufferBytes = 1024;

platform::DispIdCache& ItemIds() {
  static platform::DispIdCache ids;
  return ids;
}

bool IsEmpty(const wchar_t* text) {
  return text == nullptr || text[0] == L'\0';
}

// The item's MAPI object as a property object.
HRESULT MapiProp(IDispatch* item, ComPtr<IMAPIProp>* prop) {
  _variant_t object;
  const platform::CallResult call = platform::LateBound(item, ItemIds()).Get(member::kMAPIOBJECT, &object);
  if (!call) return call.Code();
  // Either type is accepted because IDispatch derives from IUnknown and both pointers share the
  // variant's storage, so punkVal reads correctly for both.
  if ((object.vt != VT_UNKNOWN && object.vt != VT_DISPATCH) || object.punkVal == nullptr)
    return E_NOINTERFACE;
  return object.punkVal->QueryInterface(IID_IMAPIProp,
                                        reinterpret_cast<void**>(prop->ReleaseAndGetAddressOf()));
}

// The tag of the named property `name` of the public-strings set, as
// GetIDsFromNames returns it (with MAPI_CREATE when asked).
HRESULT NamedTag(IMAPIProp* prop, const wchar_t* name, ULONG flags, ULONG* tag) {
  MAPINAMEID id = {};
  id.lpguid = const_cast<GUID*>(&PS_PUBLIC_STRINGS);
  id.ulKind = MNID_STRING;
  id.Kind.lpwstrName = const_cast<LPWSTR>(name);
  LPMAPINAMEID ids[] = {&id};
  LPSPropTagArray tags = nullptr;
  const HRESULT hr = prop->GetIDsFromNames(1, ids, flags, &tags);
  // A name without an id need not be a failure: MAPI can return the warning MAPI_W_ERRORS_RETURNED
  // with a tag of type PT_ERROR. That warning passes through to callers that test with SUCCEEDED.
  if (FAILED(hr) || tags == nullptr) return FAILED(hr) ? hr : E_FAIL;
  *tag = tags->cValues > 0 ? tags->aulPropTag[0] : PROP_TAG(PT_ERROR, 0);
  ::MAPIFreeBuffer(tags);
  return hr;
}

// The item's UserProperties and the one of that name found in them (null
// when there is none); the result is that of the failing call, else Find's.
HRESULT FindUserProperty(IDispatch* item, BSTR name, ComPtr<IDispatch>* properties,
                         ComPtr<IDispatch>* property) {
  if (item == nullptr) return E_FAIL;
  _variant_t collection;
  platform::CallResult call = platform::LateBound(item, ItemIds()).Get(member::kUserProperties, &collection);
  if (!call) return call.Code();
  if (collection.vt != VT_DISPATCH || collection.pdispVal == nullptr) return E_FAIL;
  *properties = collection.pdispVal;
  VARIANT custom;
  ::VariantInit(&custom);
  // The flag goes over as a VT_I2 holding -1, the numeric value of VARIANT_TRUE. The variant owns
  // no memory, so it needs no clearing.
  custom.vt = VT_I2;
  custom.iVal = -1;  // true: the user's own properties
  _variant_t found;
  call = platform::LateBound(properties->Get(), host_ids::UserProperties())
             .Call(member::kFind, {_variant_t(name ? name : L""), custom}, &found);
  // A successful call that finds nothing leaves *property null, so callers have to check the
  // result and the pointer separately.
  if (call && found.vt == VT_DISPATCH && found.pdispVal) *property = found.pdispVal;
  return call.Code();
}

// Two interface pointers to one object may differ, but its IUnknown is the same each time, which
// makes the results comparable. A null object gives null.
ComPtr<IUnknown> Identity(IDispatch* object) {
  ComPtr<IUnknown> unknown;
  if (object) object->QueryInterface(IID_PPV_ARGS(&unknown));
  return unknown;
}

}  // namespace

CApptHelper::CApptHelper(IDispatch* item) : item_(item) {
  WLOG(2) << L"CApptHelper::CApptHelper";
}

CApptHelper::~CApptHelper() = default;

// Puts the prefix in front unless the name already has it in any case: "Key" becomes "mapi_Key",
// while "MAPI_Key" stays as it is. A bare "mapi_" is not longer than the prefix and so gets it
// again. Writing, reading and deleting all go through here and therefore agree on the name.
Brm::CStringT<wchar_t> CApptHelper::MapiName(const wchar_t* name) {
  const wchar_t* text = name ? name : L"";
  if (std::wcslen(text) > kPrefixLength && ::_wcsnicmp(text, kPrefix, kPrefixLength) == 0) return text;
  Brm::CStringT<wchar_t> prefixed(kPrefix);
  prefixed += text;
  return prefixed;
}

HRESULT CApptHelper::SetNameValue(BSTR name, BSTR value) {
  CAutoFunTrace trace(L"CApptHelper::SetNameValue");
  const HRESULT result = SetMapiValue(name, value);
  // Removed only after a successful write, so that after a failed one GetNameValue can still find
  // the old text in the user property.
  if (SUCCEEDED(result)) RemoveUserProperty(name);
  // Runs whatever the write returned, and its own result is dropped: the caller learns only how
  // the write went.
  if (IsEmpty(value)) DeleteMapiValue(name);
  return result;
}

HRESULT CApptHelper::GetNameValue(BSTR name, BSTR* value) {
  CAutoFunTrace trace(L"CApptHelper::GetNameValue");
  const HRESULT result = GetMapiValue(name, value);
  // Any failure leads to the fallback, a property that does not exist included. An empty name is
  // no failure: it gives S_OK and leaves *value alone.
  if (FAILED(result)) return GetNameValue_OOM(name, value);
  return result;
}

HRESULT CApptHelper::GetNameValue_OOM(BSTR name, BSTR* value) {
  CAutoFunTrace trace(L"CApptHelper::GetNameValue_OOM");
  ComPtr<IDispatch> properties, property;
  const HRESULT found = FindUserProperty(item_.Get(), name, &properties, &property);
  // A property that is not there returns Find's success code without touching *value, so callers
  // should set it to null beforehand. When a text is returned, the caller owns the string.
  if (FAILED(found) || !property) return found;
  _variant_t text;
  const platform::CallResult call =
      platform::LateBound(property.Get(), host_ids::UserProperty()).Get(member::kValue, &text);
  if (call && text.vt == VT_BSTR && value) *value = ::SysAllocString(text.bstrVal);
  return call.Code();
}

HRESULT CApptHelper::SetMapiValue(const wchar_t* name, BSTR value) {
  if (IsEmpty(name)) return S_OK;
  ComPtr<IMAPIProp> prop;
  HRESULT hr = MapiProp(item_.Get(), &prop);
  ULONG tag = 0;
  // MAPI_CREATE registers the name if the store does not know it yet. Reading and deleting pass 0,
  // so a mere lookup adds no names.
  if (SUCCEEDED(hr)) hr = NamedTag(prop.Get(), MapiName(name).c_str(), MAPI_CREATE, &tag);
  ComPtr<IUnknown> opened;
  if (SUCCEEDED(hr)) {
    // GetIDsFromNames gives a tag without a type, and the stream needs one: 0x80010000 becomes
    // 0x8001001F for PT_UNICODE.
    hr = prop->OpenProperty(CHANGE_PROP_TYPE(tag, PT_UNICODE), &IID_IStream, STGM_READWRITE,
                            MAPI_CREATE | MAPI_MODIFY, opened.GetAddressOf());
  }
  ComPtr<IStream> stream;
  if (SUCCEEDED(hr)) hr = opened.As(&stream);
  if (SUCCEEDED(hr)) {
    // The text without its terminator; an empty value writes nothing.
    ULONG written = 0;
    // The length is in bytes, so "abc" writes 6; a null value has length 0.
    hr = stream->Write(value ? value : L"", ::SysStringByteLen(value), &written);
  }
  if (SUCCEEDED(hr)) hr = stream->Commit(STGC_DEFAULT);
  return hr;
}

HRESULT CApptHelper::GetMapiValue(const wchar_t* name, BSTR* value) {
  if (IsEmpty(name)) return S_OK;
  ComPtr<IMAPIProp> prop;
  HRESULT hr = MapiProp(item_.Get(), &prop);
  ULONG tag = 0;
  if (SUCCEEDED(hr)) hr = NamedTag(prop.Get(), MapiName(name).c_str(), 0, &tag);
  ComPtr<IUnknown> opened;
  if (SUCCEEDED(hr))
    hr = prop->OpenProperty(CHANGE_PROP_TYPE(tag, PT_UNICODE), &IID_IStream, 0, 0, opened.GetAddressOf());
  ComPtr<IStream> stream;
  if (SUCCEEDED(hr)) hr = opened.As(&stream);
  STATSTG stat = {};
  if (SUCCEEDED(hr)) hr = stream->Stat(&stat, STATFLAG_NONAME);
  if (FAILED(hr)) return hr;

  Brm::CStringT<wchar_t> text;
  for (;;) {
    // Zeroed on each pass, because the text is appended up to the first zero. A text of 600
    // characters is 1200 bytes: the first read fills 1022 bytes and appends 511 characters, the
    // second gets 178 bytes, appends 89 and ends the loop. After exactly 511 characters the second
    // read gets nothing and appends nothing.
    wchar_t buffer[kBufferBytes / sizeof(wchar_t)] = {};
    ULONG read = 0;
    hr = stream->Read(buffer, kChunkBytes, &read);
    if (FAILED(hr)) {
      // A failure midway discards what was gathered, so no partial text is handed out.
      text.Empty();
      break;
    }
    text += buffer;
    if (read != kChunkBytes) break;
  }
  if (value) *value = ::SysAllocStringLen(text.c_str(), static_cast<UINT>(text.GetLength()));
  return hr;
}

HRESULT CApptHelper::DeleteMapiValue(const wchar_t* name) {
  if (IsEmpty(name)) return S_OK;
  ComPtr<IMAPIProp> prop;
  HRESULT hr = MapiProp(item_.Get(), &prop);
  SizedSPropTagArray(1, tags) = {1, {0}};
  if (SUCCEEDED(hr)) hr = NamedTag(prop.Get(), MapiName(name).c_str(), 0, &tags.aulPropTag[0]);
  if (FAILED(hr)) return hr;
  hr = prop->DeleteProps(reinterpret_cast<LPSPropTagArray>(&tags), nullptr);
  // The flag keeps the object open for further changes after the save. The result returned is that
  // of DeleteProps, not of the save.
  prop->SaveChanges(KEEP_OPEN_READWRITE);
  return hr;
}

// Remove wants a position while Find gives an object, so the collection is walked, counting from
// 1, until an entry has the same identity. It returns straight after removing, as the later
// positions have then shifted.
void CApptHelper::RemoveUserProperty(BSTR name) {
  ComPtr<IDispatch> properties, property;
  if (FAILED(FindUserProperty(item_.Get(), name, &properties, &property)) || !property) return;
  const ComPtr<IUnknown> target = Identity(property.Get());
  platform::LateBound collection(properties.Get(), host_ids::UserProperties());
  _variant_t count;
  if (!collection.Get(member::kCount, &count) || count.vt != VT_I4) return;
  for (long index = 1; index <= count.lVal; ++index) {
    _variant_t candidate;
    if (!collection.Get(member::kItem, {_variant_t(index)}, &candidate) || candidate.vt != VT_DISPATCH)
      continue;
    if (Identity(candidate.pdispVal).Get() != target.Get()) continue;
    collection.Call(member::kRemove, {_variant_t(index)});
    return;
  }
}
