/*
 * Reaches MAPI objects through late-bound properties of the host and tries two operations on them.
 * ProbeMapi gets the current item from the inspector and the session from the application, asks
 * each for its MAPIOBJECT, and passes that to WriteNamedProperty or ResolveInAddressBook. A
 * missing object travels on as null and ends as a line of text, so a failure in the first step
 * doesn't prevent the second.
 */
#include "mapi_probe.h"

#include <mapiguid.h>
#include <mapix.h>
#include <wrl/client.h>

#include <cstring>

#include "bridge/client_text.h"
#include "platform/late_bound.h"

using Microsoft::WRL::ComPtr;

namespace {

// One cache per object type: DISPIDs differ between types.
platform::DispIdCache g_applicationIds, g_inspectorIds, g_itemIds, g_namespaceIds;

// The object `name` of `object` as an IUnknown (MAPIOBJECT) or IDispatch.
ComPtr<IUnknown> Member(IDispatch* object, platform::DispIdCache& ids, const wchar_t* name) {
  // The variant releases its own reference when it goes out of scope; the ComPtr built from it
  // below adds one, which keeps the object alive for the caller.
  _variant_t value;
  platform::LateBound bound(object, ids);
  if (!bound.Get(name, &value)) return nullptr;
  if (value.vt == VT_UNKNOWN || value.vt == VT_DISPATCH) return ComPtr<IUnknown>(value.punkVal);
  return nullptr;
}

std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

std::string WriteNamedProperty(IUnknown* object) {
  ComPtr<IMessage> message;
  if (object == nullptr ||
      FAILED(object->QueryInterface(IID_IMessage, reinterpret_cast<void**>(message.GetAddressOf()))))
    return "no IMessage";
  MAPINAMEID id = {};
  id.lpguid = const_cast<GUID*>(&PS_PUBLIC_STRINGS);
  id.ulKind = MNID_STRING;
  id.Kind.lpwstrName = const_cast<LPWSTR>(L"mapi_pmInfo");
  LPMAPINAMEID ids[] = {&id};
  LPSPropTagArray tags = nullptr;
  // MAPI_CREATE assigns an id if the store doesn't know the name yet. The tag comes back without a
  // usable type, so the type is set to Unicode text before the property is opened.
  HRESULT hr = message->GetIDsFromNames(1, ids, MAPI_CREATE, &tags);
  if (FAILED(hr) || tags == nullptr) return "GetIDsFromNames " + Hex(hr);
  const ULONG tag = CHANGE_PROP_TYPE(tags->aulPropTag[0], PT_UNICODE);
  ::MAPIFreeBuffer(tags);
  ComPtr<IUnknown> unknown;
  hr = message->OpenProperty(tag, &IID_IStream, STGM_READWRITE, MAPI_CREATE | MAPI_MODIFY,
                             unknown.GetAddressOf());
  ComPtr<IStream> stream;
  if (FAILED(hr) || FAILED(unknown.As(&stream))) return "OpenProperty " + Hex(hr);
  const std::wstring text(600, L'x');
  ULONG written = 0;
  // The size is in bytes and includes the terminating null: (600 + 1) * 2 = 1202.
  stream->Write(text.c_str(), static_cast<ULONG>((text.size() + 1) * sizeof(wchar_t)), &written);
  stream->Commit(STGC_DEFAULT);
  // Committing the stream is not enough: the property reaches the store only when the message is
  // saved. The flag keeps the message open for writing afterwards.
  hr = message->SaveChanges(KEEP_OPEN_READWRITE);
  return "named property saved " + Hex(hr);
}

std::string ResolveInAddressBook(IUnknown* object) {
  ComPtr<IMAPISession> session;
  if (object == nullptr ||
      FAILED(object->QueryInterface(IID_IMAPISession, reinterpret_cast<void**>(session.GetAddressOf()))))
    return "no IMAPISession";
  ComPtr<IAddrBook> book;
  HRESULT hr = session->OpenAddressBook(0, nullptr, AB_NO_DIALOG, book.GetAddressOf());
  if (FAILED(hr)) return "OpenAddressBook " + Hex(hr);
  LPADRLIST list = nullptr;
  ::MAPIAllocateBuffer(CbNewADRLIST(1), reinterpret_cast<void**>(&list));
  list->cEntries = 1;
  // The property array needs an allocation of its own, not one tied to the list, because
  // ResolveName may free it and put a larger one in its place.
  list->aEntries[0].cValues = 1;
  ::MAPIAllocateBuffer(sizeof(SPropValue), reinterpret_cast<void**>(&list->aEntries[0].rgPropVals));
  list->aEntries[0].rgPropVals[0].ulPropTag = PR_DISPLAY_NAME_W;
  list->aEntries[0].rgPropVals[0].Value.lpszW = const_cast<LPWSTR>(L"ann");  // not freed: static text
  hr = book->ResolveName(0, MAPI_UNICODE, nullptr, list);
  std::string result = "ResolveName ann " + Hex(hr);
  if (SUCCEEDED(hr)) {
    // Read after the call, since a resolved entry can have a new array and a new count. A property
    // that could not be read has an error type in its tag, so comparing the whole tag skips it.
    const ADRENTRY& entry = list->aEntries[0];
    for (ULONG i = 0; i < entry.cValues; ++i) {
      if (entry.rgPropVals[i].ulPropTag == PR_DISPLAY_NAME_W)
        result += " " + WideToUtf8(entry.rgPropVals[i].Value.lpszW);
    }
  }
  ::MAPIFreeBuffer(list->aEntries[0].rgPropVals);
  ::MAPIFreeBuffer(list);
  return result;
}

}  // namespace

std::vector<std::string> ProbeMapi(IDispatch* application, IDispatch* inspector) {
  std::vector<std::string> lines;
  ComPtr<IUnknown> item = Member(inspector, g_inspectorIds, L"CurrentItem");
  ComPtr<IDispatch> itemDispatch;
  if (item) item.As(&itemDispatch);
  // The temporary ComPtr from Member lives until the end of this full statement, so the raw
  // pointer stays valid during the call. Kept in a variable for later use, it could dangle.
  lines.push_back(WriteNamedProperty(itemDispatch ? Member(itemDispatch.Get(), g_itemIds, L"MAPIOBJECT").Get()
                                                  : nullptr));
  ComPtr<IUnknown> session = Member(application, g_applicationIds, L"Session");
  ComPtr<IDispatch> sessionDispatch;
  if (session) session.As(&sessionDispatch);
  lines.push_back(ResolveInAddressBook(
      sessionDispatch ? Member(sessionDispatch.Get(), g_namespaceIds, L"MAPIOBJECT").Get() : nullptr));
  return lines;
}
