// The toolkit's menu model: the abstract menu CMenuBase with the default
// look of its items (tagMenuProperty), the owner's observer IMenuObserver,
// and the item kinds: an item with icon, caption and shortcut text, an item
// whose content a subclass builds, and a separator.
//
// Items are container controls that live in the root layout of the menu's
// pop-up window; they die with that window, so an owner never keeps item
// pointers across a showing. The one concrete menu is CModelessMenu.
#pragma once

#include <windows.h>

#include <vector>

#include "duilib/controls/label_ui.h"
#include "duilib/core/dui_string.h"
#include "duilib/core/geometry.h"
#include "duilib/core/std_ptr_array.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/window/notify_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace UIMenu {

using DuiLib::CControlUI;
using DuiLib::CDuiRect;
using DuiLib::CDuiString;

// Sizes in logical units, colours ARGB, fonts indexes into the window's
// font list.
struct tagMenuProperty {
  int nMinWidth = 200;
  int nMaxWidth = 2000;
  int nMaxHeight = 800;
  int nSubMenuOpenDelay = 300;   // ms
  int nSubMenuCloseDelay = 300;  // ms
  int dwItemBkColor = static_cast<int>(0xFFFFFFFF);
  int dwItemHoverBkColor = static_cast<int>(0xFFEFEFEF);
  int nSeperatorHeight = 8;
  int nSeperatorInsetLeft = 2;
  int nSeperatorInsetTop = 4;
  int nSeperatorInsetRight = 2;
  int nSeperatorInsetBottom = 3;
  int dwSeperatorLineColor = static_cast<int>(0xFFDCDCDC);
  int nItemHeight = 32;
  int nItemInsetLeft = 8;
  int nItemInsetTop = 0;
  int nItemInsetRight = 8;
  int nItemInsetBottom = 0;
  int nIconWidth = 32;
  int nIconPaddingLeft = 0;
  int nIconPaddingTop = 0;
  int nIconPaddingRight = 10;
  int nIconPaddingBottom = 0;
  int nCaptionFont = 0;
  int dwCaptionTextColor = static_cast<int>(0xFF000000);
  int dwCaptionHoverTextColor = static_cast<int>(0xFFFF0000);
  int nCaptionPaddingLeft = 0;
  int nCaptionPaddingTop = 0;
  int nCaptionPaddingRight = 0;
  int nCaptionPaddingBottom = 0;
  int nShortcutFont = 0;
  int dwShortcutTextColor = static_cast<int>(0xFF9F9F9F);
  int nShortcutPaddingLeft = 5;
  int nShortcutPaddingTop = 0;
  int nShortcutPaddingRight = 0;
  int nShortcutPaddingBottom = 0;
};
using MenuProperty = tagMenuProperty;

class CMenuBase;
class CMenuItemBase;
class CMenuItemIconString;
class CMenuItemXML;
class CMenuItemSeperator;

// Implemented by the menu's owner.
class IMenuObserver {
 public:
  virtual void OnMenuBeforeShow() = 0;
  // An item without a submenu was clicked. The observer may close or
  // destroy the menu window here: the menu touches nothing of it afterwards.
  virtual void OnMenuItemClick(CMenuBase* menu, unsigned id) = 0;
  virtual void OnMenuShown(CMenuBase* menu) = 0;
  virtual void OnMenuHidden(CMenuBase* menu) = 0;

 protected:
  ~IMenuObserver() = default;
};

class CMenuBase {
 public:
  CMenuBase() = default;
  virtual ~CMenuBase() = default;
  CMenuBase(const CMenuBase&) = delete;
  CMenuBase& operator=(const CMenuBase&) = delete;

  virtual void AddItem(CMenuItemBase* item) = 0;
  virtual void OnItemClick(CMenuItemBase* item) = 0;
  virtual void OnItemFocus(CControlUI* control) = 0;
  virtual void OnItemSelect(CMenuItemBase* item) = 0;
  virtual bool IsMenuVisible() = 0;
  virtual CDuiRect GetItemRect(CMenuItemBase* item) = 0;  // screen pixels
  virtual void TimerPopupSubMenu(CMenuItemBase* item) = 0;
  virtual void TimerCloseSubMenu(CMenuItemBase* item) = 0;
  virtual void TimerCloseAllSubMenu() = 0;
  virtual void DoPopupSubMenu() = 0;
  virtual void DoCloseSubMenu() = 0;
  virtual void DoCloseAllSubMenu() = 0;

  // The record itself: change it before items get their menu.
  tagMenuProperty* GetDefaultProperty() { return &m_property; }
  void SetObserver(IMenuObserver* observer) { m_pObserver = observer; }
  CMenuBase* GetParentMenu() const { return m_pParentMenu; }
  void SetParentMenu(CMenuBase* parent) { m_pParentMenu = parent; }
  CDuiString GetSubFlagImage() const { return m_sSubFlagImage; }

  void AddNeedNotifyItem(DuiLib::INotifyUI* item);
  // Only a control that exists and is enabled.
  void AddKeyNavigateControl(CControlUI* control);

  // 0xFFFFFFFF stands for the property's line colour.
  CMenuItemSeperator* AddSeperator(unsigned id, DWORD color);
  CMenuItemIconString* AddItemOnlyString(unsigned id, CDuiString caption, bool enabled, int captionLeft);
  CMenuItemIconString* AddItemIconString(unsigned id, CDuiString icon, CDuiString caption,
                                         CDuiString shortcut, bool alignCaption);

  static CMenuItemBase* ToMenuItem(CControlUI* control);
  static CMenuItemXML* ToMenuItemXML(CControlUI* control);
  // The first XML item from the control up through its parents.
  static CMenuItemXML* GetMenuItemXML(CControlUI* control);

  CMenuItemBase* GetHoverItem() const { return ToMenuItem(m_pHoverControl); }
  CControlUI* GetHoverControl() const { return m_pHoverControl; }
  void SetHoverItem(CMenuItemBase* item, bool hover);
  void DoItemHover(CControlUI* control, bool hover);
  void NavigateMenuItem(bool down);
  void CleanAll();

 protected:
  tagMenuProperty m_property;
  DuiLib::CStdPtrArray m_aNeedNotifyItems;  // INotifyUI*
  CControlUI* m_pHoverControl = nullptr;
  std::vector<CControlUI*> m_keyNavigate;
  CMenuItemBase* m_pPendingItem = nullptr;
  CMenuBase* m_pParentMenu = nullptr;
  CMenuBase* m_pShownSubMenu = nullptr;
  IMenuObserver* m_pObserver = nullptr;
  CDuiString m_sSubFlagImage;
};

class CMenuItemBase : public DuiLib::CContainerUI, public DuiLib::CHighContrastStateProvider {
 public:
  static constexpr UINT kStateSelected = 0x02;
  static constexpr UINT kStateHot = 0x08;

  CMenuItemBase() = default;
  ~CMenuItemBase() override = default;

  LPVOID GetInterface(LPCWSTR name) override;
  void SetPos(RECT rc, bool pixels = false) override;
  void DoInit() override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void PaintBkColor(HDC hDC) override;
  DuiLib::CAccProxyObject* GetAccProxyObject() override;

  bool hcsIsSelected() override { return (m_uState & kStateHot) != 0; }
  int hcsType() override { return 0; }
  void hcsEnumAllText() override;

  virtual void SetMenu(CMenuBase* menu);
  virtual void InitUI() = 0;
  virtual void UpdateUI();
  virtual void OnClick();
  virtual void HoverItem(bool hover);
  virtual int GetContentWidth() = 0;  // logical units
  virtual void SelectItem(bool select);
  virtual void CheckItem(bool check);

  CMenuBase* GetMenu() const { return m_pMenu; }
  void SetSubMenu(CMenuBase* menu) { m_pSubMenu = menu; }
  CMenuBase* GetSubMenu() const { return m_pSubMenu; }
  void SetID(unsigned id) { m_uID = id; }
  unsigned GetID() const { return m_uID; }
  bool IsItemHovered() const { return (m_uState & kStateHot) != 0; }
  bool IsItemSelected() const { return (m_uState & kStateSelected) != 0; }
  bool IsItemChecked() const { return m_bChecked; }
  bool IsItemCheckable() const { return m_bCheckable; }
  void SetCheckable(bool checkable) { m_bCheckable = checkable; }

 protected:
  CMenuBase* m_pMenu = nullptr;
  unsigned m_uID = 0;
  UINT m_uState = 0;
  CMenuBase* m_pSubMenu = nullptr;
  DuiLib::CLabelUI* m_pSubMenuMarker = nullptr;  // a child
  bool m_bChecked = false;
  bool m_bCheckable = false;
};

class CMenuItemIconString : public CMenuItemBase {
 public:
  CMenuItemIconString() = default;
  ~CMenuItemIconString() override = default;

  LPVOID GetInterface(LPCWSTR name) override;
  void DoInit() override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void SetMenu(CMenuBase* menu) override;
  void InitUI() override;
  void UpdateUI() override;
  int GetContentWidth() override;

  void SetIcon(LPCWSTR icon);
  void SetCaption(LPCWSTR caption, bool align);
  void SetShortcutText(LPCWSTR text);
  // 0 stands for the property's colour.
  void SetCaptionTextColor(DWORD normal, DWORD hover);
  DuiLib::CLabelUI* GetIconControl() const { return m_pIcon; }
  DuiLib::CLabelUI* GetCaptionControl() const { return m_pCaption; }
  DuiLib::CLabelUI* GetShortcutControl() const { return m_pShortcut; }

 protected:
  void BuildLabels();

  CDuiString m_sIcon;
  CDuiString m_sCaption;
  CDuiString m_sShortcut;
  DWORD m_dwCaptionColor = 0;
  DWORD m_dwCaptionHoverColor = 0;
  bool m_bAlignCaption = true;
  DuiLib::CLabelUI* m_pIcon = nullptr;  // children
  DuiLib::CLabelUI* m_pCaption = nullptr;
  DuiLib::CLabelUI* m_pShortcut = nullptr;
};

// Content built by a subclass, which also answers Notify, MessageHandler,
// GetContentWidth and OnChildHover.
class CMenuItemXML : public CMenuItemBase, public DuiLib::INotifyUI, public DuiLib::IMessageFilterUI {
 public:
  // With a manager: a pre-message filter of it, and disabled until the
  // subclass enables it.
  explicit CMenuItemXML(DuiLib::CPaintManagerUI* manager);
  ~CMenuItemXML() override;

  LPVOID GetInterface(LPCWSTR name) override;
  void SetMenu(CMenuBase* menu) override;
  void InitUI() override {}

  virtual void OnChildHover(CControlUI* control, bool hover) = 0;
  virtual void AddToMenuKeyNavigate();

 protected:
  DuiLib::CPaintManagerUI* m_pPaintManager;  // not owned
};

class CMenuItemSeperator : public CMenuItemBase {
 public:
  explicit CMenuItemSeperator(DWORD color);
  ~CMenuItemSeperator() override = default;

  void DoInit() override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void InitUI() override;
  int GetContentWidth() override { return 0; }

  void SetLineColor(DWORD color);
  DWORD GetLineColor() const { return m_dwLineColor; }
  CControlUI* GetLineControl() const { return m_pLine; }

 protected:
  DWORD m_dwLineColor;
  CControlUI* m_pLine = nullptr;  // a child
};

}  // namespace UIMenu
