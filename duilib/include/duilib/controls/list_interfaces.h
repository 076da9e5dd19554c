// What lists, combo boxes and their elements say to each other: the owner
// interfaces (IListOwnerUI, IListUI), the element interface (IListItemUI),
// the application's text source (IListCallbackUI), and the appearance
// record that every owner keeps and its elements paint from
// (TListInfoUI).
#pragma once

#include <windows.h>

#include "duilib/controls/control_ui.h"
#include "duilib/core/dui_string.h"

namespace DuiLib {

class CContainerUI;
class CListHeaderUI;
struct tagContentSelect;
struct tagSelectedContent;

// How an element paints its background under high contrast.
enum LIST_HCM_BK_STYLE {
  LIST_HCM_BK_NONE = 0,
  LIST_HCM_BK_BORDER = 1,
  LIST_HCM_BK_FILL = 2,
};

// The record's usage: a list or a combo box's drop list.
constexpr int kListUsageList = 0;
constexpr int kListUsageCombo = 1;
// At most this many header columns lay cells out.
constexpr int kListMaxColumns = 32;

// The appearance of an owner's elements. The defaults are a list's; a combo
// box sets its own.
struct tagTListInfoUI {
  int nColumns = 0;
  RECT rcColumn[kListMaxColumns] = {};  // pixels
  int nFont = -1;
  UINT uTextStyle = DT_VCENTER;
  RECT rcTextPadding = {0, 0, 0, 0};  // pixels, applied unscaled
  DWORD dwTextColor = 0xFF000000;
  DWORD dwBkColor = 0;
  CDuiString sBkImage;
  bool bAlternateBk = false;
  DWORD dwSelectedTextColor = 0xFF000000;
  DWORD dwSelectedBkColor = 0xFFC1E3FF;
  CDuiString sSelectedImage;
  DWORD dwHotTextColor = 0xFF000000;
  DWORD dwHotBkColor = 0xFFE9F5FF;
  CDuiString sHotImage;
  DWORD dwDisabledTextColor = 0xFFCCCCCC;
  DWORD dwDisabledBkColor = 0xFFFFFFFF;
  CDuiString sDisabledImage;
  DWORD dwLineColor = 0;
  bool bShowHtml = false;
  bool bMultiExpandable = false;
  int nUsage = kListUsageList;
  LIST_HCM_BK_STYLE eHCMBkStyle = LIST_HCM_BK_BORDER;
};
using TListInfoUI = tagTListInfoUI;

// What SelectItemWithFlags does besides selecting.
struct tagSelectItemFlags {
  bool bTakeFocus = false;
  bool bByKeyboard = false;
  bool bEnsureVisible = false;
  bool bSendNotify = false;
};
using TSelectItemFlags = tagSelectItemFlags;

// The owner of list elements: a list or a combo box ("IListOwner").
class IListOwnerUI {
 public:
  virtual TListInfoUI* GetListInfo() = 0;
  virtual int GetCurSel() const = 0;
  virtual bool SelectItem(int index, bool takeFocus = false, bool byKeyboard = false) = 0;
  virtual void DoEvent(TEventUI& event) = 0;
  virtual void OnHoverItemChanged(int index) = 0;

 protected:
  ~IListOwnerUI() = default;
};

// Texts supplied by the application; never owned by the list.
class IListCallbackUI {
 public:
  virtual LPCWSTR GetCellText(CControlUI* element, int row, int column) = 0;
  // The list's accessible name, or null.
  virtual LPCWSTR GetListAccName(CControlUI* list) = 0;

 protected:
  ~IListCallbackUI() = default;
};

// A list with a header and a body ("IList").
class IListUI : public IListOwnerUI {
 public:
  virtual CListHeaderUI* GetHeader() const = 0;
  virtual CContainerUI* GetList() const = 0;
  virtual IListCallbackUI* GetTextCallback() const = 0;
  virtual void SetTextCallback(IListCallbackUI* callback) = 0;
  virtual bool ExpandItem(int index, bool expand = true) = 0;
  virtual int GetExpandedItem() const = 0;

 protected:
  ~IListUI() = default;
};

// One element of a list or combo box ("ListItem").
class IListItemUI {
 public:
  virtual int GetIndex() const = 0;
  virtual void SetIndex(int index) = 0;
  virtual IListOwnerUI* GetOwner() = 0;
  // The control's "IListOwner" interface becomes the owner; null clears it.
  virtual void SetOwner(CControlUI* owner) = 0;
  virtual bool IsSelected() const = 0;
  virtual bool Select(bool select = true) = 0;
  virtual bool IsExpanded() const = 0;
  virtual bool Expand(bool expand = true) = 0;
  virtual bool IsActivateSupported() const = 0;
  virtual void ActivateSupport(bool support) = 0;
  // Face mode: a combo box paints its closed face with this element; the
  // hot and selected text colours do not apply.
  virtual void DrawItemText(HDC hDC, const RECT& rcItem, bool faceMode = false) = 0;
  virtual bool IsItemHovered() const = 0;
  virtual void HoverItem(bool hover) = 0;
  // Visible and enabled.
  virtual bool IsSelectable() = 0;
  virtual void SelectContent(tagContentSelect* content) = 0;
  virtual bool GetSelectedContent(tagSelectedContent* content) = 0;
  virtual void SetItemBkColor(DWORD color) = 0;
  virtual void OnSelectStatusChanged() = 0;

 protected:
  ~IListItemUI() = default;
};

// The "ListItem" interface of a control, or null.
inline IListItemUI* AsListItem(CControlUI* control) {
  return control != nullptr ? static_cast<IListItemUI*>(control->GetInterface(L"ListItem")) : nullptr;
}

}  // namespace DuiLib
