// CPaintManagerUI: the manager of one toolkit window. It binds to the
// window, owns the window's control tree, turns window messages into control
// events and notifications, paints the tree through a double buffer, keeps
// focus, hover, capture, tooltips and control timers, holds the window's
// fonts, images and default attributes, and follows DPI and high-contrast
// changes. The static members are the toolkit's process-wide resources and
// its message-loop pre-translation.
//
// Every member runs on the thread that owns the window; nothing is locked.
// The hook lists (notifiers, filters, translators, post-paint controls) do
// not own their entries: an object that registers itself must remove itself
// before it is destroyed. Not copyable.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <unknwn.h>

#include <map>
#include <optional>
#include <vector>

#include "duilib/accessibility/acc_id_table.h"
#include "duilib/core/dui_string.h"
#include "duilib/core/scalable.h"
#include "duilib/core/std_ptr_array.h"
#include "duilib/core/string_ptr_map.h"
#include "duilib/drawing/font_wrapper.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/markup/skin_zip.h"
#include "duilib/window/notify_ui.h"
#include "platform/unique_handle.h"

namespace DuiLib {

class CControlUI;
class CGlobalFont;
class CGlobalImage;
class TImageInfo;

// The manager's private window messages, addressed to its paint window.
// WM_DUI_PARENTDPICHANGED (0xBA9D) is declared with the DPI window tree.
enum : UINT {
  WM_DUI_SHOWVIRTUALKEYBOARD = 0xBA9A,  // posted; wParam: the control
  WM_DUI_DELAYEDCLEANUP = 0xBA9B,       // posted
  WM_DUI_DELAYEDRELEASE = 0xBA9C,       // posted
};

// Sees every message of a paint window before the manager does (or, as a
// pre-message filter, a queued message before translation). Setting
// `handled` ends the search; the result becomes the message's result.
class IMessageFilterUI {
 public:
  virtual LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) = 0;

 protected:
  ~IMessageFilterUI() = default;
};

// Offered a queued message first; 0 means translated (the search stops).
class ITranslateAccelerator {
 public:
  virtual LRESULT Translate(MSG* msg) = 0;

 protected:
  ~ITranslateAccelerator() = default;
};

// A control-factory function: a new control for an element name, or null.
using LPCREATECONTROL = CControlUI* (*)(LPCWSTR name);

// The on-screen keyboard's last action.
enum VIRTUAL_KEYBOARD_STATE { VIRKBD_NONE = 0, VIRKBD_SHOWN = 1, VIRKBD_CLOSED = 2 };

// The tooltip last shown on hover.
struct TOOLTIP_STATUS_DATA {
  TOOLTIP_STATUS_DATA() { Reset(); }
  void Reset() {
    pControl = nullptr;
    bShown = 0;
    sText = L"";
  }
  CControlUI* pControl;
  int bShown;
  CDuiString sText;
};

class CPaintManagerUI : public CScalable, public IHtmlTextHost {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI() override;
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  // IScalable: the manager's own DPI and scale factor.
  UINT GetScaleFactor() override { return m_nScaleFactor; }
  UINT GetDpi() override { return m_nDpi; }
  void SetScaleFactor(UINT scaleFactor) override { m_nScaleFactor = scaleFactor; }
  void SetDpi(UINT dpi) override { m_nDpi = dpi; }

  // Binding and the control tree. Bound to a toolkit window, the manager
  // takes that window's DPI and scale factor.
  void Init(HWND hwnd);
  bool AttachDialog(CControlUI* root);
  bool InitControls(CControlUI* control, CControlUI* parent = nullptr, bool init = true);
  // Drops every reference the manager holds to `control` (it is being freed
  // or detached): focus, hover, press, key, its timers, its name entry and
  // the sender of queued notifications, its accessibility object id.
  void ReapObjects(CControlUI* control);

  HWND GetPaintWindow() const { return m_hWndPaint; }
  HDC GetPaintDC() const { return m_hDcPaint ? m_hDcPaint->get() : nullptr; }
  CControlUI* GetRoot() const { return m_pRoot; }
  POINT GetMousePos() override { return m_ptLastMousePos; }
  SIZE GetClientSize() const;
  void UsedVirtualWnd(bool used) { m_bUsedVirtualWnd = used; }
  HWND GetTopMostParent() const;
  int IsPaintWindowActive() const;
  int IsPaintWindowFocusOwner() const;
  // The accessibility object id that names `control` in this window's
  // events and in WM_GETOBJECT: a small id of this window, kept until the
  // control leaves it (its address would not fit in an object id).
  LONG GetAccObjectId(CControlUI* control);

  // Hook lists: Add keeps one entry per pointer; Remove is false when absent.
  bool AddNotifier(INotifyUI* notifier);
  bool RemoveNotifier(INotifyUI* notifier);
  bool AddPreMessageFilter(IMessageFilterUI* filter);
  bool RemovePreMessageFilter(IMessageFilterUI* filter);
  bool AddMessageFilter(IMessageFilterUI* filter);
  bool RemoveMessageFilter(IMessageFilterUI* filter);
  bool AddTranslateAccelerator(ITranslateAccelerator* translator);
  bool RemoveTranslateAccelerator(ITranslateAccelerator* translator);
  bool AddPostPaint(CControlUI* control);
  bool RemovePostPaint(CControlUI* control);
  bool SetPostPaintIndex(CControlUI* control, int index);
  int GetPostPaintCount() const { return m_aPostPaintControls.GetSize(); }

  // Deferred work: the control (owned from now on) is deleted, the pointer
  // released, when the posted message is handled or with the manager.
  void AddDelayedCleanup(CControlUI* control);
  void AddDelayedReleaseComPtr(IUnknown* object);

  // Notifications: synchronous ones reach the sender's handlers, then the
  // notifiers from the last to the first; asynchronous ones are queued and
  // reach the notifiers from the first to the last at the next message.
  void SendNotify(TNotifyUI& msg, bool async = false);
  void SendNotify(CControlUI* control, LPCWSTR message, WPARAM wParam = 0, LPARAM lParam = 0,
                  bool async = false);

  // Every message of the paint window comes here before the window's own
  // handling; true: handled, the window returns `result`.
  bool MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Pre-translation of a queued message; true: consumed.
  bool PreMessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  bool TranslateAcceleratorW(MSG* msg);
  static void MessageLoop();
  static bool TranslateMessage(const LPMSG msg);

  // Painting and window appearance. Lengths are logical unless `pixels`.
  // Asks for a layout pass: the next paint runs it, and a paint comes even
  // when nothing that shows was invalidated (the asking control lies out
  // of view).
  void NeedUpdate();
  // Runs now the layout pass that waits for the next paint, so that what
  // follows (a scroll, a Tab) finds the controls where the content puts
  // them; none from inside a running pass, nor before the first paint.
  // False when none ran.
  bool RunPendingLayout();
  void Invalidate(RECT& rc);
  void PaintLayeredWindow();
  void SetTransparent(int opacity);
  int GetTransparent() const { return m_nOpacity; }
  void SetBackgroundTransparent(bool transparent) { m_bIsLayered = transparent; }
  bool IsBackgroundTransparent() override { return m_bIsLayered; }
  void SetBKAlphaValue(int alpha);
  int GetBKAlphaValue() const { return m_nBKAlpha; }
  void SetShowUpdateRect(bool show) { m_bShowUpdateRect = show; }
  bool IsShowUpdateRect() const { return m_bShowUpdateRect; }
  void SetTextAntiAlias(bool antiAlias) { m_bTextAntiAlias = antiAlias; }
  bool IsTextAntiAlias() override { return m_bTextAntiAlias; }
  SIZE GetInitSize() const { return m_szInitWindowSize; }
  void SetInitSize(int cx, int cy, bool pixels = false);
  RECT& GetSizeBox() { return m_rcSizeBox; }
  void SetSizeBox(RECT& rc, bool pixels = false);
  RECT& GetCaptionRect() { return m_rcCaption; }
  void SetCaptionRect(RECT& rc, bool pixels = false);
  SIZE GetRoundCorner() const { return m_szRoundCorner; }
  void SetRoundCorner(int cx, int cy, bool pixels = false);
  SIZE GetMinInfo() const { return m_szMinWindow; }
  void SetMinInfo(int cx, int cy, bool pixels = false);
  SIZE GetMaxInfo() const { return m_szMaxWindow; }
  void SetMaxInfo(int cx, int cy, bool pixels = false);

  // Focus, capture and tooltips.
  CControlUI* GetFocus() const { return m_pFocus; }
  void SetFocus(CControlUI* control);
  void SetFocusNeeded(CControlUI* control);
  void RemoveFocus(CControlUI* control);
  bool SetNextTabControl(bool forward = true);
  bool SetNextTabPage(bool forward = true);
  CControlUI* GetFirstFocusableControl();
  CControlUI* GetLastFocusableControl();
  void SetNeedFocusIndicator(int need);
  int IsNeedFocusIndicator() const { return m_nNeedFocusIndicator; }
  void SetResetFocusFlag(bool reset) { m_bResetFocus = reset; }
  void SetCapture();
  void ReleaseCapture();
  bool IsCaptured() const { return m_bMouseCapture; }
  HWND GetTooltipWindow() const { return m_hwndTooltip; }
  void ShowToolTip(CControlUI* control, bool show);

  // Control timers: one system timer per (control, key).
  bool SetTimer(CControlUI* control, UINT timerId, UINT elapse);
  bool KillTimer(CControlUI* control, UINT timerId);
  void KillTimer(CControlUI* control);
  void RemoveAllTimers();

  // The on-screen keyboard.
  void ShowVirtualKeyBoard();
  void CloseVirtualKeyBoard();
  static bool IsVirtualKeyBoardShown();
  static void SetFilterVirKbdState(bool filter) { m_bFilterVirKbd = filter; }

  // DPI and high contrast.
  void OnDpiChanged(WPARAM wParam, LPARAM lParam);
  void OnParentDpiChanged(WPARAM wParam, LPARAM lParam);
  void OnParentDpiChanged(UINT dpi);
  void ReLayout(UINT oldDpi, UINT newDpi);
  LRESULT OnGetDpiScaledSize(WPARAM wParam, LPARAM lParam);
  void ConvertFonts(UINT oldDpi, UINT newDpi);
  void OnHighContrastModeChanged();
  void SetSupportHighContrast(bool support);
  bool GetRepositionFlag() const { return m_bRepositionFlag; }
  void SetRepositionFlag(bool flag) { m_bRepositionFlag = flag; }

  // Process-wide resources.
  static HINSTANCE GetInstance();
  static void SetInstance(HINSTANCE instance);
  static CDuiString GetInstancePath();
  static CDuiString GetCurrentPath();
  static void SetCurrentPath(LPCWSTR path);
  static HINSTANCE GetResourceDll();
  static void SetResourceDll(HINSTANCE instance);
  static const CDuiString& GetResourcePath();
  static void SetResourcePath(LPCWSTR path);
  static const CDuiString& GetResourceZip();
  static bool IsCachedResourceZip();
  static HSKINZIP GetResourceZipHandle();
  static void SetResourceZip(LPCWSTR zipName, bool cached = false);
  static void SetResourceZip(LPVOID data, unsigned int length);
  static void Term();
  static void SetHSL(bool use, short h, short s, short l);
  static void GetHSL(short* h, short* s, short* l);
  static CStdPtrArray* GetPlugins() { return &m_aPlugins; }

  // Resources of this window, borrowed from a parent manager when set.
  void SetPrivateResInstance(HINSTANCE instance) { m_hPrivateResInstance = instance; }
  HINSTANCE GetPrivateResInstance() const { return m_hPrivateResInstance; }
  HINSTANCE GetResInstance() const;
  bool UseParentResource(CPaintManagerUI* parent);
  CPaintManagerUI* GetParentResource() const { return m_pParentResourcePM; }

  DWORD GetDefaultDisabledColor() const;
  void SetDefaultDisabledColor(DWORD color) { m_dwDefaultDisabledColor = color; }
  DWORD GetDefaultFontColor() const;
  void SetDefaultFontColor(DWORD color) { m_dwDefaultFontColor = color; }
  DWORD GetDefaultLinkFontColor() override;
  void SetDefaultLinkFontColor(DWORD color) { m_dwDefaultLinkFontColor = color; }
  DWORD GetDefaultLinkHoverFontColor() override;
  void SetDefaultLinkHoverFontColor(DWORD color) { m_dwDefaultLinkHoverFontColor = color; }
  DWORD GetDefaultSelectedBkColor() override;
  void SetDefaultSelectedBkColor(DWORD color) { m_dwDefaultSelectedBkColor = color; }

  void AddDefaultAttributeList(LPCWSTR controlName, LPCWSTR controlAttrList);
  LPCWSTR GetDefaultAttributeList(LPCWSTR controlName) const;
  bool RemoveDefaultAttributeList(LPCWSTR controlName);
  CStdStringPtrMap& GetDefaultAttribultes() { return m_DefaultAttrHash; }
  void RemoveAllDefaultAttributeList();

  // Fonts; a scale factor of -1 is the manager's own.
  HFONT AddFont(LPCWSTR face, int size, bool bold, bool underline, bool italic, bool pixels = false,
                UINT scaleFactor = static_cast<UINT>(-1));
  HFONT GetFont(int index, UINT scaleFactor = static_cast<UINT>(-1)) override;
  HFONT GetFont(LPCWSTR face, int size, bool bold, bool underline, bool italic, bool pixels,
                UINT scaleFactor) override;
  CGlobalFont* GetFontInfo(int index, UINT scaleFactor = static_cast<UINT>(-1)) override;
  CGlobalFont* GetFontInfo(HFONT font) override;
  int GetFontHeight(int index, UINT scaleFactor = static_cast<UINT>(-1));
  CGlobalFont* GetDefaultFontInfo() override;
  HFONT GetDefaultFont() override;
  int GetDefaultFontHeight();
  void SetDefaultFont(LPCWSTR face, int size, bool bold, bool underline, bool italic, bool pixels = false);
  void InitDefaultFont();
  void ReplaceFontFamily(LPCWSTR oldFace, LPCWSTR newFace);

  // Images, cached under this window's resource instance.
  TImageInfo* GetImage(LPCWSTR name);
  TImageInfo* GetImageEx(LPCWSTR name, LPCWSTR type = nullptr, DWORD mask = 0) override;
  TImageInfo* AddImage(LPCWSTR name, LPCWSTR type = nullptr, DWORD mask = 0);
  TImageInfo* AddImage(LPCWSTR name, HBITMAP bitmap, int width, int height, bool alpha, LPBYTE bits);
  bool RemoveImage(LPCWSTR name);
  void AddGlobalImage(CGlobalImage* image, bool svg) override;
  void RemoveAllImages();
  void RemoveSvgImages();

  // Lookup and the control factory.
  CControlUI* FindControl(POINT pt) const;
  CControlUI* FindControl(LPCWSTR name) const;
  CControlUI* FindSubControlByPoint(CControlUI* parent, POINT pt) const;
  CControlUI* FindSubControlByName(CControlUI* parent, LPCWSTR name) const;
  CControlUI* FindSubControlByClass(CControlUI* parent, LPCWSTR className, int index = 0);
  CStdPtrArray* FindSubControlsByClass(CControlUI* parent, LPCWSTR className, UINT flags);
  CStdPtrArray* GetSubControlsByClass() { return &m_aFoundControls; }
  // Never reads through `control`: null unless it is a control of the tree.
  CControlUI* FindControlByPtr(const void* control) const;
  bool AddOptionGroup(LPCWSTR groupName, CControlUI* control);
  CStdPtrArray* GetOptionGroup(LPCWSTR groupName);
  void RemoveOptionGroup(LPCWSTR groupName, CControlUI* control);
  void RemoveAllOptionGroups();
  static CControlUI* CreateControl(LPCWSTR name);

  // Process-wide data.
  static CStdPtrArray m_aPreMessages;
  static CStdPtrArray m_aPlugins;
  static HINSTANCE m_hInstance;
  static HINSTANCE m_hResourceInstance;
  static CDuiString m_pStrResourcePath;
  static CDuiString m_pStrResourceZip;
  static bool m_bCachedResourceZip;
  static HSKINZIP m_hResourceZip;
  static CDuiString m_pStrDefaultFontName;
  static short m_H;
  static short m_S;
  static short m_L;
  static bool m_bFilterVirKbd;
  static VIRTUAL_KEYBOARD_STATE m_eVirKbdState;
  static DWORD m_dwLastStateRefreshTick;

 private:
  struct TimerInfo;

  // The inline-markup text adds fonts whose size is already in pixels.
  HFONT AddFont(LPCWSTR face, int size, bool bold, bool underline, bool italic, UINT scaleFactor) override {
    return AddFont(face, size, bold, underline, italic, true, scaleFactor);
  }

  bool HandleMessageTable(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void DeliverPendingNotifications();
  void DoPaint();
  void EndEmptyPaint();
  bool RunLayoutPass(bool layered);
  void PlaceRoot(const RECT& client, bool layered);
  void PrintClient(HDC dc, LPARAM flags);
  bool OnGetObject(WPARAM wParam, LPARAM lParam, LRESULT& result);
  void OnMouseMove(POINT pt);
  bool OnMouseHover(POINT pt);
  void OnMouseLeave();
  bool OnButtonDown(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  bool OnButtonUp(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void OnDoubleClick(WPARAM wParam, LPARAM lParam, POINT pt);
  void OnRightButtonDown(WPARAM wParam, LPARAM lParam, POINT pt);
  void OnContextMenu(WPARAM wParam, LPARAM lParam);
  void OnMouseWheel(WPARAM wParam, LPARAM lParam);
  void OnKeyMessage(UINT message, WPARAM wParam);
  bool OnSetCursor(WPARAM wParam, LPARAM lParam);
  void OnSetFocusMessage(HWND lost);
  void OnKillFocusMessage(HWND gaining);
  void OnClose();
  void FocusPaintWindow();
  bool CreateTooltipWindow();
  void HideTooltip();
  void DoDelayedCleanup();
  void DoDelayedRelease();
  CControlUI* FindTabStop(CControlUI* start, bool forward, CControlUI** lastSeen);
  // Has every scrolling container around the focused `control` bring it
  // into view: the user sees where the keys go.
  void ScrollIntoView(CControlUI* control);
  // The same for the focused control after a DPI change.
  void KeepFocusInView();
  void AdjustWindowPosWhenDpiChanged(UINT oldDpi, UINT newDpi, const RECT* suggested);
  void SendDpiNotify(LPCWSTR type, UINT oldDpi, UINT newDpi);
  UINT ResolveScale(UINT scaleFactor);  // -1: the manager's own

  static CControlUI* CALLBACK __FindControlFromNameHash(CControlUI* control, LPVOID data);
  static CControlUI* CALLBACK __FindControlFromCount(CControlUI* control, LPVOID data);
  static CControlUI* CALLBACK __FindControlFromPoint(CControlUI* control, LPVOID data);
  static CControlUI* CALLBACK __FindControlFromTab(CControlUI* control, LPVOID data);
  static CControlUI* CALLBACK __FindControlFromShortcut(CControlUI* control, LPVOID data);
  static CControlUI* CALLBACK __FindControlFromUpdate(CControlUI* control, LPVOID data);
  static CControlUI* CALLBACK __FindControlFromName(CControlUI* control, LPVOID data);
  static CControlUI* CALLBACK __FindControlFromClass(CControlUI* control, LPVOID data);
  static CControlUI* CALLBACK __FindControlsFromClass(CControlUI* control, LPVOID data);
  static CControlUI* CALLBACK __FindControlFromPtr(CControlUI* control, LPVOID data);
  static void CALLBACK TimerProc(HWND hwnd, UINT message, UINT_PTR timerId, DWORD time);
  static BOOL CALLBACK EnumChildProc(HWND hwnd, LPARAM dpi);
  static void CreateUpdateRectPen(IScalable* scale);
  static void DeleteUpdateRectPen();
  static bool CheckVirKbdStateIsRepeat(VIRTUAL_KEYBOARD_STATE state);
  static void SetVirKbdState(VIRTUAL_KEYBOARD_STATE state);

  HWND m_hWndPaint = nullptr;
  int m_nOpacity = 255;
  std::optional<platform::WindowDC> m_hDcPaint;  // from Init
  platform::UniqueDC m_hDcOffscreen;
  platform::UniqueDC m_hDcBackground;
  platform::UniqueBitmap m_hbmpOffscreen;
  platform::UniqueBitmap m_hbmpBackground;
  HWND m_hwndTooltip = nullptr;
  TOOLINFOW m_ToolTip = {};
  bool m_bShowUpdateRect = false;
  CControlUI* m_pRoot = nullptr;  // owned
  CControlUI* m_pFocus = nullptr;
  CControlUI* m_pEventHover = nullptr;
  CControlUI* m_pEventClick = nullptr;
  CControlUI* m_pEventKey = nullptr;
  POINT m_ptLastMousePos = {-1, -1};
  SIZE m_szMinWindow = {0, 0};
  SIZE m_szMaxWindow = {0, 0};
  SIZE m_szInitWindowSize = {0, 0};
  RECT m_rcSizeBox = {0, 0, 0, 0};
  SIZE m_szRoundCorner = {0, 0};
  RECT m_rcCaption = {0, 0, 0, 0};
  bool m_bFirstLayout = true;
  bool m_bUpdateNeeded = false;
  bool m_bInLayoutPass = false;
  bool m_bOffscreenPaint = true;
  bool m_bIsLayered = false;
  bool m_bMouseTracking = false;
  bool m_bMouseCapture = false;
  bool m_bUsedVirtualWnd = false;
  CStdPtrArray m_aNotifiers;
  std::vector<TimerInfo*> m_aTimers;  // owned
  CStdPtrArray m_aPreMessageFilters;
  CStdPtrArray m_aMessageFilters;
  CStdPtrArray m_aPostPaintControls;
  CStdPtrArray m_aDelayedCleanup;  // owned
  CStdPtrArray m_aDelayedRelease;  // one reference each
  CStdPtrArray m_aAsyncNotify;     // owned
  CStdPtrArray m_aFoundControls;
  CAccIdTable m_accIds;
  CStdStringPtrMap m_mNameHash{83};
  CStdStringPtrMap m_mOptionGroup{83};  // the arrays are owned
  CPaintManagerUI* m_pParentResourcePM = nullptr;
  DWORD m_dwDefaultDisabledColor = 0xFFA7A6AA;
  DWORD m_dwDefaultFontColor = 0xFF000000;
  DWORD m_dwDefaultLinkFontColor = 0xFF0E71EB;
  DWORD m_dwDefaultLinkHoverFontColor = 0xFF2D8CFF;
  DWORD m_dwDefaultSelectedBkColor = 0xFFBAE4FF;
  CFontWrapper m_FontWrapper;
  std::map<CGlobalImage*, bool> m_mImages;  // one reference each; true: SVG
  CStdStringPtrMap m_DefaultAttrHash{83};   // the strings are owned
  int m_nNeedFocusIndicator = 0;
  BYTE* m_pBmpBackgroundBits = nullptr;
  TOOLTIP_STATUS_DATA m_TooltipStatus;
  bool m_bTextAntiAlias = false;
  int m_nBKAlpha = 255;
  HINSTANCE m_hPrivateResInstance = nullptr;
  UINT m_nDpi;
  UINT m_nScaleFactor;
  bool m_bRepositionFlag = true;
  bool m_bResetFocus = true;
  CStdPtrArray m_aTranslateAccelerator;
};

}  // namespace DuiLib
