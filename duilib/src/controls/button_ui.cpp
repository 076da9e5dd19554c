// CButtonUI: state tracking, activation, state images, colours and text.
#include "duilib/controls/button_ui.h"

#include <cwchar>

#include "button_input.h"
#include "duilib/accessibility/acc_button_proxy.h"
#include "duilib/core/high_dpi.h"
#include "duilib/core/value_parsers.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/drawing/res_manager.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

CButtonUI::CButtonUI() {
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

UINT CButtonUI::GetControlFlags() const {
  return button_input::ControlFlags(*this);
}

bool CButtonUI::Activate() {
  return button_input::ActivateWithClick(this);
}

void CButtonUI::SetEnabled(bool enable) {
  CControlUI::SetEnabled(enable);
  if (!IsEnabled()) m_uButtonState = 0;
}

bool CButtonUI::IsMsgFocusControlWant(UINT message, WPARAM wParam, LPARAM lParam) {
  return button_input::IsButtonKey(message, wParam) ||
         CLabelUI::IsMsgFocusControlWant(message, wParam, lParam);
}

void CButtonUI::DoEvent(TEventUI& event) {
  if (ForwardMouseWhileDisabled(event)) return;
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
      Invalidate();
      break;
    case UIEVENT_KEYUP:
      if (!IsKeyboardEnabled()) break;
      if (event.chKey == VK_RETURN || event.chKey == VK_SPACE) {
        Activate();
        return;
      }
      if (event.chKey == VK_DOWN) {
        if (m_bDropdownButton) Activate();
        return;
      }
      break;
    default:
      if (button_input::HandlePointerEvent(this, m_rcItem, m_uButtonState, m_bShowHandCursor, event)) return;
      break;
  }
  CLabelUI::DoEvent(event);
}

void CButtonUI::SetNormalImage(LPCWSTR image) {
  m_sNormalImage = image;
  Invalidate();
}
void CButtonUI::SetHotImage(LPCWSTR image) {
  m_sHotImage = image;
  Invalidate();
}
void CButtonUI::SetPushedImage(LPCWSTR image) {
  m_sPushedImage = image;
  Invalidate();
}
void CButtonUI::SetFocusedImage(LPCWSTR image) {
  m_sFocusedImage = image;
  Invalidate();
}
void CButtonUI::SetDisabledImage(LPCWSTR image) {
  m_sDisabledImage = image;
  Invalidate();
}
void CButtonUI::SetHotForeImage(LPCWSTR image) {
  m_sHotForeImage = image;
  Invalidate();
}
void CButtonUI::SetPushedForeImage(LPCWSTR image) {
  m_sPushedForeImage = image;
  Invalidate();
}
void CButtonUI::SetDisabledForeImage(LPCWSTR image) {
  m_sDisabledForeImage = image;
  Invalidate();
}
void CButtonUI::SetForeStatusImage(LPCWSTR image) {
  m_sForeStatusImage = image;
  Invalidate();
}

void CButtonUI::Set4StateImage(LPCWSTR normal, LPCWSTR hot, LPCWSTR pushed, LPCWSTR disabled) {
  SetNormalImage(normal);
  SetHotImage(hot);
  SetPushedImage(pushed);
  SetDisabledImage(disabled);
}

void CButtonUI::SetGlobalHotFont(LPCWSTR name) {
  m_iHotFont = CResManager::GetFontIndex(name);
}

void CButtonUI::SetHCMLabelStyle(bool labelStyle) {
  m_bHCMLabelStyle = labelStyle;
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
  if (m_cxyFixed.cy != 0 || m_pManager == nullptr) return CControlUI::EstimateSize(szAvailable, pixels);
  const int fontHeight = m_pManager->GetFontHeight(m_iFont, GetScaleFactor());
  if (pixels) return SIZE{m_cxyFixed.cx, fontHeight + CHighDpi::ToPixel(8, this)};
  return SIZE{CHighDpi::ToLogic(m_cxyFixed.cx, this), CHighDpi::ToLogic(fontHeight, this) + 8};
}

void CButtonUI::RefreshStateBits() {
  button_input::RefreshStateBits(this, m_uButtonState);
}

void CButtonUI::PaintBkColor(HDC hDC) {
  if (HighContrastIsUsing()) {
    if (m_bHCMLabelStyle) {
      CControlUI::PaintBkColor(hDC);
      return;
    }
    const bool hotOrPushed = (m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) != 0;
    const int index =
        m_bHCMSelectedState && !m_bHCMToolButton && !hotOrPushed ? kHCCSelectedBack : kHCCButtonBack;
    CRenderEngine::DrawColor(hDC, m_rcPaint, HighContrastGetColor(index));
    return;
  }
  RefreshStateBits();
  DWORD color = 0;
  bool chosen = true;
  if ((m_uButtonState & UISTATE_PUSHED) != 0) {
    color = m_dwPushedBkColor;
  } else if ((m_uButtonState & UISTATE_HOT) != 0) {
    color = m_dwHotBkColor;
  } else if ((m_uButtonState & UISTATE_FOCUSED) != 0) {
    color = m_dwFocusedBkColor;
  } else {
    chosen = false;
  }
  if (!chosen || color == 0) {
    CControlUI::PaintBkColor(hDC);
    return;
  }
  CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(color));
}

void CButtonUI::PaintBkImage(HDC hDC) {
  if (HighContrastIsUsing() && !m_bHCMShowBkImage) return;
  CLabelUI::PaintBkImage(hDC);
}

bool CButtonUI::DrawStateImage(HDC hDC, CDuiString& image) {
  if (image.IsEmpty()) return false;
  if (DrawImage(hDC, image.GetData())) return true;
  image.Empty();
  return false;
}

void CButtonUI::PaintStatusImage(HDC hDC) {
  if (!HighContrastIsUsing() || m_bHCMShowBkImage) PaintStatusBKImage(hDC);
  PaintStatusForeImage(hDC);
  PaintForeImage(hDC);
}

void CButtonUI::PaintStatusBKImage(HDC hDC) {
  RefreshStateBits();
  CDuiString* state = nullptr;
  if ((m_uButtonState & UISTATE_DISABLED) != 0) {
    state = &m_sDisabledImage;
  } else if ((m_uButtonState & UISTATE_PUSHED) != 0) {
    state = &m_sPushedImage;
  } else if ((m_uButtonState & UISTATE_HOT) != 0) {
    state = &m_sHotImage;
  } else if ((m_uButtonState & UISTATE_FOCUSED) != 0) {
    state = &m_sFocusedImage;
  }
  if (state != nullptr && DrawStateImage(hDC, *state)) return;
  DrawStateImage(hDC, m_sNormalImage);
}

void CButtonUI::PaintStatusForeImage(HDC hDC) {
  RefreshStateBits();
  CDuiString* state = nullptr;
  if ((m_uButtonState & UISTATE_DISABLED) != 0) {
    state = &m_sDisabledForeImage;
  } else if ((m_uButtonState & UISTATE_PUSHED) != 0) {
    state = &m_sPushedForeImage;
  } else if ((m_uButtonState & UISTATE_HOT) != 0) {
    state = &m_sHotForeImage;
  }
  if (state != nullptr && DrawStateImage(hDC, *state)) return;
  DrawStateImage(hDC, m_sForeImage);
}

void CButtonUI::PaintForeImage(HDC hDC) {
  DrawStateImage(hDC, m_sForeStatusImage);
}

void CButtonUI::PaintButtonText(HDC hDC, DWORD color, int font) {
  RECT rc = GetTextRect();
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
  if (highContrast && m_bHCMLabelStyle) {
    CLabelUI::PaintText(hDC);
    return;
  }
  if (m_pManager == nullptr) return;
  if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
  if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
  if (m_sText.IsEmpty()) return;
  RefreshStateBits();
  const bool pushed = (m_uButtonState & UISTATE_PUSHED) != 0;
  const bool hot = (m_uButtonState & UISTATE_HOT) != 0;
  DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
  if (pushed && m_dwPushedTextColor != 0) {
    color = m_dwPushedTextColor;
  } else if (hot && m_dwHotTextColor != 0) {
    color = m_dwHotTextColor;
  } else if ((m_uButtonState & UISTATE_FOCUSED) != 0 && m_dwFocusedTextColor != 0) {
    color = m_dwFocusedTextColor;
  }
  if (highContrast) {
    color = HighContrastGetColor(IsEnabled() ? kHCCButtonText : kHCCDisableText);
    if (m_bHCMSelectedState) {
      if (m_bHCMToolButton) {
        color = HighContrastGetColor(kHCCSelectedBack);
      } else if (!(pushed && hot)) {
        color = HighContrastGetColor(kHCCSelectedText);
      }
    }
    if (m_bHCMHotTextHighlight && (hot || pushed)) color = HighContrastGetColor(kHCCSelectedBack);
  }
  const int font = (hot || pushed) && m_iHotFont != -1 ? m_iHotFont : m_iFont;
  PaintButtonText(hDC, color, font);
}

void CButtonUI::PaintBorder(HDC hDC) {
  if (HighContrastIsUsing() && IsHCMShowBorder()) {
    RefreshStateBits();
    const bool hot = (m_uButtonState & UISTATE_HOT) != 0;
    const bool pushed = (m_uButtonState & UISTATE_PUSHED) != 0;
    DWORD color = HighContrastGetColor(IsEnabled() ? kHCCButtonText : kHCCDisableText);
    if (hot) color = HighContrastGetColor(kHCCSelectedBack);
    bool draw = true;
    if (m_bHCMToolButton) {
      draw = hot || pushed || m_bHCMSelectedState;
      color = HighContrastGetColor(kHCCSelectedBack);
    }
    if (draw) CRenderEngine::DrawRect(hDC, m_rcItem, CHighDpi::ToPixel(GetHCMBorderSize(), this), color);
  } else {
    CControlUI::PaintBorder(hDC);
  }
  if (IsFocused() && IsEnabled()) PaintDefaultFocusFrame(hDC);
}

void CButtonUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  struct ImageAttribute {
    const wchar_t* name;
    void (CButtonUI::*set)(LPCWSTR);
  };
  static const ImageAttribute kImages[] = {
      {L"normalimage", &CButtonUI::SetNormalImage},
      {L"hotimage", &CButtonUI::SetHotImage},
      {L"pushedimage", &CButtonUI::SetPushedImage},
      {L"focusedimage", &CButtonUI::SetFocusedImage},
      {L"disabledimage", &CButtonUI::SetDisabledImage},
      {L"hotforeimage", &CButtonUI::SetHotForeImage},
      {L"pushedforeimage", &CButtonUI::SetPushedForeImage},
      {L"disabledforeimage", &CButtonUI::SetDisabledForeImage},
      {L"forestatusimage", &CButtonUI::SetForeStatusImage},
  };
  for (const ImageAttribute& image : kImages) {
    if (wcscmp(name, image.name) == 0) {
      (this->*image.set)(value);
      return;
    }
  }
  if (wcscmp(name, L"foreimage") == 0) {
    SetForeImage(value);
  } else if (wcscmp(name, L"hotbkcolor") == 0) {
    SetHotBkColor(ToColor(value));
  } else if (wcscmp(name, L"pushedbkcolor") == 0) {
    SetPushedBkColor(ToColor(value));
  } else if (wcscmp(name, L"focusedbkcolor") == 0) {
    SetFocusedBkColor(ToColor(value));
  } else if (wcscmp(name, L"hottextcolor") == 0) {
    SetHotTextColor(ToColor(value));
  } else if (wcscmp(name, L"pushedtextcolor") == 0) {
    SetPushedTextColor(ToColor(value));
  } else if (wcscmp(name, L"focusedtextcolor") == 0) {
    SetFocusedTextColor(ToColor(value));
  } else if (wcscmp(name, L"showhandcursor") == 0) {
    SetShowHandCursor(wcscmp(value, L"true") == 0);
  } else if (wcscmp(name, L"hotfont") == 0) {
    SetHotFont(_wtoi(value));
  } else if (wcscmp(name, L"global_hotfont") == 0) {
    SetGlobalHotFont(value);
  } else if (wcscmp(name, L"highcontrast_labelstyle") == 0) {
    SetHCMLabelStyle(IsTrueValue(value));
  } else if (wcscmp(name, L"highcontrast_showbkimage") == 0) {
    SetHCMShowBkImage(IsTrueValue(value));
  } else if (wcscmp(name, L"highcontrast_toolbutton") == 0) {
    SetHCMToolButton(IsTrueValue(value));
  } else {
    CLabelUI::SetAttribute(name, value);
  }
}

// CMultiImageButtonUI -----------------------------------------------------------------

void CMultiImageButtonUI::SetForeImageGroup1(LPCWSTR normal, LPCWSTR hot, LPCWSTR pushed, LPCWSTR disabled) {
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
  CDuiString* groups[2] = {m_sGroup1, m_sGroup2};
  for (int group = 0; group < 2; ++group) {
    for (int state = 0; state < 4; ++state) {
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
  const CDuiString* chosen = &normal;
  if ((m_uButtonState & UISTATE_DISABLED) != 0 && !disabled.IsEmpty()) {
    chosen = &disabled;
  } else if ((m_uButtonState & UISTATE_HOT) != 0 && !hot.IsEmpty()) {
    chosen = &hot;
  } else if ((m_uButtonState & UISTATE_PUSHED) != 0 && !pushed.IsEmpty()) {
    chosen = &pushed;
  }
  if (!chosen->IsEmpty()) DrawImage(hDC, chosen->GetData());
}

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
