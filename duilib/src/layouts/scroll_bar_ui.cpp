// CScrollBarUI: placement of buttons and thumb, mouse input with the
// press-and-hold repeat and thumb dragging, images and high-contrast drawing.
#include "duilib/layouts/scroll_bar_ui.h"

#include <cwchar>

#include "../core/attribute_values.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

// The frame drawn around a part that has no image.
constexpr DWORD kPartFrameColor = 0x0085E4FF;
constexpr int kDefaultThickness = 16;
constexpr float kMinAbsoluteRatio = 0.01f;
// Timer ticks after a press before holding repeats the pressed action.
constexpr int kRepeatDelayTicks = 5;

// Bits kept separately for either button and the thumb. They can combine, and DrawStateImages
// decides which one wins.
constexpr UINT kStateDisabled = 0x04;
constexpr UINT kStateHot = 0x08;
constexpr UINT kStatePushed = 0x10;
constexpr UINT kStateCaptured = 0x40;

// An all-zero rectangle stands for a thumb that has no room, and in DrawPartImage for the whole
// bar.
bool IsAllZero(const RECT& rc) {
  return rc.left == 0 && rc.top == 0 && rc.right == 0 && rc.bottom == 0;
}

bool IsMouseEvent(int type) {
  return type >= UIEVENT__MOUSEBEGIN && type <= UIEVENT__MOUSEEND;
}

// Called while painting, so the disabled bit follows IsEnabled without SetEnabled having to set
// it; the other bits stay.
void RefreshDisabled(UINT& state, bool enabled) {
  if (enabled) {
    state &= ~kStateDisabled;
  } else {
    state |= kStateDisabled;
  }
}

}  // namespace

CScrollBarUI::CScrollBarUI() {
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
  // The thickness moves to the other dimension when that one is still 0: 16 x 0 becomes 0 x 16. A
  // size already set for the new direction is kept.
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

void CScrollBarUI::SetScrollRange(int range, bool pixels) {
  range = ToPixels(range, pixels);
  if (m_nRange == range) return;
  // A negative range becomes 0, and the position is pulled back into the range: shrinking it from
  // 300 to 100 at position 250 leaves position 100. SetPos then recomputes the thumb.
  m_nRange = range < 0 ? 0 : range;
  if (m_nScrollPos > m_nRange) m_nScrollPos = m_nRange;
  SetPos(m_rcItem, true);
}

int CScrollBarUI::GetScrollPos(bool pixels) {
  return ToLogical(m_nScrollPos, pixels);
}

void CScrollBarUI::SetScrollPos(int pos, bool pixels) {
  pos = ToPixels(pos, pixels);
  if (m_nScrollPos == pos) return;
  // Clamped to 0 through the range: 150 in a range of 100 ends at 100. SetPos on the unchanged
  // rectangle is what moves the thumb.
  m_nScrollPos = pos < 0 ? 0 : pos;
  if (m_nScrollPos > m_nRange) m_nScrollPos = m_nRange;
  SetPos(m_rcItem, true);
}

int CScrollBarUI::GetLineSize(bool pixels) {
  return ToLogical(m_nLineSize, pixels);
}

void CScrollBarUI::SetLineSize(int size, bool pixels) {
  m_nLineSize = ToPixels(size, pixels);
}

void CScrollBarUI::SetShowButton1(bool show) {
  m_bShowButton1 = show;
  SetPos(m_rcItem, true);
}

void CScrollBarUI::SetShowButton2(bool show) {
  m_bShowButton2 = show;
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
  // The ratio is the thumb's share of the track and is used in absolute mode alone, so the floor
  // applies just there.
  if (m_bAbsoluteMode && m_fAbsoluteRatio < kMinAbsoluteRatio) m_fAbsoluteRatio = kMinAbsoluteRatio;
  Invalidate();
}

void CScrollBarUI::SetImage(CDuiString& slot, LPCWSTR image) {
  slot = image;
  Invalidate();
}

void CScrollBarUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  m_bVisible = visible;
  m_bFocused = false;
  // Forgets the last drawn parts, so a press after the bar reappears is judged against the current
  // layout until it is painted.
  m_bPartsShown = false;
}

void CScrollBarUI::SetEnabled(bool enable) {
  CControlUI::SetEnabled(enable);
  if (!IsEnabled()) {
    // Clears the pushed and captured bits, so that a disabled bar holds no captured thumb and
    // shows no pushed part when it is enabled again.
    m_uButton1State = 0;
    m_uButton2State = 0;
    m_uThumbState = 0;
  }
}

void CScrollBarUI::SetFocus() {
  if (m_pOwner != nullptr) {
    m_pOwner->SetFocus();
  } else {
    CControlUI::SetFocus();
  }
}

// Layout -------------------------------------------------------------------------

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
  // The size across the axis doubles as the button length and as the thumb's minimum length.
  int thickness = h ? m_cxyFixed.cy : m_cxyFixed.cx;
  auto make = [h](int a0, int a1, int c0, int c1) { return h ? RECT{a0, c0, a1, c1} : RECT{c0, a0, c1, a1}; };

  int track = length - (m_bShowButton1 ? thickness : 0) - (m_bShowButton2 ? thickness : 0);
  // No room for a thumb: the buttons shrink to at most half the bar. With length 20 and thickness
  // 16 they get 10 each; with length 40 they keep 16 and the 8 between them stays empty.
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
  // The width comes from the thickness rather than from the rectangle, which keeps the buttons
  // square; PaintHighContrastArrow draws on square ones alone.
  m_rcButton1 = make(start, button1End, across0, across0 + thickness);
  m_rcButton2 = make(button2Start, end, across0, across0 + thickness);

  // Nothing to scroll, so the thumb fills the track. Returning here also keeps a range of 0 out of
  // the division below.
  if (m_nRange == 0) {
    m_rcThumb = make(button1End, button2Start, across0, across0 + thickness);
    return;
  }

  int thumb = 0;
  if (m_bAbsoluteMode) {
    thumb = static_cast<int>(m_fAbsoluteRatio * track + 0.5f);
  } else if (length + m_nRange != 0) {
    // The thumb is to the track as the visible length is to the whole content. A bar 200 long with
    // two buttons of 16 has a track of 168; a range of 200 gives 168 * 200 / 400 = 84.
    thumb = ::MulDiv(track, length, length + m_nRange);
  }
  // This still fits, because a thickness of at least the track has returned above.
  if (thumb < thickness) thumb = thickness;

  // With track 168, thumb 84 and range 200, position 100 gives an offset of 42. The horizontal
  // form truncates while MulDiv rounds: position 2 works out at 0.84, which becomes 0 in a
  // horizontal bar and 1 in a vertical one.
  int offset =
      h ? (track - thumb) * m_nScrollPos / m_nRange : ::MulDiv(m_nScrollPos, track - thumb, m_nRange);
  int thumbStart = button1End + offset;
  int thumbEnd = thumbStart + thumb;
  // Keeps the thumb off the second button by moving it back whole, not by shortening it.
  if (thumbEnd > button2Start) {
    thumbEnd = button2Start;
    thumbStart = thumbEnd - thumb;
  }
  m_rcThumb = make(thumbStart, thumbEnd, across0, across0 + thickness);
}

void CScrollBarUI::ReLayout(UINT oldDpi, UINT newDpi) {
  // The scroll values are pixels here and follow the DPI, including those of a running drag. In
  // absolute mode they are left as they are.
  if (!m_bAbsoluteMode) {
    m_nRange = CHighDpi::ConvertPixel(m_nRange, oldDpi, newDpi);
    m_nScrollPos = CHighDpi::ConvertPixel(m_nScrollPos, oldDpi, newDpi);
    m_nLineSize = CHighDpi::ConvertPixel(m_nLineSize, oldDpi, newDpi);
    m_nLastScrollPos = CHighDpi::ConvertPixel(m_nLastScrollPos, oldDpi, newDpi);
    m_nLastScrollOffset = CHighDpi::ConvertPixel(m_nLastScrollOffset, oldDpi, newDpi);
  }
  m_rcButton1 = CHighDpi::ConvertPixel(m_rcButton1, oldDpi, newDpi);
  m_rcButton2 = CHighDpi::ConvertPixel(m_rcButton2, oldDpi, newDpi);
  m_rcThumb = CHighDpi::ConvertPixel(m_rcThumb, oldDpi, newDpi);
  // Drawn at the old DPI: the next paint shows the parts anew.
  m_bPartsShown = false;
  CControlUI::ReLayout(oldDpi, newDpi);
}

// Input --------------------------------------------------------------------------

void CScrollBarUI::ScrollLine(bool forward) {
  // The owner does the scrolling; the bar changes its own position here when it has no owner.
  if (m_pOwner != nullptr) {
    if (m_bHorizontal) {
      forward ? m_pOwner->LineRight() : m_pOwner->LineLeft();
    } else {
      forward ? m_pOwner->LineDown() : m_pOwner->LineUp();
    }
    return;
  }
  SetScrollPos(m_nScrollPos + (forward ? m_nLineSize : -m_nLineSize), true);
}

void CScrollBarUI::ScrollPage(bool forward) {
  if (m_pOwner != nullptr) {
    if (m_bHorizontal) {
      forward ? m_pOwner->PageRight() : m_pOwner->PageLeft();
    } else {
      forward ? m_pOwner->PageDown() : m_pOwner->PageUp();
    }
    return;
  }
  // One page is the bar's own length, buttons included.
  int page = m_bHorizontal ? m_rcItem.right - m_rcItem.left : m_rcItem.bottom - m_rcItem.top;
  SetScrollPos(m_nScrollPos + (forward ? page : -page), true);
}

void CScrollBarUI::PageTowards(POINT pt, const RECT& thumb) {
  int at = m_bHorizontal ? pt.x : pt.y;
  int thumbStart = m_bHorizontal ? thumb.left : thumb.top;
  int thumbEnd = m_bHorizontal ? thumb.right : thumb.bottom;
  // A point within the thumb's span does nothing, which ends the paging of a held press once the
  // thumb has reached the pointer.
  if (at < thumbStart) {
    ScrollPage(false);
  } else if (at > thumbEnd) {
    ScrollPage(true);
  }
}

// Only a bar without an owner tells the window; the handler may change the
// tree, so callers touch no member afterwards.
void CScrollBarUI::NotifyScroll() {
  if (m_pOwner == nullptr && m_pManager != nullptr) m_pManager->SendNotify(this, L"scroll");
}

void CScrollBarUI::MoveThumbByDrag() {
  // The offset counts from the position at the press, not from the last tick, so repeating this
  // with the same offset does not scroll further and rounding does not add up.
  const int target = m_nLastScrollPos + m_nLastScrollOffset;
  if (m_pOwner != nullptr) {
    SIZE pos = m_pOwner->ScrollStartPos();
    if (m_bHorizontal) {
      pos.cx = target;
    } else {
      pos.cy = target;
    }
    m_pOwner->SetScrollPos(pos, true);
  } else {
    SetScrollPos(target, true);
  }
}

void CScrollBarUI::HandleTimer() {
  ++m_nScrollRepeatDelay;
  // Mouse moves merely record the offset; the scrolling happens here, at most once per tick
  // however many moves arrive.
  if ((m_uThumbState & kStateCaptured) != 0) {
    MoveThumbByDrag();
    Invalidate();
    NotifyScroll();
    return;
  }
  // Five ticks pass without action and the sixth begins repeating, so a short click acts once, at
  // the press.
  if (m_nScrollRepeatDelay <= kRepeatDelayTicks) return;
  if ((m_uButton1State & kStatePushed) != 0) {
    ScrollLine(false);
  } else if ((m_uButton2State & kStatePushed) != 0) {
    ScrollLine(true);
  } else {
    // Neither button is held, so the press was on the track. The pointer is read afresh on the
    // tick and compared with the current thumb, so the paging direction follows the pointer.
    POINT pt = {0, 0};
    ::GetCursorPos(&pt);
    if (m_pManager != nullptr) ::ScreenToClient(m_pManager->GetPaintWindow(), &pt);
    PageTowards(pt, m_rcThumb);
  }
  NotifyScroll();
}

void CScrollBarUI::DoEvent(TEventUI& event) {
  auto passOn = [this, &event]() {
    if (m_pOwner != nullptr) {
      m_pOwner->DoEvent(event);
    } else {
      CControlUI::DoEvent(event);
    }
  };
  // A bar that ignores the mouse hands mouse events on; presses thus reach the owner, if there is
  // one.
  if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
    passOn();
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
    case UIEVENT_CONTEXTMENU:
      return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK: {
      if (!IsEnabled()) return;
      // The press is judged against the parts where the window last drew
      // them for the user to see. A move not painted yet (a wheel notch or
      // a key handled just before the press, content changed since whose
      // layout still waits) must not put the thumb under the pointer.
      const RECT button1 = m_bPartsShown ? m_rcButton1Shown : m_rcButton1;
      const RECT button2 = m_bPartsShown ? m_rcButton2Shown : m_rcButton2;
      const RECT thumb = m_bPartsShown ? m_rcThumbShown : m_rcThumb;
      // The action then finds the position as the owner's content puts it
      // now (a drag starts from there, not from a range that is gone).
      if (m_pOwner != nullptr) m_pOwner->ScrollStartPos();
      m_nLastScrollOffset = 0;
      m_nScrollRepeatDelay = 0;
      // Runs for a press on any part, the track included; the button release stops it.
      if (m_pManager != nullptr) m_pManager->SetTimer(this, kRepeatTimerId, kRepeatPeriodMs);
      const POINT pt = event.ptMouse;
      if (::PtInRect(&button1, pt)) {
        m_uButton1State |= kStatePushed;
        ScrollLine(false);
      } else if (::PtInRect(&button2, pt)) {
        m_uButton2State |= kStatePushed;
        ScrollLine(true);
      } else if (::PtInRect(&thumb, pt)) {
        m_uThumbState |= kStateCaptured | kStatePushed;
        // Stays at the press point for the whole drag, as the move handler measures the full
        // distance from it.
        m_ptLastMouse = pt;
        m_nLastScrollPos = m_nScrollPos;
      } else {
        PageTowards(pt, thumb);
      }
      Invalidate();
      NotifyScroll();
      return;
    }
    case UIEVENT_BUTTONUP:
      m_nScrollRepeatDelay = 0;
      // The timer is stopped before the release is handled, so that no repeat follows it.
      if (m_pManager != nullptr) m_pManager->KillTimer(this, kRepeatTimerId);
      if ((m_uThumbState & kStateCaptured) != 0) {
        m_uThumbState &= ~(kStateCaptured | kStatePushed);
        // A release between two ticks still drops the thumb where the
        // pointer let go of it.
        const int before = m_nScrollPos;
        MoveThumbByDrag();
        m_nLastScrollOffset = 0;
        Invalidate();
        if (m_nScrollPos != before) NotifyScroll();
        return;
      }
      m_nLastScrollOffset = 0;
      if ((m_uButton1State & kStatePushed) != 0) {
        m_uButton1State &= ~kStatePushed;
      } else if ((m_uButton2State & kStatePushed) != 0) {
        m_uButton2State &= ~kStatePushed;
      } else {
        // No button was held, as after a press on the track, so there is no pushed look to undo.
        return;
      }
      Invalidate();
      return;
    case UIEVENT_MOUSEMOVE: {
      const POINT pt = event.ptMouse;
      if ((m_uThumbState & kStateCaptured) != 0) {
        const bool h = m_bHorizontal;
        int length = h ? m_rcItem.right - m_rcItem.left : m_rcItem.bottom - m_rcItem.top;
        int thickness = h ? m_cxyFixed.cy : m_cxyFixed.cx;
        int thumb = h ? m_rcThumb.right - m_rcThumb.left : m_rcThumb.bottom - m_rcThumb.top;
        // Both thicknesses count even when a button is hidden; a travel of
        // zero or less (a bar without buttons and a long thumb) leaves the
        // thumb where it is instead of dragging it backwards.
        int travel = length - 2 * thickness - thumb;
        if (travel <= 0) return;
        int delta = h ? pt.x - m_ptLastMouse.x : pt.y - m_ptLastMouse.y;
        // Scales the pointer's way to the scroll range: a bar of 200 with thickness 16 and thumb
        // 84 leaves a travel of 84, so 21 pixels in a range of 200 give an offset of 50. The next
        // tick or the release applies it.
        m_nLastScrollOffset = ::MulDiv(delta, m_nRange, travel);
        return;
      }
      bool changed = false;
      const bool overThumb = ::PtInRect(&m_rcThumb, pt) != FALSE;
      if ((m_uThumbState & kStateHot) != 0 && !overThumb) {
        m_uThumbState &= ~kStateHot;
        changed = true;
      }
      if (IsEnabled() && overThumb && (m_uThumbState & kStateHot) == 0) {
        m_uThumbState |= kStateHot;
        changed = true;
      }
      if (changed) Invalidate();
      return;
    }
    case UIEVENT_TIMER:
      if (event.wParam == kRepeatTimerId) {
        HandleTimer();
      } else {
        passOn();
      }
      return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        // Both buttons turn hot as soon as the pointer enters the bar, wherever it is; the thumb
        // needs the pointer over it.
        m_uButton1State |= kStateHot;
        m_uButton2State |= kStateHot;
        if (::PtInRect(&m_rcThumb, event.ptMouse)) m_uThumbState |= kStateHot;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSELEAVE:
      if (IsEnabled()) {
        m_uButton1State &= ~kStateHot;
        m_uButton2State &= ~kStateHot;
        m_uThumbState &= ~kStateHot;
        Invalidate();
      }
      return;
    default:
      passOn();
      return;
  }
}

// Attributes ---------------------------------------------------------------------

void CScrollBarUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (name == nullptr || value == nullptr) return;
  struct ImageAttribute {
    LPCWSTR name;
    CDuiString* images;
    int state;
  };
  // Built per call because it points at this object's image arrays. An entry pairs an attribute
  // name with an array and the index of the state in it.
  const ImageAttribute images[] = {
      {L"button1normalimage", m_sButton1Images, kNormal},
      {L"button1hotimage", m_sButton1Images, kHot},
      {L"button1pushedimage", m_sButton1Images, kPushed},
      {L"button1disabledimage", m_sButton1Images, kDisabled},
      {L"button2normalimage", m_sButton2Images, kNormal},
      {L"button2hotimage", m_sButton2Images, kHot},
      {L"button2pushedimage", m_sButton2Images, kPushed},
      {L"button2disabledimage", m_sButton2Images, kDisabled},
      {L"thumbnormalimage", m_sThumbImages, kNormal},
      {L"thumbhotimage", m_sThumbImages, kHot},
      {L"thumbpushedimage", m_sThumbImages, kPushed},
      {L"thumbdisabledimage", m_sThumbImages, kDisabled},
      {L"railnormalimage", m_sRailImages, kNormal},
      {L"railhotimage", m_sRailImages, kHot},
      {L"railpushedimage", m_sRailImages, kPushed},
      {L"raildisabledimage", m_sRailImages, kDisabled},
      {L"bknormalimage", m_sBkImages, kNormal},
      {L"bkhotimage", m_sBkImages, kHot},
      {L"bkpushedimage", m_sBkImages, kPushed},
      {L"bkdisabledimage", m_sBkImages, kDisabled},
  };
  for (const ImageAttribute& image : images) {
    if (wcscmp(name, image.name) == 0) {
      SetImage(image.images[image.state], value);
      return;
    }
  }
  if (wcscmp(name, L"hor") == 0) {
    SetHorizontal(ReadBool(value));
  } else if (wcscmp(name, L"linesize") == 0) {
    SetLineSize(ReadInt(value));
  } else if (wcscmp(name, L"range") == 0) {
    SetScrollRange(ReadInt(value));
  } else if (wcscmp(name, L"value") == 0) {
    SetScrollPos(ReadInt(value));
  } else if (wcscmp(name, L"showbutton1") == 0) {
    SetShowButton1(ReadBool(value));
  } else if (wcscmp(name, L"showbutton2") == 0) {
    SetShowButton2(ReadBool(value));
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

// Painting -----------------------------------------------------------------------

bool CScrollBarUI::UsesHighContrastColors() {
  return HighContrastIsUsing() && !IsHCMShowImage();
}

bool CScrollBarUI::DrawPartImage(HDC hDC, CDuiString& image, const RECT& part) {
  if (image.IsEmpty()) return false;
  LPCWSTR modify = nullptr;
  if (!IsAllZero(part)) {  // all zero: the whole bar, without a destination
    // The destination is given relative to the bar and in logical units: a thumb at 58 in a bar
    // starting at 10 yields 48 before the DPI conversion.
    RECT relative = {part.left - m_rcItem.left, part.top - m_rcItem.top, part.right - m_rcItem.left,
                     part.bottom - m_rcItem.top};
    relative = CHighDpi::ToLogic(relative, this);
    m_sImageModify.SmallFormat(L"dest='%d,%d,%d,%d'", relative.left, relative.top, relative.right,
                               relative.bottom);
    modify = m_sImageModify.GetData();
  }
  if (DrawImage(hDC, image.GetData(), modify)) return true;
  // An image that fails to draw is dropped, so later paints skip it at once until it is set again.
  image.Empty();
  return false;
}

bool CScrollBarUI::DrawStateImages(HDC hDC, CDuiString* images, UINT state, const RECT& part) {
  // Disabled beats pushed, and pushed beats hot: a state of 0x18 selects the pushed image. If that
  // one is missing or fails, the normal image is tried, and false tells the caller that nothing
  // was drawn.
  int chosen = kNormal;
  if ((state & kStateDisabled) != 0) {
    chosen = kDisabled;
  } else if ((state & kStatePushed) != 0) {
    chosen = kPushed;
  } else if ((state & kStateHot) != 0) {
    chosen = kHot;
  }
  if (chosen != kNormal && DrawPartImage(hDC, images[chosen], part)) return true;
  return DrawPartImage(hDC, images[kNormal], part);
}

void CScrollBarUI::PaintPartFrame(HDC hDC, const RECT& part) {
  CRenderEngine::DrawRect(hDC, part, CHighDpi::ToPixel(2, this), kPartFrameColor);
}

void CScrollBarUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
  if (!IsNeed() || !IsShow()) {
    // The bar is not drawn, so a press must go by the computed parts.
    m_bPartsShown = false;
    return;
  }
  // The background comes first since the other parts are painted over it; the rail goes on top of
  // the thumb.
  PaintBk(hDC);
  PaintButton1(hDC);
  PaintButton2(hDC);
  PaintThumb(hDC);
  PaintRail(hDC);
  // Remembers where the parts were drawn; a button press is tested against these until the next
  // paint, even if SetPos has moved the parts since.
  m_bPartsShown = true;
  m_rcButton1Shown = m_rcButton1;
  m_rcButton2Shown = m_rcButton2;
  m_rcThumbShown = m_rcThumb;
}

void CScrollBarUI::PaintBk(HDC hDC) {
  // The background has no state of its own and follows the thumb's; being painted first, it
  // refreshes the disabled bit itself.
  RefreshDisabled(m_uThumbState, IsEnabled());
  if (UsesHighContrastColors()) {
    CRenderEngine::DrawRect(hDC, m_rcItem, CHighDpi::ToPixel(1, this), HighContrastGetColor(kHCCText));
    return;
  }
  DrawStateImages(hDC, m_sBkImages, m_uThumbState, RECT{0, 0, 0, 0});
}

void CScrollBarUI::PaintButton1(HDC hDC) {
  PaintArrowButton(hDC, true);
}

void CScrollBarUI::PaintButton2(HDC hDC) {
  PaintArrowButton(hDC, false);
}

void CScrollBarUI::PaintArrowButton(HDC hDC, bool first) {
  if (!(first ? m_bShowButton1 : m_bShowButton2)) return;
  // A reference, because the refreshed bit has to stay in the member.
  UINT& state = first ? m_uButton1State : m_uButton2State;
  const RECT& part = first ? m_rcButton1 : m_rcButton2;
  RefreshDisabled(state, IsEnabled());
  if (UsesHighContrastColors()) {
    PaintHighContrastArrow(hDC, part, state, first);
    return;
  }
  // A button without a usable image still shows as a frame. The rail and the background have no
  // such fallback.
  if (!DrawStateImages(hDC, first ? m_sButton1Images : m_sButton2Images, state, part))
    PaintPartFrame(hDC, part);
}

void CScrollBarUI::PaintThumb(HDC hDC) {
  if (IsAllZero(m_rcThumb)) return;
  RefreshDisabled(m_uThumbState, IsEnabled());
  if (UsesHighContrastColors()) {
    const bool active = (m_uThumbState & (kStateHot | kStatePushed)) != 0;
    CRenderEngine::DrawColor(hDC, m_rcThumb, HighContrastGetColor(active ? kHCCSelectedBack : kHCCText));
    return;
  }
  if (!DrawStateImages(hDC, m_sThumbImages, m_uThumbState, m_rcThumb)) PaintPartFrame(hDC, m_rcThumb);
}

void CScrollBarUI::PaintRail(HDC hDC) {
  if (IsAllZero(m_rcThumb) || UsesHighContrastColors()) return;
  RefreshDisabled(m_uThumbState, IsEnabled());
  RECT rail = m_rcThumb;
  if (m_bHorizontal) {
    int thickness = m_cxyFixed.cy;
    // A square of the bar's thickness centred on the thumb: a thumb from 58 to 142 and thickness
    // 16 give 100 - 8 = 92 to 108.
    rail.left = (m_rcThumb.left + m_rcThumb.right) / 2 - thickness / 2;
    rail.right = rail.left + thickness;
  } else {
    int thickness = m_cxyFixed.cx;
    rail.top = (m_rcThumb.top + m_rcThumb.bottom) / 2 - thickness / 2;
    rail.bottom = rail.top + thickness;
  }
  DrawStateImages(hDC, m_sRailImages, m_uThumbState, rail);
}

void CScrollBarUI::PaintHighContrastArrow(HDC hDC, const RECT& button, UINT state, bool first) {
  const int size = button.right - button.left;
  // The grid assumes a square. Buttons squeezed by a short bar may not be square and then get no
  // arrow.
  if (size <= 0 || size != button.bottom - button.top) return;
  // Three points on a 16 x 16 grid over the button.
  static const int kUp[6] = {5, 11, 8, 7, 11, 11};
  static const int kDown[6] = {5, 5, 8, 9, 11, 5};
  static const int kLeft[6] = {9, 5, 5, 8, 9, 11};
  static const int kRight[6] = {5, 5, 9, 8, 5, 11};
  const int* grid = m_bHorizontal ? (first ? kLeft : kRight) : (first ? kUp : kDown);
  Gdiplus::PointF points[3];
  for (int i = 0; i < 3; ++i) {
    // Scales the grid to the button: kDown on a button of 32 gives the offsets (10, 10), (16, 18)
    // and (22, 10), a chevron pointing down.
    points[i].X = static_cast<float>(button.left) + static_cast<float>(size) * grid[i * 2] / 16.0f;
    points[i].Y = static_cast<float>(button.top) + static_cast<float>(size) * grid[i * 2 + 1] / 16.0f;
  }
  const bool active = (state & (kStateHot | kStatePushed)) != 0;
  Gdiplus::Graphics graphics(hDC);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  Gdiplus::Pen pen(Gdiplus::Color(HighContrastGetColor(active ? kHCCSelectedBack : kHCCText)),
                   static_cast<Gdiplus::REAL>(CHighDpi::ToPixel(1, this)));
  graphics.DrawLines(&pen, points, 3);
}

}  // namespace DuiLib
