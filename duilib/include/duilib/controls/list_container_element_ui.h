// CListContainerElementUI: a list or combo box row that is itself a
// container of other controls ("ListContainerElement"). It selects, hovers
// and activates as the other elements do, paints its background from the
// owner's record and, under high contrast, lends its selected text colour
// to the labels and rich edits it holds.
#pragma once

#include <windows.h>

#include "duilib/accessibility/acc_list_item_container_impl.h"
#include "duilib/container_ui.h"
#include "duilib/controls/list_interfaces.h"
#include "duilib/high_contrast.h"

namespace DuiLib {

class CListContainerElementUI : public CContainerUI,
                                public IListItemUI,
                                public IAccListItemContainerImpl,
                                public CHighContrastStateProvider {
 public:
  CListContainerElementUI();
  ~CListContainerElementUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;
  bool Activate() override;
  void SetVisible(bool visible = true) override;
  void SetEnabled(bool enable = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  CAccProxyObject* GetAccProxyObject() override;

  // IListItemUI
  int GetIndex() const override { return m_iIndex; }
  void SetIndex(int index) override { m_iIndex = index; }
  IListOwnerUI* GetOwner() override { return m_pOwner; }
  void SetOwner(CControlUI* owner) override;
  bool IsSelected() const override { return m_bSelected; }
  bool Select(bool select = true) override;
  bool IsExpanded() const override { return false; }
  bool Expand(bool expand = true) override;
  bool IsActivateSupported() const override { return m_bActivateSupported; }
  void ActivateSupport(bool support) override { m_bActivateSupported = support; }
  // The row's own controls draw its content.
  void DrawItemText(HDC /*hDC*/, const RECT& /*rcItem*/, bool /*faceMode*/ = false) override {}
  bool IsItemHovered() const override;
  void HoverItem(bool hover) override;
  bool IsSelectable() override;
  void SelectContent(tagContentSelect* /*content*/) override {}
  bool GetSelectedContent(tagSelectedContent* /*content*/) override { return false; }
  void SetItemBkColor(DWORD color) override;
  void OnSelectStatusChanged() override {}

  // IAccListItemContainerImpl: empty; an application names the row through
  // the proxy's display name.
  CDuiString GetAccDisplayName() override { return CDuiString(); }

  // CHighContrastStateProvider
  bool hcsIsSelected() override { return m_bSelected || IsItemHovered(); }
  int hcsType() override { return 0; }
  void hcsEnumAllText() override;

  void DrawItemBk(HDC hDC, const RECT& rcItem);
  void Invalidate();
  bool IsUseInComboBox();
  bool IsUseInNormalList();

 protected:
  TListInfoUI* GetInfo() { return m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr; }
  // Whether the row lends its colours to its texts now.
  bool SyncsTextColor();
  // Has every visible, enabled rich edit inside recompute its text colour.
  void ResetRichEditColors();

  int m_iIndex = -1;
  bool m_bSelected = false;
  bool m_bActivateSupported = false;
  UINT m_uButtonState = 0;
  IListOwnerUI* m_pOwner = nullptr;  // not owned
  DWORD m_dwItemBkColor = 0;
  DWORD m_dwTouchDownTick = 0;
};

}  // namespace DuiLib
