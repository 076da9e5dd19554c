// CVTableUI: a list for large data that never holds one control per data
// row. Its body (CVTableBodyUI) asks a data provider how many rows there
// are, which kind of control shows each row and what goes into it, and
// builds controls only for the rows that fit into the visible band; row
// controls are reused by class name as the view scrolls, row heights are
// measured once per row and cached, and the vertical scroll bar counts
// whole rows. The selection is kept as a data row, so it survives
// scrolling out of view and back. Markup name "VTable".
//
// Two index spaces: the data index (the provider's rows) and the view index
// (position of a row control in the body; the list's selection and the
// elements' indexes are view indexes).
//
// A row for which the provider gives no class or no control is shown by an
// empty placeholder of no height: it takes no room and cannot be selected.
#pragma once

#include <windows.h>

#include <map>

#include "duilib/controls/list_ui.h"

namespace DuiLib {

class CVTableUI;

// What a virtual table asks of the application; never owned by the table.
class IVTableDataProvider {
 public:
  // A new row control for `itemClass` (as GetItemClass gave it), or null.
  virtual CControlUI* CreateItem(CVTableUI* table, LPCWSTR itemClass) = 0;
  // The class name of the control that shows `dataIndex`, or null; it must
  // equal the GetClass of the controls CreateItem makes for it, or they are
  // never reused. The text need only stay valid during the call.
  virtual LPCWSTR GetItemClass(CVTableUI* table, int dataIndex) = 0;
  // Puts the row's data into `control`; called at every binding.
  virtual void FillItem(CVTableUI* table, CControlUI* control, int dataIndex) = 0;
  virtual int GetDataCount(CVTableUI* table) = 0;

 protected:
  ~IVTableDataProvider() = default;
};

class CVTableBodyUI : public CListBodyUI {
 public:
  explicit CVTableBodyUI(CVTableUI* table);
  ~CVTableBodyUI() override;

  // The top data index: the vertical scroll bar's position (0 without a
  // table).
  int GetTopIndex() const;
  // The highest scroll position; -1 before the first layout, 0 when all
  // rows fit.
  int GetTopLimit() const { return m_nTopLimit; }
  int GetVisibleRowCount() const { return m_nVisibleRows; }
  CVTableUI* GetTable() const { return m_pTable; }

  void ScrollToTop(int dataIndex);
  // Lays the rows out again at the current rectangle; with `force` the
  // heights are measured again and the range recomputed.
  void Relayout(bool force);
  void EnsureRowVisible(int viewIndex);
  void SelectDataRow(int dataIndex, bool takeFocus);
  void SelectPrevRow(bool takeFocus);
  void SelectNextRow(bool takeFocus);
  void PageUpSelect(bool takeFocus);
  void PageDownSelect(bool takeFocus);
  void SelectFirstRow(bool takeFocus);
  void SelectLastRow(bool takeFocus);

  void SetPos(RECT rc, bool pixels = false) override;
  void ReLayout(UINT oldDpi, UINT newDpi) override;
  void SetScrollPos(SIZE szPos, bool pixels = false) override;
  // Nothing: the position counts rows, and the selection keeps its row in
  // view by rows itself.
  void ScrollIntoView(CControlUI*) override {}
  void LineUp() override;
  void LineDown() override;
  void PageUp() override;
  void PageDown() override;
  void HomeUp() override;
  void EndDown() override;
  virtual void WheelUp();
  virtual void WheelDown();

 protected:
  friend class CVTableUI;

  // Height of the row (padding included) as bound to `control`; cached per
  // data index.
  int MeasureRow(int dataIndex, CControlUI* control, SIZE available);
  // Finds the last page: the top limit, the visible rows and the overflow.
  void CalcScrollRange(SIZE available);
  // Binds and places the rows from `top`, the first cut by `offset`.
  void LayoutRows(int top, RECT rc, int offset);
  // The control for `dataIndex`: a spare of its class, else a new one;
  // `fromBack` searches the spares from the last one.
  CControlUI* TakeRowControl(int dataIndex, CStdPtrArray& spares, bool fromBack);
  void SetTopIndex(int index);

  CVTableUI* m_pTable;  // not owned
  int m_nVisibleRows = 0;
  bool m_bPartialPage = false;
  int m_nOverflow = 0;
  int m_nTopLimit = -1;
  bool m_bForceRemeasure = false;
  int m_nPendingPageDown = 0;
  std::map<int, int> m_heights;  // data index -> measured height, pixels
};

class CVTableUI : public CListUI {
 public:
  CVTableUI();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;

  void Init() override;
  void DoEvent(TEventUI& event) override;
  void EnsureVisible(int viewIndex) override;
  bool SelectItem(int viewIndex, bool takeFocus = false, bool byKeyboard = false) override;

  void SetDataProvider(IVTableDataProvider* provider) { m_pDataProvider = provider; }
  IVTableDataProvider* GetDataProvider() const { return m_pDataProvider; }
  int GetDataIndex() const { return m_nDataIndex; }
  // The data index clamped to the rows; -1 without rows.
  int GetValidDataIndex();
  // Lays out again with fresh measuring: call after the data changed.
  void Update();
  // Selects a data row; with `scrollTo` it is brought to the top when not
  // in view, else it is selected whenever it scrolls into view.
  void SelectItemByDataIndex(int dataIndex, bool scrollTo);
  // The key handling of DoEvent without the focus test.
  void OnKeyEvent(int key);
  CVTableBodyUI* GetBody() const { return m_pVBody; }

 protected:
  friend class CVTableBodyUI;

  CControlUI* dpCreateItem(LPCWSTR itemClass);
  LPCWSTR dpGetItemClass(int dataIndex);
  void dpFillItem(CControlUI* control, int dataIndex);
  int dpGetDataCount();

  int GetViewIndex(int dataIndex) const;
  void UpdateDataIndex();
  void ReSelectItem();
  void SelectItemDirect(int viewIndex);
  bool HandleKey(int key);

  CVTableBodyUI* m_pVBody = nullptr;  // owned as a child
  int m_nDataIndex = -1;
  IVTableDataProvider* m_pDataProvider = nullptr;
};

}  // namespace DuiLib
