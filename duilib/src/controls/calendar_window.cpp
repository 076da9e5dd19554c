/*
 * Runs the popup calendar: a title bar with navigation buttons above a page of 42 day cells or a
 * page of 12 month cells. The CCalendarWindow object outlives its window; ShowAt creates a fresh
 * window, and WM_CREATE builds the controls and fills them from the field's date. Cells and
 * buttons report through OnNotify, which calls ShowDate to lay out the grid and write the date
 * back to the field, or SwitchMode to change the page. m_shown holds the date on display in struct
 * tm counting, and m_bProgrammatic keeps selections made by the code from being taken for the
 * user's.
 */
#include "duilib/controls/calendar_window.h"

#include <gdiplus.h>

#include <cwchar>
#include <string>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/accessibility/acc_tile_item_proxy.h"
#include "duilib/controls/focus_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/tab_layout_ui.h"

namespace DuiLib {

namespace {

constexpr UINT kCellTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;  // 0x25
// Six rows of seven. At most 7 cells come before the first of the month, so 7 + 31 = 38 cells are
// the most needed, and at least four are left for the next month.
constexpr int kDayCells = 42;
constexpr int kMonthCells = 12;
// Heights of the main box in unscaled units. Six day rows of 32 take 192 of the 330, and three
// month rows of 36 take 108 of the 205; title bar, headings, insets and gaps need the rest.
constexpr int kDayModeHeight = 330;
constexpr int kMonthModeHeight = 205;

// The control names are looked up in InitDropDownControls and SwitchMode and must match there. The
// two children of tab_date_mode must stay in the order days, months, because SwitchMode passes the
// mode as the page index. The Default element gives tile layouts seven columns, which the month
// page overrides with four.
constexpr wchar_t kLayoutXml[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    L"<w>"
    L"<Default name=\"TileLayout\" value=\"columns=&quot;7&quot; inset=&quot;5,5,5,10&quot; "
    L"childpadding=&quot;5&quot; highcontrast_showborder=&quot;true&quot;\"/>"
    L"<ShadowVBox name=\"vl_main\" inset=\"20,20,20,20\">"
    L"<HBox name=\"hl_top\" height=\"20\" childpadding=\"5\">"
    L"<Button name=\"bn_title\" highcontrast_showborder=\"false\" pushedtextcolor=\"#ffffffff\"/>"
    L"<CalButton name=\"bn_prev\"/>"
    L"<CalButton name=\"bn_today\"/>"
    L"<CalButton name=\"bn_next\"/>"
    L"</HBox>"
    L"<TabBox name=\"tab_date_mode\" padding=\"0,5,0,0\" tabstop=\"false\">"
    L"<VBox>"
    L"<TileLayout name=\"tile_layout_week\" inset=\"5,0,5,0\" height=\"25\" keyboard=\"false\" "
    L"highcontrast_showborder=\"false\"/>"
    L"<TileLayout name=\"tile_layout_day\" inset=\"5,5,5,10\"/>"
    L"</VBox>"
    L"<TileLayout name =\"tile_layout_month\" columns=\"4\" inset=\"5,5,5,10\"/>"
    L"</TabBox>"
    L"</ShadowVBox>"
    L"</w>";

// Argument of the OnPaintIcon event. It lives on the stack of PaintText, so a handler must not
// keep the pointer.
struct PaintIconParam {
  CCalendarButtonUI* button;
  HDC hdc;
};

Gdiplus::Color ToGdiplus(DWORD argb) {
  return Gdiplus::Color(static_cast<Gdiplus::ARGB>(argb));
}

CDuiString FormatOrLongDate(const CDuiString& format) {
  return format.IsEmpty() ? NLS::GetLongDate() : format;
}

void SetAccName(CControlUI* control, const CDuiString& name) {
  // Tooltip and accessible name are kept the same. An empty name clears both, which ShowDate uses
  // for days out of range.
  control->SetToolTip(name.GetData());
  if (CAccProxyObject* proxy = control->GetAccProxyObject()) proxy->SetDisplayName(name.GetData());
}

CDayOrMonthItemUI* CellOf(CTileLayoutUI* layout, int index) {
  if (layout == nullptr) return nullptr;
  // Asking for the interface instead of casting straight away gives null for a child that is not a
  // day or month cell.
  CControlUI* control = layout->GetItemAt(index);
  return control != nullptr
             ? static_cast<CDayOrMonthItemUI*>(control->GetInterface(L"DayOrMonthTileItemInterfaceName"))
             : nullptr;
}

}  // namespace

// CDayOrMonthItemUI ---------------------------------------------------------------------

CDayOrMonthItemUI::CDayOrMonthItemUI(CCalendarUI* calendar, bool monthItem)
    : m_bMonthItem(monthItem), m_pCalendar(calendar) {}

LPVOID CDayOrMonthItemUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"DayOrMonthTileItemInterfaceName") == 0) return this;
  return CTileItemUI::GetInterface(name);
}

bool CDayOrMonthItemUI::Activate() {
  if (!CTileItemUI::Activate()) return false;
  // The click makes OnNotify close the popup for a day, or return to the day page for a month.
  // Mouse presses take another route, through DoEvent below.
  if (m_pManager != nullptr) m_pManager->SendNotify(this, L"click");
  return true;
}

void CDayOrMonthItemUI::DoInit() {
  CTileItemUI::DoInit();
  if (m_bMonthItem) {
    SetFixedWidth(50);
    SetFixedHeight(36);
  } else {
    SetFixedWidth(32);
    SetFixedHeight(32);
  }
}

CAccProxyObject* CDayOrMonthItemUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccTileItemProxy>();
}

void CDayOrMonthItemUI::SetHot(bool hot) {
  // Selected and out-of-range cells take no hover state. This also blocks switching it off, so
  // DoEvent clears m_bHot itself before it selects a cell.
  if (IsTileItemSelected() || m_bOutOfRange) return;
  m_bHot = hot;
  Invalidate();
}

void CDayOrMonthItemUI::SetThisMonth(bool thisMonth) {
  // Applies to day cells only; an unchanged value causes no repaint, which matters as ShowDate
  // sets all 42 cells on each change.
  if (m_bMonthItem || m_bThisMonth == thisMonth) return;
  m_bThisMonth = thisMonth;
  Invalidate();
}

void CDayOrMonthItemUI::SetToday(bool today) {
  if (m_bMonthItem || m_bToday == today) return;
  m_bToday = today;
  Invalidate();
}

void CDayOrMonthItemUI::DoEvent(TEventUI& event) {
  // Events that did not originate in this cell skip the handling here and go straight to the base
  // class.
  if (event.pSender == this) {
    switch (event.Type) {
      case UIEVENT_MOUSEENTER:
        SetHot(true);
        break;
      case UIEVENT_MOUSELEAVE:
        SetHot(false);
        break;
      case UIEVENT_BUTTONDOWN:
        // The press selects, which leads to ShowDate through the itemselect notification; the
        // release then closes the popup or changes the page. Both return before the base class
        // sees the event.
        if (IsTileItemSelectable()) {
          m_bHot = false;
          SelectTileItem(true);
        }
        return;
      case UIEVENT_BUTTONUP:
        // The drop-down may hide on this notification: nothing follows it.
        if (m_pManager != nullptr) m_pManager->SendNotify(m_pParent, L"tileItemMouseUp");
        return;
      default:
        break;
    }
  }
  CTileItemUI::DoEvent(event);
}

void CDayOrMonthItemUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  CTileItemUI::DoPaint(hDC, rcPaint);
  // An out-of-range cell gets neither background nor text from this class, so its place in the
  // grid looks empty.
  if (m_bOutOfRange || m_pCalendar == nullptr || m_pManager == nullptr) return;
  const CCalendarInfo& info = m_pCalendar->GetInfo();
  const bool selected = IsTileItemSelected();
  const bool highContrast = HighContrastIsUsing();
  bool background = false;
  if (selected || m_bHot || m_bToday) {
    background = true;
    DWORD colour = selected || m_bToday ? info.daymonth_bkcolor_select : info.daymonth_bkcolor_hover;
    if (highContrast) colour = HighContrastGetColor(kHCCSelectedBack);
    RECT inner = m_rcItem;
    ::InflateRect(&inner, -2, -2);
    // Today is marked with a filled circle, and the selected cell with a rectangle. If today is
    // selected, the rectangle wins.
    if (m_bToday && !selected) {
      Gdiplus::Graphics graphics(hDC);
      graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
      Gdiplus::SolidBrush brush(ToGdiplus(colour));
      graphics.FillEllipse(&brush, static_cast<Gdiplus::REAL>(inner.left),
                           static_cast<Gdiplus::REAL>(inner.top),
                           static_cast<Gdiplus::REAL>(inner.right - inner.left),
                           static_cast<Gdiplus::REAL>(inner.bottom - inner.top));
    } else {
      CRenderEngine::DrawColor(hDC, inner, colour);
    }
  }
  // Later lines override earlier ones: month colour, then selected or today, then hover, and last
  // high contrast. Today under the mouse thus keeps the selected background but takes the hover
  // text colour.
  DWORD text = m_bMonthItem || m_bThisMonth ? info.daymonth_textcolor : info.day_textcolor_other;
  if (selected || m_bToday) text = info.daymonth_textcolor_select;
  if (m_bHot) text = info.daymonth_textcolor_hover;
  if (highContrast) {
    text = HighContrastGetColor(background ? kHCCSelectedText
                                           : (m_bMonthItem || m_bThisMonth ? kHCCText : kHCCDisableText));
  }
  RECT rc = m_rcItem;
  CRenderEngine::DrawTextW(hDC, m_pManager, rc, m_sText.GetData(), text, info.daymonth_font, kCellTextStyle,
                           true, false, this);
}

// CWeekItemUI ------------------------------------------------------------------------------

void CWeekItemUI::DoInit() {
  CTileItemUI::DoInit();
  // As wide as a day cell, so that the headings stand above their columns. Mouse input is off
  // because headings cannot be picked.
  SetFixedWidth(32);
  SetFixedHeight(24);
  SetMouseEnabled(false);
}

CAccProxyObject* CWeekItemUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccTileItemProxy>();
}

void CWeekItemUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  CTileItemUI::DoPaint(hDC, rcPaint);
  if (m_pManager == nullptr) return;
  RECT rc = m_rcItem;
  const DWORD colour = HighContrastIsUsing() ? HighContrastGetColor(kHCCText) : m_dwColor;
  CRenderEngine::DrawTextW(hDC, m_pManager, rc, m_sText.GetData(), colour, m_nFont, kCellTextStyle, true,
                           false, this);
}

// CCalendarButtonUI ---------------------------------------------------------------------

void CCalendarButtonUI::PaintText(HDC hDC) {
  // Replaces the caption with an icon drawn by the handler of OnPaintIcon, which
  // InitDropDownControls sets to OnPaintButtonIcon.
  PaintIconParam param = {this, hDC};
  OnPaintIcon(&param);
}

// CShadowVerticalLayoutUI ---------------------------------------------------------------

namespace {

void AddRoundRect(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& rc, float radius) {
  // AddArc takes the size of the full ellipse, hence the doubled radius. The arcs run clockwise
  // from the top left; GDI+ joins them with straight lines, and CloseFigure adds the left edge.
  const float d = radius * 2;
  path.AddArc(rc.X, rc.Y, d, d, 180, 90);
  path.AddArc(rc.X + rc.Width - d, rc.Y, d, d, 270, 90);
  path.AddArc(rc.X + rc.Width - d, rc.Y + rc.Height - d, d, d, 0, 90);
  path.AddArc(rc.X, rc.Y + rc.Height - d, d, d, 90, 90);
  path.CloseFigure();
}

}  // namespace

void CShadowVerticalLayoutUI::PaintBkImage(HDC hDC) {
  // The margin that holds the shadow, also used as corner radius. CCalendarUI::Activate offsets
  // the popup by the same 8 units, so the two values belong together.
  const int s = CHighDpi::ToPixel(8, GetScaleFactor());
  const Gdiplus::RectF inner(static_cast<float>(m_rcItem.left + s), static_cast<float>(m_rcItem.top + s),
                             static_cast<float>(m_rcItem.right - m_rcItem.left - 2 * s),
                             static_cast<float>(m_rcItem.bottom - m_rcItem.top - 2 * s));
  if (inner.Width <= 0 || inner.Height <= 0 || s <= 0) return;
  Gdiplus::Graphics graphics(hDC);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  Gdiplus::GraphicsPath path;
  AddRoundRect(path, inner, static_cast<float>(s));
  // The shadow is a stack of wider and fainter strokes along one outline. For s = 8 the widths 2,
  // 4 and 6 get alpha 20 - 2 * i, that is 16, 12 and 8. A stroke reaches i / 2 beyond the outline,
  // so it stays inside the margin.
  for (int i = 2; i < s; i += 2) {
    const int alpha = 20 - (20 / s) * i;
    if (alpha <= 0) continue;
    Gdiplus::Pen pen(Gdiplus::Color(static_cast<BYTE>(alpha), 0x20, 0x20, 0x20), static_cast<float>(i));
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    graphics.DrawPath(&pen, &path);
  }
  // Filled last, so that the white panel covers the inner half of the strokes and the shadow shows
  // just outside it.
  Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
  graphics.FillPath(&white, &path);
}

// CCalendarWindow ---------------------------------------------------------------------------

CCalendarWindow::CCalendarWindow(CCalendarUI* calendar) : m_pCalendar(calendar) {}

CCalendarWindow::~CCalendarWindow() {
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

const wchar_t* CCalendarWindow::GetLayoutXml() {
  return kLayoutXml;
}

void CCalendarWindow::WindowInit(HWND owner, IModelessWindowUIProvider* provider) {
  // Stores the owner and the provider; no window is created until ShowAt.
  m_hParent = owner;
  SetUIProvider(provider);
}

void CCalendarWindow::ShowAt(int x, int y) {
  if (m_hParent == nullptr || !::IsWindow(m_hParent)) return;
  ::ReleaseCapture();
  // A window left over from an earlier showing is replaced, not reused. Building the controls anew
  // picks up the field's current date, bounds and settings.
  if (!IsVisible()) {
    DestroyPopup();
    Create(m_hParent);
  }
  ShowModeless(x, y, false, false);
}

void CCalendarWindow::DestroyPopup() {
  ::ReleaseCapture();
  // May be called repeatedly, as IsWindow guards against a window that is already gone. Destroying
  // sends WM_DESTROY, which resets the control pointers.
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

CControlUI* CCalendarWindow::CreateControl(LPCWSTR className) {
  // Called by the dialog builder for the element names in kLayoutXml that belong to this popup.
  // Null means the name is not one of them.
  if (wcscmp(className, L"ShadowVBox") == 0) return new CShadowVerticalLayoutUI();
  if (wcscmp(className, L"CalButton") == 0) return new CCalendarButtonUI();
  return nullptr;
}

LRESULT CCalendarWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (ProcessWindowMessage(m_hWnd, message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_CREATE:
      OnWindowCreate();
      break;
    case WM_DESTROY:
      // The controls do not outlive the window, while this object does. With the pointers cleared,
      // the null checks in the other methods make late calls harmless until WM_CREATE sets them
      // again.
      if (m_pm != nullptr) m_pm->RemoveNotifier(this);
      if (GetShowingInstance() == this) SetShowingInstance(nullptr);
      UnsubclassSuperiors();
      m_pRoot = nullptr;
      m_pTitle = nullptr;
      m_pPrev = m_pNext = m_pToday = nullptr;
      m_pWeekLayout = m_pDayLayout = m_pMonthLayout = nullptr;
      m_pTab = nullptr;
      m_pFocusFrame = nullptr;
      break;
    case WM_MOUSEACTIVATE:
      // A click in the popup leaves the owner window active, so the field keeps the keyboard and
      // does not close the popup by losing focus. Keys come in through ForwardKeyMessage instead.
      return MA_NOACTIVATE;
    default:
      break;
  }
  return DispatchPopupMessage(message, wParam, lParam);
}

void CCalendarWindow::OnFinalMessage(HWND) {
  RetirePopupManager();
}

void CCalendarWindow::OnWindowCreate() {
  // The manager must exist first, because the provider's OnUIInit asks for it while parsing the
  // layout. The root has to be attached before InitDropDownControls can look up controls by name.
  MakePopupManager(this, m_pCalendar != nullptr ? m_pCalendar->GetManager() : nullptr);

  m_pRoot = new CVerticalLayoutUI();
  CDuiString unused;
  if (m_pUIProvider != nullptr) m_pUIProvider->OnUIInit(this, m_pRoot, unused);
  m_pRoot->SetHCMShowBorder(true);
  m_pRoot->SetHCMBorderSize(1);
  if (m_pUIProvider != nullptr) m_pUIProvider->OnUIInitContent(this);
  m_pm->AttachDialog(m_pRoot);
  // Added to the root after the layout. ForwardKeyMessage moves this frame around the focused
  // control when Tab is used.
  m_pFocusFrame = new CFocusUI();
  m_pRoot->Add(m_pFocusFrame);
  // A new window shows the day page: its mode starts there too.
  m_nMode = kModeDays;
  InitDropDownControls();
}

void CCalendarWindow::InitDropDownControls() {
  if (m_pCalendar == nullptr) return;
  const CCalendarInfo& info = m_pCalendar->GetInfo();
  m_pTitle = static_cast<CButtonUI*>(m_pm->FindControl(L"bn_title"));
  m_pPrev = static_cast<CCalendarButtonUI*>(m_pm->FindControl(L"bn_prev"));
  m_pNext = static_cast<CCalendarButtonUI*>(m_pm->FindControl(L"bn_next"));
  m_pToday = static_cast<CCalendarButtonUI*>(m_pm->FindControl(L"bn_today"));
  // The buttons are set up together or not at all; a layout that lacks one of the four names
  // leaves them unstyled and without icons.
  if (m_pTitle != nullptr && m_pPrev != nullptr && m_pNext != nullptr && m_pToday != nullptr) {
    for (CButtonUI* button : {m_pTitle, static_cast<CButtonUI*>(m_pPrev), static_cast<CButtonUI*>(m_pNext),
                              static_cast<CButtonUI*>(m_pToday)}) {
      button->SetHotBkColor(info.daymonth_bkcolor_hover);
      button->SetPushedBkColor(info.daymonth_bkcolor_select);
    }
    m_pTitle->SetTextStyle(kCellTextStyle);
    m_pTitle->SetFont(info.window_title_font);
    for (CCalendarButtonUI* button : {m_pPrev, m_pNext, m_pToday}) {
      button->SetFixedWidth(20);
      button->OnPaintIcon += MakeDelegate(this, &CCalendarWindow::OnPaintButtonIcon);
    }
    SetAccName(m_pToday, info.icon_today_tooltip);
  }
  m_pWeekLayout = static_cast<CTileLayoutUI*>(m_pm->FindControl(L"tile_layout_week"));
  m_pDayLayout = static_cast<CTileLayoutUI*>(m_pm->FindControl(L"tile_layout_day"));
  m_pMonthLayout = static_cast<CTileLayoutUI*>(m_pm->FindControl(L"tile_layout_month"));
  m_pTab = static_cast<CTabLayoutUI*>(m_pm->FindControl(L"tab_date_mode"));
  if (m_pWeekLayout != nullptr) {
    // Headings start at the locale's first day and wrap: with first = 6 the indices run 6, 0, 1
    // and so on up to 5. The visible text is short, while screen readers get the full weekday
    // name.
    const int first = NLS::GetFirstDayOfWeek();
    for (int i = 0; i < 7; ++i) {
      auto* heading = new CWeekItemUI(info.week_font, info.week_color);
      heading->SetText(NLS::GetWeekdayNameAbbr((first + i) % 7).GetData());
      m_pWeekLayout->Add(heading);
      if (CAccProxyObject* proxy = heading->GetAccProxyObject()) {
        proxy->SetDisplayName(NLS::GetWeekdayName((first + i) % 7).GetData());
      }
    }
  }
  if (m_pDayLayout != nullptr) {
    // Cells are created once per window with placeholder numbers, and ShowDate overwrites them
    // below. It relies on all cells being present by then.
    for (int i = 0; i < kDayCells; ++i) {
      auto* cell = new CDayOrMonthItemUI(m_pCalendar, false);
      cell->SetText(std::to_wstring(i + 1).c_str());
      m_pDayLayout->Add(cell);
    }
    m_pDayLayout->SetFocus();
    m_pDayLayout->OnEvent += MakeDelegate(this, &CCalendarWindow::OnDayLayoutEvent);
  }
  if (m_pMonthLayout != nullptr) {
    for (int i = 0; i < kMonthCells; ++i) {
      auto* cell = new CDayOrMonthItemUI(m_pCalendar, true);
      cell->SetText(NLS::GetMonthNameAbbr(i).GetData());
      m_pMonthLayout->Add(cell);
    }
  }
  int year = 0;
  int month = 0;
  int day = 0;
  m_pCalendar->GetDate().GetTmYMD(year, month, day);
  // With initial set, the date is not written back to the field: opening the popup alone changes
  // nothing there, even if the date shown was moved into the bounds.
  ShowDate(year, month, day, true);
}

void CCalendarWindow::SelectProgrammatically(CTileLayoutUI* layout, int index) {
  CDayOrMonthItemUI* cell = CellOf(layout, index);
  if (cell == nullptr) return;
  // Selecting a cell sends itemselect, which would lead OnNotify back into ShowDate and from there
  // to here again. The flag makes OnNotify ignore the notification sent during the call.
  m_bProgrammatic = true;
  cell->SelectTileItem(true);
  m_bProgrammatic = false;
}

void CCalendarWindow::ShowDate(int tmYear, int tmMonth, int day, bool initial) {
  if (m_pDayLayout == nullptr || m_pCalendar == nullptr) return;
  const CCalendarInfo& info = m_pCalendar->GetInfo();
  const CNlsTime& start = m_pCalendar->GetStartDate();
  const CNlsTime& end = m_pCalendar->GetEndDate();
  // Callers may pass numbers beyond the month or year, such as month 12, month -1 or day -6; the
  // constructor carries them over. Results must therefore be read from m_shown, not from the
  // parameters.
  CNlsTime date(tmYear, tmMonth, day, true);
  if (!date.IsValid()) return;
  // Moves the date to the nearer bound instead of refusing it. With a start of 10 March, going
  // back from April asks for 1 March and shows 10 March.
  if (start.IsValid() && date < start) date = start;
  if (end.IsValid() && date > end) date = end;
  m_shown = date.value();
  const int year = m_shown.tm_year;
  const int shownMonth = m_shown.tm_mon;

  if (m_pTitle != nullptr) {
    const CDuiString title = date.GetLocalTextByFormat(FormatOrLongDate(info.window_title_format));
    m_pTitle->SetText(title.GetData());
    m_pTitle->SetTextColor(info.window_title_color);
    SetAccName(m_pTitle, title + L" " + info.icon_mode_tooltip);
  }

  // NormalizeTime writes back into its arguments, so each call gets its own copies. This one gives
  // the weekday of the first of the month.
  int y = year;
  int m = shownMonth;
  int d = 1;
  int firstWeekday = 0;
  NLS::NormalizeTime(y, m, d, &firstWeekday);
  // Day 0 stands for the last day of the month before, so prevDays ends up as that month's length.
  // For March 2024 it is 29.
  int prevYear = year;
  int prevMonth = shownMonth;
  int prevDays = 0;
  NLS::NormalizeTime(prevYear, prevMonth, prevDays, nullptr);
  int thisYear = year;
  // The same trick one month later gives the length of the shown month: day 0 of April gives 31
  // for March. The call changes monthIndex, which is why it is set again afterwards.
  int monthIndex = shownMonth + 1;
  int days = 0;
  NLS::NormalizeTime(thisYear, monthIndex, days, nullptr);
  monthIndex = shownMonth;

  SelectProgrammatically(m_pMonthLayout, monthIndex);

  // Number of cells before the first. The + 6 bridges two weekday countings that are one apart: a
  // first weekday of 5 with a week start of 0 gives 11 % 7 = 4.
  int leading = (firstWeekday - NLS::GetFirstDayOfWeek() + 6) % 7;
  if (leading < 0) leading += 7;
  // A month that starts on the first column is moved down a row, so that at least one day of the
  // previous month can be seen and picked.
  if (leading == 0) leading = 7;

  CNlsTime today;
  int todayYear = 0;
  int todayMonth = 0;
  int todayDay = 0;
  today.GetTmYMD(todayYear, todayMonth, todayDay);
  const CDuiString tooltipFormat = FormatOrLongDate(info.day_item_tooltip_format);

  int requested = -1;
  for (int i = 0; i < kDayCells; ++i) {
    CDayOrMonthItemUI* cell = CellOf(m_pDayLayout, i);
    if (cell == nullptr) continue;
    int number = 0;
    int cellMonth = monthIndex;
    bool thisMonth = false;
    if (i < leading) {
      // With prevDays 29, leading 4 and days 31, cell 0 shows 29 - 4 + 1 = 26, cells 4 to 34 show
      // 1 to 31, and cell 35 starts again at 1.
      number = prevDays - leading + 1 + i;
      cellMonth = monthIndex - 1;
    } else if (i < leading + days) {
      number = i - leading + 1;
      thisMonth = true;
      // These two indices tell OnDayItemSelect which month a cell belongs to, since the text holds
      // just the day number.
      if (number == 1) m_nFirstDayIndex = i;
      if (number == days) m_nLastDayIndex = i;
      if (number == m_shown.tm_mday) requested = i;
    } else {
      number = i - leading - days + 1;
      cellMonth = monthIndex + 1;
    }
    cell->SetText(std::to_wstring(number).c_str());
    cell->SetThisMonth(thisMonth);
    cell->SetToday(year == todayYear && cellMonth == todayMonth && number == todayDay);
    // cellMonth can be -1 or 12 here and is passed on as it is, both to the range check and to the
    // constructor.
    const bool inRange = CNlsTime::DayInRange(start, end, year, cellMonth, number);
    cell->SetOutOfRange(!inRange);
    SetAccName(cell, inRange ? CNlsTime(year, cellMonth, number, true).GetLocalTextByFormat(tooltipFormat)
                             : CDuiString());
    cell->Invalidate();
  }
  // Done after the loop, when the cells already carry their new numbers and range flags.
  SelectProgrammatically(m_pDayLayout, requested);

  // The month page depends on the year alone and is refreshed here just while it is on show;
  // SwitchMode refreshes it on the way in.
  if (m_nMode == kModeMonths) UpdateMonthItems(year);
  UpdateNavigateButtons();
  if (!initial) m_pCalendar->UpdateUI(&date);
}

void CCalendarWindow::UpdateMonthItems(int tmYear) {
  if (m_pMonthLayout == nullptr || m_pCalendar == nullptr) return;
  const CNlsTime& start = m_pCalendar->GetStartDate();
  const CNlsTime& end = m_pCalendar->GetEndDate();
  for (int i = 0; i < kMonthCells; ++i) {
    CDayOrMonthItemUI* cell = CellOf(m_pMonthLayout, i);
    if (cell == nullptr) continue;
    bool out = false;
    // A month is out only if it lies wholly beyond a bound. With a start of 15 March, February is
    // blocked but March stays available, and picking it shows the 15th. A bound that is not valid
    // sets no limit.
    if (start.IsValid()) {
      const struct tm& s = start.value();
      if (tmYear < s.tm_year || (tmYear == s.tm_year && i < s.tm_mon)) out = true;
    }
    if (end.IsValid()) {
      const struct tm& e = end.value();
      if (tmYear > e.tm_year || (tmYear == e.tm_year && i > e.tm_mon)) out = true;
    }
    cell->SetOutOfRange(out);
    SetAccName(cell, cell->GetText());
    cell->Invalidate();
  }
}

void CCalendarWindow::UpdateNavigateButtons() {
  if (m_pPrev == nullptr || m_pNext == nullptr || m_pCalendar == nullptr) return;
  const CCalendarInfo& info = m_pCalendar->GetInfo();
  const CNlsTime& start = m_pCalendar->GetStartDate();
  const CNlsTime& end = m_pCalendar->GetEndDate();
  bool prev = false;
  bool next = false;
  CDuiString suffix;
  // The arrows move by month on the day page and by year on the month page, so both the range test
  // and the unit named in the tooltip follow the mode.
  if (m_nMode == kModeDays) {
    prev = CNlsTime::MonthInRange(start, end, m_shown.tm_year, m_shown.tm_mon - 1);
    next = CNlsTime::MonthInRange(start, end, m_shown.tm_year, m_shown.tm_mon + 1);
    suffix = info.icon_prefix_month;
  } else {
    prev = CNlsTime::YearInRange(start, end, m_shown.tm_year - 1);
    next = CNlsTime::YearInRange(start, end, m_shown.tm_year + 1);
    suffix = info.icon_prefix_year;
  }
  for (CButtonUI* button : {static_cast<CButtonUI*>(m_pPrev), static_cast<CButtonUI*>(m_pNext)}) {
    const bool enable = button == m_pPrev ? prev : next;
    const bool hadFocus = button->IsFocused();
    button->SetEnabled(enable);
    SetAccName(button, (button == m_pPrev ? info.icon_prev_tooltip : info.icon_next_tooltip) + L" " + suffix);
    // The frame would otherwise stay around a button that can no longer be used.
    if (!enable && hadFocus && m_pFocusFrame != nullptr) m_pFocusFrame->SetVisible(false);
  }
}

void CCalendarWindow::SwitchMode(int mode) {
  if (m_pDayLayout == nullptr || m_pMonthLayout == nullptr) return;
  // Any value other than kModeMonths means the day page.
  m_nMode = mode == kModeMonths ? kModeMonths : kModeDays;
  if (m_pTab != nullptr) m_pTab->SelectItem(m_nMode);
  CControlUI* main = m_pm != nullptr ? m_pm->FindControl(L"vl_main") : nullptr;
  const int height = m_nMode == kModeDays ? kDayModeHeight : kMonthModeHeight;
  if (main != nullptr) main->SetFixedHeight(height);
  if (m_nMode == kModeMonths) {
    // The focus moves to the page now on show, so that the arrow keys act on its cells.
    m_pMonthLayout->SetFocus();
    UpdateMonthItems(m_shown.tm_year);
  } else {
    m_pDayLayout->SetFocus();
  }
  // Hidden until the next Tab, because the frame still surrounds the control that had the focus
  // before.
  if (m_pFocusFrame != nullptr) m_pFocusFrame->SetVisible(false);
  UpdateNavigateButtons();
  // SetFixedHeight took unscaled units, but the window is sized in pixels, so the same height is
  // scaled here. Position and width stay as they are.
  if (m_hWnd != nullptr && main != nullptr) {
    const RECT padding = main->GetPadding();
    const int cy =
        CHighDpi::ToPixel(static_cast<int>(padding.top + padding.bottom + height), GetScaleFactor());
    RECT window = {};
    ::GetWindowRect(m_hWnd, &window);
    SetWindowPosOrg(nullptr, 0, 0, window.right - window.left, cy,
                    SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  }
}

void CCalendarWindow::Announce(const CDuiString& text) {
  if (m_pCalendar == nullptr) return;
  // Borrows the hidden alert label of the field; the popup has none of its own.
  CLabelUI* alert = m_pCalendar->GetAlertLabel();
  if (alert == nullptr) return;
  alert->SetText(text.GetData());
  AccNotifyControlEvent(EVENT_SYSTEM_ALERT, alert);
}

void CCalendarWindow::OnNotify(TNotifyUI& msg) {
  if (msg.pSender == nullptr) return;
  const int year = m_shown.tm_year;
  const int month = m_shown.tm_mon;
  if (msg.sType == L"click") {
    if (msg.pSender == m_pTitle) {
      SwitchMode(m_nMode == kModeDays ? kModeMonths : kModeDays);
    } else if (msg.pSender == m_pToday) {
      // Goes to the day page first, so that ShowDate leaves the navigation buttons set for months.
      SwitchMode(kModeDays);
      CNlsTime today;
      ShowDate(today.value().tm_year, today.value().tm_mon, today.value().tm_mday, false);
    } else if (msg.pSender == m_pPrev || msg.pSender == m_pNext) {
      const int step = msg.pSender == m_pPrev ? -1 : 1;
      if (m_nMode == kModeDays) {
        // Steps to the first of the neighbouring month, so a 31st cannot spill into the month
        // after it. On the month page the step is a year, and month and day are kept. ShowDate
        // carries month -1 or 12 into the next or previous year.
        ShowDate(year, month + step, 1, false);
      } else {
        ShowDate(year + step, month, m_shown.tm_mday, false);
      }
      // Follows ShowDate, which has just put the new date into the title.
      if (m_pTitle != nullptr) Announce(m_pTitle->GetText());
    } else if (CDayOrMonthItemUI* cell = static_cast<CDayOrMonthItemUI*>(
                   msg.pSender->GetInterface(L"DayOrMonthTileItemInterfaceName"))) {
      if (cell->IsMonthItem()) {
        SwitchMode(kModeDays);
      } else {
        HideModeless();
      }
    }
  } else if (msg.sType == L"itemselect" && !m_bProgrammatic) {
    // The index of a month cell equals its tm month, so it can be used directly. The page stays
    // open on selection; it changes with the click or mouse release that follows.
    if (msg.pSender == m_pMonthLayout) {
      ShowDate(year, static_cast<int>(msg.wParam), 1, false);
    } else if (msg.pSender == m_pDayLayout) {
      OnDayItemSelect(static_cast<int>(msg.wParam));
    }
  } else if (msg.sType == L"tileItemMouseUp") {
    // Sent on mouse release with the layout as sender, which tells days from months. The date was
    // already taken over on the press, so a day just closes the popup.
    if (msg.pSender == m_pDayLayout) {
      HideModeless();
    } else if (msg.pSender == m_pMonthLayout) {
      SwitchMode(kModeDays);
    }
  }
}

void CCalendarWindow::OnDayItemSelect(int index) {
  CDayOrMonthItemUI* cell = CellOf(m_pDayLayout, index);
  if (cell == nullptr || cell->IsOutOfRange()) return;
  int month = m_shown.tm_mon;
  // Cells before the first or after the last day belong to the neighbouring months. Picking 26 in
  // the cell before the first of March selects 26 February, and ShowDate then lays out the grid
  // for February.
  if (index < m_nFirstDayIndex) {
    --month;
  } else if (index > m_nLastDayIndex) {
    ++month;
  }
  ShowDate(m_shown.tm_year, month, _wtoi(cell->GetText().GetData()), false);
}

bool CCalendarWindow::OnDayLayoutEvent(void* param) {
  auto* event = static_cast<TEventUI*>(param);
  if (event == nullptr || event->Type != UIEVENT_KEYDOWN || m_pDayLayout == nullptr) return true;
  const int selected = m_pDayLayout->GetCurSel();
  // In the top row there is no cell above to move to, so the date itself goes back a week. From 1
  // March 2024 this asks for day -6, which is 23 February.
  if (event->chKey == VK_UP && selected >= 0 && selected <= 6) {
    ShowDate(m_shown.tm_year, m_shown.tm_mon, m_shown.tm_mday - 7, false);
    return false;
  }
  // The counterpart for the bottom row, cells 35 to 41. Other keys and rows return true and are
  // not handled here.
  if (event->chKey == VK_DOWN && selected >= 35 && selected <= 41) {
    ShowDate(m_shown.tm_year, m_shown.tm_mon, m_shown.tm_mday + 7, false);
    return false;
  }
  return true;
}

bool CCalendarWindow::OnPaintButtonIcon(void* param) {
  auto* paint = static_cast<PaintIconParam*>(param);
  if (paint == nullptr || paint->button == nullptr || m_pCalendar == nullptr) return true;
  CCalendarButtonUI* button = paint->button;
  const CCalendarInfo& info = m_pCalendar->GetInfo();
  // Disabled takes precedence over pushed, and high contrast over both.
  const bool pushed = (button->GetButtonState() & UISTATE_PUSHED) != 0;
  DWORD colour = pushed ? info.icon_pushed_color : info.icon_color;
  if (!button->IsEnabled()) colour = info.icon_disable_color;
  if (button->HighContrastIsUsing()) {
    colour =
        HighContrastGetColor(!button->IsEnabled() ? kHCCDisableText : (pushed ? kHCCSelectedBack : kHCCText));
  }
  const RECT rc = button->GetPos(true);
  const float r = static_cast<float>(CHighDpi::ToPixel(5, button->GetScaleFactor()));
  const float cx = (rc.left + rc.right) / 2.0f;
  const float cy = (rc.top + rc.bottom) / 2.0f;
  Gdiplus::Graphics graphics(paint->hdc);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::SolidBrush brush(ToGdiplus(colour));
  if (button == m_pToday) {
    graphics.FillEllipse(&brush, cx - r, cy - r, 2 * r, 2 * r);
  } else {
    // The sign mirrors one triangle for both arrows. With r = 5 the tip for m_pPrev lies 3.35 left
    // of the centre and the 10 high base 3.35 right of it; for m_pNext the sides are swapped.
    const float side = button == m_pPrev ? 1.0f : -1.0f;
    const Gdiplus::PointF points[3] = {Gdiplus::PointF(cx - side * 0.67f * r, cy),
                                       Gdiplus::PointF(cx + side * 0.67f * r, cy - r),
                                       Gdiplus::PointF(cx + side * 0.67f * r, cy + r)};
    graphics.FillPolygon(&brush, points, 3);
  }
  return true;
}

// Showing and hiding ---------------------------------------------------------------------------

void CCalendarWindow::HideModeless() {
  // Returning early when already hidden gives the observer one notice per closing, even though
  // Escape, a picked day and CloseUp may follow one another.
  if (!IsVisible()) return;
  CModelessWindow::HideModeless();
  if (m_pCalendar != nullptr && m_pCalendar->GetObserver() != nullptr) {
    m_pCalendar->GetObserver()->OnCalendarAfterCloseUp(m_pCalendar);
  }
}

void CCalendarWindow::HideOverall() {
  // The hide must come first: once the window is destroyed, HideModeless would find nothing
  // visible and skip the notice to the observer.
  HideModeless();
  DestroyPopup();
}

bool CCalendarWindow::ForwardKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Acts on release, and hides the window without destroying it; the next ShowAt or CloseUp
  // removes it.
  if (message == WM_KEYUP && wParam == VK_ESCAPE) {
    HideModeless();
    return true;
  }
  if (message == WM_KEYUP && wParam == VK_TAB) {
    if (m_pm != nullptr) {
      // Shift reverses the direction: the high bit of GetKeyState is set while the key is down.
      // The frame is then placed around whatever control received the focus.
      m_pm->SetNextTabControl((::GetKeyState(VK_SHIFT) & 0x8000) == 0);
      CControlUI* focus = m_pm->GetFocus();
      if (focus != nullptr && m_pFocusFrame != nullptr) {
        m_pFocusFrame->SetPos(focus->GetPos(true), true);
        m_pFocusFrame->SetVisible(true);
      }
    }
    return true;
  }
  // Other keys are handed to the popup window, which does not get them by itself as it is not
  // activated by clicks. Returning true reports the key as used, whatever the popup did with it.
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) ::SendMessageW(m_hWnd, message, wParam, lParam);
  return true;
}

void CCalendarWindow::HandleMouseMessage(int message, int x, int y) {
  if (!IsVisible()) return;
  // Only presses of the left or right button can close the popup; moves, releases and wheel
  // messages are ignored.
  if (message != WM_NCLBUTTONDOWN && message != WM_NCRBUTTONDOWN && message != WM_LBUTTONDOWN &&
      message != WM_RBUTTONDOWN) {
    return;
  }
  RECT window = {};
  ::GetWindowRect(m_hWnd, &window);
  // The point is compared with the window rectangle, so x and y must be screen coordinates. The
  // rectangle includes the shadow margin, so a press there does not close the popup.
  if (!::PtInRect(&window, POINT{x, y})) HideOverall();
}

}  // namespace DuiLib
