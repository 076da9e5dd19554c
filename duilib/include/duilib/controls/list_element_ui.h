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

#include "duilib/controls/control_ui.h"
#include "duilib/controls/list_interfaces.h"
#include "duilib/controls/list_item_base_ui.h"
#include "duilib/core/std_ptr_array.h"

namespace DuiLib {

class CListElementUI : public CListItemBaseUI<CControlUI> {
 public:
  CListElementUI() = default;
  ~CListElementUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  CAccProxyObject* GetAccProxyObject() override;

  // IListItemUI
  bool Select(bool select = true) override;
  void HoverItem(bool hover) override;

  // Paints the background, state images and the bottom line from the
  // owner's record.
  void DrawItemBk(HDC hDC, const RECT& rcItem);

 protected:
  // The text colour for the element's state from the record.
  DWORD ItemTextColor(const TListInfoUI& info, bool faceMode);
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
