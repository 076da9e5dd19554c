// Reference counting and QueryInterface for the host's MAPI objects, and the
// classes that answer MAPI_E_NO_SUPPORT for every method of an interface
// that the host does not serve; an object overrides what it serves.
// Everything handed to the caller is allocated with MAPIAllocateBuffer (and
// MAPIAllocateMore for its parts), so that MAPIFreeBuffer frees it.
#pragma once

#include <windows.h>
#include <mapidefs.h>
#include <mapix.h>

#include <initializer_list>
#include <vector>

// Tags that mingw-w64's headers do not name.
constexpr ULONG kTagSmtpAddressW = PROP_TAG(PT_UNICODE, 0x39FE);
constexpr ULONG kTagProxyAddressesW = PROP_TAG(PT_MV_UNICODE, 0x800F);

template <typename Interface>
class CMapiUnknown : public Interface {
public:
  CMapiUnknown(const CMapiUnknown&) = delete;
  CMapiUnknown& operator=(const CMapiUnknown&) = delete;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    bool known = iid == IID_IUnknown;
    for (const IID& candidate : iids_) known = known || candidate == iid;
    if (!known) return E_NOINTERFACE;
    *object = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = ::InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

protected:
  explicit CMapiUnknown(std::initializer_list<IID> iids) : iids_(iids) {}
  virtual ~CMapiUnknown() = default;

private:
  LONG references_ = 1;
  std::vector<IID> iids_;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STANDIN_MAPI_NO_SUPPORT \
  override { return MAPI_E_NO_SUPPORT; }

template <typename Interface>
class CMapiPropDefaults : public CMapiUnknown<Interface> {
public:
  MAPI_IMAPIPROP_METHODS(STANDIN_MAPI_NO_SUPPORT)
protected:
  using CMapiUnknown<Interface>::CMapiUnknown;
};

class CMessageDefaults : public CMapiPropDefaults<IMessage> {
public:
  MAPI_IMESSAGE_METHODS(STANDIN_MAPI_NO_SUPPORT)
protected:
  using CMapiPropDefaults<IMessage>::CMapiPropDefaults;
};

class CMailUserDefaults : public CMapiPropDefaults<IMailUser> {
protected:
  using CMapiPropDefaults<IMailUser>::CMapiPropDefaults;
};

class CABContainerDefaults : public CMapiPropDefaults<IABContainer> {
public:
  MAPI_IMAPICONTAINER_METHODS(STANDIN_MAPI_NO_SUPPORT)
  MAPI_IABCONTAINER_METHODS(STANDIN_MAPI_NO_SUPPORT)
protected:
  using CMapiPropDefaults<IABContainer>::CMapiPropDefaults;
};

class CAddrBookDefaults : public CMapiPropDefaults<IAddrBook> {
public:
  MAPI_IADDRBOOK_METHODS(STANDIN_MAPI_NO_SUPPORT)
protected:
  using CMapiPropDefaults<IAddrBook>::CMapiPropDefaults;
};

class CMapiTableDefaults : public CMapiUnknown<IMAPITable> {
public:
  MAPI_IMAPITABLE_METHODS(STANDIN_MAPI_NO_SUPPORT)
protected:
  using CMapiUnknown<IMAPITable>::CMapiUnknown;
};

class CMapiSessionDefaults : public CMapiUnknown<IMAPISession> {
public:
  MAPI_IMAPISESSION_METHODS(STANDIN_MAPI_NO_SUPPORT)
protected:
  using CMapiUnknown<IMAPISession>::CMapiUnknown;
};

#undef STANDIN_MAPI_NO_SUPPORT
#pragma GCC diagnostic pop
