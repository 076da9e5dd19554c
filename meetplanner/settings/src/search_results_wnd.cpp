/*
 * Shows found people in a popup beside an edit box. The window's owner calls SetResults to fill
 * the rows and ShowAlong to measure and place them, and passes on keys through OnNavigationKey. A
 * click, an activation or the Return key hands the row's email to OnSearchedItemChosen, which
 * forwards it to the sink. The popup never takes activation, and `list_` is valid only between the
 * creation and the destruction of the window.
 */
#include "settings/search_results_wnd.h"

#include <windows.h>

#include <algorithm>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/core/high_dpi.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/markup/dialog_builder.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/requests/planner_strings.h"

namespace {

constexpr UINT kRowLayout = 502;
// "Alternative hosts": the people the alternate hosts' picker offers.
constexpr UINT kResultsName = 229;

DuiLib::CContainerUI* Body(DuiLib::CListUI* list) {
  return list != nullptr ? list->GetList() : nullptr;
}

}  // namespace

// A row ---------------------------------------------------------------------------

CSearchedItem::CSearchedItem(DuiLib::CPaintManagerUI* manager, DuiLib::IDialogBuilderCallback* callback,
                             ISearchedItemSink* sink)
    : sink_(sink) {
  DuiLib::CDialogBuilder builder;
  builder.Create(DuiLib::STRINGorID(kRowLayout), L"XML", callback, manager, this);
  SetFixedHeight(kRowHeight, false);
}

// Looks the parts up by their names in the layout. Each may be missing, so the other methods test
// the pointers.
void CSearchedItem::DoInit() {
  CListContainerElementUI::DoInit();
  itemPanel_ = FindSubControl(L"item_searched");
  nameLabel_ = static_cast<DuiLib::CLabelUI*>(
      FindSubControl(L"lb_name") != nullptr ? FindSubControl(L"lb_name")->GetInterface(L"Label") : nullptr);
  extraIcon_ = FindSubControl(L"extra_icon");
}

void CSearchedItem::RefreshLabel() {
  SetEnabled(true);
  Brm::CStringT<wchar_t> text = displayName_;
  // An entry whose name is just its email, whatever the case, shows it once; others read as the
  // name followed by the email in angle brackets.
  if (displayName_.CompareNoCase(email_.c_str()) != 0) {
    text += L" <";
    text += email_;
    text += L">";
  }
  if (nameLabel_ != nullptr) {
    nameLabel_->SetText(text.c_str());
    nameLabel_->SetTextColor(kTextColor);
  }
}

// Takes a width in logical units, measures the wrapped text in pixels and turns the result back
// into logical units, since SetFixedHeight is called with unscaled values here. The row never gets
// lower than kRowHeight.
void CSearchedItem::FitHeightTo(int textWidth) {
  int height = kRowHeight;
  auto* panel = itemPanel_ != nullptr
                    ? static_cast<DuiLib::CContainerUI*>(itemPanel_->GetInterface(L"Container"))
                    : nullptr;
  if (nameLabel_ != nullptr && m_pManager != nullptr && panel != nullptr) {
    const RECT inset = panel->GetInset(false);
    const int width = DuiLib::CHighDpi::ToPixel(textWidth - inset.left - inset.right, this);
    // At least 1, as a narrow box less its insets could leave a width of 0 or below.
    const SIZE text = nameLabel_->CalcTextSize(RECT{0, 0, std::max(width, 1), 9999});
    height = std::max(height, DuiLib::CHighDpi::ToLogic(static_cast<int>(text.cy), this) + 2 * kRowSpace + 1);
  }
  SetFixedHeight(height, false);
}

void CSearchedItem::RefreshBackground() {
  if (itemPanel_ != nullptr) itemPanel_->SetBkColor(IsSelected() ? kSelectedColor : 0);
}

void CSearchedItem::DoEvent(DuiLib::TEventUI& event) {
  const bool mouse = event.Type > DuiLib::UIEVENT__MOUSEBEGIN && event.Type < DuiLib::UIEVENT__MOUSEEND;
  // A row closed to the mouse lets its owner handle mouse events, and returns before it could be
  // chosen or highlighted.
  if (!IsMouseEnabled() && mouse) {
    if (GetOwner() != nullptr) {
      GetOwner()->DoEvent(event);
    } else {
      CContainerUI::DoEvent(event);
    }
    return;
  }
  CListContainerElementUI::DoEvent(event);
  switch (event.Type) {
    case DuiLib::UIEVENT_BUTTONDOWN:
      if (::PtInRect(&m_rcItem, event.ptMouse) && sink_ != nullptr) sink_->OnSearchedItemChosen(email_);
      break;
    case DuiLib::UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        // Hovering moves the selection itself, so the arrow keys go on from the row under the
        // mouse.
        Select(true);
        RefreshBackground();
      }
      break;
    case DuiLib::UIEVENT_MOUSELEAVE:
      // Leaving does not deselect: the row keeps its highlight as long as it is the selected one.
      if (IsEnabled()) RefreshBackground();
      break;
    default:
      break;
  }
}

bool CSearchedItem::Activate() {
  if (sink_ != nullptr) sink_->OnSearchedItemChosen(email_);
  return CListContainerElementUI::Activate();
}

bool CSearchedItem::Select(bool select) {
  const bool result = CListContainerElementUI::Select(select);
  // Has to follow the base call, because the colour is read from the new selection state.
  RefreshBackground();
  return result;
}

DuiLib::CDuiString CSearchedItem::GetAccDisplayName() {
  if (nameLabel_ != nullptr && nameLabel_->IsVisible()) return nameLabel_->GetText();
  return DuiLib::CDuiString();
}

// The popup -----------------------------------------------------------------------

CSearchResultsWnd::~CSearchResultsWnd() {
  // By then the window may have been destroyed already, hence the test.
  if (::IsWindow(GetHWND())) ::DestroyWindow(GetHWND());
}

void CSearchResultsWnd::GetShadowImage(std::wstring& image, RECT& corners, RECT& margins) {
  image = L"editdefaultbk_new.png";
  corners = RECT{kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin};
  // The image's corners and the window's margins share one value, which ShowAlong also counts on
  // when it keeps the shadow on the screen.
  margins = corners;
}

void CSearchResultsWnd::OnSearchedItemChosen(const Brm::CStringT<wchar_t>& email) {
  if (sink_ != nullptr) sink_->OnSearchResultChosen(email, owner_);
}

// Refills the list by reusing its rows: all are hidden, then the first ones get new data and are
// shown, and rows are added only when the list runs out. Surplus rows stay hidden for a later,
// longer result. An empty `emails` changes nothing, so hiding the popup is up to the caller.
void CSearchResultsWnd::SetResults(const std::vector<Brm::CStringT<wchar_t>>& emails, bool selectFirst) {
  DuiLib::CContainerUI* body = Body(list_);
  if (body == nullptr || emails.empty()) return;
  // Read before the rows change, to let the selection stay at its place when `selectFirst` is
  // false.
  const int previous = list_->GetCurSel();
  usedRows_ = 0;
  for (int i = 0; i < list_->GetCount(); ++i) list_->GetItemAt(i)->SetVisible(false);
  int shown = 0;
  for (const Brm::CStringT<wchar_t>& email : emails) {
    CSearchedItem* row = nullptr;
    if (usedRows_ < list_->GetCount()) {
      row = static_cast<CSearchedItem*>(list_->GetItemAt(usedRows_));
    } else {
      row = new CSearchedItem(paintManager_.get(), this, this);
      if (!list_->Add(row)) {
        // A row the list refused has no other owner.
        delete row;
        row = nullptr;
      }
    }
    ++usedRows_;
    if (row == nullptr || sink_ == nullptr) continue;
    PersonEntry entry;
    sink_->GetSearchResultEntry(email, entry);
    row->SetEmail(entry.email);
    row->SetDisplayName(entry.displayName);
    row->RefreshLabel();
    row->SetVisible(true);
    if (++shown > kMaxShownRows) break;
  }
  // The search runs forward from the wanted index, so the selection lands on a row that can take
  // it.
  list_->SelectItem(body->FindSelectable(selectFirst ? 0 : previous, true), false, false);
}

// Adds up the logical heights of the visible rows, up to `maxVisibleRows_` of them; 0 or less
// means no limit. With a limit of 4 and 6 visible rows, the first 4 count. The heights are right
// only after FitHeightTo has run on the rows.
int CSearchResultsWnd::ContentHeight() const {
  if (list_ == nullptr) return 0;
  int visible = 0;
  int height = 0;
  for (int i = 0; i < list_->GetCount() && (maxVisibleRows_ <= 0 || visible < maxVisibleRows_); ++i) {
    DuiLib::CControlUI* row = list_->GetItemAt(i);
    if (!row->IsVisible()) continue;
    ++visible;
    height += row->GetFixedHeight(false);
  }
  return height;
}

void CSearchResultsWnd::ShowAlong(const RECT& box, int gap) {
  HWND window = GetHWND();
  if (!::IsWindow(window) || list_ == nullptr) return;
  // The box's width includes the shadow margins on both sides, so the popup's content lines up
  // inside them.
  width_ = (box.right - box.left) - 2 * kShadowMargin;
  // Rows measured beside the scroll bar, should it show: without it they
  // are as tall or taller than their text.
  DuiLib::CScrollBarUI* bar = list_->GetVerticalScrollBar();
  const int textWidth = width_ - (bar != nullptr ? bar->GetFixedWidth(false) : 0);
  for (int i = 0; i < list_->GetCount(); ++i) {
    auto* row = static_cast<CSearchedItem*>(list_->GetItemAt(i));
    if (row->IsVisible()) row->FitHeightTo(textWidth);
  }

  // In pixels against the work area, the shadow kept on it as well.
  DuiLib::IScalable* scale = this;
  const RECT anchor = DuiLib::CHighDpi::ToPixel(box, scale);
  const int shadow = DuiLib::CHighDpi::ToPixel(static_cast<int>(kShadowMargin), scale);
  const int space = DuiLib::CHighDpi::ToPixel(gap, scale);
  MONITORINFO monitor = {};
  // GetMonitorInfoW fails unless the size is set beforehand.
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromRect(&anchor, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT work = {monitor.rcWork.left + shadow, monitor.rcWork.top + shadow, monitor.rcWork.right - shadow,
                     monitor.rcWork.bottom - shadow};
  const int width =
      std::min(DuiLib::CHighDpi::ToPixel(width_, scale), static_cast<int>(work.right - work.left));
  // Read after the rows were fitted above, as their wrapped texts decide the height.
  int height = DuiLib::CHighDpi::ToPixel(ContentHeight(), scale);
  const int belowTop = anchor.bottom + space + shadow;
  const int aboveBottom = anchor.top - space - shadow;
  const int roomBelow = work.bottom - belowTop;
  const int roomAbove = aboveBottom - work.top;
  // Below is preferred when it fits, then above; if neither fits, the larger side wins. A height
  // of 200 with 120 below and 300 above goes above; with 150 below and 100 above it goes below and
  // is cut to 150.
  const bool below = height <= roomBelow || (height > roomAbove && roomBelow >= roomAbove);
  height = std::min(height, std::max(below ? roomBelow : roomAbove, 0));
  // Above the box the popup hangs from its lower edge, so a short list still touches the gap.
  const int top = below ? belowTop : aboveBottom - height;
  // The left edge of the work area is applied last and wins over the right one.
  const int left = std::max(static_cast<int>(work.left), std::min(static_cast<int>(anchor.left) + shadow,
                                                                  static_cast<int>(work.right) - width));
  DuiLib::CHighDpi::SetWindowPosHdpi(window, nullptr, left, top, width, height,
                                     SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOZORDER, 100u, this);
  ::ShowWindow(window, SW_SHOWNOACTIVATE);
}

// Moves the selection or chooses the selected row for a key pressed elsewhere, as this window does
// not get the focus. Up and Down wrap round: in a list of 5, Down from 4 gives 5 and so 0, Up from
// 0 gives -1 and so 4. With nothing selected (-1), Down starts at 0.
void CSearchResultsWnd::OnNavigationKey(UINT key) {
  DuiLib::CContainerUI* body = Body(list_);
  if (body == nullptr) return;
  if (key == VK_UP || key == VK_DOWN) {
    const int count = list_->GetCount();
    if (count == 0) return;
    const int step = key == VK_UP ? -1 : 1;
    int wanted = list_->GetCurSel() + step;
    if (wanted >= count) wanted = 0;
    if (wanted < 0) wanted = count - 1;
    int found = body->FindSelectable(wanted, step > 0);
    // A result on the wrong side of `wanted` means that no selectable row was left in that
    // direction, so the search starts over from the other end. If the last rows are hidden, Down
    // thus goes to the top.
    if (step < 0 && found > wanted) found = count - 1;
    if (step > 0 && found < wanted) found = 0;
    found = body->FindSelectable(found, step > 0);
    list_->SelectItem(found, false, false);
  } else if (key == VK_RETURN) {
    const int current = list_->GetCurSel();
    // Return must not choose from a popup the user cannot see.
    if (::IsWindow(GetHWND()) && ::IsWindowVisible(GetHWND()) && current >= 0) {
      if (auto* row = static_cast<CSearchedItem*>(list_->GetItemAt(current)))
        OnSearchedItemChosen(row->GetEmail());
    }
  }
}

void CSearchResultsWnd::OnLayoutBuilt() {
  DuiLib::CPaintManagerUI* manager = GetPaintManager();
  DuiLib::CControlUI* list =
      manager != nullptr ? manager->FindControl(L"list_searched_public_groups") : nullptr;
  list_ = list != nullptr ? static_cast<DuiLib::CListUI*>(list->GetInterface(L"List")) : nullptr;
  // A screen reader names the list by what it offers.
  if (list_ != nullptr) {
    if (DuiLib::CAccProxyObject* proxy = list_->GetAccProxyObject())
      proxy->SetDisplayName(LoadPlannerString(kResultsName).c_str());
  }
}

LRESULT CSearchResultsWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The shadow sees each message first and may settle it alone.
  if (ProcessShadowMessage(GetHWND(), message, wParam, lParam, result, 0)) return result;
  switch (message) {
    case WM_CREATE: {
      SetWindowIcons();
      DuiLib::CPaintManagerUI* manager = CreatePaintManager();
      DuiLib::CDialogBuilder builder;
      DuiLib::CControlUI* root =
          builder.Create(DuiLib::STRINGorID(GetSkinId()), L"xml", this, manager, nullptr);
      // The controls must be attached before OnLayoutBuilt, which looks them up through the paint
      // manager.
      manager->AttachDialog(root);
      manager->AddNotifier(this);
      ApplyUIFontFace();
      OnLayoutBuilt();
      return 0;
    }
    case WM_DESTROY:
      // The list goes with the window; the null pointer makes later calls return early.
      list_ = nullptr;
      break;
    case WM_MOUSEACTIVATE:
      // A click then chooses a row without taking the activation from the window the user types
      // in.
      return MA_NOACTIVATE;
    default:
      break;
  }
  return RouteMessage(message, wParam, lParam);
}
