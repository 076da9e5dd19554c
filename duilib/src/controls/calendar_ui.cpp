/*
 * Shows a date as a row of editable labels with a drop-down calendar, and holds the chosen date.
 * Markup attributes fill m_info and the two date bounds; DoInit then creates the popup object and
 * builds the labels from the date format. Up and Down in a label, SetDate and picks in the popup
 * all end in UpdateUI, which stores the date in m_date and rewrites the labels, tooltip and
 * accessible name. The popup reads the date and the bounds back when it opens. Internally years
 * and months count as in struct tm, so 2024 is 124 and March is 2.
 */
#include "duilib/controls/calendar_ui.h"

#include <cwchar>
#include <cwctype>

#include "duilib/accessibility/acc_label_proxy.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/calendar_window.h"
#include "duilib/core/high_dpi.h"
#include "duilib/core/value_parsers.h"
#include "duilib/drawing/drawing_utils.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/horizontal_layout_ui.h"
#include "duilib/markup/dialog_builder.h"

namespace DuiLib {

namespace {

constexpr UINT kFieldTextStyle = DT_SINGLELINE | DT_VCENTER;  // 0x24

bool IsNamed(LPCWSTR name, LPCWSTR wanted) {
  return _wcsicmp(name, wanted) == 0;
}

// "today", or year, month and day as decimal numbers with one character
// between them (2024-03-31, 2024/5/7).
void ReadDateAttribute(LPCWSTR value, CNlsTime& date) {
  if (_wcsicmp(value, L"today") == 0) {
    date.SetToday();
    return;
  }
  wchar_t* end = nullptr;
  // Each separator must be stepped over before the next wcstol call, or the dash in "-03" would be
  // read as a minus sign. At the terminating zero the pointer stays put, so a short value does not
  // read past its end.
  const long year = wcstol(value, &end, 10);
  if (*end != 0) ++end;
  const long month = wcstol(end, &end, 10);
  if (*end != 0) ++end;
  const long day = wcstol(end, &end, 10);
  // Converts to struct tm counting: 2024-03-31 becomes year 124, month 2, day 31.
  date.SetTmYMD(static_cast<int>(year - 1900), static_cast<int>(month - 1), static_cast<int>(day));
}

}  // namespace

// CCalendarInfo ------------------------------------------------------------------------

bool CCalendarInfo::SetAttribute(LPCWSTR name, LPCWSTR value) {
  // The three tables pair attribute names with the members they set, one table per value type. A
  // new setting needs just a row in the table of its type. They are built on each call because
  // they hold pointers into this object.
  struct Text {
    LPCWSTR name;
    CDuiString* field;
  } texts[] = {
      {L"control_title_format", &control_title_format},
      {L"window_title_format", &window_title_format},
      {L"day_item_tooltip_format", &day_item_tooltip_format},
      {L"icon_mode_tooltip", &icon_mode_tooltip},
      {L"icon_today_tooltip", &icon_today_tooltip},
      {L"icon_prev_tooltip", &icon_prev_tooltip},
      {L"icon_next_tooltip", &icon_next_tooltip},
      {L"icon_prefix_year", &icon_prefix_year},
      {L"icon_prefix_month", &icon_prefix_month},
      {L"icon_prefix_day", &icon_prefix_day},
  };
  struct Colour {
    LPCWSTR name;
    DWORD* field;
  } colours[] = {
      {L"control_title_color", &control_title_color},
      {L"control_editable_bkcolor", &control_editable_bkcolor},
      {L"control_editable_textcolor", &control_editable_textcolor},
      {L"window_title_color", &window_title_color},
      {L"week_color", &week_color},
      {L"daymonth_bkcolor_hover", &daymonth_bkcolor_hover},
      {L"daymonth_bkcolor_select", &daymonth_bkcolor_select},
      {L"daymonth_textcolor", &daymonth_textcolor},
      {L"daymonth_textcolor_hover", &daymonth_textcolor_hover},
      {L"daymonth_textcolor_select", &daymonth_textcolor_select},
      {L"daymonth_textcolor_current", &daymonth_textcolor_current},
      {L"day_textcolor_other", &day_textcolor_other},
      {L"icon_color", &icon_color},
      {L"icon_pushed_color", &icon_pushed_color},
      {L"icon_disable_color", &icon_disable_color},
  };
  struct Font {
    LPCWSTR name;
    int* field;
  } fonts[] = {
      {L"control_title_font", &control_title_font},
      {L"window_title_font", &window_title_font},
      {L"week_font", &week_font},
      {L"month_font", &month_font},
      {L"daymonth_font", &daymonth_font},
  };
  for (const Text& text : texts) {
    if (IsNamed(name, text.name)) {
      *text.field = value;
      return true;
    }
  }
  for (const Colour& colour : colours) {
    if (IsNamed(name, colour.name)) {
      *colour.field = ToColor(value);
      return true;
    }
  }
  // Font values are numbers; _wtoi turns text that does not start with a number into 0.
  for (const Font& font : fonts) {
    if (IsNamed(name, font.name)) {
      *font.field = _wtoi(value);
      return true;
    }
  }
  // False tells CCalendarUI::SetAttribute that the name is unknown here, so that it can offer it
  // to the container.
  return false;
}

// CCalendarLabelUI ---------------------------------------------------------------------

bool CCalendarLabelUI::IsMsgFocusControlWant(UINT message, WPARAM wParam, LPARAM lParam) {
  // While a modeless window is showing, the label claims Tab, both down and up. ForwardKeyMessage
  // in the popup uses Tab to move the focus among its own controls.
  if ((message == WM_KEYDOWN || message == WM_KEYUP) && wParam == VK_TAB &&
      CModelessWindow::IsShowingInstance())
    return true;
  return CLabelUI::IsMsgFocusControlWant(message, wParam, lParam);
}

void CCalendarLabelUI::DoEvent(TEventUI& event) {
  // Focus changes end here and do not reach CLabelUI. The repaint is needed because both
  // background and text colour depend on m_bFocused.
  if (event.Type == UIEVENT_SETFOCUS || event.Type == UIEVENT_KILLFOCUS) {
    m_bFocused = event.Type == UIEVENT_SETFOCUS;
    Invalidate();
    return;
  }
  CLabelUI::DoEvent(event);
}

void CCalendarLabelUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"format") == 0) {
    SetFormat(value);
    return;
  }
  CLabelUI::SetAttribute(name, value);
}

void CCalendarLabelUI::PaintBkColor(HDC hDC) {
  // An unfocused label paints no background, so whatever lies beneath it shows through.
  if (!IsFocused()) return;
  if (HighContrastIsUsing()) {
    CRenderEngine::DrawColor(hDC, m_rcItem, HighContrastGetColor(kHCCSelectedBack));
  } else {
    CRenderEngine::DrawColor(hDC, m_rcItem, m_dwFocusedBkColor);
  }
}

void CCalendarLabelUI::PaintText(HDC hDC) {
  // CLabelUI paints with m_dwTextColor, so the colour for the current state is put there for the
  // call and the old value restored afterwards. High contrast colours override both the normal and
  // the focused colour.
  const DWORD saved = GetTextColor();
  DWORD colour = IsFocused() ? m_dwFocusedTextColor : m_dwNormalTextColor;
  if (HighContrastIsUsing()) {
    colour =
        HighContrastGetColor(IsFocused() ? kHCCSelectedText : (IsEnabled() ? kHCCText : kHCCDisableText));
  }
  m_dwTextColor = colour;
  CLabelUI::PaintText(hDC);
  m_dwTextColor = saved;
}

// CCalendarUI --------------------------------------------------------------------------

CCalendarUI::CCalendarUI() {
  // Until a range is set, both bounds hold this placeholder date in tm counting. The popup asks
  // IsValid of a bound before it uses it as a limit.
  m_start.SetTmYMD(-1, 0, 0);
  m_end.SetTmYMD(-1, 0, 0);
  SetCustomizeAccRole(L"button_dropdown");
}

CCalendarUI::~CCalendarUI() {
  // The popup object belongs to this control. Its window goes first, so that the messages sent
  // during destruction still reach a complete CCalendarWindow.
  if (m_pWindow != nullptr) {
    m_pWindow->DestroyPopup();
    delete m_pWindow;
    m_pWindow = nullptr;
  }
}

LPVOID CCalendarUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"Calendar.Interface") == 0) return this;
  return CContainerUI::GetInterface(name);
}

UINT CCalendarUI::GetControlFlags() const {
  // A disabled field takes its flags from CControlUI instead, and so is not offered as a tab stop
  // by this class.
  if (IsEnabled()) return UIFLAG_TABSTOP | UIFLAG_SETCURSOR | UIFLAG_WANT_VIRTUAL_KEYBOARD;
  return CControlUI::GetControlFlags();
}

bool CCalendarUI::IsMsgFocusControlWant(UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_KEYDOWN || message == WM_KEYUP) && wParam == VK_TAB &&
      CModelessWindow::IsShowingInstance())
    return true;
  return CContainerUI::IsMsgFocusControlWant(message, wParam, lParam);
}

bool CCalendarUI::Activate() {
  if (!CContainerUI::Activate()) return false;
  if (m_pWindow == nullptr || m_pManager == nullptr) return false;
  // A popup that is already open counts as success: it is neither moved nor announced to the
  // observer again.
  if (m_pWindow->IsVisible()) return true;
  if (m_pObserver != nullptr) m_pObserver->OnCalendarBeforeDropDown(this);
  const UINT scale = GetScaleFactor();
  const SIZE size = CHighDpi::ToPixel(m_pWindow->EstimateSize(), scale);
  // The popup paints its white panel 8 units inside its own edges, to leave room for the shadow.
  // Shifting the window 8 to the right therefore lines the panel up with the field, and starting
  // it 6 above the field's bottom puts the panel 2 below it. With the field's right edge at 300
  // and a width of 280 at normal scale, the window starts at 308 - 280 = 28 and its panel ends at
  // 300.
  POINT at = {m_rcItem.right + CHighDpi::ToPixel(8, scale) - size.cx,
              m_rcItem.bottom - CHighDpi::ToPixel(6, scale)};
  ::ClientToScreen(m_pManager->GetPaintWindow(), &at);
  m_pWindow->ShowAt(at.x, at.y);
  return true;
}

void CCalendarUI::CloseUp() {
  if (m_pWindow == nullptr) return;
  // Hiding comes before destroying, because HideModeless is what tells the observer that the
  // calendar closed. A popup that is already hidden is destroyed without a second notice.
  if (m_pWindow->IsVisible()) m_pWindow->HideModeless();
  m_pWindow->DestroyPopup();
}

bool CCalendarUI::SetDate(int year, int month, int day) {
  // Takes an ordinary year and month; the callers that pass tm-based numbers give true as the last
  // argument. An invalid date or one outside the bounds leaves the field unchanged and returns
  // false.
  const CNlsTime date(year, month, day, false);
  if (!date.IsValid() || !date.IsInRange(m_start, m_end)) return false;
  UpdateUI(&date);
  return true;
}

void CCalendarUI::SetRange(const CNlsTime& start, const CNlsTime& end) {
  // The three overloads just store the bounds. The current date is not checked against them here;
  // SetDate, UpdateByLabel and the popup apply them when a date is next chosen or shown.
  m_start = start;
  m_end = end;
}

void CCalendarUI::SetRange(const struct tm* start, const struct tm* end) {
  m_start.SetTM(start);
  m_end.SetTM(end);
}

void CCalendarUI::SetRange(int startYear, int startMonth, int startDay, int endYear, int endMonth,
                           int endDay) {
  m_start.SetYMD(startYear, startMonth, startDay);
  m_end.SetYMD(endYear, endMonth, endDay);
}

void CCalendarUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  // Date bounds are tried first, then the settings in m_info, and what neither knows goes to the
  // container. Settings for the field's labels take effect when ParseFormatAndInitControls next
  // builds them.
  if (IsNamed(name, L"startdate")) {
    ReadDateAttribute(value, m_start);
  } else if (IsNamed(name, L"enddate")) {
    ReadDateAttribute(value, m_end);
  } else if (!m_info.SetAttribute(name, value)) {
    CContainerUI::SetAttribute(name, value);
  }
}

void CCalendarUI::DoInit() {
  CContainerUI::DoInit();
  SetHCMShowBorder(true);
  SetHCMBorderSize(2);
  // Creates just the C++ object, and does so once even if DoInit runs again. The actual window is
  // made in CCalendarWindow::ShowAt, which refuses to open without a valid owner window.
  if (m_pWindow == nullptr) m_pWindow = new CCalendarWindow(this);
  m_pWindow->WindowInit(m_pManager != nullptr ? m_pManager->GetPaintWindow() : nullptr, this);
  ParseFormatAndInitControls();
}

void CCalendarUI::DoEvent(TEventUI& event) {
  // With the mouse disabled, mouse events go to the parent, and to the container code if there is
  // none. The range test leaves out the two marker values themselves.
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent != nullptr) {
      m_pParent->DoEvent(event);
    } else {
      CContainerUI::DoEvent(event);
    }
    return;
  }
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      // Clicks on the labels arrive here too, passed on by OnCalendarEditEvent, hence the test
      // against the whole field.
      if (::PtInRect(&m_rcItem, event.ptMouse)) Activate();
      return;
    case UIEVENT_KEYUP:
      // Opens on key release, and just when the field itself has the focus, not one of its labels.
      if ((event.chKey == VK_SPACE || event.chKey == VK_RETURN) && IsFocused()) {
        Activate();
        return;
      }
      break;
    case UIEVENT_KILLFOCUS:
      // A click in the popup does not trigger this by activating it, since the popup answers
      // WM_MOUSEACTIVATE with MA_NOACTIVATE.
      CloseUp();
      break;
    default:
      break;
  }
  CContainerUI::DoEvent(event);
}

void CCalendarUI::PaintBorder(HDC hDC) {
  const UINT scale = GetScaleFactor();
  if (HighContrastIsUsing()) {
    if (IsHCMShowBorder()) {
      const int size = GetHCMBorderSize();
      const DWORD colour = !IsEnabled()
                               ? HighContrastGetColor(kHCCDisableText)
                               : HighContrastGetColor(IsFocused() ? kHCCSelectedBack : kHCCButtonText);
      CRenderEngine::DrawRect(hDC, m_rcItem, size, colour);
      DuiDrawUtil::PaintDropdownArrow(hDC, CDuiRect(m_rcItem),
                                      HighContrastGetColor(IsEnabled() ? kHCCButtonText : kHCCDisableText),
                                      scale);
    }
  } else {
    const int size = GetBorderSize(true);
    // A focus border colour of 0 means none is set, and the normal border colour is used even with
    // the focus.
    const DWORD colour = IsFocused() && GetFocusBorderColor() != 0 ? GetFocusBorderColor() : GetBorderColor();
    // The arrow shares the border's colour and condition: a border size below 1 or a colour of 0
    // leaves out both.
    if (size >= 1 && colour != 0) {
      DuiDrawUtil::DrawRoundRect(hDC, CDuiRect(m_rcItem), 0.25f, static_cast<float>(size), colour);
      DuiDrawUtil::PaintDropdownArrow(hDC, CDuiRect(m_rcItem), colour, scale);
    }
  }
  if (IsFocused() && IsEnabled()) PaintDefaultFocusFrame(hDC);
}

void CCalendarUI::OnUIInit(CModelessWindow* window, CVerticalLayoutUI* root, CDuiString&) {
  // The popup calls this while its window is being created. Calls for another window or without a
  // root are ignored.
  if (window != m_pWindow || root == nullptr) return;
  CPaintManagerUI* manager = m_pWindow->GetPaintManager();
  CDialogBuilder builder;
  // The popup is passed as the builder's callback, so that its CreateControl can supply the
  // ShadowVBox and CalButton elements of the layout. The controls are created under root.
  builder.Create(STRINGorID(CCalendarWindow::GetLayoutXml()), nullptr, m_pWindow, manager, root);
  if (manager != nullptr && m_pManager != nullptr) manager->UseParentResource(m_pManager);
}

CDuiString CCalendarUI::GetFieldFormat() const {
  return m_info.control_title_format.IsEmpty() ? NLS::GetLongDate() : m_info.control_title_format;
}

// The field ------------------------------------------------------------------------------

void CCalendarUI::ParseFormatAndInitControls() {
  if (m_pManager == nullptr) return;
  // The old labels go away with RemoveAll, so all pointers to them are reset before new ones are
  // made. m_partLabels is cleared for the same reason: it holds plain pointers to children of the
  // row.
  RemoveAll();
  m_pYear = m_pMonth = m_pDay = nullptr;
  m_pWeekday = nullptr;
  m_pAlert = nullptr;
  m_partLabels.clear();
  m_sWeekdayToken.Empty();
  // Must be set before the UpdateUI call at the end. UpdateUI compares it with the current locale
  // format and comes back here when they differ, which would otherwise repeat without end.
  m_sLongDate = NLS::GetLongDate();

  auto* row = new CHorizontalLayoutUI();
  row->SetInset(RECT{5, 4, 2, 4});
  Add(row);
  // Labels are added in the order of the format, so the field follows the locale or the custom
  // format. Year, month and day become focusable labels; weekday names and separators become plain
  // ones.
  for (const DateToken& part : SplitFormat(GetFieldFormat())) {
    const CDuiString& token = part.text;
    const DateTokenKind kind = part.kind;
    if (kind == DateTokenKind::kYear || kind == DateTokenKind::kMonth || kind == DateTokenKind::kDay) {
      auto* label = new CCalendarLabelUI();
      label->OnEvent += MakeDelegate(this, &CCalendarUI::OnCalendarEditEvent);
      label->SetAutoWidth(true);
      label->SetTextStyle(kFieldTextStyle);
      label->SetSupportTabStop(true);
      label->SetPadding(RECT{0, 2, 0, 2});
      label->SetFont(m_info.control_title_font);
      label->SetFormat(token.GetData());
      label->SetFocusedColors(m_info.control_editable_bkcolor, m_info.control_editable_textcolor);
      label->SetCustomizeAccRole(L"spinbutton");
      row->Add(label);
      CCalendarLabelUI** slot = kind == DateTokenKind::kYear    ? &m_pYear
                                : kind == DateTokenKind::kMonth ? &m_pMonth
                                                                : &m_pDay;
      // Only the first label of each kind gets a slot, and with it updates from UpdateUI and a
      // place in the Left and Right order. m_partLabels thus holds at most three entries, in
      // display order.
      if (*slot == nullptr) {
        *slot = label;
        const CDuiString& prefix = kind == DateTokenKind::kYear    ? m_info.icon_prefix_year
                                   : kind == DateTokenKind::kMonth ? m_info.icon_prefix_month
                                                                   : m_info.icon_prefix_day;
        if (CAccProxyObject* proxy = label->GetAccProxyObject()) proxy->SetPrefixName(prefix.GetData());
        label->SetNormalTextColor(m_info.control_title_color);
        label->SetTextColor(m_info.control_title_color);
        m_partLabels.push_back(label);
      }
      continue;
    }
    auto* label = new CLabelUI();
    label->SetAutoWidth(true);
    label->SetTextStyle(kFieldTextStyle);
    label->SetText(token.GetData());
    label->SetTextColor(m_info.control_title_color);
    label->SetFont(m_info.control_title_font);
    row->Add(label);
    if (kind == DateTokenKind::kWeekday && m_pWeekday == nullptr) {
      m_pWeekday = label;
      // The token is kept because UpdateUI needs it to write the weekday in the same form, once
      // the label's text has been replaced.
      m_sWeekdayToken = token;
    }
  }
  // A hidden label that carries text for screen readers. UpdateByLabel and the popup's Announce
  // set its text and then raise an alert event on it.
  m_pAlert = new CLabelUI();
  m_pAlert->SetVisible(false);
  Add(m_pAlert);
  if (auto* proxy = static_cast<CAccLabelProxy*>(m_pAlert->GetAccProxyObject())) {
    proxy->SetLabelProxyType(CAccLabelProxy::ACC_LABEL_ALERT);
  }
  UpdateUI();
}

void CCalendarUI::UpdateUI(const CNlsTime* date) {
  // A date given while the locale's format changed is kept: the rebuilt
  // field shows it.
  if (date != nullptr) m_date = *date;
  // Rebuilding ends in a call to UpdateUI without a date, which fills the new labels, so nothing
  // is left to do here.
  if (m_pManager != nullptr && NLS::GetLongDate() != m_sLongDate) {
    ParseFormatAndInitControls();
    return;
  }
  const struct tm& value = m_date.value();
  // The values are passed on in tm counting, as FormatDatePart receives them. A part that the
  // format lacks has a null label and is skipped.
  struct Part {
    CCalendarLabelUI* label;
    int value;
  } parts[] = {{m_pYear, value.tm_year}, {m_pMonth, value.tm_mon}, {m_pDay, value.tm_mday}};
  for (const Part& part : parts) {
    if (part.label == nullptr) continue;
    part.label->SetValue(part.value);
    part.label->SetText(FormatDatePart(part.label->GetFormat(), part.value).GetData());
  }
  if (m_pWeekday != nullptr) m_pWeekday->SetText(m_date.GetWeekText(m_sWeekdayToken).GetData());
  const CDuiString longDate = m_date.GetLocalText();
  SetToolTip(longDate.GetData());
  if (CAccProxyObject* proxy = GetAccProxyObject()) proxy->SetDisplayName(longDate.GetData());
  NeedUpdate();
}

CCalendarLabelUI* CCalendarUI::FocusedPartLabel() const {
  if (m_pManager == nullptr) return nullptr;
  CControlUI* focus = m_pManager->GetFocus();
  for (CCalendarLabelUI* label : m_partLabels) {
    // Returns null when the focus is elsewhere, including on the field itself.
    if (label == focus) return label;
  }
  return nullptr;
}

bool CCalendarUI::OnCalendarEditEvent(void* param) {
  auto* event = static_cast<TEventUI*>(param);
  if (event == nullptr) return true;
  switch (event->Type) {
    case UIEVENT_KEYDOWN:
      if (event->chKey == VK_LEFT || event->chKey == VK_RIGHT) {
        CCalendarLabelUI* focused = FocusedPartLabel();
        // Left and Right work only if the format has year, month and day. The search below needs
        // no end check, because FocusedPartLabel returns labels from this same list.
        if (m_pYear != nullptr && m_pMonth != nullptr && m_pDay != nullptr && m_pManager != nullptr &&
            focused != nullptr) {
          const int count = static_cast<int>(m_partLabels.size());
          int index = 0;
          while (m_partLabels[index] != focused) ++index;
          // Moves one label on with wrap-around. With three labels, Left from index 0 gives (0 +
          // 2) % 3 = 2, and Right from index 2 gives (2 + 1) % 3 = 0.
          index = (index + (event->chKey == VK_RIGHT ? 1 : count - 1)) % count;
          m_partLabels[index]->SetFocus();
        }
        return true;
      }
      if (event->chKey == VK_UP || event->chKey == VK_DOWN) {
        if (m_pManager == nullptr || m_pManager->GetFocus() == nullptr) return true;
        if (CCalendarLabelUI* focused = FocusedPartLabel()) UpdateByLabel(focused, event->chKey == VK_UP);
        return false;
      }
      return true;
    case UIEVENT_BUTTONDOWN:
      // The label itself takes no click; the field opens its drop-down.
      DoEvent(*event);
      return false;
    case UIEVENT_SETFOCUS:
      // The label handles the event directly, which sets its focus flag and repaints it, and false
      // marks the event as dealt with. UIEVENT_KILLFOCUS takes the default path instead.
      if (event->pSender != nullptr) event->pSender->DoEvent(*event);
      return false;
    default:
      return true;
  }
}

void CCalendarUI::UpdateByLabel(CCalendarLabelUI* label, bool up) {
  int year = 0;
  int month = 0;
  int day = 0;
  m_date.GetTmYMD(year, month, day);
  const int step = up ? 1 : -1;
  if (label == m_pYear) {
    year += step;
  } else if (label == m_pMonth) {
    month += step;
  } else if (label == m_pDay) {
    day += step;
  } else {
    return;
  }
  // The check uses the raw sum, which may be a day 32 or a month 12; a step outside the bounds
  // changes nothing.
  if (!CNlsTime::DayInRange(m_start, m_end, year, month, day)) return;
  const CNlsTime date(year, month, day, true);
  int newYear = 0;
  int newMonth = 0;
  int newDay = 0;
  date.GetTmYMD(newYear, newMonth, newDay);
  UpdateUI(&date);
  // The constructor carries overflow into the next unit: day 32 of January becomes 1 February. The
  // numbers read back then differ from those asked for, so more than the focused part has changed,
  // and the whole date is announced in the field's format. A step without carry raises no alert.
  if (newYear != year || newMonth != month || newDay != day) {
    if (m_pAlert != nullptr) {
      m_pAlert->SetText(date.GetLocalTextByFormat(GetFieldFormat()).GetData());
      AccNotifyControlEvent(EVENT_SYSTEM_ALERT, m_pAlert);
    }
  }
}

}  // namespace DuiLib
