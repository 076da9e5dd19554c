/*
 * Implements a box that shows chosen entries as clickable elements, laid out in lines, with a
 * search edit after the last one. Clicking an element, or pressing Backspace in the empty edit,
 * removes an entry through Remove, and changes are reported to the window as "valuechanged". The
 * edit is an item of the same container, so the code that walks or clears the items has to tell it
 * apart from the elements. Until DoInit has run, the edit exists but is not yet among the items.
 * With a layout owner set, the box also works out its own height from the number of lines its
 * elements need.
 */
#include "settings/buddy_select_box.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "duilib/core/high_dpi.h"
#include "duilib/core/value_parsers.h"
#include "duilib/layouts/scroll_bar_ui.h"

namespace {

constexpr UINT kElementLayout = 500;
constexpr int kFitWidthLimit = 9999;

// The search edit draws a plain control's border, not the rich edit's own.
class CBuddyRichEditUI : public DuiLib::CRichEditUI {
 public:
  void PaintBorder(HDC hDC) override { DuiLib::CControlUI::PaintBorder(hDC); }
};

int Width(const RECT& rc) {
  return rc.right - rc.left;
}
int Height(const RECT& rc) {
  return rc.bottom - rc.top;
}

bool IsBarShown(const DuiLib::CScrollBarUI* bar) {
  return bar != nullptr && bar->IsVisible();
}

// Null for a null control and for one that does not answer to the element's interface name, so
// callers can pass any item, the edit included.
CBuddySelectBoxElementUI* AsElement(DuiLib::CControlUI* control) {
  return control != nullptr
             ? static_cast<CBuddySelectBoxElementUI*>(control->GetInterface(L"BuddySelectBoxElement"))
             : nullptr;
}

}  // namespace

// The element -----------------------------------------------------------------

CBuddySelectBoxElementUI::~CBuddySelectBoxElementUI() {
  if (subscribed_) OnNotify -= DuiLib::MakeDelegate(this, &CBuddySelectBoxElementUI::OnElementNotify);
}

// The cast to the element's own type before the conversion to void* matters: AsElement casts the
// pointer straight back to that type.
LPVOID CBuddySelectBoxElementUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"BuddySelectBoxElement") == 0)
    return static_cast<CBuddySelectBoxElementUI*>(this);
  return CButtonUI::GetInterface(name);
}

void CBuddySelectBoxElementUI::DoInit() {
  CButtonUI::DoInit();
  // The flag keeps a repeated DoInit from subscribing twice, and tells the destructor whether
  // there is a subscription to take back.
  if (!subscribed_) {
    OnNotify += DuiLib::MakeDelegate(this, &CBuddySelectBoxElementUI::OnElementNotify);
    subscribed_ = true;
  }
  SetAutoWidth(true);
}

bool CBuddySelectBoxElementUI::OnElementNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg == nullptr || msg->pSender != this || msg->sType != L"click") return true;
  // The window's receivers still get the click, but with no sender: this
  // element is on its way to the delayed cleanup.
  msg->pSender = nullptr;
  // The box may destroy the element in this call or queue it for cleanup, so no member is to be
  // used after it.
  if (box_ != nullptr) box_->Remove(this);
  return true;
}

// The box ---------------------------------------------------------------------

CBuddySelectBoxUI::CBuddySelectBoxUI() : edit_(new CBuddyRichEditUI()) {}

CBuddySelectBoxUI::~CBuddySelectBoxUI() {
  OnSize -= DuiLib::MakeDelegate(this, &CBuddySelectBoxUI::OnBoxSize);
  if (edit_ != nullptr) edit_->OnNotify -= DuiLib::MakeDelegate(this, &CBuddySelectBoxUI::OnEditNotify);
  // The manager holds a plain pointer to this filter and would go on calling it after the box is
  // gone.
  if (m_pManager != nullptr) m_pManager->RemoveMessageFilter(this);
  // An item of an auto-destroying box goes with the container's items.
  if (edit_ != nullptr && (!IsAutoDestroy() || GetItemIndex(edit_) < 0)) delete edit_;
  edit_ = nullptr;
}

void CBuddySelectBoxUI::SetText(LPCWSTR text) {
  if (edit_ != nullptr) edit_->SetText(text);
}

Brm::CStringT<wchar_t> CBuddySelectBoxUI::GetEditText() const {
  return edit_ != nullptr ? Brm::CStringT<wchar_t>(edit_->GetText().GetData()) : Brm::CStringT<wchar_t>();
}

// True when the edit is the only item and holds no text. Any other item counts, even a hidden one.
bool CBuddySelectBoxUI::IsEmpty() const {
  if (edit_ == nullptr) return true;
  for (int i = 0; i < GetCount(); ++i) {
    if (GetItemAt(i) != edit_) return false;
  }
  return edit_->GetText().IsEmpty();
}

// Takes a logical height and keeps it in pixels; at 150% scaling 20 becomes 30. LineHeight uses
// the new value at once, but elements already in the box keep the height InsertElement gave them.
// The two padding setters convert in the same way.
void CBuddySelectBoxUI::SetElementHeight(int height) {
  elementHeight_ = DuiLib::CHighDpi::ToPixel(height, GetScaleFactor());
}

void CBuddySelectBoxUI::SetElementPadding(RECT padding) {
  elementPadding_ = DuiLib::CHighDpi::ToPixel(padding, GetScaleFactor());
}

void CBuddySelectBoxUI::SetElementTextPadding(RECT padding) {
  elementTextPadding_ = DuiLib::CHighDpi::ToPixel(padding, GetScaleFactor());
}

// The elements' sizes are kept in pixels: a new DPI converts them with the
// box's own, so that the box and its elements grow together.
void CBuddySelectBoxUI::ReLayoutSelf(UINT oldDpi, UINT newDpi) {
  CContainerUI::ReLayoutSelf(oldDpi, newDpi);
  elementHeight_ = DuiLib::CHighDpi::ConvertPixel(elementHeight_, oldDpi, newDpi);
  elementPadding_ = DuiLib::CHighDpi::ConvertPixel(elementPadding_, oldDpi, newDpi);
  elementTextPadding_ = DuiLib::CHighDpi::ConvertPixel(elementTextPadding_, oldDpi, newDpi);
}

void CBuddySelectBoxUI::DoInit() {
  if (initialised_ || edit_ == nullptr) return;
  initialised_ = true;
  if (m_pManager != nullptr) m_pManager->AddMessageFilter(this);
  // Calls the base class on purpose: the box's own Add would refuse the edit as no element when
  // several are allowed, and would clear the elements first when only one is.
  CContainerUI::Add(edit_);
  edit_->OnNotify += DuiLib::MakeDelegate(this, &CBuddySelectBoxUI::OnEditNotify);
  // A rich edit reports changes of its text only with ENM_CHANGE in its mask; OnEditNotify depends
  // on them to lay the box out again while the user types.
  edit_->SetEventMask(edit_->GetEventMask() | ENM_CHANGE);
  // Enter chooses a person (the picker's filter sees it first); it never
  // starts a new line in the box.
  edit_->SetWantReturn(false);
  OnSize += DuiLib::MakeDelegate(this, &CBuddySelectBoxUI::OnBoxSize);
}

void CBuddySelectBoxUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  const size_t length = wcslen(name);
  // The rest of the name after the eight characters of the prefix goes to the edit, so
  // "richeditfont" sets its "font". The prefix alone, having nothing after it, is passed on to the
  // container.
  if (length > 8 && _wcsnicmp(name, L"richedit", 8) == 0 && edit_ != nullptr) {
    edit_->SetAttribute(name + 8, value);
  } else if (wcscmp(name, L"elementheight") == 0) {
    SetElementHeight(_wtoi(value));
  } else if (wcscmp(name, L"elementfont") == 0) {
    SetElementFont(_wtoi(value));
  } else if (wcscmp(name, L"elementpadding") == 0) {
    SetElementPadding(DuiLib::ToRect(value));
  } else if (wcscmp(name, L"elementtextpadding") == 0) {
    SetElementTextPadding(DuiLib::ToRect(value));
  } else if (wcscmp(name, L"multielements") == 0) {
    SetMultiElements(wcscmp(value, L"true") == 0);
  } else if (wcscmp(name, L"singleline") == 0) {
    SetSingleLine(wcscmp(value, L"true") == 0);
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

// Items -------------------------------------------------------------------------

bool CBuddySelectBoxUI::Add(DuiLib::CControlUI* control) {
  return InsertElement(control, -1);
}

bool CBuddySelectBoxUI::AddAt(DuiLib::CControlUI* control, int index) {
  return InsertElement(control, index);
}

// Common path of Add and AddAt; a negative index appends. With several elements allowed, a control
// must be an element and takes the box's measures, which are already in pixels. Otherwise the new
// control replaces what was there. On false the caller still owns the control.
bool CBuddySelectBoxUI::InsertElement(DuiLib::CControlUI* control, int index) {
  if (control == nullptr) return false;
  if (multi_) {
    CBuddySelectBoxElementUI* element = AsElement(control);
    if (element == nullptr) return false;
    element->SetFixedHeight(elementHeight_, true);
    element->SetFont(elementFont_);
    element->SetTextPadding(elementTextPadding_, true);
    element->SetPadding(elementPadding_, true);
    element->SetOwnerBox(this);
  } else {
    ClearElements();
  }
  const bool added = index < 0 ? CContainerUI::Add(control) : CContainerUI::AddAt(control, index);
  // With a single choice the edit gives way to the chosen control; RemoveItem and RemoveAll show
  // it again.
  if (!multi_ && GetCount() > 1 && edit_ != nullptr) edit_->SetVisible(false);
  SendValueChanged();
  RequestLayout();
  return added;
}

// Takes out one item without notifying anyone, for Remove and RemoveAt to build on. The edit is
// refused, since the box relies on it staying among the items. When a single-choice box is left
// with just the edit, the edit is shown again and takes the focus.
bool CBuddySelectBoxUI::RemoveItem(DuiLib::CControlUI* control) {
  if (control == nullptr || control == edit_) return false;
  if (!CContainerUI::Remove(control)) return false;
  if (!multi_ && GetCount() == 1 && edit_ != nullptr) {
    edit_->SetVisible(true);
    edit_->SetFocus();
  }
  return true;
}

bool CBuddySelectBoxUI::Remove(DuiLib::CControlUI* control) {
  if (!RemoveItem(control)) return false;
  SendValueChanged();
  // Sets this path apart from RemoveAt: a removal by the user, through an element's click or
  // Backspace, is also reported as a click on the box, while RemoveAt and RemoveElementByKey send
  // just "valuechanged".
  if (m_pManager != nullptr) m_pManager->SendNotify(this, L"click", 0, 0, false);
  RequestLayout();
  return true;
}

bool CBuddySelectBoxUI::RemoveAt(int index) {
  if (!RemoveItem(GetItemAt(index))) return false;
  SendValueChanged();
  RequestLayout();
  return true;
}

void CBuddySelectBoxUI::RemoveAll() {
  ClearElements();
  if (!multi_ && edit_ != nullptr) {
    edit_->SetVisible(true);
    edit_->SetFocus();
  }
  SendValueChanged();
  NeedUpdate();
  if (layoutOwner_ != nullptr) layoutOwner_->NeedUpdate();
}

// Empties the box except for the edit, without notifying. Each element is detached, queued or
// deleted according to the container's destroy settings, before the item array drops the pointers.
// The edit is put back only if it was there before, so that a call ahead of DoInit does not add it
// early. Afterwards the edit is the first item and elements added later follow it, which is why
// the layout does not take its place from the item order.
void CBuddySelectBoxUI::ClearElements() {
  const bool hadEdit = edit_ != nullptr && GetItemIndex(edit_) >= 0;
  for (int i = 0; i < GetCount(); ++i) {
    DuiLib::CControlUI* item = GetItemAt(i);
    if (item == edit_) continue;
    UnsubscribeItemEvent(item);
    if (!IsAutoDestroy()) {
      item->DetachFromManager();
    } else if (IsDelayedDestroy() && m_pManager != nullptr) {
      m_pManager->AddDelayedCleanup(item);
    } else {
      delete item;
    }
  }
  m_items.Empty();
  if (hadEdit) m_items.Add(edit_);
}

void CBuddySelectBoxUI::SendValueChanged() {
  if (m_pManager != nullptr) m_pManager->SendNotify(this, L"valuechanged", 0, 0, false);
}

// More or fewer lines change the box's height, so the layout owner has to be arranged anew where
// there is one; otherwise the box's own layout is enough.
void CBuddySelectBoxUI::RequestLayout() {
  if (layoutOwner_ != nullptr) {
    layoutOwner_->NeedUpdate();
  } else {
    NeedUpdate();
  }
}

void CBuddySelectBoxUI::GetElementKeys(std::set<Brm::CStringT<wchar_t>>& keys) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (CBuddySelectBoxElementUI* element = AsElement(GetItemAt(i))) keys.insert(element->GetKey());
  }
}

void CBuddySelectBoxUI::GetSelectedKeys(std::set<Brm::CStringT<wchar_t>>& keys) const {
  // Collected in a set of its own so that the filter for empty keys applies to this box's elements
  // and not to what the caller's set already held.
  std::set<Brm::CStringT<wchar_t>> all;
  GetElementKeys(all);
  for (const Brm::CStringT<wchar_t>& key : all) {
    if (!key.IsEmpty()) keys.insert(key);
  }
}

// Replaces all elements and clears the search text. The keys come from a set, so elements appear
// in its sort order and without duplicates; empty keys are skipped.
void CBuddySelectBoxUI::SetElements(const std::set<Brm::CStringT<wchar_t>>& keys,
                                    DuiLib::IDialogBuilderCallback* callback,
                                    DuiLib::CPaintManagerUI* manager) {
  RemoveAll();
  if (edit_ != nullptr) edit_->SetText(L"");
  for (const Brm::CStringT<wchar_t>& key : keys) {
    if (key.IsEmpty()) continue;
    CBuddySelectBoxElementUI* element = BuildBuddyElement(callback, manager);
    if (element == nullptr) continue;
    if (!Add(element)) {
      // A refused element has no container to own it, so it is freed here.
      delete element;
      continue;
    }
    // Text and key are set after Add, so the "valuechanged" that Add sends goes out before the
    // element has them.
    element->SetText(key.c_str());
    element->SetKey(key);
  }
}

bool CBuddySelectBoxUI::RemoveElementByKey(const Brm::CStringT<wchar_t>& key) {
  for (int i = 0; i < GetCount(); ++i) {
    CBuddySelectBoxElementUI* element = AsElement(GetItemAt(i));
    // Ignores case and stops at the first match; the return right after the removal also means the
    // loop does not go on over shifted indexes.
    if (element != nullptr && element->GetKey().CompareNoCase(key.c_str()) == 0) return RemoveAt(i);
  }
  return false;
}

// Layout ------------------------------------------------------------------------

int CBuddySelectBoxUI::LineHeight(int available) const {
  // With several elements a line is as high as one element and its padding: 2 + 20 + 2 gives 24. A
  // single choice fills the whole available height.
  return multi_ ? elementPadding_.top + elementHeight_ + elementPadding_.bottom : available;
}

int CBuddySelectBoxUI::EditFitWidth() const {
  if (edit_ == nullptr) return 0;
  // The text is measured against a very large width, then raised to the minimum and cut to the
  // maximum, if one is set. With limits 40 and 200, a text 15 wide gives 40 and one 350 wide gives
  // 200.
  int width = edit_->GetFitContentSize(kFitWidthLimit, true).cx;
  width = std::max(width, edit_->GetMinWidth(true));
  const int maxWidth = edit_->GetMaxWidth(true);
  if (maxWidth > 0) width = std::min(width, maxWidth);
  return width;
}

RECT CBuddySelectBoxUI::ClientRect() {
  RECT rc = m_rcItem;
  const RECT inset = GetInset(true);
  rc.left += inset.left;
  rc.top += inset.top;
  rc.right -= inset.right;
  rc.bottom -= inset.bottom;
  // Visible scroll bars take their share of the area, so lines break before the vertical bar and
  // not under it.
  if (IsBarShown(m_pVerticalScrollBar)) rc.right -= m_pVerticalScrollBar->GetFixedWidth(true);
  if (IsBarShown(m_pHorizontalScrollBar)) rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight(true);
  return rc;
}

void CBuddySelectBoxUI::SetPos(RECT rc, bool pixels) {
  CControlUI::SetPos(rc, pixels);
  const RECT client = ClientRect();
  // No items means DoInit has not added the edit yet; it gets the whole client area.
  if (GetCount() == 0) {
    ProcessScrollBar(client, 0, 0);
    if (edit_ != nullptr) edit_->SetPos(client, true);
    return;
  }

  int available = Width(client);
  if (IsBarShown(m_pHorizontalScrollBar)) available += GetScrollRange(true).cx;
  const int line = LineHeight(Height(client));
  int top = client.top;
  // Items are placed at their scrolled position, so the scroll offset is taken off the starting
  // height.
  if (IsBarShown(m_pVerticalScrollBar)) top -= GetScrollPos(true).cy;

  int x = 0;
  int lines = 0;
  bool elements = false;
  for (int i = 0; i < GetCount(); ++i) {
    DuiLib::CControlUI* item = GetItemAt(i);
    if (item == edit_ || !item->IsVisible() || item->IsFloat()) continue;
    elements = true;
    const RECT padding = item->GetPadding(true);
    SIZE size = item->EstimateSize(SIZE{available, Height(client)}, true);
    // A single-choice control that reports no size of its own is stretched over the client area.
    if (!multi_ && size.cx == 0 && size.cy == 0) size = SIZE{available, Height(client)};
    // An element that would reach the line's end starts a new line, unless it is the first on its
    // line, where breaking would leave an empty line. With 200 available and widths of 90, 90 and
    // 60 without padding, the second ends at 180, and the third would reach 240 and so opens line
    // two. A single-line box does not break.
    if (x != 0 && x + size.cx + padding.left + padding.right >= available && !singleLine_) {
      x = 0;
      ++lines;
    }
    RECT pos;
    pos.left = client.left + x + padding.left;
    pos.top = top + lines * line + padding.top;
    pos.right = pos.left + size.cx;
    pos.bottom = pos.top + size.cy;
    item->SetPos(pos, true);
    x += size.cx + padding.left + padding.right;
  }

  if (edit_ != nullptr && edit_->IsVisible()) {
    // The prompt is for an empty box; beside elements it would take up room and read as one more
    // entry.
    edit_->SetPromptText(elements ? L"" : prompt_.c_str());
    const RECT padding = edit_->GetPadding(true);
    RECT pos;
    if (elements) {
      const int width = EditFitWidth();
      const RECT inset = edit_->GetInset(true);
      bool overflow = false;
      // The edit follows the last element if its text fits there, and otherwise moves to a new
      // line. In a single-line box it stays and is marked as overflowing.
      if (x != 0 && x + width + inset.left + inset.right + padding.left + padding.right >= available) {
        if (singleLine_) {
          overflow = true;
        } else {
          x = 0;
          ++lines;
        }
      }
      pos.left = client.left + x + padding.left;
      pos.top = top + lines * line + padding.top;
      pos.bottom = top + (lines + 1) * line - padding.bottom;
      // Normally the edit runs to the end of the line, however short its text. An overflowing one
      // gets the width its text needs and extends past the box, and EnsureEditVisible then brings
      // it into view.
      pos.right =
          overflow ? pos.left + width + inset.left + inset.right : client.left + available - padding.right;
    } else {
      pos = RECT{client.left + padding.left, top + padding.top, client.left + available - padding.right,
                 top + line - padding.bottom};
    }
    edit_->SetPos(pos, true);
  }
  ProcessScrollBar(client, 0, (lines + 1) * line);
  EnsureEditVisible();
}

void CBuddySelectBoxUI::EnsureEditVisible() {
  if (edit_ == nullptr) return;
  RECT box = m_rcItem;
  const RECT inset = GetInset(true);
  box.left += inset.left;
  box.top += inset.top;
  box.right -= inset.right;
  box.bottom -= inset.bottom;
  const RECT edit = edit_->GetPos(true);
  int dx = 0;
  int dy = 0;
  if (singleLine_) {
    const RECT editInset = edit_->GetInset(true);
    const int needed =
        edit.left + editInset.left + editInset.right + EditFitWidth() + edit_->GetPadding(true).right;
    // With the box ending at 300 and the edit needing to reach 340, dx is -40: the items move 40
    // to the left, or the scroll position goes up by 40 if there is a horizontal bar.
    if (needed > box.right) dx = box.right - needed;
    // Shifts the visible items, the edit among them. The shift does not add up, because SetPos
    // places everything from the client's left edge again.
    if (dx != 0 && m_pHorizontalScrollBar == nullptr) {
      for (int i = 0; i < GetCount(); ++i) {
        DuiLib::CControlUI* item = GetItemAt(i);
        if (!item->IsVisible() || item->IsFloat()) continue;
        RECT pos = item->GetPos(true);
        ::OffsetRect(&pos, dx, 0);
        item->SetPos(pos, true);
      }
      // Moved in place: no scroll bar takes the offset.
      return;
    }
    // With a horizontal bar the box scrolls right by the same amount.
    dx = -dx;
  } else if (edit.top < box.top) {
    // Scrolls by just the hidden part: an edit ending at 124 in a box ending at 100 gives 24, and
    // one above the top gives a negative distance.
    dy = edit.top - box.top;
  } else if (edit.bottom > box.bottom) {
    dy = edit.bottom - box.bottom;
  }
  if (dx == 0 && dy == 0) return;
  const SIZE current = GetScrollPos(true);
  SetScrollPos(SIZE{current.cx + dx, current.cy + dy}, true);
}

SIZE CBuddySelectBoxUI::EstimateSize(SIZE available, bool pixels) {
  // Without a layout owner the box is measured like a plain control; counting lines is for boxes
  // that grow with their content.
  if (layoutOwner_ == nullptr) return CControlUI::EstimateSize(available, pixels);
  const UINT scale = GetScaleFactor();
  // The calculation is in pixels throughout; a caller asking in logical units gets the result
  // converted back at the end.
  if (!pixels) available = DuiLib::CHighDpi::ToPixel(available, scale);
  const int line = LineHeight(available.cy);
  const RECT inset = GetInset(true);
  const int fixedWidth = GetFixedWidth(true);
  // A box whose width comes from its parent breaks its lines where the
  // layout does, at its own width less the inset; with a width of 0 every
  // element would count a line of its own.
  const int lineWidth = fixedWidth > 0 ? fixedWidth : Width(m_rcItem) - inset.left - inset.right;
  const SIZE itemAvailable = {available.cx - inset.left - inset.right,
                              available.cy - inset.top - inset.bottom};
  int x = 0;
  int lines = 0;
  bool elements = false;
  for (int i = 0; i < GetCount(); ++i) {
    DuiLib::CControlUI* item = GetItemAt(i);
    if (item == edit_ || !item->IsVisible() || item->IsFloat()) continue;
    elements = true;
    const RECT padding = item->GetPadding(true);
    const SIZE size = item->EstimateSize(itemAvailable, true);
    const int width = size.cx + padding.left + padding.right;
    if (!singleLine_ && x + width >= lineWidth) {
      x = 0;
      ++lines;
    }
    x += width;
  }
  if (elements && edit_ != nullptr && edit_->IsVisible()) {
    const RECT editInset = edit_->GetInset(true);
    const RECT padding = edit_->GetPadding(true);
    const int width = EditFitWidth() + editInset.left + editInset.right + padding.left + padding.right;
    if (!singleLine_ && x + width >= lineWidth) ++lines;
  }
  // Two lines of 24 with insets of 4 above and below give 56. The minimum height is applied before
  // the maximum, so the maximum wins if they conflict, and the remaining lines are reached by
  // scrolling.
  SIZE size = {fixedWidth, (lines + 1) * line + inset.top + inset.bottom};
  size.cy = std::max<LONG>(size.cy, GetMinHeight(true));
  const int maxHeight = GetMaxHeight(true);
  if (maxHeight > 0) size.cy = std::min<LONG>(size.cy, maxHeight);
  if (!pixels) {
    size.cx = DuiLib::CHighDpi::ToLogic(static_cast<int>(size.cx), scale);
    size.cy = DuiLib::CHighDpi::ToLogic(static_cast<int>(size.cy), scale);
  }
  return size;
}

void CBuddySelectBoxUI::UpdateHeight() {
  if (layoutOwner_ == nullptr) return;
  const RECT pos = GetPos(true);
  const SIZE size = EstimateSize(SIZE{Width(pos), Height(pos)}, true);
  RECT ownerInset = {0, 0, 0, 0};
  // The height set below has to hold the owner's insets as well as the box's lines: a box of 56
  // with insets of 2 and 2 becomes 60.
  if (auto* owner = static_cast<DuiLib::CContainerUI*>(layoutOwner_->GetInterface(L"Container")))
    ownerInset = owner->GetInset(true);
  const int height = size.cy + ownerInset.top + ownerInset.bottom;
  // Set only when it differs, so a size change that leaves the height as it was does not set it
  // again from OnBoxSize.
  if (height != GetFixedHeight(true)) SetFixedHeight(height, true);
}

// Events ------------------------------------------------------------------------

bool CBuddySelectBoxUI::OnBoxSize(void*) {
  if (layoutOwner_ == nullptr) return true;
  UpdateHeight();
  // Receivers of "valuechanged" are therefore also told of a new size, and must not take the
  // message as proof that the elements changed.
  SendValueChanged();
  return true;
}

bool CBuddySelectBoxUI::OnEditNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg == nullptr || msg->pSender != edit_) return true;
  if (msg->sType == L"textchanged") {
    // The edit's width follows its text, so typing can push it to another line or bring it back.
    RequestLayout();
  } else if (msg->sType == L"setfocus") {
    EnsureEditVisible();
    ScrollFrameIntoView();
  }
  return true;
}

void CBuddySelectBoxUI::ScrollFrameIntoView() {
  // Innermost first, as the focus's own scroll goes; the edit keeps its
  // place in view where the box is taller than the view.
  for (DuiLib::CControlUI* parent = GetParent(); parent != nullptr; parent = parent->GetParent()) {
    auto* container = static_cast<DuiLib::CContainerUI*>(parent->GetInterface(L"Container"));
    if (container == nullptr) continue;
    container->ScrollIntoView(this);
    if (edit_ != nullptr) container->ScrollIntoView(edit_);
  }
}

void CBuddySelectBoxUI::DoEvent(DuiLib::TEventUI& event) {
  const bool mouse = event.Type >= DuiLib::UIEVENT__MOUSEBEGIN && event.Type <= DuiLib::UIEVENT__MOUSEEND;
  // With the mouse switched off, the event goes to the parent as if the box were not there; a box
  // without a parent handles it as a plain control.
  if (mouse && !IsMouseEnabled()) {
    if (m_pParent != nullptr) {
      m_pParent->DoEvent(event);
    } else {
      CControlUI::DoEvent(event);
    }
    return;
  }
  // Pressing a button anywhere in the box, not just on the edit, lets the user type at once.
  if (event.Type == DuiLib::UIEVENT_BUTTONDOWN && edit_ != nullptr) edit_->SetFocus();
  CContainerUI::DoEvent(event);
}

// Backspace in the focused, empty edit removes the last element. The filter sees messages meant
// for other controls too, hence the focus test, and the text test keeps Backspace for editing
// while there is something to delete. The handled flag is not touched.
LRESULT CBuddySelectBoxUI::MessageHandler(UINT message, WPARAM wParam, LPARAM, bool&) {
  if (message != WM_KEYDOWN || wParam != VK_BACK || edit_ == nullptr) return 0;
  if (m_pManager == nullptr || m_pManager->GetFocus() != edit_) return 0;
  if (edit_->GetTextLength(GTL_DEFAULT) != 0) return 0;
  int last = GetCount() - 1;
  // The edit may be the last item or stand before the elements: both (A, B, edit) and (edit, A, B)
  // lead to B. With the edit alone the index drops to -1 and nothing is removed.
  if (last >= 0 && GetItemAt(last) == edit_) --last;
  if (last >= 0) Remove(GetItemAt(last));
  return 0;
}

// Builder -----------------------------------------------------------------------

DuiLib::CControlUI* CreateBuddySelectControl(LPCWSTR className) {
  if (className == nullptr) return nullptr;
  if (wcscmp(className, L"BuddySelectBox") == 0) return new CBuddySelectBoxUI();
  if (wcscmp(className, L"BuddySelectBoxElement") == 0) return new CBuddySelectBoxElementUI();
  return nullptr;
}

// Builds one element from the layout resource. The caller owns it until a box accepts it.
CBuddySelectBoxElementUI* BuildBuddyElement(DuiLib::IDialogBuilderCallback* callback,
                                            DuiLib::CPaintManagerUI* manager) {
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* root =
      builder.Create(DuiLib::STRINGorID(kElementLayout), L"XML", callback, manager, nullptr);
  CBuddySelectBoxElementUI* element = AsElement(root);
  // The layout's root may be null or some other control; the latter is freed here because the
  // caller gets no pointer to it.
  if (element == nullptr) delete root;
  return element;
}
