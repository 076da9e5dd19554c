// The button behaviour that the push button and the button layout share.
#include "duilib/controls/button_base_ui.h"

#include <cwchar>

#include "../core/attribute_values.h"
#include "button_input.h"
#include "duilib/controls/label_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/drawing/res_manager.h"
#include "duilib/layouts/container_ui.h"

namespace DuiLib {

template <class Base>
UINT CButtonBaseUI<Base>::GetControlFlags() const {
  return button_input::ControlFlags(*this);
}

// Key releases in DoEvent and pointer releases in HandlePointerEvent both end up here, so every
// such press sends the same "click".
template <class Base>
bool CButtonBaseUI<Base>::Activate() {
  return button_input::ActivateWithClick(this);
}

template <class Base>
void CButtonBaseUI<Base>::SetEnabled(bool enable) {
  Base::SetEnabled(enable);
  // Dropping the captured bit too means that a release after the button was disabled no longer
  // activates it. The disabled bit comes back with the next RefreshStateBits.
  if (!this->IsEnabled()) m_uButtonState = 0;
}

template <class Base>
bool CButtonBaseUI<Base>::IsMsgFocusControlWant(UINT message, WPARAM wParam, LPARAM lParam) {
  // Claims Enter and Space for the focused button before the base is asked about other messages.
  return button_input::IsButtonKey(message, wParam) || Base::IsMsgFocusControlWant(message, wParam, lParam);
}

template <class Base>
void CButtonBaseUI<Base>::DoEvent(TEventUI& event) {
  // A button that ignores the mouse hands the event to its parent, so the container beneath can
  // react. The base gets it only when there is no parent, and the button's own states stay
  // untouched.
  if (!this->IsMouseEnabled() && event.Type >= UIEVENT__MOUSEBEGIN && event.Type <= UIEVENT__MOUSEEND) {
    if (this->m_pParent != nullptr) {
      this->m_pParent->DoEvent(event);
    } else {
      Base::DoEvent(event);
    }
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
      // Set here: a container keeps focus only as a tab stop.
      this->m_bFocused = event.Type == UIEVENT_SETFOCUS;
      this->Invalidate();
      return;
    case UIEVENT_KEYUP:
      // Leaves the switch, so the base still sees the key.
      if (!this->IsKeyboardEnabled()) break;
      if (event.chKey == VK_RETURN || event.chKey == VK_SPACE) {
        // Keys act on release. Nothing of the control is touched after this call, because a
        // "click" handler may have freed it.
        Activate();
        return;
      }
      // Down opens a drop-down button. On other buttons it does nothing, but it is used up as well
      // and does not reach the base.
      if (event.chKey == VK_DOWN) {
        if (m_bDropdownButton) Activate();
        return;
      }
      break;
    default:
      // False means that the base should see the event too, as with enter and leave, which only
      // update the hot state and notify.
      if (button_input::HandlePointerEvent(this, this->m_rcItem, m_uButtonState, m_bShowHandCursor, event))
        return;
      break;
  }
  Base::DoEvent(event);
}

// The slot is one of the button's own image members, so the setters and the attribute table share
// the same store and repaint.
template <class Base>
void CButtonBaseUI<Base>::SetImage(CDuiString& slot, LPCWSTR image) {
  slot = image;
  this->Invalidate();
}

// The focused image is not among the four and keeps its value.
template <class Base>
void CButtonBaseUI<Base>::Set4StateImage(LPCWSTR normal, LPCWSTR hot, LPCWSTR pushed, LPCWSTR disabled) {
  SetNormalImage(normal);
  SetHotImage(hot);
  SetPushedImage(pushed);
  SetDisabledImage(disabled);
}

template <class Base>
void CButtonBaseUI<Base>::SetGlobalHotFont(LPCWSTR name) {
  m_iHotFont = CResManager::GetFontIndex(name);
}

template <class Base>
void CButtonBaseUI<Base>::SetAttribute(LPCWSTR name, LPCWSTR value) {
  using namespace attribute_values;
  if (name == nullptr || value == nullptr) return;
  // The slots point into this object, so the table is built for each call and must not become
  // static.
  struct ImageAttribute {
    LPCWSTR name;
    CDuiString* slot;
  };
  const ImageAttribute images[] = {
      {L"normalimage", &m_sNormalImage},         {L"hotimage", &m_sHotImage},
      {L"pushedimage", &m_sPushedImage},         {L"focusedimage", &m_sFocusedImage},
      {L"disabledimage", &m_sDisabledImage},     {L"hotforeimage", &m_sHotForeImage},
      {L"pushedforeimage", &m_sPushedForeImage}, {L"disabledforeimage", &m_sDisabledForeImage},
      {L"forestatusimage", &m_sForeStatusImage},
  };
  for (const ImageAttribute& image : images) {
    if (wcscmp(name, image.name) == 0) {
      // Going through SetImage makes an attribute repaint just as a setter call does.
      SetImage(*image.slot, value);
      return;
    }
  }
  struct ColorAttribute {
    LPCWSTR name;
    DWORD* slot;
  };
  const ColorAttribute colors[] = {
      {L"hotbkcolor", &m_dwHotBkColor},           {L"pushedbkcolor", &m_dwPushedBkColor},
      {L"focusedbkcolor", &m_dwFocusedBkColor},   {L"hottextcolor", &m_dwHotTextColor},
      {L"pushedtextcolor", &m_dwPushedTextColor}, {L"focusedtextcolor", &m_dwFocusedTextColor},
  };
  for (const ColorAttribute& color : colors) {
    if (wcscmp(name, color.name) == 0) {
      *color.slot = ReadColor(value);
      this->Invalidate();
      return;
    }
  }
  if (wcscmp(name, L"foreimage") == 0) {
    // The plain fore image belongs to the base, so it goes through the base's setter and not
    // through the table.
    this->SetForeImage(value);
  } else if (wcscmp(name, L"showhandcursor") == 0) {
    SetShowHandCursor(ReadBool(value));
  } else if (wcscmp(name, L"hotfont") == 0) {
    SetHotFont(ReadInt(value));
  } else if (wcscmp(name, L"global_hotfont") == 0) {
    SetGlobalHotFont(value);
  } else {
    Base::SetAttribute(name, value);
  }
}

template <class Base>
void CButtonBaseUI<Base>::RefreshStateBits() {
  button_input::RefreshStateBits(this, m_uButtonState);
}

// Tells whether something was drawn, so that the caller can fall back. An image that fails to draw
// is emptied: later paints skip it at once, and it stays gone until it is set again.
template <class Base>
bool CButtonBaseUI<Base>::DrawStateImage(HDC hDC, CDuiString& image) {
  if (image.IsEmpty()) return false;
  if (this->DrawImage(hDC, image.GetData())) return true;
  image.Empty();
  return false;
}

template <class Base>
void CButtonBaseUI<Base>::PaintStateBkColor(HDC hDC) {
  RefreshStateBits();
  // Only the first state that holds counts: a pushed button without a
  // pushed colour does not show the hot one.
  DWORD color = 0;
  if ((m_uButtonState & UISTATE_PUSHED) != 0) {
    color = m_dwPushedBkColor;
  } else if ((m_uButtonState & UISTATE_HOT) != 0) {
    color = m_dwHotBkColor;
  } else if ((m_uButtonState & UISTATE_FOCUSED) != 0) {
    color = m_dwFocusedBkColor;
  }
  // Zero stands both for no active state and for a state without a colour; either way the base
  // paints its own background.
  if (color == 0) {
    Base::PaintBkColor(hDC);
    return;
  }
  CRenderEngine::DrawColor(hDC, this->m_rcPaint, this->GetAdjustColor(color));
}

// The order makes the layers: state background, then state fore image, then the fore image that
// does not depend on the state.
template <class Base>
void CButtonBaseUI<Base>::PaintStatusImage(HDC hDC) {
  PaintStatusBKImage(hDC);
  PaintStatusForeImage(hDC);
  PaintForeImage(hDC);
}

// Picks one state in the order disabled, pushed, hot, focused and tries only its image before the
// fallback. A button that is pushed and hot but has no pushed image therefore shows the fallback,
// not the hot image. A null pointer marks a state that has no image of its own.
template <class Base>
void CButtonBaseUI<Base>::DrawFirstStateImage(HDC hDC, CDuiString* disabled, CDuiString* pushed,
                                              CDuiString* hot, CDuiString* focused, CDuiString& fallback) {
  CDuiString* state = nullptr;
  if ((m_uButtonState & UISTATE_DISABLED) != 0) {
    state = disabled;
  } else if ((m_uButtonState & UISTATE_PUSHED) != 0) {
    state = pushed;
  } else if ((m_uButtonState & UISTATE_HOT) != 0) {
    state = hot;
  } else if ((m_uButtonState & UISTATE_FOCUSED) != 0) {
    state = focused;
  }
  if (state != nullptr && DrawStateImage(hDC, *state)) return;
  DrawStateImage(hDC, fallback);
}

template <class Base>
void CButtonBaseUI<Base>::PaintStatusBKImage(HDC hDC) {
  // Focus and enabled are copied into the state bits at paint time, so they must be refreshed
  // before a state is chosen.
  RefreshStateBits();
  DrawFirstStateImage(hDC, &m_sDisabledImage, &m_sPushedImage, &m_sHotImage, &m_sFocusedImage,
                      m_sNormalImage);
}

template <class Base>
void CButtonBaseUI<Base>::PaintStatusForeImage(HDC hDC) {
  RefreshStateBits();
  // There is no focused fore image: a focused button shows the fore image.
  DrawFirstStateImage(hDC, &m_sDisabledForeImage, &m_sPushedForeImage, &m_sHotForeImage, nullptr,
                      this->m_sForeImage);
}

template <class Base>
void CButtonBaseUI<Base>::PaintForeImage(HDC hDC) {
  // Drawn with no fallback and no look at the state bits.
  DrawStateImage(hDC, m_sForeStatusImage);
}

// Unlike the background colour, a state without a text colour lets the next one speak: pushed and
// hot with only a hot colour set gives the hot colour. With none set, the colour passed in comes
// back. The bits must be fresh, since nothing is refreshed here.
template <class Base>
DWORD CButtonBaseUI<Base>::StateTextColor(DWORD color) const {
  if ((m_uButtonState & UISTATE_PUSHED) != 0 && m_dwPushedTextColor != 0) return m_dwPushedTextColor;
  if ((m_uButtonState & UISTATE_HOT) != 0 && m_dwHotTextColor != 0) return m_dwHotTextColor;
  if ((m_uButtonState & UISTATE_FOCUSED) != 0 && m_dwFocusedTextColor != 0) return m_dwFocusedTextColor;
  return color;
}

template <class Base>
int CButtonBaseUI<Base>::StateFont(int font) const {
  const bool hotOrPushed = (m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) != 0;
  // An index of -1 means that no hot font is set; otherwise it serves the hot and the pushed state
  // alike.
  return hotOrPushed && m_iHotFont != -1 ? m_iHotFont : font;
}

// Hook for PaintBorder: an override may change the colour, or return false to leave the frame out.
// Here the frame is kept with the colour it came with.
template <class Base>
bool CButtonBaseUI<Base>::ChooseHighContrastFrame(DWORD& /*color*/) {
  return true;
}

template <class Base>
void CButtonBaseUI<Base>::PaintBorder(HDC hDC) {
  if (this->HighContrastIsUsing() && this->IsHCMShowBorder()) {
    RefreshStateBits();
    // The hot colour replaces the enabled or disabled one, and the hook has the last word before
    // anything is drawn.
    DWORD color = HighContrastGetColor(this->IsEnabled() ? kHCCButtonText : kHCCDisableText);
    if ((m_uButtonState & UISTATE_HOT) != 0) color = HighContrastGetColor(kHCCSelectedBack);
    if (ChooseHighContrastFrame(color)) {
      CRenderEngine::DrawRect(hDC, this->m_rcItem, CHighDpi::ToPixel(this->GetHCMBorderSize(), this), color);
    }
  } else {
    // The control base's border: a label's would add its own focus frame.
    this->CControlUI::PaintBorder(hDC);
  }
  // Comes last so that the focus frame lies over either kind of border.
  if (this->IsFocused() && this->IsEnabled()) this->PaintDefaultFocusFrame(hDC);
}

// The member definitions are in this source file, so other files can link only against the bases
// instantiated here. A button over another base needs its own line.
template class CButtonBaseUI<CLabelUI>;
template class CButtonBaseUI<CContainerUI>;

}  // namespace DuiLib
