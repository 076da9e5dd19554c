// WindowImplBase: the ready-made toolkit window. A borderless top-level
// window painted whole by its paint manager and built at creation from the
// layout the derived class names (a skin folder, a skin zip file, a layout
// resource or a zip resource), with hit testing for resizing and dragging,
// rounded regions, maximising onto the work area, Escape closing it and the
// buttons "closebtn", "minbtn", "maxbtn" and "restorebtn" wired by name.
//
// A layout that cannot be built makes creation fail (WM_CREATE answers -1,
// so Create returns null): the window is hosted in other programs' processes
// and must never end them.
#pragma once

#include <windows.h>

#include "duilib/markup/dialog_builder.h"
#include "duilib/window/notify_pump.h"
#include "duilib/window/notify_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "duilib/window/window_wnd.h"

namespace DuiLib {

enum UILIB_RESOURCETYPE {
  UILIB_FILE = 1,         // the skin is a folder of files
  UILIB_ZIP = 2,          // the skin is a zip file in the skin folder
  UILIB_RESOURCE = 3,     // the layout is an "xml" resource of the resource module
  UILIB_ZIPRESOURCE = 4,  // the skin is a zip stored as a "ZIPRES" resource
};

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback {
 public:
  WindowImplBase() = default;
  ~WindowImplBase() override = default;

  virtual void InitWindow() {}
  void OnFinalMessage(HWND hwnd) override;
  void Notify(TNotifyUI& msg) override;
  CControlUI* CreateControl(LPCWSTR) override { return nullptr; }
  LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

  CPaintManagerUI& GetPaintManager() { return m_PaintManager; }

  // The bytes of a skin zip taken from a resource; kept for the process.
  static LPBYTE m_lpResourceZIPBuffer;

  DUI_DECLARE_MESSAGE_MAP()

 protected:
  virtual void OnClick(TNotifyUI& msg);
  virtual CDuiString GetSkinFolder() = 0;
  virtual CDuiString GetSkinFile() = 0;
  virtual LRESULT ResponseDefaultKeyEvent(WPARAM wParam);
  virtual UILIB_RESOURCETYPE GetResourceType() const { return UILIB_FILE; }
  virtual CDuiString GetZIPFileName() const { return L""; }
  virtual LPCWSTR GetResourceID() const { return L""; }

  UINT GetClassStyle() const override { return CS_DBLCLKS; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  virtual LRESULT OnClose(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnNcActivate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnNcCalcSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnNcPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnNcHitTest(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnGetMinMaxInfo(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnMouseWheel(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnMouseHover(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnChar(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnKillFocus(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnSetFocus(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnLButtonUp(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  virtual LONG GetStyle();

  CPaintManagerUI m_PaintManager;

 private:
  // Gives the manager the skin zip stored as a "ZIPRES" resource; false when
  // it is missing, cannot be loaded or is empty.
  bool LoadZipResource();
};

}  // namespace DuiLib
