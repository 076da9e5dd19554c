// CControlUI painting: background colour and image, border, the floating
// label outline and the focus frame.
#include <windows.h>
#include <gdiplus.h>

#include "duilib/controls/control_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/global_font.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_clip.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

namespace {

// The background colour selected controls paint with.
constexpr DWORD kSelectedBkColor = 0xFF88C3FF;

}  // namespace

// Stores the overlap of the dirty area and the control in m_rcPaint, which the background and
// image steps read afterwards. Without an overlap nothing is drawn.
void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;

  // A selected control borrows the colour fields for one paint, so PaintBkColor needs no special
  // case. Clearing the second and third colour forces a solid fill instead of a gradient. The
  // saved values must be put back before returning, or the selection colour would become
  // permanent.
  DWORD saved[3] = {m_dwBackColor, m_dwBackColor2, m_dwBackColor3};
  if (m_bSel) {
    m_dwBackColor = kSelectedBkColor;
    m_dwBackColor2 = 0;
    m_dwBackColor3 = 0;
  }

  {
    // The inner block sets the lifetime of this clip, which has to cover the background, images,
    // text and border. It is filled only when a corner radius is set.
    CRenderClip roundClip;
    if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0) {
      CRenderClip::GenerateRoundClip(hDC, m_rcPaint, m_rcItem, m_cxyBorderRound.cx, m_cxyBorderRound.cy,
                                     roundClip);
    }
    PaintBkColor(hDC);
    // In high contrast mode images are left out unless the control asks to keep them. Text and
    // border are painted either way.
    if (!HighContrastIsUsing() || m_bHCMShowImage) {
      PaintBkImage(hDC);
      PaintStatusImage(hDC);
    }
    PaintText(hDC);
    PaintBorder(hDC);
  }

  if (m_bSel) {
    m_dwBackColor = saved[0];
    m_dwBackColor2 = saved[1];
    m_dwBackColor3 = saved[2];
  }
}

// In high contrast mode the control's own colours are never used: the root and controls that force
// it get the system back colour, and the rest leave the area as it is. Otherwise the first colour
// decides whether anything is drawn, and the other two choose between solid, two-colour and
// three-colour fills.
void CControlUI::PaintBkColor(HDC hDC) {
  if (HighContrastIsUsing()) {
    bool isRoot = m_pManager != nullptr && m_pManager->GetRoot() == this;
    if (isRoot || m_bHCMForceBkColor) {
      CRenderEngine::DrawColor(hDC, m_rcItem, HighContrastGetColor(kHCCControlBack));
    }
    return;
  }
  if (m_dwBackColor == 0) return;
  if (m_dwBackColor2 == 0) {
    // Full alpha makes the value at least 0xFF000000: 0xFF88C3FF is opaque, 0x80FFFFFF is not. An
    // opaque fill is limited to the dirty part, while a translucent one is handed the whole item
    // rectangle.
    bool opaque = m_dwBackColor >= 0xFF000000;
    CRenderEngine::DrawColor(hDC, opaque ? m_rcPaint : m_rcItem, GetAdjustColor(m_dwBackColor));
  } else if (m_dwBackColor3 != 0) {
    RECT upper = m_rcItem;
    // Splits the item in the middle. For top 10 and bottom 51 the integer division gives 30, and
    // the lower half starts at that same value, so no row is left out. Both halves use the second
    // colour at the seam.
    upper.bottom = (m_rcItem.bottom + m_rcItem.top) / 2;
    CRenderEngine::DrawGradient(hDC, upper, GetAdjustColor(m_dwBackColor), GetAdjustColor(m_dwBackColor2),
                                true, 8);
    RECT lower = m_rcItem;
    lower.top = upper.bottom;
    CRenderEngine::DrawGradient(hDC, lower, GetAdjustColor(m_dwBackColor2), GetAdjustColor(m_dwBackColor3),
                                true, 8);
  } else {
    CRenderEngine::DrawGradient(hDC, m_rcItem, GetAdjustColor(m_dwBackColor), GetAdjustColor(m_dwBackColor2),
                                true, 16);
  }
}

void CControlUI::PaintBkImage(HDC hDC) {
  if (m_sBkImage.IsEmpty()) return;
  // Forgets an image that could not be drawn, so the failing attempt isn't repeated on each paint.
  if (!DrawImage(hDC, m_sBkImage.GetData())) m_sBkImage.Empty();
}

// Does nothing here; DoPaint calls it after the background image and before the text, under the
// same high contrast condition as the image.
void CControlUI::PaintStatusImage(HDC /*hDC*/) {}
void CControlUI::PaintText(HDC /*hDC*/) {}
void CControlUI::DoPostPaint(HDC /*hDC*/, const RECT& /*rcPaint*/) {}

// Relies on m_rcPaint, which DoPaint refreshes, so a call outside a paint pass would use the area
// of the last one.
bool CControlUI::DrawImage(HDC hDC, LPCWSTR image, LPCWSTR modify) {
  return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, image, modify, this);
}

void CControlUI::PaintBorder(HDC hDC) {
  // Tested before high contrast because the floating label outline picks its own high contrast
  // colours.
  if (m_bFloatingLabelMode) {
    PaintBorderInFloatingLabelMode(hDC);
    return;
  }
  if (HighContrastIsUsing()) {
    // A control counts as a separator when its width or height is at most 2 units after scaling,
    // which is 3 pixels at 150 percent. If neither condition below holds, the ordinary border code
    // runs even in high contrast.
    int narrowLimit = CHighDpi::ToPixel(2, this);
    bool separator = m_bHCMNarrowSeparate && (m_rcItem.right - m_rcItem.left <= narrowLimit ||
                                              m_rcItem.bottom - m_rcItem.top <= narrowLimit);
    if (m_bHCMShowBorder || separator) {
      CRenderEngine::DrawRect(hDC, m_rcItem, CHighDpi::ToPixel(m_nHCMBorderSize, this),
                              HighContrastGetColor(kHCCBorder));
      return;
    }
  }
  if (m_dwBorderColor == 0 && m_dwFocusBorderColor == 0) return;

  bool hasRound = m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0;
  // The order of these branches sets the priority: rounded border, focused rectangle, separate
  // sides, plain rectangle. With a single width of 2 and a left side of 1, an unfocused square
  // control shows only the left line; with focus and a focus colour it shows the full rectangle of
  // 2.
  if (m_nBorderSize > 0 && hasRound) {
    DWORD color = IsFocused() && m_dwFocusBorderColor != 0 ? m_dwFocusBorderColor : m_dwBorderColor;
    CRenderEngine::DrawRoundRect(hDC, m_rcItem, m_nBorderSize, m_cxyBorderRound.cx, m_cxyBorderRound.cy,
                                 GetAdjustColor(color));
  } else if (m_nBorderSize > 0 && IsFocused() && m_dwFocusBorderColor != 0) {
    CRenderEngine::DrawRect(hDC, m_rcItem, m_nBorderSize, GetAdjustColor(m_dwFocusBorderColor));
  } else if (m_rcBorderSize.left > 0 || m_rcBorderSize.top > 0 || m_rcBorderSize.right > 0 ||
             m_rcBorderSize.bottom > 0) {
    // The side lines use the normal border colour even when the control has focus.
    DWORD color = GetAdjustColor(m_dwBorderColor);
    if (m_rcBorderSize.left > 0) {
      RECT line = {m_rcItem.left, m_rcItem.top, m_rcItem.left, m_rcItem.bottom};
      CRenderEngine::DrawLine(hDC, line, m_rcBorderSize.left, color, m_nBorderStyle);
    }
    if (m_rcBorderSize.top > 0) {
      RECT line = {m_rcItem.left, m_rcItem.top, m_rcItem.right, m_rcItem.top};
      CRenderEngine::DrawLine(hDC, line, m_rcBorderSize.top, color, m_nBorderStyle);
    }
    if (m_rcBorderSize.right > 0) {
      // The right edge of a RECT lies just outside the control, so for right = 100 the line runs
      // at 99. The bottom line is moved in the same way.
      RECT line = {m_rcItem.right - 1, m_rcItem.top, m_rcItem.right - 1, m_rcItem.bottom};
      CRenderEngine::DrawLine(hDC, line, m_rcBorderSize.right, color, m_nBorderStyle);
    }
    if (m_rcBorderSize.bottom > 0) {
      RECT line = {m_rcItem.left, m_rcItem.bottom - 1, m_rcItem.right, m_rcItem.bottom - 1};
      CRenderEngine::DrawLine(hDC, line, m_rcBorderSize.bottom, color, m_nBorderStyle);
    }
  } else if (m_nBorderSize > 0) {
    CRenderEngine::DrawRect(hDC, m_rcItem, m_nBorderSize, GetAdjustColor(m_dwBorderColor));
  }
}

void CControlUI::PaintBorderInFloatingLabelMode(HDC hDC) {
  if (m_pManager == nullptr) return;
  // The font is needed even when no label is shown, because its height places the top edge.
  // Without it no outline is drawn at all.
  CGlobalFont* font = m_pManager->GetFontInfo(m_nFloatingLabelFont, GetScaleFactor());
  if (font == nullptr) return;

  float penWidth = CHighDpi::ToPixel(1.0f, this);
  // Forces full alpha, so a colour given without alpha, even 0, still produces a visible outline.
  DWORD color = (IsFocused() ? m_dwFocusBorderColor : m_dwBorderColor) | 0xFF000000;
  if (HighContrastIsUsing()) {
    color = HighContrastGetColor(IsFocused() ? kHCCSelectedBack
                                             : (IsEnabled() ? kHCCButtonText : kHCCDisableText));
  }

  float left = m_rcItem.left + penWidth;
  // Lowers the top edge by half the text height, so that it runs through the middle of a label
  // placed at the top of the item. A height of 16 moves it down by 8.
  float top = m_rcItem.top + font->GetTextMetric().tmHeight / 2.0f;
  // Leaves one pen width free on both sides. For an item from 0 to 200 and a pen of 1, the outline
  // starts at 1 and is 198 wide, ending at 199.
  float width = (m_rcItem.right - m_rcItem.left) - 2 * penWidth;
  float height = m_rcItem.bottom - penWidth - top;
  float radius = CHighDpi::ToPixel(static_cast<float>(m_nFloatingLabelRound), this);

  Gdiplus::Graphics graphics(hDC);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::Pen pen(Gdiplus::Color(color), penWidth);
  Gdiplus::GraphicsPath path;
  CRenderEngine::SetupRoundRectPath(path, Gdiplus::RectF(left, top, width, height), radius, radius);
  path.CloseFigure();

  if (!NeedShowFloatingLabel()) {
    graphics.DrawPath(&pen, &path);
    return;
  }

  RECT measure = m_rcItem;
  SIZE label = CRenderEngine::NewGetTextSize(hDC, m_pManager, m_sFloatingLabelText.GetData(),
                                             m_nFloatingLabelFont, 0, DT_SINGLELINE, measure, true, this);
  RECT labelBox = {m_rcItem.left + GetFloatingLabelPadding(), m_rcItem.top, 0, 0};
  labelBox.right = labelBox.left + label.cx;
  labelBox.bottom = labelBox.top + label.cy;
  // Widens the gap in the outline on all four sides of the text. At a scale of 1, a label of 40 by
  // 16 cuts out 48 by 24.
  int grow = CHighDpi::ToPixel(4, this);
  Gdiplus::Region clip(CRenderEngine::ToGpRect(m_rcItem));
  clip.Exclude(
      Gdiplus::Rect(labelBox.left - grow, labelBox.top - grow, label.cx + 2 * grow, label.cy + 2 * grow));
  // The clip holds the item without the label box, so the outline breaks there. It is reset once
  // the path is drawn, and the label text then goes into the gap.
  graphics.SetClip(&clip);
  graphics.DrawPath(&pen, &path);
  graphics.ResetClip();

  CRenderEngine::DrawTextW(hDC, m_pManager, labelBox, m_sFloatingLabelText.GetData(), color,
                           m_nFloatingLabelFont, DT_SINGLELINE, true, false, this);
}

// Returns true only if an indicator was drawn. The manager must want one, and its window must be
// both active and the focus owner.
bool CControlUI::PaintDefaultFocusFrame(HDC hDC, const RECT* rc) {
  if (m_pManager == nullptr || !m_pManager->IsNeedFocusIndicator() || !m_pManager->IsPaintWindowActive() ||
      !m_pManager->IsPaintWindowFocusOwner()) {
    return false;
  }
  bool highContrast = HighContrastIsUsing();
  DWORD color = highContrast ? GetHighContrastFocusFrameColor() : m_dwFocusFrameColor;
  // A rectangle from the caller is used as it is, without the control's focus padding or rounding.
  if (rc != nullptr) {
    CRenderEngine::DrawFocusIndicator(hDC, *rc, 0, 0, color, this);
    return true;
  }
  RECT frame = m_rcItem;
  RECT padding = m_rcFocusPadding;
  // With no padding set, high contrast mode moves the frame 2 scaled units inwards. A single
  // non-zero side is enough to keep the control's own padding.
  if (highContrast && padding.left == 0 && padding.top == 0 && padding.right == 0 && padding.bottom == 0) {
    int inset = CHighDpi::ToPixel(2, this);
    padding = RECT{inset, inset, inset, inset};
  }
  frame.left += padding.left;
  frame.top += padding.top;
  frame.right -= padding.right;
  frame.bottom -= padding.bottom;
  CRenderEngine::DrawFocusIndicator(hDC, frame, m_szFocusRound.cx, m_szFocusRound.cy, color, this);
  return true;
}

}  // namespace DuiLib
