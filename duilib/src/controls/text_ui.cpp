// CTextUI: wrapped text whose inline-markup links can be clicked or
// activated from the keyboard.
#include "duilib/controls/text_ui.h"

#include <cwchar>

#include "duilib/accessibility/acc_label_proxy.h"
#include "duilib/controls/control_alive_guard.h"
#include "duilib/controls/link_opener.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

CTextUI::CTextUI() {
  m_uTextStyle = DT_WORDBREAK;
  SetTextPadding(RECT{2, 0, 2, 0}, false);
}

LPCWSTR CTextUI::GetClass() const {
  return L"TextUI";
}

LPVOID CTextUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"Text") == 0) return this;
  return CLabelUI::GetInterface(name);
}

UINT CTextUI::GetControlFlags() const {
  UINT flags = CLabelUI::GetControlFlags();
  if (IsEnabled() && m_nLinks > 0) flags |= UIFLAG_TABSTOP | UIFLAG_SETCURSOR;
  return flags;
}

CDuiString* CTextUI::GetLinkContent(int index) {
  if (index < 0 || index >= m_nLinks) return nullptr;
  return &m_sLinks[index];
}

bool CTextUI::OpenLink(int index) {
  const CDuiString* target = GetLinkContent(index);
  if (target == nullptr) return false;
  // A copy: the launch may pump messages, and a paint renews the targets.
  const CDuiString url = *target;
  return OpenWebLink(url.GetData());
}

void CTextUI::SetPos(RECT rc, bool pixels) {
  CLabelUI::SetPos(rc, pixels);
  MeasureLinks();
}

void CTextUI::MeasureLinks() {
  // Laid out with the text, not only when drawn: a text the window has not
  // drawn yet (below what a scrolled box shows) is a Tab stop all the same,
  // and its keys follow its links.
  if (!m_bShowHtml || m_pManager == nullptr) return;
  if (m_sText.IsEmpty()) {
    m_nLinks = 0;
    return;
  }
  RECT rc = GetTextRect();
  int links = kMaxLinks;
  CRenderEngine::DrawHtmlText(m_pManager->GetPaintDC(), m_pManager, rc, m_sText.GetData(), 0, m_rcLinks,
                              m_sLinks, links, m_uTextStyle | DT_CALCRECT, this);
  m_nLinks = links;
}

bool CTextUI::TakesLinkKey(WPARAM key) const {
  return IsEnabled() && IsKeyboardEnabled() && m_nLinks > 0 && (key == VK_SPACE || key == VK_RETURN);
}

bool CTextUI::IsMsgFocusControlWant(UINT message, WPARAM wParam, LPARAM lParam) {
  // Enter follows the focused link, as Space does, instead of confirming
  // the window: a screen reader calls the control a link.
  if ((message == WM_KEYDOWN || message == WM_KEYUP) && TakesLinkKey(wParam)) return true;
  return CLabelUI::IsMsgFocusControlWant(message, wParam, lParam);
}

int CTextUI::LinkAt(POINT pt) const {
  for (int i = 0; i < m_nLinks; ++i) {
    if (::PtInRect(&m_rcLinks[i], pt)) return i;
  }
  return -1;
}

void CTextUI::DoEvent(TEventUI& event) {
  if (ForwardMouseWhileDisabled(event)) return;
  switch (event.Type) {
    case UIEVENT_SETCURSOR:
      if (LinkAt(event.ptMouse) >= 0) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return;
      }
      break;
    case UIEVENT_KEYDOWN:
      if (TakesLinkKey(event.chKey)) {
        // A handler may free this control; then the remaining links are
        // not announced.
        CControlAliveGuard alive(this);
        for (int i = 0; alive.IsAlive() && i < m_nLinks && m_pManager != nullptr; ++i) {
          // A link drawn over several lines is one link: its pieces follow
          // each other with one target, and it is followed once.
          if (i > 0 && m_sLinks[i] == m_sLinks[i - 1].GetData()) continue;
          m_pManager->SendNotify(this, L"link", i, 0);
        }
        return;
      }
      break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (IsEnabled() && LinkAt(event.ptMouse) >= 0) {
        Invalidate();
        return;
      }
      break;
    case UIEVENT_BUTTONUP:
      if (IsEnabled()) {
        const int link = LinkAt(event.ptMouse);
        if (link >= 0) {
          if (m_pManager != nullptr) m_pManager->SendNotify(this, L"link", link, 0);
          return;
        }
      }
      break;
    case UIEVENT_CONTEXTMENU:
      return;
    case UIEVENT_MOUSEMOVE:
      if (IsEnabled() && m_nLinks > 0) {
        const int link = LinkAt(event.ptMouse);
        if (link != m_nHoverLink) {
          m_nHoverLink = link;
          Invalidate();
          return;
        }
      }
      break;
    case UIEVENT_MOUSELEAVE:
      if (IsEnabled() && m_nLinks > 0 && m_nHoverLink != -1) {
        m_nHoverLink = -1;
        Invalidate();
      }
      break;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

void CTextUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"estimatebyfixedsize") == 0) {
    SetEstimateSizeFlag(wcscmp(value, L"true") == 0);
  } else {
    CLabelUI::SetAttribute(name, value);
  }
}

SIZE CTextUI::EstimateSize(SIZE szAvailable, bool pixels) {
  if (m_pManager == nullptr) return CLabelUI::EstimateSize(szAvailable, pixels);
  const SIZE available = ToPixels(szAvailable, pixels);
  int width = available.cx > m_cxyFixed.cx ? available.cx : m_cxyFixed.cx;
  if (m_bEstimateByFixedSize && m_cxyFixed.cx > 0) width = m_cxyFixed.cx;
  const RECT room = {m_rcTextPadding.left, 0, width - m_rcTextPadding.right, 9999};
  const SIZE text = CalcTextSize(room);
  SIZE size = {text.cx + m_rcTextPadding.left + m_rcTextPadding.right,
               text.cy + m_rcTextPadding.top + m_rcTextPadding.bottom};
  if (m_cxyFixed.cy != 0) size.cy = m_cxyFixed.cy;
  return ToLogical(size, pixels);
}

void CTextUI::PaintText(HDC hDC) {
  if (m_sText.IsEmpty()) {
    m_nLinks = 0;
    return;
  }
  if (m_pManager == nullptr) return;
  DWORD color = 0;
  DWORD disabledColor = 0;
  ResolveTextColors(color, disabledColor);
  m_nLinks = 0;
  RECT rc = GetTextRect();
  const DWORD textColor = IsEnabled() ? color : disabledColor;
  if (m_bShowHtml) {
    int links = kMaxLinks;
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, m_sText.GetData(), textColor, m_rcLinks, m_sLinks, links,
                                m_uTextStyle, this);
    m_nLinks = links;
  } else {
    CRenderEngine::DrawTextW(hDC, m_pManager, rc, m_sText.GetData(), textColor, m_iFont, m_uTextStyle, true,
                             m_bSmartValign, this);
  }
}

void CTextUI::PaintBorder(HDC hDC) {
  CLabelUI::PaintBorder(hDC);
  if (!IsFocused() || !IsEnabled()) return;
  for (int i = 0; i < m_nLinks; ++i) PaintDefaultFocusFrame(hDC, &m_rcLinks[i]);
}

CAccProxyObject* CTextUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccLinkProxy>();
}

}  // namespace DuiLib
