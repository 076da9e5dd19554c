// CContainerUI: ownership of the children, visibility and manager fan-out,
// lookup, the base layout, floating placement and painting.
#include "duilib/layouts/container_ui.h"

#include "duilib/accessibility/acc_container_proxy.h"
#include "duilib/controls/list_interfaces.h"

#include "duilib/core/high_dpi.h"
#include "duilib/drawing/render_clip.h"
#include "duilib/drawing/res_manager.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

CContainerUI::CContainerUI() {
  m_bHCMShowBorder = false;
  m_bHCMNarrowSeparate = false;
}

// Stops the inertia timer first, so that it cannot fire for a container that is gone. Delayed
// destruction is switched off so that RemoveAll deletes owned children now instead of leaving them
// to the manager; borrowed children are only detached. The bars are not in m_items and are deleted
// separately.
CContainerUI::~CContainerUI() {
  if (IsTouchScrollEnabled()) StopInertia();
  m_bDelayedDestroy = false;
  RemoveAll();
  delete m_pVerticalScrollBar;
  delete m_pHorizontalScrollBar;
}

LPCWSTR CContainerUI::GetClass() const {
  return L"ContainerUI";
}

// The casts matter because the result is an untyped pointer and a base class can lie at another
// address inside the object. A caller must cast it back to exactly the type that belongs to the
// name.
LPVOID CContainerUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"IContainer") == 0) return static_cast<IContainerUI*>(this);
  if (name != nullptr && wcscmp(name, L"Container") == 0) return static_cast<CContainerUI*>(this);
  return CControlUI::GetInterface(name);
}

CAccProxyObject* CContainerUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccContainerProxy>();
}

// Children ----------------------------------------------------------------------

CControlUI* CContainerUI::GetItemAt(int index) const {
  // An index out of range gives null, which RemoveAt and SetFloatPos rely on.
  if (index < 0 || index >= m_items.GetSize()) return nullptr;
  return static_cast<CControlUI*>(m_items[index]);
}

// A linear search that compares pointers; -1 means the control is not a direct child.
int CContainerUI::GetItemIndex(CControlUI* control) const {
  for (int i = 0; i < m_items.GetSize(); ++i) {
    if (static_cast<CControlUI*>(m_items[i]) == control) return i;
  }
  return -1;
}

bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
  for (int i = 0; i < m_items.GetSize(); ++i) {
    if (static_cast<CControlUI*>(m_items[i]) != control) continue;
    NeedUpdate();
    m_items.Remove(i);
    return m_items.InsertAt(index, control);
  }
  return false;
}

int CContainerUI::GetCount() const {
  return m_items.GetSize();
}

// Used while touch scrolling is on, so that OnItemEvent sees the presses and moves that land on a
// child.
void CContainerUI::SubscribeItemEvent(CControlUI* control) {
  control->OnEvent += MakeDelegate(this, &CContainerUI::OnItemEvent);
}

// Always safe: removing a delegate that is not subscribed does nothing, and
// a child that outlives this container must not keep a pointer to it.
void CContainerUI::UnsubscribeItemEvent(CControlUI* control) {
  control->OnEvent -= MakeDelegate(this, &CContainerUI::OnItemEvent);
}

bool CContainerUI::Add(CControlUI* control) {
  return InsertChild(control, m_items.GetSize());
}

bool CContainerUI::AddAt(CControlUI* control, int index) {
  return InsertChild(control, index);
}

// Add and AddAt both end here. An index equal to the count appends. A null control or a bad index
// returns false before anything is touched, and the control still belongs to the caller. After
// success an auto-destroying container owns it.
bool CContainerUI::InsertChild(CControlUI* control, int index) {
  if (control == nullptr) return false;
  if (index < 0 || index > m_items.GetSize()) return false;
  if (IsTouchScrollEnabled()) SubscribeItemEvent(control);
  // The child takes over the container's own scale factor before it is initialised below.
  CCustomDpiHelper::ChangeCustomScaleFactor(control, GetCustomScaleFactor());
  // Without a manager the child is just stored; SetManager passes one on to it later.
  if (m_pManager != nullptr) m_pManager->InitControls(control, this);
  if (IsVisible()) {
    NeedUpdate();
  } else {
    // A hidden container needs no layout now, but the child must learn that it is hidden, as the
    // children already present did in SetInternVisible.
    control->SetInternVisible(false);
  }
  return m_items.InsertAt(index, control);
}

// What becomes of the child depends on two settings and on the child itself. Unless the container
// owns its children and the child allows its destruction, it is detached and lives on. Otherwise
// it goes to the manager for later cleanup, or is deleted here and now, after which the caller's
// pointer is invalid.
bool CContainerUI::Remove(CControlUI* control) {
  if (control == nullptr) return false;
  UnsubscribeItemEvent(control);
  int index = GetItemIndex(control);
  if (index < 0) return false;
  NeedUpdate();
  m_items.Remove(index);
  if (m_bAutoDestroy) {
    if (control->DoNotAutoDestroyMe()) {
      control->DetachFromManager();
    } else if (m_bDelayedDestroy && m_pManager != nullptr) {
      m_pManager->AddDelayedCleanup(control);
    } else {
      delete control;
    }
  } else {
    control->DetachFromManager();
  }
  return true;
}

bool CContainerUI::RemoveAt(int index) {
  CControlUI* control = GetItemAt(index);
  return control != nullptr && Remove(control);
}

void CContainerUI::RemoveAll() {
  if (!m_bAutoDestroy) {
    // The children live on with their owner, detached as Remove leaves
    // them: the window's focus and option groups let go of them, and none
    // keeps a pointer to this container, which may go first. One already
    // handed back to another parent (a drop-down's borrowed items) is only
    // forgotten.
    CStdPtrArray children = m_items;
    m_items.Empty();
    NeedUpdate();
    for (int i = 0; i < children.GetSize(); ++i) {
      CControlUI* control = static_cast<CControlUI*>(children[i]);
      UnsubscribeItemEvent(control);
      if (control->GetParent() == this) control->DetachFromManager();
    }
    return;
  }
  // The children to delete are collected first and deleted after m_items is empty and the layout
  // is requested. Code that runs in a child's destructor then finds no half-deleted list in this
  // container.
  CStdPtrArray toFree;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* control = static_cast<CControlUI*>(m_items[i]);
    UnsubscribeItemEvent(control);
    // The same three outcomes as in Remove.
    if (control->DoNotAutoDestroyMe()) {
      control->DetachFromManager();
    } else if (m_bDelayedDestroy && m_pManager != nullptr) {
      m_pManager->AddDelayedCleanup(control);
    } else {
      toFree.Add(control);
    }
  }
  m_items.Empty();
  NeedUpdate();
  for (int i = 0; i < toFree.GetSize(); ++i) delete static_cast<CControlUI*>(toFree[i]);
}

// Takes a child out without destroying it, whatever the auto-destroy setting says; the caller then
// has to look after it. Together with AttachControl this moves a live control from one container
// to another.
bool CContainerUI::DetachControl(CControlUI* control) {
  int index = GetItemIndex(control);
  if (index < 0) return false;
  UnsubscribeItemEvent(control);
  m_items.Remove(index);
  NeedUpdate();
  control->DetachFromManager();
  return true;
}

// The counterpart of DetachControl for a control that has been set up before: it is attached to
// the manager and does not go through InitControls again. It needs a container that already has a
// manager, and it appends the control at the end.
bool CContainerUI::AttachControl(CControlUI* control) {
  if (control == nullptr || m_pManager == nullptr) return false;
  if (IsTouchScrollEnabled()) SubscribeItemEvent(control);
  if (!control->AttachToManager(m_pManager, this)) {
    // The control was refused, so the subscription made above is taken back; otherwise it would go
    // on reporting to a container it is not in.
    UnsubscribeItemEvent(control);
    return false;
  }
  if (IsVisible()) {
    NeedUpdate();
  } else {
    control->SetInternVisible(false);
  }
  return m_items.Add(control);
}

// Moves a child within the list. The index is the final one, counted after the child has been
// taken out: moving A in A, B, C to 2 gives B, C, A. It returns false when the child is absent or
// already in that place.
bool CContainerUI::ChangeItemPos(CControlUI* control, int index) {
  if (control == nullptr || index < 0 || index >= m_items.GetSize()) return false;
  int current = GetItemIndex(control);
  if (current < 0 || current == index) return false;
  m_items.Remove(current);
  m_items.InsertAt(index, control);
  if (IsVisible()) NeedUpdate();
  return true;
}

// Settings ----------------------------------------------------------------------

RECT CContainerUI::GetInset(bool pixels) {
  return ToLogical(m_rcInset, pixels);
}

void CContainerUI::SetInset(RECT rcInset, bool pixels) {
  rcInset = ToPixels(rcInset, pixels);
  // Setting the same inset again costs no layout. The comparison is in pixels, after the
  // conversion above.
  if (::EqualRect(&rcInset, &m_rcInset)) return;
  m_rcInset = rcInset;
  NeedUpdate();
}

int CContainerUI::GetChildPadding(bool pixels) {
  return ToLogical(m_iChildPadding, pixels);
}

void CContainerUI::SetChildPadding(int padding, bool pixels) {
  padding = ToPixels(padding, pixels);
  if (padding == m_iChildPadding) return;
  m_iChildPadding = padding;
  NeedUpdate();
}

bool CContainerUI::IsAutoDestroy() const {
  return m_bAutoDestroy;
}
// When off, the children belong to someone else: Remove and RemoveAll detach them instead of
// deleting them, and DetachFromManager leaves them alone.
void CContainerUI::SetAutoDestroy(bool autoDestroy) {
  m_bAutoDestroy = autoDestroy;
}
bool CContainerUI::IsDelayedDestroy() const {
  return m_bDelayedDestroy;
}
void CContainerUI::SetDelayedDestroy(bool delayed) {
  m_bDelayedDestroy = delayed;
}
bool CContainerUI::IsMouseChildEnabled() const {
  return m_bMouseChildEnabled;
}
void CContainerUI::SetMouseChildEnabled(bool enable) {
  m_bMouseChildEnabled = enable;
}
UINT CContainerUI::GetControlFlags() const {
  // A stop that draws nothing leaves the keyboard user lost; what the
  // container holds takes its own stops.
  const bool showsFocus = m_bOutlineFocus || (m_nBorderSize > 0 && m_dwFocusBorderColor != 0);
  const UINT flags = CControlUI::GetControlFlags();
  // Only the tab stop is taken away; the other flags of CControlUI stay. Either the outline or a
  // border with a focus colour is enough to keep it.
  return showsFocus ? flags : flags & ~UIFLAG_TABSTOP;
}
void CContainerUI::EnableOutlineFocus(bool enable) {
  m_bOutlineFocus = enable;
}
bool CContainerUI::IsOutlineFocusEnabled() const {
  return m_bOutlineFocus;
}
void CContainerUI::SetVScrollBarFloat(bool isFloat) {
  m_bVScrollBarFloat = isFloat;
}

SIZE CContainerUI::GetClientArea(bool pixels) {
  // An empty container reports no client area at all, even if it has a size.
  if (m_items.GetSize() == 0) return SIZE{0, 0};
  RECT rc = GetContentRect();
  return ToLogical(SIZE{rc.right - rc.left, rc.bottom - rc.top}, pixels);
}

// The container's rectangle less its insets and visible bars. From 0 to 200 wide, with insets of
// 10 and a vertical bar of 16, the content runs from 10 to 174.
RECT CContainerUI::GetContentRect(bool touchModeKeepsBars) {
  RECT rc = m_rcItem;
  rc.left += m_rcInset.left;
  rc.top += m_rcInset.top;
  rc.right -= m_rcInset.right;
  rc.bottom -= m_rcInset.bottom;
  // In touch mode the bars lie over the content and take no room from it, so a caller that passes
  // true gets the area with their strip included: up to 190 in the example above.
  if (touchModeKeepsBars && m_bTouchMode) return rc;
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) {
    rc.right -= m_pVerticalScrollBar->GetFixedWidth(true);
  }
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
    rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight(true);
  }
  return rc;
}

// Tree fan-out ---------------------------------------------------------------------

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  for (int i = 0; i < m_items.GetSize(); ++i) {
    static_cast<CControlUI*>(m_items[i])->SetManager(manager, this, init);
  }
  if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->SetManager(manager, this, init);
  if (m_pHorizontalScrollBar != nullptr) m_pHorizontalScrollBar->SetManager(manager, this, init);
  CControlUI::SetManager(manager, parent, init);
}

bool CContainerUI::AttachToManager(CPaintManagerUI* manager, CControlUI* parent) {
  // A container that still has a manager must be detached first. AttachControl reports this
  // refusal to its caller.
  if (m_pManager != nullptr) return false;
  if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->AttachToManager(manager, this);
  if (m_pHorizontalScrollBar != nullptr) m_pHorizontalScrollBar->AttachToManager(manager, this);
  for (int i = 0; i < m_items.GetSize(); ++i) {
    static_cast<CControlUI*>(m_items[i])->AttachToManager(manager, this);
  }
  return CControlUI::AttachToManager(manager, parent);
}

bool CContainerUI::DetachFromManager() {
  if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->DetachFromManager();
  if (m_pHorizontalScrollBar != nullptr) m_pHorizontalScrollBar->DetachFromManager();
  // Borrowed children are skipped, because they may already be in use under another parent.
  if (m_bAutoDestroy) {
    for (int i = 0; i < m_items.GetSize(); ++i) static_cast<CControlUI*>(m_items[i])->DetachFromManager();
  }
  return CControlUI::DetachFromManager();
}

void CContainerUI::SetVisible(bool visible) {
  // An unchanged setting is not passed on again to the children.
  if (m_bVisible == visible) return;
  CControlUI::SetVisible(visible);
  for (int i = 0; i < m_items.GetSize(); ++i) {
    // The children are told the resulting state of the container and not the argument. Their own
    // visible setting is not changed, so a child that was hidden by itself stays hidden when the
    // container is shown again.
    static_cast<CControlUI*>(m_items[i])->SetInternVisible(IsVisible());
  }
}

void CContainerUI::SetInternVisible(bool visible) {
  CControlUI::SetInternVisible(visible);
  for (int i = 0; i < m_items.GetSize(); ++i) {
    static_cast<CControlUI*>(m_items[i])->SetInternVisible(IsVisible());
  }
}

void CContainerUI::SetMouseEnabled(bool enable) {
  // The bars follow the container here, but its children keep their own setting.
  if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->SetMouseEnabled(enable);
  if (m_pHorizontalScrollBar != nullptr) m_pHorizontalScrollBar->SetMouseEnabled(enable);
  CControlUI::SetMouseEnabled(enable);
}

void CContainerUI::ReLayout(UINT oldDpi, UINT newDpi) {
  // The container's own measures are converted apart from the fan-out to children and bars.
  ReLayoutSelf(oldDpi, newDpi);
  for (int i = 0; i < m_items.GetSize(); ++i) static_cast<CControlUI*>(m_items[i])->ReLayout(oldDpi, newDpi);
  if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->ReLayout(oldDpi, newDpi);
  if (m_pHorizontalScrollBar != nullptr) m_pHorizontalScrollBar->ReLayout(oldDpi, newDpi);
}

void CContainerUI::ReLayoutSelf(UINT oldDpi, UINT newDpi) {
  CControlUI::ReLayout(oldDpi, newDpi);
  // Insets and padding are stored in pixels, so they have to follow a change of DPI: an inset of
  // 10 at 96 DPI becomes 15 at 144.
  m_rcInset = CHighDpi::ConvertPixel(m_rcInset, oldDpi, newDpi);
  m_iChildPadding = CHighDpi::ConvertPixel(m_iChildPadding, oldDpi, newDpi);
}

void CContainerUI::OnSysColorChanged() {
  for (int i = 0; i < m_items.GetSize(); ++i) static_cast<CControlUI*>(m_items[i])->OnSysColorChanged();
}

void CContainerUI::SetCustomScaleFactor(UINT scaleFactor) {
  CControlUI::SetCustomScaleFactor(scaleFactor);
  for (int i = 0; i < m_items.GetSize(); ++i) {
    static_cast<CControlUI*>(m_items[i])->SetCustomScaleFactor(scaleFactor);
  }
}

// Makes sure that touch mode has its vertical bar, hidden at first, even if no vscrollbar
// attribute was given. Touch scrolling keeps its position in that bar, and without it SetScrollPos
// would have nothing to move.
void CContainerUI::DoInit() {
  if (m_bTouchMode) {
    EnableScrollBar(true, m_pHorizontalScrollBar != nullptr);
    ShowVScrollBar(false);
  }
}

// Lookup ---------------------------------------------------------------------------

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) {
  // A hidden or disabled container rules out everything inside it, not just itself.
  if ((flags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((flags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  // The data is a point in hit tests only. In other searches it belongs to the callback, so the
  // pointer must not be read there.
  const POINT* point = static_cast<const POINT*>(data);
  if ((flags & UIFIND_HITTEST) != 0) {
    if (!::PtInRect(&m_rcItem, *point)) return nullptr;
    // The children are closed to the mouse: a point over one of them finds the container itself,
    // but the bars can still be hit.
    if (!m_bMouseChildEnabled) {
      CControlUI* result = nullptr;
      if (m_pVerticalScrollBar != nullptr) result = m_pVerticalScrollBar->FindControl(proc, data, flags);
      if (result == nullptr && m_pHorizontalScrollBar != nullptr) {
        result = m_pHorizontalScrollBar->FindControl(proc, data, flags);
      }
      if (result == nullptr) result = CControlUI::FindControl(proc, data, flags);
      return result;
    }
  }

  CControlUI* result = nullptr;
  // The bars come before the children because they are painted on top of them, and in touch mode
  // they lie over the content.
  if (m_pVerticalScrollBar != nullptr) result = m_pVerticalScrollBar->FindControl(proc, data, flags);
  if (result == nullptr && m_pHorizontalScrollBar != nullptr) {
    result = m_pHorizontalScrollBar->FindControl(proc, data, flags);
  }
  if (result != nullptr) return result;

  if ((flags & UIFIND_ME_FIRST) != 0) {
    result = CControlUI::FindControl(proc, data, flags);
    if (result != nullptr) return result;
  }

  RECT client = GetContentRect();
  int count = m_items.GetSize();
  for (int n = 0; n < count; ++n) {
    // DoPaint draws the children from first to last, so the last one is on top. With three
    // children UIFIND_TOP_FIRST visits 2, 1, 0 and finds the one the user sees.
    int i = (flags & UIFIND_TOP_FIRST) != 0 ? count - 1 - n : n;
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    result = child->FindControl(proc, data, flags);
    if (result == nullptr) continue;
    // A child scrolled partly out of the content area still has its full rectangle. A hit on the
    // part that is cut off does not count, and the search goes on with the next child. Floating
    // controls are not clipped to that area, so they are exempt.
    if ((flags & UIFIND_HITTEST) != 0 && !result->IsFloat() && !::PtInRect(&client, *point)) continue;
    return result;
  }

  if ((flags & UIFIND_ME_FIRST) == 0) return CControlUI::FindControl(proc, data, flags);
  return nullptr;
}

// The lookup goes through the manager, so before the container has one nothing is found. The
// methods below then return false, -1 or an empty string, the same as for an unknown name.
CControlUI* CContainerUI::FindSubControl(LPCWSTR name) {
  if (m_pManager == nullptr) return nullptr;
  return m_pManager->FindSubControlByName(this, name);
}

bool CContainerUI::SetSubControlText(LPCWSTR name, LPCWSTR text) {
  CControlUI* control = FindSubControl(name);
  if (control == nullptr) return false;
  control->SetText(text);
  return true;
}

bool CContainerUI::SetSubControlFixedHeight(LPCWSTR name, int height, bool pixels) {
  CControlUI* control = FindSubControl(name);
  if (control == nullptr) return false;
  control->SetFixedHeight(height, pixels);
  return true;
}

bool CContainerUI::SetSubControlFixedWdith(LPCWSTR name, int width, bool pixels) {
  CControlUI* control = FindSubControl(name);
  if (control == nullptr) return false;
  control->SetFixedWidth(width, pixels);
  return true;
}

bool CContainerUI::SetSubControlUserData(LPCWSTR name, LPCWSTR text) {
  CControlUI* control = FindSubControl(name);
  if (control == nullptr) return false;
  control->SetUserData(text);
  return true;
}

CDuiString CContainerUI::GetSubControlText(LPCWSTR name) {
  CControlUI* control = FindSubControl(name);
  return control != nullptr ? control->GetText() : CDuiString();
}

int CContainerUI::GetSubControlFixedHeight(LPCWSTR name, bool pixels) {
  CControlUI* control = FindSubControl(name);
  // -1 says that there is no such control.
  return control != nullptr ? control->GetFixedHeight(pixels) : -1;
}

int CContainerUI::GetSubControlFixedWdith(LPCWSTR name, bool pixels) {
  CControlUI* control = FindSubControl(name);
  return control != nullptr ? control->GetFixedWidth(pixels) : -1;
}

CDuiString CContainerUI::GetSubControlUserData(LPCWSTR name) {
  CControlUI* control = FindSubControl(name);
  return control != nullptr ? control->GetUserData() : CDuiString();
}

// Looks for a selectable list item, starting with index itself. An index outside the list is moved
// to its nearest end. Children that are not list items are passed over.
int CContainerUI::FindSelectable(int index, bool forward) const {
  const int count = m_items.GetSize();
  if (count == 0) return -1;
  if (index < 0) index = 0;
  if (index >= count) index = count - 1;
  auto selectable = [this](int i) {
    IListItemUI* item = AsListItem(static_cast<CControlUI*>(m_items[i]));
    return item != nullptr && item->IsSelectable();
  };
  if (!forward) {
    for (int i = index; i >= 0; --i) {
      if (selectable(i)) return i;
    }
    // Nothing was found going backward, so the whole list is searched forward from the start. With
    // item 4 as the only selectable one, going back from 2 tries 2, 1, 0 and then finds 4. A
    // forward search does not turn round in this way.
    index = 0;
  }
  for (int i = index; i < count; ++i) {
    if (selectable(i)) return i;
  }
  return -1;
}

// Finds the next child that is both enabled and visible, without ever returning the current one. A
// current index outside the list means there is none, and the search then begins at the first or
// the last child.
int CContainerUI::GetNextItem(int current, bool forward, bool loop) {
  int count = m_items.GetSize();
  if (current < 0 || current >= count) current = -1;
  int candidates = 0;
  for (int i = 0; i < count; ++i) {
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    // The current child is counted even when it is disabled or hidden, so that a count of 1 below
    // means there is nowhere else to go.
    if (i == current || (child->IsEnabled() && child->IsVisible())) ++candidates;
  }
  if (candidates == 0 || (candidates == 1 && current >= 0)) return -1;
  auto isCandidate = [&](int i) {
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    return child->IsEnabled() && child->IsVisible();
  };
  if (current < 0) {
    if (forward) {
      for (int i = 0; i < count; ++i) {
        if (isCandidate(i)) return i;
      }
    } else {
      for (int i = count - 1; i >= 0; --i) {
        if (isCandidate(i)) return i;
      }
    }
    return -1;
  }
  int step = forward ? 1 : -1;
  // Stopping before count steps visits each other child once and does not come back to the current
  // one.
  for (int n = 1; n < count; ++n) {
    int i = current + step * n;
    if (i < 0 || i >= count) {
      if (!loop) return -1;
      // Adding count first keeps the value from being negative, since % would keep the sign. With
      // 4 children, going back from 0 gives (-1 + 4) % 4 = 3, and going forward from 3 gives 8 % 4
      // = 0.
      i = (i + count) % count;
    }
    if (isCandidate(i)) return i;
  }
  return -1;
}

// Layout ---------------------------------------------------------------------------

void CContainerUI::SetPos(RECT rc, bool pixels) {
  CControlUI::SetPos(ToPixels(rc, pixels), true);
  if (m_items.GetSize() == 0) return;
  RECT inner = m_rcItem;
  inner.left += m_rcInset.left;
  inner.top += m_rcInset.top;
  inner.right -= m_rcInset.right;
  inner.bottom -= m_rcInset.bottom;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    RECT padding = child->GetPadding(true);
    RECT childRect = {inner.left + padding.left, inner.top + padding.top, inner.right - padding.right,
                      inner.bottom - padding.bottom};
    child->SetPos(childRect, true);
  }
}

// Places a floating child against the outer rectangle of the container; insets and scroll position
// do not count.
void CContainerUI::SetFloatPos(int index) {
  CControlUI* child = GetItemAt(index);
  if (child == nullptr || !child->IsVisible() || !child->IsFloat()) return;

  SIZE xy = child->GetFixedXY(true);
  int w = child->GetFixedWidth(true);
  int h = child->GetFixedHeight(true);
  const RECT& p = m_rcItem;
  RECT rc;
  // An offset of 0 or more is measured from the left edge, a negative one from the right. With a
  // right edge of 500, an offset of -10 and a width of 100, the child runs from 390 to 490. The
  // vertical offset works the same way.
  if (xy.cx >= 0) {
    rc.left = p.left + xy.cx;
    rc.right = rc.left + w;
  } else {
    rc.right = p.right + xy.cx;
    rc.left = rc.right - w;
  }
  if (xy.cy >= 0) {
    rc.top = p.top + xy.cy;
    rc.bottom = rc.top + h;
  } else {
    rc.bottom = p.bottom + xy.cy;
    rc.top = rc.bottom - h;
  }
  if (child->IsRelativePos()) {
    TRelativePosUI rel = child->GetRelativePos(true);
    int width = p.right - p.left;
    int height = p.bottom - p.top;
    // A stored parent width of 0 means there is no earlier size to compare with. The rectangle
    // then stays as it is and the present size is just recorded below.
    if (rel.szParent.cx != 0) {
      int growX = width - rel.szParent.cx;
      int growY = height - rel.szParent.cy;
      // The percentages say how much of the parent's growth goes into moving and how much into
      // size. If the parent grew from 400 to 500, moving by 50 percent shifts the child by 50, and
      // zooming by 100 percent makes it 100 wider.
      rc.left += growX * rel.nMoveXPercent / 100;
      rc.top += growY * rel.nMoveYPercent / 100;
      rc.right = rc.left + w + growX * rel.nZoomXPercent / 100;
      rc.bottom = rc.top + h + growY * rel.nZoomYPercent / 100;
    }
    child->SetRelativeParentSize(SIZE{width, height}, true);
  }
  child->SetPos(rc, true);
}

// Painting -------------------------------------------------------------------------

void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT paint;
  if (!::IntersectRect(&paint, &rcPaint, &m_rcItem)) return;

  CRenderClip clip;
  CRenderClip::GenerateClip(hDC, paint, clip);
  CControlUI::DoPaint(hDC, paint);

  if (m_items.GetSize() > 0) {
    RECT client = m_rcItem;
    client.left += m_rcInset.left;
    client.top += m_rcInset.top;
    client.right -= m_rcInset.right;
    client.bottom -= m_rcInset.bottom;
    // As in GetContentRect, the bars take room from the children only outside touch mode.
    if (!m_bTouchMode) {
      if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) {
        client.right -= m_pVerticalScrollBar->GetFixedWidth(true);
      }
      if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
        client.bottom -= m_pHorizontalScrollBar->GetFixedHeight(true);
      }
    }

    RECT childPaint;
    if (::IntersectRect(&childPaint, &paint, &client)) {
      CRenderClip childClip;
      // A second, narrower clip keeps children that are partly scrolled out from drawing over the
      // insets and the bars.
      CRenderClip::GenerateClip(hDC, childPaint, childClip);
      for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* child = static_cast<CControlUI*>(m_items[i]);
        if (!child->IsVisible()) continue;
        RECT childRect = child->GetPos(true);
        RECT tmp;
        if (!::IntersectRect(&tmp, &paint, &childRect)) continue;
        if (child->IsFloat()) {
          if (!::IntersectRect(&tmp, &m_rcItem, &childRect)) continue;
          // A floating child may lie over the insets, so it is drawn under the clip that was in
          // force before the children's one. That clip is set again afterwards, because the next
          // child may be an ordinary one.
          CRenderClip::UseOldClipBegin(hDC, childClip);
          child->DoPaint(hDC, paint);
          CRenderClip::UseOldClipEnd(hDC, childClip);
        } else {
          if (!::IntersectRect(&tmp, &client, &childRect)) continue;
          child->DoPaint(hDC, paint);
        }
      }
    } else {
      // The part to repaint does not touch the content area, for example when it lies within an
      // inset. Ordinary children cannot show there, but floating ones can.
      for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* child = static_cast<CControlUI*>(m_items[i]);
        if (!child->IsVisible() || !child->IsFloat()) continue;
        RECT childRect = child->GetPos(true);
        RECT tmp;
        if (!::IntersectRect(&tmp, &paint, &childRect) || !::IntersectRect(&tmp, &m_rcItem, &childRect))
          continue;
        child->DoPaint(hDC, paint);
      }
    }
  }

  // The bars are drawn after the clip for the children has gone out of scope, since they can lie
  // outside the content area.
  for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar}) {
    if (bar == nullptr || !bar->IsVisible()) continue;
    RECT barRect = bar->GetPos(true);
    RECT tmp;
    if (::IntersectRect(&tmp, &paint, &barRect)) bar->DoPaint(hDC, paint);
  }

  if (m_bOutlineFocus && IsFocused() && IsEnabled()) PaintDefaultFocusFrame(hDC);
}

}  // namespace DuiLib
