// CButtonLayoutUI: the button's events and painting over a container, and
// its part as high-contrast state provider of the labels inside.
#include "duilib/controls/button_layout_ui.h"

#include <cwchar>

#include "../core/attribute_values.h"
#include "button_input.h"
#include "duilib/accessibility/acc_button_layout_proxy.h"
#include "duilib/controls/button_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/drawing/res_manager.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

constexpr int kHighContrastBorderLogical = 2;

bool IsMouseEvent(int type) {
  return type >= UIEVENT__MOUSEBEGIN && type <= UIEVENT__MOUSEEND;
}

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
  return CContainerUI::GetInterface(name);
}

UINT CButtonLayoutUI::GetControlFlags() const {
  return button_input::ControlFlags(*this);
}

bool CButtonLayoutUI::Activate() {
  return button_input::ActivateWithClick(this);
}

void CButtonLayoutUI::SetEnabled(bool enable) {
  CContainerUI::SetEnabled(enable);
  if (!IsEnabled()) m_uButtonState = 0;
}

bool CButtonLayoutUI::IsMsgFocusControlWant(UINT message, WPARAM wParam, LPARAM lParam) {
  return button_input::IsButtonKey(message, wParam) ||
         CContainerUI::IsMsgFocusControlWant(message, wParam, lParam);
}

void CButtonLayoutUI::SetImage(CDuiString& slot, LPCWSTR image) {
  slot = image;
  Invalidate();
}

void CButtonLayoutUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
    if (m_pParent != nullptr) {
      m_pParent->DoEvent(event);
    } else {
      CContainerUI::DoEvent(event);
    }
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
      m_bFocused = event.Type == UIEVENT_SETFOCUS;
      Invalidate();
      return;
    case UIEVENT_KEYUP:
      if (IsKeyboardEnabled() && (event.chKey == VK_RETURN || event.chKey == VK_SPACE)) {
        Activate();
        return;
      }
      break;
    default:
      if (button_input::HandlePointerEvent(this, m_rcItem, m_uButtonState, m_bShowHandCursor, event)) return;
      break;
  }
  CContainerUI::DoEvent(event);
}

bool CButtonLayoutUI::hcsIsSelected() {
  return (m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) != 0;
}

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
  if (hcsIsSelected()) hcsEnumAllText();
  CContainerUI::DoPaint(hDC, rcPaint);
}

void CButtonLayoutUI::RefreshStateBits() {
  button_input::RefreshStateBits(this, m_uButtonState);
}

void CButtonLayoutUI::PaintBkColor(HDC hDC) {
  if (HighContrastIsUsing()) {
    CRenderEngine::DrawColor(hDC, m_rcPaint, HighContrastGetColor(kHCCButtonBack));
    return;
  }
  RefreshStateBits();
  DWORD color = 0;
  if ((m_uButtonState & UISTATE_PUSHED) != 0) {
    color = m_dwPushedBkColor;
  } else if ((m_uButtonState & UISTATE_HOT) != 0) {
    color = m_dwHotBkColor;
  } else if ((m_uButtonState & UISTATE_FOCUSED) != 0) {
    color = m_dwFocusedBkColor;
  }
  if (color == 0) {
    CContainerUI::PaintBkColor(hDC);
    return;
  }
  CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(color));
}

bool CButtonLayoutUI::DrawStateImage(HDC hDC, CDuiString& image) {
  if (image.IsEmpty()) return false;
  if (DrawImage(hDC, image.GetData())) return true;
  image.Empty();
  return false;
}

void CButtonLayoutUI::PaintStatusImage(HDC hDC) {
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
  if (state == nullptr || !DrawStateImage(hDC, *state)) DrawStateImage(hDC, m_sNormalImage);

  CDuiString* fore = nullptr;
  if ((m_uButtonState & UISTATE_DISABLED) != 0) {
    fore = &m_sDisabledForeImage;
  } else if ((m_uButtonState & UISTATE_PUSHED) != 0) {
    fore = &m_sPushedForeImage;
  } else if ((m_uButtonState & UISTATE_HOT) != 0) {
    fore = &m_sHotForeImage;
  }
  if (fore == nullptr || !DrawStateImage(hDC, *fore)) DrawStateImage(hDC, m_sForeImage);
  DrawStateImage(hDC, m_sForeStatusImage);
}

void CButtonLayoutUI::PaintText(HDC hDC) {
  if (m_sText.IsEmpty() || m_pManager == nullptr) return;
  RefreshStateBits();
  const bool hotOrPushed = (m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) != 0;
  DWORD color = 0;
  if (HighContrastIsUsing()) {
    color = HighContrastGetColor(IsEnabled() ? kHCCButtonText : kHCCDisableText);
    if (hotOrPushed) color = HighContrastGetColor(kHCCSelectedBack);
  } else if (!IsEnabled()) {
    color = m_dwDisabledTextColor != 0 ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
  } else {
    color = m_dwTextColor != 0 ? m_dwTextColor : m_pManager->GetDefaultFontColor();
    if ((m_uButtonState & UISTATE_PUSHED) != 0 && m_dwPushedTextColor != 0) {
      color = m_dwPushedTextColor;
    } else if ((m_uButtonState & UISTATE_HOT) != 0 && m_dwHotTextColor != 0) {
      color = m_dwHotTextColor;
    } else if ((m_uButtonState & UISTATE_FOCUSED) != 0 && m_dwFocusedTextColor != 0) {
      color = m_dwFocusedTextColor;
    }
  }
  RECT rc = {m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
             m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
  if (m_bShowHtml) {
    int links = 0;
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, m_sText.GetData(), color, nullptr, nullptr, links,
                                m_uTextStyle, this);
    return;
  }
  const int font = hotOrPushed && m_iHotFont != -1 ? m_iHotFont : m_iFont;
  CRenderEngine::DrawTextW(hDC, m_pManager, rc, m_sText.GetData(), color, font, m_uTextStyle, true, false,
                           this);
}

void CButtonLayoutUI::PaintBorder(HDC hDC) {
  if (HighContrastIsUsing() && IsHCMShowBorder()) {
    RefreshStateBits();
    DWORD color = HighContrastGetColor(IsEnabled() ? kHCCButtonText : kHCCDisableText);
    if ((m_uButtonState & UISTATE_HOT) != 0) color = HighContrastGetColor(kHCCSelectedBack);
    CRenderEngine::DrawRect(hDC, m_rcItem, CHighDpi::ToPixel(GetHCMBorderSize(), this), color);
  } else {
    CContainerUI::PaintBorder(hDC);
  }
  if (IsFocused() && IsEnabled()) PaintDefaultFocusFrame(hDC);
}

void CButtonLayoutUI::ReLayoutSelf(UINT oldDpi, UINT newDpi) {
  CContainerUI::ReLayoutSelf(oldDpi, newDpi);
  m_rcTextPadding = CHighDpi::ConvertPixel(m_rcTextPadding, oldDpi, newDpi);
  if (m_iFont != -1 && (!m_bAutoWidth || m_cxyFixed.cx != 0)) ApplyAutoWidth();
}

void CButtonLayoutUI::SetText(LPCWSTR text) {
  CContainerUI::SetText(text);
  ApplyAutoWidth();
}

void CButtonLayoutUI::SetAutoWidth(bool autoWidth) {
  m_bAutoWidth = autoWidth;
  ApplyAutoWidth();
}

void CButtonLayoutUI::ApplyAutoWidth() {
  if (m_pManager == nullptr || m_bShowHtml) return;
  if (!m_bAutoWidth && !m_bAutoMaxWidth) return;
  RECT room = {0, 0, 99999, m_cxyFixed.cy};
  const int font = m_bAutoWidth ? GetAutoWidthFont() : m_iFont;
  CRenderEngine::DrawTextW(m_pManager->GetPaintDC(), m_pManager, room, m_sText.GetData(), m_dwTextColor, font,
                           m_uTextStyle | DT_CALCRECT, true, false, this);
  const int width = room.right - room.left + m_rcTextPadding.left + m_rcTextPadding.right;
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
  m_dwTextColor = color;
  if (alphaChanged) ApplyAutoWidth();
  Invalidate();
}

void CButtonLayoutUI::SetDisabledTextColor(DWORD color) {
  m_dwDisabledTextColor = color;
  Invalidate();
}

void CButtonLayoutUI::SetFont(int font) {
  m_iFont = font;
  ApplyAutoWidth();
  Invalidate();
}

void CButtonLayoutUI::SetGlobalFont(LPCWSTR name) {
  SetFont(CResManager::GetFontIndex(name));
}

void CButtonLayoutUI::SetGlobalHotFont(LPCWSTR name) {
  m_iHotFont = CResManager::GetFontIndex(name);
}

void CButtonLayoutUI::SetTextPadding(RECT rc, bool pixels) {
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
  struct ImageAttribute {
    LPCWSTR name;
    CDuiString* slot;
  };
  const ImageAttribute images[] = {
      {L"normalimage", &m_sNormalImage},
      {L"hotimage", &m_sHotImage},
      {L"pushedimage", &m_sPushedImage},
      {L"focusedimage", &m_sFocusedImage},
      {L"disabledimage", &m_sDisabledImage},
      {L"foreimage", &m_sForeImage},
      {L"hotforeimage", &m_sHotForeImage},
      {L"pushedforeimage", &m_sPushedForeImage},
      {L"disabledforeimage", &m_sDisabledForeImage},
      {L"forestatusimage", &m_sForeStatusImage},
  };
  for (const ImageAttribute& image : images) {
    if (wcscmp(name, image.name) == 0) {
      SetImage(*image.slot, value);
      return;
    }
  }
  struct ColorAttribute {
    LPCWSTR name;
    DWORD* slot;
  };
  const ColorAttribute colors[] = {
      {L"hotbkcolor", &m_dwHotBkColor},
      {L"pushedbkcolor", &m_dwPushedBkColor},
      {L"focusedbkcolor", &m_dwFocusedBkColor},
      {L"hottextcolor", &m_dwHotTextColor},
      {L"pushedtextcolor", &m_dwPushedTextColor},
      {L"focusedtextcolor", &m_dwFocusedTextColor},
      {L"disabledtextcolor", &m_dwDisabledTextColor},
  };
  for (const ColorAttribute& color : colors) {
    if (wcscmp(name, color.name) == 0) {
      *color.slot = ReadColor(value);
      Invalidate();
      return;
    }
  }
  auto setFlag = [this](UINT flag, bool on) {
    m_uTextStyle = on ? (m_uTextStyle | flag) : (m_uTextStyle & ~flag);
  };
  if (wcscmp(name, L"align") == 0) {
    // Left and right alignment give up the single centred line.
    if (wcsstr(value, L"left") != nullptr)
      m_uTextStyle &= ~(DT_CENTER | DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    if (wcsstr(value, L"center") != nullptr) m_uTextStyle = (m_uTextStyle & ~DT_RIGHT) | DT_CENTER;
    if (wcsstr(value, L"right") != nullptr) {
      m_uTextStyle = (m_uTextStyle & ~(DT_CENTER | DT_VCENTER | DT_SINGLELINE)) | DT_RIGHT;
    }
  } else if (wcscmp(name, L"valign") == 0) {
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
  } else if (wcscmp(name, L"hotfont") == 0) {
    SetHotFont(ReadInt(value));
  } else if (wcscmp(name, L"global_font") == 0) {
    SetGlobalFont(value);
  } else if (wcscmp(name, L"global_hotfont") == 0) {
    SetGlobalHotFont(value);
  } else if (wcscmp(name, L"textpadding") == 0) {
    SetTextPadding(ReadRect(value));
  } else if (wcscmp(name, L"showhtml") == 0) {
    SetShowHtml(ReadBool(value));
  } else if (wcscmp(name, L"textcolor") == 0) {
    SetTextColor(ReadColor(value));
  } else if (wcscmp(name, L"autowidth") == 0) {
    SetAutoWidth(wcscmp(value, L"true") == 0);
  } else if (wcscmp(name, L"automaxwidth") == 0) {
    SetAutoMaxWidth(wcscmp(value, L"true") == 0);
  } else if (wcscmp(name, L"showhandcursor") == 0) {
    SetShowHandCursor(ReadBool(value));
  } else if (wcscmp(name, L"highcontrast_enablesnyctextcolor") == 0) {
    EnableSyncTextColor(_wcsicmp(value, L"true") == 0);
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

CAccProxyObject* CButtonLayoutUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccButtonLayoutProxy>();
}

}  // namespace DuiLib
