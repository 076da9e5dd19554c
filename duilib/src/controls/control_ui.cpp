// CControlUI: identity, tree, geometry, DPI changes, state and events.
#include "duilib/controls/control_ui.h"
#include "duilib/core/value_parsers.h"

#include "duilib/accessibility/acc_proxy_object.h"

#include "duilib/core/high_dpi.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

// The DPI and scale held here serve only while the control has no manager; afterwards the
// manager's values are used.
CControlUI::CControlUI()
    : m_uOwnDpi(CHighDpi::GetInitalDpi()),
      m_uOwnScaleFactor(CHighDpi::GetInitalScaleFactor()),
      m_uLastManagerDpi(CHighDpi::GetInitalDpi()) {}

CControlUI::~CControlUI() {
  // Handlers of OnDestroy run first, while the members are intact. The manager then drops its
  // references to this control, so that it keeps no pointer to freed memory.
  OnDestroy(this);
  if (m_pManager != nullptr) m_pManager->ReapObjects(this);
  // A screen reader may still hold the proxy: it answers "not connected"
  // from now on.
  if (m_pAccProxy != nullptr) {
    // The link is cut before the reference is released, because after Release the proxy may be
    // gone.
    m_pAccProxy->SetControl(nullptr);
    m_pAccProxy->Release();
    m_pAccProxy = nullptr;
  }
}

// Scale ---------------------------------------------------------------------

UINT CControlUI::GetScaleFactor() {
  UINT base = m_pManager != nullptr ? m_pManager->GetScaleFactor() : m_uOwnScaleFactor;
  // The custom factor is a percentage on top of the base: 150 with a custom 200 gives 300. The
  // division drops fractions, so 125 with 50 gives 62.
  return base * m_uCustomScaleFactor / 100;
}

UINT CControlUI::GetDpi() {
  return m_pManager != nullptr ? m_pManager->GetDpi() : m_uOwnDpi;
}

// With a manager the change is passed to it and so reaches whatever else it manages; only a
// detached control keeps the value for itself.
void CControlUI::SetScaleFactor(UINT scaleFactor) {
  if (m_pManager != nullptr) {
    m_pManager->SetScaleFactor(scaleFactor);
  } else {
    m_uOwnScaleFactor = scaleFactor;
  }
}

void CControlUI::SetDpi(UINT dpi) {
  if (m_pManager != nullptr) {
    m_pManager->SetDpi(dpi);
  } else {
    m_uOwnDpi = dpi;
  }
}

void CControlUI::SetCustomScaleFactor(UINT scaleFactor) {
  // Affects later conversions only; lengths already stored in pixels are not recalculated.
  m_uCustomScaleFactor = scaleFactor;
}

// The flag names the caller's unit. With true the value is already in pixels and passes unchanged;
// with false it is logical and gets scaled. Setters use this on the way in, since lengths are
// stored in pixels.
int CControlUI::ToPixels(int value, bool pixels) {
  return pixels ? value : CHighDpi::ToPixel(value, this);
}
// The counterpart for getters: the value is a stored pixel length, returned as it is when the
// caller asks for pixels and scaled back only for false.
int CControlUI::ToLogical(int value, bool pixels) {
  return pixels ? value : CHighDpi::ToLogic(value, this);
}
SIZE CControlUI::ToPixels(SIZE value, bool pixels) {
  return pixels ? value : CHighDpi::ToPixel(value, this);
}
SIZE CControlUI::ToLogical(SIZE value, bool pixels) {
  return pixels ? value : CHighDpi::ToLogic(value, this);
}
RECT CControlUI::ToPixels(const RECT& value, bool pixels) {
  return pixels ? value : CHighDpi::ToPixel(value, this);
}
RECT CControlUI::ToLogical(const RECT& value, bool pixels) {
  return pixels ? value : CHighDpi::ToLogic(value, this);
}

// Identity and tree -----------------------------------------------------------

CDuiString CControlUI::GetName() const {
  return m_sName;
}
void CControlUI::SetName(LPCWSTR name) {
  m_sName = name;
}
LPCWSTR CControlUI::GetClass() const {
  return L"ControlUI";
}

LPVOID CControlUI::GetInterface(LPCWSTR name) {
  // The comparison is case-sensitive, and a null name or an unknown one yields null, so callers
  // must test the result before casting.
  if (name != nullptr && wcscmp(name, L"Control") == 0) return this;
  return nullptr;
}

UINT CControlUI::GetControlFlags() const {
  return IsSupportTabStop() ? UIFLAG_TABSTOP : 0;
}
bool CControlUI::Activate() {
  // Here it only reports whether the control could be activated; nothing is triggered.
  return IsVisible() && IsEnabled();
}
CPaintManagerUI* CControlUI::GetManager() const {
  return m_pManager;
}
CControlUI* CControlUI::GetParent() const {
  return m_pParent;
}

// Sets or clears manager and parent, and rescales the stored pixel lengths when the process is
// DPI-aware per monitor. A control without a manager counts as 96 DPI: leaving a 144 DPI manager
// converts from 144 to 96, and joining one later converts back.
void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  UINT oldDpi = 96;
  UINT newDpi = 96;
  bool perMonitor = CHighDpi::IsPerMonitorDpiAwareness();
  bool hadManager = m_pManager != nullptr;
  if (perMonitor) {
    if (hadManager) {
      // The old manager's DPI has to be read before the pointer is overwritten.
      oldDpi = m_pManager->GetDpi();
      m_uLastManagerDpi = oldDpi;
    }
    if (manager != nullptr) newDpi = manager->GetDpi();
  }
  m_pManager = manager;
  m_pParent = parent;
  if (perMonitor && (!CHighDpi::IsSameDpi(oldDpi, newDpi) || (!hadManager && m_uLastManagerDpi != newDpi))) {
    // Runs with the new manager and parent already in place, so overrides of ReLayoutSelf see the
    // new state.
    ReLayoutSelf(oldDpi, newDpi);
  }
  // A root control has no parent and is not initialised here, even when init is true.
  if (init && m_pParent != nullptr) Init();
}

bool CControlUI::AttachToManager(CPaintManagerUI* manager, CControlUI* parent) {
  // A control that still has a manager is refused and left unchanged; it must be detached first.
  if (m_pManager != nullptr) return false;
  SetManager(manager, parent, false);
  NeedUpdate();
  return true;
}

bool CControlUI::DetachFromManager() {
  // Has to come before SetManager clears the pointer, or the old manager would keep its references
  // to this control.
  if (m_pManager != nullptr) m_pManager->ReapObjects(this);
  SetManager(nullptr, nullptr, false);
  NeedUpdate();
  return true;
}

CDuiString CControlUI::GetVirtualWnd() const {
  // A name set on the control itself wins; otherwise the nearest ancestor with one decides, and an
  // empty string means that none has.
  if (!m_sVirtualWnd.IsEmpty()) return m_sVirtualWnd;
  if (m_pParent != nullptr) return m_pParent->GetVirtualWnd();
  return CDuiString();
}

void CControlUI::SetVirtualWnd(LPCWSTR name) {
  m_sVirtualWnd = name;
  // The name alone is not enough: the manager has to be told that virtual windows are in use.
  if (m_pManager != nullptr) m_pManager->UsedVirtualWnd(true);
}

CDuiString CControlUI::GetText() const {
  return m_sText;
}

void CControlUI::SetText(LPCWSTR text) {
  if (text == nullptr) text = L"";
  // Equal text ends here, so setting the same text again causes neither a repaint nor an
  // accessibility event.
  if (m_sText == text) return;
  m_sText = text;
  if (m_pManager != nullptr) {
    // For controls whose text is their value, screen readers hear a value change; for the others
    // the text is the accessible name. Detached controls stay silent.
    AccNotifyControlEvent(TextIsAccValue() ? EVENT_OBJECT_VALUECHANGE : EVENT_OBJECT_NAMECHANGE, this);
  }
  Invalidate();
}

// The same as SetText without the accessibility event, for callers that must not trigger an
// announcement.
void CControlUI::SetTextNoAccNotify(LPCWSTR text) {
  if (text == nullptr) text = L"";
  if (m_sText == text) return;
  m_sText = text;
  Invalidate();
}

// Geometry ------------------------------------------------------------------------

RECT CControlUI::GetPos(bool pixels) {
  // The rectangle is stored in pixels, in the same coordinates as the parent's, as the clipping
  // below relies on.
  return ToLogical(m_rcItem, pixels);
}

// Cuts the rectangle down to what every ancestor lets through before asking for a repaint. A
// control from 0 to 200 in a parent from 50 to 150 repaints only 50 to 150; if any ancestor does
// not overlap it, nothing is repainted.
void CControlUI::InvalidateClipped(RECT rc) {
  if (m_pManager == nullptr) return;
  for (CControlUI* parent = m_pParent; parent != nullptr; parent = parent->GetParent()) {
    RECT parentRect = parent->GetPos(true);
    if (!::IntersectRect(&rc, &rc, &parentRect)) return;
  }
  if (::IsRectEmpty(&rc)) return;
  m_pManager->Invalidate(rc);
}

// Stores the new rectangle, tells the OnSize handlers, keeps a floating control's offsets in step
// and repaints. An inverted rectangle is collapsed to zero width or height at its left or top
// edge.
void CControlUI::SetPos(RECT rc, bool pixels) {
  rc = ToPixels(rc, pixels);
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;

  // The old area is remembered and later joined with the new one, so the place the control has
  // left is repainted too.
  RECT invalidate = ::IsRectEmpty(&m_rcItem) ? rc : m_rcItem;
  m_rcItem = rc;
  // A detached control only records its rectangle; events and repainting need a manager.
  if (m_pManager == nullptr) return;

  // An OnSize handler may call SetPos itself. The flag lets that inner call store its rectangle
  // without raising OnSize again, which would otherwise recurse.
  if (!m_bSetPos) {
    m_bSetPos = true;
    OnSize(this);
    m_bSetPos = false;
  }

  // A floating control's offset is refreshed from where it really is. A negative offset counts
  // from the parent's far edge: with the parent's right at 300 and the control's at 280, a
  // negative cx becomes -20, while otherwise the distance from the left edge is stored.
  if (m_bFloat && m_pParent != nullptr) {
    RECT parentPos = m_pParent->GetPos(true);
    m_cXY.cx = m_cXY.cx < 0 ? m_rcItem.right - parentPos.right : m_rcItem.left - parentPos.left;
    m_cXY.cy = m_cXY.cy < 0 ? m_rcItem.bottom - parentPos.bottom : m_rcItem.top - parentPos.top;
    // The size is taken over as the fixed size too, so a later layout keeps it.
    m_cxyFixed.cx = m_rcItem.right - m_rcItem.left;
    m_cxyFixed.cy = m_rcItem.bottom - m_rcItem.top;
  }

  m_bUpdateNeeded = false;
  ::UnionRect(&invalidate, &invalidate, &m_rcItem);
  InvalidateClipped(invalidate);
}

void CControlUI::AfterSetPos() {
  // Raises the event without the guard used in SetPos, so a handler that calls this method would
  // recurse.
  OnSize(this);
}

int CControlUI::GetWidth(bool pixels) {
  return ToLogical(static_cast<int>(m_rcItem.right - m_rcItem.left), pixels);
}
int CControlUI::GetHeight(bool pixels) {
  return ToLogical(static_cast<int>(m_rcItem.bottom - m_rcItem.top), pixels);
}
int CControlUI::GetX(bool pixels) {
  return ToLogical(static_cast<int>(m_rcItem.left), pixels);
}
int CControlUI::GetY(bool pixels) {
  return ToLogical(static_cast<int>(m_rcItem.top), pixels);
}

// A floating control stands outside its parent's flow, so a change concerns only itself. For any
// other, the siblings may have to move and the parent is laid out again.
void CControlUI::NeedLayoutAfterGeometryChange() {
  if (m_bFloat) {
    NeedUpdate();
  } else {
    NeedParentUpdate();
  }
}

RECT CControlUI::GetPadding(bool pixels) {
  return ToLogical(m_rcPadding, pixels);
}

void CControlUI::SetPadding(RECT rcPadding, bool pixels) {
  m_rcPadding = ToPixels(rcPadding, pixels);
  // Padding is room around the control, so it is the parent that has to arrange its children
  // again.
  NeedParentUpdate();
}

SIZE CControlUI::GetFixedXY(bool pixels) {
  return ToLogical(m_cXY, pixels);
}

void CControlUI::SetFixedXY(SIZE szXY, bool pixels) {
  szXY = ToPixels(szXY, pixels);
  // Compared after conversion, in pixels, so an unchanged offset does not cost a layout.
  if (szXY.cx == m_cXY.cx && szXY.cy == m_cXY.cy) return;
  m_cXY = szXY;
  NeedLayoutAfterGeometryChange();
}

// The fixed, minimum and maximum sizes share one pattern: store in pixels
// and ask for a layout only when the value changed.
#define DUI_SIZE_ACCESSORS(Getter, Setter, field)      \
  int CControlUI::Getter(bool pixels) {                \
    return ToLogical(static_cast<int>(field), pixels); \
  }                                                    \
  void CControlUI::Setter(int value, bool pixels) {    \
    value = ToPixels(value, pixels);                   \
    if (field == value) return;                        \
    field = value;                                     \
    NeedLayoutAfterGeometryChange();                   \
  }

DUI_SIZE_ACCESSORS(GetFixedWidth, SetFixedWidth, m_cxyFixed.cx)
DUI_SIZE_ACCESSORS(GetFixedHeight, SetFixedHeight, m_cxyFixed.cy)
DUI_SIZE_ACCESSORS(GetMinWidth, SetMinWidth, m_cxyMin.cx)
DUI_SIZE_ACCESSORS(GetMaxWidth, SetMaxWidth, m_cxyMax.cx)
DUI_SIZE_ACCESSORS(GetMinHeight, SetMinHeight, m_cxyMin.cy)
DUI_SIZE_ACCESSORS(GetMaxHeight, SetMaxHeight, m_cxyMax.cy)
#undef DUI_SIZE_ACCESSORS

void CControlUI::SetRelativePos(SIZE szMove, SIZE szZoom, bool /*pixels*/) {
  // Marks the control as relatively placed. Move and zoom are percentages and are stored unscaled;
  // the parent size they refer to is set separately by SetRelativeParentSize.
  m_tRelativePos.bRelative = true;
  m_tRelativePos.nMoveXPercent = szMove.cx;
  m_tRelativePos.nMoveYPercent = szMove.cy;
  m_tRelativePos.nZoomXPercent = szZoom.cx;
  m_tRelativePos.nZoomYPercent = szZoom.cy;
}

void CControlUI::SetRelativeParentSize(SIZE sz, bool pixels) {
  m_tRelativePos.szParent = ToPixels(sz, pixels);
}

TRelativePosUI CControlUI::GetRelativePos(bool pixels) {
  TRelativePosUI result = m_tRelativePos;
  // Only the parent size is a length; the percentages are the same in both units.
  result.szParent = ToLogical(result.szParent, pixels);
  return result;
}

bool CControlUI::IsRelativePos() const {
  return m_tRelativePos.bRelative;
}

// The base ignores the space on offer and reports the fixed size, which is zero where none was
// set. Controls that measure their content override this.
SIZE CControlUI::EstimateSize(SIZE /*szAvailable*/, bool pixels) {
  return ToLogical(m_cxyFixed, pixels);
}

// Tooltip and user data ---------------------------------------------------------

CDuiString CControlUI::GetToolTip() const {
  return m_sToolTip;
}

void CControlUI::SetToolTip(LPCWSTR text) {
  CDuiString tip(text != nullptr ? text : L"");
  // The marker <n> in the text stands for a line break, so "a<n>b" shows as two lines. A null text
  // clears the tooltip.
  tip.Replace(L"<n>", L"\r\n");
  m_sToolTip = tip;
}

void CControlUI::SetToolTipWidth(int width, bool pixels) {
  m_nTooltipWidth = ToPixels(width, pixels);
}
int CControlUI::GetToolTipWidth(bool pixels) {
  return ToLogical(m_nTooltipWidth, pixels);
}

void CControlUI::ShowToolTip(bool show) {
  if (m_pManager != nullptr) m_pManager->ShowToolTip(this, show);
}

WCHAR CControlUI::GetShortcut() const {
  return m_chShortcut;
}
void CControlUI::SetShortcut(WCHAR ch) {
  m_chShortcut = ch;
}
bool CControlUI::IsContextMenuUsed() const {
  return m_bMenuUsed;
}
void CControlUI::SetContextMenuUsed(bool menuUsed) {
  m_bMenuUsed = menuUsed;
}
const CDuiString& CControlUI::GetUserData() {
  return m_sUserData;
}
void CControlUI::SetUserData(LPCWSTR text) {
  m_sUserData = text;
}
UINT_PTR CControlUI::GetTag() const {
  return m_pTag;
}
void CControlUI::SetTag(UINT_PTR tag) {
  m_pTag = tag;
}

// State -------------------------------------------------------------------------

bool CControlUI::IsVisible() const {
  // Two independent switches: the control's own setting and the one imposed from outside through
  // SetInternVisible. Both must be on.
  return m_bVisible && m_bInternVisible;
}
bool CControlUI::IsNativeVisible() const {
  return m_bVisible;
}

void CControlUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  // Taken before the change, because the effective visibility may stay the same: a control hidden
  // through SetInternVisible does not trigger a layout when its own flag changes.
  bool wasVisible = IsVisible();
  m_bVisible = visible;
  m_bFocused = false;
  // A hidden control must not go on receiving keys, so the manager's focus is cleared if it points
  // here.
  if (!visible && m_pManager != nullptr && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
  if (IsVisible() != wasVisible) NeedParentUpdate();
}

// Does not ask for a layout, unlike SetVisible; that is left to the caller.
void CControlUI::SetInternVisible(bool visible) {
  m_bInternVisible = visible;
  if (!visible && m_pManager != nullptr && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

bool CControlUI::IsEnabled() const {
  return m_bEnabled;
}

void CControlUI::SetEnabled(bool enable) {
  if (m_bEnabled == enable) return;
  m_bEnabled = enable;
  Invalidate();
}

bool CControlUI::IsMouseEnabled() const {
  return m_bMouseEnabled;
}
void CControlUI::SetMouseEnabled(bool enable) {
  m_bMouseEnabled = enable;
}
bool CControlUI::IsKeyboardEnabled() const {
  return m_bKeyboardEnabled;
}
void CControlUI::SetKeyboardEnabled(bool enable) {
  m_bKeyboardEnabled = enable;
}
bool CControlUI::IsSupportTabStop() const {
  return m_bTabStop;
}
void CControlUI::SetSupportTabStop(bool enable) {
  m_bTabStop = enable;
}
bool CControlUI::IsFocused() const {
  return m_bFocused;
}

void CControlUI::SetFocus() {
  // The focused flag is not set here but when UIEVENT_SETFOCUS arrives in DoEvent. Without a
  // manager the call does nothing.
  if (m_pManager != nullptr) m_pManager->SetFocus(this);
}

bool CControlUI::IsFloat() const {
  return m_bFloat;
}

void CControlUI::SetFloat(bool isFloat) {
  if (m_bFloat == isFloat) return;
  m_bFloat = isFloat;
  // The control enters or leaves the parent's flow, so the parent arranges its other children
  // anew.
  NeedParentUpdate();
}

bool CControlUI::IsMsgFocusControlWant(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {
  return false;
}

// Applies the filters asked for in the flags and then lets the callback decide. In a hit test the
// data must point to a POINT, and a control with the mouse disabled is passed over, so that
// something else can receive the click.
CControlUI* CControlUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) {
  if ((flags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((flags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  if ((flags & UIFIND_HITTEST) != 0 &&
      (!IsMouseEnabled() || !::PtInRect(&m_rcItem, *static_cast<const POINT*>(data)))) {
    return nullptr;
  }
  return proc(this, data);
}

// Layout and repaint requests ---------------------------------------------------

bool CControlUI::IsUpdateNeeded() const {
  return m_bUpdateNeeded;
}

void CControlUI::NeedUpdate() {
  // A hidden control asks for nothing; SetVisible requests a layout from the parent when it
  // appears.
  if (!IsVisible()) return;
  m_bUpdateNeeded = true;
  Invalidate();
  if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
  if (m_pParent != nullptr) {
    m_pParent->NeedUpdate();
    m_pParent->Invalidate();
  } else {
    NeedUpdate();
  }
  // Told in any case, since NeedUpdate on a hidden parent returns before it reaches the manager.
  if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

void CControlUI::Invalidate() {
  if (!IsVisible()) return;
  InvalidateClipped(m_rcItem);
}

// Life cycle and events -----------------------------------------------------------

void CControlUI::Init() {
  // The control's own setup comes first, so handlers of OnInit find it ready.
  DoInit();
  OnInit(this);
}

void CControlUI::DoInit() {}

void CControlUI::Event(TEventUI& event) {
  // Handlers attached from outside see the event first. If they return false, the control does not
  // process it and it does not travel up to the parent either.
  if (OnEvent(&event)) DoEvent(event);
}

// Handles the events common to all controls. A case that returns consumes the event; one that
// breaks passes it to the parent, whose handlers and DoEvent get their turn in the same way.
void CControlUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_SETCURSOR:
      ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));  // IDC_ARROW
      return;
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      Invalidate();
      return;
    case UIEVENT_TIMER:
      if (m_pManager != nullptr) m_pManager->SendNotify(this, L"timer", event.wParam, event.lParam);
      return;
    case UIEVENT_CONTEXTMENU:
      // Without a context menu of its own the control lets the event climb, so an ancestor that
      // has one can answer for it.
      if (IsContextMenuUsed()) {
        if (m_pManager != nullptr) m_pManager->SendNotify(this, L"menu", event.wParam, event.lParam);
        return;
      }
      break;
    default:
      break;
  }
  if (m_pParent != nullptr) m_pParent->Event(event);
}

// DPI changes ---------------------------------------------------------------------

void CControlUI::ReLayout(UINT oldDpi, UINT newDpi) {
  // Every member holding a pixel length is converted: 10 at 96 DPI becomes 15 at 144. A new such
  // member must be added here, or it would keep its old size after a DPI change.
  m_cxyBorderRound = CHighDpi::ConvertPixel(m_cxyBorderRound, oldDpi, newDpi);
  m_nBorderSize = CHighDpi::ConvertPixel(m_nBorderSize, oldDpi, newDpi);
  m_rcBorderSize = CHighDpi::ConvertPixel(m_rcBorderSize, oldDpi, newDpi);
  m_rcFocusPadding = CHighDpi::ConvertPixel(m_rcFocusPadding, oldDpi, newDpi);
  m_szFocusRound = CHighDpi::ConvertPixel(m_szFocusRound, oldDpi, newDpi);
  m_cxyFixed = CHighDpi::ConvertPixel(m_cxyFixed, oldDpi, newDpi);
  m_rcItem = CHighDpi::ConvertPixel(m_rcItem, oldDpi, newDpi);
  m_cXY = CHighDpi::ConvertPixel(m_cXY, oldDpi, newDpi);
  m_rcPadding = CHighDpi::ConvertPixel(m_rcPadding, oldDpi, newDpi);
  m_cxyMin = CHighDpi::ConvertPixel(m_cxyMin, oldDpi, newDpi);
  m_cxyMax = CHighDpi::ConvertPixel(m_cxyMax, oldDpi, newDpi);
  // Only the reference size is scaled; the percentages beside it do not depend on the DPI.
  m_tRelativePos.szParent = CHighDpi::ConvertPixel(m_tRelativePos.szParent, oldDpi, newDpi);
  m_nTooltipWidth = CHighDpi::ConvertPixel(m_nTooltipWidth, oldDpi, newDpi);
}

// The hook SetManager uses when a control changes DPI along with its manager. Overrides add their
// own pixel members, as CComboUI does with its paddings and drop box size.
void CControlUI::ReLayoutSelf(UINT oldDpi, UINT newDpi) {
  ReLayout(oldDpi, newDpi);
}

// Style and high contrast -----------------------------------------------------------

CControlUI* CControlUI::ApplyAttributeList(LPCWSTR list) {
  // A null list is accepted and changes nothing. The control is returned so that calls can be
  // chained.
  if (list == nullptr) return this;
  CDuiString name;
  CDuiString value;
  while (*list != L'\0') {
    SkipWhitespace(list);
    if (*list == L'\0') break;
    // ToKeyValue moves the list pointer past the pair it reads. A malformed pair ends the parsing,
    // but the attributes before it stay applied. Pairs take effect in order, so a repeated name
    // ends with its last value.
    if (!ToKeyValue(list, name, value, L'"')) break;
    SetAttribute(name.GetData(), value.GetData());
  }
  return this;
}

// Applies a named attribute list registered with the manager. False means that nothing was
// applied: no manager, an empty name or an unknown style.
bool CControlUI::ApplyStyle(LPCWSTR style) {
  if (m_pManager == nullptr || style == nullptr || *style == L'\0') return false;
  LPCWSTR list = m_pManager->GetDefaultAttributeList(style);
  if (list == nullptr) return false;
  ApplyAttributeList(list);
  return true;
}

bool CControlUI::HighContrastIsUsing() {
  // A control marked as an exception keeps its normal colours even in high contrast mode.
  return HighContrastSupportAndModeON() && !m_bHCMException;
}

// Link colours belong to the manager and are shared by its controls, so a caller changes them
// around its own drawing and must restore them afterwards. Outside high contrast mode the two
// output values are left untouched, so the caller should initialise them.
void CControlUI::HighContrastSaveLinkColors(DWORD link, DWORD hover, DWORD& oldLink, DWORD& oldHover) {
  if (m_pManager == nullptr || !HighContrastIsUsing()) return;
  oldLink = m_pManager->GetDefaultLinkFontColor();
  oldHover = m_pManager->GetDefaultLinkHoverFontColor();
  m_pManager->SetDefaultLinkFontColor(link);
  m_pManager->SetDefaultLinkHoverFontColor(hover);
}

void CControlUI::HighContrastRestoreLinkColors(DWORD link, DWORD hover) {
  // The same test as when saving, so that nothing is put back where nothing was replaced.
  if (m_pManager == nullptr || !HighContrastIsUsing()) return;
  m_pManager->SetDefaultLinkFontColor(link);
  m_pManager->SetDefaultLinkHoverFontColor(hover);
}

DWORD CControlUI::GetHighContrastAdapterBkColor() {
  return HighContrastGetColor(kHCCControlBack);
}
DWORD CControlUI::GetHighContrastFocusFrameColor() {
  return HighContrastGetColor(kHCCText);
}

DWORD CControlUI::GetAdjustColor(DWORD color) {
  if (!m_bColorHSL) return color;
  short h = 0;
  short s = 0;
  short l = 0;
  // The shift in hue, saturation and lightness comes from a static call and is thus the same for
  // every manager; only controls with m_bColorHSL set take part.
  CPaintManagerUI::GetHSL(&h, &s, &l);
  return CRenderEngine::AdjustColor(color, h, s, l);
}

}  // namespace DuiLib
