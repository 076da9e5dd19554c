// CAccProxyObject: naming, role, state, location, hit test and COM identity
// of a control's accessibility object.
#include "duilib/accessibility/acc_proxy_object.h"

#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/control_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// The buffer a "query_acc_name" handler may fill, in characters.
constexpr int kQueryNameChars = 512;

}  // namespace

// Both the type and the value must match: VT_I4 holding 0. A VT_EMPTY variant or a zero stored as
// VT_I2 is not taken for the object itself.
bool IsAccChildSelf(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

CAccProxyObject::CAccProxyObject() = default;
CAccProxyObject::~CAccProxyObject() = default;

// IUnknown ---------------------------------------------------------------------

STDMETHODIMP CAccProxyObject::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_INVALIDARG;
  *object = nullptr;
  // IUnknown, IDispatch and IAccessible are all answered through the IAccessible base. The class
  // has several COM bases, and clients compare IUnknown pointers to tell whether two objects are
  // the same, so this pointer must not vary. The two UI Automation interfaces exist for a client
  // only while the Ex switch is on.
  if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
    *object = static_cast<IAccessible*>(this);
  } else if (IsAccExSupportEnabled() && riid == __uuidof(IServiceProvider)) {
    *object = static_cast<IServiceProvider*>(this);
  } else if (IsAccExSupportEnabled() && riid == __uuidof(IRawElementProviderSimple)) {
    *object = static_cast<IRawElementProviderSimple*>(this);
  } else {
    return E_NOINTERFACE;
  }
  // The reference belongs to the caller. It is taken only after an interface has matched, so the
  // E_NOINTERFACE path leaves the count as it was.
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CAccProxyObject::AddRef() {
  return static_cast<ULONG>(::InterlockedIncrement(&m_nRefCount));
}

STDMETHODIMP_(ULONG) CAccProxyObject::Release() {
  // The result is kept in a local because m_nRefCount is gone once the object is deleted. The
  // interlocked decrement lets exactly one releasing thread see zero.
  const LONG count = ::InterlockedDecrement(&m_nRefCount);
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

// IDispatch ----------------------------------------------------------------------

STDMETHODIMP CAccProxyObject::GetTypeInfoCount(UINT*) {
  return E_NOTIMPL;
}
STDMETHODIMP CAccProxyObject::GetTypeInfo(UINT, LCID, ITypeInfo**) {
  return E_NOTIMPL;
}
STDMETHODIMP CAccProxyObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}
STDMETHODIMP CAccProxyObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

// Tree ---------------------------------------------------------------------------

IDispatch* CAccProxyObject::ProxyOf(CControlUI* control) {
  // Null for a null control and for one that has no proxy. Otherwise the caller receives a counted
  // reference and must release it.
  CAccProxyObject* proxy = control != nullptr ? control->GetAccProxyObject() : nullptr;
  if (proxy == nullptr) return nullptr;
  proxy->AddRef();
  return static_cast<IAccessible*>(proxy);
}

STDMETHODIMP CAccProxyObject::get_accParent(IDispatch** parent) {
  if (parent == nullptr) return E_INVALIDARG;
  *parent = nullptr;
  // A client may hold this object longer than the control lives. A null m_pControl marks that
  // state, and the methods that need the control answer CO_E_OBJNOTCONNECTED instead of touching
  // it.
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  // A parent control ends the search even when it has no proxy: the answer is then S_FALSE with a
  // null parent, and neither the grandparent nor the window is tried.
  if (CControlUI* parentControl = m_pControl->GetParent()) {
    *parent = ProxyOf(parentControl);
    return *parent != nullptr ? S_OK : S_FALSE;
  }
  CPaintManagerUI* manager = m_pControl->GetManager();
  HWND window = manager != nullptr ? manager->GetPaintWindow() : nullptr;
  if (window == nullptr) return S_FALSE;
  void* object = nullptr;
  // A control without a parent sits at the top of the tree, so its accessible parent is the
  // system's object for the paint window. The reference obtained here passes to the caller
  // unchanged, which is why no AddRef follows.
  if (FAILED(::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
                                          &object)) ||
      object == nullptr) {
    return S_FALSE;
  }
  *parent = static_cast<IDispatch*>(object);
  return S_OK;
}

STDMETHODIMP CAccProxyObject::get_accChildCount(LONG* count) {
  if (count == nullptr) return E_INVALIDARG;
  *count = 0;
  // The count has already been set to 0, which is the base's real answer. CAccWinObjectProxy
  // reports 1 while it hosts a window.
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  return S_OK;
}

STDMETHODIMP CAccProxyObject::get_accChild(VARIANT child, IDispatch** result) {
  if (result == nullptr) return E_INVALIDARG;
  *result = nullptr;
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  // With no children of its own, the base accepts only CHILDID_SELF and hands back itself with a
  // new reference.
  if (!IsAccChildSelf(child)) return E_INVALIDARG;
  AddRef();
  *result = static_cast<IAccessible*>(this);
  return S_OK;
}

// Name, role, state -----------------------------------------------------------------

void CAccProxyObject::SetPrefixName(LPCWSTR name) {
  // Null is stored as an empty string, and get_accName leaves out an empty prefix or suffix
  // together with its space. Passing null therefore removes the part.
  m_sPrefixName = name != nullptr ? name : L"";
}
void CAccProxyObject::SetSuffixName(LPCWSTR name) {
  m_sSuffixName = name != nullptr ? name : L"";
}
void CAccProxyObject::SetDisplayName(LPCWSTR name) {
  m_sDisplayName = name != nullptr ? name : L"";
}
void CAccProxyObject::SetCustomAccWindowTitle(LPCWSTR title) {
  m_sCustomWindowTitle = title != nullptr ? title : L"";
}

CDuiString CAccProxyObject::GetControlText() {
  if (m_pControl == nullptr) return CDuiString();
  CDuiString text = m_pControl->GetText();
  // The tooltip stands in for a control without text, such as a button that shows only an image.
  return text.IsEmpty() ? m_pControl->GetToolTip() : text;
}

CDuiString CAccProxyObject::GetAccWindowTitle() {
  // A custom title wins outright, even when there is no manager or window to ask.
  if (!m_sCustomWindowTitle.IsEmpty()) return m_sCustomWindowTitle;
  CPaintManagerUI* manager = m_pControl != nullptr ? m_pControl->GetManager() : nullptr;
  HWND window = manager != nullptr ? manager->GetPaintWindow() : nullptr;
  if (window == nullptr) return CDuiString();
  wchar_t title[256] = {};
  ::GetWindowTextW(window, title, 256);
  // A child window often has no caption, so the title of its top-level window is read instead. A
  // top-level window with an empty title keeps it. The buffer holds 255 characters and the
  // terminator; longer titles are cut.
  if (title[0] == L'\0' && (::GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0) {
    ::GetWindowTextW(::GetAncestor(window, GA_ROOT), title, 256);
  }
  return CDuiString(title);
}

STDMETHODIMP CAccProxyObject::get_accName(VARIANT child, BSTR* name) {
  if (name == nullptr) return E_INVALIDARG;
  *name = nullptr;
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  if (CPaintManagerUI* manager = m_pControl->GetManager()) {
    wchar_t buffer[kQueryNameChars] = {};
    // The handler receives the capacity in the first parameter and the buffer in the second. The
    // buffer starts zeroed, so one left untouched reads as no answer. This runs before the child
    // id is checked, so a handler can also name ids the proxy itself refuses.
    manager->SendNotify(m_pControl, L"query_acc_name", kQueryNameChars, reinterpret_cast<LPARAM>(buffer));
    // The handler's text is cut at the buffer's end, whatever it wrote.
    buffer[kQueryNameChars - 1] = L'\0';
    // A handler's text is the whole name: prefix, display name and suffix are not added to it.
    if (buffer[0] != L'\0') {
      *name = ::SysAllocString(buffer);
      return S_OK;
    }
    // A handler may have destroyed the control.
    if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  }
  if (!IsAccChildSelf(child)) return E_INVALIDARG;

  CDuiString result;
  // The parts are joined with single spaces: prefix "Step 1", display name "Choose a file" and
  // suffix "required" give "Step 1 Choose a file required".
  if (!m_sPrefixName.IsEmpty()) {
    result += m_sPrefixName;
    result += L' ';
  }
  // A display name replaces the control's text and tooltip; they are read only when it is empty.
  result += m_sDisplayName.IsEmpty() ? GetControlText() : m_sDisplayName;
  if (!m_sSuffixName.IsEmpty()) {
    result += L' ';
    result += m_sSuffixName;
  }
  // Only a root panel borrows the window title, and only when prefix, suffix and text have all
  // come out empty.
  if (result.IsEmpty() && m_nRootPanel != 0) result = GetAccWindowTitle();
  // Without any name the caller gets S_OK and a null string, not an error.
  if (!result.IsEmpty()) *name = ::SysAllocString(result.GetData());
  return S_OK;
}

STDMETHODIMP CAccProxyObject::get_accRole(VARIANT child, VARIANT* role) {
  if (role == nullptr) return E_INVALIDARG;
  ::VariantInit(role);
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  if (!IsAccChildSelf(child)) return E_INVALIDARG;
  const int custom = m_pControl->GetCustomizeAccRole();
  role->vt = VT_I4;
  // A custom role counts only from 1 to 64. With 0 or 65 the default applies: window for a root
  // panel, pane for other controls.
  if (custom >= 1 && custom <= 64) {
    role->lVal = custom;
  } else {
    role->lVal = m_nRootPanel != 0 ? ROLE_SYSTEM_WINDOW : ROLE_SYSTEM_PANE;
  }
  return S_OK;
}

// The role answer for proxies of a particular kind, which pass in their own default; the tile
// proxies use it. The custom role still goes first. Unlike get_accRole, a child id other than self
// yields S_OK with an empty variant, not E_INVALIDARG.
HRESULT CAccProxyObject::AnswerKindRole(const VARIANT& child, VARIANT* result, LONG role) {
  if (result == nullptr) return E_INVALIDARG;
  ::VariantInit(result);
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  if (!IsAccChildSelf(child)) return S_OK;
  const int custom = m_pControl->GetCustomizeAccRole();
  result->vt = VT_I4;
  result->lVal = custom >= 1 && custom <= 64 ? custom : role;
  return S_OK;
}

// Builds the state from independent bits, so several can hold at once. A control that is hidden
// and disabled gives 0x8000 | 0x1 = 0x8001. A null control gives 0.
DWORD CAccProxyObject::GetControlStatus(CControlUI* control) {
  if (control == nullptr) return 0;
  DWORD state = 0;
  if (control->IsFocused()) state |= STATE_SYSTEM_FOCUSED;
  if (!control->IsVisible()) state |= STATE_SYSTEM_INVISIBLE;
  if (!control->IsEnabled()) state |= STATE_SYSTEM_UNAVAILABLE;
  // A control the Tab key stops on takes the focus: screen readers are told.
  if (control->IsVisible() && control->IsEnabled() && (control->GetControlFlags() & UIFLAG_TABSTOP) != 0)
    state |= STATE_SYSTEM_FOCUSABLE;
  return state;
}

STDMETHODIMP CAccProxyObject::get_accState(VARIANT child, VARIANT* state) {
  if (state == nullptr) return E_INVALIDARG;
  ::VariantInit(state);
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  if (CPaintManagerUI* manager = m_pControl->GetManager()) {
    // Two values are needed because 0 is a valid state: the handler sets the first to non-zero to
    // say it has answered, and puts the state in the second. Its answer replaces the computed
    // state and holds for any child id.
    INT32 handled = 0;
    INT32 answer = 0;
    manager->SendNotify(m_pControl, L"query_acc_status", reinterpret_cast<WPARAM>(&handled),
                        reinterpret_cast<LPARAM>(&answer));
    if (handled != 0) {
      state->vt = VT_I4;
      state->lVal = answer;
      return S_OK;
    }
    // The control is looked at again because the handler may have destroyed it during the
    // notification.
    if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  }
  if (!IsAccChildSelf(child)) return E_INVALIDARG;
  state->vt = VT_I4;
  // Custom state bits are added to the computed ones. They can set a bit but cannot clear one the
  // control's own condition has set.
  state->lVal = static_cast<LONG>(m_pControl->GetCustomAccState() | GetControlStatus(m_pControl));
  return S_OK;
}

STDMETHODIMP CAccProxyObject::get_accFocus(VARIANT* focus) {
  if (focus == nullptr) return E_INVALIDARG;
  ::VariantInit(focus);
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  // Without focus the variant stays VT_EMPTY and the call still succeeds, which tells the client
  // that nothing here is focused.
  if (m_pControl->IsFocused()) {
    focus->vt = VT_I4;
    focus->lVal = CHILDID_SELF;
  }
  return S_OK;
}

// Location -------------------------------------------------------------------------

RECT CAccProxyObject::GetControlScreenRect(CControlUI* control) {
  // The zero rectangle is the answer when the control, its manager or the paint window is missing.
  // accLocation then reports zeros and accHitTest finds nothing.
  RECT rc = {0, 0, 0, 0};
  CPaintManagerUI* manager = control != nullptr ? control->GetManager() : nullptr;
  HWND window = manager != nullptr ? manager->GetPaintWindow() : nullptr;
  if (window == nullptr) return rc;
  // Client coordinates of the paint window are turned into screen coordinates corner by corner.
  // With the client origin at 300,400 on the screen, 10,20 to 110,50 becomes 310,420 to 410,450.
  rc = control->GetPos(true);
  POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
  ::ClientToScreen(window, &corners[0]);
  ::ClientToScreen(window, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

STDMETHODIMP CAccProxyObject::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
  // All four pointers are checked before any is written, and all four values are zeroed before the
  // later checks can fail.
  if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_INVALIDARG;
  *left = *top = *width = *height = 0;
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  if (!IsAccChildSelf(child)) return E_INVALIDARG;
  // MSAA wants a position and a size, not two corners: 310,420 to 410,450 is reported as 310, 420,
  // 100, 30.
  const RECT rc = GetControlScreenRect(m_pControl);
  *left = rc.left;
  *top = rc.top;
  *width = rc.right - rc.left;
  *height = rc.bottom - rc.top;
  return S_OK;
}

STDMETHODIMP CAccProxyObject::accHitTest(LONG x, LONG y, VARIANT* child) {
  if (child == nullptr) return E_INVALIDARG;
  ::VariantInit(child);
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  const RECT rc = GetControlScreenRect(m_pControl);
  // PtInRect leaves out the right and bottom edges, so with a right edge of 410 an x of 409 hits
  // and 410 misses. A miss is S_OK with an empty variant.
  if (::PtInRect(&rc, POINT{x, y})) {
    child->vt = VT_I4;
    child->lVal = CHILDID_SELF;
  }
  return S_OK;
}

// Not offered by the base ----------------------------------------------------------

STDMETHODIMP CAccProxyObject::get_accValue(VARIANT, BSTR*) {
  // The refusals in this section leave their output parameters untouched, so a caller must look at
  // the result code before reading them.
  return E_NOTIMPL;
}
STDMETHODIMP CAccProxyObject::get_accDescription(VARIANT, BSTR*) {
  return E_NOTIMPL;
}
STDMETHODIMP CAccProxyObject::get_accHelp(VARIANT, BSTR*) {
  return E_NOTIMPL;
}
STDMETHODIMP CAccProxyObject::get_accHelpTopic(BSTR*, VARIANT, LONG*) {
  return E_NOTIMPL;
}
STDMETHODIMP CAccProxyObject::get_accKeyboardShortcut(VARIANT, BSTR*) {
  return E_NOTIMPL;
}
STDMETHODIMP CAccProxyObject::get_accSelection(VARIANT*) {
  return E_NOTIMPL;
}
STDMETHODIMP CAccProxyObject::get_accDefaultAction(VARIANT, BSTR*) {
  return E_NOTIMPL;
}
STDMETHODIMP CAccProxyObject::accSelect(LONG, VARIANT) {
  return E_NOTIMPL;
}
STDMETHODIMP CAccProxyObject::accNavigate(LONG, VARIANT, VARIANT*) {
  return E_NOTIMPL;
}
STDMETHODIMP CAccProxyObject::accDoDefaultAction(VARIANT) {
  return E_NOTIMPL;
}
STDMETHODIMP CAccProxyObject::put_accName(VARIANT, BSTR) {
  return E_NOTIMPL;
}
STDMETHODIMP CAccProxyObject::put_accValue(VARIANT, BSTR) {
  return E_NOTIMPL;
}

// UI Automation bridge ---------------------------------------------------------------

STDMETHODIMP CAccProxyObject::QueryService(REFGUID service, REFIID, void** object) {
  if (object == nullptr) return E_INVALIDARG;
  *object = nullptr;
  // IAccessibleEx is reached through this service call, not through QueryInterface, and only while
  // the Ex switch is on.
  if (!IsAccExSupportEnabled() || service != __uuidof(IAccessibleEx)) return E_NOINTERFACE;
  AddRef();
  *object = static_cast<IAccessibleEx*>(this);
  return S_OK;
}

STDMETHODIMP CAccProxyObject::GetObjectForChild(long, IAccessibleEx** result) {
  if (result == nullptr) return E_INVALIDARG;
  *result = nullptr;
  // Success with a null result says that the child id has no IAccessibleEx object of its own.
  return S_OK;
}

STDMETHODIMP CAccProxyObject::GetIAccessiblePair(IAccessible** accessible, long* child) {
  if (accessible == nullptr || child == nullptr) return E_INVALIDARG;
  // Each proxy stands for one whole control, so its MSAA counterpart is itself with CHILDID_SELF.
  // The reference is the caller's to release.
  AddRef();
  *accessible = static_cast<IAccessible*>(this);
  *child = CHILDID_SELF;
  return S_OK;
}

STDMETHODIMP CAccProxyObject::GetRuntimeId(SAFEARRAY**) {
  return E_NOTIMPL;
}
STDMETHODIMP CAccProxyObject::ConvertReturnedElement(IRawElementProviderSimple*, IAccessibleEx**) {
  return E_NOTIMPL;
}
STDMETHODIMP CAccProxyObject::get_ProviderOptions(ProviderOptions*) {
  return E_NOTIMPL;
}

STDMETHODIMP CAccProxyObject::GetPatternProvider(PATTERNID, IUnknown** provider) {
  if (provider == nullptr) return E_INVALIDARG;
  *provider = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP CAccProxyObject::GetPropertyValue(PROPERTYID, VARIANT* value) {
  if (value == nullptr) return E_INVALIDARG;
  ::VariantInit(value);
  // An empty variant with S_OK tells UI Automation that this provider has no value of its own for
  // the property.
  return S_OK;
}

STDMETHODIMP CAccProxyObject::get_HostRawElementProvider(IRawElementProviderSimple**) {
  return E_NOTIMPL;
}

}  // namespace DuiLib
