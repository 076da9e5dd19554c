// The column header of a list: CListHeaderUI ("ListHeader") lays its
// header items out side by side; each CListHeaderItemUI
// ("ListHeaderItem") is one column's caption, sends "headerclick" and,
// while draggable, resizes its column by the separator at its edge. The
// list copies the items' rectangles into its column rectangles at every
// layout, so a drag resizes the matching cells of every text element.
#pragma once

#include <windows.h>

#include "duilib/controls/control_ui.h"
#include "duilib/layouts/horizontal_layout_ui.h"

namespace DuiLib {

class CListHeaderUI : public CHorizontalLayoutUI {
 public:
  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  // Height: the fixed height, else the tallest item and at least the
  // default font height + 6; width: the sum of the items' widths.
  SIZE EstimateSize(SIZE szAvailable, bool pixels = false) override;
};

class CListHeaderItemUI : public CControlUI {
 public:
  CListHeaderItemUI();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;
  void SetEnabled(bool enable = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  SIZE EstimateSize(SIZE szAvailable, bool pixels = false) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;

  bool IsDragable() const { return m_bDragable; }
  void SetDragable(bool dragable);
  // Pixels, not scaled; negative puts the separator at the left edge.
  int GetSepWidth() const { return m_iSepWidth; }
  void SetSepWidth(int width) { m_iSepWidth = width; }
  UINT GetTextStyle() const { return m_uTextStyle; }
  void SetTextStyle(UINT style);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetTextColor(DWORD color) { m_dwTextColor = color; }
  int GetFont() const { return m_iFont; }
  void SetFont(int index) { m_iFont = index; }
  void SetGlobalFont(LPCWSTR name);
  bool IsShowHtml() const { return m_bShowHtml; }
  void SetShowHtml(bool showHtml = true);
  RECT GetTextPadding(bool pixels = false);
  void SetTextPadding(RECT rc, bool pixels = false);
  LPCWSTR GetNormalImage() const { return m_sNormalImage.GetData(); }
  void SetNormalImage(LPCWSTR image);
  LPCWSTR GetHotImage() const { return m_sHotImage.GetData(); }
  void SetHotImage(LPCWSTR image);
  LPCWSTR GetPushedImage() const { return m_sPushedImage.GetData(); }
  void SetPushedImage(LPCWSTR image);
  LPCWSTR GetFocusedImage() const { return m_sFocusedImage.GetData(); }
  void SetFocusedImage(LPCWSTR image);
  LPCWSTR GetSepImage() const { return m_sSepImage.GetData(); }
  void SetSepImage(LPCWSTR image);
  // The separator: the last separator-width pixels at the right edge, or
  // the first ones at the left edge for a negative width.
  RECT GetThumbRect() const;
  void ReLayout(UINT oldDpi, UINT newDpi) override;

 private:
  // The separator widened by 4 pixels towards the inside of the item.
  RECT GetSepZone() const;
  // Draws an image; one that fails is cleared.
  bool DrawStateImage(HDC hDC, CDuiString& image, LPCWSTR modify = nullptr);

  POINT m_ptLastMouse = {0, 0};
  int m_iFont = -1;
  UINT m_uTextStyle = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  DWORD m_dwTextColor = 0;
  bool m_bDragable = true;
  int m_iSepWidth = 4;
  RECT m_rcTextPadding = {0, 0, 0, 0};
  bool m_bShowHtml = false;
  UINT m_uButtonState = 0;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sPushedImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sSepImage;
  CDuiString m_sSepImageModify;
};

}  // namespace DuiLib
