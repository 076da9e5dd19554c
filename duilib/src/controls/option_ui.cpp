// COptionUI and CCheckBoxUI: selection, groups, arrow-key walking and the
// selected look, with the high-contrast radio and check marks.
#include "duilib/controls/option_ui.h"

#include <windows.h>
#include <gdiplus.h>

#include <cwchar>

#include "duilib/accessibility/acc_option_proxy.h"
#include "duilib/controls/control_alive_guard.h"
#include "duilib/core/high_dpi.h"
#include "duilib/core/value_parsers.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/drawing/res_manager.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// Logical units between a high-contrast check box's or choice's box and its
// text, as the normal look's pictures leave.
constexpr int kHCBoxGap = 6;

// The alpha bits are forced on, because GDI+ would draw nothing for a colour whose alpha is 0.
Gdiplus::Color Opaque(DWORD argb) {
  return Gdiplus::Color(0xFF000000 | argb);
}

Gdiplus::RectF ToRectF(const RECT& rc) {
  return Gdiplus::RectF(static_cast<Gdiplus::REAL>(rc.left), static_cast<Gdiplus::REAL>(rc.top),
                        static_cast<Gdiplus::REAL>(rc.right - rc.left),
                        static_cast<Gdiplus::REAL>(rc.bottom - rc.top));
}

}  // namespace

COptionUI::COptionUI() {
  SetHCMShowBorder(false);
  m_bHCMHotTextHighlight = false;
}

// The manager's group list holds plain pointers; an option left in it would be called by the next
// peer that gets selected.
COptionUI::~COptionUI() {
  LeaveGroup();
}

LPCWSTR COptionUI::GetClass() const {
  return L"OptionUI";
}

LPVOID COptionUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"Option") == 0) return this;
  return CButtonUI::GetInterface(name);
}

// Does nothing while the manager or the name is missing, so a group may be named before the option
// has a window; SetManager or AttachToManager then enters it.
void COptionUI::JoinGroup() {
  if (m_pManager != nullptr && !m_sGroupName.IsEmpty())
    m_pManager->AddOptionGroup(m_sGroupName.GetData(), this);
}

// Finds the list by the current manager and name, so it must run before either of them changes.
void COptionUI::LeaveGroup() {
  if (m_pManager != nullptr && !m_sGroupName.IsEmpty())
    m_pManager->RemoveOptionGroup(m_sGroupName.GetData(), this);
}

void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  // The old window's list must not keep this option once it is elsewhere
  // (or nowhere): selecting a peer there would reach it.
  if (manager != m_pManager) LeaveGroup();
  CButtonUI::SetManager(manager, parent, init);
  if (init) JoinGroup();
}

bool COptionUI::AttachToManager(CPaintManagerUI* manager, CControlUI* parent) {
  // An option that already has a manager is passed on without a second entry in the list.
  if (m_pManager != nullptr) return CButtonUI::AttachToManager(manager, parent);
  // JoinGroup would do nothing here, as m_pManager is still null, so the option is entered through
  // the manager passed in.
  if (manager != nullptr && !m_sGroupName.IsEmpty()) manager->AddOptionGroup(m_sGroupName.GetData(), this);
  return CButtonUI::AttachToManager(manager, parent);
}

bool COptionUI::DetachFromManager() {
  LeaveGroup();
  return CButtonUI::DetachFromManager();
}

// A null name takes the option out of its group. The order matters: leave under the old name, then
// store the new one and join. Selection is not touched, neither here nor in the peers.
void COptionUI::SetGroup(LPCWSTR name) {
  if (name == nullptr) {
    if (m_sGroupName.IsEmpty()) return;
  } else if (m_sGroupName == name) {
    return;
  }
  LeaveGroup();
  m_sGroupName = name != nullptr ? name : L"";
  JoinGroup();
  Invalidate();
}

void COptionUI::Selected(bool selected) {
  DoSelected(selected, true);
}

void COptionUI::SelectedWithoutNotify(bool selected) {
  DoSelected(selected, false);
}

// The one place where the selection changes. In a group, selecting B with A selected first marks
// B, then deselects A, then sends one "selectchanged" from B; A stays silent because a grouped
// option announces only its own selection. Without a group both directions are announced, and
// without a manager just the state and the look change.
void COptionUI::DoSelected(bool selected, bool notify) {
  // An unchanged state ends here, so peers that are already deselected do no work and repeated
  // calls send nothing.
  if (m_bSelected == selected) return;
  m_bSelected = selected;
  if (selected) {
    m_uButtonState |= UISTATE_SELECTED;
  } else {
    m_uButtonState &= ~UISTATE_SELECTED;
  }
  if (m_pManager != nullptr) {
    bool announce = notify;
    if (!m_sGroupName.IsEmpty()) {
      announce = notify && selected;
      if (selected) {
        if (CStdPtrArray* group = m_pManager->GetOptionGroup(m_sGroupName.GetData())) {
          // Deselected peers send nothing, so the list stays as it is.
          for (int i = 0; i < group->GetSize(); ++i) {
            auto* peer = static_cast<COptionUI*>(group->GetAt(i));
            if (peer == this) continue;
            if (notify) {
              peer->Selected(false);
            } else {
              peer->SelectedWithoutNotify(false);
            }
          }
        }
      }
    }
    if (announce) {
      // The handler may delete this option; after that no member may be touched, so the repaint
      // and the accessibility notices are skipped.
      CControlAliveGuard alive(this);
      m_pManager->SendNotify(this, L"selectchanged");
      if (!alive.IsAlive()) return;
    }
  }
  Invalidate();
  if (IsFocused()) NotifyGotAccFocus();
  NotifyAccStatusChange();
}

// Runs the button's activation first, so a "click" handler sees the state from before the change.
// An option freed by that handler still counts as activated.
bool COptionUI::Activate() {
  CControlAliveGuard alive(this);
  if (!CButtonUI::Activate()) return false;
  // The "click" handler may have freed the option.
  if (!alive.IsAlive()) return true;
  // A grouped option can only be switched on by the user; it goes off when a peer is selected. One
  // without a group toggles.
  if (!m_sGroupName.IsEmpty()) {
    Selected(true);
  } else {
    Selected(!m_bSelected);
  }
  return true;
}

// Calls CControlUI directly and sets the state bits itself: once disabled, hot and pushed are
// dropped and only the selected bit survives.
void COptionUI::SetEnabled(bool enable) {
  CControlUI::SetEnabled(enable);
  if (!IsEnabled()) m_uButtonState = m_bSelected ? static_cast<UINT>(UISTATE_SELECTED) : 0u;
}

// Keys reach the button first; the arrows then walk the group with wrapping at its ends. The guard
// is needed because the button's handling may free the option.
void COptionUI::DoEvent(TEventUI& event) {
  if (event.Type != UIEVENT_KEYDOWN) {
    CButtonUI::DoEvent(event);
    return;
  }
  CControlAliveGuard alive(this);
  CButtonUI::DoEvent(event);
  if (!alive.IsAlive()) return;
  const WCHAR key = event.chKey;
  // A horizontal option leaves Up and Down alone, while others take all four arrows, and only when
  // enabled.
  if (m_bOnlyHorizontal) {
    if (key == VK_LEFT) SwitchFocusToSibling(false, true);
    if (key == VK_RIGHT) SwitchFocusToSibling(true, true);
  } else if (IsEnabled()) {
    if (key == VK_LEFT || key == VK_UP) SwitchFocusToSibling(false, true);
    if (key == VK_RIGHT || key == VK_DOWN) SwitchFocusToSibling(true, true);
  }
}

// Moves both selection and focus to a neighbour in the order of the group's list. Disabled and
// hidden members are passed over. False means that nothing was moved, or that the sibling was
// deleted while being selected.
bool COptionUI::SwitchFocusToSibling(bool next, bool wrap) {
  if (m_sGroupName.IsEmpty() || m_pManager == nullptr) return false;
  CStdPtrArray* group = m_pManager->GetOptionGroup(m_sGroupName.GetData());
  if (group == nullptr) return false;
  CStdPtrArray candidates;
  int own = -1;
  for (int i = 0; i < group->GetSize(); ++i) {
    auto* member = static_cast<COptionUI*>(group->GetAt(i));
    if (member == this) {
      // Without the focus the option leaves `own` at -1 and the walk ends below: only the focused
      // member is a starting point.
      if (!IsFocused()) continue;
      own = candidates.GetSize();
      candidates.Add(member);
    } else if (member->IsEnabled() && member->IsVisible()) {
      candidates.Add(member);
    }
  }
  const int count = candidates.GetSize();
  if (own < 0 || count < 2) return false;
  int target = 0;
  if (wrap) {
    // With three candidates, next from index 2 gives 3 % 3 = 0, and previous from index 0 gives (0
    // + 3 - 1) % 3 = 2. Adding the count keeps the value from going negative.
    target = next ? (own + 1) % count : (own + count - 1) % count;
  } else {
    target = next ? own + 1 : own - 1;
    // Without wrapping the walk stops at either end.
    if (target < 0 || target >= count) return false;
  }
  auto* sibling = static_cast<COptionUI*>(candidates.GetAt(target));
  if (!sibling->IsEnabled() || !sibling->IsVisible()) return false;
  // Selecting sends notifications whose handlers may delete the sibling, so it is checked before
  // it gets the focus.
  CControlAliveGuard alive(sibling);
  sibling->Selected(true);
  if (!alive.IsAlive()) return false;
  sibling->SetFocus();
  return true;
}

void COptionUI::SetSelectedImage(LPCWSTR image) {
  m_sSelectedImage = image;
  Invalidate();
}
void COptionUI::SetSelectedHotImage(LPCWSTR image) {
  m_sSelectedHotImage = image;
  Invalidate();
}
void COptionUI::SetSelectedDisableImage(LPCWSTR image) {
  m_sSelectedDisableImage = image;
  Invalidate();
}
void COptionUI::SetForeSelectedImage(LPCWSTR image) {
  m_sForeSelectedImage = image;
  Invalidate();
}
void COptionUI::SetForeSelectedDisableImage(LPCWSTR image) {
  m_sForeSelectedDisableImage = image;
  Invalidate();
}

// 0 stands for "not set". The default found is stored in the member, so later calls return it even
// if the manager's default changes.
DWORD COptionUI::GetSelectedTextColor() {
  if (m_dwSelectedTextColor == 0 && m_pManager != nullptr)
    m_dwSelectedTextColor = m_pManager->GetDefaultFontColor();
  return m_dwSelectedTextColor;
}

void COptionUI::SetGlobalSelectedFont(LPCWSTR name) {
  // Turns a font's name into its index in the shared resources; the index then serves like one set
  // through "selectedfont".
  m_iSelectedFont = CResManager::GetFontIndex(name);
}

// -1 means no font of its own for the selected state, and the normal font is used, as in
// PaintText.
int COptionUI::GetAutoWidthFont() {
  return m_iSelectedFont != -1 ? m_iSelectedFont : m_iFont;
}

DWORD COptionUI::GetHighContrastAdapterBkColor() {
  return HighContrastGetColor(m_bSelected ? kHCCSelectedBack : kHCCControlBack);
}

// The frame has to stand out from what GetHighContrastAdapterBkColor gives, so a selected option
// uses the selected text colour. The radio look does not fill the control and keeps the button's
// colour.
DWORD COptionUI::GetHighContrastFocusFrameColor() {
  if (m_bUWPStyleRadio) return CButtonUI::GetHighContrastFocusFrameColor();
  return HighContrastGetColor(m_bSelected ? kHCCSelectedText : kHCCText);
}

// Tries the most specific picture first and goes on whenever one is not drawn: hot, disabled,
// selected, then the button's own. A selected option without a hot picture thus keeps its selected
// one under the mouse.
void COptionUI::PaintStatusBKImage(HDC hDC) {
  // The pushed bit is cleared before each painting, so an option has no pressed look.
  m_uButtonState &= ~UISTATE_PUSHED;
  RefreshStateBits();
  if ((m_uButtonState & UISTATE_SELECTED) == 0) {
    CButtonUI::PaintStatusBKImage(hDC);
    return;
  }
  if ((m_uButtonState & UISTATE_HOT) != 0 && DrawStateImage(hDC, m_sSelectedHotImage)) return;
  if ((m_uButtonState & UISTATE_DISABLED) != 0 && DrawStateImage(hDC, m_sSelectedDisableImage)) return;
  if (DrawStateImage(hDC, m_sSelectedImage)) return;
  CButtonUI::PaintStatusBKImage(hDC);
}

// There is no hot picture for the foreground: a selected option tries the disabled one, then the
// selected one, then the button's.
void COptionUI::PaintStatusForeImage(HDC hDC) {
  RefreshStateBits();
  if (m_bSelected) {
    if ((m_uButtonState & UISTATE_DISABLED) != 0 && DrawStateImage(hDC, m_sForeSelectedDisableImage)) return;
    if (DrawStateImage(hDC, m_sForeSelectedImage)) return;
  }
  CButtonUI::PaintStatusForeImage(hDC);
}

// Gives the square for the radio or check mark, centred vertically. At 100% scale a left text
// padding of 24 gives 24 - 6 = 18, so the radius is 9; in a control 30 high the box starts 6 below
// the top and is 18 wide.
RECT COptionUI::GetHCCustomDrawFlag() {
  const int height = m_rcItem.bottom - m_rcItem.top;
  RECT area = {m_rcItem.left, m_rcItem.top, m_rcItem.left + height, m_rcItem.bottom};
  // The box keeps the room from the text that the normal look's box keeps
  // (the padding is in pixels; the box's bounds are logical units).
  int padding = CHighDpi::ToLogic(static_cast<int>(m_rcTextPadding.left), this) - kHCBoxGap;
  // The box stays between 12 and 20 logical units whatever the padding.
  if (padding < 12) padding = 12;
  if (padding > 20) padding = 20;
  const int radius = CHighDpi::ToPixel(padding / 2, this);
  // A box that would not fit the height gives way to the square as high as the control, set above.
  if (2 * radius >= height) return area;
  area.left = m_rcItem.left + 1;
  area.top = m_rcItem.top + height / 2 - radius;
  area.right = area.left + 2 * radius;
  area.bottom = area.top + 2 * radius;
  return area;
}

// Sizes are fractions of the circle's width in 35ths, so the mark keeps its proportions at any
// scale. A selected one is a filled disc with a mark on it, an unselected one just an outline.
void COptionUI::PaintHCRadio(HDC hDC) {
  const RECT area = GetHCCustomDrawFlag();
  const Gdiplus::RectF circle = ToRectF(area);
  const Gdiplus::REAL w = circle.Width;
  const bool hot = (m_uButtonState & UISTATE_HOT) != 0;
  Gdiplus::Graphics graphics(hDC);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  if (m_bSelected) {
    Gdiplus::SolidBrush fill(Opaque(HighContrastGetColor(IsEnabled() ? kHCCSelectedBack : kHCCDisableText)));
    graphics.FillEllipse(&fill, circle);
    const Gdiplus::Color inner = Opaque(HighContrastGetColor(kHCCSelectedText));
    if (hot) {
      const Gdiplus::REAL d = w * 16 / 35;
      Gdiplus::SolidBrush dot(inner);
      graphics.FillEllipse(&dot, circle.X + (w - d) / 2, circle.Y + (circle.Height - d) / 2, d, d);
    } else {
      // A pen runs centred on its line: at width 35 the ring of diameter 22 with a pen of 7 covers
      // diameters 15 to 29, leaving a dot of 15 in the fill colour inside it.
      const Gdiplus::REAL d = w * 22 / 35;
      Gdiplus::Pen ring(inner, w * 7 / 35);
      graphics.DrawEllipse(&ring, circle.X + (w - d) / 2, circle.Y + (circle.Height - d) / 2, d, d);
    }
    return;
  }
  int index = hot ? kHCCSelectedBack : kHCCButtonText;
  // Disabled wins over hot.
  if (!IsEnabled()) index = kHCCDisableText;
  // The outline is moved inwards because half of the pen's width falls outside the ellipse's line.
  const Gdiplus::REAL inset = w * 4 / 35;
  Gdiplus::Pen outline(Opaque(HighContrastGetColor(index)),
                       static_cast<Gdiplus::REAL>(CHighDpi::ToPixel(2, this)));
  graphics.DrawEllipse(&outline, circle.X + inset, circle.Y + inset, w - 2 * inset,
                       circle.Height - 2 * inset);
}

// In high contrast the radio look paints only its mark, and otherwise a selected option is filled.
// An unselected one gets no background at all then, since the button's painting is left to the
// normal look.
void COptionUI::PaintBkColor(HDC hDC) {
  m_uButtonState &= ~UISTATE_PUSHED;
  RefreshStateBits();
  const bool highContrast = HighContrastIsUsing();
  if (highContrast && m_bUWPStyleRadio) {
    PaintHCRadio(hDC);
    return;
  }
  // A selected colour of 0 means none: the button's background is used for the selected state too.
  const DWORD color = highContrast ? HighContrastGetColor(kHCCSelectedBack) : m_dwSelectedBkColor;
  if (color != 0 && m_bSelected) {
    CRenderEngine::DrawColor(hDC, m_rcPaint, GetAdjustColor(color));
    return;
  }
  if (!highContrast) CButtonUI::PaintBkColor(hDC);
}

// Handles the selected state only; unselected text, and label-style text in high contrast, is the
// button's to paint.
void COptionUI::PaintText(HDC hDC) {
  if (m_sText.IsEmpty()) return;
  const bool highContrast = HighContrastIsUsing();
  if ((highContrast && m_bHCMLabelStyle) || !m_bSelected) {
    CButtonUI::PaintText(hDC);
    return;
  }
  if (m_pManager == nullptr) return;
  // The button's text painting is bypassed here, so the default colours are filled in at this
  // point; 0 means not set.
  if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
  if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
  DWORD color = m_dwSelectedTextColor != 0 ? m_dwSelectedTextColor : m_dwTextColor;
  if (!IsEnabled()) color = m_dwDisabledTextColor;
  // High contrast replaces the configured colours. The radio look has no filled background, so its
  // text takes the normal button text colour and not the selected one.
  if (highContrast) {
    color = HighContrastGetColor(m_bUWPStyleRadio ? kHCCButtonText : kHCCSelectedText);
    if (!IsEnabled()) color = HighContrastGetColor(kHCCDisableText);
  }
  PaintButtonText(hDC, color, m_iSelectedFont != -1 ? m_iSelectedFont : m_iFont);
}

void COptionUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"group") == 0) {
    SetGroup(value);
  } else if (wcscmp(name, L"selected") == 0) {
    // Takes the notifying path, and it deselects peers only when the group is already known, so
    // "group" has to be applied before "selected". Any value but "true" deselects.
    Selected(wcscmp(value, L"true") == 0);
  } else if (wcscmp(name, L"selectedimage") == 0) {
    SetSelectedImage(value);
  } else if (wcscmp(name, L"selectedhotimage") == 0) {
    SetSelectedHotImage(value);
  } else if (wcscmp(name, L"selecteddisableimage") == 0) {
    SetSelectedDisableImage(value);
  } else if (wcscmp(name, L"foreselectedimage") == 0) {
    SetForeSelectedImage(value);
  } else if (wcscmp(name, L"foreselecteddisableimage") == 0) {
    SetForeSelectedDisableImage(value);
  } else if (wcscmp(name, L"selectedbkcolor") == 0) {
    SetSelectedBkColor(ToColor(value));
  } else if (wcscmp(name, L"selectedtextcolor") == 0) {
    SetSelectedTextColor(ToColor(value));
  } else if (wcscmp(name, L"selectedfont") == 0) {
    SetSelectedFont(_wtoi(value));
  } else if (wcscmp(name, L"global_selectedfont") == 0) {
    SetGlobalSelectedFont(value);
  } else if (wcscmp(name, L"highcontrast_uwp_radio") == 0) {
    SetUWPStyleRadio(wcscmp(value, L"true") == 0);
  } else {
    // Names not known here are the button's.
    CButtonUI::SetAttribute(name, value);
  }
}

// CCheckBoxUI --------------------------------------------------------------------

CCheckBoxUI::CCheckBoxUI() {
  // For a check box this flag affects the text and focus frame colours; the radio circle is not
  // drawn, because PaintBkColor below does not reach the option's version in high contrast.
  m_bUWPStyleRadio = true;
}

LPCWSTR CCheckBoxUI::GetClass() const {
  return L"CheckBoxUI";
}

void CCheckBoxUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"highcontrast_uwp_check") == 0) {
    SetUWPStyleCheck(wcscmp(value, L"true") == 0);
  } else {
    COptionUI::SetAttribute(name, value);
  }
}

// The points lie on a grid of 20 by 20 laid over the box: at width 20 the line runs from (2, 10)
// through (7, 15) to (18, 4). The width scales both directions, so `rc` should be square.
void CCheckBoxUI::DrawCheckFlag(HDC hDC, const RECT& rc, DWORD color) {
  const Gdiplus::REAL x = static_cast<Gdiplus::REAL>(rc.left);
  const Gdiplus::REAL y = static_cast<Gdiplus::REAL>(rc.top);
  const Gdiplus::REAL w = static_cast<Gdiplus::REAL>(rc.right - rc.left);
  const Gdiplus::PointF points[] = {{x + 2 * w / 20, y + 10 * w / 20},
                                    {x + 7 * w / 20, y + 15 * w / 20},
                                    {x + 18 * w / 20, y + 4 * w / 20}};
  Gdiplus::Graphics graphics(hDC);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  Gdiplus::Pen pen(Opaque(color), static_cast<Gdiplus::REAL>(CHighDpi::ToPixel(2, this)));
  graphics.DrawLines(&pen, points, 3);
}

// In high contrast this draws the filled box and its mark, and PaintBorder adds the frame. An
// unselected check box, or one without the check style, paints nothing here.
void CCheckBoxUI::PaintBkColor(HDC hDC) {
  if (!HighContrastIsUsing()) {
    COptionUI::PaintBkColor(hDC);
    return;
  }
  if (!m_bUWPStyleCheck) return;
  RefreshStateBits();
  if (!m_bSelected) return;
  const RECT area = GetHCCustomDrawFlag();
  const bool hot = (m_uButtonState & UISTATE_HOT) != 0;
  // Under the mouse the fill is left out, so the mark changes to the button text colour to show on
  // the bare background.
  if (!hot)
    CRenderEngine::DrawColor(hDC, area,
                             HighContrastGetColor(IsEnabled() ? kHCCSelectedBack : kHCCDisableText));
  DrawCheckFlag(hDC, area, HighContrastGetColor(hot ? kHCCButtonText : kHCCSelectedText));
}

void CCheckBoxUI::PaintBorder(HDC hDC) {
  if (!HighContrastIsUsing() || !m_bUWPStyleCheck) {
    COptionUI::PaintBorder(hDC);
    return;
  }
  RefreshStateBits();
  const bool hot = (m_uButtonState & UISTATE_HOT) != 0;
  // -1 means no frame: a selected, enabled box that is not hot is already filled. Disabled comes
  // before hot, and hot before unselected.
  int index = -1;
  if (!IsEnabled()) {
    index = kHCCDisableText;
  } else if (hot) {
    index = kHCCSelectedBack;
  } else if (!m_bSelected) {
    index = kHCCButtonText;
  }
  if (index >= 0) {
    CRenderEngine::DrawRect(hDC, GetHCCustomDrawFlag(), CHighDpi::ToPixel(2, this),
                            HighContrastGetColor(index));
  }
  // This path does not call the option's PaintBorder, so the focus frame is drawn here.
  if (IsFocused() && IsEnabled()) PaintDefaultFocusFrame(hDC);
}

CAccProxyObject* COptionUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccOptionProxy>();
}

// Gives a check box its own accessibility proxy type in place of the option's.
CAccProxyObject* CCheckBoxUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccCheckBoxProxy>();
}

}  // namespace DuiLib
