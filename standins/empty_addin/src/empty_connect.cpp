/*
 * Answers the host's add-in calls with success and no work, and tells IDispatch callers that there
 * is no type information and no member to call.
 */
#include "empty_connect.h"

STDMETHODIMP CEmptyConnect::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

STDMETHODIMP CEmptyConnect::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  // The out pointer is cleared although the call fails, so the caller is not left with a stale
  // one.
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CEmptyConnect::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) {
  if (ids == nullptr) return E_POINTER;
  // Every requested id is filled in, since the caller may look at each one after the failure.
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP CEmptyConnect::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return DISP_E_MEMBERNOTFOUND;
}

STDMETHODIMP CEmptyConnect::OnConnection(IDispatch*, office::ext_ConnectMode, IDispatch*, SAFEARRAY**) {
  return S_OK;
}
STDMETHODIMP CEmptyConnect::OnDisconnection(office::ext_DisconnectMode, SAFEARRAY**) {
  return S_OK;
}
STDMETHODIMP CEmptyConnect::OnAddInsUpdate(SAFEARRAY**) {
  return S_OK;
}
STDMETHODIMP CEmptyConnect::OnStartupComplete(SAFEARRAY**) {
  return S_OK;
}
STDMETHODIMP CEmptyConnect::OnBeginShutdown(SAFEARRAY**) {
  return S_OK;
}

STDMETHODIMP CEmptyConnect::GetCustomUI(BSTR, BSTR* ribbonXml) {
  if (ribbonXml == nullptr) return E_POINTER;
  *ribbonXml = nullptr;
  return S_OK;
}
