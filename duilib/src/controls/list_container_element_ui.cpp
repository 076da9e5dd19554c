// CListContainerElementUI: a row that holds controls.
#include "duilib/controls/list_container_element_ui.h"

#include <cwchar>

#include "duilib/accessibility/acc_list_item_proxies.h"
#include "duilib/controls/control_alive_guard.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/paint_manager_ui.h"
#include "duilib/value_parsers.h"
#include "list_item_paint.h"

namespace DuiLib {
namespace {

constexpr UINT kHot = 0x08;
constexpr UINT kWantReturn = 0x04;

bool IsMouseEvent(const TEventUI& event) {
  return event.Type >= UIEVENT__MOUSEBEGIN && event.Type <= UIEVENT__MOUSEEND;
}

// Asks a visible, enabled rich edit to recompute its text colour.
CControlUI* CALLBACK ResetRichEditColor(CControlUI* control, LPVOID /*data*/) {
  if (wcscmp(control->GetClass(), L"RichEditUI") == 0 && control->IsEnabled()) {
    static_cast<CRichEditUI*>(control)->ResetTextColor();
  }
  return nullptr;
}

}  // namespace

CListContainerElementUI::CListContainerElementUI() {
  EnableSyncTextColor(false);
}

LPCWSTR CListContainerElementUI::GetClass() const {
  return L"ListContainerElementUI";
}

LPVOID CListContainerElementUI::GetInterface(LPCWSTR name) {
  if (name != nullptr) {
    if (wcscmp(name, L"ListItem") == 0) return static_cast<IListItemUI*>(this);
    if (wcscmp(name, L"ListContainerElement") == 0) return static_cast<CListContainerElementUI*>(this);
    if (wcscmp(name, L"Acc_list_item_container_impl") == 0)
      return static_cast<IAccListItemContainerImpl*>(this);
  }
  return CContainerUI::GetInterface(name);
}

UINT CListContainerElementUI::GetControlFlags() const {
  return kWantReturn;
}

bool CListContainerElementUI::Activate() {
  if (!CContainerUI::Activate()) return false;
  if (m_pManager != nullptr) m_pManager->SendNotify(this, L"itemactivate");
  return true;
}

void CListContainerElementUI::SetVisible(bool visible) {
  CContainerUI::SetVisible(visible);
  if (!IsVisible() && m_bSelected) {
    m_bSelected = false;
    if (m_pOwner != nullptr) m_pOwner->SelectItem(-1);
  }
}

void CListContainerElementUI::SetEnabled(bool enable) {
  CContainerUI::SetEnabled(enable);
  if (!IsEnabled()) m_uButtonState = 0;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && IsMouseEvent(event)) {
    if (m_pOwner != nullptr) {
      m_pOwner->DoEvent(event);
    } else {
      CControlUI::DoEvent(event);
    }
    return;
  }
  const bool activates =
      event.Type == UIEVENT_DBLCLICK || (event.Type == UIEVENT_KEYDOWN && event.chKey == VK_RETURN);
  if (activates && IsEnabled()) {
    CControlAliveGuard alive(this);
    Activate();
    if (alive.IsAlive()) Invalidate();
    return;
  }
  if (list_item::HandleRowMouse(this, this, event, m_dwTouchDownTick)) return;
  if (m_pOwner != nullptr) {
    m_pOwner->DoEvent(event);
  } else {
    CControlUI::DoEvent(event);
  }
}

void CListContainerElementUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"selected") == 0) {
    Select(true);
  } else if (wcscmp(name, L"highcontrast_enablesnyctextcolor") == 0) {
    EnableSyncTextColor(IsTrueValue(value));
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

void CListContainerElementUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT shown;
  if (!::IntersectRect(&shown, &rcPaint, &m_rcItem)) return;
  if (m_bSelected || IsItemHovered()) hcsEnumAllText();
  DrawItemBk(hDC, m_rcItem);
  CContainerUI::DoPaint(hDC, rcPaint);
}

CAccProxyObject* CListContainerElementUI::GetAccProxyObject() {
  if (IsUseInComboBox()) return GetOrCreateAccProxy<CAccDropListItemProxy>();
  return GetOrCreateAccProxy<CAccListItemContainerProxy>();
}

void CListContainerElementUI::SetOwner(CControlUI* owner) {
  m_pOwner = owner != nullptr ? static_cast<IListOwnerUI*>(owner->GetInterface(L"IListOwner")) : nullptr;
}

bool CListContainerElementUI::Select(bool select) {
  if (!IsEnabled()) return false;
  m_bSelected = select;
  if (select && m_pOwner != nullptr) {
    CControlAliveGuard alive(this);
    m_pOwner->SelectItem(m_iIndex, false, false);
    if (!alive.IsAlive()) return true;
  }
  if (SyncsTextColor()) {
    hcsEnumAllText();
    ResetRichEditColors();
  }
  Invalidate();
  return true;
}

bool CListContainerElementUI::Expand(bool /*expand*/) {
  return false;
}

bool CListContainerElementUI::IsItemHovered() const {
  return (m_uButtonState & kHot) != 0;
}

void CListContainerElementUI::HoverItem(bool hover) {
  if (IsItemHovered() == hover) return;
  if (hover) {
    m_uButtonState |= kHot;
    if (m_pOwner != nullptr) m_pOwner->OnHoverItemChanged(m_iIndex);
  } else {
    m_uButtonState &= ~kHot;
  }
  if (SyncsTextColor()) ResetRichEditColors();
  Invalidate();
}

bool CListContainerElementUI::IsSelectable() {
  return IsVisible() && IsEnabled();
}

void CListContainerElementUI::SetItemBkColor(DWORD color) {
  if (m_dwItemBkColor == color) return;
  m_dwItemBkColor = color;
  Invalidate();
}

bool CListContainerElementUI::SyncsTextColor() {
  TListInfoUI* info = GetInfo();
  return info != nullptr && HighContrastIsUsing() && IsEnableSyncTextColor() &&
         info->eHCMBkStyle == LIST_HCM_BK_FILL;
}

void CListContainerElementUI::hcsEnumAllText() {
  if (!SyncsTextColor()) return;
  FindControl(&CHighContrastStateProvider::__FindAllText, static_cast<CHighContrastStateProvider*>(this),
              UIFIND_VISIBLE);
}

void CListContainerElementUI::ResetRichEditColors() {
  FindControl(&ResetRichEditColor, nullptr, UIFIND_VISIBLE);
}

void CListContainerElementUI::DrawItemBk(HDC hDC, const RECT& /*rcItem*/) {
  TListInfoUI* info = GetInfo();
  if (info == nullptr) return;
  list_item::DrawBackground(this, hDC, *info,
                            list_item::State{m_iIndex, IsItemHovered(), m_bSelected, m_dwItemBkColor}, true);
}

void CListContainerElementUI::Invalidate() {
  if (!IsVisible()) return;
  const RECT rc = list_item::VisibleRect(this, m_rcItem);
  if (!::IsRectEmpty(&rc)) InvalidateClipped(rc);
}

bool CListContainerElementUI::IsUseInComboBox() {
  TListInfoUI* info = GetInfo();
  return info != nullptr && info->nUsage == kListUsageCombo;
}

bool CListContainerElementUI::IsUseInNormalList() {
  TListInfoUI* info = GetInfo();
  return info != nullptr && info->nUsage == kListUsageList;
}

}  // namespace DuiLib
