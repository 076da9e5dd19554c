// CTileLayoutUI: places its children in a grid of equal columns, with
// keyboard selection of its tile items. CTileItemUI: a selectable tile.
#pragma once

#include <windows.h>

#include "duilib/accessibility/acc_list_item_container_impl.h"
#include "duilib/layouts/container_ui.h"

namespace DuiLib {

class CTileItemUI;

class CTileLayoutUI : public CContainerUI {
 public:
  CTileLayoutUI() = default;
  ~CTileLayoutUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;
  CAccProxyObject* GetAccProxyObject() override;
  // The selected tile when it can be selected, else the layout.
  void NotifyGotAccFocus() override;

  void SetPos(RECT rc, bool pixels = false) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void DoEvent(TEventUI& event) override;
  // While focused: the focus frame round the selected tile, else round the layout.
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void ReLayout(UINT oldDpi, UINT newDpi) override;
  void ReLayoutSelf(UINT oldDpi, UINT newDpi) override;

  bool AddAt(CControlUI* control, int index) override;
  bool Remove(CControlUI* control) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;

  SIZE GetItemSize(bool pixels = false);
  void SetItemSize(SIZE size, bool pixels = false);
  int GetColumns() const;
  void SetColumns(int cols);

  int GetCurSel() const { return m_iCurSel; }
  bool SelectTileItem(CTileItemUI* item);
  // Scrolls so that the child at `index` lies inside the content area.
  void EnsureVisible(int index);
  // The next selectable item from `start` for an arrow key; `start` when none.
  int GetNextSelectableItem(int start, UINT key);
  bool CheckIsItemIndexSelectable(int index);

 protected:
  SIZE m_szItem = {0, 0};
  int m_nColumns = 1;
  int m_iCurSel = -1;
};

class CTileItemUI : public CContainerUI, public IAccListItemContainerImpl {
 public:
  CTileItemUI() = default;
  ~CTileItemUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  CAccProxyObject* GetAccProxyObject() override;

  virtual bool IsTileItemSelected() { return m_bSelected; }
  virtual bool SelectTileItem(bool select);
  virtual bool IsTileItemSelectable() { return IsVisible() && IsEnabled(); }
  CDuiString GetAccDisplayName() override { return CDuiString(); }

 protected:
  bool m_bSelected = false;
};

}  // namespace DuiLib
