// CComboUI: items, selection, filtering, the drop-down and input.
#include "duilib/controls/combo_ui.h"

#include <cwctype>
#include <new>
#include <string>

#include "combo_wnd.h"
#include "duilib/accessibility/acc_combo_box_proxy.h"
#include "duilib/controls/button_ui.h"
#include "duilib/controls/control_alive_guard.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// Null counts as empty text, so callers can pass a raw pointer. Each wchar_t is lowered on its
// own, which keeps the length unchanged.
std::wstring Lower(LPCWSTR text) {
  std::wstring lower = text != nullptr ? text : L"";
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  return lower;
}

}  // namespace

// The edit part is created whether or not the combo is editable, and the combo owns it. Its events
// arrive in OnEditEvent through the delegate, which the destructor has to take off again before
// deleting it.
CComboUI::CComboUI() {
  m_ListInfo.dwHotBkColor = 0xFF0000FF;
  m_ListInfo.nUsage = kListUsageCombo;
  m_ListInfo.eHCMBkStyle = LIST_HCM_BK_FILL;
  m_szDropBox.cy = ToPixels(150, false);
  SetHCMShowBorder(true);
  SetHCMBorderSize(2);

  m_pEdit = new CRichEditUI();
  m_pEdit->OnEvent += MakeDelegate(this, &CComboUI::OnEditEvent);
  m_pEdit->SetWinStyle(ES_AUTOHSCROLL);
  m_pEdit->SetWantTab(false);
  m_pEdit->SetWantReturn(false);
  m_pEdit->EnableKeyboardEvent(TRUE);
  m_pEdit->SetRich(false);
  m_pEdit->SetHCMShowBorder(false);
}

CComboUI::~CComboUI() {
  if (m_pWindow != nullptr) {
    // Destroyed while the drop-down is open: the items come home before the
    // window goes, so that none of them keeps a pointer into its manager.
    CComboWnd* window = m_pWindow;
    m_pWindow = nullptr;
    for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetManager(m_pManager, this, false);
    // The window object is not deleted here. When the combo dies inside RunDropLoop, Activate
    // still holds the window in a local variable and deletes it once the loop has returned.
    window->OwnerGone();
  }
  m_pEdit->OnEvent -= MakeDelegate(this, &CComboUI::OnEditEvent);
  delete m_pEdit;
}

LPCWSTR CComboUI::GetClass() const {
  return L"ComboUI";
}

LPVOID CComboUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"Combo") == 0) return static_cast<CComboUI*>(this);
  if (name != nullptr && wcscmp(name, L"IListOwner") == 0) return static_cast<IListOwnerUI*>(this);
  return CContainerUI::GetInterface(name);
}

// While the combo is editable, it offers no tab stop of its own.
UINT CComboUI::GetControlFlags() const {
  if (m_bEditable && m_pEdit != nullptr) return 0;
  return IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0;
}

// Items -----------------------------------------------------------------------

void CComboUI::CloseDropListNow() {
  // A removed item may be freed at once, so the drop-down must not keep
  // showing it until the loop turns.
  if (m_pWindow == nullptr) return;
  // Destroys the window in this very call, whereas ExitDropList only posts WM_CLOSE and lets the
  // window live until that message is handled. RemoveAt and RemoveAll need the immediate form
  // because they give items away.
  m_pWindow->RequestExit();
  const HWND hwnd = m_pWindow->GetHWND();
  if (hwnd != nullptr && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
}

bool CComboUI::Add(CControlUI* control) {
  ExitDropList();
  IListItemUI* item = AsListItem(control);
  if (item != nullptr) {
    item->SetOwner(this);
    // The count before the insertion is the index the new item is about to get: with 3 items
    // present it becomes item 3.
    item->SetIndex(GetCount());
  }
  return CContainerUI::Add(control);
}

bool CComboUI::AddAt(CControlUI* control, int index) {
  ExitDropList();
  if (!CContainerUI::AddAt(control, index)) return false;
  IListItemUI* item = AsListItem(control);
  if (item != nullptr) {
    item->SetOwner(this);
    item->SetIndex(index);
  }
  for (int i = index + 1; i < GetCount(); ++i) {
    IListItemUI* later = AsListItem(GetItemAt(i));
    if (later != nullptr) later->SetIndex(i);
  }
  // An insertion at or before the selected item pushes it one place on: with item 2 selected,
  // inserting at 1 or at 2 makes the selection 3. The selected item itself stays the same, so no
  // notification is sent.
  if (m_iCurSel >= index) ++m_iCurSel;
  return true;
}

bool CComboUI::Remove(CControlUI* control) {
  const int index = GetItemIndex(control);
  if (index < 0) return false;
  return RemoveAt(index);
}

bool CComboUI::RemoveAt(int index) {
  CloseDropListNow();
  CControlUI* control = GetItemAt(index);
  if (control == nullptr) return false;
  IListItemUI* item = AsListItem(control);
  if (item != nullptr) item->SetOwner(nullptr);
  // The container's RemoveAt goes through the virtual Remove, which is ours
  // and comes back here: remove the control itself.
  if (!CContainerUI::Remove(control)) return false;
  for (int i = index; i < GetCount(); ++i) {
    IListItemUI* later = AsListItem(GetItemAt(i));
    if (later != nullptr) later->SetIndex(i);
  }
  if (index == m_iCurSel && m_iCurSel >= 0) {
    const int old = m_iCurSel;
    // Cleared first because the following item has moved into the old slot. After removing
    // selected item 2, the former item 3 is number 2; if m_iCurSel still said 2,
    // UpdateSelectItem(2) would return early and neither set the text nor notify.
    m_iCurSel = -1;
    UpdateSelectItem(FindSelectable(old, false));
  } else if (index < m_iCurSel) {
    // An earlier item went away, so the same item stays selected under a lower number: selection 4
    // becomes 3 when item 1 is removed.
    --m_iCurSel;
  }
  return true;
}

void CComboUI::RemoveAll() {
  CloseDropListNow();
  // The owner links are cut while the items are still in the container; after the base call they
  // can no longer be reached by index.
  for (int i = 0; i < GetCount(); ++i) {
    IListItemUI* item = AsListItem(GetItemAt(i));
    if (item != nullptr) item->SetOwner(nullptr);
  }
  m_iCurSel = -1;
  m_iCurHover = -1;
  CContainerUI::RemoveAll();
}

bool CComboUI::SetItemIndex(CControlUI* control, int index) {
  ExitDropList();
  const int oldIndex = GetItemIndex(control);
  if (oldIndex < 0 || oldIndex == index) return oldIndex == index;
  // The selection is remembered as a control, not as a number, and looked up again after the move.
  // That covers both the selected item being moved and its being shifted by another one.
  CControlUI* selected = GetItemAt(m_iCurSel);
  if (!CContainerUI::SetItemIndex(control, index)) return false;
  const int first = oldIndex < index ? oldIndex : index;
  const int last = oldIndex < index ? index : oldIndex;
  // Only the items between the two positions change their number: moving item 1 to 4 renumbers 1
  // to 4 and leaves the rest alone.
  for (int i = first; i <= last; ++i) {
    IListItemUI* item = AsListItem(GetItemAt(i));
    if (item != nullptr) item->SetIndex(i);
  }
  if (selected != nullptr) m_iCurSel = GetItemIndex(selected);
  return true;
}

// Selection -------------------------------------------------------------------

TListInfoUI* CComboUI::GetListInfo() {
  return &m_ListInfo;
}

int CComboUI::GetCurSel() const {
  return m_iCurSel;
}

// The two unnamed flags are ignored. With auto-complete on, the list stays open, since
// OnEditUpdate comes through here while the user is still typing.
bool CComboUI::SelectItem(int index, bool, bool) {
  if (!m_bAutoComplete) ExitDropList();
  return UpdateSelectItem(index);
}

// Moves the selection without closing the drop-down, which is why the arrow keys use it directly.
// A negative index clears the selection, and one past the end is clamped to the last item.
// Selecting the current index again does nothing and sends no notification.
bool CComboUI::UpdateSelectItem(int index) {
  if (index == m_iCurSel) return true;
  const int old = m_iCurSel;
  if (m_iCurSel >= 0) {
    CControlUI* current = GetItemAt(m_iCurSel);
    if (current == nullptr) return false;
    IListItemUI* item = AsListItem(current);
    if (item != nullptr) item->Select(false);
    m_iCurSel = -1;
  }
  if (index < 0) {
    SetText(L"");
  } else {
    if (GetCount() == 0) return false;
    if (index >= GetCount()) index = GetCount() - 1;
    CControlUI* control = GetItemAt(index);
    if (control == nullptr || !control->IsEnabled() || AsListItem(control) == nullptr) return false;
    // Must be set before SetText. SetText then finds that the selected item already has this text
    // and stops; otherwise it would search the items and call back into here, and with duplicate
    // texts it would pick the first one.
    m_iCurSel = index;
    SetText(control->GetText().GetData());
  }
  if (m_pManager != nullptr) {
    CControlAliveGuard alive(this);
    // wParam carries the new index and lParam the previous one, with -1 for no selection: going
    // from item 1 to item 3 sends 3 and 1.
    m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(m_iCurSel), static_cast<LPARAM>(old));
    if (!alive.IsAlive()) return true;
  }
  Invalidate();
  return true;
}

// Filters and searches in one pass, ignoring case. Items containing the text stay visible, but
// only one beginning with it can be the match: for "an", "Banana" remains in the list while
// "Angola" is the one selected. Empty text shows all items from start on and matches the first of
// them. Items before start keep their visibility.
bool CComboUI::SelectString(int start, LPCWSTR text, bool select) {
  if (start < 1) start = 0;
  const std::wstring wanted = Lower(text);
  int first = -1;
  for (int i = start; i < GetCount(); ++i) {
    CControlUI* item = GetItemAt(i);
    const std::wstring itemText = Lower(item->GetText().GetData());
    item->SetVisible(wanted.empty() || itemText.find(wanted) != std::wstring::npos);
    if (first < 0 && itemText.compare(0, wanted.size(), wanted) == 0) first = i;
  }
  if (select && first >= 0) SelectItem(first);
  return first >= 0;
}

// The comparison is exact and respects case. If no item matches, the result is the current
// selection, not -1.
int CComboUI::GetSelByText(LPCWSTR text) {
  const std::wstring wanted = text != nullptr ? text : L"";
  for (int i = 0; i < GetCount(); ++i) {
    if (wanted == GetItemAt(i)->GetText().GetData()) return i;
  }
  return m_iCurSel;
}

CDuiString CComboUI::GetText() const {
  if (m_bEditable) return m_pEdit->GetText();
  CControlUI* selected = GetItemAt(m_iCurSel);
  return selected != nullptr ? selected->GetText() : CDuiString();
}

// Also selects the first item whose text is exactly the same. UpdateSelectItem calls back into
// this method, and the comparison with the selected item ends that recursion.
void CComboUI::SetText(LPCWSTR text) {
  if (text == nullptr) text = L"";
  if (m_bEditable) m_pEdit->SetText(text);
  CControlUI::SetText(text);
  CControlUI* selected = GetItemAt(m_iCurSel);
  if (selected != nullptr && wcscmp(selected->GetText().GetData(), text) == 0) return;
  for (int i = 0; i < GetCount(); ++i) {
    if (wcscmp(GetItemAt(i)->GetText().GetData(), text) == 0) {
      UpdateSelectItem(i);
      return;
    }
  }
}

void CComboUI::SetEditable(bool editable) {
  m_bEditable = editable;
  NeedUpdate();
}

void CComboUI::OnHoverItemChanged(int index) {
  if (index == m_iCurHover) return;
  IListItemUI* old = AsListItem(GetItemAt(m_iCurHover));
  // Stored before the old item is told, so code reached from HoverItem already reads the new
  // index.
  m_iCurHover = index;
  if (old != nullptr) old->HoverItem(false);
  CControlUI* item = GetItemAt(index);
  if (item != nullptr && m_pManager != nullptr && IsDropdownShowing()) {
    AccNotifyControlEvent(EVENT_OBJECT_FOCUS, item);
  }
}

void CComboUI::SetCurHover(int index) {
  IListItemUI* item = AsListItem(GetItemAt(index));
  if (item != nullptr) item->HoverItem(true);
}

void CComboUI::ClearCurHover() {
  IListItemUI* item = AsListItem(GetItemAt(m_iCurHover));
  m_iCurHover = -1;
  if (item != nullptr) item->HoverItem(false);
}

// Drop-down -------------------------------------------------------------------

bool CComboUI::Activate() {
  if (!CControlUI::Activate()) return false;
  if (GetCount() == 0 || m_pManager == nullptr) return false;
  if (m_pWindow != nullptr) {
    m_pWindow->Reposition();
    SetCurHover(m_iCurSel);
    return true;
  }
  CComboWnd* window = new (std::nothrow) CComboWnd();
  if (window == nullptr) return false;
  // Set before the first notification, so that a handler calling Activate again does not create a
  // second window, and the destructor can find this one.
  m_pWindow = window;
  // Every notification below may free this combo (the destructor then
  // closes the window): nothing of it is touched once it is gone.
  CControlAliveGuard alive(this);
  m_pManager->SendNotify(this, L"cmb_before_dropdown");
  if (!alive.IsAlive()) return false;
  const bool shown = window->ShowDropList(this, m_iCurSel);
  if (shown) {
    m_uButtonState |= UISTATE_PUSHED;
    Invalidate();
    m_pManager->SendNotify(this, L"cmb_after_dropdown");
    if (!alive.IsAlive()) return true;
    window->RunDropLoop();
    if (!alive.IsAlive()) {
      // Only the local pointer is used here, because m_pWindow went away with the combo.
      delete window;
      return true;
    }
    m_uButtonState &= ~UISTATE_PUSHED;
    Invalidate();
    if (m_pManager != nullptr && m_pManager->IsPaintWindowActive() && IsFocused()) NotifyGotAccFocus();
  } else {
    // Showing can fail after the window handle exists, so the handle is destroyed before the
    // object behind it is deleted.
    const HWND hwnd = window->GetHWND();
    if (hwnd != nullptr && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  }
  m_pWindow = nullptr;
  delete window;
  return shown;
}

// Asks the drop-down to close and returns at once. Posting WM_CLOSE lets the event being handled
// finish first, which matters when the call comes from inside the list.
void CComboUI::ExitDropList() {
  if (m_pWindow == nullptr) return;
  m_pWindow->RequestExit();
  const HWND hwnd = m_pWindow->GetHWND();
  if (hwnd != nullptr) ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

bool CComboUI::IsDropdownShowing() const {
  if (!IsFocused() || m_pWindow == nullptr) return false;
  const HWND hwnd = m_pWindow->GetHWND();
  // A list that has been asked to exit no longer counts as showing, even while its window handle
  // is still valid.
  return hwnd != nullptr && ::IsWindow(hwnd) && !m_pWindow->IsExitRequested();
}

HWND CComboUI::GetComboWnd() const {
  return m_pWindow != nullptr ? m_pWindow->GetHWND() : nullptr;
}

// Gives the items back to the combo's own manager and lays the combo out again, so that handlers
// of the closing notification find it restored.
void CComboUI::OnExitDropList() {
  ClearCurHover();
  for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetManager(m_pManager, this, false);
  SetPos(m_rcItem, true);
  // Last: a handler may free the combo.
  if (m_pManager != nullptr) m_pManager->SendNotify(this, L"cmb_dropdown_closed");
}

SIZE CComboUI::GetDropBoxSize(bool pixels) {
  return ToLogical(m_szDropBox, pixels);
}

void CComboUI::SetDropBoxSize(SIZE size, bool pixels) {
  m_szDropBox = ToPixels(size, pixels);
}

void CComboUI::SetDropBoxAttributeList(LPCWSTR list) {
  m_sDropBoxAttributes = list != nullptr ? list : L"";
}

// Input -----------------------------------------------------------------------

void CComboUI::DoEvent(TEventUI& event) {
  const bool mouseEvent = event.Type >= UIEVENT__MOUSEBEGIN && event.Type <= UIEVENT__MOUSEEND;
  if (!IsMouseEnabled() && mouseEvent) {
    if (m_pParent != nullptr) {
      m_pParent->DoEvent(event);
    } else {
      CContainerUI::DoEvent(event);
    }
    return;
  }
  switch (event.Type) {
    case UIEVENT_TIMER:
      if (event.wParam == kDropDownTimerId) {
        // The timer is stopped before Activate because that call does not return while the list is
        // open; a running timer would keep firing throughout.
        if (m_pManager != nullptr) m_pManager->KillTimer(this, kDropDownTimerId);
        CControlAliveGuard alive(this);
        Activate();
        if (!alive.IsAlive()) return;
      }
      break;
    case UIEVENT_BUTTONDOWN:
      if (!IsEnabled()) break;
      if (!m_bEditable) {
        // Empty text makes all items visible again after earlier typing filtered them; passing
        // false leaves the selection alone.
        if (m_bAutoComplete) SelectString(-1, L"", false);
        Activate();
        return;
      }
      if (!m_pEdit->IsFocused()) m_pEdit->SetFocus();
      // In an editable combo only the strip at the right edge opens the list. With the right side
      // at 200 and a right padding of 20, that is x from 180 on.
      if (event.ptMouse.x >= m_rcItem.right - m_rcTextPadding.right) {
        if (m_bAutoComplete) SelectString(-1, L"", false);
        Activate();
      }
      return;
    case UIEVENT_MOUSEMOVE:
    case UIEVENT_CONTEXTMENU:
      return;
    case UIEVENT_KEYDOWN:
      switch (event.chKey) {
        case VK_RETURN:
          if (IsDropdownShowing() && m_iCurSel >= 0 && m_iCurSel < GetCount()) {
            CControlAliveGuard alive(this);
            // The index is already current, so nothing is selected anew; the call serves to close
            // the list when auto-complete is off.
            SelectItem(m_iCurSel);
            if (!alive.IsAlive()) return;
          }
          break;
        case VK_ESCAPE:
          if (IsDropdownShowing()) {
            // The arrow keys change the selection while the list is open, so Escape selects the
            // window's initial item again rather than merely closing.
            const int initial = m_pWindow->GetInitialHover();
            if (initial >= 0 && initial < GetCount()) {
              SelectItem(initial);
            } else {
              ExitDropList();
            }
          }
          return;
        case VK_UP:
        case VK_DOWN: {
          if (!IsDropdownShowing()) {
            Activate();
            return;
          }
          const int next = GetNextItem(m_iCurSel, event.chKey == VK_DOWN, IsSupportArrowLoop());
          if (next != m_iCurSel && next >= 0 && next < GetCount()) {
            CControlAliveGuard alive(this);
            UpdateSelectItem(next);
            // The itemselect handler may have freed the combo or closed the list, so both are
            // checked before the window is used.
            if (!alive.IsAlive() || m_pWindow == nullptr) return;
            SetCurHover(next);
            m_pWindow->EnsureItemVisible(next, false);
          }
          return;
        }
        default:
          break;
      }
      break;
    case UIEVENT_SCROLLWHEEL:
      if (IsDropdownShowing() && m_pWindow->GetLayout() != nullptr) m_pWindow->GetLayout()->DoEvent(event);
      return;
    case UIEVENT_MOUSEENTER:
      if (::PtInRect(&m_rcItem, event.ptMouse)) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSELEAVE:
      if ((m_uButtonState & UISTATE_HOT) != 0) {
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
      }
      return;
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

// Handles events of the edit part on the combo's behalf. False is returned only when the combo was
// freed on the way, and the edit part with it.
bool CComboUI::OnEditEvent(void* param) {
  auto* event = static_cast<TEventUI*>(param);
  if (event == nullptr) return true;
  switch (event->Type) {
    case UIEVENT_KEYDOWN:
      if (event->chKey == VK_RETURN || event->chKey == VK_ESCAPE || event->chKey == VK_UP ||
          event->chKey == VK_DOWN) {
        CControlAliveGuard alive(this);
        DoEvent(*event);
        if (!alive.IsAlive()) return false;
      }
      break;
    case UIEVENT_CHAR: {
      if (!m_bEditable) break;
      const WPARAM code = event->chKey;
      // Typed text no longer stands for the selected item. The index is reset directly because
      // UpdateSelectItem(-1) would also empty the edit part and send a notification.
      if (code != 13 && code != 27 && code != 38 && code != 40) m_iCurSel = -1;
      if (m_bAutoComplete) {
        if (code == 9 || code == 13 || code == 27) {
          if (IsDropdownShowing()) ExitDropList();
        } else {
          // For codes 8 and 46 the list is filtered without completing the text: completion after
          // a backspace would put the erased characters straight back.
          OnEditUpdate(code != 8 && code != 46);
        }
      }
      Invalidate();
      break;
    }
    case UIEVENT_SETFOCUS:
      if (m_pManager != nullptr) NotifyGotAccFocus();
      Invalidate();
      break;
    case UIEVENT_KILLFOCUS:
      Invalidate();
      break;
    case UIEVENT_MOUSEENTER:
      if (::PtInRect(&m_rcItem, event->ptMouse) && (m_uButtonState & UISTATE_HOT) == 0) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
      }
      break;
    case UIEVENT_MOUSELEAVE:
      if ((m_uButtonState & UISTATE_HOT) != 0) {
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
      }
      break;
    default:
      break;
  }
  return true;
}

void CComboUI::OnEditUpdate(bool select) {
  if (m_pEdit == nullptr) return;
  long selStart = 0;
  long selEnd = 0;
  m_pEdit->GetSel(selStart, selEnd);
  const CDuiString all = m_pEdit->GetText();
  if (selStart < 0) selStart = 0;
  if (selStart > all.GetLength()) selStart = all.GetLength();
  // Only the text before the selection start is searched for, so a tail highlighted by an earlier
  // completion does not count as typed.
  const CDuiString typed = all.Left(selStart);
  if (SelectString(-1, typed.GetData(), select)) {
    // SelectItem put the whole item text into the edit part: highlight the
    // completed tail.
    m_pEdit->SetSel(selEnd, m_pEdit->GetTextLength());
  } else {
    SetText(typed.GetData());
    m_pEdit->SetSel(selStart, selEnd);
  }
  // Opening goes through the timer branch of DoEvent, so this keystroke is finished before
  // Activate starts its loop.
  if (m_pManager != nullptr) m_pManager->SetTimer(this, kDropDownTimerId, 10);
}

}  // namespace DuiLib
