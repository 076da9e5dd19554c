// CBubbleOptionUI: the badge or the dot over an option.
#include "duilib/controls/bubble_option_ui.h"

#include <cwchar>

#include "../core/attribute_values.h"
#include "bubble_badge.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

// Logical units; the constructor and DrawBubble turn them into pixels.
constexpr int kMinWidthLogical = 16;
constexpr int kRadiusLogical = 8;
constexpr int kExtraWidthLogical = 10;

}  // namespace

// The minimum width is stored in pixels, so ReLayout converts it when the DPI changes.
CBubbleOptionUI::CBubbleOptionUI() : m_nBubbleMinWidth(CHighDpi::ToPixel(kMinWidthLogical, this)) {
  SetHCMShowImage(true);
  SetHCMShowBorder(false);
  SetUWPStyleRadio(false);
}

LPCWSTR CBubbleOptionUI::GetClass() const {
  return L"BubbleOptionUI";
}

LPVOID CBubbleOptionUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"BubbleOption") == 0) return this;
  return CBubbleBadgeOwnerUI::GetInterface(name);
}

void CBubbleOptionUI::SetDotRect(RECT rc, bool pixels) {
  // Converted before the comparison, since m_rcDot is in pixels; an unchanged rectangle then costs
  // no repaint.
  rc = ToPixels(rc, pixels);
  if (::EqualRect(&rc, &m_rcDot)) return;
  m_rcDot = rc;
  Invalidate();
}

RECT CBubbleOptionUI::GetDotRect(bool pixels) {
  return ToLogical(m_rcDot, pixels);
}

void CBubbleOptionUI::SetDrawDot(bool draw) {
  m_bDrawDot = draw;
  Invalidate();
}

void CBubbleOptionUI::SetBubbleMinWidth(int width, bool pixels) {
  m_nBubbleMinWidth = ToPixels(width, pixels);
}

// Both members hold pixels and must follow the DPI: a minimum width of 16 at 96 DPI becomes 24 at
// 144.
void CBubbleOptionUI::ReLayout(UINT oldDpi, UINT newDpi) {
  CBubbleBadgeOwnerUI::ReLayout(oldDpi, newDpi);
  m_nBubbleMinWidth = CHighDpi::ConvertPixel(m_nBubbleMinWidth, oldDpi, newDpi);
  m_rcDot = CHighDpi::ConvertPixel(m_rcDot, oldDpi, newDpi);
}

void CBubbleOptionUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  CBubbleBadgeOwnerUI::DoPaint(hDC, rcPaint);
  // Dot and badge exclude each other. With the dot switched on the badge text is not shown, even
  // when m_rcDot is empty and no dot appears.
  if (m_bDrawDot) {
    DrawDot(hDC, rcPaint);
  } else {
    DrawBubble(hDC, rcPaint);
  }
}

void CBubbleOptionUI::DrawDot(HDC hDC, const RECT& rcPaint) {
  RECT common = {};
  if (!::IntersectRect(&common, &rcPaint, &m_rcItem) || ::IsRectEmpty(&m_rcDot)) return;
  // m_rcDot is relative to the item; the copy is moved so that the stored rectangle stays as it
  // was set.
  RECT dot = m_rcDot;
  ::OffsetRect(&dot, m_rcItem.left, m_rcItem.top);
  bubble::FillDot(hDC, dot);
}

void CBubbleOptionUI::DrawBubble(HDC hDC, const RECT& rcPaint) {
  RECT common = {};
  if (!::IntersectRect(&common, &rcPaint, &m_rcItem) || m_sBubbleText.IsEmpty()) return;
  DWORD color = m_dwBubbleTextColor;
  // In high contrast the text colour follows the selection and the badge's own colour is ignored.
  if (HighContrastIsUsing()) color = HighContrastGetColor(IsSelected() ? kHCCSelectedText : kHCCButtonText);
  const SIZE sample = bubble::MeasureSample(hDC, this, m_sBubbleText.GetData(), m_iBubbleFont);
  // At 96 DPI a text 4 pixels wide gives 14 and is raised to the default minimum of 16; one of 12
  // pixels gives 22.
  int width = sample.cx + CHighDpi::ToPixel(kExtraWidthLogical, this);
  if (width < m_nBubbleMinWidth) width = m_nBubbleMinWidth;

  if (m_sBubbleBkImage.IsEmpty()) {
    // Without an image the badge keeps its right edge at m_rcBubble.right and grows to the left.
    // Its height is that of the measured text, so m_rcBubble.bottom plays no part.
    const int right = m_rcItem.left + m_rcBubble.right;
    const RECT box = {right - width, m_rcItem.top + m_rcBubble.top, right,
                      m_rcItem.top + m_rcBubble.top + sample.cy};
    bubble::FillRoundBadge(hDC, box, CHighDpi::ToPixel(kRadiusLogical, this));
    RECT text = box;
    ::OffsetRect(&text, 1, 0);
    bubble::DrawBadgeText(hDC, this, text, m_sBubbleText.GetData(), color, m_iBubbleFont,
                          bubble::kBadgeTextStyle);
    return;
  }
  // The default colour is stored for later paints even in high contrast, but the system colour
  // chosen above stays in use for this one.
  if (m_dwBubbleTextColor == 0 && m_pManager != nullptr) {
    m_dwBubbleTextColor = m_pManager->GetDefaultFontColor();
    if (!HighContrastIsUsing()) color = m_dwBubbleTextColor;
  }
  // With an image the badge keeps its left edge, grows to the right and takes the full height of
  // m_rcBubble.
  const int left = m_rcItem.left + m_rcBubble.left;
  const RECT box = {left, m_rcItem.top + m_rcBubble.top, left + width, m_rcItem.top + m_rcBubble.bottom};
  bubble::DrawBadgeImage(hDC, this, m_sBubbleBkImage, box);
  RECT text = box;
  // Just the left edge moves, so the text box gets one pixel narrower; the form without an image
  // shifts the whole box.
  text.left += 1;
  bubble::DrawBadgeText(hDC, this, text, m_sBubbleText.GetData(), color, m_iBubbleFont,
                        bubble::kImageTextStyle);
}

void CBubbleOptionUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (name == nullptr || value == nullptr) return;
  if (wcscmp(name, L"dotpos") == 0) {
    SetDotRect(ReadRect(value));
  } else if (wcscmp(name, L"drawdot") == 0) {
    m_bDrawDot = ReadBool(value);
  } else if (wcscmp(name, L"bubbleminwidth") == 0) {
    SetBubbleMinWidth(ReadInt(value));
  } else {
    // Names not handled here go on to the base.
    CBubbleBadgeOwnerUI::SetAttribute(name, value);
  }
}

}  // namespace DuiLib
