// CComboUI: the edit part's bookkeeping, geometry, painting and attributes.
#include <cwchar>

#include "../core/attribute_values.h"
#include "duilib/accessibility/acc_combo_box_proxy.h"
#include "duilib/controls/button_ui.h"
#include "duilib/controls/combo_ui.h"
#include "duilib/controls/list_element_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/drawing_utils.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/drawing/res_manager.h"
#include "duilib/window/paint_manager_ui.h"
#include "list_item_paint.h"

namespace DuiLib {
namespace {

using attribute_values::ReadBool;
using attribute_values::ReadColor;
using attribute_values::ReadInt;
using attribute_values::ReadRect;
using attribute_values::ReadSize;

using list_item::ApplyAlign;

}  // namespace

// Manager and state -----------------------------------------------------------

void CComboUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  // The edit belongs to the combo but is driven by hand: it gets the same manager with the combo
  // as its parent, before the container handles itself and its items.
  if (m_pEdit != nullptr) m_pEdit->SetManager(manager, this, init);
  CContainerUI::SetManager(manager, parent, init);
}

bool CComboUI::AttachToManager(CPaintManagerUI* manager, CControlUI* parent) {
  // The edit's own result is dropped; the caller learns only whether the container attached.
  // CControlUI refuses a control that still has a manager, so detaching has to come before
  // attaching elsewhere.
  if (m_pEdit != nullptr) m_pEdit->AttachToManager(manager, this);
  return CContainerUI::AttachToManager(manager, parent);
}

bool CComboUI::DetachFromManager() {
  if (m_pEdit != nullptr) m_pEdit->DetachFromManager();
  return CContainerUI::DetachFromManager();
}

void CComboUI::SetInternVisible(bool visible) {
  // CControlUI gives up the focus only when the focused control is the very one being hidden. Here
  // the edit may hold it instead, so it is released before the combo disappears.
  if (!visible && m_pEdit != nullptr && m_pEdit->IsFocused() && m_pManager != nullptr) {
    m_pManager->SetFocus(nullptr);
  }
  CContainerUI::SetInternVisible(visible);
}

void CComboUI::SetEnabled(bool enable) {
  CContainerUI::SetEnabled(enable);
  // Hot, pushed and focused bits must not survive disabling. PaintStatusImage sets the focused and
  // disabled bits afresh on each paint, so clearing everything here loses nothing lasting.
  if (!IsEnabled()) m_uButtonState = 0;
  if (m_bEditable && m_pEdit != nullptr) m_pEdit->SetEnabled(enable);
}

// An editable combo never looks at its own focus flag: the keyboard focus sits in the edit, and
// the focused image, the focus frame and the floating label all follow it through this method.
bool CComboUI::IsFocused() const {
  if (m_bEditable && m_pEdit != nullptr) return m_pEdit->IsFocused();
  return CContainerUI::IsFocused();
}

// Offers the edit to the search before the combo itself, so a click in the text area reaches the
// edit. Only a hit test restricts this to the area inside the inset; other searches always ask the
// edit.
CControlUI* CComboUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) {
  if ((flags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((flags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  if (m_bEditable && m_pEdit != nullptr) {
    bool search = true;
    if ((flags & UIFIND_HITTEST) != 0) {
      const RECT inset = GetInset(true);
      const RECT rc = {m_rcItem.left + inset.left, m_rcItem.top + inset.top, m_rcItem.right - inset.right,
                       m_rcItem.bottom - inset.bottom};
      // The data pointer is a POINT only when UIFIND_HITTEST is set, so it may be read only inside
      // this branch. PtInRect leaves out the right and bottom edges.
      search = ::PtInRect(&rc, *static_cast<POINT*>(data)) != FALSE;
    }
    if (search) {
      CControlUI* found = m_pEdit->FindControl(proc, data, flags);
      if (found != nullptr) return found;
    }
  }
  // Reached when the edit is absent, not editable, outside the hit area or found nothing.
  return CContainerUI::FindControl(proc, data, flags);
}

void CComboUI::DoInit() {}

bool CComboUI::NeedShowFloatingLabel() {
  if (!IsFloatingLabelMode() || !IsFocused()) return false;
  // An editable combo that has the focus but no text yet keeps the label where it is; a read-only
  // one needs the focus alone.
  if (m_bEditable && m_pEdit != nullptr) return !m_pEdit->GetText().IsEmpty();
  return true;
}

CAccProxyObject* CComboUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccComboBoxProxy>();
}

// Geometry --------------------------------------------------------------------

SIZE CComboUI::EstimateSize(SIZE szAvailable, bool pixels) {
  // A fixed height wins outright, and without a manager there is no default font to measure, so
  // both cases take the plain fixed size.
  if (m_cxyFixed.cy != 0 || m_pManager == nullptr) return CControlUI::EstimateSize(szAvailable, pixels);
  const int fontHeight = m_pManager->GetDefaultFontHeight();
  // The font height is in pixels already, while the 12 units of room around it are scaled. With a
  // 24 pixel font at 150 percent the height is 24 + 18 = 42.
  if (pixels) return SIZE{m_cxyFixed.cx, fontHeight + ToPixels(12, false)};
  return SIZE{ToLogical(m_cxyFixed.cx, true), ToLogical(fontHeight, true) + 12};
}

void CComboUI::SetPos(RECT rc, bool pixels) {
  // While the list is closed the items are parked on an empty rectangle. While it is open they
  // stand in the drop-down's layout, which has placed them, so they must be left alone.
  if (!IsDropdownShowing()) {
    for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetPos(RECT{0, 0, 0, 0}, pixels);
  }
  // Calls CControlUI directly, past CContainerUI, so that the container's own placing of children
  // does not run on the items.
  CControlUI::SetPos(rc, pixels);
  if (m_bEditable && m_pEdit != nullptr) {
    const RECT padding = ToLogical(m_rcTextPadding, true);
    const RECT pad = pixels ? m_rcTextPadding : padding;
    // The edit fills the combo less the text padding. In pixels, a combo of 0,0,200,30 with
    // padding 4,2,24,2 gives the edit 4,2,176,28, which leaves the right end free for the arrow.
    m_pEdit->SetPos(RECT{rc.left + pad.left, rc.top + pad.top, rc.right - pad.right, rc.bottom - pad.bottom},
                    pixels);
  }
}

RECT CComboUI::GetTextPadding(bool pixels) {
  return ToLogical(m_rcTextPadding, pixels);
}

void CComboUI::SetTextPadding(RECT rc, bool pixels) {
  // Kept in pixels whatever unit the caller uses. Only a repaint is requested; the edit takes up
  // the new padding at the next SetPos.
  m_rcTextPadding = ToPixels(rc, pixels);
  Invalidate();
}

RECT CComboUI::GetItemTextPadding(bool pixels) {
  return ToLogical(m_ListInfo.rcTextPadding, pixels);
}

void CComboUI::SetItemTextPadding(RECT rc, bool pixels) {
  m_ListInfo.rcTextPadding = ToPixels(rc, pixels);
}

void CComboUI::ReLayout(UINT oldDpi, UINT newDpi) {
  CContainerUI::ReLayout(oldDpi, newDpi);
  // The edit is rescaled by a call of its own, as with the manager calls above.
  if (m_pEdit != nullptr) m_pEdit->ReLayout(oldDpi, newDpi);
}

void CComboUI::ReLayoutSelf(UINT oldDpi, UINT newDpi) {
  CContainerUI::ReLayoutSelf(oldDpi, newDpi);
  // These three are stored in pixels and must follow the DPI: a padding of 8 at 96 DPI becomes 12
  // at 144. A new member holding a pixel length has to be converted here too.
  m_rcTextPadding = CHighDpi::ConvertPixel(m_rcTextPadding, oldDpi, newDpi);
  m_szDropBox = CHighDpi::ConvertPixel(m_szDropBox, oldDpi, newDpi);
  m_ListInfo.rcTextPadding = CHighDpi::ConvertPixel(m_ListInfo.rcTextPadding, oldDpi, newDpi);
}

// Appearance ------------------------------------------------------------------

void CComboUI::SetNormalImage(LPCWSTR image) {
  // Setting the name again also revives an image that DrawStateImage emptied after a failed draw.
  // The same holds for the other state images below.
  m_sNormalImage = image;
  Invalidate();
}

void CComboUI::SetHotImage(LPCWSTR image) {
  m_sHotImage = image;
  Invalidate();
}

void CComboUI::SetPushedImage(LPCWSTR image) {
  m_sPushedImage = image;
  Invalidate();
}

void CComboUI::SetFocusedImage(LPCWSTR image) {
  m_sFocusedImage = image;
  Invalidate();
}

void CComboUI::SetDisabledImage(LPCWSTR image) {
  m_sDisabledImage = image;
  Invalidate();
}

void CComboUI::SetItemFont(int index) {
  m_ListInfo.nFont = index;
  // The edit gets the font whenever it exists, even while the combo is not editable, so switching
  // to editable later needs no second call.
  if (m_pEdit != nullptr) m_pEdit->SetFont(index);
  Invalidate();
}

void CComboUI::SetGlobalItemFont(LPCWSTR name) {
  // The name is resolved to an index now; only the index is kept.
  SetItemFont(CResManager::GetFontIndex(name));
}

void CComboUI::SetItemTextStyle(UINT style) {
  m_ListInfo.uTextStyle = style;
  Invalidate();
}

void CComboUI::SetItemTextColor(DWORD color) {
  m_ListInfo.dwTextColor = color;
  if (m_bEditable && m_pEdit != nullptr) m_pEdit->SetTextColor(color);
}

void CComboUI::SetItemShowHtml(bool showHtml) {
  if (m_ListInfo.bShowHtml == showHtml) return;
  m_ListInfo.bShowHtml = showHtml;
  Invalidate();
}

// Painting --------------------------------------------------------------------

void CComboUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  // Skips CContainerUI so that the items are not painted as children of the combo. The selected
  // item and the edit are drawn from PaintText instead.
  CControlUI::DoPaint(hDC, rcPaint);
}

// Picks the image for one state, or null so that the caller can try the next state. The "empty"
// variant is used only when no arrow is needed and such an image is set; otherwise the ordinary
// one serves both cases. The result points at the member itself, which lets DrawStateImage clear
// it.
CDuiString* CComboUI::ChooseStateImage(CDuiString& normal, CDuiString& empty) {
  if (!IsArrowNeeded() && !empty.IsEmpty()) return &empty;
  if (!normal.IsEmpty()) return &normal;
  return nullptr;
}

bool CComboUI::DrawStateImage(HDC hDC, CDuiString& image) {
  if (image.IsEmpty()) return false;
  if (DrawImage(hDC, image.GetData())) return true;
  // An image that cannot be drawn is forgotten, so it is not tried again on every paint. This
  // paint shows no state image; from the next one on, ChooseStateImage passes over the empty name
  // and a lower state can step in.
  image.Empty();
  return false;
}

void CComboUI::PaintStatusImage(HDC hDC) {
  // Focus and enabled state are copied into the button bits at paint time, because they can change
  // without passing through the code that tracks hot and pushed.
  if (IsFocused()) {
    m_uButtonState |= UISTATE_FOCUSED;
  } else {
    m_uButtonState &= ~UISTATE_FOCUSED;
  }
  if (!IsEnabled()) {
    m_uButtonState |= UISTATE_DISABLED;
  } else {
    m_uButtonState &= ~UISTATE_DISABLED;
  }
  // States are tried in the order disabled, pushed, hot, focused, normal, and one without an image
  // falls through. A combo both hot and focused with only a focused image set therefore shows the
  // focused image.
  CDuiString* chosen = nullptr;
  if ((m_uButtonState & UISTATE_DISABLED) != 0)
    chosen = ChooseStateImage(m_sDisabledImage, m_sEmptyDisabledImage);
  if (chosen == nullptr && (m_uButtonState & UISTATE_PUSHED) != 0) {
    chosen = ChooseStateImage(m_sPushedImage, m_sEmptyPushedImage);
  }
  if (chosen == nullptr && (m_uButtonState & UISTATE_HOT) != 0) {
    chosen = ChooseStateImage(m_sHotImage, m_sEmptyHotImage);
  }
  if (chosen == nullptr && (m_uButtonState & UISTATE_FOCUSED) != 0) {
    chosen = ChooseStateImage(m_sFocusedImage, m_sEmptyFocusedImage);
  }
  if (chosen == nullptr) chosen = ChooseStateImage(m_sNormalImage, m_sEmptyNormalImage);
  if (chosen != nullptr) DrawStateImage(hDC, *chosen);
  if (!m_sForeImage.IsEmpty() && !DrawImage(hDC, m_sForeImage.GetData())) m_sForeImage.Empty();
}

// Draws the face of the combo: the edit when editable, otherwise the selected item inside the text
// padding.
void CComboUI::PaintText(HDC hDC) {
  if (m_bEditable && m_pEdit != nullptr) {
    RECT paint = {};
    const RECT editRect = m_pEdit->GetPos(true);
    // The edit is painted only where it overlaps the area being repainted; with no overlap
    // IntersectRect returns zero and nothing is drawn.
    if (::IntersectRect(&paint, &editRect, &m_rcPaint)) m_pEdit->DoPaint(hDC, paint);
    return;
  }
  RECT rcText = {m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
                 m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
  CControlUI* selected = GetItemAt(m_iCurSel);
  if (selected == nullptr) return;
  const UINT savedStyle = m_ListInfo.uTextStyle;
  // The face may be aligned differently from the rows, so the shared list style is swapped for the
  // length of this draw. Every path after this point must reach the restore at the end, or the
  // rows would keep the face's alignment.
  if (m_bFaceAlign) m_ListInfo.uTextStyle = m_uFaceTextStyle;
  // The combo label interface is asked for first, so an element answering to both names is drawn
  // by DrawComboItemText.
  if (auto* comboLabel =
          static_cast<CListComboLabelElementUI*>(selected->GetInterface(L"ListComboLabelElement"))) {
    comboLabel->DrawComboItemText(hDC, rcText, true);
  } else if (auto* item = static_cast<IListItemUI*>(selected->GetInterface(L"ListItem"))) {
    item->DrawItemText(hDC, rcText, true);
  } else {
    // Any other control has no way to draw into a given rectangle, so it is moved onto the face,
    // painted, and put back where it was. Both positions are in pixels.
    const RECT old = selected->GetPos(true);
    selected->SetPos(rcText, true);
    selected->DoPaint(hDC, rcText);
    selected->SetPos(old, true);
  }
  m_ListInfo.uTextStyle = savedStyle;
}

void CComboUI::PaintDropdownArrow(HDC hDC, RECT rc, DWORD color) {
  DuiDrawUtil::PaintDropdownArrow(hDC, CDuiRect(rc.left, rc.top, rc.right, rc.bottom), color,
                                  GetScaleFactor());
}

void CComboUI::PaintBorder(HDC hDC) {
  const bool highContrast = HighContrastIsUsing();
  if (IsFloatingLabelMode()) {
    PaintBorderInFloatingLabelMode(hDC);
    // Without a font for the floating label the arrow cannot be placed and is left out.
    CGlobalFont* font = m_pManager != nullptr ? m_pManager->GetFontInfo(GetFloatingLabelFont()) : nullptr;
    if (font != nullptr) {
      // The arrow is centred on the frame, not on the whole control: the top moves down by half
      // the label font's height, since the label straddles the upper border. With a text height of
      // 16 and a combo top of 100 the area starts at 108.
      const int one = ToPixels(1, false);
      const RECT rc = {m_rcItem.left + one, m_rcItem.top + font->GetTextMetric().tmHeight / 2,
                       m_rcItem.right - one, m_rcItem.bottom - one};
      DWORD color = 0xFF232333;
      if (highContrast) color = HighContrastGetColor(IsEnabled() ? kHCCButtonText : kHCCDisableText);
      PaintDropdownArrow(hDC, rc, color);
    }
  } else if (highContrast) {
    // Disabled is tested before hot, so a disabled combo never takes the highlight colour. Border
    // and arrow share the chosen colour.
    int index = kHCCButtonText;
    if (!IsEnabled()) {
      index = kHCCDisableText;
    } else if ((m_uButtonState & UISTATE_HOT) != 0) {
      index = kHCCSelectedBack;
    }
    const DWORD color = HighContrastGetColor(index);
    if (IsHCMShowBorder()) CRenderEngine::DrawRect(hDC, m_rcItem, ToPixels(GetHCMBorderSize(), false), color);
    if (IsArrowNeeded()) PaintDropdownArrow(hDC, m_rcItem, color);
  } else {
    CControlUI::PaintBorder(hDC);
  }
  // Drawn last so that the frame lies over the border in all three modes.
  if (IsFocused() && IsEnabled()) PaintDefaultFocusFrame(hDC);
}

// Attributes ------------------------------------------------------------------

void CComboUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"textpadding") == 0) {
    SetTextPadding(ReadRect(value));
  } else if (wcscmp(name, L"normalimage") == 0) {
    SetNormalImage(value);
  } else if (wcscmp(name, L"hotimage") == 0) {
    SetHotImage(value);
  } else if (wcscmp(name, L"pushedimage") == 0) {
    SetPushedImage(value);
  } else if (wcscmp(name, L"focusedimage") == 0) {
    SetFocusedImage(value);
  } else if (wcscmp(name, L"disabledimage") == 0) {
    SetDisabledImage(value);
  } else if (wcscmp(name, L"empty_normalimage") == 0) {
    // The "empty" images are stored without a repaint, unlike the ordinary ones; they show at the
    // next paint.
    m_sEmptyNormalImage = value;
  } else if (wcscmp(name, L"empty_hotimage") == 0) {
    m_sEmptyHotImage = value;
  } else if (wcscmp(name, L"empty_pushedimage") == 0) {
    m_sEmptyPushedImage = value;
  } else if (wcscmp(name, L"empty_focusedimage") == 0) {
    m_sEmptyFocusedImage = value;
  } else if (wcscmp(name, L"empty_disabledimage") == 0) {
    m_sEmptyDisabledImage = value;
  } else if (wcscmp(name, L"foreimage") == 0) {
    SetForeImage(value);
  } else if (wcscmp(name, L"dropbox") == 0) {
    SetDropBoxAttributeList(value);
  } else if (wcscmp(name, L"dropboxsize") == 0) {
    SetDropBoxSize(ReadSize(value));
  } else if (wcscmp(name, L"comboalign") == 0) {
    // From now on PaintText uses m_uFaceTextStyle for the face, while "itemalign" goes on changing
    // only the style of the rows.
    m_bFaceAlign = true;
    ApplyAlign(m_uFaceTextStyle, value);
  } else if (wcscmp(name, L"itemfont") == 0) {
    SetItemFont(ReadInt(value));
  } else if (wcscmp(name, L"global_itemfont") == 0) {
    SetGlobalItemFont(value);
  } else if (wcscmp(name, L"itemalign") == 0) {
    ApplyAlign(m_ListInfo.uTextStyle, value);
  } else if (list_item::ApplyItemAppearance(*this, name, value)) {
  } else if (wcscmp(name, L"editable") == 0) {
    SetEditable(ReadBool(value));
  } else if (wcscmp(name, L"autocomplete") == 0) {
    SetAutoComplete(ReadBool(value));
  } else {
    // Names unknown to the combo belong to the container and its bases.
    CContainerUI::SetAttribute(name, value);
  }
}

}  // namespace DuiLib
