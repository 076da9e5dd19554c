// Shared painting and input tests of the list elements.
#include "list_item_paint.h"

#include <cwchar>

#include "duilib/controls/control_alive_guard.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib::list_item {
namespace {

// Paints a row's background and picks its text colour from the owner's TListInfoUI, and turns
// mouse events on a row into hover, click and selection. The caller passes the row's momentary
// condition in State, while the shared colours, images and the usage come from the record.
// HandleRowMouse selects on the press, or under a touch-scrolling parent on the release of a tap;
// the caller keeps the press time and must pass the same downTick for both events. VisibleRect
// gives the part of a row worth repainting.
constexpr DWORD kTapMilliseconds = 200;

// Draws a state image of the record; one that fails is cleared so that it
// is not tried again.
bool TryImage(CControlUI* element, HDC hDC, CDuiString& image) {
  if (image.IsEmpty()) return false;
  if (element->DrawImage(hDC, image.GetData())) return true;
  image.Empty();
  return false;
}

}  // namespace

void DrawBackground(CControlUI* element, HDC hDC, TListInfoUI& info, const State& state, bool lineAtWidth) {
  const bool highContrast = element->HighContrastIsUsing();
  const bool inList = info.nUsage == kListUsageList;
  // With bAlternateBk only even rows get their normal background: indexes 0, 2 and 4 do, 1 and 3
  // do not. An index of -1 leaves a remainder of -1 and counts as odd.
  const bool shownRow = !info.bAlternateBk || state.index % 2 == 0;
  const bool enabled = element->IsEnabled();
  const RECT rcItem = element->GetPos(true);

  DWORD color = 0;
  if (!highContrast) {
    // Later lines override earlier ones, so disabled beats selected and selected beats hot. A
    // state colour of 0 still replaces the row's colour, and then nothing is filled.
    if (shownRow) color = state.ownBkColor != 0 ? state.ownBkColor : info.dwBkColor;
    if (state.hot) color = info.dwHotBkColor;
    if (state.selected && inList) color = info.dwSelectedBkColor;
    if (!enabled) color = info.dwDisabledBkColor;
  } else if (info.eHCMBkStyle != LIST_HCM_BK_NONE) {
    color = HighContrastGetColor(state.hot || state.selected ? kHCCSelectedBack : kHCCControlBack);
  }
  if (color != 0) {
    if (highContrast && info.eHCMBkStyle == LIST_HCM_BK_BORDER) {
      CRenderEngine::DrawRect(hDC, rcItem, CHighDpi::ToPixel(2, element), element->GetAdjustColor(color));
    } else {
      CRenderEngine::DrawColor(hDC, rcItem, element->GetAdjustColor(color));
    }
  }
  // Leaves out the bottom line too, not just the images.
  if (highContrast && !element->IsHCMShowImage()) return;

  bool drawn = false;
  if (!enabled) drawn = TryImage(element, hDC, info.sDisabledImage);
  if (!drawn && state.selected && inList) drawn = TryImage(element, hDC, info.sSelectedImage);
  if (!drawn && state.hot) TryImage(element, hDC, info.sHotImage);

  const CDuiString own = element->GetBkImage();
  if (!own.IsEmpty()) {
    if (shownRow && !element->DrawImage(hDC, own.GetData())) element->SetBkImage(L"");
  } else if (TryImage(element, hDC, info.sBkImage)) {
    // A record image that was drawn ends the painting, so the bottom line appears only without it.
    return;
  }

  if (info.dwLineColor != 0) {
    const int width = CHighDpi::ToPixel(1, element);
    // With a width of 2 and a bottom of 100, y is 98 when lineAtWidth is set and 99 otherwise.
    const int y = rcItem.bottom - (lineAtWidth ? width : 1);
    const RECT line = {rcItem.left, y, rcItem.right, y};
    CRenderEngine::DrawLine(hDC, line, width, element->GetAdjustColor(info.dwLineColor));
  }
}

DWORD TextColor(CControlUI* element, const TListInfoUI& info, const State& state, bool faceMode,
                bool highContrast) {
  const bool enabled = element->IsEnabled();
  if (highContrast && element->HighContrastIsUsing()) {
    if (!faceMode && (state.hot || state.selected)) return HighContrastGetColor(kHCCSelectedText);
    return HighContrastGetColor(enabled ? kHCCText : kHCCDisableText);
  }
  DWORD color = info.dwTextColor;
  // The order gives disabled the last word over selected, and selected over hot; faceMode skips
  // the latter two.
  if (state.hot && !faceMode) color = info.dwHotTextColor;
  if (state.selected && !faceMode && info.nUsage == kListUsageList) color = info.dwSelectedTextColor;
  if (!enabled) color = info.dwDisabledTextColor;
  return color;
}

bool ParentTouchScrolls(CControlUI* element) {
  CControlUI* parent = element->GetParent();
  auto* container =
      parent != nullptr ? static_cast<CContainerUI*>(parent->GetInterface(L"Container")) : nullptr;
  return container != nullptr && container->IsTouchScrollEnabled();
}

bool IsTap(DWORD downTick) {
  // Down and up within one tick of the clock are a tap too (the clock
  // moves in steps of up to 16 ms); the unsigned difference also holds
  // across the clock's wrap.
  return downTick != 0 && ::GetTickCount() - downTick < kTapMilliseconds;
}

bool HandleRowMouse(CControlUI* element, IListItemUI* item, const TEventUI& event, DWORD& downTick) {
  // "itemclick", then the selection; a handler may free the row.
  auto clickSelect = [element, item] {
    CControlAliveGuard alive(element);
    if (CPaintManagerUI* manager = element->GetManager()) manager->SendNotify(element, L"itemclick");
    if (alive.IsAlive()) item->Select(true);
  };
  IListOwnerUI* owner = item->GetOwner();
  const bool inCombo = owner != nullptr && owner->GetListInfo()->nUsage == kListUsageCombo;
  switch (event.Type) {
    case UIEVENT_MOUSEMOVE:
      return true;
    case UIEVENT_MOUSELEAVE:
      if (item->IsItemHovered() && !inCombo) item->HoverItem(false);
      return true;
    case UIEVENT_MOUSEENTER:
      if (element->IsEnabled() && !ParentTouchScrolls(element)) item->HoverItem(true);
      return true;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_RBUTTONDOWN:
      if (ParentTouchScrolls(element)) {
        // Under touch scrolling a press may be the start of a drag, so only its time is noted and
        // the decision waits for the release.
        downTick = ::GetTickCount();
      } else if (element->IsEnabled()) {
        clickSelect();
      }
      return true;
    case UIEVENT_BUTTONUP: {
      const bool tap = element->IsEnabled() && ParentTouchScrolls(element) && IsTap(downTick);
      // Cleared before clickSelect, because downTick is the caller's variable and may vanish with
      // the row if a handler frees it. A second release without a press finds 0 and is no tap.
      downTick = 0;
      if (tap) clickSelect();
      return true;
    }
    default:
      return false;
  }
}

void ApplyAlign(UINT& style, LPCWSTR value) {
  // DT_LEFT is 0, so left means clearing the other two flags. If several words occur, the last
  // matching test wins: "center right" ends with DT_RIGHT alone.
  if (wcsstr(value, L"left") != nullptr) style &= ~(DT_CENTER | DT_RIGHT);
  if (wcsstr(value, L"center") != nullptr) {
    style |= DT_CENTER;
    style &= ~DT_RIGHT;
  }
  if (wcsstr(value, L"right") != nullptr) {
    style |= DT_RIGHT;
    style &= ~DT_CENTER;
  }
}

RECT VisibleRect(CControlUI* element, const RECT& rcItem) {
  RECT rc = rcItem;
  CControlUI* parent = element->GetParent();
  auto* container =
      parent != nullptr ? static_cast<CContainerUI*>(parent->GetInterface(L"Container")) : nullptr;
  if (container == nullptr) return rc;
  RECT shown = container->GetPos(true);
  const RECT inset = container->GetInset(true);
  shown.left += inset.left;
  shown.top += inset.top;
  shown.right -= inset.right;
  shown.bottom -= inset.bottom;
  CScrollBarUI* vertical = container->GetVerticalScrollBar();
  if (vertical != nullptr && vertical->IsVisible()) shown.right -= vertical->GetFixedWidth(true);
  CScrollBarUI* horizontal = container->GetHorizontalScrollBar();
  if (horizontal != nullptr && horizontal->IsVisible()) shown.bottom -= horizontal->GetFixedHeight(true);
  // A row at 90 to 130 in a parent that shows 100 to 300 is cut to 100 to 130.
  if (!::IntersectRect(&rc, &rc, &shown)) return RECT{0, 0, 0, 0};
  return rc;
}

}  // namespace DuiLib::list_item
