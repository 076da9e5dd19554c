// CControlUI: the base of every control of a toolkit window: identity, place
// in the tree, geometry and its DPI scaling, state, colours and border,
// attributes from layout markup, painting, events and notifications.
// TEventUI: the event a paint manager hands to a control.
//
// Every stored length is in device pixels at the control's DPI. Every length
// accessor takes a final `pixels` flag: true passes raw pixels, false logical
// 96-DPI units converted with the control's scale factor.
#pragma once

#include <windows.h>

#include <new>

#include "duilib/accessibility/acc_support.h"
#include "duilib/core/dui_string.h"
#include "duilib/core/event_source.h"
#include "duilib/core/scalable.h"

namespace DuiLib {

class CAccProxyObject;
class CControlUI;
class CPaintManagerUI;

// Event types handed to CControlUI::Event.
enum EventTypeUI {
  UIEVENT_KEYDOWN = 3,
  UIEVENT_KEYUP = 4,
  UIEVENT_CHAR = 5,
  UIEVENT_SYSKEY = 6,
  UIEVENT_MOUSEMOVE = 9,
  UIEVENT_MOUSELEAVE = 10,
  UIEVENT_MOUSEENTER = 11,
  UIEVENT_BUTTONDOWN = 13,
  UIEVENT_BUTTONUP = 14,
  UIEVENT_RBUTTONDOWN = 15,
  UIEVENT_DBLCLICK = 16,
  UIEVENT_CONTEXTMENU = 17,
  UIEVENT_SCROLLWHEEL = 18,
  UIEVENT_KILLFOCUS = 20,
  UIEVENT_SETFOCUS = 21,
  UIEVENT_WINDOWSIZE = 22,
  UIEVENT_SETCURSOR = 23,
  UIEVENT_TIMER = 24,
  UIEVENT_TOUCHSCROLL_START = 27,
  UIEVENT_TOUCHSCROLL_END = 28,
  UIEVENT_RESETFOCUS = 29,
};
constexpr int UIEVENT__KEYBEGIN = UIEVENT_KEYDOWN;
constexpr int UIEVENT__KEYEND = UIEVENT_SYSKEY;
constexpr int UIEVENT__MOUSEBEGIN = UIEVENT_MOUSEMOVE;
constexpr int UIEVENT__MOUSEEND = UIEVENT_SCROLLWHEEL;

// Search flags of FindControl.
constexpr UINT UIFIND_ALL = 0x00000000;
constexpr UINT UIFIND_VISIBLE = 0x00000001;
constexpr UINT UIFIND_ENABLED = 0x00000002;
constexpr UINT UIFIND_HITTEST = 0x00000004;  // data points at a POINT
constexpr UINT UIFIND_TOP_FIRST = 0x00000008;
constexpr UINT UIFIND_ME_FIRST = 0x80000000;

// Flags of GetControlFlags, read by the paint manager.
constexpr UINT UIFLAG_TABSTOP = 0x00000001;
constexpr UINT UIFLAG_SETCURSOR = 0x00000002;
constexpr UINT UIFLAG_TOUCH_POINTER = 0x00000008;
constexpr UINT UIFLAG_WANT_VIRTUAL_KEYBOARD = 0x00000010;

// Sent to the top-most parent window with the overlap (pixels) in wParam
// when the on-screen keyboard would cover a control; the application may
// move its window.
constexpr UINT WM_DUI_AVOID_VIRTUAL_KEYBOARD = 0xBA99;

struct tagTEventUI {
  int Type = 0;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse = {0, 0};
  WCHAR chKey = 0;  // the virtual-key code for key events
  WORD wKeyState = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};
using TEventUI = tagTEventUI;

// Relative placement of a floating control: on each layout after the first
// the control moves and stretches by these percentages of its parent's
// growth since the last layout.
struct tagTRelativePosUI {
  bool bRelative = false;
  SIZE szParent = {0, 0};  // pixels
  int nMoveXPercent = 0;
  int nMoveYPercent = 0;
  int nZoomXPercent = 0;
  int nZoomYPercent = 0;
};
using TRelativePosUI = tagTRelativePosUI;

// The search callback of FindControl: the control when it matches, else null.
using FINDCONTROLPROC = CControlUI*(CALLBACK*)(CControlUI* control, LPVOID data);

class CControlUI : public CScalable {
 public:
  CControlUI();
  ~CControlUI() override;
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  // IScalable: the manager's values when there is one, else the control's
  // own, times the custom scale factor.
  UINT GetScaleFactor() override;
  UINT GetDpi() override;
  void SetScaleFactor(UINT scaleFactor) override;
  void SetDpi(UINT dpi) override;
  UINT GetCustomScaleFactor() override { return m_uCustomScaleFactor; }

  // Identity and tree.
  virtual CDuiString GetName() const;
  virtual void SetName(LPCWSTR name);
  virtual LPCWSTR GetClass() const;
  virtual LPVOID GetInterface(LPCWSTR name);
  virtual UINT GetControlFlags() const;
  virtual bool Activate();
  virtual CPaintManagerUI* GetManager() const;
  virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
  virtual CControlUI* GetParent() const;

  virtual CDuiString GetText() const;
  virtual void SetText(LPCWSTR text);
  virtual void SetTextNoAccNotify(LPCWSTR text);

  // Geometry.
  virtual RECT GetPos(bool pixels = false);
  virtual void SetPos(RECT rc, bool pixels = false);
  virtual void AfterSetPos();
  virtual int GetWidth(bool pixels = false);
  virtual int GetHeight(bool pixels = false);
  virtual int GetX(bool pixels = false);
  virtual int GetY(bool pixels = false);
  virtual RECT GetPadding(bool pixels = false);
  virtual void SetPadding(RECT rcPadding, bool pixels = false);
  virtual SIZE GetFixedXY(bool pixels = false);
  virtual void SetFixedXY(SIZE szXY, bool pixels = false);
  virtual int GetFixedWidth(bool pixels = false);
  virtual void SetFixedWidth(int cx, bool pixels = false);
  virtual int GetFixedHeight(bool pixels = false);
  virtual void SetFixedHeight(int cy, bool pixels = false);
  virtual int GetMinWidth(bool pixels = false);
  virtual void SetMinWidth(int cx, bool pixels = false);
  virtual int GetMaxWidth(bool pixels = false);
  virtual void SetMaxWidth(int cx, bool pixels = false);
  virtual int GetMinHeight(bool pixels = false);
  virtual void SetMinHeight(int cy, bool pixels = false);
  virtual int GetMaxHeight(bool pixels = false);
  virtual void SetMaxHeight(int cy, bool pixels = false);
  virtual void SetRelativePos(SIZE szMove, SIZE szZoom, bool pixels = false);
  virtual void SetRelativeParentSize(SIZE sz, bool pixels = false);
  virtual TRelativePosUI GetRelativePos(bool pixels = false);
  virtual bool IsRelativePos() const;

  // Tooltip, shortcut, user data.
  virtual CDuiString GetToolTip() const;
  virtual void SetToolTip(LPCWSTR text);
  virtual void SetToolTipWidth(int width, bool pixels = false);
  virtual int GetToolTipWidth(bool pixels = false);
  virtual WCHAR GetShortcut() const;
  virtual void SetShortcut(WCHAR ch);
  virtual bool IsContextMenuUsed() const;
  virtual void SetContextMenuUsed(bool menuUsed);
  virtual const CDuiString& GetUserData();
  virtual void SetUserData(LPCWSTR text);
  virtual UINT_PTR GetTag() const;
  virtual void SetTag(UINT_PTR tag);

  // State.
  virtual bool IsVisible() const;
  virtual bool IsNativeVisible() const;
  virtual void SetVisible(bool visible = true);
  virtual void SetInternVisible(bool visible = true);
  virtual bool IsEnabled() const;
  virtual void SetEnabled(bool enable = true);
  virtual bool IsMouseEnabled() const;
  virtual void SetMouseEnabled(bool enable = true);
  virtual bool IsKeyboardEnabled() const;
  virtual void SetKeyboardEnabled(bool enable = true);
  virtual bool IsSupportTabStop() const;
  virtual void SetSupportTabStop(bool enable = true);
  virtual bool IsFocused() const;
  virtual void SetFocus();
  virtual bool IsFloat() const;
  virtual void SetFloat(bool isFloat = true);
  virtual void SetShowVirtualKeyboard(bool show) { m_bShowVirtualKeyboard = show; }
  virtual void SetTransparent(bool transparent) { m_bTransparent = transparent; }
  virtual bool IsTransparent() { return m_bTransparent; }
  // True keeps a removed child alive: its container only detaches it.
  virtual bool DoNotAutoDestroyMe() { return false; }
  virtual bool DetachFromManager();
  virtual bool AttachToManager(CPaintManagerUI* manager, CControlUI* parent);
  virtual bool IsMsgFocusControlWant(UINT message, WPARAM wParam, LPARAM lParam);

  virtual CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags);

  // Life cycle and events.
  virtual void Init();
  virtual void DoInit();
  virtual void Event(TEventUI& event);
  virtual void DoEvent(TEventUI& event);
  virtual void SetAttribute(LPCWSTR name, LPCWSTR value);
  virtual SIZE EstimateSize(SIZE szAvailable, bool pixels = false);

  // Painting.
  virtual void DoPaint(HDC hDC, const RECT& rcPaint);
  virtual void PaintBkColor(HDC hDC);
  virtual void PaintBkImage(HDC hDC);
  virtual void PaintStatusImage(HDC hDC);
  virtual void PaintText(HDC hDC);
  virtual void PaintBorder(HDC hDC);
  virtual void DoPostPaint(HDC hDC, const RECT& rcPaint);

  // Accessibility. The proxy is created on the first request while support
  // is on and kept (one reference) until the control dies; null while
  // support is off and none exists. The notifications raise focus, name
  // change and state change for the control while its paint window exists
  // and is visible; hosted native windows raise none.
  virtual CAccProxyObject* GetAccProxyObject();
  virtual void NotifyGotAccFocus();
  virtual void NotifyAccNameChanged();
  // Whether the control's text is its accessible value rather than its name.
  virtual bool TextIsAccValue() { return false; }
  virtual void NotifyAccStatusChange();

  // Offers or closes the on-screen keyboard for this control.
  virtual bool ShowVirtualKeyboard(bool show, bool force = false);
  virtual void SetSel(bool sel) {
    m_bSel = sel;
    Invalidate();
  }
  virtual bool GetSel() { return m_bSel; }

  // A change of DPI: every stored pixel value from oldDpi to newDpi.
  virtual void ReLayout(UINT oldDpi, UINT newDpi);
  virtual void ReLayoutSelf(UINT oldDpi, UINT newDpi);
  virtual void OnSysColorChanged() {}
  virtual DWORD GetHighContrastAdapterBkColor();
  virtual DWORD GetHighContrastFocusFrameColor();
  virtual int GetFloatingLabelPadding() { return 0; }
  virtual bool NeedShowFloatingLabel();
  virtual void SetCustomScaleFactor(UINT scaleFactor);

  // Plain members.
  CDuiString GetVirtualWnd() const;
  void SetVirtualWnd(LPCWSTR name);

  bool IsUpdateNeeded() const;
  void NeedUpdate();
  void NeedParentUpdate();
  void Invalidate();

  DWORD GetAdjustColor(DWORD color);
  DWORD GetBkColor() const;
  void SetBkColor(DWORD color);
  DWORD GetBkColor2() const;
  void SetBkColor2(DWORD color);
  DWORD GetBkColor3() const;
  void SetBkColor3(DWORD color);
  LPCWSTR GetBkImage();
  void SetBkImage(LPCWSTR image);
  LPCWSTR GetForeImage() const;
  void SetForeImage(LPCWSTR image);
  DWORD GetBorderColor() const;
  void SetBorderColor(DWORD color);
  DWORD GetFocusBorderColor() const;
  void SetFocusBorderColor(DWORD color);
  bool IsColorHSL() const;
  void SetColorHSL(bool colorHSL);
  int GetBorderSize(bool pixels = false);
  void SetBorderSize(int size, bool pixels = false);
  void SetBorderSize(RECT rc, bool pixels = false);
  RECT GetBorderSizes(bool pixels = false);
  int GetLeftBorderSize(bool pixels = false);
  void SetLeftBorderSize(int size, bool pixels = false);
  int GetTopBorderSize(bool pixels = false);
  void SetTopBorderSize(int size, bool pixels = false);
  int GetRightBorderSize(bool pixels = false);
  void SetRightBorderSize(int size, bool pixels = false);
  int GetBottomBorderSize(bool pixels = false);
  void SetBottomBorderSize(int size, bool pixels = false);
  SIZE GetBorderRound(bool pixels = false);
  void SetBorderRound(SIZE round, bool pixels = false);
  int GetBorderStyle() const;
  void SetBorderStyle(int style);
  RECT GetFocusPadding(bool pixels = false);
  void SetFocusPadding(RECT padding, bool pixels = false);
  SIZE GetFocusRound(bool pixels = false);
  void SetFocusRound(SIZE round, bool pixels = false);
  DWORD GetFocusFrameColor() const;
  void SetFocusFrameColor(DWORD color);

  // Draws an image description into the item rectangle for this control;
  // false when it could not be drawn.
  bool DrawImage(HDC hDC, LPCWSTR image, LPCWSTR modify = nullptr);
  // The focus indicator around `rc` or, when null, inside the item
  // rectangle less the focus padding; false when the window shows none.
  bool PaintDefaultFocusFrame(HDC hDC, const RECT* rc = nullptr);
  void PaintBorderInFloatingLabelMode(HDC hDC);

  // Applies name="value" pairs in order; null does nothing.
  CControlUI* ApplyAttributeList(LPCWSTR list);
  // Applies the manager's default attribute list of that style name.
  bool ApplyStyle(LPCWSTR style);

  void ShowToolTip(bool show);
  bool AvoidOverlapVirtualKeyboard();
  static bool IsPhysicalKeyboardPresent();
  // One present keyboard device of `deviceSet` (an HDEVINFO); false past
  // the end of the enumeration.
  static bool GetKeyboardDeviceInfo(void* deviceSet, DWORD index, bool& ps2Found, bool& hidFound);
  static bool IsTrayWindowVisible();

  void SetCareResetFocus(bool care) { m_bCareResetFocus = care; }
  bool IsCareResetFocus() const { return m_bCareResetFocus; }

  // Accessibility data.
  void SetCustomizeAccRole(LPCWSTR role);
  int GetCustomizeAccRole() const { return m_nCustomizeAccRole; }
  void SetCustomAccState(DWORD state) { m_dwCustomAccState = state; }
  DWORD GetCustomAccState() const { return m_dwCustomAccState; }

  // High contrast.
  void SetHCMShowImage(bool show) { m_bHCMShowImage = show; }
  bool IsHCMShowImage() const { return m_bHCMShowImage; }
  void SetHCMShowBorder(bool show) { m_bHCMShowBorder = show; }
  bool IsHCMShowBorder() const { return m_bHCMShowBorder; }
  void SetHCMBorderSize(int size) { m_nHCMBorderSize = size; }
  int GetHCMBorderSize() const { return m_nHCMBorderSize; }
  void SetHCMException(bool exception) { m_bHCMException = exception; }
  bool IsHCMException() const { return m_bHCMException; }
  void SetHCMForceBkColor(bool force) { m_bHCMForceBkColor = force; }
  bool IsHCMForceBkColor() const { return m_bHCMForceBkColor; }
  void SetHCMNarrowSeparate(bool narrow) { m_bHCMNarrowSeparate = narrow; }
  bool IsHCMNarrowSeparate() const { return m_bHCMNarrowSeparate; }
  bool HighContrastIsUsing();
  void HighContrastSaveLinkColors(DWORD link, DWORD hover, DWORD& oldLink, DWORD& oldHover);
  void HighContrastRestoreLinkColors(DWORD link, DWORD hover);

  // Floating label.
  void SetFloatingLabelMode(bool mode);
  bool IsFloatingLabelMode() const { return m_bFloatingLabelMode; }
  void SetFloatingLabelText(LPCWSTR text);
  CDuiString GetFloatingLabelText() { return m_sFloatingLabelText; }
  void SetFloatingLabelFont(int font);
  int GetFloatingLabelFont() { return m_nFloatingLabelFont; }
  void SetFloatingLabelRound(int round);
  int GetFloatingLabelRound() { return m_nFloatingLabelRound; }

  // The accessibility role names, position = role number (0 is never matched).
  static const LPCWSTR kAccRoleNames[65];

 public:
  CEventSource OnInit;
  CEventSource OnDestroy;
  CEventSource OnSize;
  CEventSource OnEvent;
  CEventSource OnNotify;
  CEventSource OnDefaultAction;

 protected:
  int ToPixels(int value, bool pixels);
  int ToLogical(int value, bool pixels);
  SIZE ToPixels(SIZE value, bool pixels);
  SIZE ToLogical(SIZE value, bool pixels);
  RECT ToPixels(const RECT& value, bool pixels);
  RECT ToLogical(const RECT& value, bool pixels);
  // Invalidates `rc` clipped by every ancestor's rectangle.
  void InvalidateClipped(RECT rc);
  // Asks for a layout after a geometry setter changed a value.
  void NeedLayoutAfterGeometryChange();
  // GetAccProxyObject of a control kind: the kept proxy, else a new `Proxy`
  // bound to this control while support is on.
  template <class Proxy>
  CAccProxyObject* GetOrCreateAccProxy() {
    if (m_pAccProxy == nullptr && IsAccSupportEnabled()) BindAccProxy(new (std::nothrow) Proxy());
    return m_pAccProxy;
  }
  // Keeps `proxy` (null is ignored) with one reference, bound to this control.
  void BindAccProxy(CAccProxyObject* proxy);
  // Raises `event` for this control when its paint window exists and is
  // visible and it is no hosted native window.
  void NotifyAccEventIfShown(DWORD event);

  CPaintManagerUI* m_pManager = nullptr;
  CControlUI* m_pParent = nullptr;
  CDuiString m_sVirtualWnd;
  CDuiString m_sName;
  bool m_bUpdateNeeded = true;
  bool m_bMenuUsed = false;
  RECT m_rcItem = {0, 0, 0, 0};
  RECT m_rcPadding = {0, 0, 0, 0};
  SIZE m_cXY = {0, 0};
  SIZE m_cxyFixed = {0, 0};
  SIZE m_cxyMin = {0, 0};
  SIZE m_cxyMax = {9999, 9999};
  bool m_bVisible = true;
  bool m_bShowVirtualKeyboard = false;
  bool m_bInternVisible = true;
  bool m_bEnabled = true;
  bool m_bMouseEnabled = true;
  bool m_bKeyboardEnabled = true;
  bool m_bTabStop = false;
  bool m_bFocused = false;
  bool m_bFloat = false;
  bool m_bSetPos = false;  // guards OnSize against re-entry
  bool m_bCareResetFocus = false;
  TRelativePosUI m_tRelativePos;

  CDuiString m_sText;
  CDuiString m_sToolTip;
  WCHAR m_chShortcut = 0;
  CDuiString m_sUserData;
  UINT_PTR m_pTag = 0;

  DWORD m_dwBackColor = 0;
  DWORD m_dwBackColor2 = 0;
  DWORD m_dwBackColor3 = 0;
  CDuiString m_sBkImage;
  CDuiString m_sForeImage;
  DWORD m_dwBorderColor = 0;
  DWORD m_dwFocusBorderColor = 0;
  bool m_bColorHSL = false;
  int m_nBorderSize = 0;
  int m_nBorderStyle = PS_SOLID;
  int m_nTooltipWidth = 300;
  SIZE m_cxyBorderRound = {0, 0};
  RECT m_rcPaint = {0, 0, 0, 0};
  RECT m_rcBorderSize = {0, 0, 0, 0};
  RECT m_rcFocusPadding = {0, 0, 0, 0};
  SIZE m_szFocusRound = {0, 0};
  DWORD m_dwFocusFrameColor = 0x00333333;
  bool m_bSel = false;
  bool m_bTransparent = false;

  UINT m_uOwnDpi;
  UINT m_uOwnScaleFactor;
  UINT m_uLastManagerDpi;
  DWORD m_dwCustomAccState = 0;
  int m_nCustomizeAccRole = 0;
  CAccProxyObject* m_pAccProxy = nullptr;  // one reference held

  bool m_bHCMShowImage = false;
  bool m_bHCMShowBorder = false;
  int m_nHCMBorderSize = 1;
  bool m_bHCMException = false;
  bool m_bHCMForceBkColor = false;
  bool m_bHCMNarrowSeparate = true;

  bool m_bFloatingLabelMode = false;
  CDuiString m_sFloatingLabelText;
  int m_nFloatingLabelFont = -1;
  int m_nFloatingLabelRound = 10;
  UINT m_uCustomScaleFactor = 100;
};

}  // namespace DuiLib
