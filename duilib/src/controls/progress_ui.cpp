// CProgressUI: value bookkeeping with its accessibility event, the filled
// part in colour and image, and its high-contrast drawing.
#include "duilib/controls/progress_ui.h"

#include <cwchar>

#include "../core/attribute_values.h"
#include "duilib/accessibility/acc_progress_proxy.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

// Keeps a value within a minimum and maximum and paints the share reached as a colour, an image or
// a high-contrast block. Setters store state and request a repaint, while the paint methods first
// call NormalizeValues and then take their rectangle from GetFilledPart, so colour and image cover
// the same area. That rectangle is relative to the control and is moved by m_rcItem before direct
// drawing. SetValue also raises accessibility events, throttled through one timestamp shared by
// the bars of the process.
constexpr int kDefaultHeight = 12;
// The last throttled value event of any progress bar of the process.
DWORD g_lastThrottledAccEvent = 0;

}  // namespace

CProgressUI::CProgressUI() {
  m_uTextStyle = DT_SINGLELINE | DT_CENTER;
  m_cxyFixed.cy = CHighDpi::ToPixel(kDefaultHeight, this);
}

LPCWSTR CProgressUI::GetClass() const {
  return L"ProgressUI";
}

LPVOID CProgressUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"Progress") == 0) return this;
  return CLabelUI::GetInterface(name);
}

// Switches the axis that GetFilledPart measures; an unchanged value returns early and so costs no
// repaint.
void CProgressUI::SetHorizontal(bool horizontal) {
  if (m_bHorizontal == horizontal) return;
  m_bHorizontal = horizontal;
  Invalidate();
}

void CProgressUI::SetStretchForeImage(bool stretch) {
  if (m_bStretchForeImage == stretch) return;
  m_bStretchForeImage = stretch;
  Invalidate();
}

// Neither limit setter adjusts the other limit or the value. An inverted range may exist between
// two calls, and NormalizeValues resolves it at the next paint.
void CProgressUI::SetMinValue(int min) {
  if (m_nMin == min) return;
  m_nMin = min;
  Invalidate();
}

void CProgressUI::SetMaxValue(int max) {
  if (m_nMax == max) return;
  m_nMax = max;
  Invalidate();
}

// Values outside the limits are dropped, not clamped: with limits 0 and 100, setting 150 keeps the
// old value. Limits therefore have to be set before a value that needs them.
void CProgressUI::SetValue(int value) {
  if (value == m_nValue || value < m_nMin || value > m_nMax) return;
  m_nValue = value;
  if (m_pManager != nullptr && ::IsWindow(m_pManager->GetPaintWindow())) {
    if (!m_bNotifyAccOnlyInFocused) {
      AccNotifyControlEvent(EVENT_OBJECT_VALUECHANGE, this);
    } else if (IsFocused()) {
      const DWORD now = ::GetTickCount();
      // Unsigned subtraction keeps the elapsed time right when the tick count wraps. Since the
      // timestamp is shared, an event from one bar also holds back the next one from another.
      if (now - g_lastThrottledAccEvent > m_uNotifyAccPeriod) {
        AccNotifyControlEvent(EVENT_OBJECT_VALUECHANGE, this);
        g_lastThrottledAccEvent = now;
      }
    }
  }
  Invalidate();
}

void CProgressUI::SetForeImage(LPCWSTR image) {
  if (m_sForeImage == (image != nullptr ? image : L"")) return;
  m_sForeImage = image;
  Invalidate();
}

// The maximum is repaired first so that the value is clamped to a valid range. With minimum 50,
// maximum 20 and value 30, the maximum becomes 51 and the value 50.
void CProgressUI::NormalizeValues() {
  if (m_nMin >= m_nMax) m_nMax = m_nMin + 1;
  if (m_nValue > m_nMax) m_nValue = m_nMax;
  if (m_nValue < m_nMin) m_nValue = m_nMin;
}

// At least 1, because Scale divides by it.
int CProgressUI::GetSpan() const {
  const int span = m_nMax - m_nMin;
  return span < 1 ? 1 : span;
}

int CProgressUI::GetOffset() const {
  const int offset = m_nValue - m_nMin;
  if (offset < 0) return 0;
  return offset > GetSpan() ? GetSpan() : offset;
}

// Multiplies in 64 bits before dividing, which avoids int overflow and early rounding: 200 * 30 /
// 100 gives 60.
int CProgressUI::Scale(int length, int part, int whole) {
  return static_cast<int>(static_cast<long long>(length) * part / whole);
}

RECT CProgressUI::GetFilledPart() const {
  const int width = m_rcItem.right - m_rcItem.left;
  const int height = m_rcItem.bottom - m_rcItem.top;
  if (m_bHorizontal) return RECT{0, 0, Scale(width, GetOffset(), GetSpan()), height};
  // A vertical bar fills from the bottom, so the top edge is scaled from the unfilled share. With
  // height 200 and 30 of 100 reached, the top is 140 and the fill spans 140 to 200.
  return RECT{0, Scale(height, GetSpan() - GetOffset(), GetSpan()), width, height};
}

void CProgressUI::PaintStatusImage(HDC hDC) {
  NormalizeValues();
  const RECT filled = GetFilledPart();
  if (m_dwForeColor != 0) {
    RECT onControl = filled;
    ::OffsetRect(&onControl, m_rcItem.left, m_rcItem.top);
    CRenderEngine::DrawColor(hDC, onControl, GetAdjustColor(m_dwForeColor));
  }
  if (m_sForeImage.IsEmpty()) return;
  // The image keeps control-relative coordinates, with the destination converted to logical units;
  // the source rectangle below stays in pixels.
  const RECT dest = CHighDpi::ToLogic(filled, this);
  if (m_bStretchForeImage) {
    m_sForeImageModify.SmallFormat(L"dest='%d,%d,%d,%d'", dest.left, dest.top, dest.right, dest.bottom);
  } else {
    // Without stretching, the source matches the filled area, so progress uncovers more of the
    // image instead of rescaling it.
    m_sForeImageModify.SmallFormat(L"dest='%d,%d,%d,%d' source='%d,%d,%d,%d'", dest.left, dest.top,
                                   dest.right, dest.bottom, filled.left, filled.top, filled.right,
                                   filled.bottom);
  }
  // A failed draw clears the name, so later paints skip the image until it is set again.
  if (!DrawImage(hDC, m_sForeImage.GetData(), m_sForeImageModify.GetData())) m_sForeImage.Empty();
}

// In high contrast this adds a border around the whole control and a solid filled part, both in
// the selection colour, over the label's background.
void CProgressUI::PaintBkColor(HDC hDC) {
  CLabelUI::PaintBkColor(hDC);
  if (!HighContrastIsUsing()) return;
  NormalizeValues();
  const DWORD selected = HighContrastGetColor(kHCCSelectedBack);
  CRenderEngine::DrawRect(hDC, m_rcItem, CHighDpi::ToPixel(1, this), selected);
  RECT filled = GetFilledPart();
  ::OffsetRect(&filled, m_rcItem.left, m_rcItem.top);
  CRenderEngine::DrawColor(hDC, filled, selected);
}

void CProgressUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (name == nullptr || value == nullptr) return;
  if (wcscmp(name, L"foreimage") == 0) {
    SetForeImage(value);
  } else if (wcscmp(name, L"hor") == 0) {
    SetHorizontal(ReadBool(value));
  } else if (wcscmp(name, L"min") == 0) {
    SetMinValue(ReadInt(value));
  } else if (wcscmp(name, L"max") == 0) {
    SetMaxValue(ReadInt(value));
  } else if (wcscmp(name, L"value") == 0) {
    SetValue(ReadInt(value));
  } else if (wcscmp(name, L"isstretchfore") == 0) {
    SetStretchForeImage(ReadBool(value));
  } else if (wcscmp(name, L"forecolor") == 0) {
    SetForeColor(ReadColor(value));
  } else if (wcscmp(name, L"notifyacconlyfocused") == 0) {
    // Compares the text directly: "true" in any letter case switches the restriction on, and any
    // other text switches it off.
    SetNotifyAccOnlyInFocused(_wcsicmp(value, L"true") == 0);
  } else if (wcscmp(name, L"notifyaccperiod") == 0) {
    SetNotifyAccPeriod(ReadInt(value));
  } else {
    CLabelUI::SetAttribute(name, value);
  }
}

CAccProxyObject* CProgressUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccProgressProxy>();
}

}  // namespace DuiLib
