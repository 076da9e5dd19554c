// The empty add-in's connect object: the interfaces the host asks of an
// add-in (IDTExtensibility2, IRibbonExtensibility, IDispatch) and no work, as
// the baseline that start-up measurements compare against.
#pragma once

#include <windows.h>

#include "office/addin_interfaces.h"
#include "platform/com_object.h"

// {6B1F0A4E-5C2D-4E8B-9A71-3D2C5E9F1B07}
constexpr CLSID kEmptyConnectClsid = {
    0x6B1F0A4E, 0x5C2D, 0x4E8B, {0x9A, 0x71, 0x3D, 0x2C, 0x5E, 0x9F, 0x1B, 0x07}};
constexpr wchar_t kEmptyConnectProgId[] = L"ParlantenMeeting.EmptyAddin";

class CEmptyConnect : public platform::ComObjectRoot,
                      public office::IDTExtensibility2,
                      public office::IRibbonExtensibility {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CEmptyConnect, office::IDTExtensibility2>(),
        platform::Implements<CEmptyConnect, IDispatch, office::IDTExtensibility2>(),
        platform::Implements<CEmptyConnect, office::IRibbonExtensibility>()};
    return kTable;
  }

  // IDispatch: no members by name.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argError) override;

  // IDTExtensibility2: every call succeeds and does nothing.
  STDMETHODIMP OnConnection(IDispatch* application, office::ext_ConnectMode mode, IDispatch* addInInst,
                            SAFEARRAY** custom) override;
  STDMETHODIMP OnDisconnection(office::ext_DisconnectMode mode, SAFEARRAY** custom) override;
  STDMETHODIMP OnAddInsUpdate(SAFEARRAY** custom) override;
  STDMETHODIMP OnStartupComplete(SAFEARRAY** custom) override;
  STDMETHODIMP OnBeginShutdown(SAFEARRAY** custom) override;

  // IRibbonExtensibility: no ribbon (a null text).
  STDMETHODIMP GetCustomUI(BSTR ribbonId, BSTR* ribbonXml) override;
};
