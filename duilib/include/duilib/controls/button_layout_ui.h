// CButtonLayoutUI: a container that behaves and paints as one button, so
// that a group of child controls becomes one clickable surface: it tracks
// hot, pushed and focused states, draws their colours and images and a
// text of its own, and sends "click" when activated. Under high contrast
// the labels inside take their colours from it (it is their state
// provider), and accessibility hit tests stop at it.
//
// A "click" handler may free the layout: after sending a notification it
// touches none of its members.
#pragma once

#include <windows.h>

#include "duilib/controls/button_base_ui.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/layouts/container_ui.h"

namespace DuiLib {

class CButtonLayoutUI : public CButtonBaseUI<CContainerUI>,
                        public CHighContrastStateColorUser,
                        public CHighContrastStateProvider {
 public:
  CButtonLayoutUI();
  ~CButtonLayoutUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void PaintBkColor(HDC hDC) override;
  void PaintText(HDC hDC) override;
  void ReLayoutSelf(UINT oldDpi, UINT newDpi) override;
  CAccProxyObject* GetAccProxyObject() override;
  // Sets the text and, with auto width on, sizes the layout to it.
  void SetText(LPCWSTR text) override;

  // High-contrast state provider: selected while hot or pushed.
  bool hcsIsSelected() override;
  int hcsType() override { return 1; }
  void hcsEnumAllText() override;

  void SetTextStyle(UINT style);
  UINT GetTextStyle() const { return m_uTextStyle; }
  void SetTextColor(DWORD color);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetDisabledTextColor(DWORD color);
  void SetFont(int font);
  int GetFont() const { return m_iFont; }
  void SetGlobalFont(LPCWSTR name);
  void SetTextPadding(RECT rc, bool pixels = false);
  RECT GetTextPadding(bool pixels = false);
  void SetShowHtml(bool show);
  // Auto width: the fixed width follows the text (its width plus the
  // horizontal text padding) whenever the text, font or text colour's
  // alpha changes. Auto maximum width is stored; it sets the maximum width
  // the same way when auto width is off.
  void SetAutoWidth(bool autoWidth);
  bool GetAutoWidth() const { return m_bAutoWidth; }
  void SetAutoMaxWidth(bool autoMaxWidth) { m_bAutoMaxWidth = autoMaxWidth; }
  bool GetAutoMaxWidth() const { return m_bAutoMaxWidth; }
  void ApplyAutoWidth();

 protected:
  // The font that auto width measures with.
  virtual int GetAutoWidthFont() { return m_iFont; }

 private:
  DWORD m_dwTextColor = 0;
  DWORD m_dwDisabledTextColor = 0;
  int m_iFont = -1;
  UINT m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
  RECT m_rcTextPadding = {0, 0, 0, 0};
  bool m_bShowHtml = false;
  bool m_bAutoWidth = false;
  bool m_bAutoMaxWidth = false;
};

}  // namespace DuiLib
