// CContainerUI scrolling: the scroll bars it owns, scroll positions and
// steps, keys and wheel, touch-drag scrolling with inertia, and the
// container's attribute table.
#include <cstdlib>
#include <cwchar>

#include "../core/attribute_values.h"
#include "duilib/core/high_dpi.h"
#include "duilib/core/value_parsers.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

// Process-wide: every fifth mouse move of a drag scrolls.
int g_dragMoveCounter = 0;

// DoTouchScroll runs a pending layout and moves the children, so most mouse moves of a drag are
// skipped. Nothing is lost by that, because the target is measured from the start of the drag and
// the release scrolls once more.
constexpr int kDragStepEvery = 5;
// OnInertiaTimer scales its step by the measured time, so a late tick moves the content further
// instead of slowing it down.
constexpr DWORD kInertiaPeriodMs = 40;
constexpr DWORD kFlingWindowMs = 100;
// In logical pixels per second, as DoTouchScroll works out pixels * 1000 / milliseconds. It caps
// the speed in both directions.
constexpr int kMaxVelocityLogical = 1000;
// Taken off the velocity once per timer tick, whatever time the tick took. At 100% scaling a
// velocity of 600 is used up on the 30th tick, after about 1.2 seconds.
constexpr int kVelocityDecayLogical = 20;

}  // namespace

// Scroll bars ------------------------------------------------------------------------

CScrollBarUI* CContainerUI::CreateScrollBar(bool horizontal) {
  // The caller owns the new bar and stores it in one of the two bar members. The window's default
  // style is applied last, so what it sets wins over the lines before it. Without a manager there
  // is no style to look up and the bar keeps its built-in look.
  CScrollBarUI* bar = new CScrollBarUI();
  bar->SetOwner(this);
  if (horizontal) bar->SetHorizontal(true);
  bar->SetManager(m_pManager, nullptr, false);
  if (m_pManager != nullptr) {
    LPCWSTR style = m_pManager->GetDefaultAttributeList(horizontal ? L"HScrollBar" : L"VScrollBar");
    if (style != nullptr) bar->ApplyAttributeList(style);
  }
  return bar;
}

// Brings both bars to the wanted state. A bar that already exists and stays enabled is kept with
// its position and style; one that is turned off is deleted, so a pointer from the getters must
// not be held across this call. To change one bar, pass the other one's present state, as
// SetAttribute does.
void CContainerUI::EnableScrollBar(bool enableVertical, bool enableHorizontal) {
  if (enableVertical && m_pVerticalScrollBar == nullptr) {
    m_pVerticalScrollBar = CreateScrollBar(false);
  } else if (!enableVertical && m_pVerticalScrollBar != nullptr) {
    delete m_pVerticalScrollBar;
    m_pVerticalScrollBar = nullptr;
  }
  if (enableHorizontal && m_pHorizontalScrollBar == nullptr) {
    m_pHorizontalScrollBar = CreateScrollBar(true);
  } else if (!enableHorizontal && m_pHorizontalScrollBar != nullptr) {
    delete m_pHorizontalScrollBar;
    m_pHorizontalScrollBar = nullptr;
  }
  // A layout is requested even when neither bar changed.
  NeedUpdate();
}

CScrollBarUI* CContainerUI::GetVerticalScrollBar() const {
  return m_pVerticalScrollBar;
}
CScrollBarUI* CContainerUI::GetHorizontalScrollBar() const {
  return m_pHorizontalScrollBar;
}

void CContainerUI::ShowVScrollBar(bool show) {
  if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->SetShow(show);
}

// A bar that is absent or hidden reports 0 on its axis, so callers need no check of their own.
SIZE CContainerUI::GetScrollPos(bool pixels) const {
  SIZE pos = {0, 0};
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) {
    pos.cy = m_pVerticalScrollBar->GetScrollPos(pixels);
  }
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
    pos.cx = m_pHorizontalScrollBar->GetScrollPos(pixels);
  }
  return pos;
}

SIZE CContainerUI::GetScrollRange(bool pixels) const {
  SIZE range = {0, 0};
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) {
    range.cy = m_pVerticalScrollBar->GetScrollRange(pixels);
  }
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
    range.cx = m_pHorizontalScrollBar->GetScrollRange(pixels);
  }
  return range;
}

// The one place where a scroll moves the content: the line, page, home, end and touch methods all
// end here. The children are shifted directly by the distance scrolled, without a new layout. An
// axis whose bar is absent or hidden ignores its part of szPos.
void CContainerUI::SetScrollPos(SIZE szPos, bool pixels) {
  szPos = ToPixels(szPos, pixels);
  int dx = 0;
  int dy = 0;
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) {
    int old = m_pVerticalScrollBar->GetScrollPos(true);
    if (old != szPos.cy) {
      m_pVerticalScrollBar->SetScrollPos(szPos.cy, true);
      // The position is read back because the bar may not take the value asked for. If it stood at
      // 90, was asked for 120 and stopped at 100, the children must move by 10 and not by 30, or
      // they would no longer match the bar.
      dy = m_pVerticalScrollBar->GetScrollPos(true) - old;
    }
  }
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
    int old = m_pHorizontalScrollBar->GetScrollPos(true);
    if (old != szPos.cx) {
      m_pHorizontalScrollBar->SetScrollPos(szPos.cx, true);
      dx = m_pHorizontalScrollBar->GetScrollPos(true) - old;
    }
  }
  // Nothing moved, for example at the end of the range, so the children and the screen are left
  // alone.
  if (dx == 0 && dy == 0) return;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    // Floating children are placed against the container by SetFloatPos and stay put while the
    // rest scrolls.
    if (!child->IsVisible() || child->IsFloat()) continue;
    RECT rc = child->GetPos(true);
    ::OffsetRect(&rc, -dx, -dy);
    // A larger scroll position moves the content the other way: scrolling down by 30 lifts each of
    // these children by 30.
    child->SetPos(rc, true);
  }
  Invalidate();
}

// Scrolls vertically by the least distance that shows the descendant. The horizontal position
// stays as it is.
void CContainerUI::ScrollIntoView(CControlUI* descendant) {
  if (descendant == nullptr) return;
  // This comes before the bar and the rectangles are read, because the layout it may run can show
  // or hide the bar and move the descendant.
  SIZE pos = ScrollStartPos();
  if (m_pVerticalScrollBar == nullptr || !m_pVerticalScrollBar->IsVisible()) return;
  const RECT area = GetContentRect();
  const RECT rc = descendant->GetPos(true);
  int dy = 0;
  // The descendant fits, so at most one of the two tests below applies. With an area from 0 to 400
  // and a row from 380 to 430, dy is 30 and the row ends at 400.
  if (rc.bottom - rc.top <= area.bottom - area.top) {
    if (rc.top < area.top) dy = rc.top - area.top;
    if (rc.bottom > area.bottom) dy = rc.bottom - area.bottom;
  } else {
    // Taller than the area: a part already filling it stays, so a click
    // inside it still lands on it.
    if (rc.top > area.top) dy = rc.top - area.top;
    // Again at most one test applies. In an area from 0 to 400, a box from 100 to 700 gives dy 100
    // and then fills the area from its top; a box from -100 to 500 stays where it is.
    if (rc.bottom < area.bottom) dy = rc.bottom - area.bottom;
  }
  if (dy == 0) return;
  pos.cy += dy;
  SetScrollPos(pos, true);
}

// A scroll is taken from where the content lies now: content that changed
// since the last paint (a box above that shrank out of view) is laid out
// first, so that the scroll does not start from a range the content no
// longer has, only to be undone by that layout's clamp, nor move rows
// still placed for the old content.
SIZE CContainerUI::ScrollStartPos() {
  if (m_pManager != nullptr) m_pManager->RunPendingLayout();
  return GetScrollPos(true);
}

// A line is 20 logical pixels plus the height of the window's default font, so the step grows with
// the text. The position may go below 0 here; SetScrollPos moves the content by what the bar
// accepted.
void CContainerUI::LineUp() {
  int step = CHighDpi::ToPixel(20, this);
  if (m_pManager != nullptr) step += m_pManager->GetDefaultFontHeight();
  SIZE pos = ScrollStartPos();
  pos.cy -= step;
  SetScrollPos(pos, true);
}

void CContainerUI::LineDown() {
  int step = CHighDpi::ToPixel(20, this);
  if (m_pManager != nullptr) step += m_pManager->GetDefaultFontHeight();
  SIZE pos = ScrollStartPos();
  pos.cy += step;
  SetScrollPos(pos, true);
}

// A page is the height of the container less its insets and a visible horizontal bar. A container
// 400 high with insets of 10 and a bar of 16 pages by 364. The size is read after ScrollStartPos,
// since a pending layout may change it.
void CContainerUI::PageUp() {
  SIZE pos = ScrollStartPos();
  int height = m_rcItem.bottom - m_rcItem.top - m_rcInset.top - m_rcInset.bottom;
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
    height -= m_pHorizontalScrollBar->GetFixedHeight(true);
  }
  pos.cy -= height;
  SetScrollPos(pos, true);
}

void CContainerUI::PageDown() {
  SIZE pos = ScrollStartPos();
  int height = m_rcItem.bottom - m_rcItem.top - m_rcInset.top - m_rcInset.bottom;
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
    height -= m_pHorizontalScrollBar->GetFixedHeight(true);
  }
  pos.cy += height;
  SetScrollPos(pos, true);
}

void CContainerUI::HomeUp() {
  SIZE pos = ScrollStartPos();
  pos.cy = 0;
  SetScrollPos(pos, true);
}

void CContainerUI::EndDown() {
  SIZE pos = ScrollStartPos();
  // The range is read after the pending layout has run, so this is the end of the content as it is
  // now.
  pos.cy = GetScrollRange(true).cy;
  SetScrollPos(pos, true);
}

// A sideways step is 8 logical pixels and does not depend on the font, unlike LineUp and LineDown.
void CContainerUI::LineLeft() {
  SIZE pos = ScrollStartPos();
  pos.cx -= CHighDpi::ToPixel(8, this);
  SetScrollPos(pos, true);
}

void CContainerUI::LineRight() {
  SIZE pos = ScrollStartPos();
  pos.cx += CHighDpi::ToPixel(8, this);
  SetScrollPos(pos, true);
}

// As PageUp, but across: the width less the insets and a visible vertical bar.
void CContainerUI::PageLeft() {
  SIZE pos = ScrollStartPos();
  int width = m_rcItem.right - m_rcItem.left - m_rcInset.left - m_rcInset.right;
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) {
    width -= m_pVerticalScrollBar->GetFixedWidth(true);
  }
  pos.cx -= width;
  SetScrollPos(pos, true);
}

void CContainerUI::PageRight() {
  SIZE pos = ScrollStartPos();
  int width = m_rcItem.right - m_rcItem.left - m_rcInset.left - m_rcInset.right;
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) {
    width -= m_pVerticalScrollBar->GetFixedWidth(true);
  }
  pos.cx += width;
  SetScrollPos(pos, true);
}

void CContainerUI::HomeLeft() {
  SIZE pos = ScrollStartPos();
  pos.cx = 0;
  SetScrollPos(pos, true);
}

void CContainerUI::EndRight() {
  SIZE pos = ScrollStartPos();
  pos.cx = GetScrollRange(true).cx;
  SetScrollPos(pos, true);
}

// Decides whether the vertical bar is needed and places both bars. rc is the area left for the
// content, in pixels, with the bars outside it: the vertical bar starts at rc.right and the
// horizontal one at rc.bottom. cyRequired is the height the content needs. When the answer changes
// the room for the content, the container is laid out again through SetPos, so this method can be
// entered again from within itself.
void CContainerUI::ProcessScrollBar(RECT rc, int /*cxRequired*/, int cyRequired) {
  // Floating bars stay visible all the time; whether there is something to scroll is kept in their
  // need flag instead. The two lambdas below hide that difference from the rest of the method.
  if (m_bVScrollBarFloat) {
    if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->SetVisible(true);
    if (m_pHorizontalScrollBar != nullptr) m_pHorizontalScrollBar->SetVisible(true);
  }
  auto shown = [this](CScrollBarUI* bar) { return m_bVScrollBarFloat ? bar->IsNeed() : bar->IsVisible(); };
  auto showBar = [this](CScrollBarUI* bar, bool show) {
    if (m_bVScrollBarFloat) {
      bar->SetNeed(show);
    } else {
      bar->SetVisible(show);
    }
  };
  // In touch mode the bars reach past both ends of the content area by this much.
  int touchExtension = m_bTouchMode ? CHighDpi::ToPixel(10, this) : 0;

  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
    RECT bar = {rc.left - touchExtension, rc.bottom, rc.right + touchExtension,
                rc.bottom + m_pHorizontalScrollBar->GetFixedHeight(true)};
    m_pHorizontalScrollBar->SetPos(bar, true);
  }

  if (m_pVerticalScrollBar == nullptr) return;
  int height = rc.bottom - rc.top;
  // The content has just outgrown the area: 500 required in a height of 400 shows the bar with a
  // range of 100, starting at the top.
  if (cyRequired > height && !shown(m_pVerticalScrollBar)) {
    showBar(m_pVerticalScrollBar, true);
    m_pVerticalScrollBar->SetScrollRange(cyRequired - height, true);
    m_pVerticalScrollBar->SetScrollPos(0, true);
    // Showing the bar can change the layout so that the content fits after all. The flag keeps a
    // nested call from hiding the bar again at once, which would make the two states alternate
    // without end.
    m_bScrollProcess = true;
    SetPos(m_rcItem, true);
    m_bScrollProcess = false;
    return;
  }
  if (!shown(m_pVerticalScrollBar)) return;

  int excess = cyRequired - height;
  // The content fits again. The position goes back to 0 before the new layout, so that no child is
  // placed with an old offset.
  if (excess <= 0 && !m_bScrollProcess) {
    showBar(m_pVerticalScrollBar, false);
    m_pVerticalScrollBar->SetScrollPos(0, true);
    m_pVerticalScrollBar->SetScrollRange(0, true);
    SetPos(m_rcItem, true);
    return;
  }

  RECT bar = {rc.right, rc.top - touchExtension, rc.right + m_pVerticalScrollBar->GetFixedWidth(true),
              rc.bottom + touchExtension};
  m_pVerticalScrollBar->SetPos(bar, true);
  if (m_pVerticalScrollBar->GetScrollRange(true) != excess) {
    int oldPos = m_pVerticalScrollBar->GetScrollPos(true);
    m_pVerticalScrollBar->SetScrollRange(std::abs(excess), true);
    if (m_pVerticalScrollBar->GetScrollRange(true) == 0) {
      showBar(m_pVerticalScrollBar, false);
      m_pVerticalScrollBar->SetScrollPos(0, true);
    }
    // The position came down together with the range, so the children still stand at the old
    // offset and need a new layout.
    if (m_pVerticalScrollBar->GetScrollPos(true) < oldPos) SetPos(m_rcItem, true);
  }
}

// Events -----------------------------------------------------------------------------

void CContainerUI::DoEvent(TEventUI& event) {
  // A container that takes no mouse input passes mouse events up to its parent, so it does not
  // swallow a wheel turn or click meant for what surrounds it.
  if (!IsMouseEnabled() && event.Type >= UIEVENT__MOUSEBEGIN && event.Type <= UIEVENT__MOUSEEND) {
    if (m_pParent != nullptr) {
      m_pParent->DoEvent(event);
    } else {
      CControlUI::DoEvent(event);
    }
    return;
  }
  // Focus changes end here and do not reach CControlUI. A container that is no tab stop ignores
  // them.
  if (event.Type == UIEVENT_SETFOCUS || event.Type == UIEVENT_KILLFOCUS) {
    if (IsSupportTabStop()) {
      m_bFocused = event.Type == UIEVENT_SETFOCUS;
      Invalidate();
    }
    return;
  }
  CScrollBarUI* vertical = m_pVerticalScrollBar;
  CScrollBarUI* horizontal = m_pHorizontalScrollBar;
  bool verticalActive = vertical != nullptr && vertical->IsVisible() && vertical->IsEnabled();
  bool horizontalActive = horizontal != nullptr && horizontal->IsVisible() && horizontal->IsEnabled();
  if (verticalActive || horizontalActive) {
    // The vertical bar has priority. With the horizontal one alone active, the same keys and the
    // wheel scroll sideways: Page Down calls PageRight and Home calls HomeLeft.
    bool v = verticalActive;
    if (event.Type == UIEVENT_KEYDOWN) {
      switch (event.chKey) {
        case VK_PRIOR:
          v ? PageUp() : PageLeft();
          return;
        case VK_NEXT:
          v ? PageDown() : PageRight();
          return;
        case VK_END:
          v ? EndDown() : EndRight();
          return;
        case VK_HOME:
          v ? HomeUp() : HomeLeft();
          return;
        case VK_UP:
          v ? LineUp() : LineLeft();
          return;
        case VK_DOWN:
          v ? LineDown() : LineRight();
          return;
        default:
          break;
      }
    } else if (event.Type == UIEVENT_SCROLLWHEEL) {
      switch (LOWORD(event.wParam)) {
        case 0:  // up
          v ? LineUp() : LineLeft();
          return;
        case 1:  // down
          v ? LineDown() : LineRight();
          return;
        default:
          break;
      }
    }
  }
  // Other timer ids go on to CControlUI below.
  if (event.Type == UIEVENT_TIMER && event.wParam == kInertiaTimerId) {
    OnInertiaTimer();
    return;
  }
  CControlUI::DoEvent(event);
}

// Touch scrolling --------------------------------------------------------------------

void CContainerUI::SetIsTouchMode(bool touchMode) {
  m_bTouchMode = touchMode;
  NeedUpdate();
  if (m_bTouchMode) ShowVScrollBar(false);
}

// Turn this on before children are added: InsertChild and AttachControl subscribe a child's events
// only while it is on.
void CContainerUI::SetIsTouchScrollEnabled(bool enable) {
  m_bTouchScroll = enable;
  if (!enable) StopInertia();
}

void CContainerUI::StopInertia() {
  if (m_pManager != nullptr) m_pManager->KillTimer(this, kInertiaTimerId);
}

void CContainerUI::RaiseTouchScrollEvent(int type) {
  TEventUI event;
  event.Type = type;
  event.pSender = this;
  event.dwTimestamp = ::GetTickCount();
  Event(event);
}

// Receives the events of the children, which is how a drag that starts on a child scrolls the
// container. A press records the starting point, moves scroll from there, and the release either
// hands over to the inertia timer or ends the scroll.
bool CContainerUI::OnItemEvent(void* param) {
  TEventUI* event = static_cast<TEventUI*>(param);
  if (event == nullptr) return true;
  switch (event->Type) {
    case UIEVENT_BUTTONDOWN:
      // A press during inertia catches the content where it is, and the start position below is
      // then read from rest.
      StopInertia();
      m_bDragging = true;
      m_ptDragStart = event->ptMouse;
      m_szStartScrollPos = ScrollStartPos();
      m_szLastScrollPos = m_szStartScrollPos;
      m_dwLastTime = ::GetTickCount();
      m_nVelocity = 0;
      RaiseTouchScrollEvent(UIEVENT_TOUCHSCROLL_START);
      break;
    case UIEVENT_MOUSEMOVE:
      ++g_dragMoveCounter;
      if (m_bDragging && g_dragMoveCounter % kDragStepEvery == 0) DoTouchScroll(event->ptMouse);
      break;
    case UIEVENT_BUTTONUP:
      if (!m_bDragging) break;
      // Up to four moves may have been skipped since the last scroll, so the release brings the
      // content to the final mouse position and refreshes the velocity.
      DoTouchScroll(event->ptMouse);
      m_bDragging = false;
      if (::GetTickCount() - m_dwLastTime < kFlingWindowMs && m_pManager != nullptr && m_nVelocity != 0) {
        // The scroll is not over yet: the end event is left to OnInertiaTimer, which raises it
        // when the movement stops.
        m_pManager->SetTimer(this, kInertiaTimerId, kInertiaPeriodMs);
        m_dwLastTime = ::GetTickCount();
      } else {
        if (m_bTouchMode) ShowVScrollBar(false);
        m_dwLastTime = 0;
        m_nVelocity = 0;
        RaiseTouchScrollEvent(UIEVENT_TOUCHSCROLL_END);
      }
      break;
    default:
      break;
  }
  return true;
}

// The drag's target is measured from where it started; the waiting layout
// still runs first, so that the rows it moves are placed for the content
// as it is now.
void CContainerUI::DoTouchScroll(POINT pt) {
  ScrollStartPos();
  // In touch mode the bar exists even when the vscrollbar attribute said no, so that attribute's
  // remembered value decides whether it is shown.
  ShowVScrollBar(m_bVScrollBarWanted);
  // Dragging up scrolls down: starting at position 100 with the press at y 300, a mouse at y 250
  // gives a target of 150.
  int target = m_szStartScrollPos.cy + m_ptDragStart.y - pt.y;
  SetScrollPos(SIZE{m_szStartScrollPos.cx, target}, true);
  SIZE now = GetScrollPos(true);
  DWORD tick = ::GetTickCount();
  DWORD elapsed = tick - m_dwLastTime;
  // The target was reached, so the content really follows the mouse and a velocity can be
  // measured: 30 pixels in 50 ms give 600 per second. With no time elapsed the previous velocity
  // is kept, which also avoids dividing by zero.
  if (now.cy == target && elapsed > 0) {
    int limit = CHighDpi::ToPixel(kMaxVelocityLogical, this);
    int velocity = static_cast<int>((now.cy - m_szLastScrollPos.cy) * 1000 / static_cast<int>(elapsed));
    m_nVelocity = velocity > limit ? limit : (velocity < -limit ? -limit : velocity);
  } else if (elapsed > 0) {
    // The content was stopped short of the target, as at an end of the range, so there is no
    // movement to carry on after the release.
    m_nVelocity = 0;
  }
  m_dwLastTime = tick;
  m_szLastScrollPos = now;
}

// One step of the movement after a release. It goes on from m_szLastScrollPos and m_dwLastTime as
// the last step left them, then lowers the velocity for the next tick.
void CContainerUI::OnInertiaTimer() {
  auto stop = [this]() {
    StopInertia();
    if (m_bTouchMode) ShowVScrollBar(false);
    m_nVelocity = 0;
    RaiseTouchScrollEvent(UIEVENT_TOUCHSCROLL_END);
  };
  if (m_nVelocity == 0) {
    stop();
    return;
  }
  ScrollStartPos();  // as a drag's move
  DWORD tick = ::GetTickCount();
  int elapsed = static_cast<int>(tick - m_dwLastTime);
  // Multiplying before dividing keeps small steps from being rounded away: 40 ms at 600 per second
  // gives 24000 / 1000 = 24 pixels.
  int target = m_szLastScrollPos.cy + elapsed * m_nVelocity / 1000;
  SetScrollPos(SIZE{m_szLastScrollPos.cx, target}, true);
  SIZE now = GetScrollPos(true);
  // The bar did not take the whole step, so the content has come to an end of its range.
  if (now.cy != target) {
    stop();
    return;
  }
  int decay = CHighDpi::ToPixel(kVelocityDecayLogical, this);
  int slowed = m_nVelocity > 0 ? m_nVelocity - decay : m_nVelocity + decay;
  // The velocity would reach zero or change sign, which would send the content back the way it
  // came.
  if ((m_nVelocity > 0 && slowed <= 0) || (m_nVelocity < 0 && slowed >= 0)) {
    stop();
    return;
  }
  m_nVelocity = slowed;
  m_dwLastTime = tick;
  m_szLastScrollPos = now;
}

// Attributes -------------------------------------------------------------------------

void CContainerUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (name == nullptr || value == nullptr) return;
  if (wcscmp(name, L"inset") == 0) {
    SetInset(ReadRect(value));
  } else if (wcscmp(name, L"outline") == 0) {
    EnableOutlineFocus(ReadBool(value));
  } else if (wcscmp(name, L"mousechild") == 0) {
    SetMouseChildEnabled(ReadBool(value));
  } else if (wcscmp(name, L"vscrollbar") == 0) {
    // The wish is kept apart from the bar itself. Touch mode needs a vertical bar to hold the
    // scroll position, so there the bar is created in any case and hidden, and the wish is used
    // later by DoTouchScroll.
    m_bVScrollBarWanted = ReadBool(value);
    if (m_bTouchMode) {
      EnableScrollBar(true, m_pHorizontalScrollBar != nullptr);
      ShowVScrollBar(false);
    } else {
      EnableScrollBar(m_bVScrollBarWanted, m_pHorizontalScrollBar != nullptr);
    }
  } else if (wcscmp(name, L"vscrollbarstyle") == 0) {
    // The style creates the bar if need be, so the pointer is valid on the next line. A later
    // vscrollbar set to false outside touch mode deletes the bar and this style with it.
    EnableScrollBar(true, m_pHorizontalScrollBar != nullptr);
    m_pVerticalScrollBar->ApplyAttributeList(value);
  } else if (wcscmp(name, L"hscrollbar") == 0) {
    EnableScrollBar(m_pVerticalScrollBar != nullptr, ReadBool(value));
  } else if (wcscmp(name, L"hscrollbarstyle") == 0) {
    EnableScrollBar(m_pVerticalScrollBar != nullptr, true);
    m_pHorizontalScrollBar->ApplyAttributeList(value);
  } else if (wcscmp(name, L"childpadding") == 0) {
    SetChildPadding(ReadInt(value));
  } else if (wcscmp(name, L"floatvscrollbar") == 0) {
    SetVScrollBarFloat(ReadBool(value));
  } else if (wcscmp(name, L"touchmode") == 0) {
    SetIsTouchMode(ReadBool(value));
  } else if (wcscmp(name, L"touchscroll") == 0) {
    SetIsTouchScrollEnabled(ReadBool(value));
  } else if (wcscmp(name, L"arrowloop") == 0) {
    SetSupportArrowLoop(ReadBool(value));
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

}  // namespace DuiLib
