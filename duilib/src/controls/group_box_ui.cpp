// CGroupBoxUI: the caption over the frame.
#include "duilib/controls/group_box_ui.h"

#include <cwchar>

#include "duilib/accessibility/acc_group_proxies.h"
#include "duilib/core/high_dpi.h"
#include "duilib/core/value_parsers.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/drawing/res_manager.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// The frame is left out this far beside the caption's text (pixels).
constexpr int kCaptionGap = 3;

}  // namespace

LPCWSTR CGroupBoxUI::GetClass() const {
  return L"GroupBoxUI";
}

LPVOID CGroupBoxUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"GroupBox") == 0) return this;
  return CContainerUI::GetInterface(name);
}

void CGroupBoxUI::SetTextStyle(UINT style) {
  m_uTextStyle = style;
  Invalidate();
}

void CGroupBoxUI::SetTextColor(DWORD color) {
  m_dwTextColor = color;
  Invalidate();
}

void CGroupBoxUI::SetFont(int index) {
  m_iFont = index;
  Invalidate();
}

void CGroupBoxUI::SetGlobalFont(LPCWSTR name) {
  SetFont(CResManager::GetFontIndex(name));
}

void CGroupBoxUI::SetTextPadding(RECT rc, bool pixels) {
  const RECT padding = ToPixels(rc, pixels);
  // Compared after conversion to pixels, so setting the same padding again causes no repaint.
  if (::EqualRect(&padding, &m_rcTextPadding)) return;
  m_rcTextPadding = padding;
  Invalidate();
}

RECT CGroupBoxUI::GetTextPadding(bool pixels) {
  return ToLogical(m_rcTextPadding, pixels);
}

// Shared by PaintText and PaintBkImage, so that the gap in the frame is measured from the same
// rectangle as the text.
RECT CGroupBoxUI::CaptionArea() const {
  return RECT{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
              m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
}

// The caption is text, not part of the frame: it is drawn also where high
// contrast leaves the background image out, in the text colour it asks for.
void CGroupBoxUI::PaintText(HDC hDC) {
  if (m_sText.IsEmpty() || m_pManager == nullptr) return;
  RECT caption = CaptionArea();
  // In high contrast the system's text colour replaces the one that was set.
  const DWORD color = HighContrastIsUsing() ? HighContrastGetColor(kHCCText) : m_dwTextColor;
  // The single-line flag is added even when the style asks for word breaks; DT_VCENTER and
  // DT_BOTTOM take effect only together with it.
  CRenderEngine::DrawTextW(hDC, m_pManager, caption, m_sText.GetData(), color, m_iFont,
                           m_uTextStyle | DT_SINGLELINE, true, false, this);
}

// Draws the frame image with a hole where the caption will stand, by measuring the text and
// excluding its rectangle from the clip. With an area from 10 to 210 and a centred text 60 wide,
// the text starts at 80 and the hole runs from 77 to 143.
void CGroupBoxUI::PaintBkImage(HDC hDC) {
  int saved = 0;
  if (!m_sText.IsEmpty() && m_pManager != nullptr) {
    const RECT area = CaptionArea();
    // Measured with the same font and style members that PaintText uses, since a different size
    // would make the hole miss the text.
    const SIZE size =
        CRenderEngine::GetTextSize(hDC, m_pManager, m_sText.GetData(), m_iFont, m_uTextStyle, true, this);
    int left = area.left;
    if ((m_uTextStyle & DT_CENTER) != 0) {
      left = area.left + (area.right - area.left - size.cx) / 2;
    } else if ((m_uTextStyle & DT_RIGHT) != 0) {
      left = area.right - size.cx;
    }
    const int top = (m_uTextStyle & DT_BOTTOM) != 0 ? area.bottom - size.cy : area.top;
    // Only the frame leaves the caption out: the clip is restored before
    // the caption, the border and the children paint.
    saved = ::SaveDC(hDC);
    ::ExcludeClipRect(hDC, left - kCaptionGap, top, left + size.cx + kCaptionGap, top + size.cy);
  }
  // An image that fails to draw is forgotten, so later paints do not try it again.
  if (!m_sBkImage.IsEmpty() && !DrawImage(hDC, m_sBkImage.GetData())) m_sBkImage.Empty();
  // Zero means that there was no caption or that SaveDC failed; there is then no saved state to go
  // back to.
  if (saved != 0) ::RestoreDC(hDC, saved);
}

void CGroupBoxUI::ReLayoutSelf(UINT oldDpi, UINT newDpi) {
  CContainerUI::ReLayoutSelf(oldDpi, newDpi);
  // The padding is kept in pixels, so it has to follow the DPI like the base class's own measures.
  m_rcTextPadding = CHighDpi::ConvertPixel(m_rcTextPadding, oldDpi, newDpi);
}

void CGroupBoxUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"align") == 0) {
    // The value is searched for words, so "center singleline" sets both. DT_LEFT is 0, so left is
    // expressed by clearing the other two flags. Centre and right clear each other, and the later
    // test wins: "left right" ends up right.
    if (wcsstr(value, L"left") != nullptr) m_uTextStyle &= ~(DT_CENTER | DT_RIGHT);
    if (wcsstr(value, L"center") != nullptr) m_uTextStyle = (m_uTextStyle & ~DT_RIGHT) | DT_CENTER;
    if (wcsstr(value, L"right") != nullptr) m_uTextStyle = (m_uTextStyle & ~DT_CENTER) | DT_RIGHT;
    if (wcsstr(value, L"singleline") != nullptr)
      m_uTextStyle = (m_uTextStyle & ~DT_WORDBREAK) | DT_SINGLELINE;
    if (wcsstr(value, L"multiline") != nullptr) m_uTextStyle = (m_uTextStyle & ~DT_SINGLELINE) | DT_WORDBREAK;
    Invalidate();
  } else if (wcscmp(name, L"valign") == 0) {
    // DT_TOP is 0 as well, so top only clears the other two flags.
    if (wcsstr(value, L"top") != nullptr) m_uTextStyle &= ~(DT_VCENTER | DT_BOTTOM);
    if (wcsstr(value, L"vcenter") != nullptr) m_uTextStyle = (m_uTextStyle & ~DT_BOTTOM) | DT_VCENTER;
    if (wcsstr(value, L"bottom") != nullptr) m_uTextStyle = (m_uTextStyle & ~DT_VCENTER) | DT_BOTTOM;
    Invalidate();
  } else if (wcscmp(name, L"font") == 0) {
    // A value that is not a number reads as 0 and so selects font index 0.
    SetFont(_wtoi(value));
  } else if (wcscmp(name, L"global_font") == 0) {
    SetGlobalFont(value);
  } else if (wcscmp(name, L"textcolor") == 0) {
    SetTextColor(ToColor(value));
  } else if (wcscmp(name, L"textpadding") == 0) {
    // Markup gives the padding in logical units; `false` makes SetTextPadding scale it to pixels.
    SetTextPadding(ToRect(value), false);
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

CAccProxyObject* CGroupBoxUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccGroupBoxProxy>();
}

}  // namespace DuiLib
