// IContainerUI: child management. CContainerUI: a control that owns and
// lays out child controls, paints them clipped to its client area, scrolls
// them with optional scroll bars (keys, wheel, touch drag with inertia) and
// finds controls in its subtree.
#pragma once

#include <windows.h>

#include "duilib/controls/control_ui.h"
#include "duilib/core/std_ptr_array.h"

namespace DuiLib {

class CScrollBarUI;

class IContainerUI {
 public:
  virtual CControlUI* GetItemAt(int index) const = 0;
  virtual int GetItemIndex(CControlUI* control) const = 0;
  virtual bool SetItemIndex(CControlUI* control, int index) = 0;
  virtual int GetCount() const = 0;
  virtual bool Add(CControlUI* control) = 0;
  virtual bool AddAt(CControlUI* control, int index) = 0;
  virtual bool Remove(CControlUI* control) = 0;
  virtual bool RemoveAt(int index) = 0;
  virtual void RemoveAll() = 0;

 protected:
  ~IContainerUI() = default;
};

class CContainerUI : public CControlUI, public IContainerUI {
 public:
  // Timer of the touch-scroll inertia.
  static constexpr UINT kInertiaTimerId = 0x7F00;

  CContainerUI();
  ~CContainerUI() override;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;

  // IContainerUI.
  CControlUI* GetItemAt(int index) const override;
  int GetItemIndex(CControlUI* control) const override;
  bool SetItemIndex(CControlUI* control, int index) override;
  int GetCount() const override;
  bool Add(CControlUI* control) override;
  bool AddAt(CControlUI* control, int index) override;
  bool Remove(CControlUI* control) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;

  // CControlUI.
  void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
  void SetPos(RECT rc, bool pixels = false) override;
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;
  void SetMouseEnabled(bool enable = true) override;
  bool DetachFromManager() override;
  bool AttachToManager(CPaintManagerUI* manager, CControlUI* parent) override;
  CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) override;
  // The control's flags, but a Tab stop only while the container draws its
  // focus (the outline frame, or a focus border colour).
  UINT GetControlFlags() const override;
  void DoInit() override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  // A container proxy: the items are its accessibility children.
  CAccProxyObject* GetAccProxyObject() override;
  void ReLayout(UINT oldDpi, UINT newDpi) override;
  void ReLayoutSelf(UINT oldDpi, UINT newDpi) override;
  void OnSysColorChanged() override;
  void SetCustomScaleFactor(UINT scaleFactor) override;

  // Added virtual operations.
  virtual void SetVScrollBarFloat(bool isFloat);
  virtual void ShowVScrollBar(bool show);
  virtual void SetIsTouchMode(bool touchMode);
  virtual bool IsTouchMode() { return m_bTouchMode; }
  virtual void SetIsTouchScrollEnabled(bool enable);
  virtual bool IsTouchScrollEnabled() { return m_bTouchScroll || m_bTouchMode; }
  virtual RECT GetInset(bool pixels = false);
  virtual void SetInset(RECT rcInset, bool pixels = false);
  virtual int GetChildPadding(bool pixels = false);
  virtual void SetChildPadding(int padding, bool pixels = false);
  virtual bool IsAutoDestroy() const;
  virtual void SetAutoDestroy(bool autoDestroy);
  virtual bool IsDelayedDestroy() const;
  virtual void SetDelayedDestroy(bool delayed);
  virtual bool IsMouseChildEnabled() const;
  virtual void SetMouseChildEnabled(bool enable = true);
  // The first child from `index` (clamped) on, or the last one at or
  // before it, whose "ListItem" interface is selectable; a backward search
  // that finds none starts over forward from 0. -1 when none.
  virtual int FindSelectable(int index, bool forward = true) const;
  virtual SIZE GetScrollPos(bool pixels = false) const;
  virtual SIZE GetScrollRange(bool pixels = false) const;
  virtual void SetScrollPos(SIZE szPos, bool pixels = false);
  virtual void LineUp();
  virtual void LineDown();
  virtual void PageUp();
  virtual void PageDown();
  virtual void HomeUp();
  virtual void EndDown();
  virtual void LineLeft();
  virtual void LineRight();
  virtual void PageLeft();
  virtual void PageRight();
  virtual void HomeLeft();
  virtual void EndRight();
  virtual void EnableScrollBar(bool enableVertical = true, bool enableHorizontal = false);
  virtual CScrollBarUI* GetVerticalScrollBar() const;
  virtual CScrollBarUI* GetHorizontalScrollBar() const;
  // The index of the next enabled, visible child from `current`; -1 when none.
  virtual int GetNextItem(int current, bool forward, bool loop);
  virtual void SetFloatPos(int index);
  // Shows, hides and places the scroll bars for content `cyRequired` high
  // in `rc`; `cxRequired` is accepted and not used.
  virtual void ProcessScrollBar(RECT rc, int cxRequired, int cyRequired);
  // Scrolls the vertical bar by the least that brings `descendant`, a
  // control of this container's subtree, into the content area (or, when
  // it is taller, makes it fill the area). The paint manager calls it for
  // every container around a newly focused control.
  virtual void ScrollIntoView(CControlUI* descendant);
  // The position a scroll starts from, once a layout still waiting for the
  // paint has run: every way of scrolling (a step, the scroll bar's thumb,
  // a touch drag, a focused control brought into view) starts here, so
  // that none moves rows still placed for content that changed since.
  SIZE ScrollStartPos();

  // Plain members.
  bool DetachControl(CControlUI* control);
  bool AttachControl(CControlUI* control);
  bool ChangeItemPos(CControlUI* control, int index);
  SIZE GetClientArea(bool pixels = false);
  void EnableOutlineFocus(bool enable);
  bool IsOutlineFocusEnabled() const;
  void SetSupportArrowLoop(bool loop) { m_bSupportArrowLoop = loop; }
  bool IsSupportArrowLoop() const { return m_bSupportArrowLoop; }
  void SetAccHitTestForChild(bool hitTest) { m_bAccHitTestForChild = hitTest; }
  bool IsAccHitTestForChild() const { return m_bAccHitTestForChild; }
  bool IsVScrollBarFloat() const { return m_bVScrollBarFloat; }

  CControlUI* FindSubControl(LPCWSTR name);
  bool SetSubControlText(LPCWSTR name, LPCWSTR text);
  bool SetSubControlFixedHeight(LPCWSTR name, int height, bool pixels = false);
  bool SetSubControlFixedWdith(LPCWSTR name, int width, bool pixels = false);
  bool SetSubControlUserData(LPCWSTR name, LPCWSTR text);
  CDuiString GetSubControlText(LPCWSTR name);
  int GetSubControlFixedHeight(LPCWSTR name, bool pixels = false);
  int GetSubControlFixedWdith(LPCWSTR name, bool pixels = false);
  CDuiString GetSubControlUserData(LPCWSTR name);

 protected:
  // Subscribed to each child's OnEvent while touch scrolling: drags scroll.
  bool OnItemEvent(void* param);
  void DoTouchScroll(POINT pt);
  void OnInertiaTimer();
  void StopInertia();
  void RaiseTouchScrollEvent(int type);
  void SubscribeItemEvent(CControlUI* control);
  void UnsubscribeItemEvent(CControlUI* control);
  // The item rectangle less the inset and the visible scroll bars.
  RECT GetContentRect(bool touchModeKeepsBars = false);
  CScrollBarUI* CreateScrollBar(bool horizontal);
  // Add and AddAt without the derived classes' selection bookkeeping.
  bool InsertChild(CControlUI* control, int index);

  CStdPtrArray m_items;  // CControlUI*, in layout and paint order
  RECT m_rcInset = {0, 0, 0, 0};
  int m_iChildPadding = 0;
  bool m_bAutoDestroy = true;
  bool m_bDelayedDestroy = true;
  bool m_bMouseChildEnabled = true;
  bool m_bScrollProcess = false;
  CScrollBarUI* m_pVerticalScrollBar = nullptr;    // owned
  CScrollBarUI* m_pHorizontalScrollBar = nullptr;  // owned
  bool m_bVScrollBarFloat = false;
  bool m_bOutlineFocus = false;
  bool m_bSupportArrowLoop = true;
  bool m_bTouchMode = false;
  bool m_bTouchScroll = false;
  bool m_bDragging = false;
  POINT m_ptDragStart = {0, 0};
  DWORD m_dwLastTime = 0;
  int m_nVelocity = 0;
  SIZE m_szStartScrollPos = {0, 0};
  SIZE m_szLastScrollPos = {0, 0};
  bool m_bVScrollBarWanted = false;
  bool m_bAccHitTestForChild = true;
};

}  // namespace DuiLib
