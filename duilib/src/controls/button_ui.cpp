// CButtonUI: its text, its size and its high-contrast looks.
#include "duilib/controls/button_ui.h"

#include <algorithm>
#include <cwchar>

#include "duilib/accessibility/acc_button_proxy.h"
#include "duilib/core/high_dpi.h"
#include "duilib/core/value_parsers.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// Logical units between a button's high-contrast frame and its text: room
// for the focus frame, which is drawn inside it.
constexpr int kHighContrastTextGap = 3;

}  // namespace

CButtonUI::CButtonUI() {
  // Text starts out as one line, centred both ways.
  m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
  SetHCMShowBorder(true);
  SetHCMBorderSize(2);
}

LPCWSTR CButtonUI::GetClass() const {
  return L"ButtonUI";
}

LPVOID CButtonUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"Button") == 0) return this;
  return CLabelUI::GetInterface(name);
}

void CButtonUI::SetHCMLabelStyle(bool labelStyle) {
  m_bHCMLabelStyle = labelStyle;
  // A label-style button has no high-contrast frame; leaving the style brings the frame back,
  // whatever was set before.
  SetHCMShowBorder(!labelStyle);
}

void CButtonUI::SetHCMSelectedState(bool selected) {
  m_bHCMSelectedState = selected;
  Invalidate();
}

void CButtonUI::SetHCMToolButton(bool toolButton) {
  m_bHCMToolButton = toolButton;
  Invalidate();
}

SIZE CButtonUI::EstimateSize(SIZE szAvailable, bool pixels) {
  // A fixed height, or no manager to ask for the font, leaves the estimate to the control base.
  if (m_cxyFixed.cy != 0 || m_pManager == nullptr) return CControlUI::EstimateSize(szAvailable, pixels);
  const int fontHeight = m_pManager->GetFontHeight(m_iFont, GetScaleFactor());
  // The height is the font's plus 8 logical units. At 144 DPI a font of 24 pixels gives 24 + 12 =
  // 36 pixels, or 16 + 8 = 24 logical units, which is the same size. The width is just the fixed
  // one, 0 if none is set.
  if (pixels) return SIZE{m_cxyFixed.cx, fontHeight + CHighDpi::ToPixel(8, this)};
  return SIZE{CHighDpi::ToLogic(m_cxyFixed.cx, this), CHighDpi::ToLogic(fontHeight, this) + 8};
}

void CButtonUI::PaintBkColor(HDC hDC) {
  if (HighContrastIsUsing()) {
    // Label style skips the button colours and paints the plain control background.
    if (m_bHCMLabelStyle) {
      CControlUI::PaintBkColor(hDC);
      return;
    }
    const bool hotOrPushed = (m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) != 0;
    // The selected background shows only at rest: hot or pushed returns to the button colour, and
    // a tool button never takes it, as it marks selection with its frame and text.
    const int index =
        m_bHCMSelectedState && !m_bHCMToolButton && !hotOrPushed ? kHCCSelectedBack : kHCCButtonBack;
    CRenderEngine::DrawColor(hDC, m_rcPaint, HighContrastGetColor(index));
    return;
  }
  PaintStateBkColor(hDC);
}

void CButtonUI::PaintBkImage(HDC hDC) {
  // Background images can hide the system colours, so high contrast leaves them out unless the
  // button asks for them.
  if (HighContrastIsUsing() && !m_bHCMShowBkImage) return;
  CLabelUI::PaintBkImage(hDC);
}

void CButtonUI::PaintStatusImage(HDC hDC) {
  // The same rule holds for the state background images; both kinds of fore image are drawn in any
  // case.
  if (!HighContrastIsUsing() || m_bHCMShowBkImage) PaintStatusBKImage(hDC);
  PaintStatusForeImage(hDC);
  PaintForeImage(hDC);
}

RECT CButtonUI::ButtonTextRect() {
  RECT rc = GetTextRect();
  if (!HighContrastIsUsing() || !IsHCMShowBorder()) return rc;
  // A tool button's frame comes and goes with the mouse: its text keeps
  // its place all the same.
  const int clear = CHighDpi::ToPixel(GetHCMBorderSize() + kHighContrastTextGap, this);
  // Only narrows the rectangle. With a border of 2 and the gap of 3 at 96 DPI the text keeps 5
  // pixels clear: in an item starting at 100, a text edge at 102 moves to 105 and one at 110
  // stays. Top and bottom are not changed.
  rc.left = (std::max)(rc.left, m_rcItem.left + clear);
  rc.right = (std::min)(rc.right, m_rcItem.right - clear);
  return rc;
}

void CButtonUI::PaintButtonText(HDC hDC, DWORD color, int font) {
  RECT rc = ButtonTextRect();
  // HTML text is drawn without the font index and the smart vertical alignment that plain text
  // gets.
  if (m_bShowHtml) {
    int links = 0;
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, m_sText.GetData(), color, nullptr, nullptr, links,
                                m_uTextStyle, this);
  } else {
    CRenderEngine::DrawTextW(hDC, m_pManager, rc, m_sText.GetData(), color, font, m_uTextStyle, true,
                             m_bSmartValign, this);
  }
}

void CButtonUI::PaintText(HDC hDC) {
  const bool highContrast = HighContrastIsUsing();
  // Label style leaves colour and font to the label, so none of the state colours below apply.
  if (highContrast && m_bHCMLabelStyle) {
    CLabelUI::PaintText(hDC);
    return;
  }
  if (m_pManager == nullptr) return;
  // Unset colours are replaced by the manager's defaults and stay in the members, even when there
  // is no text to draw.
  if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
  if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
  if (m_sText.IsEmpty()) return;
  RefreshStateBits();
  const bool pushed = (m_uButtonState & UISTATE_PUSHED) != 0;
  const bool hot = (m_uButtonState & UISTATE_HOT) != 0;
  // A state colour goes over the normal or disabled one; high contrast then discards the result.
  DWORD color = StateTextColor(IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor);
  if (highContrast) {
    color = HighContrastGetColor(IsEnabled() ? kHCCButtonText : kHCCDisableText);
    if (m_bHCMSelectedState) {
      if (m_bHCMToolButton) {
        // A tool button's background stays in the button colour, so the selection has to show in
        // the text itself.
        color = HighContrastGetColor(kHCCSelectedBack);
      } else if (!(pushed && hot)) {
        color = HighContrastGetColor(kHCCSelectedText);
      }
    }
    // Tested last, so the highlight overrides the colour chosen for a selected button.
    if (m_bHCMHotTextHighlight && (hot || pushed)) color = HighContrastGetColor(kHCCSelectedBack);
  }
  PaintButtonText(hDC, color, StateFont(m_iFont));
}

// An ordinary button keeps its frame and the colour passed in. A tool button's frame appears only
// while it is hot, pushed or selected, and then in the selection colour.
bool CButtonUI::ChooseHighContrastFrame(DWORD& color) {
  if (!m_bHCMToolButton) return true;
  color = HighContrastGetColor(kHCCSelectedBack);
  return (m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) != 0 || m_bHCMSelectedState;
}

void CButtonUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (name == nullptr || value == nullptr) return;
  if (wcscmp(name, L"highcontrast_labelstyle") == 0) {
    SetHCMLabelStyle(IsTrueValue(value));
  } else if (wcscmp(name, L"highcontrast_showbkimage") == 0) {
    SetHCMShowBkImage(IsTrueValue(value));
  } else if (wcscmp(name, L"highcontrast_toolbutton") == 0) {
    SetHCMToolButton(IsTrueValue(value));
  } else {
    CButtonBaseUI::SetAttribute(name, value);
  }
}

// CMultiImageButtonUI -----------------------------------------------------------------

void CMultiImageButtonUI::SetForeImageGroup1(LPCWSTR normal, LPCWSTR hot, LPCWSTR pushed, LPCWSTR disabled) {
  // The slots run normal, hot, pushed, disabled. The name table in SetAttribute and the calls in
  // PaintStatusForeImage rely on that order.
  m_sGroup1[0] = normal;
  m_sGroup1[1] = hot;
  m_sGroup1[2] = pushed;
  m_sGroup1[3] = disabled;
}

void CMultiImageButtonUI::SetForeImageGroup2(LPCWSTR normal, LPCWSTR hot, LPCWSTR pushed, LPCWSTR disabled) {
  m_sGroup2[0] = normal;
  m_sGroup2[1] = hot;
  m_sGroup2[2] = pushed;
  m_sGroup2[3] = disabled;
}

void CMultiImageButtonUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  static const wchar_t* const kNames[2][4] = {
      {L"foreimage1", L"hotforeimage1", L"pushedforeimage1", L"disabledforeimage1"},
      {L"foreImage2", L"hotforeimage2", L"pushedforeimage2", L"disabledforeimage2"},
  };
  // Lines up with the rows of kNames, so the indices of a matching name also find its slot.
  CDuiString* groups[2] = {m_sGroup1, m_sGroup2};
  for (int group = 0; group < 2; ++group) {
    for (int state = 0; state < 4; ++state) {
      // Case is ignored, so "foreimage2" matches the table's "foreImage2" as well.
      if (_wcsicmp(name, kNames[group][state]) == 0) {
        groups[group][state] = value;
        return;
      }
    }
  }
  CButtonUI::SetAttribute(name, value);
}

void CMultiImageButtonUI::PaintForeImageGroup(HDC hDC, const CDuiString& normal, const CDuiString& hot,
                                              const CDuiString& pushed, const CDuiString& disabled) {
  // Disabled comes first, then hot, then pushed, so a button that is hot and pushed shows the hot
  // image if it has one. A state with an empty image passes to the next and at last to the normal
  // one.
  const CDuiString* chosen = &normal;
  if ((m_uButtonState & UISTATE_DISABLED) != 0 && !disabled.IsEmpty()) {
    chosen = &disabled;
  } else if ((m_uButtonState & UISTATE_HOT) != 0 && !hot.IsEmpty()) {
    chosen = &hot;
  } else if ((m_uButtonState & UISTATE_PUSHED) != 0 && !pushed.IsEmpty()) {
    chosen = &pushed;
  }
  // The result is not checked and the strings are const: unlike DrawStateImage, a failed image is
  // kept and tried again at the next paint.
  if (!chosen->IsEmpty()) DrawImage(hDC, chosen->GetData());
}

// Paints three layers, the button's own fore images lowest and the second group on top. Each picks
// its image by itself, so one may show a hot image while another, lacking one, stays normal.
void CMultiImageButtonUI::PaintStatusForeImage(HDC hDC) {
  RefreshStateBits();
  PaintForeImageGroup(hDC, m_sForeImage, m_sHotForeImage, m_sPushedForeImage, m_sDisabledForeImage);
  PaintForeImageGroup(hDC, m_sGroup1[0], m_sGroup1[1], m_sGroup1[2], m_sGroup1[3]);
  PaintForeImageGroup(hDC, m_sGroup2[0], m_sGroup2[1], m_sGroup2[2], m_sGroup2[3]);
}

CAccProxyObject* CButtonUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccButtonProxy>();
}

}  // namespace DuiLib
