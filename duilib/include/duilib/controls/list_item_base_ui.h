// CListItemBaseUI: what the list element and the list container element
// share as items of a list or combo box: index, owner, selected and hot
// state, activation ("itemactivate" on a double click or Enter), the
// background colour, and repainting only what the scrolling ancestors show.
// Base is the control the item is (a plain control or a container).
#pragma once

#include <windows.h>

#include "duilib/controls/control_ui.h"
#include "duilib/controls/list_interfaces.h"

namespace DuiLib {

template <class Base>
class CListItemBaseUI : public Base, public IListItemUI {
 public:
  ~CListItemBaseUI() override = default;

  UINT GetControlFlags() const override;
  // Sends "itemactivate".
  bool Activate() override;
  // An item hidden while selected gives its owner's selection up.
  void SetVisible(bool visible = true) override;
  void SetEnabled(bool enable = true) override;

  // IListItemUI
  int GetIndex() const override { return m_iIndex; }
  void SetIndex(int index) override { m_iIndex = index; }
  IListOwnerUI* GetOwner() override { return m_pOwner; }
  void SetOwner(CControlUI* owner) override;
  bool IsSelected() const override { return m_bSelected; }
  bool IsExpanded() const override { return false; }
  bool Expand(bool expand = true) override;
  bool IsActivateSupported() const override { return m_bActivateSupported; }
  void ActivateSupport(bool support) override { m_bActivateSupported = support; }
  bool IsItemHovered() const override;
  bool IsSelectable() override;
  void SelectContent(tagContentSelect* /*content*/) override {}
  bool GetSelectedContent(tagSelectedContent* /*content*/) override { return false; }
  void SetItemBkColor(DWORD color) override;
  void OnSelectStatusChanged() override {}

  DWORD GetItemBkColor() const { return m_dwItemBkColor; }
  // Repaints only the part of the item its scrolling ancestors show.
  void Invalidate();
  bool IsUseInComboBox();
  bool IsUseInNormalList();

 protected:
  TListInfoUI* GetInfo() { return m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr; }
  // The start of an item's events: a mouse event while the mouse is off
  // goes to the owner, a double click or Enter activates. True when the
  // event is used up.
  bool DoItemEvent(TEventUI& event);
  // The rest of an item's events go to the owner (the control's own
  // handling without one).
  void PassToOwner(TEventUI& event);
  void SetHot(bool hot);

  int m_iIndex = -1;
  bool m_bSelected = false;
  bool m_bActivateSupported = false;
  UINT m_uButtonState = 0;
  IListOwnerUI* m_pOwner = nullptr;  // not owned
  DWORD m_dwItemBkColor = 0;
};

// Its members are built once, with the toolkit.
extern template class CListItemBaseUI<CControlUI>;

}  // namespace DuiLib
