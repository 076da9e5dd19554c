// CAccProxyObject: the accessibility object of one toolkit control. Toolkit
// controls are not native windows, so screen readers reach each of them
// through a proxy that the control creates on request (IAccessible; while
// extended support is on also IServiceProvider, IAccessibleEx and
// IRawElementProviderSimple, the UI Automation bridge).
//
// Reference counted. The control keeps one reference and unbinds the proxy
// when it dies; from then on every answer that needs the control is
// CO_E_OBJNOTCONNECTED. Called only on the thread that owns the window.
// Control kinds derive from it and change only the answers where they differ.
#pragma once

#include <windows.h>
#include <oleacc.h>
#include <servprov.h>
#include <uiautomationcore.h>

#include "duilib/core/dui_string.h"

namespace DuiLib {

class CControlUI;

class CAccProxyObject : public IAccessible,
                        public IServiceProvider,
                        public IAccessibleEx,
                        public IRawElementProviderSimple {
 public:
  CAccProxyObject();
  CAccProxyObject(const CAccProxyObject&) = delete;
  CAccProxyObject& operator=(const CAccProxyObject&) = delete;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IDispatch: not offered.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argError) override;

  // IAccessible
  STDMETHODIMP get_accParent(IDispatch** parent) override;
  STDMETHODIMP get_accChildCount(LONG* count) override;
  STDMETHODIMP get_accChild(VARIANT child, IDispatch** result) override;
  STDMETHODIMP get_accName(VARIANT child, BSTR* name) override;
  STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override;
  STDMETHODIMP get_accDescription(VARIANT child, BSTR* description) override;
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override;
  STDMETHODIMP get_accHelp(VARIANT child, BSTR* help) override;
  STDMETHODIMP get_accHelpTopic(BSTR* helpFile, VARIANT child, LONG* topic) override;
  STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  STDMETHODIMP get_accFocus(VARIANT* focus) override;
  STDMETHODIMP get_accSelection(VARIANT* selection) override;
  STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) override;
  STDMETHODIMP accSelect(LONG flags, VARIANT child) override;
  STDMETHODIMP accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override;
  STDMETHODIMP accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
  STDMETHODIMP accHitTest(LONG x, LONG y, VARIANT* child) override;
  STDMETHODIMP accDoDefaultAction(VARIANT child) override;
  STDMETHODIMP put_accName(VARIANT child, BSTR name) override;
  STDMETHODIMP put_accValue(VARIANT child, BSTR value) override;

  virtual ~CAccProxyObject();
  // State bits of `control`: FOCUSED, INVISIBLE, UNAVAILABLE; 0 for null.
  virtual DWORD GetControlStatus(CControlUI* control);
  // The control's text, or its tooltip when the text is empty; empty
  // without a control.
  virtual CDuiString GetControlText();

  // IServiceProvider
  STDMETHODIMP QueryService(REFGUID service, REFIID riid, void** object) override;

  // IAccessibleEx
  STDMETHODIMP GetObjectForChild(long child, IAccessibleEx** result) override;
  STDMETHODIMP GetIAccessiblePair(IAccessible** accessible, long* child) override;
  STDMETHODIMP GetRuntimeId(SAFEARRAY** id) override;
  STDMETHODIMP ConvertReturnedElement(IRawElementProviderSimple* in, IAccessibleEx** out) override;

  // IRawElementProviderSimple
  STDMETHODIMP get_ProviderOptions(ProviderOptions* options) override;
  STDMETHODIMP GetPatternProvider(PATTERNID pattern, IUnknown** provider) override;
  STDMETHODIMP GetPropertyValue(PROPERTYID property, VARIANT* value) override;
  STDMETHODIMP get_HostRawElementProvider(IRawElementProviderSimple** provider) override;

  // Binds the control (not owned); null unbinds it.
  void SetControl(CControlUI* control) { m_pControl = control; }
  CControlUI* GetControl() const { return m_pControl; }

  // Null stores an empty text.
  void SetPrefixName(LPCWSTR name);
  void SetSuffixName(LPCWSTR name);
  void SetDisplayName(LPCWSTR name);
  CDuiString GetPrefixName() const { return m_sPrefixName; }
  CDuiString GetSuffixName() const { return m_sSuffixName; }
  CDuiString GetDisplayName() const { return m_sDisplayName; }

  void SetRootPanel(int rootPanel) { m_nRootPanel = rootPanel; }
  int GetRootPanel() const { return m_nRootPanel; }
  void SetCustomAccWindowTitle(LPCWSTR title);
  CDuiString GetCustomAccWindowTitle() const { return m_sCustomWindowTitle; }

 protected:
  // The custom window title; else the paint window's text (at most 255
  // characters), or its root ancestor's when a child window has none.
  CDuiString GetAccWindowTitle();
  // The control's rectangle in screen pixels; empty without a manager or
  // a paint window.
  RECT GetControlScreenRect(CControlUI* control);
  // The proxy of `control` as IDispatch with a reference, or null.
  static IDispatch* ProxyOf(CControlUI* control);
  // The role answer of a control kind: VT_EMPTY and S_OK for a child other
  // than self, else the customised role when it lies in 1..64, else `role`.
  HRESULT AnswerKindRole(const VARIANT& child, VARIANT* result, LONG role);

  CControlUI* m_pControl = nullptr;
  volatile LONG m_nRefCount = 0;
  CDuiString m_sPrefixName;
  CDuiString m_sSuffixName;
  CDuiString m_sDisplayName;
  int m_nRootPanel = 0;
  CDuiString m_sCustomWindowTitle;
};

// Whether `child` is a VT_I4 CHILDID_SELF.
bool IsAccChildSelf(const VARIANT& child);

}  // namespace DuiLib
