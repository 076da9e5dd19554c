// CScrollBarUI: axis, range and position, show and need flags, the
// placement of buttons and thumb, and their drawing as frames.
#include "duilib/scroll_bar_ui.h"

#include "duilib/container_ui.h"
#include "duilib/high_dpi.h"
#include "duilib/render_engine.h"

namespace DuiLib {

namespace {

// The frame drawn around a part that has no image.
constexpr DWORD kPartFrameColor = 0x0085E4FF;
constexpr int kDefaultThickness = 16;
// Lower bound for the thumb's share of the track in absolute mode.
constexpr float kMinAbsoluteRatio = 0.01f;

bool IsAllZero(const RECT& rc) {
  return rc.left == 0 && rc.top == 0 && rc.right == 0 && rc.bottom == 0;
}

}  // namespace

CScrollBarUI::CScrollBarUI() {
  // A width without a height describes a vertical bar, which is the starting state.
  m_cxyFixed.cx = kDefaultThickness;
}

LPCWSTR CScrollBarUI::GetClass() const {
  return L"ScrollBarUI";
}

LPVOID CScrollBarUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"ScrollBar") == 0) return this;
  return CControlUI::GetInterface(name);
}

void CScrollBarUI::SetHorizontal(bool horizontal) {
  if (m_bHorizontal == horizontal) return;
  m_bHorizontal = horizontal;
  // The default thickness moves to the other axis only if that axis has no size yet: 16 x 0
  // becomes 0 x 16. A height set beforehand is kept.
  if (m_bHorizontal && m_cxyFixed.cy == 0) {
    m_cxyFixed.cx = 0;
    m_cxyFixed.cy = kDefaultThickness;
  } else if (!m_bHorizontal && m_cxyFixed.cx == 0) {
    m_cxyFixed.cy = 0;
    m_cxyFixed.cx = kDefaultThickness;
  }
  if (m_pOwner != nullptr) {
    m_pOwner->NeedUpdate();
  } else {
    NeedParentUpdate();
  }
}

int CScrollBarUI::GetScrollRange(bool pixels) {
  return ToLogical(m_nRange, pixels);
}

// Negative ranges become 0, and a position beyond the new range is pulled back: with position 80,
// a range of 50 gives position 50.
void CScrollBarUI::SetScrollRange(int range, bool pixels) {
  range = ToPixels(range, pixels);
  if (m_nRange == range) return;
  m_nRange = range < 0 ? 0 : range;
  if (m_nScrollPos > m_nRange) m_nScrollPos = m_nRange;
  // Laying out again in the same rectangle recomputes the thumb, which depends on range and
  // position.
  SetPos(m_rcItem, true);
}

int CScrollBarUI::GetScrollPos(bool pixels) {
  return ToLogical(m_nScrollPos, pixels);
}

// The position is held between 0 and m_nRange, so a range has to be set before a position above
// the old one can take effect.
void CScrollBarUI::SetScrollPos(int pos, bool pixels) {
  pos = ToPixels(pos, pixels);
  if (m_nScrollPos == pos) return;
  m_nScrollPos = pos < 0 ? 0 : pos;
  if (m_nScrollPos > m_nRange) m_nScrollPos = m_nRange;
  SetPos(m_rcItem, true);
}

void CScrollBarUI::SetShow(bool show) {
  if (m_bShow == show) return;
  m_bShow = show;
  NeedUpdate();
}

void CScrollBarUI::SetAbsoluteMode(bool absolute, float ratio) {
  m_fAbsoluteRatio = ratio;
  m_bAbsoluteMode = absolute;
  if (m_bAbsoluteMode && m_fAbsoluteRatio < kMinAbsoluteRatio) m_fAbsoluteRatio = kMinAbsoluteRatio;
  Invalidate();
}

// Changes the flag and drops the focus without asking for a layout. A container that reserves room
// for visible bars must be laid out again separately.
void CScrollBarUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  m_bVisible = visible;
  m_bFocused = false;
}

// Places the buttons and the thumb from the bar's rectangle, range and position. One calculation
// serves both directions, since `make` turns axis coordinates back into a RECT.
void CScrollBarUI::SetPos(RECT rc, bool pixels) {
  CControlUI::SetPos(ToPixels(rc, pixels), true);
  rc = m_rcItem;

  // Computed along the bar's axis: `start`/`end` are the axis coordinates,
  // `across0`/`across1` the other two.
  const bool h = m_bHorizontal;
  int start = h ? rc.left : rc.top;
  int end = h ? rc.right : rc.bottom;
  int across0 = h ? rc.top : rc.left;
  int across1 = h ? rc.bottom : rc.right;
  int length = end - start;
  int thickness = h ? m_cxyFixed.cy : m_cxyFixed.cx;
  auto make = [h](int a0, int a1, int c0, int c1) { return h ? RECT{a0, c0, a1, c1} : RECT{c0, a0, c1, a1}; };

  // The track is what the shown buttons leave: a length of 200 with two 16-pixel buttons gives
  // 168.
  int track = length - (m_bShowButton1 ? thickness : 0) - (m_bShowButton2 ? thickness : 0);
  // No room for a thumb at least as long as the bar is thick. Buttons shrink to half the length at
  // most, so a length of 30 gives two of 15, and the all-zero thumb tells DoPaint to skip it.
  if (thickness >= track) {
    int button = thickness < length / 2 ? thickness : length / 2;
    m_rcButton1 =
        m_bShowButton1 ? make(start, start + button, across0, across1) : make(start, start, across0, across1);
    m_rcButton2 =
        m_bShowButton2 ? make(end - button, end, across0, across1) : make(end, end, across0, across1);
    m_rcThumb = RECT{0, 0, 0, 0};
    return;
  }

  int button1End = m_bShowButton1 ? start + thickness : start;
  int button2Start = m_bShowButton2 ? end - thickness : end;
  m_rcButton1 = make(start, button1End, across0, across0 + thickness);
  m_rcButton2 = make(button2Start, end, across0, across0 + thickness);

  // With nothing to scroll the thumb fills the track. Returning here also keeps the divisions by
  // m_nRange below from dividing by zero.
  if (m_nRange == 0) {
    m_rcThumb = make(button1End, button2Start, across0, across0 + thickness);
    return;
  }

  int thumb = 0;
  if (m_bAbsoluteMode) {
    thumb = static_cast<int>(m_fAbsoluteRatio * track + 0.5f);
  } else if (length + m_nRange != 0) {
    // The thumb relates to the track as the visible length does to the whole content: track 168,
    // length 200 and range 300 give 168 * 200 / 500, about 67.
    thumb = ::MulDiv(track, length, length + m_nRange);
  }
  if (thumb < thickness) thumb = thickness;

  // The position is scaled to the free part of the track. With track 168, thumb 67, range 300 and
  // position 100, the horizontal form truncates to 33, while MulDiv rounds to 34.
  int offset =
      h ? (track - thumb) * m_nScrollPos / m_nRange : ::MulDiv(m_nScrollPos, track - thumb, m_nRange);
  int thumbStart = button1End + offset;
  int thumbEnd = thumbStart + thumb;
  if (thumbEnd > button2Start) {
    thumbEnd = button2Start;
    thumbStart = thumbEnd - thumb;
  }
  m_rcThumb = make(thumbStart, thumbEnd, across0, across0 + thickness);
}

// In absolute mode range and position keep their values across a DPI change; otherwise they are
// converted like the part rectangles.
void CScrollBarUI::ReLayout(UINT oldDpi, UINT newDpi) {
  if (!m_bAbsoluteMode) {
    m_nRange = CHighDpi::ConvertPixel(m_nRange, oldDpi, newDpi);
    m_nScrollPos = CHighDpi::ConvertPixel(m_nScrollPos, oldDpi, newDpi);
  }
  m_rcButton1 = CHighDpi::ConvertPixel(m_rcButton1, oldDpi, newDpi);
  m_rcButton2 = CHighDpi::ConvertPixel(m_rcButton2, oldDpi, newDpi);
  m_rcThumb = CHighDpi::ConvertPixel(m_rcThumb, oldDpi, newDpi);
  CControlUI::ReLayout(oldDpi, newDpi);
}

void CScrollBarUI::PaintPartFrame(HDC hDC, const RECT& part) {
  CRenderEngine::DrawRect(hDC, part, CHighDpi::ToPixel(2, this), kPartFrameColor);
}

void CScrollBarUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  // Besides testing for overlap, this stores the clipped area in m_rcPaint.
  if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
  if (!IsNeed() || !IsShow()) return;
  if (m_bShowButton1) PaintPartFrame(hDC, m_rcButton1);
  if (m_bShowButton2) PaintPartFrame(hDC, m_rcButton2);
  if (!IsAllZero(m_rcThumb)) PaintPartFrame(hDC, m_rcThumb);
}

}  // namespace DuiLib
