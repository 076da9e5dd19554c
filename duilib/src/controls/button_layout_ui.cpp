// CButtonLayoutUI: its text, its high-contrast look, and its part as
// high-contrast state provider of the labels inside.
#include "duilib/controls/button_layout_ui.h"

#include <cwchar>

#include "../core/attribute_values.h"
#include "duilib/accessibility/acc_button_layout_proxy.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/drawing/res_manager.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

// Logical units; PaintBorder converts the border size to pixels.
constexpr int kHighContrastBorderLogical = 2;

}  // namespace

CButtonLayoutUI::CButtonLayoutUI() {
  SetHCMShowBorder(true);
  SetHCMBorderSize(kHighContrastBorderLogical);
  SetAccHitTestForChild(false);
}

LPCWSTR CButtonLayoutUI::GetClass() const {
  return L"ButtonLayoutUI";
}

LPVOID CButtonLayoutUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"ButtonLayout") == 0) return this;
  return CButtonBaseUI::GetInterface(name);
}

// Hot and pushed both count as selected for the labels inside, matching the states that PaintText
// highlights.
bool CButtonLayoutUI::hcsIsSelected() {
  return (m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) != 0;
}

// Walks each child's subtree with UIFIND_ALL and hands the callback this button as state provider.
// The cast picks the address of that base, which may differ from the button's own.
void CButtonLayoutUI::hcsEnumAllText() {
  if (!HighContrastIsUsing()) return;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    static_cast<CControlUI*>(m_items[i])
        ->FindControl(&CHighContrastStateProvider::__FindAllText,
                      static_cast<CHighContrastStateProvider*>(this), UIFIND_ALL);
  }
}

void CButtonLayoutUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT common = {};
  if (!::IntersectRect(&common, &rcPaint, &m_rcItem)) return;
  // Has to run before the container paints, since the labels inside are drawn by that call.
  if (hcsIsSelected()) hcsEnumAllText();
  CContainerUI::DoPaint(hDC, rcPaint);
}

void CButtonLayoutUI::PaintBkColor(HDC hDC) {
  // The background stays the same in every state here; hot and pushed show in the text colour, and
  // hot in the frame.
  if (HighContrastIsUsing()) {
    CRenderEngine::DrawColor(hDC, m_rcPaint, HighContrastGetColor(kHCCButtonBack));
    return;
  }
  PaintStateBkColor(hDC);
}

void CButtonLayoutUI::PaintText(HDC hDC) {
  if (m_sText.IsEmpty() || m_pManager == nullptr) return;
  // StateTextColor reads the focused bit, which is up to date only after this call.
  RefreshStateBits();
  const bool hotOrPushed = (m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) != 0;
  DWORD color = 0;
  if (HighContrastIsUsing()) {
    color = HighContrastGetColor(IsEnabled() ? kHCCButtonText : kHCCDisableText);
    if (hotOrPushed) color = HighContrastGetColor(kHCCSelectedBack);
  } else if (!IsEnabled()) {
    // A colour of 0 means not set. The manager's default is looked up on each paint and not
    // stored, so a changed default shows at the next one.
    color = m_dwDisabledTextColor != 0 ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
  } else {
    color = StateTextColor(m_dwTextColor != 0 ? m_dwTextColor : m_pManager->GetDefaultFontColor());
  }
  // The padding cuts into the item on each side: an item from 10 to 110 with 5 on the left and 8
  // on the right leaves 15 to 102.
  RECT rc = {m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
             m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
  // The HTML path gets no font index, so neither m_iFont nor the hot font is handed over, and no
  // link rectangles are collected.
  if (m_bShowHtml) {
    int links = 0;
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, m_sText.GetData(), color, nullptr, nullptr, links,
                                m_uTextStyle, this);
    return;
  }
  CRenderEngine::DrawTextW(hDC, m_pManager, rc, m_sText.GetData(), color, StateFont(m_iFont), m_uTextStyle,
                           true, false, this);
}

void CButtonLayoutUI::ReLayoutSelf(UINT oldDpi, UINT newDpi) {
  CContainerUI::ReLayoutSelf(oldDpi, newDpi);
  // Converted before the width is measured, because ApplyAutoWidth adds the padding in pixels.
  m_rcTextPadding = CHighDpi::ConvertPixel(m_rcTextPadding, oldDpi, newDpi);
  // An auto-width button whose fixed width is still 0 is not measured here, nor is one with a font
  // index of -1.
  if (m_iFont != -1 && (!m_bAutoWidth || m_cxyFixed.cx != 0)) ApplyAutoWidth();
}

void CButtonLayoutUI::SetText(LPCWSTR text) {
  CContainerUI::SetText(text);
  // The width depends on the text, so each new text is measured again.
  ApplyAutoWidth();
}

// Switching it off does not reset the fixed width that was last measured.
void CButtonLayoutUI::SetAutoWidth(bool autoWidth) {
  m_bAutoWidth = autoWidth;
  ApplyAutoWidth();
}

// Measures the text and makes the result the fixed or the maximum width. Does nothing without a
// manager, whose paint DC is needed, or for HTML text.
void CButtonLayoutUI::ApplyAutoWidth() {
  if (m_pManager == nullptr || m_bShowHtml) return;
  if (!m_bAutoWidth && !m_bAutoMaxWidth) return;
  // The width is far larger than a label needs, so the text is not broken for lack of room;
  // DT_CALCRECT then shrinks the rectangle to the text without drawing.
  RECT room = {0, 0, 99999, m_cxyFixed.cy};
  const int font = m_bAutoWidth ? GetAutoWidthFont() : m_iFont;
  CRenderEngine::DrawTextW(m_pManager->GetPaintDC(), m_pManager, room, m_sText.GetData(), m_dwTextColor, font,
                           m_uTextStyle | DT_CALCRECT, true, false, this);
  // Padding is part of the control's width: a text of 40 pixels with 6 on either side gives 52.
  const int width = room.right - room.left + m_rcTextPadding.left + m_rcTextPadding.right;
  // With both modes on, the fixed width wins and the maximum is left alone. The result is already
  // in pixels, hence the true.
  if (m_bAutoWidth) {
    SetFixedWidth(width, true);
  } else {
    SetMaxWidth(width, true);
  }
}

void CButtonLayoutUI::SetTextStyle(UINT style) {
  m_uTextStyle = style;
  Invalidate();
}

void CButtonLayoutUI::SetTextColor(DWORD color) {
  // Translucent text is measured another way: a change of alpha measures again.
  const bool alphaChanged = (color >> 24) != (m_dwTextColor >> 24);
  // Stored before measuring, because ApplyAutoWidth passes the member on. Going from 0xFF000000 to
  // 0x80000000 measures again, while 0xFF112233 to 0xFF445566 only repaints.
  m_dwTextColor = color;
  if (alphaChanged) ApplyAutoWidth();
  Invalidate();
}

void CButtonLayoutUI::SetDisabledTextColor(DWORD color) {
  m_dwDisabledTextColor = color;
  Invalidate();
}

void CButtonLayoutUI::SetFont(int font) {
  // Must be set first, as the measurement below may use it.
  m_iFont = font;
  ApplyAutoWidth();
  Invalidate();
}

void CButtonLayoutUI::SetGlobalFont(LPCWSTR name) {
  SetFont(CResManager::GetFontIndex(name));
}

void CButtonLayoutUI::SetTextPadding(RECT rc, bool pixels) {
  // Kept in pixels, the unit of the item rectangle that PaintText insets.
  m_rcTextPadding = ToPixels(rc, pixels);
  Invalidate();
}

RECT CButtonLayoutUI::GetTextPadding(bool pixels) {
  return ToLogical(m_rcTextPadding, pixels);
}

void CButtonLayoutUI::SetShowHtml(bool show) {
  m_bShowHtml = show;
  Invalidate();
}

void CButtonLayoutUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (name == nullptr || value == nullptr) return;
  // Sets or clears one DT_ flag and leaves the others as they are.
  auto setFlag = [this](UINT flag, bool on) {
    m_uTextStyle = on ? (m_uTextStyle | flag) : (m_uTextStyle & ~flag);
  };
  if (wcscmp(name, L"align") == 0) {
    // Left and right alignment give up the single centred line.
    if (wcsstr(value, L"left") != nullptr)
      m_uTextStyle &= ~(DT_CENTER | DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    // The value is searched, not compared, so it may hold several words; the tests run in order
    // and a later one can undo an earlier one.
    if (wcsstr(value, L"center") != nullptr) m_uTextStyle = (m_uTextStyle & ~DT_RIGHT) | DT_CENTER;
    if (wcsstr(value, L"right") != nullptr) {
      m_uTextStyle = (m_uTextStyle & ~(DT_CENTER | DT_VCENTER | DT_SINGLELINE)) | DT_RIGHT;
    }
  } else if (wcscmp(name, L"valign") == 0) {
    // Top has no bit to set: it is what remains when the centre and bottom flags are gone.
    if (wcsstr(value, L"top") != nullptr) m_uTextStyle &= ~(DT_VCENTER | DT_BOTTOM);
    if (wcsstr(value, L"vcenter") != nullptr) m_uTextStyle = (m_uTextStyle & ~DT_BOTTOM) | DT_VCENTER;
    if (wcsstr(value, L"bottom") != nullptr) m_uTextStyle = (m_uTextStyle & ~DT_VCENTER) | DT_BOTTOM;
  } else if (wcscmp(name, L"endellipsis") == 0) {
    setFlag(DT_END_ELLIPSIS, ReadBool(value));
  } else if (wcscmp(name, L"noprefix") == 0) {
    setFlag(DT_NOPREFIX, ReadBool(value));
  } else if (wcscmp(name, L"editcontrol") == 0) {
    setFlag(DT_EDITCONTROL, ReadBool(value));
  } else if (wcscmp(name, L"pathellipsis") == 0) {
    setFlag(DT_PATH_ELLIPSIS, ReadBool(value));
  } else if (wcscmp(name, L"font") == 0) {
    SetFont(ReadInt(value));
  } else if (wcscmp(name, L"global_font") == 0) {
    SetGlobalFont(value);
  } else if (wcscmp(name, L"textpadding") == 0) {
    SetTextPadding(ReadRect(value));
  } else if (wcscmp(name, L"showhtml") == 0) {
    SetShowHtml(ReadBool(value));
  } else if (wcscmp(name, L"textcolor") == 0) {
    SetTextColor(ReadColor(value));
  } else if (wcscmp(name, L"disabledtextcolor") == 0) {
    SetDisabledTextColor(ReadColor(value));
  } else if (wcscmp(name, L"autowidth") == 0) {
    // Only the exact lower-case "true" switches it on; any other value switches it off.
    SetAutoWidth(wcscmp(value, L"true") == 0);
  } else if (wcscmp(name, L"automaxwidth") == 0) {
    SetAutoMaxWidth(wcscmp(value, L"true") == 0);
  } else if (wcscmp(name, L"highcontrast_enablesnyctextcolor") == 0) {
    EnableSyncTextColor(_wcsicmp(value, L"true") == 0);
  } else {
    // Image, state colour and hot font names are handled by the button base, which passes the rest
    // to the container.
    CButtonBaseUI::SetAttribute(name, value);
  }
}

CAccProxyObject* CButtonLayoutUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccButtonLayoutProxy>();
}

}  // namespace DuiLib
