// CBubbleOptionUI: the badge or the dot over an option.
#include "duilib/controls/bubble_option_ui.h"

#include <cwchar>

#include "../attribute_values.h"
#include "bubble_badge.h"
#include "duilib/high_contrast.h"
#include "duilib/high_dpi.h"
#include "duilib/paint_manager_ui.h"
#include "duilib/res_manager.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

constexpr int kMinWidthLogical = 16;
constexpr int kRadiusLogical = 8;
constexpr int kExtraWidthLogical = 10;

}  // namespace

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
  return COptionUI::GetInterface(name);
}

void CBubbleOptionUI::SetBubbleText(LPCWSTR text) {
  m_sBubbleText = text;
  Invalidate();
}

void CBubbleOptionUI::SetBubbleTextColor(DWORD color) {
  m_dwBubbleTextColor = color;
  Invalidate();
}

void CBubbleOptionUI::SetBubbleFont(int font) {
  m_iBubbleFont = font;
  Invalidate();
}

void CBubbleOptionUI::SetGlobalBubbleFont(LPCWSTR name) {
  SetBubbleFont(CResManager::GetFontIndex(name));
}

void CBubbleOptionUI::SetBubbleBkImage(LPCWSTR image) {
  m_sBubbleBkImage = image;
  Invalidate();
}

void CBubbleOptionUI::SetBubbleRect(RECT rc, bool pixels) {
  rc = ToPixels(rc, pixels);
  if (::EqualRect(&rc, &m_rcBubble)) return;
  m_rcBubble = rc;
  Invalidate();
}

RECT CBubbleOptionUI::GetBubbleRect(bool pixels) {
  return ToLogical(m_rcBubble, pixels);
}

void CBubbleOptionUI::SetDotRect(RECT rc, bool pixels) {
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

void CBubbleOptionUI::ReLayout(UINT oldDpi, UINT newDpi) {
  COptionUI::ReLayout(oldDpi, newDpi);
  m_rcBubble = CHighDpi::ConvertPixel(m_rcBubble, oldDpi, newDpi);
  m_nBubbleMinWidth = CHighDpi::ConvertPixel(m_nBubbleMinWidth, oldDpi, newDpi);
  m_rcDot = CHighDpi::ConvertPixel(m_rcDot, oldDpi, newDpi);
}

void CBubbleOptionUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  COptionUI::DoPaint(hDC, rcPaint);
  if (m_bDrawDot) {
    DrawDot(hDC, rcPaint);
  } else {
    DrawBubble(hDC, rcPaint);
  }
}

void CBubbleOptionUI::DrawDot(HDC hDC, const RECT& rcPaint) {
  RECT common = {};
  if (!::IntersectRect(&common, &rcPaint, &m_rcItem) || ::IsRectEmpty(&m_rcDot)) return;
  RECT dot = m_rcDot;
  ::OffsetRect(&dot, m_rcItem.left, m_rcItem.top);
  bubble::FillDot(hDC, dot);
}

void CBubbleOptionUI::DrawBubble(HDC hDC, const RECT& rcPaint) {
  RECT common = {};
  if (!::IntersectRect(&common, &rcPaint, &m_rcItem) || m_sBubbleText.IsEmpty()) return;
  DWORD color = m_dwBubbleTextColor;
  if (HighContrastIsUsing()) color = HighContrastGetColor(IsSelected() ? kHCCSelectedText : kHCCButtonText);
  const SIZE sample = bubble::MeasureSample(hDC, this, m_sBubbleText.GetData(), m_iBubbleFont);
  int width = sample.cx + CHighDpi::ToPixel(kExtraWidthLogical, this);
  if (width < m_nBubbleMinWidth) width = m_nBubbleMinWidth;

  if (m_sBubbleBkImage.IsEmpty()) {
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
  if (m_dwBubbleTextColor == 0 && m_pManager != nullptr) {
    m_dwBubbleTextColor = m_pManager->GetDefaultFontColor();
    if (!HighContrastIsUsing()) color = m_dwBubbleTextColor;
  }
  const int left = m_rcItem.left + m_rcBubble.left;
  const RECT box = {left, m_rcItem.top + m_rcBubble.top, left + width, m_rcItem.top + m_rcBubble.bottom};
  bubble::DrawBadgeImage(hDC, this, m_sBubbleBkImage, box);
  RECT text = box;
  text.left += 1;
  bubble::DrawBadgeText(hDC, this, text, m_sBubbleText.GetData(), color, m_iBubbleFont,
                        bubble::kImageTextStyle);
}

void CBubbleOptionUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (name == nullptr || value == nullptr) return;
  if (wcscmp(name, L"bubbletext") == 0) {
    SetBubbleText(value);
  } else if (wcscmp(name, L"bubbletextcolor") == 0) {
    SetBubbleTextColor(ReadColor(value));
  } else if (wcscmp(name, L"bubbletextfont") == 0) {
    SetBubbleFont(ReadInt(value));
  } else if (wcscmp(name, L"global_bubbletextfont") == 0) {
    SetGlobalBubbleFont(value);
  } else if (wcscmp(name, L"bubblebkimage") == 0) {
    SetBubbleBkImage(value);
  } else if (wcscmp(name, L"bubblepos") == 0) {
    SetBubbleRect(ReadRect(value));
  } else if (wcscmp(name, L"dotpos") == 0) {
    SetDotRect(ReadRect(value));
  } else if (wcscmp(name, L"drawdot") == 0) {
    m_bDrawDot = ReadBool(value);
  } else if (wcscmp(name, L"bubbleminwidth") == 0) {
    SetBubbleMinWidth(ReadInt(value));
  } else {
    COptionUI::SetAttribute(name, value);
  }
}

}  // namespace DuiLib
