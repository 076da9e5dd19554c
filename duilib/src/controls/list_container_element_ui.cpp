// CListContainerElementUI: a row that holds controls.
#include "duilib/controls/list_container_element_ui.h"

#include <cwchar>

#include "duilib/accessibility/acc_list_item_proxies.h"
#include "duilib/controls/control_alive_guard.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/core/value_parsers.h"
#include "duilib/window/paint_manager_ui.h"
#include "list_item_paint.h"

namespace DuiLib {
namespace {

// Asks a visible, enabled rich edit to recompute its text colour.
CControlUI* CALLBACK ResetRichEditColor(CControlUI* control, LPVOID /*data*/) {
  // The class name must match exactly, so a derived edit that reports another name is left out.
  if (wcscmp(control->GetClass(), L"RichEditUI") == 0 && control->IsEnabled()) {
    static_cast<CRichEditUI*>(control)->ResetTextColor();
  }
  // Null keeps FindControl going, so that it reaches the remaining controls of the row too.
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
  return CListItemBaseUI::GetInterface(name);
}

// The event passes down a chain that ends at the first taker: the common item handling, then the
// row's mouse handling, then the owner.
void CListContainerElementUI::DoEvent(TEventUI& event) {
  if (DoItemEvent(event)) return;
  if (list_item::HandleRowMouse(this, this, event, m_dwTouchDownTick)) return;
  PassToOwner(event);
}

void CListContainerElementUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"selected") == 0) {
    Select(true);
  } else if (wcscmp(name, L"highcontrast_enablesnyctextcolor") == 0) {
    EnableSyncTextColor(IsTrueValue(value));
  } else {
    CListItemBaseUI::SetAttribute(name, value);
  }
}

void CListContainerElementUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT shown;
  if (!::IntersectRect(&shown, &rcPaint, &m_rcItem)) return;
  // The colours are synchronised before the base paints the child controls, so the new ones show
  // in this same pass. The call does nothing unless SyncsTextColor holds.
  if (m_bSelected || IsItemHovered()) hcsEnumAllText();
  DrawItemBk(hDC, m_rcItem);
  CListItemBaseUI::DoPaint(hDC, rcPaint);
}

CAccProxyObject* CListContainerElementUI::GetAccProxyObject() {
  if (IsUseInComboBox()) return GetOrCreateAccProxy<CAccDropListItemProxy>();
  return GetOrCreateAccProxy<CAccListItemContainerProxy>();
}

bool CListContainerElementUI::Select(bool select) {
  if (!IsEnabled()) return false;
  // Set before the owner is told, so that code run from SelectItem already finds the row selected.
  m_bSelected = select;
  if (select && m_pOwner != nullptr) {
    CControlAliveGuard alive(this);
    m_pOwner->SelectItem(m_iIndex, false, false);
    // SelectItem can lead to application handlers that delete this row. Once it is gone no member
    // may be touched, hence the early return ahead of the colour update and the repaint.
    if (!alive.IsAlive()) return true;
  }
  if (SyncsTextColor()) {
    hcsEnumAllText();
    ResetRichEditColors();
  }
  Invalidate();
  return true;
}

void CListContainerElementUI::HoverItem(bool hover) {
  if (IsItemHovered() == hover) return;
  SetHot(hover);
  if (SyncsTextColor()) ResetRichEditColors();
  Invalidate();
}

// Colours are synchronised when high contrast is in use, the row has opted in and the list fills
// the background in that mode. The constructor turns the opt-in off, so a row needs the attribute
// or a call to take part.
bool CListContainerElementUI::SyncsTextColor() {
  TListInfoUI* info = GetInfo();
  return info != nullptr && HighContrastIsUsing() && IsEnableSyncTextColor() &&
         info->eHCMBkStyle == LIST_HCM_BK_FILL;
}

// Applies the high contrast text colours to the visible controls inside the row. The provider
// pointer is cast explicitly because it travels through an untyped argument, where the compiler
// can no longer adjust the address.
void CListContainerElementUI::hcsEnumAllText() {
  if (!SyncsTextColor()) return;
  FindControl(&CHighContrastStateProvider::__FindAllText, static_cast<CHighContrastStateProvider*>(this),
              UIFIND_VISIBLE);
}

// Kept apart from the text search above because HoverItem needs this step alone: there the text
// follows in DoPaint, which synchronises a hot row itself.
void CListContainerElementUI::ResetRichEditColors() {
  FindControl(&ResetRichEditColor, nullptr, UIFIND_VISIBLE);
}

// The passed rectangle is not used; the drawing helper receives the row itself along with its
// index, hot and selected state and own background colour.
void CListContainerElementUI::DrawItemBk(HDC hDC, const RECT& /*rcItem*/) {
  TListInfoUI* info = GetInfo();
  if (info == nullptr) return;
  list_item::DrawBackground(this, hDC, *info,
                            list_item::State{m_iIndex, IsItemHovered(), m_bSelected, m_dwItemBkColor}, true);
}

}  // namespace DuiLib
