// CAccWinObjectProxy: hosted native windows for screen readers.
#include "duilib/accessibility/acc_win_object_proxy.h"

#include "duilib/controls/win_object_ui.h"

namespace DuiLib {
namespace {

// The client object of `window` as `riid`, with a reference; null when the
// window gives none.
void* ClientObjectOf(HWND window, REFIID riid) {
  void* object = nullptr;
  if (FAILED(::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), riid, &object))) {
    return nullptr;
  }
  return object;
}

}  // namespace

// Each override asks this first. Null sends it to the base's answer, and comes back when the
// control is gone, is not a WinObject, or has no living window.
HWND CAccWinObjectProxy::HostedWindow() const {
  if (m_pControl == nullptr) return nullptr;
  auto* host = static_cast<CWinObjectUI*>(m_pControl->GetInterface(L"WinObject"));
  if (host == nullptr) return nullptr;
  HWND window = host->GetWinObject();
  // The stored handle can outlast its window, so it is checked before use.
  return window != nullptr && ::IsWindow(window) ? window : nullptr;
}

STDMETHODIMP CAccWinObjectProxy::get_accChildCount(LONG* count) {
  if (HostedWindow() == nullptr) return CAccProxyObject::get_accChildCount(count);
  if (count == nullptr) return E_INVALIDARG;
  *count = 1;
  return S_OK;
}

STDMETHODIMP CAccWinObjectProxy::get_accChild(VARIANT child, IDispatch** result) {
  HWND window = HostedWindow();
  if (window == nullptr) return CAccProxyObject::get_accChild(child, result);
  if (result == nullptr) return E_INVALIDARG;
  *result = nullptr;
  // Id 0 is the proxy itself and id 1 the hosted window's client object. Anything else, such as 2,
  // gives E_FAIL.
  if (child.vt != VT_I4) return E_FAIL;
  if (child.lVal == CHILDID_SELF) {
    AddRef();
    *result = static_cast<IAccessible*>(this);
    return S_OK;
  }
  if (child.lVal != 1) return E_FAIL;
  *result = static_cast<IDispatch*>(ClientObjectOf(window, __uuidof(IDispatch)));
  return *result != nullptr ? S_OK : E_FAIL;
}

STDMETHODIMP CAccWinObjectProxy::get_accRole(VARIANT child, VARIANT* role) {
  HWND window = HostedWindow();
  // The base also handles a null role pointer and foreign child ids, so the error codes stay the
  // same with or without a window.
  if (window == nullptr || role == nullptr || !IsAccChildSelf(child)) {
    return CAccProxyObject::get_accRole(child, role);
  }
  const int custom = m_pControl->GetCustomizeAccRole();
  // A valid custom role is settled before the hosted window is asked at all.
  if (custom >= 1 && custom <= 64) return CAccProxyObject::get_accRole(child, role);
  auto* client = static_cast<IAccessible*>(ClientObjectOf(window, __uuidof(IAccessible)));
  if (client == nullptr) return CAccProxyObject::get_accRole(child, role);
  VARIANT own;
  ::VariantInit(&own);
  // The child is known to be CHILDID_SELF here, so the question is about the native client object
  // as a whole. Its reference is dropped right after, whatever the result.
  const HRESULT hr = client->get_accRole(child, &own);
  client->Release();
  // A failure or an empty answer falls back to the base role.
  if (FAILED(hr) || own.vt == VT_EMPTY) {
    ::VariantClear(&own);
    return CAccProxyObject::get_accRole(child, role);
  }
  *role = own;  // the caller owns it now (a role may be a string)
  return S_OK;
}

}  // namespace DuiLib
