// CListContainerElementUI: a list or combo box row that is itself a
// container of other controls ("ListContainerElement"). It selects, hovers
// and activates as the other elements do, paints its background from the
// owner's record and, under high contrast, lends its selected text colour
// to the labels and rich edits it holds.
#pragma once

#include <windows.h>

#include "duilib/accessibility/acc_list_item_container_impl.h"
#include "duilib/controls/list_interfaces.h"
#include "duilib/controls/list_item_base_ui.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/layouts/container_ui.h"

namespace DuiLib {

extern template class CListItemBaseUI<CContainerUI>;

class CListContainerElementUI : public CListItemBaseUI<CContainerUI>,
                                public IAccListItemContainerImpl,
                                public CHighContrastStateProvider {
 public:
  CListContainerElementUI();
  ~CListContainerElementUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  CAccProxyObject* GetAccProxyObject() override;

  // IListItemUI
  bool Select(bool select = true) override;
  // The row's own controls draw its content.
  void DrawItemText(HDC /*hDC*/, const RECT& /*rcItem*/, bool /*faceMode*/ = false) override {}
  void HoverItem(bool hover) override;

  // IAccListItemContainerImpl: empty; an application names the row through
  // the proxy's display name.
  CDuiString GetAccDisplayName() override { return CDuiString(); }

  // CHighContrastStateProvider
  bool hcsIsSelected() override { return m_bSelected || IsItemHovered(); }
  int hcsType() override { return 0; }
  void hcsEnumAllText() override;

  void DrawItemBk(HDC hDC, const RECT& rcItem);

 protected:
  // Whether the row lends its colours to its texts now.
  bool SyncsTextColor();
  // Has every visible, enabled rich edit inside recompute its text colour.
  void ResetRichEditColors();

  DWORD m_dwTouchDownTick = 0;
};

}  // namespace DuiLib
