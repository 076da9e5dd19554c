// CGroupBoxUI: a container whose background image is a frame and whose text
// is a caption drawn over the frame's top (or bottom) edge, the frame left
// out behind the caption. Only the frame leaves the caption free: the box's
// border and children paint there as anywhere else. The caption shows in
// high contrast too, where the frame does not.
#pragma once

#include "duilib/layouts/container_ui.h"

namespace DuiLib {

class CGroupBoxUI : public CContainerUI {
 public:
  ~CGroupBoxUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void PaintBkImage(HDC hDC) override;
  void PaintText(HDC hDC) override;
  CAccProxyObject* GetAccProxyObject() override;
  void ReLayoutSelf(UINT oldDpi, UINT newDpi) override;

  void SetTextStyle(UINT style);
  UINT GetTextStyle() const { return m_uTextStyle; }
  void SetTextColor(DWORD color);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetFont(int index);
  int GetFont() const { return m_iFont; }
  void SetGlobalFont(LPCWSTR name);
  void SetTextPadding(RECT rc, bool pixels = false);
  RECT GetTextPadding(bool pixels = false);

 protected:
  // The control's rectangle less the text padding.
  RECT CaptionArea() const;

  int m_iFont = -1;
  UINT m_uTextStyle = 0;
  DWORD m_dwTextColor = 0;
  RECT m_rcTextPadding = {0, 0, 0, 0};
};

}  // namespace DuiLib
