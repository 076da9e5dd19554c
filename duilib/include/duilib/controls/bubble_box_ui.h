// CBubbleBoxUI: a vertical layout painted as a speech bubble: a rounded
// body with an arrow on one side, a soft shadow of rings around it and an
// optional border. It keeps the vertical layout's class and interfaces.
#pragma once

#include <windows.h>

#include "duilib/layouts/vertical_layout_ui.h"

namespace DuiLib {

class CBubbleBoxUI : public CVerticalLayoutUI {
 public:
  // Sides of the arrow; kArrowNone draws a bubble without one.
  enum ArrowDirection { kArrowNone = -1, kArrowLeft = 0, kArrowTop = 1, kArrowRight = 2, kArrowBottom = 3 };

  CBubbleBoxUI() = default;
  ~CBubbleBoxUI() override = default;

  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  // The bubble and its shadow replace the background image.
  void PaintBkImage(HDC hDC) override;
  // The bubble's outline replaces the control's border.
  void PaintBorder(HDC hDC) override;

  void SetBubbleBackColor(DWORD color);
  DWORD GetBubbleBackColor() const { return m_dwBubbleBackColor; }
  void SetBubbleShadowColor(DWORD color);
  DWORD GetBubbleShadowColor() const { return m_dwBubbleShadowColor; }
  // Stored only: the shadow is always 8 logical units deep.
  void SetBubbleShadowSize(int size);
  int GetBubbleShadowSize() const { return m_nBubbleShadowSize; }
  void SetBubbleBorderSize(float size);
  float GetBubbleBorderSize() const { return m_fBubbleBorderSize; }
  void SetSmooth(float smooth);
  float GetSmoonth() const { return m_fSmooth; }
  void SetArrowDir(int direction);
  int GetArrowDir() const { return m_nArrowDirection; }
  void SetArrowIndent(int indent);
  int GetArrowIndent() const { return m_nArrowIndent; }
  void SetArrowPos(int pos);
  int GetArrowPos() const { return m_nArrowPos; }

  // The body without the arrow: the rectangle inset by half the arrow's
  // indent, less the whole indent on the arrow's side.
  RECT GetValidArea(bool pixels = false);

 private:
  DWORD m_dwBubbleBackColor = 0xFFFFFFFF;
  DWORD m_dwBubbleShadowColor = 0x707070;
  int m_nBubbleShadowSize = 8;
  float m_fBubbleBorderSize = 0.0f;
  float m_fSmooth = 0.5f;
  int m_nArrowDirection = kArrowRight;
  int m_nArrowIndent = 16;  // logical units
  int m_nArrowPos = 50;     // logical units
};

}  // namespace DuiLib
