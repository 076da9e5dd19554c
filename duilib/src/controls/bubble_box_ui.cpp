// CBubbleBoxUI: the bubble path, its shadow rings, fill and outline.
#include "duilib/controls/bubble_box_ui.h"

#include <cwchar>
#include <cwctype>

#include "../core/attribute_values.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/drawing_utils.h"
#include "duilib/drawing/render_engine.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

// The shadow's depth, whatever the stored shadow size says.
constexpr int kShadowDepthLogical = 8;
constexpr int kShadowFirstAlpha = 20;

}  // namespace

void CBubbleBoxUI::SetBubbleBackColor(DWORD color) {
  m_dwBubbleBackColor = color;
  Invalidate();
}

void CBubbleBoxUI::SetBubbleShadowColor(DWORD color) {
  m_dwBubbleShadowColor = color;
  Invalidate();
}

void CBubbleBoxUI::SetBubbleShadowSize(int size) {
  m_nBubbleShadowSize = size;
  Invalidate();
}

void CBubbleBoxUI::SetBubbleBorderSize(float size) {
  m_fBubbleBorderSize = size;
  Invalidate();
}

void CBubbleBoxUI::SetSmooth(float smooth) {
  // Kept within 0 to 1, so 1.5 is stored as 1 and -0.2 as 0.
  m_fSmooth = smooth < 0.0f ? 0.0f : (smooth > 1.0f ? 1.0f : smooth);
  Invalidate();
}

void CBubbleBoxUI::SetArrowDir(int direction) {
  m_nArrowDirection = direction;
  Invalidate();
}

void CBubbleBoxUI::SetArrowIndent(int indent) {
  m_nArrowIndent = indent;
  Invalidate();
}

void CBubbleBoxUI::SetArrowPos(int pos) {
  m_nArrowPos = pos;
  Invalidate();
}

RECT CBubbleBoxUI::GetValidArea(bool pixels) {
  // The room left for content: half the indent is taken off every side, then a full indent off the
  // arrow's side. With an indent of 10 pixels, a left arrow and an item of 0,0 to 200,100, the
  // inset gives 5,5 to 195,95 and the arrow moves left to 15.
  const int indent = CHighDpi::ToPixel(m_nArrowIndent, this);
  RECT area = m_rcItem;
  ::InflateRect(&area, -indent / 2, -indent / 2);
  switch (m_nArrowDirection) {
    case kArrowLeft:
      area.left += indent;
      break;
    case kArrowTop:
      area.top += indent;
      break;
    case kArrowRight:
      area.right -= indent;
      break;
    case kArrowBottom:
      area.bottom -= indent;
      break;
    default:
      break;
  }
  return ToLogical(area, pixels);
}

namespace {

// Shadow, fill and border all get their shape here, so they follow the same outline. The body has
// the same half-indent inset as GetValidArea; change both together, or content will no longer fit
// the bubble.
void BuildBubblePath(Gdiplus::GraphicsPath& path, CBubbleBoxUI* box, const RECT& item, int direction,
                     int arrowPos, int arrowIndent, float smooth) {
  const int indent = CHighDpi::ToPixel(arrowIndent, box);
  RECT body = item;
  ::InflateRect(&body, -indent / 2, -indent / 2);
  // Position and indent are scaled to pixels, while smooth is a ratio and goes through unscaled.
  DuiDrawUtil::SetupBubblePath(path, CRenderEngine::ToGpRectF(body), direction,
                               static_cast<float>(CHighDpi::ToPixel(arrowPos, box)),
                               static_cast<float>(indent), smooth);
}

}  // namespace

void CBubbleBoxUI::PaintBkImage(HDC hDC) {
  Gdiplus::GraphicsPath path;
  BuildBubblePath(path, this, m_rcItem, m_nArrowDirection, m_nArrowPos, m_nArrowIndent, m_fSmooth);
  Gdiplus::Graphics graphics(hDC);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  const int depth = CHighDpi::ToPixel(kShadowDepthLogical, this);
  // The shadow is a set of ever wider, ever fainter strokes along the outline. At 100% scaling
  // depth is 8, step is (20 / 8) * 2 = 4 in integer arithmetic, and widths 2, 4 and 6 get alpha
  // 16, 12 and 8. A depth of 2 or less has no ring to draw, and the test also keeps zero out of
  // the division.
  if (depth > 2) {
    const int step = (kShadowFirstAlpha / depth) * 2;
    int alpha = kShadowFirstAlpha - step;
    for (int width = 2; width < depth; width += 2, alpha -= step) {
      // The ring's alpha replaces whatever alpha the shadow colour carries; only its red, green
      // and blue are used.
      const DWORD ring = (static_cast<DWORD>(alpha) << 24) | (m_dwBubbleShadowColor & 0x00FFFFFF);
      Gdiplus::Pen pen(Gdiplus::Color(ring), static_cast<Gdiplus::REAL>(width));
      pen.SetLineJoin(Gdiplus::LineJoinRound);
      graphics.DrawPath(&pen, &path);
    }
  }
  const Gdiplus::Color fill(m_dwBubbleBackColor);
  Gdiplus::SolidBrush brush(fill);
  // The fill must come after the rings. Each stroke is centred on the outline, and an opaque fill
  // covers its inner half, leaving the shadow outside the bubble.
  graphics.FillPath(&brush, &path);
}

void CBubbleBoxUI::PaintBorder(HDC hDC) {
  if (m_fBubbleBorderSize <= 0.01f) return;
  // One colour is enough to go on. If only the focus colour is set, the unfocused border is drawn
  // with colour 0, which is fully transparent and leaves no mark.
  if (m_dwBorderColor == 0 && m_dwFocusBorderColor == 0) return;
  Gdiplus::GraphicsPath path;
  BuildBubblePath(path, this, m_rcItem, m_nArrowDirection, m_nArrowPos, m_nArrowIndent, m_fSmooth);
  Gdiplus::Graphics graphics(hDC);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  const DWORD color = IsFocused() ? m_dwFocusBorderColor : m_dwBorderColor;
  Gdiplus::Pen pen(Gdiplus::Color(color), CHighDpi::ToPixel(m_fBubbleBorderSize, this));
  graphics.DrawPath(&pen, &path);
}

void CBubbleBoxUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (name == nullptr || value == nullptr) return;
  if (_wcsicmp(name, L"arrow_direction") == 0) {
    static const LPCWSTR kSides[] = {L"left", L"top", L"right", L"bottom"};
    int direction = kArrowNone;
    // The index of the matching word is stored as the direction, so the order of kSides must agree
    // with the kArrow values that GetValidArea switches on. An unknown word leaves kArrowNone.
    for (int side = 0; side < 4; ++side) {
      if (_wcsicmp(value, kSides[side]) == 0) direction = side;
    }
    SetArrowDir(direction);
  } else if (_wcsicmp(name, L"arrow_indent") == 0) {
    SetArrowIndent(ReadInt(value));
  } else if (_wcsicmp(name, L"arrow_pos") == 0) {
    SetArrowPos(ReadInt(value));
  } else if (_wcsicmp(name, L"smooth") == 0) {
    // wcstod gives 0 for text that is not a number, and SetSmooth limits the rest.
    SetSmooth(static_cast<float>(wcstod(value, nullptr)));
  } else if (_wcsicmp(name, L"bubble_backcolor") == 0) {
    SetBubbleBackColor(ReadColor(value));
  } else if (_wcsicmp(name, L"bubble_shadowcolor") == 0) {
    SetBubbleShadowColor(ReadColor(value));
  } else if (_wcsicmp(name, L"bubble_shadowsize") == 0) {
    SetBubbleShadowSize(ReadInt(value));
  } else if (_wcsicmp(name, L"bubble_bordersize") == 0) {
    SetBubbleBorderSize(static_cast<float>(wcstod(value, nullptr)));
  } else {
    CVerticalLayoutUI::SetAttribute(name, value);
  }
}

}  // namespace DuiLib
