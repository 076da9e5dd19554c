// CBubbleButtonUI: the badge's three forms over a button.
#include "duilib/controls/bubble_button_ui.h"

#include <cwchar>

#include "../core/attribute_values.h"
#include "bubble_badge.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

// Sizes here are in logical units and go through CHighDpi::ToPixel before they are used for
// drawing.
constexpr int kDefaultRadiusLogical = 8;
constexpr int kDefaultHeightLogical = 16;
constexpr int kExtraWidthLogical = 9;

}  // namespace

// The radius is held in pixels from the start, which is why ReLayout has to rescale it.
CBubbleButtonUI::CBubbleButtonUI() : m_nBubbleRadius(CHighDpi::ToPixel(kDefaultRadiusLogical, this)) {}

LPCWSTR CBubbleButtonUI::GetClass() const {
  return L"BubbleButtonUI";
}

LPVOID CBubbleButtonUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"BubbleButton") == 0) return this;
  return CBubbleBadgeOwnerUI::GetInterface(name);
}

void CBubbleButtonUI::SetBubbleHotTextColor(DWORD color) {
  m_dwBubbleHotTextColor = color;
  Invalidate();
}

void CBubbleButtonUI::SetBubblePushedTextColor(DWORD color) {
  m_dwBubblePushedTextColor = color;
  Invalidate();
}

// Whatever unit the caller uses, the member ends up in pixels, the unit that ReLayout and
// FillRoundBadge work with.
void CBubbleButtonUI::SetBubbleRadius(int radius, bool pixels) {
  m_nBubbleRadius = ToPixels(radius, pixels);
}

// A radius of 8 pixels at 96 DPI becomes 12 at 144; without this step the corners would keep their
// old size while the badge grows.
void CBubbleButtonUI::ReLayout(UINT oldDpi, UINT newDpi) {
  CBubbleBadgeOwnerUI::ReLayout(oldDpi, newDpi);
  m_nBubbleRadius = CHighDpi::ConvertPixel(m_nBubbleRadius, oldDpi, newDpi);
}

// The base paints first, so the badge lies over the button's own content.
void CBubbleButtonUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  CBubbleBadgeOwnerUI::DoPaint(hDC, rcPaint);
  DrawBubble(hDC, rcPaint);
}

void CBubbleButtonUI::DrawBubble(HDC hDC, const RECT& rcPaint) {
  RECT common = {};
  // A badge without text is not drawn at all, not even its background.
  if (!::IntersectRect(&common, &rcPaint, &m_rcItem) || m_sBubbleText.IsEmpty()) return;
  DWORD color = m_dwBubbleTextColor;
  // Hot is tested before pushed, so a button that is both takes the hot colour. A colour of 0
  // means not set and lets the next test run.
  if ((m_uButtonState & UISTATE_HOT) != 0 && m_dwBubbleHotTextColor != 0) {
    color = m_dwBubbleHotTextColor;
  } else if ((m_uButtonState & UISTATE_PUSHED) != 0 && m_dwBubblePushedTextColor != 0) {
    color = m_dwBubblePushedTextColor;
  }

  // Text-only form: m_rcBubble is relative to the item, so it is moved to the item's corner and
  // used whole, with the style that "bubbletextalign" sets. The high-contrast colour replaces even
  // a hot or pushed one.
  if (m_bOnlyDisplayBubbleText) {
    RECT box = m_rcBubble;
    ::OffsetRect(&box, m_rcItem.left, m_rcItem.top);
    if (HighContrastIsUsing()) color = HighContrastGetColor(kHCCText);
    bubble::DrawBadgeText(hDC, this, box, m_sBubbleText.GetData(), color, m_iBubbleFont, m_uBubbleTextStyle);
    return;
  }

  const SIZE sample = bubble::MeasureSample(hDC, this, m_sBubbleText.GetData(), m_iBubbleFont);
  // An empty or inverted m_rcBubble gives no usable height, so the default steps in: 16 logical
  // units, or 24 pixels at 144 DPI.
  int logicalHeight = CHighDpi::ToLogic(static_cast<int>(m_rcBubble.bottom - m_rcBubble.top), this);
  if (logicalHeight <= 0) logicalHeight = kDefaultHeightLogical;
  const int height = CHighDpi::ToPixel(logicalHeight, this);
  // The badge is never narrower than it is high. At 96 DPI with a height of 16, a text 5 pixels
  // wide gives 14 and is raised to 16, while one of 20 pixels gives 29.
  int width = sample.cx + CHighDpi::ToPixel(kExtraWidthLogical, this);
  if (width < height) width = height;

  if (m_sBubbleBkImage.IsEmpty()) {
    // Without an image the badge hangs on the left edge of m_rcBubble and grows to the right with
    // its text.
    const RECT box = {m_rcItem.left + m_rcBubble.left, m_rcItem.top + m_rcBubble.top,
                      m_rcItem.left + m_rcBubble.left + width, m_rcItem.top + m_rcBubble.top + height};
    bubble::FillRoundBadge(hDC, box, m_nBubbleRadius);
    RECT text = box;
    ::OffsetRect(&text, 1, 0);
    bubble::DrawBadgeText(hDC, this, text, m_sBubbleText.GetData(), color, m_iBubbleFont,
                          bubble::kBadgeTextStyle);
    return;
  }
  // The manager's default replaces an unset colour and stays in the member for later paints. A hot
  // or pushed colour already chosen is kept.
  if (m_dwBubbleTextColor == 0 && m_pManager != nullptr) {
    m_dwBubbleTextColor = m_pManager->GetDefaultFontColor();
    if (color == 0) color = m_dwBubbleTextColor;
  }
  // With an image the badge hangs on the right edge instead and grows to the left.
  const int right = m_rcItem.left + m_rcBubble.right;
  const RECT box = {right - width, m_rcItem.top + m_rcBubble.top, right,
                    m_rcItem.top + m_rcBubble.top + height};
  bubble::DrawBadgeImage(hDC, this, m_sBubbleBkImage, box);
  RECT text = box;
  ::OffsetRect(&text, CHighDpi::ToPixel(1, this), 0);
  bubble::DrawBadgeText(hDC, this, text, m_sBubbleText.GetData(), color, m_iBubbleFont,
                        bubble::kImageTextStyle);
}

void CBubbleButtonUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (name == nullptr || value == nullptr) return;
  if (wcscmp(name, L"bubble_hot_textcolor") == 0) {
    SetBubbleHotTextColor(ReadColor(value));
  } else if (wcscmp(name, L"bubble_pushed_textcolor") == 0) {
    SetBubblePushedTextColor(ReadColor(value));
  } else if (wcscmp(name, L"bubble_radius") == 0) {
    SetBubbleRadius(ReadInt(value));
  } else if (wcscmp(name, L"onlydisplaybubbletext") == 0) {
    SetOnlyDisplayBubbleText(ReadBool(value));
  } else if (wcscmp(name, L"bubbletextalign") == 0) {
    bubble::ApplyTextAlign(value, m_uBubbleTextStyle);
  } else {
    // Names not handled here go on to the base.
    CBubbleBadgeOwnerUI::SetAttribute(name, value);
  }
}

}  // namespace DuiLib
