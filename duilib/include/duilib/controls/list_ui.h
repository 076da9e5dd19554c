// CListUI: the toolkit's list box ("List"). Its two children of its own are
// a column header (CListHeaderUI) and a body (CListBodyUI) whose children,
// the list elements, are the list's items. The list keeps the single
// selection (notification "itemselect" with the new and the previous
// index), moves it by click, keys and wheel, scrolls the selection into
// view, sorts, and owns the appearance record its elements paint from.
//
// CListBodyUI: the vertical layout that places the elements, sizes them to
// the header's width, and reports its layouts ("listupdated") and vertical
// scrolls ("listscroll").
#pragma once

#include <windows.h>

#include "duilib/controls/list_interfaces.h"
#include "duilib/layouts/vertical_layout_ui.h"

namespace DuiLib {

class CListHeaderUI;
class CListUI;

// Compares two elements for sorting: negative, 0 or positive.
using PULVCompareFunc = int(CALLBACK*)(UINT_PTR first, UINT_PTR second, UINT_PTR data);

class CListBodyUI : public CVerticalLayoutUI {
 public:
  // Kinds of the last change of the items, reported by "listupdated".
  enum ChangeKind { kNoChange = 0, kAdded = 1, kRemoved = 2, kAllRemoved = 3 };

  explicit CListBodyUI(CListUI* owner);

  bool Add(CControlUI* control) override;
  bool AddAt(CControlUI* control, int index) override;
  bool Remove(CControlUI* control) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;
  void SetPos(RECT rc, bool pixels = false) override;
  void SetScrollPos(SIZE szPos, bool pixels = false) override;
  void DoEvent(TEventUI& event) override;

  // 0 for a null function; else sorts, renumbers and deselects every
  // element, clears the list's selection and gives 1.
  int SortItems(PULVCompareFunc compare, UINT_PTR data);
  // The same for the items first..last; 0 for a range outside the items.
  int SortPartItems(PULVCompareFunc compare, UINT_PTR data, int first, int last);

 protected:
  // Copies the header items' rectangles, shifted by the horizontal scroll
  // position, into the list's column rectangles.
  void LayoutColumns(int dx);
  void SortRange(int first, int last);

  CListUI* m_pOwner;  // not owned
  PULVCompareFunc m_pCompareFunc = nullptr;
  UINT_PTR m_compareData = 0;
  int m_nPendingChange = kNoChange;
};

class CListUI : public CVerticalLayoutUI, public IListUI {
 public:
  // With `createBody` false a derived class supplies the body.
  explicit CListUI(bool createBody = true);
  ~CListUI() override;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;

  // Items: elements go to the body, a header or header items to the header.
  CControlUI* GetItemAt(int index) const override;
  int GetItemIndex(CControlUI* control) const override;
  bool SetItemIndex(CControlUI* control, int index) override;
  int GetCount() const override;
  bool Add(CControlUI* control) override;
  bool AddAt(CControlUI* control, int index) override;
  bool Remove(CControlUI* control) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;

  // IListOwnerUI / IListUI
  TListInfoUI* GetListInfo() override { return &m_ListInfo; }
  int GetCurSel() const override { return m_iCurSel; }
  bool SelectItem(int index, bool takeFocus = false, bool byKeyboard = false) override;
  void DoEvent(TEventUI& event) override;
  void OnHoverItemChanged(int /*index*/) override {}
  CListHeaderUI* GetHeader() const override { return m_pHeader; }
  CContainerUI* GetList() const override;
  IListCallbackUI* GetTextCallback() const override { return m_pCallback; }
  void SetTextCallback(IListCallbackUI* callback) override { m_pCallback = callback; }
  bool ExpandItem(int index, bool expand = true) override;
  int GetExpandedItem() const override { return m_iExpandedItem; }

  bool SelectItemWithFlags(int index, const TSelectItemFlags* flags);
  bool IsLatestSelectByKeyboard() const { return m_bLatestSelectByKeyboard; }
  int GetNextItem(int index, bool forward, bool loop) override;
  void SetMultiExpanding(bool multiExpandable) { m_ListInfo.bMultiExpandable = multiExpandable; }
  void SetScrollSelect(bool scrollSelect) { m_bScrollSelect = scrollSelect; }
  bool GetScrollSelect() const { return m_bScrollSelect; }

  // Scrolling, forwarded to the body.
  SIZE GetScrollPos(bool pixels = false) const override;
  SIZE GetScrollRange(bool pixels = false) const override;
  void SetScrollPos(SIZE szPos, bool pixels = false) override;
  void LineUp() override;
  void LineDown() override;
  void PageUp() override;
  void PageDown() override;
  void HomeUp() override;
  void EndDown() override;
  void LineLeft() override;
  void LineRight() override;
  void PageLeft() override;
  void PageRight() override;
  void HomeLeft() override;
  void EndRight() override;
  void EnableScrollBar(bool enableVertical = true, bool enableHorizontal = false) override;
  CScrollBarUI* GetVerticalScrollBar() const override;
  CScrollBarUI* GetHorizontalScrollBar() const override;
  void SetVScrollBarFloat(bool isFloat) override;
  void ShowVScrollBar(bool show) override;
  void SetIsTouchMode(bool touchMode) override;
  bool IsTouchMode() override;
  void SetIsTouchScrollEnabled(bool enable) override;
  bool IsTouchScrollEnabled() override;
  int GetChildPadding(bool pixels = false) override;
  void SetChildPadding(int padding, bool pixels = false) override;

  // Logical units; 0 scrolls lines by the body's own step.
  void SetItemHeight(int height) { m_nItemHeight = height; }
  int GetItemHeight() const { return m_nItemHeight; }
  // Scrolls the item into view; nothing while the list has no selection.
  virtual void EnsureVisible(int index);
  // Scrolls the item into view whatever the selection.
  void EnsureVisibleEx(int index);
  void Scroll(int dx, int dy);
  // The first and last items the body shows, -1 when none.
  void GetVisibleItemsRange(int& first, int& last);

  void SetPos(RECT rc, bool pixels = false) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  CAccProxyObject* GetAccProxyObject() override;
  void NotifyGotAccFocus() override;

  // Sorting, forwarded to the body; 0 without one.
  int SortItems(PULVCompareFunc compare, UINT_PTR data);
  int SortPartItems(PULVCompareFunc compare, UINT_PTR data, int first, int last);

  // Appearance of the elements.
  void SetItemFont(int index);
  void SetItemTextStyle(UINT style);
  void SetItemTextPadding(RECT rc);
  RECT GetItemTextPadding() const { return m_ListInfo.rcTextPadding; }
  void SetItemTextColor(DWORD color);
  DWORD GetItemTextColor() const { return m_ListInfo.dwTextColor; }
  void SetItemBkColor(DWORD color);
  DWORD GetItemBkColor() const { return m_ListInfo.dwBkColor; }
  void SetItemBkImage(LPCWSTR image);
  LPCWSTR GetItemBkImage() const { return m_ListInfo.sBkImage.GetData(); }
  void SetAlternateBk(bool alternate);
  bool IsAlternateBk() const { return m_ListInfo.bAlternateBk; }
  void SetSelectedItemTextColor(DWORD color);
  DWORD GetSelectedItemTextColor() const { return m_ListInfo.dwSelectedTextColor; }
  void SetSelectedItemBkColor(DWORD color);
  DWORD GetSelectedItemBkColor() const { return m_ListInfo.dwSelectedBkColor; }
  void SetSelectedItemImage(LPCWSTR image);
  LPCWSTR GetSelectedItemImage() const { return m_ListInfo.sSelectedImage.GetData(); }
  void SetHotItemTextColor(DWORD color);
  DWORD GetHotItemTextColor() const { return m_ListInfo.dwHotTextColor; }
  void SetHotItemBkColor(DWORD color);
  DWORD GetHotItemBkColor() const { return m_ListInfo.dwHotBkColor; }
  void SetHotItemImage(LPCWSTR image);
  LPCWSTR GetHotItemImage() const { return m_ListInfo.sHotImage.GetData(); }
  void SetDisabledItemTextColor(DWORD color);
  DWORD GetDisabledItemTextColor() const { return m_ListInfo.dwDisabledTextColor; }
  void SetDisabledItemBkColor(DWORD color);
  DWORD GetDisabledItemBkColor() const { return m_ListInfo.dwDisabledBkColor; }
  void SetDisabledItemImage(LPCWSTR image);
  LPCWSTR GetDisabledItemImage() const { return m_ListInfo.sDisabledImage.GetData(); }
  void SetItemLineColor(DWORD color);
  DWORD GetItemLineColor() const { return m_ListInfo.dwLineColor; }
  void SetItemShowHtml(bool showHtml = true);
  bool IsItemShowHtml() const { return m_ListInfo.bShowHtml; }
  void SetHCMItemBkStyle(LIST_HCM_BK_STYLE style) { m_ListInfo.eHCMBkStyle = style; }
  LIST_HCM_BK_STYLE GetHCMItemBkStyle() const { return m_ListInfo.eHCMBkStyle; }
  bool IsUseInComboBox() const { return m_ListInfo.nUsage == kListUsageCombo; }
  bool IsUseInNormalList() const { return m_ListInfo.nUsage == kListUsageList; }

 protected:
  // Renumbers the body's items from `first` on.
  void RenumberFrom(int first);
  // The band of the body that shows items: its rectangle less the inset
  // and a visible horizontal scroll bar.
  RECT GetVisibleBand() const;
  void ScrollItemIntoView(int index);
  // Lays the header items out as columns, shifted left by the body's
  // horizontal scroll position, into the record.
  void LayoutColumns();
  friend class CListBodyUI;

  bool m_bScrollSelect = false;
  int m_iCurSel = -1;
  int m_iExpandedItem = -1;
  IListCallbackUI* m_pCallback = nullptr;  // not owned
  CListBodyUI* m_pList = nullptr;          // a child
  CListHeaderUI* m_pHeader = nullptr;      // a child
  TListInfoUI m_ListInfo;
  int m_nItemHeight = 0;  // logical units
  bool m_bLatestSelectByKeyboard = false;
  int m_nFirstVisibleGuess = 0;
};

}  // namespace DuiLib
