// CCalendarWindow: the drop-down of the date field: a pop-up with a title
// that switches between a grid of days and a grid of months, previous, next
// and today buttons and the weekday headings. Every move in it changes the
// field's date at once. Its cells, buttons and shadow are the classes below.
#pragma once

#include <windows.h>

#include <ctime>

#include "duilib/controls/button_ui.h"
#include "duilib/controls/calendar_ui.h"
#include "duilib/layouts/tile_layout_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "duilib/window/modeless_window.h"

namespace DuiLib {

class CFocusUI;
class CTabLayoutUI;

// One cell of the day or month grid.
class CDayOrMonthItemUI : public CTileItemUI {
 public:
  CDayOrMonthItemUI(CCalendarUI* calendar, bool monthItem);
  ~CDayOrMonthItemUI() override = default;

  LPVOID GetInterface(LPCWSTR name) override;
  bool Activate() override;
  void DoInit() override;
  void DoEvent(TEventUI& event) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  bool IsTileItemSelectable() override { return !m_bOutOfRange; }
  CAccProxyObject* GetAccProxyObject() override;

  // Only while neither selected nor out of range.
  void SetHot(bool hot);
  bool IsHot() const { return m_bHot; }
  bool IsMonthItem() const { return m_bMonthItem; }
  void SetThisMonth(bool thisMonth);
  bool IsThisMonth() const { return m_bThisMonth; }
  void SetToday(bool today);
  bool IsToday() const { return m_bToday; }
  void SetOutOfRange(bool outOfRange) { m_bOutOfRange = outOfRange; }
  bool IsOutOfRange() const { return m_bOutOfRange; }

 private:
  bool m_bHot = false;
  bool m_bMonthItem;
  bool m_bThisMonth = false;
  bool m_bToday = false;
  bool m_bOutOfRange = false;
  CCalendarUI* m_pCalendar;  // not owned
};

// One weekday heading.
class CWeekItemUI : public CTileItemUI {
 public:
  CWeekItemUI(int font, DWORD color) : m_nFont(font), m_dwColor(color) {}
  ~CWeekItemUI() override = default;
  void DoInit() override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  CAccProxyObject* GetAccProxyObject() override;

 private:
  int m_nFont;
  DWORD m_dwColor;
};

// A button that asks its OnPaintIcon subscribers to draw in place of its text.
class CCalendarButtonUI : public CButtonUI {
 public:
  ~CCalendarButtonUI() override = default;
  void PaintText(HDC hDC) override;
  CEventSource OnPaintIcon;  // the parameter is the HDC
};

// A vertical layout drawn as a white rounded panel with a soft shadow.
class CShadowVerticalLayoutUI : public CVerticalLayoutUI {
 public:
  ~CShadowVerticalLayoutUI() override = default;
  void PaintBkImage(HDC hDC) override;
};

class CCalendarWindow : public CModelessWindow {
 public:
  enum Mode { kModeDays = 0, kModeMonths = 1 };

  explicit CCalendarWindow(CCalendarUI* calendar);
  ~CCalendarWindow() override;

  void WindowInit(HWND owner, IModelessWindowUIProvider* provider);
  void ShowAt(int x, int y);
  void DestroyPopup();

  void OnNotify(TNotifyUI& msg) override;
  void HideModeless() override;
  void DoKeyMessage(int) override {}
  bool ForwardKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void HideOverall() override;
  SIZE EstimateSize() override { return SIZE{300, 330}; }
  void HandleMouseMessage(int message, int x, int y) override;
  CControlUI* CreateControl(LPCWSTR className) override;

  // The drop-down layout markup that the calendar builds into the root.
  static const wchar_t* GetLayoutXml();

  void ShowDate(int tmYear, int tmMonth, int day, bool initial);
  void SwitchMode(int mode);
  int GetMode() const { return m_nMode; }
  const struct tm& GetShownDate() const { return m_shown; }
  CTileLayoutUI* GetDayLayout() const { return m_pDayLayout; }
  CTileLayoutUI* GetMonthLayout() const { return m_pMonthLayout; }
  CTileLayoutUI* GetWeekLayout() const { return m_pWeekLayout; }
  CButtonUI* GetTitleButton() const { return m_pTitle; }
  CButtonUI* GetPrevButton() const { return m_pPrev; }
  CButtonUI* GetNextButton() const { return m_pNext; }
  CButtonUI* GetTodayButton() const { return m_pToday; }
  CVerticalLayoutUI* GetRoot() const { return m_pRoot; }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hwnd) override;
  const wchar_t* GetWindowClassName() const override { return L"WCN_CalendarWnd"; }

 private:
  void OnWindowCreate();
  void InitDropDownControls();
  void UpdateMonthItems(int tmYear);
  void UpdateNavigateButtons();
  void OnDayItemSelect(int index);
  bool OnDayLayoutEvent(void* param);
  bool OnPaintButtonIcon(void* param);
  void SelectProgrammatically(CTileLayoutUI* layout, int index);
  void Announce(const CDuiString& text);

  CCalendarUI* m_pCalendar;  // not owned
  CVerticalLayoutUI* m_pRoot = nullptr;
  CButtonUI* m_pTitle = nullptr;
  CCalendarButtonUI* m_pPrev = nullptr;
  CCalendarButtonUI* m_pNext = nullptr;
  CCalendarButtonUI* m_pToday = nullptr;
  CTileLayoutUI* m_pWeekLayout = nullptr;
  CTileLayoutUI* m_pDayLayout = nullptr;
  CTileLayoutUI* m_pMonthLayout = nullptr;
  CTabLayoutUI* m_pTab = nullptr;
  CFocusUI* m_pFocusFrame = nullptr;
  struct tm m_shown = {};
  int m_nMode = kModeDays;
  int m_nFirstDayIndex = 0;
  int m_nLastDayIndex = 0;
  bool m_bProgrammatic = false;
};

}  // namespace DuiLib
