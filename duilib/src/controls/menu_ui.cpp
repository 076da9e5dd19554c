/*
 * Creates menu items, styles them from their menu's default properties and handles their hover,
 * keyboard and click behaviour. The add methods create an item, offer it to the menu and fill it
 * in only if it found a parent. SetMenu ties an item to its menu and calls InitUI for the sizes;
 * UpdateUI then refreshes what depends on the item's state. Mouse events change the item first and
 * then tell the menu, which remembers one hovered control and starts the submenu timers. Keyboard
 * navigation walks a list of registered controls from that same hovered control. The list and the
 * hover pointer do not own the controls.
 */
#include "duilib/controls/menu_ui.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "duilib/accessibility/acc_menu_item_proxy.h"
#include "duilib/controls/control_alive_guard.h"
#include "duilib/core/value_parsers.h"
#include "duilib/layouts/horizontal_layout_ui.h"

namespace UIMenu {

using namespace DuiLib;

namespace {

RECT MakeRect(int left, int top, int right, int bottom) {
  return RECT{left, top, right, bottom};
}

}  // namespace

// CMenuBase ------------------------------------------------------------------------

void CMenuBase::AddNeedNotifyItem(INotifyUI* item) {
  if (item != nullptr) m_aNeedNotifyItems.Add(item);
}

// Enabled is tested only at this moment: a control that is disabled now and enabled later must be
// registered again.
void CMenuBase::AddKeyNavigateControl(CControlUI* control) {
  if (control != nullptr && control->IsEnabled()) m_keyNavigate.push_back(control);
}

// An item that found no root to join is not kept by anyone: free it rather
// than hand out a pointer nobody owns.
template <class Item>
static Item* Joined(Item* item) {
  // A parent is the proof that AddItem took the item, so AddItem must run first. After a null
  // answer the item is deleted and the caller's pointer must not be used.
  if (item->GetParent() != nullptr) return item;
  delete item;
  return nullptr;
}

CMenuItemSeperator* CMenuBase::AddSeperator(unsigned id, DWORD color) {
  auto* item = new CMenuItemSeperator(color);
  item->SetID(id);
  AddItem(item);
  return Joined(item);
}

CMenuItemIconString* CMenuBase::AddItemOnlyString(unsigned id, CDuiString caption, bool enabled,
                                                  int captionLeft) {
  auto* item = new CMenuItemIconString();
  item->SetID(id);
  AddItem(item);
  if (Joined(item) == nullptr) return nullptr;
  item->SetCaption(caption.GetData(), false);
  item->SetEnabled(enabled);
  if (CLabelUI* label = item->GetCaptionControl()) {
    // The caption was set with align = false, so UpdateUI leaves the text padding alone and
    // captionLeft survives later hover changes. Another InitUI would put the menu's padding back.
    RECT padding = label->GetTextPadding();
    padding.left = captionLeft;
    label->SetTextPadding(padding);
  }
  return item;
}

CMenuItemIconString* CMenuBase::AddItemIconString(unsigned id, CDuiString icon, CDuiString caption,
                                                  CDuiString shortcut, bool alignCaption) {
  auto* item = new CMenuItemIconString();
  item->SetID(id);
  AddItem(item);
  if (Joined(item) == nullptr) return nullptr;
  item->SetIcon(icon.GetData());
  item->SetCaption(caption.GetData(), alignCaption);
  item->SetShortcutText(shortcut.GetData());
  return item;
}

// GetInterface returns a void pointer, so the name asked for and the type cast to must belong
// together. CMenuItemBase answers this name with a pointer cast to exactly that type.
CMenuItemBase* CMenuBase::ToMenuItem(CControlUI* control) {
  return control != nullptr ? static_cast<CMenuItemBase*>(control->GetInterface(L"MenuItemBase")) : nullptr;
}

CMenuItemXML* CMenuBase::ToMenuItemXML(CControlUI* control) {
  return control != nullptr ? static_cast<CMenuItemXML*>(control->GetInterface(L"MenuItemXML")) : nullptr;
}

// Starts with the control itself and climbs through its parents, so both an XML item and anything
// nested in it lead to that item.
CMenuItemXML* CMenuBase::GetMenuItemXML(CControlUI* control) {
  for (; control != nullptr; control = control->GetParent()) {
    if (CMenuItemXML* item = ToMenuItemXML(control)) return item;
  }
  return nullptr;
}

// Hovering an item with a submenu starts the timer that opens it; hovering one without starts the
// timer that closes all submenus. On leaving, m_pHoverControl is kept, so keyboard navigation goes
// on from the last hovered item.
void CMenuBase::SetHoverItem(CMenuItemBase* item, bool hover) {
  if (item == nullptr) return;
  if (hover) {
    CMenuItemBase* old = GetHoverItem();
    // The old item may still be lit by keyboard navigation, in which case no mouse-leave event
    // would clear it.
    if (old != nullptr && old != item) old->HoverItem(false);
    m_pHoverControl = item;
    if (item->GetSubMenu() != nullptr) {
      TimerPopupSubMenu(item);
    } else {
      TimerCloseAllSubMenu();
    }
  } else if (item->GetSubMenu() != nullptr) {
    TimerCloseSubMenu(item);
  }
}

// An item of any kind, a CMenuItemXML included, answers ToMenuItem and takes the first branch. The
// second is for controls inside an XML item, whose owner is told which child is meant.
void CMenuBase::DoItemHover(CControlUI* control, bool hover) {
  if (control == nullptr) return;
  if (CMenuItemBase* item = ToMenuItem(control)) {
    item->HoverItem(hover);
    OnItemFocus(item);
    return;
  }
  if (CMenuItemXML* owner = GetMenuItemXML(control)) {
    owner->OnChildHover(control, hover);
    control->SetFocus();
  }
}

void CMenuBase::NavigateMenuItem(bool down) {
  // Disabled controls leave the list for good, so the index arithmetic below sees only usable
  // entries. Enabling one later does not bring it back by itself.
  m_keyNavigate.erase(std::remove_if(m_keyNavigate.begin(), m_keyNavigate.end(),
                                     [](CControlUI* c) { return c != nullptr && !c->IsEnabled(); }),
                      m_keyNavigate.end());
  if (m_keyNavigate.empty()) return;
  const int count = static_cast<int>(m_keyNavigate.size());
  int current = -1;
  for (int i = 0; i < count; ++i) {
    if (m_keyNavigate[i] == m_pHoverControl) {
      current = i;
      break;
    }
  }
  int next;
  // If the hovered control is not in the list, moving down starts at the first entry and moving up
  // at the last.
  if (current < 0) {
    next = down ? 0 : count - 1;
  } else {
    // Wraps at both ends: with 4 entries, down from 3 gives 4 % 4 = 0, and up from 0 gives (0 + 3)
    // % 4 = 3. Adding count - 1 instead of subtracting 1 keeps the operand from going negative.
    next = down ? (current + 1) % count : (current + count - 1) % count;
  }
  CControlUI* old = m_pHoverControl;
  CControlUI* target = m_keyNavigate[next];
  // The old control must come first: for a child of an XML item DoItemHover sets the focus in
  // either case, and the focus has to end on the target.
  if (old != nullptr) DoItemHover(old, false);
  DoItemHover(target, true);
  OnItemFocus(target);
  m_pHoverControl = target;
}

// Only forgets the pointers; the controls themselves are not deleted here.
void CMenuBase::CleanAll() {
  m_aNeedNotifyItems.Empty();
  m_keyNavigate.clear();
  m_pHoverControl = nullptr;
  m_pPendingItem = nullptr;
}

// CMenuItemBase --------------------------------------------------------------------

LPVOID CMenuItemBase::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"MenuItemBase") == 0) return static_cast<CMenuItemBase*>(this);
  return CContainerUI::GetInterface(name);
}

void CMenuItemBase::SetPos(RECT rc, bool pixels) {
  CContainerUI::SetPos(rc, pixels);
  // The marker floats, so it is placed by hand over the whole item. This comes after the base
  // call, which gives m_rcItem its new value.
  if (m_pSubMenuMarker != nullptr && m_pMenu != nullptr) {
    m_pSubMenuMarker->SetBkImage(m_pMenu->GetSubFlagImage().GetData());
    m_pSubMenuMarker->SetPos(m_rcItem, true);
  }
}

void CMenuItemBase::DoInit() {
  CContainerUI::DoInit();
  // The marker is made only if the submenu is already attached when DoInit runs. The null test
  // keeps a repeated DoInit from adding a second one, and with the mouse disabled on it, clicks
  // still reach the item.
  if (m_pSubMenu != nullptr && m_pSubMenuMarker == nullptr) {
    m_pSubMenuMarker = new CLabelUI();
    m_pSubMenuMarker->SetFloat(true);
    m_pSubMenuMarker->SetMouseEnabled(false);
    Add(m_pSubMenuMarker);
  }
}

// A disabled item skips hover and click handling, but its events still reach the container. Of the
// keys only Return counts as a click, on release.
void CMenuItemBase::DoEvent(TEventUI& event) {
  if (IsEnabled()) {
    switch (event.Type) {
      case UIEVENT_MOUSEENTER:
        HoverItem(true);
        if (m_pMenu != nullptr) m_pMenu->SetHoverItem(this, true);
        break;
      case UIEVENT_MOUSELEAVE:
        HoverItem(false);
        if (m_pMenu != nullptr) m_pMenu->SetHoverItem(this, false);
        break;
      case UIEVENT_BUTTONUP:
      case UIEVENT_KEYUP: {
        if (event.Type == UIEVENT_KEYUP && event.chKey != VK_RETURN) break;
        // The click may close the menu window and free this item with it.
        CControlAliveGuard alive(this);
        OnClick();
        if (!alive.IsAlive()) return;
        break;
      }
      default:
        break;
    }
  }
  CContainerUI::DoEvent(event);
}

void CMenuItemBase::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"id") == 0) m_uID = static_cast<unsigned>(_wtoi(value));
  CContainerUI::SetAttribute(name, value);
}

void CMenuItemBase::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT meet;
  if (!::IntersectRect(&meet, &rcPaint, &m_rcItem)) return;
  // Has to run before the base paints, so that the texts inside the item are visited before they
  // are drawn.
  if (IsItemHovered()) hcsEnumAllText();
  CContainerUI::DoPaint(hDC, rcPaint);
}

void CMenuItemBase::PaintBkColor(HDC hDC) {
  if (HighContrastIsUsing()) {
    CRenderEngine::DrawColor(hDC, m_rcItem,
                             HighContrastGetColor(IsItemHovered() ? kHCCSelectedBack : kHCCControlBack));
  }
  CContainerUI::PaintBkColor(hDC);
}

CAccProxyObject* CMenuItemBase::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccMenuItemProxy>();
}

void CMenuItemBase::hcsEnumAllText() {
  if (!HighContrastIsUsing()) return;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    // The cast matters because the callback receives the pointer as void: with several base
    // classes, the address of CHighContrastStateProvider may differ from that of the item.
    static_cast<CControlUI*>(m_items[i])
        ->FindControl(&CHighContrastStateProvider::__FindAllText,
                      static_cast<CHighContrastStateProvider*>(this), UIFIND_ALL);
  }
}

// m_pMenu must be set before InitUI, which in the item classes here returns at once without a
// menu. An attached submenu learns its parent menu on the way.
void CMenuItemBase::SetMenu(CMenuBase* menu) {
  m_pMenu = menu;
  SetCustomizeAccRole(L"menuitem");
  if (m_pSubMenu != nullptr) m_pSubMenu->SetParentMenu(menu);
  InitUI();
}

void CMenuItemBase::UpdateUI() {
  if (m_pMenu == nullptr) return;
  const tagMenuProperty* property = m_pMenu->GetDefaultProperty();
  SetBkColor(static_cast<DWORD>(IsItemHovered() ? property->dwItemHoverBkColor : property->dwItemBkColor));
}

// The selection is toggled first, so the menu's handler sees the new state. OnItemClick must stay
// the last step, as it may free the item.
void CMenuItemBase::OnClick() {
  SelectItem(!IsItemSelected());
  if (m_pMenu != nullptr) m_pMenu->OnItemClick(this);
}

// Sets the state bit before UpdateUI, which picks the colours from it. Only an enabled item takes
// the focus, and losing the hover does not give the focus away.
void CMenuItemBase::HoverItem(bool hover) {
  if (hover) {
    m_uState |= kStateHot;
  } else {
    m_uState &= ~kStateHot;
  }
  UpdateUI();
  if (hover && IsEnabled()) SetFocus();
}

void CMenuItemBase::SelectItem(bool select) {
  if (select) {
    m_uState |= kStateSelected;
  } else {
    m_uState &= ~kStateSelected;
  }
  UpdateUI();
}

void CMenuItemBase::CheckItem(bool check) {
  m_bChecked = check;
  UpdateUI();
}

// CMenuItemIconString -------------------------------------------------------------

LPVOID CMenuItemIconString::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"MenuItemIconString") == 0)
    return static_cast<CMenuItemIconString*>(this);
  return CMenuItemBase::GetInterface(name);
}

void CMenuItemIconString::DoInit() {
  CMenuItemBase::DoInit();
  BuildLabels();
}

// Builds the labels once. Texts set earlier are already in the item's strings, and UpdateUI copies
// them to the labels when it next runs.
void CMenuItemIconString::BuildLabels() {
  if (m_pCaption != nullptr) return;
  // The labels only show the item: the mouse and the focus stay on it.
  SetMouseChildEnabled(false);
  auto* row = new CHorizontalLayoutUI();
  m_pIcon = new CLabelUI();
  m_pCaption = new CLabelUI();
  m_pCaption->SetAttribute(L"align", L"singleline;left");
  m_pCaption->SetAutoWidth(true);
  // Without a fixed width it takes the free space of the row and so pushes the shortcut to the
  // right edge.
  auto* filler = new CControlUI();
  m_pShortcut = new CLabelUI();
  m_pShortcut->SetAttribute(L"align", L"singleline;right");
  m_pShortcut->SetAutoWidth(true);
  row->Add(m_pIcon);
  row->Add(m_pCaption);
  row->Add(filler);
  row->Add(m_pShortcut);
  Add(row);
}

void CMenuItemIconString::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"icon") == 0) {
    SetIcon(value);
  } else if (wcscmp(name, L"caption") == 0) {
    SetCaption(value, true);
  }
  CMenuItemBase::SetAttribute(name, value);
}

// The base call links the menu and styles the item before it is registered for the keyboard. An
// item disabled after that stays in the list until NavigateMenuItem drops it.
void CMenuItemIconString::SetMenu(CMenuBase* menu) {
  CMenuItemBase::SetMenu(menu);
  if (menu != nullptr) menu->AddKeyNavigateControl(this);
}

void CMenuItemIconString::InitUI() {
  if (m_pMenu == nullptr) return;
  const tagMenuProperty* p = m_pMenu->GetDefaultProperty();
  SetFixedHeight(p->nItemHeight);
  SetInset(MakeRect(p->nItemInsetLeft, p->nItemInsetTop, p->nItemInsetRight, p->nItemInsetBottom));
  // The labels exist only after BuildLabels, so each is tested. Without them just the item's own
  // height and inset are set.
  if (m_pIcon != nullptr) {
    m_pIcon->SetFixedWidth(p->nIconWidth);
    m_pIcon->SetPadding(
        MakeRect(p->nIconPaddingLeft, p->nIconPaddingTop, p->nIconPaddingRight, p->nIconPaddingBottom));
  }
  if (m_pCaption != nullptr) {
    m_pCaption->SetFont(p->nCaptionFont);
    m_pCaption->SetTextPadding(MakeRect(p->nCaptionPaddingLeft, p->nCaptionPaddingTop,
                                        p->nCaptionPaddingRight, p->nCaptionPaddingBottom));
    m_pCaption->SetTextColor(static_cast<DWORD>(p->dwCaptionTextColor));
  }
  if (m_pShortcut != nullptr) {
    m_pShortcut->SetFont(p->nShortcutFont);
    m_pShortcut->SetTextPadding(MakeRect(p->nShortcutPaddingLeft, p->nShortcutPaddingTop,
                                         p->nShortcutPaddingRight, p->nShortcutPaddingBottom));
    m_pShortcut->SetTextColor(static_cast<DWORD>(p->dwShortcutTextColor));
  }
  // Must come last: it replaces the caption colour set above with the item's own or hover colour,
  // and for an aligned caption the text padding as well.
  UpdateUI();
}

void CMenuItemIconString::UpdateUI() {
  CMenuItemBase::UpdateUI();
  if (m_pIcon != nullptr) {
    m_pIcon->SetVisible(!m_sIcon.IsEmpty());
    m_pIcon->SetBkImage(m_sIcon.GetData());
  }
  if (m_pCaption != nullptr) {
    m_pCaption->SetText(m_sCaption.GetData());
    // A colour of 0 means "not set" and falls back to the menu's property, so 0 itself cannot be
    // chosen as an item's colour.
    DWORD normal = m_dwCaptionColor;
    DWORD hover = m_dwCaptionHoverColor;
    if (m_pMenu != nullptr) {
      const tagMenuProperty* p = m_pMenu->GetDefaultProperty();
      if (normal == 0) normal = static_cast<DWORD>(p->dwCaptionTextColor);
      if (hover == 0) hover = static_cast<DWORD>(p->dwCaptionHoverTextColor);
    }
    m_pCaption->SetTextColor(IsItemHovered() ? hover : normal);
    if (m_bAlignCaption && m_pIcon != nullptr) {
      int left = 0;
      // A hidden icon takes no room, so the caption is indented by the same amount to line up with
      // items that have one. An icon 16 wide with paddings 4 and 8 gives left = 28; with a visible
      // icon left is 0.
      if (!m_pIcon->IsVisible()) {
        const RECT iconPadding = m_pIcon->GetPadding();
        left = m_pIcon->GetFixedWidth() + iconPadding.left + iconPadding.right;
      }
      m_pCaption->SetTextPadding(MakeRect(left, 0, 0, 0));
    }
  }
  if (m_pShortcut != nullptr) m_pShortcut->SetText(m_sShortcut.GetData());
  Invalidate();
}

// Adds the inset and each label's fixed width and padding: inset 5 + 5, icon 16 with padding 4 +
// 4, caption 80 and shortcut 40 give 154. An icon that UpdateUI has hidden still counts, and the
// caption's text padding is not added here.
int CMenuItemIconString::GetContentWidth() {
  const RECT inset = GetInset();
  int width = inset.left + inset.right;
  for (CLabelUI* label : {m_pIcon, m_pCaption, m_pShortcut}) {
    if (label == nullptr) continue;
    const RECT padding = label->GetPadding();
    width += label->GetFixedWidth() + padding.left + padding.right;
  }
  return width;
}

// Null counts as empty, and an empty icon name makes UpdateUI hide the icon label.
void CMenuItemIconString::SetIcon(LPCWSTR icon) {
  m_sIcon = icon != nullptr ? icon : L"";
  UpdateUI();
}

void CMenuItemIconString::SetCaption(LPCWSTR caption, bool align) {
  m_sCaption = caption != nullptr ? caption : L"";
  m_bAlignCaption = align;
  // The item holds the text itself too, so it can be read from the item even before the labels are
  // built.
  SetText(m_sCaption.GetData());
  UpdateUI();
}

void CMenuItemIconString::SetShortcutText(LPCWSTR text) {
  m_sShortcut = text != nullptr ? text : L"";
  UpdateUI();
}

// Passing 0 for either colour returns that one to the menu's default.
void CMenuItemIconString::SetCaptionTextColor(DWORD normal, DWORD hover) {
  m_dwCaptionColor = normal;
  m_dwCaptionHoverColor = hover;
  UpdateUI();
}

// CMenuItemXML -----------------------------------------------------------------------

CMenuItemXML::CMenuItemXML(CPaintManagerUI* manager) : m_pPaintManager(manager) {
  // With a manager the item sees messages through the filter and is itself disabled.
  // AddToMenuKeyNavigate therefore skips it, and DoEvent gives it no hover or click handling.
  if (m_pPaintManager != nullptr) {
    m_pPaintManager->AddPreMessageFilter(this);
    SetEnabled(false);
  }
}

CMenuItemXML::~CMenuItemXML() {
  // Without this the manager would keep a pointer to a deleted filter. The manager must therefore
  // live at least as long as the item.
  if (m_pPaintManager != nullptr) m_pPaintManager->RemovePreMessageFilter(this);
}

LPVOID CMenuItemXML::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"MenuItemXML") == 0) return static_cast<CMenuItemXML*>(this);
  return CMenuItemBase::GetInterface(name);
}

// Every XML item with a menu is put on the notify list, but only an enabled one becomes a stop for
// the keyboard. The base call comes first because AddToMenuKeyNavigate needs m_pMenu.
void CMenuItemXML::SetMenu(CMenuBase* menu) {
  CMenuItemBase::SetMenu(menu);
  if (menu != nullptr) menu->AddNeedNotifyItem(this);
  AddToMenuKeyNavigate();
}

void CMenuItemXML::AddToMenuKeyNavigate() {
  if (IsEnabled() && m_pMenu != nullptr) m_pMenu->AddKeyNavigateControl(this);
}

// CMenuItemSeperator ---------------------------------------------------------------

CMenuItemSeperator::CMenuItemSeperator(DWORD color) : m_dwLineColor(color) {}

void CMenuItemSeperator::DoInit() {
  CMenuItemBase::DoInit();
  // Disabled, a separator gets no hover or click handling, and AddKeyNavigateControl refuses it.
  SetEnabled(false);
  SetMouseChildEnabled(false);
  if (m_pLine == nullptr) {
    m_pLine = new CControlUI();
    m_pLine->SetFixedHeight(1);
    Add(m_pLine);
  }
  m_pLine->SetBkColor(m_dwLineColor);
  UpdateUI();
}

void CMenuItemSeperator::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"linecolor") == 0) SetLineColor(ToColor(value));
  CMenuItemBase::SetAttribute(name, value);
}

void CMenuItemSeperator::InitUI() {
  if (m_pMenu == nullptr) return;
  const tagMenuProperty* p = m_pMenu->GetDefaultProperty();
  SetFixedHeight(p->nSeperatorHeight);
  SetInset(MakeRect(p->nSeperatorInsetLeft, p->nSeperatorInsetTop, p->nSeperatorInsetRight,
                    p->nSeperatorInsetBottom));
  // 0xFFFFFFFF stands for "use the menu's line colour". The member keeps that value, so moving the
  // item to another menu picks up the new menu's colour.
  const DWORD line =
      m_dwLineColor == 0xFFFFFFFF ? static_cast<DWORD>(p->dwSeperatorLineColor) : m_dwLineColor;
  if (m_pLine != nullptr) m_pLine->SetBkColor(line);
}

// The colour is stored as well as shown, so a line built later and a later InitUI both use it.
void CMenuItemSeperator::SetLineColor(DWORD color) {
  m_dwLineColor = color;
  if (m_pLine != nullptr) m_pLine->SetBkColor(color);
}

}  // namespace UIMenu
