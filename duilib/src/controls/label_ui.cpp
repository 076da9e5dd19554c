// CLabelUI: attributes, auto sizing, auto tooltip and text painting.
#include "duilib/controls/label_ui.h"

#include <cwchar>

#include "duilib/accessibility/acc_label_proxy.h"
#include "duilib/core/high_dpi.h"
#include "duilib/core/value_parsers.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/drawing/res_manager.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// Room to lay a single line out without wrapping or clipping.
constexpr int kUnboundedWidth = 99999;
// Serves as the height of the room when ApplyAutoHeight measures wrapped text, where only the
// width may limit the layout.
constexpr int kUnboundedHeight = 9999;

// Looks for a part of the value, so one attribute can carry several words, such as "center
// multiline".
bool Has(LPCWSTR value, LPCWSTR word) {
  return wcsstr(value, word) != nullptr;
}

void SetFlag(UINT& style, UINT flag, bool on) {
  style = on ? (style | flag) : (style & ~flag);
}

}  // namespace

CLabelUI::CLabelUI() {
  SetHCMShowBorder(false);
  SetHCMNarrowSeparate(false);
}

LPCWSTR CLabelUI::GetClass() const {
  return L"LabelUI";
}

LPVOID CLabelUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"Label") == 0) return this;
  return CControlUI::GetInterface(name);
}

// Both steps after the base call measure m_sText, so the new text has to be in place before them.
void CLabelUI::SetText(LPCWSTR text) {
  CControlUI::SetText(text);
  ApplyAutoSize();
  ApplyAutoToolTip();
}

// The automatic height can depend on the width just laid out, so it is worked out again here. The
// automatic width is not, since it never reads m_rcItem.
void CLabelUI::SetPos(RECT rc, bool pixels) {
  CControlUI::SetPos(rc, pixels);
  ApplyAutoToolTip();
  ApplyAutoHeight();
}

void CLabelUI::DoEvent(TEventUI& event) {
  CControlUI::DoEvent(event);
}

// Returns true when the event was a mouse event, both ends of the range included, and has been
// passed on because the mouse is disabled for this label. On false nothing was done and the event
// is still the caller's to handle.
bool CLabelUI::ForwardMouseWhileDisabled(TEventUI& event) {
  const bool mouseEvent = event.Type >= UIEVENT__MOUSEBEGIN && event.Type <= UIEVENT__MOUSEEND;
  if (IsMouseEnabled() || !mouseEvent) return false;
  if (m_pParent != nullptr) {
    m_pParent->DoEvent(event);
  } else {
    // The qualified name bypasses an override of DoEvent. A virtual call would enter that override
    // again, without end if it is the one that called this method.
    CLabelUI::DoEvent(event);
  }
  return true;
}

RECT CLabelUI::GetTextRect() const {
  return RECT{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
              m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
}

void CLabelUI::SetTextStyle(UINT style) {
  m_uTextStyle = style;
  Invalidate();
}

void CLabelUI::SetTextColor(DWORD color) {
  // The top byte is the alpha. Going from 0xFF112233 to 0x80112233 measures the text again, while
  // going to 0xFF445566 only repaints. The new colour is stored before measuring because
  // MeasureText passes m_dwTextColor on.
  const bool alphaChanged = (color >> 24) != (m_dwTextColor >> 24);
  m_dwTextColor = color;
  if (alphaChanged) ApplyAutoSize();
  Invalidate();
}

void CLabelUI::SetDisabledTextColor(DWORD color) {
  m_dwDisabledTextColor = color;
  Invalidate();
}

void CLabelUI::SetFont(int index) {
  m_iFont = index;
  ApplyAutoSize();
  ApplyAutoToolTip();
  Invalidate();
}

void CLabelUI::SetGlobalFont(LPCWSTR name) {
  SetFont(CResManager::GetFontIndex(name));
}

void CLabelUI::SetTextPadding(RECT rc, bool pixels) {
  // The padding is kept in pixels, so the comparison comes after the conversion, and an unchanged
  // padding causes no repaint.
  const RECT padding = ToPixels(rc, pixels);
  if (::EqualRect(&padding, &m_rcTextPadding)) return;
  m_rcTextPadding = padding;
  Invalidate();
}

RECT CLabelUI::GetTextPadding(bool pixels) {
  return ToLogical(m_rcTextPadding, pixels);
}

void CLabelUI::SetShowHtml(bool showHtml) {
  if (m_bShowHtml == showHtml) return;
  m_bShowHtml = showHtml;
  Invalidate();
}

void CLabelUI::SetAutoWidth(bool autoWidth) {
  m_bAutoWidth = autoWidth;
  ApplyAutoWidth();
}

void CLabelUI::SetAutoHeight(bool autoHeight) {
  m_bAutoHeight = autoHeight;
  ApplyAutoHeight();
}

void CLabelUI::SetAutoTooTip(bool autoToolTip) {
  m_bAutoToolTip = autoToolTip;
  ApplyAutoToolTip();
}

// DT_CALCRECT makes the drawing call write the extent of the text into rc instead of painting. rc
// is this method's own copy, so the caller's rectangle stays as it was. The font argument has no
// effect on HTML text. m_pManager must not be null here; the callers check it.
SIZE CLabelUI::MeasureText(LPCWSTR text, RECT rc, int font, UINT style, bool smartValign) {
  if (m_bShowHtml) {
    int links = 0;
    CRenderEngine::DrawHtmlText(m_pManager->GetPaintDC(), m_pManager, rc, text, 0, nullptr, nullptr, links,
                                style | DT_CALCRECT, this);
  } else {
    CRenderEngine::DrawTextW(m_pManager->GetPaintDC(), m_pManager, rc, text, m_dwTextColor, font,
                             style | DT_CALCRECT, true, smartValign, this);
  }
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

SIZE CLabelUI::CalcTextSize(RECT rc) {
  if (m_pManager == nullptr) return SIZE{0, 0};
  return MeasureText(m_sText.GetData(), rc, m_iFont, m_uTextStyle, m_bSmartValign);
}

void CLabelUI::ApplyAutoWidth() {
  if (m_pManager == nullptr || m_bShowHtml) return;
  if (!m_bAutoWidth && !m_bAutoMaxWidth) return;
  // The width is open and the height is the fixed one, so the text reports the width it wants.
  // With 80 pixels of text and 5 of padding on either side the label becomes 90 wide. If both
  // automatic modes are on, the fixed width is set and the maximum is left alone.
  const RECT room = {0, 0, kUnboundedWidth, m_cxyFixed.cy};
  const int font = m_bAutoWidth ? GetAutoWidthFont() : m_iFont;
  const SIZE size = MeasureText(m_sText.GetData(), room, font, m_uTextStyle, m_bSmartValign);
  const int width = size.cx + m_rcTextPadding.left + m_rcTextPadding.right;
  if (m_bAutoWidth) {
    SetFixedWidth(width, true);
  } else {
    SetMaxWidth(width, true);
  }
}

void CLabelUI::ApplyAutoHeight() {
  if (!m_bAutoHeight || (m_uTextStyle & DT_WORDBREAK) == 0) return;
  // A fixed width goes before the width from the last layout. Before the first layout both can be
  // 0, and then there is no width to wrap at. With a width of 200 and 10 of padding on either side
  // the text wraps at 180; if it comes out 48 high, padding of 4 above and below makes the label
  // 56 high.
  int width = m_cxyFixed.cx;
  if (width < 1) width = m_rcItem.right - m_rcItem.left;
  if (width < 1) return;
  const RECT room = {0, 0, width - m_rcTextPadding.left - m_rcTextPadding.right, kUnboundedHeight};
  const SIZE size = CalcTextSize(room);
  SetFixedHeight(size.cy + m_rcTextPadding.top + m_rcTextPadding.bottom, true);
}

void CLabelUI::ApplyAutoSize() {
  // The width goes first because ApplyAutoHeight wraps the text at the fixed width, which this
  // step may change.
  ApplyAutoWidth();
  ApplyAutoHeight();
}

void CLabelUI::ApplyAutoToolTip() {
  if (!m_bAutoToolTip) return;
  // Without text, visibility or an area there is nothing to compare, so a tooltip left from an
  // earlier state is cleared.
  if (m_pManager == nullptr || !IsVisible() || m_sText.IsEmpty() || ::IsRectEmpty(&m_rcItem)) {
    SetToolTip(L"");
    return;
  }
  const RECT pos = GetPos(false);
  const RECT padding = GetTextPadding(false);
  const int width = pos.right - pos.left - padding.left - padding.right;
  const int height = pos.bottom - pos.top - padding.top - padding.bottom;
  const bool singleLine = (m_uTextStyle & DT_SINGLELINE) != 0;
  // A single line gets open width to show its full length. Wrapped text gets the real width and
  // open height, so that its lines break as they do in the label.
  const RECT room = {0, 0, singleLine ? kUnboundedWidth : width, kUnboundedWidth};
  // The ellipsis flag is taken out so that the whole text is measured and not a shortened form
  // that would fit.
  const SIZE size =
      CRenderEngine::NewGetTextSize(m_pManager->GetPaintDC(), m_pManager, m_sText.GetData(), m_iFont, 0,
                                    m_uTextStyle & ~DT_END_ELLIPSIS, room, false, this);
  // A single line is judged by width alone: 120 in a room of 100 is clipped. Wrapped text of 90 x
  // 40 in a room of 100 x 32 is clipped by its height.
  const bool clipped = singleLine ? size.cx > width : (size.cx > width || size.cy > height);
  SetToolTip(clipped ? m_sText.GetData() : L"");
}

SIZE CLabelUI::EstimateSize(SIZE szAvailable, bool pixels) {
  // A fixed height leaves the estimate to the base class. Otherwise the height is that of the font
  // plus 4 logical units, which are scaled only for a result in pixels: at 150 % a font 20 pixels
  // high gives 20 + 6 = 26.
  if (m_cxyFixed.cy != 0 || m_pManager == nullptr) return CControlUI::EstimateSize(szAvailable, pixels);
  const int fontHeight = m_pManager->GetFontHeight(m_iFont, GetScaleFactor());
  if (pixels) return SIZE{m_cxyFixed.cx, fontHeight + CHighDpi::ToPixel(4, this)};
  return SIZE{CHighDpi::ToLogic(m_cxyFixed.cx, this), CHighDpi::ToLogic(fontHeight, this) + 4};
}

void CLabelUI::ResolveTextColors(DWORD& color, DWORD& disabledColor) {
  // A colour of 0 means not set. The manager's default is stored in the member, so later paints
  // keep it even if the default changes. The high contrast colours below replace only the results,
  // and the label's own colours come back when that mode ends.
  if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
  if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
  color = m_dwTextColor;
  disabledColor = m_dwDisabledTextColor;
  if (HighContrastIsUsing()) {
    color = HighContrastGetColor(kHCCText);
    disabledColor = HighContrastGetColor(kHCCDisableText);
    UseProviderSelectColor(this, color);
  }
}

void CLabelUI::PaintText(HDC hDC) {
  if (m_sText.IsEmpty() || m_pManager == nullptr) return;
  DWORD color = 0;
  DWORD disabledColor = 0;
  ResolveTextColors(color, disabledColor);
  RECT rc = GetTextRect();
  const DWORD textColor = IsEnabled() ? color : disabledColor;
  if (m_bShowHtml) {
    int links = 0;
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, m_sText.GetData(), textColor, nullptr, nullptr, links,
                                m_uTextStyle | DT_SINGLELINE, this);
  } else {
    CRenderEngine::DrawTextW(hDC, m_pManager, rc, m_sText.GetData(), textColor, m_iFont, m_uTextStyle, true,
                             m_bSmartValign, this);
  }
}

void CLabelUI::PaintBorder(HDC hDC) {
  CControlUI::PaintBorder(hDC);
  // The focus frame comes after the base border so that it lies on top, and only an enabled label
  // that is a tab stop gets one.
  if (IsFocused() && IsEnabled() && (GetControlFlags() & UIFLAG_TABSTOP) != 0) PaintDefaultFocusFrame(hDC);
}

void CLabelUI::ReLayout(UINT oldDpi, UINT newDpi) {
  CControlUI::ReLayout(oldDpi, newDpi);
  // The padding must be converted before ApplyAutoSize adds it to the measured text. From 96 to
  // 144 DPI a padding of 10 becomes 15.
  m_rcTextPadding = CHighDpi::ConvertPixel(m_rcTextPadding, oldDpi, newDpi);
  if (m_iFont != -1 && (!m_bAutoWidth || m_cxyFixed.cx != 0)) ApplyAutoSize();
}

void CLabelUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"align") == 0) {
    // DT_LEFT is 0, as is DT_TOP below, so these are chosen by clearing the bits of the other
    // alignments. The remaining words clear their rivals before setting their own bit, which keeps
    // two alignments of one axis from being set together.
    if (Has(value, L"left")) m_uTextStyle &= ~(DT_CENTER | DT_RIGHT);
    if (Has(value, L"center")) m_uTextStyle = (m_uTextStyle & ~DT_RIGHT) | DT_CENTER;
    if (Has(value, L"right")) m_uTextStyle = (m_uTextStyle & ~DT_CENTER) | DT_RIGHT;
    if (Has(value, L"singleline")) m_uTextStyle = (m_uTextStyle & ~DT_WORDBREAK) | DT_SINGLELINE;
    if (Has(value, L"multiline")) m_uTextStyle = (m_uTextStyle & ~DT_SINGLELINE) | DT_WORDBREAK;
  } else if (wcscmp(name, L"valign") == 0) {
    if (Has(value, L"top")) m_uTextStyle &= ~(DT_VCENTER | DT_BOTTOM);
    if (Has(value, L"vcenter")) m_uTextStyle = (m_uTextStyle & ~DT_BOTTOM) | DT_VCENTER;
    if (Has(value, L"bottom")) m_uTextStyle = (m_uTextStyle & ~DT_VCENTER) | DT_BOTTOM;
  } else if (wcscmp(name, L"endellipsis") == 0) {
    SetFlag(m_uTextStyle, DT_END_ELLIPSIS, wcscmp(value, L"true") == 0);
  } else if (wcscmp(name, L"noprefix") == 0) {
    SetFlag(m_uTextStyle, DT_NOPREFIX, wcscmp(value, L"true") == 0);
  } else if (wcscmp(name, L"editcontrol") == 0) {
    SetFlag(m_uTextStyle, DT_EDITCONTROL, wcscmp(value, L"true") == 0);
  } else if (wcscmp(name, L"pathellipsis") == 0) {
    SetFlag(m_uTextStyle, DT_PATH_ELLIPSIS, wcscmp(value, L"true") == 0);
  } else if (wcscmp(name, L"font") == 0) {
    SetFont(_wtoi(value));
  } else if (wcscmp(name, L"global_font") == 0) {
    SetGlobalFont(value);
  } else if (wcscmp(name, L"textcolor") == 0) {
    SetTextColor(ToColor(value));
  } else if (wcscmp(name, L"disabledtextcolor") == 0) {
    SetDisabledTextColor(ToColor(value));
  } else if (wcscmp(name, L"textpadding") == 0) {
    SetTextPadding(ToRect(value), false);
  } else if (wcscmp(name, L"showhtml") == 0) {
    SetShowHtml(wcscmp(value, L"true") == 0);
  } else if (wcscmp(name, L"autowidth") == 0) {
    SetAutoWidth(wcscmp(value, L"true") == 0);
  } else if (wcscmp(name, L"automaxwidth") == 0) {
    SetAutoMaxWidth(wcscmp(value, L"true") == 0);
  } else if (wcscmp(name, L"smartvalign") == 0) {
    SetSmartValign(wcscmp(value, L"true") == 0);
  } else if (_wcsicmp(name, L"autotooltip") == 0) {
    SetAutoTooTip(IsTrueValue(value));
  } else if (_wcsicmp(name, L"autoheight") == 0) {
    SetAutoHeight(IsTrueValue(value));
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

CAccProxyObject* CLabelUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccLabelProxy>();
}

}  // namespace DuiLib
