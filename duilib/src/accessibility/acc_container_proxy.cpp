// CAccContainerProxy: a container's items as accessibility children.
#include "duilib/accessibility/acc_container_proxy.h"

#include "duilib/layouts/child_layout_ui.h"
#include "duilib/layouts/container_ui.h"

namespace DuiLib {

// Looks the container up on first use and caches the answer for the calls below, which treat null
// as "let the base proxy answer".
CContainerUI* CAccContainerProxy::GetContainer() {
  // Once the control is gone the cached pointer is stale: never hand it out.
  if (m_pControl == nullptr) return nullptr;
  // The flag is kept apart from the pointer so that a control that is neither kind is asked once,
  // not on every call.
  if (!m_bContainerLooked) {
    m_pContainer = static_cast<CContainerUI*>(m_pControl->GetInterface(L"Container"));
    // A child layout holds its included tree without answering as a
    // container; its children are still the screen reader's.
    if (m_pContainer == nullptr)
      m_pContainer = static_cast<CChildLayoutUI*>(m_pControl->GetInterface(L"ChildLayout"));
    m_bContainerLooked = true;
  }
  return m_pContainer;
}

STDMETHODIMP CAccContainerProxy::get_accChildCount(LONG* count) {
  CContainerUI* container = GetContainer();
  if (container == nullptr || count == nullptr) return CAccProxyObject::get_accChildCount(count);
  *count = container->GetCount();
  return S_OK;
}

STDMETHODIMP CAccContainerProxy::get_accChild(VARIANT child, IDispatch** result) {
  CContainerUI* container = GetContainer();
  if (container == nullptr || result == nullptr) return CAccProxyObject::get_accChild(child, result);
  *result = nullptr;
  if (child.vt != VT_I4) return E_INVALIDARG;
  const LONG id = child.lVal;
  if (id == CHILDID_SELF) {
    // The caller receives a counted reference even when the answer is this very object.
    AddRef();
    *result = static_cast<IAccessible*>(this);
    return S_OK;
  }
  if (id < 0) return E_FAIL;
  // Child ids start at 1 because 0 is CHILDID_SELF. With three items, id 3 reads GetItemAt(2), id
  // 4 is refused as invalid and id -1 fails above.
  if (id > container->GetCount()) return E_INVALIDARG;
  *result = ProxyOf(container->GetItemAt(id - 1));
  return *result != nullptr ? S_OK : E_FAIL;
}

STDMETHODIMP CAccContainerProxy::accHitTest(LONG x, LONG y, VARIANT* child) {
  CContainerUI* container = GetContainer();
  if (container != nullptr && child != nullptr && container->IsAccHitTestForChild()) {
    ::VariantInit(child);
    if (!container->IsEnabled() || !container->IsVisible()) return E_FAIL;
    const POINT pt = {x, y};
    // Walks from the last item to the first, so where visible items overlap the one with the
    // higher index wins.
    for (int i = container->GetCount() - 1; i >= 0; --i) {
      CControlUI* item = container->GetItemAt(i);
      if (item == nullptr || !item->IsVisible()) continue;
      const RECT rc = GetControlScreenRect(item);
      if (::PtInRect(&rc, pt)) {
        child->vt = VT_I4;
        // Back from index to child id: item 0 is reported as 1, matching get_accChild.
        child->lVal = i + 1;
        return S_OK;
      }
    }
  }
  // Also reached when the point lies on no visible item, so the base decides about the container's
  // own area.
  return CAccProxyObject::accHitTest(x, y, child);
}

}  // namespace DuiLib
