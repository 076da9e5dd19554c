// The accessibility objects of lists.
#include "duilib/accessibility/acc_list_proxy.h"

#include "duilib/controls/list_ui.h"

namespace DuiLib {

// Compared with the requested id in QueryInterface to hand out the scrolling interface.
const IID kIID_IScrollProvider = {
    0xb38b8077, 0x1fc3, 0x42a5, {0x8c, 0xae, 0xd4, 0x0c, 0x22, 0x15, 0x05, 0x5a}};

namespace {

CListUI* AsList(CControlUI* control) {
  return control != nullptr ? static_cast<CListUI*>(control->GetInterface(L"List")) : nullptr;
}

// Signed change of the vertical scroll position: negative moves towards the start, positive
// towards the end. ScrollAmount_NoAmount falls to the default and gives 0.
int ScrollStep(ScrollAmount amount) {
  switch (amount) {
    case ScrollAmount_LargeDecrement:
      return -300;
    case ScrollAmount_SmallDecrement:
      return -50;
    case ScrollAmount_SmallIncrement:
      return 50;
    case ScrollAmount_LargeIncrement:
      return 300;
    default:
      return 0;
  }
}

// Delivers the event straight to the list with the list as its own sender; Scroll uses it to mark
// the start and end of a move.
void SendTouchScroll(CListUI* list, int type) {
  TEventUI event;
  event.Type = type;
  event.pSender = list;
  event.dwTimestamp = ::GetTickCount();
  list->Event(event);
}

}  // namespace

// List ----------------------------------------------------------------------------------

STDMETHODIMP CAccListProxy::QueryInterface(REFIID riid, void** object) {
  // A null out pointer skips this branch and is left to the base, as are all other interface ids.
  if (object != nullptr && riid == kIID_IScrollProvider) {
    *object = static_cast<IScrollProvider*>(this);
    // The interface handed out must carry its own reference, which the caller gives back with
    // Release.
    AddRef();
    return S_OK;
  }
  return CAccContainerProxy::QueryInterface(riid, object);
}

// The scroll interface and the accessibility interface both inherit IUnknown; forwarding AddRef
// and Release to one base keeps a single count for the object.
STDMETHODIMP_(ULONG) CAccListProxy::AddRef() {
  return CAccContainerProxy::AddRef();
}

STDMETHODIMP_(ULONG) CAccListProxy::Release() {
  return CAccContainerProxy::Release();
}

CListUI* CAccListProxy::GetList() const {
  return AsList(m_pControl);
}

STDMETHODIMP CAccListProxy::get_accRole(VARIANT child, VARIANT* role) {
  // Only a live control that is no list takes the container's role. With the control gone,
  // AnswerKindRole is still called.
  if (m_pControl != nullptr && GetList() == nullptr) return CAccContainerProxy::get_accRole(child, role);
  return AnswerKindRole(child, role, ROLE_SYSTEM_LIST);
}

STDMETHODIMP CAccListProxy::GetPatternProvider(PATTERNID pattern, IUnknown** provider) {
  if (provider == nullptr) return E_INVALIDARG;
  *provider = nullptr;
  // Scrolling is the one pattern offered; the out pointer is already null when another is refused.
  if (pattern != kScrollPatternId) return E_NOINTERFACE;
  *provider = static_cast<IScrollProvider*>(this);
  // Counts the reference that the caller now holds through the provider pointer.
  AddRef();
  return S_OK;
}

// Moves the list by a fixed step and ignores the horizontal amount. A large increment from 120
// asks for 420, and a large decrement asks for -180, which is passed to SetScrollPos without
// clamping here.
STDMETHODIMP CAccListProxy::Scroll(ScrollAmount /*horizontal*/, ScrollAmount vertical) {
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  CListUI* list = GetList();
  if (list == nullptr) return E_FAIL;
  // Read before the start event, so the target is based on the position the list had when the call
  // came in.
  SIZE pos = list->GetScrollPos(true);
  SendTouchScroll(list, UIEVENT_TOUCHSCROLL_START);
  pos.cy += ScrollStep(vertical);
  list->SetScrollPos(pos, true);
  // Closes the pair opened above; code added between the two must not return early, or the list is
  // left with a start and no end.
  SendTouchScroll(list, UIEVENT_TOUCHSCROLL_END);
  return S_OK;
}

STDMETHODIMP CAccListProxy::SetScrollPercent(double /*horizontal*/, double /*vertical*/) {
  return S_OK;
}

STDMETHODIMP CAccListProxy::get_HorizontalScrollPercent(double* /*percent*/) {
  return S_OK;
}

STDMETHODIMP CAccListProxy::get_VerticalScrollPercent(double* percent) {
  if (percent == nullptr) return E_INVALIDARG;
  *percent = -1;
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  CListUI* list = GetList();
  if (list == nullptr) return E_FAIL;
  // A list with nothing to scroll keeps -1 rather than dividing by 0.
  const int range = list->GetScrollRange(true).cy;
  // The 100.0 forces floating-point division: position 50 in a range of 200 gives 25, and position
  // 1 in a range of 300 keeps its fraction.
  if (range > 0) *percent = list->GetScrollPos(true).cy * 100.0 / range;
  return S_OK;
}

STDMETHODIMP CAccListProxy::get_HorizontalViewSize(double* /*size*/) {
  return S_OK;
}

STDMETHODIMP CAccListProxy::get_VerticalViewSize(double* size) {
  if (size == nullptr) return E_INVALIDARG;
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  *size = m_pControl->GetHeight(false);
  return S_OK;
}

STDMETHODIMP CAccListProxy::get_HorizontallyScrollable(BOOL* scrollable) {
  if (scrollable == nullptr) return E_INVALIDARG;
  *scrollable = FALSE;
  return S_OK;
}

STDMETHODIMP CAccListProxy::get_VerticallyScrollable(BOOL* scrollable) {
  if (scrollable == nullptr) return E_INVALIDARG;
  *scrollable = TRUE;
  return S_OK;
}

// List named by its callback ------------------------------------------------------------

STDMETHODIMP CAccCustomizeList::get_accRole(VARIANT child, VARIANT* role) {
  // The fallback is the plain proxy's role, and it is used for a live control that is no list.
  if (m_pControl != nullptr && AsList(m_pControl) == nullptr)
    return CAccProxyObject::get_accRole(child, role);
  return AnswerKindRole(child, role, ROLE_SYSTEM_LIST);
}

STDMETHODIMP CAccCustomizeList::get_accName(VARIANT child, BSTR* name) {
  if (name == nullptr) return E_INVALIDARG;
  *name = nullptr;
  if (m_pControl == nullptr) return CO_E_OBJNOTCONNECTED;
  if (!IsAccChildSelf(child)) return E_INVALIDARG;
  // A display name set on the proxy comes first; without one the name comes from GetControlText,
  // which asks the list's callback.
  const CDuiString text = m_sDisplayName.IsEmpty() ? GetControlText() : m_sDisplayName;
  // Having no name is a success with a null string, unlike a failed allocation below.
  if (text.IsEmpty()) return S_OK;
  *name = ::SysAllocString(text.GetData());
  return *name != nullptr ? S_OK : E_OUTOFMEMORY;
}

CDuiString CAccCustomizeList::GetControlText() {
  CListUI* list = AsList(m_pControl);
  IListCallbackUI* callback = list != nullptr ? list->GetTextCallback() : nullptr;
  // A missing list and a list without a callback both end here with the base's text.
  if (callback == nullptr) return CAccProxyObject::GetControlText();
  LPCWSTR text = callback->GetListAccName(list);
  // A callback may return null for "no name"; it becomes an empty string before CDuiString is
  // built.
  return CDuiString(text != nullptr ? text : L"");
}

}  // namespace DuiLib
