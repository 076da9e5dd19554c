// CRichEditUI: layout, scroll bars, painting (prompt, text services,
// status images, border, caret), content size and markup attributes.
#include <windows.h>
#include <gdiplus.h>
#include <objidl.h>

#include <cwchar>

#include "duilib/controls/rich_edit_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/core/value_parsers.h"
#include "duilib/drawing/render_clip.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "edit_state_images.h"
#include "txt_win_host.h"

namespace DuiLib {

namespace {

// Lays out and paints the control, scrolls it and turns markup attributes into state. SetPos takes
// insets and scroll bars off the box, gives the rest to the text host and then places bars and
// children; DoPaint repeats that arithmetic, so the two must change together. They also share
// m_bVScrollBarFixing: painting asks for a new layout when the bar is no longer needed, and SetPos
// then hides it. Scrolling is done by messages to the text services. Style attributes collect in
// m_lTwhStyle, which DoInit hands to the host on creation.
DWORD ReadColor(LPCWSTR value) {
  while (*value != L'\0' && *value <= L' ') ++value;
  if (*value == L'#') ++value;
  return static_cast<DWORD>(wcstoul(value, nullptr, 16));
}

bool Contains(LPCWSTR value, LPCWSTR word) {
  return wcsstr(value, word) != nullptr;
}

}  // namespace

// Height the text takes when wrapped to this width, or 0 without a host, which callers read as
// text that fits.
LONG CRichEditUI::NaturalHeight(int width) {
  return m_pTwh != nullptr ? m_pTwh->NaturalSize(width).cy : 0;
}

void CRichEditUI::SetPos(RECT rc, bool pixels) {
  rc = ToPixels(rc, pixels);
  CControlUI::SetPos(rc, true);
  // Works from the rectangle the base class stored, not from the argument.
  rc = m_rcItem;
  rc.left += m_rcInset.left;
  rc.top += m_rcInset.top;
  rc.right -= m_rcInset.right;
  rc.bottom -= m_rcInset.bottom;
  CScrollBarUI* vertical = m_pVerticalScrollBar;
  // Remembered before SetClientRect, because the bar's visibility may differ after that call and
  // the check below needs both states.
  const bool verticalWasVisible = vertical != nullptr && vertical->IsVisible();
  const int barWidth = vertical != nullptr ? vertical->GetFixedWidth(true) : 0;
  if (verticalWasVisible) rc.right -= barWidth;
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
    rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight(true);
  }
  // The text rectangle must already exclude the visible bars, otherwise lines would run beneath
  // them.
  if (m_pTwh != nullptr) m_pTwh->SetClientRect(rc);

  if (vertical != nullptr &&
      ((verticalWasVisible && !vertical->IsVisible()) || (vertical->IsVisible() && m_bVScrollBarFixing))) {
    // Measures the text as if the bar were gone. In a box 200 wide with a 16 wide bar, rc is 184
    // wide and the text is measured at 200. Measuring at 184 could keep the bar only because the
    // bar itself makes the text wrap.
    const LONG height = NaturalHeight(rc.right - rc.left + barWidth);
    if (height > rc.bottom - rc.top) {
      // The text does not fit even at full width, so the bar is shown again and the flag records
      // that this method is holding it there.
      vertical->SetVisible(true);
      vertical->SetScrollPos(0, true);
      m_bVScrollBarFixing = true;
    } else if (m_bVScrollBarFixing) {
      // Only a bar held by this method is hidden again; without the flag its state is left alone.
      vertical->SetVisible(false);
      m_bVScrollBarFixing = false;
    }
  }

  if (vertical != nullptr && vertical->IsVisible()) {
    // The bar takes the strip just right of the text: with rc ending at 184 and a width of 16 it
    // covers 184 to 200.
    RECT bar = {rc.right, rc.top, rc.right + barWidth, rc.bottom};
    vertical->SetPos(bar, true);
  }
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
    // Ends at rc.right, so the corner below the vertical bar stays free.
    RECT bar = {rc.left, rc.bottom, rc.right, rc.bottom + m_pHorizontalScrollBar->GetFixedHeight(true)};
    m_pHorizontalScrollBar->SetPos(bar, true);
  }

  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      SetFloatPos(i);
    } else {
      // Each child that does not float gets the whole text rectangle, so several of them lie on
      // top of one another.
      child->SetPos(rc, true);
    }
  }
}

SIZE CRichEditUI::EstimateSize(SIZE szAvailable, bool pixels) {
  return CControlUI::EstimateSize(szAvailable, pixels);
}

// The order of the steps decides what covers what: background, prompt, text, children, scroll bars
// and finally the caret.
void CRichEditUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT paint;
  if (!::IntersectRect(&paint, &rcPaint, &m_rcItem)) return;
  CRenderClip clip;
  CRenderClip::GenerateClip(hDC, paint, clip);
  CControlUI::DoPaint(hDC, paint);

  // The prompt shows only while the text is empty, and it is drawn before the text services so
  // that their output lies over it.
  if (m_pTwh != nullptr && !m_sPromptText.IsEmpty() && GetTextLength(GTL_DEFAULT) == 0 &&
      m_pManager != nullptr) {
    RECT rc = m_rcItem;
    rc.left += m_rcInset.left;
    rc.top += m_rcInset.top;
    rc.right -= m_rcInset.right;
    rc.bottom -= m_rcInset.bottom;
    // In high contrast mode the system's colour for disabled text replaces the configured prompt
    // colour.
    DWORD color = HighContrastIsUsing() ? HighContrastGetColor(kHCCDisableText) : m_dwPromptTextColor;
    CRenderEngine::DrawTextW(hDC, m_pManager, rc, m_sPromptText.GetData(), color, m_iFont, m_uPromptStyle,
                             true, false, this);
  }

  if (ITextServices* services = GetTextServices()) {
    RECT client = m_pTwh->GetClientRect();
    RECTL bounds = {client.left, client.top, client.right, client.bottom};
    // The bounds are the full text rectangle, while paint limits the update to the part being
    // redrawn; passing paint as bounds would move the text.
    services->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, hDC, nullptr, &bounds, nullptr, &paint, nullptr,
                     0, TXTVIEW_ACTIVE);
    if (m_bVScrollBarFixing && m_pVerticalScrollBar != nullptr) {
      const int width = client.right - client.left + m_pVerticalScrollBar->GetFixedWidth(true);
      // If the text now fits without the bar, a new layout is requested and SetPos hides it there.
      // Changing the layout in the middle of painting would leave this pass with mixed rectangles.
      if (NaturalHeight(width) <= client.bottom - client.top) NeedUpdate();
    }
  }

  if (m_items.GetSize() > 0) {
    RECT content = m_rcItem;
    content.left += m_rcInset.left;
    content.top += m_rcInset.top;
    content.right -= m_rcInset.right;
    content.bottom -= m_rcInset.bottom;
    // Same deductions as in SetPos, so children are clipped to the area they were laid out in.
    if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible())
      content.right -= m_pVerticalScrollBar->GetFixedWidth(true);
    if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible())
      content.bottom -= m_pHorizontalScrollBar->GetFixedHeight(true);
    RECT childPaint;
    if (::IntersectRect(&childPaint, &paint, &content)) {
      CRenderClip childClip;
      CRenderClip::GenerateClip(hDC, childPaint, childClip);
      for (int i = 0; i < m_items.GetSize(); ++i) {
        auto* child = static_cast<CControlUI*>(m_items[i]);
        if (!child->IsVisible()) continue;
        RECT childRect = child->GetPos(true);
        RECT tmp;
        if (!::IntersectRect(&tmp, &paint, &childRect)) continue;
        if (child->IsFloat()) {
          // A floating child may reach beyond the content area, so the earlier clip is restored
          // while it paints; the others stay within content.
          CRenderClip::UseOldClipBegin(hDC, childClip);
          child->DoPaint(hDC, paint);
          CRenderClip::UseOldClipEnd(hDC, childClip);
        } else if (::IntersectRect(&tmp, &content, &childRect)) {
          child->DoPaint(hDC, paint);
        }
      }
    }
  }
  // Bars come after the children, so a floating child cannot cover them.
  for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar}) {
    if (bar == nullptr || !bar->IsVisible()) continue;
    RECT barRect = bar->GetPos(true);
    RECT tmp;
    if (::IntersectRect(&tmp, &paint, &barRect)) bar->DoPaint(hDC, paint);
  }
  PaintCaret(hDC);
}

// The hot flag in m_uButtonState is kept up to date by DoEvent; the image is chosen in
// PaintEditStateImages.
void CRichEditUI::PaintStatusImage(HDC hDC) {
  PaintEditStateImages(this, hDC, m_uButtonState, m_sNormalImage, m_sHotImage, m_sFocusedImage,
                       m_sDisabledImage, true);
}

void CRichEditUI::PaintBorder(HDC hDC) {
  // The normal border is kept outside high contrast mode and also with a floating label. Otherwise
  // editable and read-only edits each follow their own flag.
  if (!HighContrastIsUsing() || IsFloatingLabelMode()) {
    CControlUI::PaintBorder(hDC);
  } else if ((!m_bReadOnly && IsHCMShowBorder()) || (m_bReadOnly && m_bHCMReadOnlyShowBorder)) {
    const int size = CHighDpi::ToPixel(GetHCMBorderSize(), this);
    // Focus is tested first, so a focused edit gets the selection colour whatever its enabled
    // state.
    const DWORD color = IsFocused()   ? HighContrastGetColor(kHCCSelectedBack)
                        : IsEnabled() ? HighContrastGetColor(kHCCBorder)
                                      : HighContrastGetColor(kHCCDisableText);
    CRenderEngine::DrawRect(hDC, m_rcItem, size, color);
  }
  if (IsFocused() && IsEnabled() && IsOutlineFocusEnabled()) PaintDefaultFocusFrame(hDC);
}

// Draws the caret by hand, and only for a focused edit in a window whose background is
// transparent.
void CRichEditUI::PaintCaret(HDC hDC) {
  if (!IsFocused() || m_pManager == nullptr || !m_pManager->IsBackgroundTransparent() || m_pTwh == nullptr ||
      !m_pTwh->IsCaretShown()) {
    return;
  }
  const UINT blink = ::GetCaretBlinkTime();
  // With a blink time of 500 the tick count is taken modulo 1000: the caret is drawn for 501 to
  // 999 and left out for 0 to 500. The test for 0 also prevents a division by zero.
  if (blink != 0 && blink != INFINITE && ::GetTickCount() % (2 * blink) > blink) {
    POINT pt = {};
    ::GetCaretPos(&pt);
    Gdiplus::Graphics graphics(hDC);
    // The colour is read as ARGB, so a value whose top byte is 0 draws an invisible caret.
    Gdiplus::Pen pen(Gdiplus::Color(m_dwCaretColor), static_cast<Gdiplus::REAL>(m_pTwh->GetCaretWidth()));
    graphics.DrawLine(&pen, static_cast<INT>(pt.x), static_cast<INT>(pt.y), static_cast<INT>(pt.x),
                      static_cast<INT>(pt.y + m_pTwh->GetCaretHeight()));
  }
  // Set in both phases, so the next repaint follows whether or not the caret was drawn now. Once
  // focus is lost the early return above ends the cycle.
  if (blink != 0 && blink != INFINITE) m_pManager->SetTimer(this, kCaretTimerId, blink);
}

// Scrolling -----------------------------------------------------------------------------

void CRichEditUI::SetScrollPos(SIZE szPos, bool pixels) {
  szPos = ToPixels(szPos, pixels);
  int dy = 0;
  int dx = 0;
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) {
    // The position is read back after setting it, because the bar may not accept the full value.
    // From 90, a request for 150 that the bar stops at 100 gives a movement of 10.
    const int old = m_pVerticalScrollBar->GetScrollPos(true);
    m_pVerticalScrollBar->SetScrollPos(szPos.cy, true);
    dy = m_pVerticalScrollBar->GetScrollPos(true) - old;
  }
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
    const int old = m_pHorizontalScrollBar->GetScrollPos(true);
    m_pHorizontalScrollBar->SetScrollPos(szPos.cx, true);
    dx = m_pHorizontalScrollBar->GetScrollPos(true) - old;
  }
  // Without real movement no message is sent; this also covers a missing or hidden bar, for which
  // the difference stays 0.
  if (dy != 0) {
    const int pos = m_pVerticalScrollBar->GetScrollPos(true);
    TxSendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos), 0, nullptr);
    // In plain text mode the message may leave the bar at or before the requested position; after
    // a downward scroll the request is then set again.
    if (!m_bRich && dy > 0 && m_pVerticalScrollBar->GetScrollPos(true) <= szPos.cy) {
      m_pVerticalScrollBar->SetScrollPos(szPos.cy, true);
    }
  }
  if (dx != 0) {
    TxSendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, m_pHorizontalScrollBar->GetScrollPos(true)), 0,
                  nullptr);
  }
}

void CRichEditUI::LineUp() {
  TxSendMessage(WM_VSCROLL, SB_LINEUP, 0, nullptr);
}

void CRichEditUI::LineDown() {
  // Remembered to detect a line step that does not move the bar.
  const int before = m_pVerticalScrollBar != nullptr ? m_pVerticalScrollBar->GetScrollPos(true) : 0;
  TxSendMessage(WM_VSCROLL, SB_LINEDOWN, 0, nullptr);
  if (!m_bRich && m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible() &&
      m_pVerticalScrollBar->GetScrollPos(true) <= before) {
    // In plain text mode a step without movement puts the bar at the end of its range, so the last
    // stretch below the final full line can be reached.
    m_pVerticalScrollBar->SetScrollPos(m_pVerticalScrollBar->GetScrollRange(true), true);
  }
}

void CRichEditUI::PageUp() {
  TxSendMessage(WM_VSCROLL, SB_PAGEUP, 0, nullptr);
}

void CRichEditUI::PageDown() {
  TxSendMessage(WM_VSCROLL, SB_PAGEDOWN, 0, nullptr);
}

void CRichEditUI::HomeUp() {
  TxSendMessage(WM_VSCROLL, SB_TOP, 0, nullptr);
}

void CRichEditUI::EndDown() {
  TxSendMessage(WM_VSCROLL, SB_BOTTOM, 0, nullptr);
}

void CRichEditUI::LineLeft() {
  // The vertical codes serve here too: SB_LINEUP and SB_LINELEFT have the same value, as do SB_TOP
  // and SB_LEFT.
  TxSendMessage(WM_HSCROLL, SB_LINEUP, 0, nullptr);
}

void CRichEditUI::LineRight() {
  TxSendMessage(WM_HSCROLL, SB_LINEDOWN, 0, nullptr);
}

void CRichEditUI::PageLeft() {
  TxSendMessage(WM_HSCROLL, SB_PAGEUP, 0, nullptr);
}

void CRichEditUI::PageRight() {
  TxSendMessage(WM_HSCROLL, SB_PAGEDOWN, 0, nullptr);
}

void CRichEditUI::HomeLeft() {
  TxSendMessage(WM_HSCROLL, SB_TOP, 0, nullptr);
}

void CRichEditUI::EndRight() {
  TxSendMessage(WM_HSCROLL, SB_BOTTOM, 0, nullptr);
}

// DPI and content size ------------------------------------------------------------------

void CRichEditUI::ReLayoutSelf(UINT oldDpi, UINT newDpi) {
  // The line at the view's top stays there: the scroll position is in
  // pixels, which the new DPI's box and font would leave inside another
  // line, or past the end of smaller lines.
  LRESULT top = 0;
  // Has to be asked before the base class applies the new DPI. Without text services the value
  // stays 0 and nothing is restored at the end.
  TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &top);
  CContainerUI::ReLayoutSelf(oldDpi, newDpi);
  if (m_pManager == nullptr) return;
  // An empty rectangle means there is no position to repeat yet.
  if (!::IsRectEmpty(&m_rcItem)) SetPos(m_rcItem, true);
  ApplyFontToHost();
  if (top <= 0 || m_pTwh == nullptr) return;
  POINT scroll = {};
  TxSendMessage(EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll), nullptr);
  // Moves the view by the distance between the remembered line and the top of the text area. With
  // scroll 300, the line at y 150 and the area starting at 30, the new position is 300 + 150 - 30
  // = 420.
  scroll.y +=
      PosFromChar(static_cast<UINT>(LineIndex(static_cast<int>(top)))).y - m_pTwh->GetClientRect().top;
  TxSendMessage(EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll), nullptr);
}

SIZE CRichEditUI::GetFitContentSize(int width, bool pixels) {
  // Without text services or a manager there is nothing to measure, so the control's present inner
  // size is returned.
  SIZE size = {m_rcItem.right - m_rcItem.left - m_rcInset.left - m_rcInset.right,
               m_rcItem.bottom - m_rcItem.top - m_rcInset.top - m_rcInset.bottom};
  if (GetTextServices() == nullptr || m_pManager == nullptr) return size;
  // The host measures in pixels, so the width is converted on the way in and both results on the
  // way out.
  const SIZE natural = m_pTwh->NaturalSize(ToPixels(width, pixels));
  size.cx = ToLogical(static_cast<int>(natural.cx), pixels);
  size.cy = ToLogical(static_cast<int>(natural.cy), pixels);
  return size;
}

SIZE CRichEditUI::GetFitContentSize(SIZE size, bool pixels, bool limitHeight) {
  SIZE fit = GetFitContentSize(size.cx, pixels);
  // The full size is returned if no height limit is asked for or the text already fits within it.
  if (!limitHeight || fit.cy <= size.cy || GetTextServices() == nullptr) return fit;
  // Only whole lines that fit are counted, from the last line upwards.
  const int limit = m_rcItem.top + size.cy;
  int line = GetLineCount() - 1;
  int bottom = m_rcItem.top + fit.cy;
  while (line > 0 && bottom > limit) {
    bottom = PosFromChar(static_cast<UINT>(LineIndex(line))).y;
    --line;
  }
  fit.cy = bottom - m_rcItem.top;
  return fit;
}

// Attributes ----------------------------------------------------------------------------

void CRichEditUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  // Exact comparison: any other spelling, such as "True", counts as off for the attributes that
  // use this value.
  const bool on = wcscmp(value, L"true") == 0;
  // Attributes in the first chain are applied here and passed to the base class as well; those in
  // the second chain end here.
  bool passOn = true;
  if (wcscmp(name, L"vscrollbar") == 0) {
    // Setting only adds bits, so a later "false" does not take them away again. The same holds for
    // the other style attributes written this way.
    if (on) m_lTwhStyle |= ES_DISABLENOSCROLL | WS_VSCROLL;
  } else if (wcscmp(name, L"autovscroll") == 0) {
    if (on) m_lTwhStyle |= ES_AUTOVSCROLL;
  } else if (wcscmp(name, L"hscrollbar") == 0) {
    if (on) m_lTwhStyle |= ES_DISABLENOSCROLL | WS_HSCROLL;
  } else if (wcscmp(name, L"autohscroll") == 0) {
    if (on) m_lTwhStyle |= ES_AUTOHSCROLL;
  } else if (wcscmp(name, L"wanttab") == 0) {
    SetWantTab(on);
  } else if (wcscmp(name, L"wantreturn") == 0) {
    SetWantReturn(on);
  } else if (wcscmp(name, L"wantctrlreturn") == 0) {
    SetWantCtrlReturn(on);
  } else if (wcscmp(name, L"rich") == 0) {
    SetRich(on);
  } else if (wcscmp(name, L"multiline") == 0) {
    // Works the other way round: only "false" has an effect, and "true" leaves the style as it is.
    if (wcscmp(value, L"false") == 0) m_lTwhStyle &= ~ES_MULTILINE;
  } else if (wcscmp(name, L"readonly") == 0) {
    if (on) {
      m_lTwhStyle |= ES_READONLY;
      // The style bit is for the host, while the member is what the paste, Enter and border code
      // in this class reads.
      m_bReadOnly = true;
    }
  } else if (wcscmp(name, L"password") == 0) {
    if (on) m_lTwhStyle |= ES_PASSWORD;
  } else if (wcscmp(name, L"align") == 0) {
    // The words are searched for within the value and tested in turn, so with both "left" and
    // "right" present the last test wins and the text is aligned right.
    if (Contains(value, L"left")) m_lTwhStyle &= ~(ES_CENTER | ES_RIGHT);
    if (Contains(value, L"center")) {
      m_lTwhStyle &= ~ES_RIGHT;
      m_lTwhStyle |= ES_CENTER;
    }
    if (Contains(value, L"right")) {
      m_lTwhStyle &= ~ES_CENTER;
      m_lTwhStyle |= ES_RIGHT;
    }
  } else if (wcscmp(name, L"nohideselect") == 0) {
    if (on) m_lTwhStyle |= ES_NOHIDESEL;
  } else if (wcscmp(name, L"nofocus") == 0) {
    if (on) m_bNotFocusable = true;
  } else if (wcscmp(name, L"promptalign") == 0) {
    // Clears the single-line flag too, so a left-aligned prompt may wrap unless a vertical word
    // further down sets it again.
    if (Contains(value, L"left")) m_uPromptStyle &= ~(DT_CENTER | DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    if (Contains(value, L"center")) {
      m_uPromptStyle &= ~DT_RIGHT;
      m_uPromptStyle |= DT_CENTER | DT_SINGLELINE;
    }
    if (Contains(value, L"right")) {
      m_uPromptStyle &= ~(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      m_uPromptStyle |= DT_RIGHT;
    }
    if (Contains(value, L"top")) {
      m_uPromptStyle &= ~(DT_VCENTER | DT_BOTTOM);
      m_uPromptStyle |= DT_SINGLELINE;
    }
    // "vcenter" also contains "center", so the horizontal branch above has already run for it.
    // DT_VCENTER and DT_BOTTOM work only together with DT_SINGLELINE, hence that flag here and
    // below.
    if (Contains(value, L"vcenter")) {
      m_uPromptStyle &= ~DT_BOTTOM;
      m_uPromptStyle |= DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    }
    if (Contains(value, L"bottom")) {
      m_uPromptStyle &= ~DT_VCENTER;
      m_uPromptStyle |= DT_BOTTOM | DT_SINGLELINE;
    }
  } else if (wcscmp(name, L"promptendellipsis") == 0) {
    if (on) {
      m_uPromptStyle |= DT_END_ELLIPSIS;
    } else {
      m_uPromptStyle &= ~DT_END_ELLIPSIS;
    }
  } else if (wcscmp(name, L"wantrichcolor") == 0) {
    // When on, DoEvent leaves the text colour alone as focus comes and goes.
    m_bWantRichColor = on;
  } else {
    // The name was not in the first chain, so the second one gets its turn.
    passOn = false;
  }
  if (passOn) {
    CContainerUI::SetAttribute(name, value);
    return;
  }

  if (wcscmp(name, L"disablekivoing") == 0) {
    // Read by MessageHandler, which then drops the Ctrl wheel before the text services see it.
    m_bKivoDisabled = on;
  } else if (wcscmp(name, L"font") == 0) {
    SetFont(static_cast<int>(wcstol(value, nullptr, 10)));
  } else if (wcscmp(name, L"global_font") == 0) {
    SetGlobalFont(value);
  } else if (wcscmp(name, L"textcolor") == 0) {
    // The value is read as hexadecimal after an optional #: "#FF0000FF" gives 0xFF0000FF, while
    // six digits leave the top byte 0.
    SetTextColor(ReadColor(value));
  } else if (wcscmp(name, L"prompttextcolor") == 0) {
    SetPromptTextColor(ReadColor(value));
  } else if (wcscmp(name, L"focusedtextcolor") == 0) {
    SetFocusedTextColor(ReadColor(value));
  } else if (wcscmp(name, L"maxchar") == 0) {
    // wcstol returns 0 for a value without leading digits, so such a value is passed on as a limit
    // of 0.
    SetLimitText(static_cast<int>(wcstol(value, nullptr, 10)));
  } else if (wcscmp(name, L"prompttext") == 0) {
    SetPromptText(value);
  } else if (wcscmp(name, L"validchars") == 0) {
    SetValidChars(value);
  } else if (wcscmp(name, L"normalimage") == 0) {
    SetNormalImage(value);
  } else if (wcscmp(name, L"hotimage") == 0) {
    SetHotImage(value);
  } else if (wcscmp(name, L"focusedimage") == 0) {
    SetFocusedImage(value);
  } else if (wcscmp(name, L"disabledimage") == 0) {
    // From here on names are compared without regard to case, unlike those above, and switches go
    // through IsTrueValue.
    SetDisabledImage(value);
  } else if (_wcsicmp(name, L"alwaysshowcaret") == 0) {
    SetAlwaysShowCaret(IsTrueValue(value));
  } else if (_wcsicmp(name, L"highcontrast_readonlyshowborder") == 0) {
    SetHCMReadOnlyShowBorder(IsTrueValue(value));
  } else if (_wcsicmp(name, L"caretcolor") == 0) {
    SetCaretColor(ToColor(value));
  } else if (_wcsicmp(name, L"use_uifonts") == 0) {
    SetUseUIFonts(IsTrueValue(value));
  } else {
    // Names unknown to both chains reach the base class exactly once, through this call.
    CContainerUI::SetAttribute(name, value);
  }
}

}  // namespace DuiLib
