// CComboUI: a drop-down list. Its children are list elements that it never
// shows in place: the closed face paints the selected element's text (or
// the edit part of an editable combo), and activating it lends the elements
// to a drop-down window and runs a message loop of its own until that
// window closes. Markup name "Combo".
//
// Lifetime: the drop-down window exists only while Activate runs. When the
// combo is destroyed while its drop-down is open (the owner window closed,
// or a handler removed it), the drop-down is closed first and Activate
// returns without touching the freed combo.
#pragma once

#include <windows.h>

#include "duilib/controls/list_interfaces.h"
#include "duilib/layouts/container_ui.h"

namespace DuiLib {

class CComboWnd;
class CRichEditUI;

class CComboUI : public CContainerUI, public IListOwnerUI {
 public:
  // Timer that opens (or refits) the drop-down after typing.
  static constexpr UINT kDropDownTimerId = 600;

  CComboUI();
  ~CComboUI() override;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;

  // Items: each first closes an open drop-down.
  bool Add(CControlUI* control) override;
  bool AddAt(CControlUI* control, int index) override;
  bool Remove(CControlUI* control) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;
  bool SetItemIndex(CControlUI* control, int index) override;

  // IListOwnerUI.
  TListInfoUI* GetListInfo() override;
  int GetCurSel() const override;
  // Closes the drop-down (unless auto-complete is on) and selects; focus and
  // keyboard flags are ignored.
  bool SelectItem(int index, bool takeFocus = false, bool byKeyboard = false) override;
  void DoEvent(TEventUI& event) override;
  void OnHoverItemChanged(int index) override;

  // Selects `index` (an index past the end is the last item; negative
  // clears the selection and the text), sends "itemselect"; false for an
  // empty combo or an item that is disabled or no list element.
  bool UpdateSelectItem(int index);
  // Shows the items from `start` whose lower-case text contains `text` and
  // hides the others; with `select`, selects the first one that begins with
  // it. True when an item begins with it.
  bool SelectString(int start, LPCWSTR text, bool select);
  // The first item whose text equals `text`; the current selection when none.
  int GetSelByText(LPCWSTR text);
  CDuiString GetText() const override;
  void SetText(LPCWSTR text) override;

  void SetEditable(bool editable);
  bool IsEditable() const { return m_bEditable; }
  void SetAutoComplete(bool autoComplete) { m_bAutoComplete = autoComplete; }
  bool IsAutoComplete() const { return m_bAutoComplete; }
  CRichEditUI* GetEdit() const { return m_pEdit; }

  void SetCurHover(int index);
  void ClearCurHover();
  int GetCurHover() const { return m_iCurHover; }

  // Drop-down. Activate opens it and returns when it has closed.
  bool Activate() override;
  void ExitDropList();
  bool IsDropdownShowing() const;
  // The drop-down's window handle, null while closed.
  HWND GetComboWnd() const;
  // Called by the drop-down window when it is destroyed.
  void OnExitDropList();
  SIZE GetDropBoxSize(bool pixels = false);
  void SetDropBoxSize(SIZE size, bool pixels = false);
  CDuiString GetDropBoxAttributeList() const { return m_sDropBoxAttributes; }
  void SetDropBoxAttributeList(LPCWSTR list);

  // Appearance.
  RECT GetTextPadding(bool pixels = false);
  void SetTextPadding(RECT rc, bool pixels = false);
  RECT GetItemTextPadding(bool pixels = false);
  void SetItemTextPadding(RECT rc, bool pixels = false);
  LPCWSTR GetNormalImage() const { return m_sNormalImage.GetData(); }
  void SetNormalImage(LPCWSTR image);
  LPCWSTR GetHotImage() const { return m_sHotImage.GetData(); }
  void SetHotImage(LPCWSTR image);
  LPCWSTR GetPushedImage() const { return m_sPushedImage.GetData(); }
  void SetPushedImage(LPCWSTR image);
  LPCWSTR GetFocusedImage() const { return m_sFocusedImage.GetData(); }
  void SetFocusedImage(LPCWSTR image);
  LPCWSTR GetDisabledImage() const { return m_sDisabledImage.GetData(); }
  void SetDisabledImage(LPCWSTR image);
  void SetItemFont(int index);
  void SetGlobalItemFont(LPCWSTR name);
  void SetItemTextStyle(UINT style);
  void SetItemTextColor(DWORD color);
  DWORD GetItemTextColor() const { return m_ListInfo.dwTextColor; }
  void SetItemBkColor(DWORD color) { m_ListInfo.dwBkColor = color; }
  DWORD GetItemBkColor() const { return m_ListInfo.dwBkColor; }
  void SetItemBkImage(LPCWSTR image) { m_ListInfo.sBkImage = image; }
  LPCWSTR GetItemBkImage() const { return m_ListInfo.sBkImage.GetData(); }
  void SetAlternateBk(bool alternate) { m_ListInfo.bAlternateBk = alternate; }
  bool IsAlternateBk() const { return m_ListInfo.bAlternateBk; }
  void SetSelectedItemTextColor(DWORD color) { m_ListInfo.dwSelectedTextColor = color; }
  DWORD GetSelectedItemTextColor() const { return m_ListInfo.dwSelectedTextColor; }
  void SetSelectedItemBkColor(DWORD color) { m_ListInfo.dwSelectedBkColor = color; }
  DWORD GetSelectedItemBkColor() const { return m_ListInfo.dwSelectedBkColor; }
  void SetSelectedItemImage(LPCWSTR image) { m_ListInfo.sSelectedImage = image; }
  LPCWSTR GetSelectedItemImage() const { return m_ListInfo.sSelectedImage.GetData(); }
  void SetHotItemTextColor(DWORD color) { m_ListInfo.dwHotTextColor = color; }
  DWORD GetHotItemTextColor() const { return m_ListInfo.dwHotTextColor; }
  void SetHotItemBkColor(DWORD color) { m_ListInfo.dwHotBkColor = color; }
  DWORD GetHotItemBkColor() const { return m_ListInfo.dwHotBkColor; }
  void SetHotItemImage(LPCWSTR image) { m_ListInfo.sHotImage = image; }
  LPCWSTR GetHotItemImage() const { return m_ListInfo.sHotImage.GetData(); }
  void SetDisabledItemTextColor(DWORD color) { m_ListInfo.dwDisabledTextColor = color; }
  DWORD GetDisabledItemTextColor() const { return m_ListInfo.dwDisabledTextColor; }
  void SetDisabledItemBkColor(DWORD color) { m_ListInfo.dwDisabledBkColor = color; }
  DWORD GetDisabledItemBkColor() const { return m_ListInfo.dwDisabledBkColor; }
  void SetDisabledItemImage(LPCWSTR image) { m_ListInfo.sDisabledImage = image; }
  LPCWSTR GetDisabledItemImage() const { return m_ListInfo.sDisabledImage.GetData(); }
  void SetItemLineColor(DWORD color) { m_ListInfo.dwLineColor = color; }
  DWORD GetItemLineColor() const { return m_ListInfo.dwLineColor; }
  void SetItemShowHtml(bool showHtml);
  bool IsItemShowHtml() const { return m_ListInfo.bShowHtml; }

  // CControlUI.
  void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
  bool AttachToManager(CPaintManagerUI* manager, CControlUI* parent) override;
  bool DetachFromManager() override;
  void SetInternVisible(bool visible = true) override;
  void SetEnabled(bool enable = true) override;
  bool IsFocused() const override;
  CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) override;
  void DoInit() override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  SIZE EstimateSize(SIZE szAvailable, bool pixels = false) override;
  void SetPos(RECT rc, bool pixels = false) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;
  void PaintBorder(HDC hDC) override;
  bool NeedShowFloatingLabel() override;
  int GetFloatingLabelPadding() override { return m_rcTextPadding.left; }
  CAccProxyObject* GetAccProxyObject() override;
  void ReLayout(UINT oldDpi, UINT newDpi) override;
  void ReLayoutSelf(UINT oldDpi, UINT newDpi) override;

 protected:
  // Every event of the edit part, before the edit handles it.
  bool OnEditEvent(void* param);
  // Filters the items by the text typed so far and completes it.
  void OnEditUpdate(bool select);
  // An editable combo without items needs no arrow.
  bool IsArrowNeeded() const { return !(m_bEditable && GetCount() == 0); }
  // The drop-down's state image of one state: the empty-state one while
  // the arrow is not needed and it is set, else the ordinary one.
  CDuiString* ChooseStateImage(CDuiString& normal, CDuiString& empty);
  bool DrawStateImage(HDC hDC, CDuiString& image);
  // Closes an open drop-down at once (before an item may be freed).
  void CloseDropListNow();

  void PaintDropdownArrow(HDC hDC, RECT rc, DWORD color);

  CComboWnd* m_pWindow = nullptr;  // exists only while the drop-down is open
  CRichEditUI* m_pEdit = nullptr;  // owned; no item
  int m_iCurHover = -1;
  bool m_bEditable = false;
  bool m_bAutoComplete = false;
  int m_iCurSel = -1;
  RECT m_rcTextPadding = {0, 0, 0, 0};
  CDuiString m_sDropBoxAttributes;
  SIZE m_szDropBox = {0, 150};
  UINT m_uButtonState = 0;
  bool m_bFaceAlign = false;
  UINT m_uFaceTextStyle = DT_VCENTER;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sPushedImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sDisabledImage;
  CDuiString m_sEmptyNormalImage;
  CDuiString m_sEmptyHotImage;
  CDuiString m_sEmptyPushedImage;
  CDuiString m_sEmptyFocusedImage;
  CDuiString m_sEmptyDisabledImage;
  TListInfoUI m_ListInfo;
};

}  // namespace DuiLib
