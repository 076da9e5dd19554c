// The tab bars: selection walk, keys, focus, and the overlapping paint.
#include "duilib/controls/tab_bar_ui.h"

#include <cwchar>

#include "duilib/accessibility/acc_group_proxies.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/option_ui.h"
#include "duilib/drawing/render_clip.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// Gives tab bars their selection, keyboard and focus behaviour through free functions that take
// the bar as a container, so the vertical and horizontal templates share one implementation. An
// arrow key passes from DoEvent through HandleBarEvent to SwitchToNext, which finds a candidate
// and hands it to SelectOption. No selected index is stored: it is found each time by asking the
// items, and children that are not options are skipped. The overlapping bar replaces the painting
// so that its selected tab lies on top.
COptionUI* AsOption(CControlUI* control) {
  return control != nullptr ? static_cast<COptionUI*>(control->GetInterface(L"Option")) : nullptr;
}

// Returns the first selected option's index, or -1 if there is none.
int SelectedIndex(CContainerUI& bar) {
  for (int i = 0; i < bar.GetCount(); ++i) {
    COptionUI* option = AsOption(bar.GetItemAt(i));
    if (option != nullptr && option->IsSelected()) return i;
  }
  return -1;
}

COptionUI* SelectedOption(CContainerUI& bar) {
  const int index = SelectedIndex(bar);
  return index < 0 ? nullptr : AsOption(bar.GetItemAt(index));
}

bool SelectOption(CContainerUI& bar, COptionUI* option) {
  // An option from another bar is refused, as is null. True means the request was passed on, even
  // if the option was already selected.
  if (option == nullptr || bar.GetItemIndex(option) < 0) return false;
  bar.Invalidate();
  // "selectchanged" may free the bar: nothing of it is touched afterwards.
  option->Selected(true);
  return true;
}

bool SwitchToNext(CContainerUI& bar, bool next, bool loop) {
  const int start = SelectedIndex(bar);
  // Without a selection there is no starting point, so arrow keys do nothing.
  if (start < 0) return false;
  const int count = bar.GetCount();
  int at = start;
  bool wrapped = false;
  for (;;) {
    at += next ? 1 : -1;
    if (at >= count || at < 0) {
      // Running off an end fails without `loop`; with it, the walk may wrap once. With 4 items and
      // item 3 selected, a step forward gives 4, which becomes 0.
      if (!loop || wrapped) return false;
      wrapped = true;
      at = next ? 0 : count - 1;
    }
    // Back at the start, no other item was enabled and visible. A bar with a single item ends here
    // as well.
    if (at == start) return false;
    COptionUI* candidate = AsOption(bar.GetItemAt(at));
    if (candidate != nullptr && candidate->IsEnabled() && candidate->IsVisible()) {
      return SelectOption(bar, candidate);
    }
  }
}

// The bar's own handling of an event; false: the layout's handles it.
bool HandleBarEvent(CContainerUI& bar, ITabBarUI& tabs, TEventUI& event, bool& focused) {
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
      // `focused` refers to the bar's own m_bFocused, from which the tab items derive their focus.
      focused = event.Type == UIEVENT_SETFOCUS;
      bar.Invalidate();
      return true;
    case UIEVENT_KEYDOWN:
      if (event.chKey == VK_LEFT || event.chKey == VK_UP) {
        tabs.SwitchToNextTabItem(false, tabs.IsTabBarArrowLoop());
      } else if (event.chKey == VK_RIGHT || event.chKey == VK_DOWN) {
        tabs.SwitchToNextTabItem(true, tabs.IsTabBarArrowLoop());
      }
      // Every key counts as handled, so the layout sees none. After a switch the bar may be gone,
      // so nothing here may touch `bar`, `tabs` or `focused`.
      return true;
    default:
      return false;
  }
}

void RaiseSelectedFocus(CContainerUI& bar) {
  CPaintManagerUI* manager = bar.GetManager();
  if (manager == nullptr || !::IsWindowVisible(manager->GetPaintWindow())) return;
  COptionUI* selected = SelectedOption(bar);
  // Screen readers are pointed to the selected item, not the bar, and only if the item reports
  // itself focused.
  if (selected != nullptr && selected->IsFocused()) AccNotifyControlEvent(EVENT_OBJECT_FOCUS, selected);
}

UINT BarFlags(const CControlUI& bar) {
  return bar.IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0;
}

}  // namespace

// Both bars ------------------------------------------------------------------------

template <class Layout>
LPVOID CTabBarUI<Layout>::GetInterface(LPCWSTR name) {
  // The cast picks the ITabBarUI part of the object, whose address may differ from `this`; a
  // caller turning the untyped pointer back into ITabBarUI* needs exactly that one.
  if (name != nullptr && wcscmp(name, L"TabBar") == 0) return static_cast<ITabBarUI*>(this);
  return Layout::GetInterface(name);
}

template <class Layout>
UINT CTabBarUI<Layout>::GetControlFlags() const {
  return BarFlags(*this);
}

template <class Layout>
void CTabBarUI<Layout>::DoEvent(TEventUI& event) {
  // The bar is passed twice, as container and as ITabBarUI. Nothing follows the call, as the
  // handler may have freed the bar.
  if (!HandleBarEvent(*this, *this, event, this->m_bFocused)) Layout::DoEvent(event);
}

template <class Layout>
CAccProxyObject* CTabBarUI<Layout>::GetAccProxyObject() {
  return this->template GetOrCreateAccProxy<CAccTabBarProxy>();
}

template <class Layout>
void CTabBarUI<Layout>::NotifyGotAccFocus() {
  RaiseSelectedFocus(*this);
}

template <class Layout>
COptionUI* CTabBarUI<Layout>::GetSelectItem() {
  return SelectedOption(*this);
}

template <class Layout>
bool CTabBarUI<Layout>::SetSelectItem(COptionUI* option) {
  return SelectOption(*this, option);
}

template <class Layout>
bool CTabBarUI<Layout>::SwitchToNextTabItem(bool next, bool loop) {
  return SwitchToNext(*this, next, loop);
}

// The member bodies are visible only in this source file, so each layout used elsewhere needs its
// explicit instantiation here or linking fails.
template class CTabBarUI<CVerticalLayoutUI>;
template class CTabBarUI<CHorizontalLayoutUI>;

// Vertical and horizontal ----------------------------------------------------------

LPCWSTR CVerticalTabBarUI::GetClass() const {
  return L"VerticalTabBarUI";
}

LPVOID CVerticalTabBarUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"VerticalTabBar") == 0) return this;
  return CTabBarUI::GetInterface(name);
}

LPCWSTR CHorizontalTabBarUI::GetClass() const {
  return L"HorizontalTabBarUI";
}

LPVOID CHorizontalTabBarUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"HorizontalTabBar") == 0) return this;
  return CTabBarUI::GetInterface(name);
}

// Overlapping ---------------------------------------------------------------------

LPCWSTR CHorizontalTabBarExUI::GetClass() const {
  return L"HorizontalTabBarExUI";
}

LPVOID CHorizontalTabBarExUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"HorizontalTabExBar") == 0) return this;
  return CHorizontalTabBarUI::GetInterface(name);
}

void CHorizontalTabBarExUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT paint = {};
  if (!::IntersectRect(&paint, &rcPaint, &m_rcItem)) return;
  CRenderClip clip;
  CRenderClip::GenerateClip(hDC, paint, clip);
  // Calls CControlUI directly to paint just the bar itself; going through the layout class would
  // bypass the child order set up below.
  CControlUI::DoPaint(hDC, paint);

  // The area for ordinary children: a bar of 200 by 40 with insets of 4 gives 4,4,196,36, and a
  // visible vertical scroll bar 10 wide moves the right edge to 186.
  RECT inner = {m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top,
                m_rcItem.right - m_rcInset.right, m_rcItem.bottom - m_rcInset.bottom};
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) {
    inner.right -= m_pVerticalScrollBar->GetFixedWidth(true);
  }
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
    inner.bottom -= m_pHorizontalScrollBar->GetFixedHeight(true);
  }
  // Rectangles that merely touch do not meet: 0..10 and 10..20 share no pixel.
  auto meets = [](const RECT& a, const RECT& b) {
    RECT common = {};
    return ::IntersectRect(&common, &a, &b) != FALSE;
  };
  RECT childPaint = {};
  if (::IntersectRect(&childPaint, &paint, &inner)) {
    CControlUI* keptBack = nullptr;
    {
      CRenderClip childClip;
      CRenderClip::GenerateClip(hDC, childPaint, childClip);
      // Going from last to first lets each earlier tab cover the edge of the one after it.
      for (int i = m_items.GetSize() - 1; i >= 0; --i) {
        CControlUI* child = static_cast<CControlUI*>(m_items[i]);
        if (!child->IsVisible()) continue;
        const RECT rc = child->GetPos(true);
        if (!meets(paint, rc)) continue;
        if (child->IsFloat()) {
          // Floating children are tested against the whole bar, not `inner`, and painted with the
          // earlier clip so that the insets do not cut them off.
          if (!meets(m_rcItem, rc)) continue;
          CRenderClip::UseOldClipBegin(hDC, childClip);
          child->DoPaint(hDC, paint);
          CRenderClip::UseOldClipEnd(hDC, childClip);
          continue;
        }
        if (!meets(inner, rc)) continue;
        COptionUI* option = AsOption(child);
        if (option != nullptr && option->IsSelected() &&
            wcscmp(child->GetClass(), L"TabBarSimpleItemUI") == 0) {
          // The selected tab is skipped here and painted after the loop, over both its neighbours.
          keptBack = child;
          continue;
        }
        child->DoPaint(hDC, paint);
      }
    }
    if (keptBack != nullptr) keptBack->DoPaint(hDC, paint);
  } else {
    // The dirty area misses the inner area, for example when only an inset needs painting, so just
    // the floating children can show.
    for (int i = m_items.GetSize() - 1; i >= 0; --i) {
      CControlUI* child = static_cast<CControlUI*>(m_items[i]);
      if (!child->IsVisible() || !child->IsFloat()) continue;
      const RECT rc = child->GetPos(true);
      if (meets(paint, rc) && meets(m_rcItem, rc)) child->DoPaint(hDC, paint);
    }
  }
  // Scroll bars come last so that no tab covers them.
  for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar}) {
    if (bar != nullptr && bar->IsVisible() && meets(paint, bar->GetPos(true))) bar->DoPaint(hDC, paint);
  }
}

}  // namespace DuiLib
