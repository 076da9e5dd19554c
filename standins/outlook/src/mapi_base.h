// The host's MAPI objects stand on platform::ComObject. The classes here
// answer MAPI_E_NO_SUPPORT for every method of an interface; an object
// overrides what it serves.
// Everything handed to the caller is allocated with MAPIAllocateBuffer (and
// MAPIAllocateMore for its parts), so that MAPIFreeBuffer frees it.
#pragma once

#include <windows.h>
#include <mapidefs.h>
#include <mapix.h>

#include <utility>

#include "platform/com_object.h"

// Tags that mingw-w64's headers do not name.
constexpr ULONG kTagSmtpAddressW = PROP_TAG(PT_UNICODE, 0x39FE);
constexpr ULONG kTagProxyAddressesW = PROP_TAG(PT_MV_UNICODE, 0x800F);

// The interface-table entry of a MAPI interface, whose id mingw-w64 declares
// as a variable rather than with __uuidof.
template <typename T, typename Interface, const IID* Iid>
constexpr platform::InterfaceEntry MapiEntry() {
  return {[]() -> const IID& { return *Iid; },
          [](void* object) -> void* { return static_cast<Interface*>(static_cast<T*>(object)); }};
}

// Makes a MAPI object of class T and hands it out as `Interface` with one
// reference; E_OUTOFMEMORY when it cannot be made.
template <typename T, typename Interface, typename... Args>
HRESULT CreateMapiObject(Interface** out, Args&&... args) noexcept {
  platform::ComObject<T>* object = nullptr;
  const HRESULT hr = platform::ComObject<T>::CreateObject(&object, std::forward<Args>(args)...);
  *out = SUCCEEDED(hr) ? static_cast<Interface*>(object) : nullptr;
  return hr;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STANDIN_MAPI_NO_SUPPORT \
  override {                    \
    return MAPI_E_NO_SUPPORT;   \
  }

template <typename Interface>
class CMapiPropDefaults : public platform::ComObjectRoot, public Interface {
 public:
  MAPI_IMAPIPROP_METHODS(STANDIN_MAPI_NO_SUPPORT)
};

class CMessageDefaults : public CMapiPropDefaults<IMessage> {
 public:
  MAPI_IMESSAGE_METHODS(STANDIN_MAPI_NO_SUPPORT)
};

class CMailUserDefaults : public CMapiPropDefaults<IMailUser> {};

class CABContainerDefaults : public CMapiPropDefaults<IABContainer> {
 public:
  MAPI_IMAPICONTAINER_METHODS(STANDIN_MAPI_NO_SUPPORT)
  MAPI_IABCONTAINER_METHODS(STANDIN_MAPI_NO_SUPPORT)
};

class CAddrBookDefaults : public CMapiPropDefaults<IAddrBook> {
 public:
  MAPI_IADDRBOOK_METHODS(STANDIN_MAPI_NO_SUPPORT)
};

class CMapiTableDefaults : public platform::ComObjectRoot, public IMAPITable {
 public:
  MAPI_IMAPITABLE_METHODS(STANDIN_MAPI_NO_SUPPORT)
};

class CMapiSessionDefaults : public platform::ComObjectRoot, public IMAPISession {
 public:
  MAPI_IMAPISESSION_METHODS(STANDIN_MAPI_NO_SUPPORT)
};

#undef STANDIN_MAPI_NO_SUPPORT
#pragma GCC diagnostic pop
