// CLabelUI: the toolkit's text-bearing leaf control, the base of every text
// control. It draws its text with a font, colours, DrawText flags and a
// padding, optionally as inline markup, can size itself to its text (auto
// width, auto maximum width, auto height) and shows its full text as a
// tooltip when the text does not fit (auto tooltip).
//
// Lengths are device pixels at the control's DPI; accessors with a `pixels`
// flag take or give logical units when it is false. Without a paint manager
// nothing is drawn or measured.
#pragma once

#include <string>

#include "duilib/controls/control_ui.h"
#include "duilib/drawing/high_contrast.h"

namespace DuiLib {

class CLabelUI : public CControlUI, public CHighContrastStateColorUser {
 public:
  CLabelUI();
  ~CLabelUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  void SetText(LPCWSTR text) override;
  void SetPos(RECT rc, bool pixels = false) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  SIZE EstimateSize(SIZE szAvailable, bool pixels = false) override;
  void PaintText(HDC hDC) override;
  void PaintBorder(HDC hDC) override;
  CAccProxyObject* GetAccProxyObject() override;
  // Also reached through ReLayoutSelf, which the base routes here.
  void ReLayout(UINT oldDpi, UINT newDpi) override;
  // The font that auto width measures with.
  virtual int GetAutoWidthFont() { return m_iFont; }

  void SetTextStyle(UINT style);
  UINT GetTextStyle() const { return m_uTextStyle; }
  void SetTextColor(DWORD color);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetDisabledTextColor(DWORD color);
  DWORD GetDisabledTextColor() const { return m_dwDisabledTextColor; }
  void SetFont(int index);
  int GetFont() const { return m_iFont; }
  void SetGlobalFont(LPCWSTR name);
  void SetTextPadding(RECT rc, bool pixels = false);
  RECT GetTextPadding(bool pixels = false);
  void SetShowHtml(bool showHtml = true);
  bool IsShowHtml() const { return m_bShowHtml; }
  void SetAutoWidth(bool autoWidth);
  bool GetAutoWidth() const { return m_bAutoWidth; }
  void SetAutoMaxWidth(bool autoMaxWidth) { m_bAutoMaxWidth = autoMaxWidth; }
  bool GetAutoMaxWidth() const { return m_bAutoMaxWidth; }
  void SetAutoHeight(bool autoHeight);
  bool GetAutoHeight() const { return m_bAutoHeight; }
  void SetAutoTooTip(bool autoToolTip);
  bool IsAutoToolTip() const { return m_bAutoToolTip; }
  void SetSmartValign(bool smart) { m_bSmartValign = smart; }
  void SetUseGDIRenderText(bool use) { m_bUseGDIRenderText = use; }
  bool IsUseGDIRenderText() const { return m_bUseGDIRenderText; }

  void ApplyAutoWidth();
  void ApplyAutoHeight();
  void ApplyAutoSize();
  void ApplyAutoToolTip();
  // The size of the text laid out in `rc` (pixels); 0,0 without a manager.
  SIZE CalcTextSize(RECT rc);
  std::wstring GetDisplayText() const { return std::wstring(m_sText.GetData()); }

 protected:
  // The paint manager's default colours for colours still 0, then the high
  // contrast palette when it is in use.
  void ResolveTextColors(DWORD& color, DWORD& disabledColor);
  // The item rectangle less the text padding.
  RECT GetTextRect() const;
  // While mouse input is off, a mouse event goes to the parent (or to the
  // label's own handling without one); true when it was such an event.
  bool ForwardMouseWhileDisabled(TEventUI& event);
  // Lays `text` out with DT_CALCRECT in `rc` (pixels) and gives the extent.
  SIZE MeasureText(LPCWSTR text, RECT rc, int font, UINT style, bool smartValign);

  DWORD m_dwTextColor = 0;
  DWORD m_dwDisabledTextColor = 0;
  int m_iFont = -1;
  UINT m_uTextStyle = DT_VCENTER | DT_NOPREFIX;
  RECT m_rcTextPadding = {0, 0, 0, 0};
  bool m_bShowHtml = false;
  bool m_bAutoWidth = false;
  bool m_bAutoMaxWidth = false;
  bool m_bSmartValign = false;
  bool m_bUseGDIRenderText = false;
  bool m_bAutoToolTip = false;
  bool m_bAutoHeight = false;
};

}  // namespace DuiLib
