// CSearchResultsWnd: the drop-down list of the people that match what the
// user types into the person picker. It never takes activation or focus:
// the picker's edit keeps the keyboard and hands the popup Enter and the
// arrow keys (OnNavigationKey). Choosing a row (a press, a double click or
// Enter) reports the row's e-mail address to the results sink. A soft
// shadow follows the popup (CShadowImpl).
//
// Rows (CSearchedItem, layout 502 inside layout 501's list
// "list_searched_public_groups") are made once and reused: surplus rows are
// hidden, never destroyed.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "brm/text/cstring.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/list_container_element_ui.h"
#include "duilib/controls/list_ui.h"
#include "meetplanner/records/person_entry.h"
#include "meetplanner/windows/shadow_frame.h"
#include "meetplanner/windows/window_base.h"

class CBuddySelectBoxUI;

class ISearchResultsWndSink {
 public:
  virtual void OnSearchResultChosen(const Brm::CStringT<wchar_t>& email, CBuddySelectBoxUI* owner) = 0;
  // Fills `entry` for `email`; leaves it as it was for an unknown address.
  virtual void GetSearchResultEntry(const Brm::CStringT<wchar_t>& email, PersonEntry& entry) = 0;
  virtual ~ISearchResultsWndSink() = default;
};

class ISearchedItemSink {
 public:
  virtual void OnSearchedItemChosen(const Brm::CStringT<wchar_t>& email) = 0;

 protected:
  ~ISearchedItemSink() = default;
};

class CSearchedItem : public DuiLib::CListContainerElementUI {
 public:
  static constexpr int kRowHeight = 36;            // logical units, the least a row takes
  static constexpr int kRowSpace = 4;              // logical units above and below a text of lines
  static constexpr DWORD kTextColor = 0xFF666666;  // the row text
  static constexpr DWORD kSelectedColor = 0xFFD5EDFF;

  CSearchedItem(DuiLib::CPaintManagerUI* manager, DuiLib::IDialogBuilderCallback* callback,
                ISearchedItemSink* sink);

  void SetEmail(const Brm::CStringT<wchar_t>& email) { email_ = email; }
  const Brm::CStringT<wchar_t>& GetEmail() const { return email_; }
  void SetDisplayName(const Brm::CStringT<wchar_t>& name) { displayName_ = name; }
  const Brm::CStringT<wchar_t>& GetDisplayName() const { return displayName_; }
  // The name, then the address in angle brackets when it differs.
  void RefreshLabel();
  void RefreshBackground();
  // The row as tall as its text needs at `textWidth` (logical units, the
  // room beside the row's inset): a long name and address wrap onto
  // further lines, never under the next row.
  void FitHeightTo(int textWidth);

  void DoInit() override;
  void DoEvent(DuiLib::TEventUI& event) override;
  bool Activate() override;
  bool Select(bool select = true) override;
  DuiLib::CDuiString GetAccDisplayName() override;

 private:
  Brm::CStringT<wchar_t> email_;
  Brm::CStringT<wchar_t> displayName_;
  DuiLib::CControlUI* itemPanel_ = nullptr;
  DuiLib::CLabelUI* nameLabel_ = nullptr;
  DuiLib::CControlUI* extraIcon_ = nullptr;
  ISearchedItemSink* sink_ = nullptr;  // the popup; not owned
};

class CSearchResultsWnd : public CKUIWindowBaseImpl, public ISearchedItemSink, public CShadowImpl {
 public:
  static constexpr int kShadowMargin = 3;  // logical units on each side
  static constexpr int kMaxShownRows = 1000;

  CSearchResultsWnd() = default;
  ~CSearchResultsWnd() override;

  void SetResultsSink(ISearchResultsWndSink* sink) { sink_ = sink; }
  void SetOwnerControl(CBuddySelectBoxUI* owner) { owner_ = owner; }
  // Fills the rows with `emails` (nothing for an empty list) and selects
  // the first selectable row, or the first at or after the current one.
  void SetResults(const std::vector<Brm::CStringT<wchar_t>>& emails, bool selectFirst);
  void SetMaxVisibleRows(int rows) { maxVisibleRows_ = rows; }
  // Places the popup, as wide as `box` (the picker on the screen, logical
  // units) with its shadow, `gap` (logical) below it where its rows fit
  // inside the work area of the box's monitor, else above it where they
  // fit there, else on the side with more room, as tall as that room (its
  // rows scroll); shifted sideways into the work area. Shown without
  // activating it.
  void ShowAlong(const RECT& box, int gap);
  // Up and Down move the selection (wrapping), Enter chooses the row.
  void OnNavigationKey(UINT key);
  // Logical units: the visible rows, up to the row limit, at the heights
  // the last placing gave them.
  int ContentHeight() const;
  DuiLib::CListUI* GetResultsList() const { return list_; }

  void OnSearchedItemChosen(const Brm::CStringT<wchar_t>& email) override;
  void GetShadowImage(std::wstring& image, RECT& corners, RECT& margins) override;

 protected:
  const wchar_t* GetWindowClassName() const override { return L"KPSearchResultsClass"; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual UINT GetSkinId() const { return 501; }
  virtual void OnLayoutBuilt();

 private:
  DuiLib::CListUI* list_ = nullptr;  // not owned
  ISearchResultsWndSink* sink_ = nullptr;
  CBuddySelectBoxUI* owner_ = nullptr;
  int width_ = 0;
  int maxVisibleRows_ = 0;
  int usedRows_ = 0;
};
