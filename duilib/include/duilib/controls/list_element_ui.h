// The elements of lists and combo boxes, painted from their owner's
// appearance record:
// - CListElementUI: the base (index, owner, selected and hot state,
//   activation); it draws no text of its own.
// - CListLabelElementUI: one line of text ("ListLabelElement").
// - CListTextElementUI: one text per header column, with clickable links
//   in inline markup ("ListTextElement").
// - CListComboLabelElementUI: a label element with a separate text for a
//   combo box's closed face (created by code).
#pragma once

#include <windows.h>

#include <vector>

#include "duilib/control_ui.h"
#include "duilib/controls/list_interfaces.h"
#include "duilib/std_ptr_array.h"

namespace DuiLib {

class CListElementUI : public CControlUI, public IListItemUI {
 public:
  CListElementUI() = default;
  ~CListElementUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;
  // Sends "itemactivate".
  bool Activate() override;
  // An element hidden while selected gives its owner's selection up.
  void SetVisible(bool visible = true) override;
  void SetEnabled(bool enable = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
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
  bool IsItemHovered() const override;
  void HoverItem(bool hover) override;
  bool IsSelectable() override;
  void SelectContent(tagContentSelect* /*content*/) override {}
  bool GetSelectedContent(tagSelectedContent* /*content*/) override { return false; }
  void SetItemBkColor(DWORD color) override;
  void OnSelectStatusChanged() override {}

  DWORD GetItemBkColor() const { return m_dwItemBkColor; }
  // Paints the background, state images and the bottom line from the
  // owner's record.
  void DrawItemBk(HDC hDC, const RECT& rcItem);
  // Repaints only the part of the element its scrolling ancestors show.
  void Invalidate();
  bool IsUseInComboBox();
  bool IsUseInNormalList();

 protected:
  TListInfoUI* GetInfo() { return m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr; }
  // The text colour for the element's state from the record.
  DWORD ItemTextColor(const TListInfoUI& info, bool faceMode);

  int m_iIndex = -1;
  bool m_bSelected = false;
  bool m_bActivateSupported = false;
  UINT m_uButtonState = 0;
  IListOwnerUI* m_pOwner = nullptr;  // not owned
  DWORD m_dwItemBkColor = 0;
};

class CListLabelElementUI : public CListElementUI {
 public:
  CListLabelElementUI() = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  void DoEvent(TEventUI& event) override;
  SIZE EstimateSize(SIZE szAvailable, bool pixels = false) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void DrawItemText(HDC hDC, const RECT& rcItem, bool faceMode = false) override;

 protected:
  // Draws `text` in `rcItem` as a label element does.
  void DrawLabelText(HDC hDC, const RECT& rcItem, LPCWSTR text, bool faceMode);
  // The element's height from the record's font and padding (pixels).
  int DefaultItemHeight();

  DWORD m_dwTouchDownTick = 0;
};

class CListTextElementUI : public CListLabelElementUI {
 public:
  CListTextElementUI() = default;
  ~CListTextElementUI() override;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;
  void DoEvent(TEventUI& event) override;
  SIZE EstimateSize(SIZE szAvailable, bool pixels = false) override;
  void SetOwner(CControlUI* owner) override;
  void DrawItemText(HDC hDC, const RECT& rcItem, bool faceMode = false) override;

  // The text of a column; null when there is none.
  LPCWSTR GetText(int column) const;
  // Nothing without an owner list or for a column outside the record's.
  void SetText(int column, LPCWSTR text);
  using CListLabelElementUI::GetText;
  using CListLabelElementUI::SetText;
  int GetLinkCount() const { return static_cast<int>(m_links.size()); }
  // The target of the i-th link of the last paint, null outside the links.
  LPCWSTR GetLinkContent(int i) const;
  RECT GetLinkRect(int i) const;

 protected:
  // Links of one cell drawn in inline markup.
  struct Link {
    RECT rc;
    CDuiString target;
  };
  int LinkAt(POINT pt) const;

  std::vector<Link> m_links;  // of every cell, in cell order
  int m_nHoverLink = -1;
  IListUI* m_pOwnerList = nullptr;  // not owned
  CStdPtrArray m_aTexts;            // CDuiString*, owned
};

class CListComboLabelElementUI : public CListLabelElementUI {
 public:
  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;

  void SetComboLabelText(LPCWSTR text) { m_sComboLabelText = text; }
  CDuiString GetComboLabelText() const { return m_sComboLabelText; }
  // The closed face of a combo box: the combo label text, else the text.
  void DrawComboItemText(HDC hDC, const RECT& rcItem, bool faceMode = true);

 private:
  CDuiString m_sComboLabelText;
};

}  // namespace DuiLib
