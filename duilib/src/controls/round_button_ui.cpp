// CRoundButtonUI: the rounded background and its state borders.
#include "duilib/controls/round_button_ui.h"

#include <windows.h>
#include <gdiplus.h>

#include <cwchar>
#include <cwctype>

#include "duilib/core/high_dpi.h"
#include "duilib/core/value_parsers.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "platform/unique_handle.h"

namespace DuiLib {
namespace {

// Paints a button background as a square or rounded shape whose fill and outline follow the
// button's state. SetAttribute turns text values into setter calls, the setters store them and
// call Invalidate, and PaintBkColor later picks one fill colour and one border state for
// DrawRoundRect. A border colour counts only while its bit is in m_nBorderMask, so removing it
// leaves the stored colour in place. In high contrast the base class paints instead.
DWORD OpaqueIfClear(DWORD color) {
  return (color >> 24) == 0 ? (color | 0xFF000000) : color;
}

}  // namespace

LPCWSTR CRoundButtonUI::GetClass() const {
  return L"RoundButtonUI";
}

LPVOID CRoundButtonUI::GetInterface(LPCWSTR name) {
  // The caller gets an untyped pointer to a CRoundButtonUI and must cast it back to exactly that
  // type.
  if (name != nullptr && wcscmp(name, L"RoundButton") == 0) return this;
  return CButtonUI::GetInterface(name);
}

void CRoundButtonUI::SetDisabledBkColor(DWORD color) {
  m_dwDisabledBkColor = color;
  Invalidate();
}

void CRoundButtonUI::SetRoundRatio(float ratio) {
  m_fRoundRatio = ratio;
  Invalidate();
}

void CRoundButtonUI::SetRoundBorderColor(int state, DWORD color) {
  if (state == kNormal) m_dwNormalBorderColor = color;
  if (state == kHot) m_dwHotBorderColor = color;
  if (state == kPushed) m_dwPushedBorderColor = color;
  // The bit, not the colour's value, records that a border was set, so a colour of 0 still counts
  // as one.
  m_nBorderMask |= state;
  Invalidate();
}

void CRoundButtonUI::RemoveRoundBorderColor(int state) {
  m_nBorderMask &= ~state;
  Invalidate();
}

// `set` becomes true only if the mask bit is on and `state` is exactly one of the three constants;
// a combination of states yields 0 and false.
DWORD CRoundButtonUI::GetRoundBorderColor(int state, bool& set) const {
  set = false;
  if ((m_nBorderMask & state) == 0) return 0;
  if (state == kNormal) {
    set = true;
    return m_dwNormalBorderColor;
  }
  if (state == kHot) {
    set = true;
    return m_dwHotBorderColor;
  }
  if (state == kPushed) {
    set = true;
    return m_dwPushedBorderColor;
  }
  return 0;
}

void CRoundButtonUI::SetRoundBorderSize(int size) {
  m_nRoundBorderSize = size;
  Invalidate();
}

void CRoundButtonUI::DrawRoundRect(HDC hDC, const RECT& rc, float ratio, DWORD color, bool border, int width,
                                   DWORD borderColor) {
  // A ratio of practically zero takes the plain GDI route, with no antialiasing and no half-pixel
  // offsets.
  if (ratio < 0.001f) {
    const platform::UniqueBrush brush(::CreateSolidBrush(CHighContrast::RgbFromAbgr(color)));
    ::FillRect(hDC, &rc, brush.get());
    if (border && width > 0) {
      const platform::UniquePen pen(::CreatePen(PS_SOLID, width, CHighContrast::RgbFromAbgr(borderColor)));
      // The old pen and brush go back into the DC before `pen` is destroyed, since GDI does not
      // delete a pen that is still selected.
      HGDIOBJ oldPen = ::SelectObject(hDC, pen.get());
      // The null brush keeps Rectangle from painting over the fill just made.
      HGDIOBJ oldBrush = ::SelectObject(hDC, ::GetStockObject(NULL_BRUSH));
      ::Rectangle(hDC, rc.left, rc.top, rc.right, rc.bottom);
      ::SelectObject(hDC, oldBrush);
      ::SelectObject(hDC, oldPen);
    }
    return;
  }
  Gdiplus::Graphics graphics(hDC);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  // For a 100 by 40 rectangle at 0,0 the shape is 99 by 39 at 0.5,0.5, and a ratio of 0.5 gives a
  // radius of 19.5, measured on the shorter side.
  Gdiplus::RectF shape(rc.left + 0.5f, rc.top + 0.5f, static_cast<Gdiplus::REAL>(rc.right - rc.left) - 1.0f,
                       static_cast<Gdiplus::REAL>(rc.bottom - rc.top) - 1.0f);
  const Gdiplus::REAL radius = ratio * (shape.Width < shape.Height ? shape.Width : shape.Height);
  const bool outline = border && width > 0;
  // GDI+ centres a pen on its path, so the path moves in by half the width to keep the stroke
  // inside the shape. A width of 2 turns 99 by 39 into 97 by 37; the radius stays as computed
  // before.
  if (outline) shape.Inflate(-width / 2.0f, -width / 2.0f);
  Gdiplus::GraphicsPath path;
  CRenderEngine::SetupRoundRectPath(path, shape, radius, radius);
  path.CloseFigure();
  // A colour without alpha would be invisible in GDI+, so 0x00336699 is drawn as 0xFF336699, while
  // 0x80336699 keeps its alpha.
  Gdiplus::SolidBrush fill{Gdiplus::Color(OpaqueIfClear(color))};
  graphics.FillPath(&fill, &path);
  if (outline) {
    Gdiplus::Pen pen(Gdiplus::Color(OpaqueIfClear(borderColor)), static_cast<Gdiplus::REAL>(width));
    graphics.DrawPath(&pen, &path);
  }
}

void CRoundButtonUI::PaintBkColor(HDC hDC) {
  if (HighContrastIsUsing()) {
    CButtonUI::PaintBkColor(hDC);
    return;
  }
  RefreshStateBits();
  // This replaces all other bits, so a disabled button cannot match the pushed, hot or focused
  // branches below.
  if (!IsEnabled()) m_uButtonState = UISTATE_DISABLED;
  const int width = CHighDpi::ToPixel(m_nRoundBorderSize, this);
  DWORD color = 0;
  int borderState = 0;  // 0: no border for this state
  bool chosen = true;
  if ((m_uButtonState & UISTATE_PUSHED) != 0) {
    color = m_dwPushedBkColor;
    borderState = kPushed;
  } else if ((m_uButtonState & UISTATE_HOT) != 0) {
    color = m_dwHotBkColor;
    borderState = kHot;
  } else if ((m_uButtonState & UISTATE_FOCUSED) != 0) {
    color = m_dwFocusedBkColor;
  } else if ((m_uButtonState & UISTATE_DISABLED) != 0) {
    color = m_dwDisabledBkColor;
  } else {
    chosen = false;
  }
  // A state colour of 0 means not set: fill and border both fall back to normal. A focused or
  // disabled button with its own colour gets no border.
  if (!chosen || color == 0) {
    color = m_dwBackColor;
    borderState = kNormal;
  }
  bool border = false;
  const DWORD borderColor = borderState != 0 ? GetRoundBorderColor(borderState, border) : 0;
  DrawRoundRect(hDC, m_rcItem, m_fRoundRatio, color, border, width, borderColor);
}

void CRoundButtonUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (_wcsicmp(name, L"disabledbkcolor") == 0) {
    SetDisabledBkColor(ToColor(value));
  } else if (_wcsicmp(name, L"roundratio") == 0) {
    float ratio = static_cast<float>(_wtof(value));
    // Only this path limits the ratio to 0..1, so "1.5" becomes 1; direct callers of SetRoundRatio
    // pass their value unchecked.
    if (ratio < 0.0f) ratio = 0.0f;
    if (ratio > 1.0f) ratio = 1.0f;
    SetRoundRatio(ratio);
  } else if (_wcsicmp(name, L"roundbordersize") == 0) {
    SetRoundBorderSize(_wtoi(value));
  } else if (_wcsicmp(name, L"normalbordercolor") == 0) {
    SetRoundBorderColor(kNormal, ToColor(value));
  } else if (_wcsicmp(name, L"hotbordercolor") == 0) {
    SetRoundBorderColor(kHot, ToColor(value));
  } else if (_wcsicmp(name, L"pushedbordercolor") == 0) {
    SetRoundBorderColor(kPushed, ToColor(value));
  } else {
    CButtonUI::SetAttribute(name, value);
  }
}

}  // namespace DuiLib
