// CScrollBarUI: the drawn scroll bar that a scrolling container owns: its
// axis, range and position, whether the owner shows it and whether the
// content needs it, and the placement of its buttons and thumb. The
// container sets range and position; drawing without images gives frames.
#pragma once

#include <windows.h>

#include "duilib/control_ui.h"

namespace DuiLib {

class CContainerUI;

class CScrollBarUI : public CControlUI {
 public:
  CScrollBarUI();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  void SetPos(RECT rc, bool pixels = false) override;
  void SetVisible(bool visible = true) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void ReLayout(UINT oldDpi, UINT newDpi) override;

  CContainerUI* GetOwner() const { return m_pOwner; }
  void SetOwner(CContainerUI* owner) { m_pOwner = owner; }
  bool IsHorizontal() const { return m_bHorizontal; }
  void SetHorizontal(bool horizontal = true);
  int GetScrollRange(bool pixels = false);
  void SetScrollRange(int range, bool pixels = false);
  int GetScrollPos(bool pixels = false);
  void SetScrollPos(int pos, bool pixels = false);
  void SetShow(bool show);
  bool IsShow() const { return m_bShow; }
  void SetNeed(bool need) { m_bNeed = need; }
  bool IsNeed() const { return m_bNeed; }
  void SetAbsoluteMode(bool absolute, float ratio);
  bool IsAbsoluteMode() const { return m_bAbsoluteMode; }

  // The parts computed by SetPos, in pixels; the thumb is all zero when
  // there is no room for one.
  RECT GetButton1Rect() const { return m_rcButton1; }
  RECT GetButton2Rect() const { return m_rcButton2; }
  RECT GetThumbRect() const { return m_rcThumb; }

 private:
  void PaintPartFrame(HDC hDC, const RECT& part);

  bool m_bHorizontal = false;
  int m_nRange = 100;
  int m_nScrollPos = 0;
  CContainerUI* m_pOwner = nullptr;
  bool m_bShowButton1 = true;
  RECT m_rcButton1 = {0, 0, 0, 0};
  bool m_bShowButton2 = true;
  RECT m_rcButton2 = {0, 0, 0, 0};
  RECT m_rcThumb = {0, 0, 0, 0};
  bool m_bShow = true;
  bool m_bNeed = true;
  bool m_bAbsoluteMode = false;
  float m_fAbsoluteRatio = 0.01f;
};

}  // namespace DuiLib
