// CWinObjectUI: hosts a native child window, which follows the control's
// place, visibility, enabled state, focus and text. The window is not owned:
// the control never destroys it, and skips every call once it is gone.
// While attached, the window carries the property "DUI_WinObjectPtr_Prop"
// naming the control.
#pragma once

#include "duilib/controls/control_ui.h"

namespace DuiLib {

class CWinObjectUI : public CControlUI {
 public:
  ~CWinObjectUI() override;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;
  CDuiString GetText() const override;
  void SetText(LPCWSTR text) override;
  void SetPos(RECT rc, bool pixels = false) override;
  void SetVisible(bool visible = true) override;
  // A hidden container hides the hosted window with its other children.
  void SetInternVisible(bool visible = true) override;
  void SetEnabled(bool enable = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  CAccProxyObject* GetAccProxyObject() override;

  void SetWinObject(HWND hwnd);
  HWND GetWinObject() const { return m_hWnd; }

 private:
  bool HasWindow() const { return m_hWnd != nullptr && ::IsWindow(m_hWnd); }

  HWND m_hWnd = nullptr;  // not owned
};

}  // namespace DuiLib
