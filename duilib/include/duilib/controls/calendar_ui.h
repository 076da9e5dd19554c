// CCalendarUI ("Calendar"): a date field shown as a row of small labels
// that follow a date format, by default the locale's long-date format. The
// arrow keys change the year, month and day; a click, or Space or Return on
// the field, opens the drop-down calendar (CCalendarWindow). A start and an
// end date limit what can be chosen. CCalendarInfo is the field's and the
// drop-down's look, every field a markup attribute.
#pragma once

#include <windows.h>

#include <vector>

#include "duilib/controls/label_ui.h"
#include "duilib/controls/nls_time.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/window/modeless_window.h"

namespace DuiLib {

class CCalendarUI;
class CCalendarWindow;

struct CCalendarInfo {
  CDuiString control_title_format;  // empty: the locale's long-date format
  DWORD control_title_color = 0xFF000000;
  int control_title_font = 1;
  DWORD control_editable_bkcolor = 0xFF1967D2;
  DWORD control_editable_textcolor = 0xFFFFFFFF;
  CDuiString window_title_format = L"yyyy MMMM";
  DWORD window_title_color = 0xFF000000;
  int window_title_font = 1;
  int week_font = 0;
  int month_font = 1;
  int daymonth_font = 1;
  DWORD week_color = 0xFF000000;
  DWORD daymonth_bkcolor_hover = 0xFFF1F3F4;
  DWORD daymonth_bkcolor_select = 0xFF1967D2;
  DWORD daymonth_textcolor = 0xFF000000;
  DWORD daymonth_textcolor_hover = 0xFF000000;
  DWORD daymonth_textcolor_select = 0xFFFFFFFF;
  DWORD daymonth_textcolor_current = 0xFFFF0000;
  DWORD day_textcolor_other = 0xFF9F9F9F;
  DWORD icon_color = 0xFF000000;
  DWORD icon_pushed_color = 0xFFFFFFFF;
  DWORD icon_disable_color = 0xFF7F7F7F;
  CDuiString day_item_tooltip_format;  // empty: the long-date format
  CDuiString icon_mode_tooltip = L"Change month";
  CDuiString icon_today_tooltip = L"Go to Today";
  CDuiString icon_prev_tooltip = L"Previous";
  CDuiString icon_next_tooltip = L"Next";
  CDuiString icon_prefix_year = L"Year";
  CDuiString icon_prefix_month = L"Month";
  CDuiString icon_prefix_day = L"Day";

  // One attribute by its name (case ignored); false for another name.
  bool SetAttribute(LPCWSTR name, LPCWSTR value);
};

class CCalendarUIObserver {
 public:
  virtual ~CCalendarUIObserver() = default;
  virtual void OnCalendarBeforeDropDown(CCalendarUI*) {}
  virtual void OnCalendarAfterCloseUp(CCalendarUI*) {}
};

// One part (year, month or day) of the shown date.
class CCalendarLabelUI : public CLabelUI {
 public:
  CCalendarLabelUI() = default;
  ~CCalendarLabelUI() override = default;

  bool IsMsgFocusControlWant(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void PaintBkColor(HDC hDC) override;
  void PaintText(HDC hDC) override;
  void PaintBorder(HDC) override {}

  void SetValue(int value) { m_nValue = value; }
  int GetValue() const { return m_nValue; }
  void SetNormalTextColor(DWORD color) { m_dwNormalTextColor = color; }
  void SetFocusedColors(DWORD background, DWORD text) {
    m_dwFocusedBkColor = background;
    m_dwFocusedTextColor = text;
  }
  void SetFormat(LPCWSTR format) { m_sFormat = format != nullptr ? format : L""; }
  const CDuiString& GetFormat() const { return m_sFormat; }

 private:
  int m_nValue = 0;
  DWORD m_dwNormalTextColor = 0xFF000000;
  DWORD m_dwFocusedBkColor = 0xFF000000;
  DWORD m_dwFocusedTextColor = 0xFFFFFFFF;
  CDuiString m_sFormat = L"%d";
};

class CCalendarUI : public CContainerUI, public IModelessWindowUIProvider {
 public:
  CCalendarUI();
  ~CCalendarUI() override;

  LPCWSTR GetClass() const override { return L"Calendar.Class"; }
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;
  bool Activate() override;
  bool IsMsgFocusControlWant(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoInit() override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void PaintBorder(HDC hDC) override;

  void OnUIInit(CModelessWindow* window, CVerticalLayoutUI* root, CDuiString& layout) override;
  void OnUIInitContent(CModelessWindow*) override {}

  bool DropDown() { return Activate(); }
  void CloseUp();
  const CNlsTime& GetDate() const { return m_date; }
  const struct tm& GetDateValue() const { return m_date.value(); }
  // Real form; false, with nothing changed, outside the range.
  bool SetDate(int year, int month, int day);
  void SetRange(const CNlsTime& start, const CNlsTime& end);
  void SetRange(const struct tm* start, const struct tm* end);
  void SetRange(int startYear, int startMonth, int startDay, int endYear, int endMonth, int endDay);
  const CNlsTime& GetStartDate() const { return m_start; }
  const CNlsTime& GetEndDate() const { return m_end; }
  CCalendarInfo& GetInfo() { return m_info; }
  void SetObserver(CCalendarUIObserver* observer) { m_pObserver = observer; }
  CCalendarUIObserver* GetObserver() const { return m_pObserver; }
  CCalendarWindow* GetDropDownWindow() const { return m_pWindow; }

  // The labels of the date parts, in format order; the weekday and alert labels.
  const std::vector<CCalendarLabelUI*>& GetPartLabels() const { return m_partLabels; }
  CCalendarLabelUI* GetYearLabel() const { return m_pYear; }
  CCalendarLabelUI* GetMonthLabel() const { return m_pMonth; }
  CCalendarLabelUI* GetDayLabel() const { return m_pDay; }
  CLabelUI* GetWeekdayLabel() const { return m_pWeekday; }
  CLabelUI* GetAlertLabel() const { return m_pAlert; }

  // Shows `date` when given (the drop-down's moves come here).
  void UpdateUI(const CNlsTime* date = nullptr);
  // The field's format: "control_title_format" or the long-date format.
  CDuiString GetFieldFormat() const;

 private:
  void ParseFormatAndInitControls();
  bool OnCalendarEditEvent(void* param);
  void UpdateByLabel(CCalendarLabelUI* label, bool up);
  CCalendarLabelUI* FocusedPartLabel() const;

  CCalendarWindow* m_pWindow = nullptr;  // owned
  CCalendarLabelUI* m_pYear = nullptr;
  CCalendarLabelUI* m_pMonth = nullptr;
  CCalendarLabelUI* m_pDay = nullptr;
  std::vector<CCalendarLabelUI*> m_partLabels;
  CLabelUI* m_pAlert = nullptr;
  CCalendarUIObserver* m_pObserver = nullptr;
  CNlsTime m_date;
  CNlsTime m_start;
  CNlsTime m_end;
  CLabelUI* m_pWeekday = nullptr;
  CDuiString m_sWeekdayToken;
  CCalendarInfo m_info;
  CDuiString m_sLongDate;
};

}  // namespace DuiLib
