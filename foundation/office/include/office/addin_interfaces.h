// The host's add-in and ribbon interfaces, declared from their published
// interface ids, slot order and DISPIDs. All are dual: the host calls them
// through their virtual tables, or by name through IDispatch.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace office {

enum ext_ConnectMode {
  ext_cm_AfterStartup = 0,
  ext_cm_Startup = 1,
  ext_cm_External = 2,
  ext_cm_CommandLine = 3,
};

enum ext_DisconnectMode {
  ext_dm_HostShutdown = 0,
  ext_dm_UserClosed = 1,
};

// The add-in's connection to its host; DISPIDs 1 to 5 in slot order.
MIDL_INTERFACE("B65AD801-ABAF-11D0-BB8B-00A0C90F2744")
IDTExtensibility2 : public IDispatch {
 public:
  virtual HRESULT STDMETHODCALLTYPE OnConnection(IDispatch * Application, ext_ConnectMode ConnectMode,
                                                 IDispatch * AddInInst, SAFEARRAY * *custom) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnDisconnection(ext_DisconnectMode RemoveMode, SAFEARRAY * *custom) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnAddInsUpdate(SAFEARRAY * *custom) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnStartupComplete(SAFEARRAY * *custom) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnBeginShutdown(SAFEARRAY * *custom) = 0;
};

namespace extensibility_dispid {
constexpr DISPID kOnConnection = 1;
constexpr DISPID kOnDisconnection = 2;
constexpr DISPID kOnAddInsUpdate = 3;
constexpr DISPID kOnStartupComplete = 4;
constexpr DISPID kOnBeginShutdown = 5;
}  // namespace extensibility_dispid

// The ribbon XML of one ribbon id ("Microsoft.Outlook.Explorer", ...).
MIDL_INTERFACE("000C0396-0000-0000-C000-000000000046")
IRibbonExtensibility : public IDispatch {
 public:
  virtual HRESULT STDMETHODCALLTYPE GetCustomUI(BSTR RibbonID, BSTR * RibbonXml) = 0;  // DISPID 1
};

// The control a ribbon callback is about.
MIDL_INTERFACE("000C0395-0000-0000-C000-000000000046")
IRibbonControl : public IDispatch {
 public:
  virtual HRESULT STDMETHODCALLTYPE get_Id(BSTR * Id) = 0;                  // DISPID 1
  virtual HRESULT STDMETHODCALLTYPE get_Context(IDispatch * *Context) = 0;  // DISPID 2
  virtual HRESULT STDMETHODCALLTYPE get_Tag(BSTR * Tag) = 0;                // DISPID 3
};

// The ribbon object handed to the onLoad callback. Only the first two slots
// are declared: the add-in uses no more.
MIDL_INTERFACE("000C03A7-0000-0000-C000-000000000046")
IRibbonUI : public IDispatch {
 public:
  virtual HRESULT STDMETHODCALLTYPE Invalidate() = 0;                       // DISPID 1
  virtual HRESULT STDMETHODCALLTYPE InvalidateControl(BSTR ControlID) = 0;  // DISPID 2
};

namespace ribbon_dispid {
constexpr DISPID kGetCustomUI = 1;
constexpr DISPID kControlId = 1;
constexpr DISPID kControlContext = 2;
constexpr DISPID kControlTag = 3;
constexpr DISPID kInvalidate = 1;
constexpr DISPID kInvalidateControl = 2;
}  // namespace ribbon_dispid

}  // namespace office

__CRT_UUID_DECL(office::IDTExtensibility2, 0xB65AD801, 0xABAF, 0x11D0, 0xBB, 0x8B, 0x00, 0xA0, 0xC9, 0x0F,
                0x27, 0x44)
__CRT_UUID_DECL(office::IRibbonExtensibility, 0x000C0396, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x00, 0x46)
__CRT_UUID_DECL(office::IRibbonControl, 0x000C0395, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x46)
__CRT_UUID_DECL(office::IRibbonUI, 0x000C03A7, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46)
