// CSliderUI: the thumb's place, mouse, keys and wheel with "valuechanged",
// the thumb images and the high-contrast drawing of track and thumb.
#include "duilib/controls/slider_ui.h"

#include <cwchar>

#include "../core/attribute_values.h"
#include "duilib/accessibility/acc_progress_proxy.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

// Maps a value range to a thumb position and back, and lets keys, wheel and mouse move the value.
// GetThumbRect turns the value into a rectangle for hit tests and image painting, and
// ValueFromPoint turns a point into a value; both ask GetThumbSizeInUse, so they agree in high
// contrast too. DoEvent changes the value first and calls NotifyValueChanged as its last act.
// m_uThumbState carries the hot and captured bits from DoEvent to the paint methods, which choose
// an image or colour by them.
constexpr int kDefaultThumbLogical = 10;
constexpr int kHighContrastThumbLogical = 8;
constexpr int kHighContrastTrackLogical = 2;
constexpr UINT kStateHot = 0x08;
constexpr UINT kStateCaptured = 0x40;

bool IsMouseEvent(int type) {
  return type >= UIEVENT__MOUSEBEGIN && type <= UIEVENT__MOUSEEND;
}

}  // namespace

CSliderUI::CSliderUI() {
  // m_szThumb is kept in pixels, which is why ReLayout has to convert it when the DPI changes.
  m_szThumb = CHighDpi::ToPixel(SIZE{kDefaultThumbLogical, kDefaultThumbLogical}, this);
}

LPCWSTR CSliderUI::GetClass() const {
  return L"SliderUI";
}

LPVOID CSliderUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"Slider") == 0) return this;
  return CProgressUI::GetInterface(name);
}

UINT CSliderUI::GetControlFlags() const {
  return IsEnabled() ? UIFLAG_TABSTOP | UIFLAG_SETCURSOR : 0;
}

void CSliderUI::SetEnabled(bool enable) {
  CControlUI::SetEnabled(enable);
  // Dropping both bits ends a running drag and the hover look, so neither is still there when the
  // slider is enabled again.
  if (!IsEnabled()) m_uThumbState = 0;
}

void CSliderUI::SetThumbImage(LPCWSTR image) {
  m_sThumbImage = image;
  Invalidate();
}

void CSliderUI::SetThumbHotImage(LPCWSTR image) {
  m_sThumbHotImage = image;
  Invalidate();
}

void CSliderUI::SetThumbPushedImage(LPCWSTR image) {
  m_sThumbPushedImage = image;
  Invalidate();
}

int CSliderUI::GetChangeStep(bool pixels) {
  return ToLogical(m_nStep, pixels);
}

void CSliderUI::SetChangeStep(int step, bool pixels) {
  m_nStep = ToPixels(step, pixels);
}

void CSliderUI::SetThumbSize(SIZE size, bool pixels) {
  m_szThumb = ToPixels(size, pixels);
}

// High contrast ignores the configured size and uses a fixed square, scaled for the DPI.
SIZE CSliderUI::GetThumbSizeInUse() {
  if (!HighContrastIsUsing()) return m_szThumb;
  const int side = CHighDpi::ToPixel(kHighContrastThumbLogical, this);
  return SIZE{side, side};
}

RECT CSliderUI::GetThumbRect(bool pixels) {
  const SIZE thumb = GetThumbSizeInUse();
  const RECT& rc = m_rcItem;
  int x = 0;
  int y = 0;
  if (m_bHorizontal) {
    // The thumb's near edge travels over the bar's length less the thumb's, so the thumb stays
    // within the bar at both ends.
    x = rc.left + Scale(rc.right - rc.left - thumb.cx, GetOffset(), GetSpan());
    y = (rc.bottom + rc.top - thumb.cy) / 2;
  } else {
    x = (rc.right + rc.left - thumb.cx) / 2;
    // Vertical bars grow upwards: an offset of 0 puts the thumb's lower edge on rc.bottom.
    y = rc.bottom - Scale(rc.bottom - rc.top - thumb.cy, GetOffset(), GetSpan()) - thumb.cy;
  }
  return ToLogical(RECT{x, y, x + thumb.cx, y + thumb.cy}, pixels);
}

// Inverse of GetThumbRect, taking the point as the wanted centre of the thumb. Points beyond
// either end give the minimum or maximum, so a drag may leave the control.
bool CSliderUI::ValueFromPoint(POINT pt, int& value) {
  const SIZE thumb = GetThumbSizeInUse();
  const RECT& rc = m_rcItem;
  const int span = GetSpan();
  if (m_bHorizontal) {
    const int track = rc.right - rc.left;
    int deviation = thumb.cx;
    // With few steps the zone that snaps to the maximum widens to half a step. A track of 110, a
    // thumb of 10 and a range of 5 give 110 / 5 = 22, so the last 11 pixels count as the maximum
    // instead of the last 5.
    if (m_nMax - m_nMin > 0 && track / (m_nMax - m_nMin) >= deviation) deviation = track / (m_nMax - m_nMin);
    if (pt.x >= rc.right - deviation / 2) {
      value = m_nMax;
    } else if (pt.x <= rc.left + thumb.cx / 2) {
      value = m_nMin;
    } else if (track == thumb.cx) {
      value = m_nMin;
      return false;
    } else {
      value = Scale(pt.x - thumb.cx / 2 - rc.left, span, track - thumb.cx) + m_nMin;
    }
    return true;
  }
  const int track = rc.bottom - rc.top;
  if (pt.y >= rc.bottom - thumb.cy / 2) {
    value = m_nMin;
  } else if (pt.y <= rc.top + thumb.cy / 2) {
    value = m_nMax;
  } else if (track == thumb.cy) {
    value = m_nMin;
    return false;
  } else {
    // The distance is taken from the bottom, matching the upward growth in GetThumbRect.
    value = Scale(rc.bottom - thumb.cy / 2 - pt.y, span, track - thumb.cy) + m_nMin;
  }
  return true;
}

// The handler may change the tree: callers touch no member afterwards.
void CSliderUI::NotifyValueChanged() {
  if (m_pManager != nullptr) m_pManager->SendNotify(this, L"valuechanged");
}

void CSliderUI::DoEvent(TEventUI& event) {
  // With the mouse disabled, mouse events go to the parent as if the slider were not there; other
  // events still reach the switch.
  if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
    if (m_pParent != nullptr) {
      m_pParent->DoEvent(event);
    } else {
      CLabelUI::DoEvent(event);
    }
    return;
  }
  switch (event.Type) {
    case UIEVENT_KEYDOWN: {
      if (!IsUsable()) return;
      const WCHAR key = event.chKey;
      // Left always decreases and right always increases. Up decreases and down increases unless
      // m_bKeyRightMapUp swaps that pair.
      const bool decrease = key == VK_LEFT || key == (m_bKeyRightMapUp ? VK_DOWN : VK_UP);
      const bool increase = key == VK_RIGHT || key == (m_bKeyRightMapUp ? VK_UP : VK_DOWN);
      if (!decrease && !increase) return;
      const int step = GetChangeStep(false);
      SetValue(m_nValue + (increase ? step : -step));
      NotifyValueChanged();
      return;
    }
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (IsUsable() && m_bDraggable) {
        const RECT thumb = GetThumbRect(true);
        // Only a press on the thumb starts a drag. The value stays as it is until the mouse moves
        // or the button comes up.
        if (::PtInRect(&thumb, event.ptMouse)) m_uThumbState |= kStateCaptured;
      }
      return;
    case UIEVENT_BUTTONUP: {
      // The captured bit goes before the usability check, so a slider that became unusable during
      // a drag still lets go of the thumb.
      m_uThumbState &= ~kStateCaptured;
      if (!IsUsable()) return;
      int value = 0;
      ValueFromPoint(event.ptMouse, value);
      // After a drag the last move has normally stored this value already, so no second
      // notification follows. A click beside the thumb gets past this test and jumps to the point.
      if (value == m_nValue || value < m_nMin || value > m_nMax) return;
      SetValue(value);
      Invalidate();
      NotifyValueChanged();
      return;
    }
    case UIEVENT_MOUSEMOVE: {
      if ((m_uThumbState & kStateCaptured) == 0) return;
      int value = 0;
      // The value is written directly, without SetValue; the mapping's end tests keep it in range.
      if (ValueFromPoint(event.ptMouse, value)) m_nValue = value;
      Invalidate();
      NotifyValueChanged();
      return;
    }
    case UIEVENT_SCROLLWHEEL:
      // A slider that cannot be dragged leaves the wheel to CControlUI, while an unknown wheel
      // code below is swallowed.
      if (!m_bDraggable) break;
      switch (LOWORD(event.wParam)) {
        case 0:
          SetValue(m_nValue + m_nStep);
          break;
        case 1:
          SetValue(m_nValue - m_nStep);
          break;
        default:
          return;
      }
      NotifyValueChanged();
      return;
    case UIEVENT_SETCURSOR:
      if (!m_bDraggable) return;
      if (IsUsable()) {
        const RECT thumb = GetThumbRect(true);
        if (::PtInRect(&thumb, event.ptMouse)) {
          ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
          return;
        }
      }
      // Away from the thumb, or when unusable, the base class chooses the cursor.
      break;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
      if (IsUsable()) {
        if (event.Type == UIEVENT_MOUSEENTER) {
          m_uThumbState |= kStateHot;
        } else {
          m_uThumbState &= ~kStateHot;
        }
        Invalidate();
      }
      return;
    case UIEVENT_CONTEXTMENU:
      return;
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

bool CSliderUI::DrawThumbImage(HDC hDC, CDuiString& image, const RECT& thumb) {
  if (image.IsEmpty()) return false;
  RECT relative = thumb;
  ::OffsetRect(&relative, -m_rcItem.left, -m_rcItem.top);
  // The image's dest rectangle is relative to the control and in logical units, so the pixel
  // rectangle is shifted first and then unscaled.
  relative = CHighDpi::ToLogic(relative, this);
  m_sThumbImageModify.SmallFormat(L"dest='%d,%d,%d,%d'", relative.left, relative.top, relative.right,
                                  relative.bottom);
  if (DrawImage(hDC, image.GetData(), m_sThumbImageModify.GetData())) return true;
  // An image that fails to draw is forgotten, so later paints skip it until a setter supplies a
  // new one. This is why the string comes in as a non-const reference.
  image.Empty();
  return false;
}

void CSliderUI::PaintStatusImage(HDC hDC) {
  CProgressUI::PaintStatusImage(hDC);
  const RECT thumb = GetThumbRect(true);
  // Captured wins over hot. If the state's image is empty or fails, the normal thumb image is the
  // fallback; a captured thumb never tries the hot one.
  if ((m_uThumbState & kStateCaptured) != 0) {
    if (DrawThumbImage(hDC, m_sThumbPushedImage, thumb)) return;
  } else if ((m_uThumbState & kStateHot) != 0) {
    if (DrawThumbImage(hDC, m_sThumbHotImage, thumb)) return;
  }
  DrawThumbImage(hDC, m_sThumbImage, thumb);
}

void CSliderUI::PaintBkColor(HDC hDC) {
  if (!HighContrastIsUsing()) {
    CProgressUI::PaintBkColor(hDC);
    return;
  }
  const RECT& rc = m_rcItem;
  if (IsHCMForceBkColor()) CRenderEngine::DrawColor(hDC, rc, HighContrastGetColor(kHCCControlBack));
  const int band = CHighDpi::ToPixel(kHighContrastTrackLogical, this);
  RECT track = rc;
  if (m_bHorizontal) {
    // Centres the band across the bar: a height of 30 and a band of 2 give a top of rc.top + 14.
    track.top = rc.top + (rc.bottom - rc.top - band) / 2;
    track.bottom = track.top + band;
  } else {
    track.left = rc.left + (rc.right - rc.left - band) / 2;
    track.right = track.left + band;
  }
  CRenderEngine::DrawColor(hDC, track, HighContrastGetColor(kHCCText));

  // Must precede the position arithmetic below, which reads the value and its limits.
  NormalizeValues();
  const SIZE thumbSize = GetThumbSizeInUse();
  const int length = CHighDpi::ToPixel(kHighContrastThumbLogical, this);
  RECT filled = track;
  RECT thumb = rc;
  if (m_bHorizontal) {
    // With a travel of 100 pixels, a span of 50 and a value 25 above the minimum, the fill ends 50
    // pixels from the left, and the thumb starts there.
    filled.right = rc.left + ::MulDiv(m_nValue - m_nMin, rc.right - rc.left - thumbSize.cx, GetSpan());
    thumb.left = filled.right;
    thumb.right = thumb.left + length;
  } else {
    // Counted from the top by what is left to the maximum, so the filled part reaches from the
    // thumb down to the bottom.
    filled.top = rc.top + ::MulDiv(m_nMax - m_nValue, rc.bottom - rc.top - thumbSize.cy, GetSpan());
    thumb.top = filled.top;
    thumb.bottom = thumb.top + length;
  }
  // Painting order matters: the fill covers part of the track, and the thumb is drawn over both.
  CRenderEngine::DrawColor(hDC, filled, HighContrastGetColor(kHCCSelectedBack));

  const bool active = (m_uThumbState & (kStateHot | kStateCaptured)) != 0;
  Gdiplus::Graphics graphics(hDC);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::GraphicsPath path;
  CRenderEngine::SetupRoundRectPath(path, thumb, 0.5f);
  const Gdiplus::Color color(HighContrastGetColor(active ? kHCCSelectedBack : kHCCText));
  Gdiplus::SolidBrush brush(color);
  graphics.FillPath(&brush, &path);
}

void CSliderUI::PaintBorder(HDC hDC) {
  CLabelUI::PaintBorder(hDC);
  if (IsEnabled() && IsFocused()) PaintDefaultFocusFrame(hDC);
}

void CSliderUI::ReLayout(UINT oldDpi, UINT newDpi) {
  CProgressUI::ReLayout(oldDpi, newDpi);
  m_szThumb = CHighDpi::ConvertPixel(m_szThumb, oldDpi, newDpi);
}

void CSliderUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  // Names are compared with case here, and a null name or value is ignored before any comparison.
  if (name == nullptr || value == nullptr) return;
  if (wcscmp(name, L"thumbimage") == 0) {
    SetThumbImage(value);
  } else if (wcscmp(name, L"thumbhotimage") == 0) {
    SetThumbHotImage(value);
  } else if (wcscmp(name, L"thumbpushedimage") == 0) {
    SetThumbPushedImage(value);
  } else if (wcscmp(name, L"thumbsize") == 0) {
    SetThumbSize(ReadSize(value));
  } else if (wcscmp(name, L"step") == 0) {
    SetChangeStep(ReadInt(value));
  } else if (wcscmp(name, L"key_right_map_up") == 0) {
    SetKeyRightMapUp(ReadBool(value));
  } else if (wcscmp(name, L"draggable") == 0) {
    SetDraggable(ReadBool(value));
  } else {
    CProgressUI::SetAttribute(name, value);
  }
}

CAccProxyObject* CSliderUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccSliderProxy>();
}

}  // namespace DuiLib
