// The list header and its items: captions, state images, "headerclick"
// and resizing a column by dragging its separator.
#include "duilib/controls/list_header_ui.h"

#include <cstdio>
#include <cwchar>

#include "../core/attribute_values.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/drawing/res_manager.h"
#include "duilib/window/paint_manager_ui.h"
#include "list_item_paint.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

constexpr UINT kFocused = 0x01;
constexpr UINT kHot = 0x08;
constexpr UINT kPushed = 0x10;
constexpr UINT kCaptured = 0x40;
// How far the separator's grip reaches into the item.
constexpr int kSepGrip = 4;

// Changes the one flag in place and leaves the other bits as they were.
void SetFlag(UINT& style, UINT flag, bool on) {
  style = on ? (style | flag) : (style & ~flag);
}

}  // namespace

// Header -----------------------------------------------------------------------------

LPCWSTR CListHeaderUI::GetClass() const {
  return L"ListHeaderUI";
}

LPVOID CListHeaderUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"ListHeader") == 0) return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

// The width is the sum of the items, so columns of 80, 100 and 120 give 300; CListBodyUI::SetPos
// uses it as the width of the rows. A fixed width on the header itself is ignored, a fixed height
// is respected.
SIZE CListHeaderUI::EstimateSize(SIZE szAvailable, bool pixels) {
  SIZE size = {0, m_cxyFixed.cy};
  if (size.cy == 0 && m_pManager != nullptr) {
    for (int i = 0; i < m_items.GetSize(); ++i) {
      const int height = static_cast<CControlUI*>(m_items[i])->EstimateSize(szAvailable, true).cy;
      if (height > size.cy) size.cy = height;
    }
    // Keeps a header with no items, or with very low ones, tall enough for a line of text: at 100%
    // scaling a font height of 16 gives at least 22.
    const int minimum = m_pManager->GetDefaultFontHeight() + CHighDpi::ToPixel(6, this);
    if (size.cy < minimum) size.cy = minimum;
  }
  for (int i = 0; i < m_items.GetSize(); ++i) {
    size.cx += static_cast<CControlUI*>(m_items[i])->EstimateSize(szAvailable, true).cx;
  }
  return ToLogical(size, pixels);
}

// Header item ------------------------------------------------------------------------

CListHeaderItemUI::CListHeaderItemUI() {
  SetTextPadding(RECT{2, 0, 2, 0});
  SetMinWidth(16);
}

LPCWSTR CListHeaderItemUI::GetClass() const {
  return L"ListHeaderItemUI";
}

LPVOID CListHeaderItemUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"ListHeaderItem") == 0) return this;
  return CControlUI::GetInterface(name);
}

UINT CListHeaderItemUI::GetControlFlags() const {
  // The condition covers both tests before the choice is made: a disabled item, or one without a
  // separator, asks for no cursor events.
  return IsEnabled() && m_iSepWidth != 0 ? UIFLAG_SETCURSOR : 0;
}

void CListHeaderItemUI::SetEnabled(bool enable) {
  CControlUI::SetEnabled(enable);
  // Clears the pushed, hot and captured bits together, so that disabling an item in the middle of
  // a drag also ends the drag.
  if (!IsEnabled()) m_uButtonState = 0;
}

void CListHeaderItemUI::SetDragable(bool dragable) {
  m_bDragable = dragable;
  // A drag in progress stops at once; later moves find the captured bit gone.
  if (!m_bDragable) m_uButtonState &= ~kCaptured;
}

void CListHeaderItemUI::SetTextStyle(UINT style) {
  m_uTextStyle = style;
  Invalidate();
}

void CListHeaderItemUI::SetGlobalFont(LPCWSTR name) {
  m_iFont = CResManager::GetFontIndex(name);
}

void CListHeaderItemUI::SetShowHtml(bool showHtml) {
  if (m_bShowHtml == showHtml) return;
  m_bShowHtml = showHtml;
  Invalidate();
}

RECT CListHeaderItemUI::GetTextPadding(bool pixels) {
  return ToLogical(m_rcTextPadding, pixels);
}

void CListHeaderItemUI::SetTextPadding(RECT rc, bool pixels) {
  // The padding is stored in pixels, so the new value is converted before it is compared.
  const RECT padding = ToPixels(rc, pixels);
  if (::EqualRect(&padding, &m_rcTextPadding)) return;
  m_rcTextPadding = padding;
  Invalidate();
}

void CListHeaderItemUI::SetNormalImage(LPCWSTR image) {
  m_sNormalImage = image;
  Invalidate();
}
void CListHeaderItemUI::SetHotImage(LPCWSTR image) {
  m_sHotImage = image;
  Invalidate();
}
void CListHeaderItemUI::SetPushedImage(LPCWSTR image) {
  m_sPushedImage = image;
  Invalidate();
}
void CListHeaderItemUI::SetFocusedImage(LPCWSTR image) {
  m_sFocusedImage = image;
  Invalidate();
}
void CListHeaderItemUI::SetSepImage(LPCWSTR image) {
  m_sSepImage = image;
  Invalidate();
}

void CListHeaderItemUI::ReLayout(UINT oldDpi, UINT newDpi) {
  CControlUI::ReLayout(oldDpi, newDpi);
  // The stored pixels have to follow the DPI: going from 96 to 144 turns a padding of 2 into 3.
  m_rcTextPadding = CHighDpi::ConvertPixel(m_rcTextPadding, oldDpi, newDpi);
}

// The sign of the separator width picks the edge. For an item from 100 to 200, a width of 4 gives
// 196 to 200 at the right, and -4 gives 100 to 104 at the left.
RECT CListHeaderItemUI::GetThumbRect() const {
  if (m_iSepWidth >= 0)
    return RECT{m_rcItem.right - m_iSepWidth, m_rcItem.top, m_rcItem.right, m_rcItem.bottom};
  return RECT{m_rcItem.left, m_rcItem.top, m_rcItem.left - m_iSepWidth, m_rcItem.bottom};
}

// The area that reacts to the mouse is wider than the drawn separator and grows into the item: 196
// to 200 becomes 192 to 200, and 100 to 104 becomes 100 to 108.
RECT CListHeaderItemUI::GetSepZone() const {
  RECT zone = GetThumbRect();
  if (m_iSepWidth >= 0) {
    zone.left -= kSepGrip;
  } else {
    zone.right += kSepGrip;
  }
  return zone;
}

// A press starts either a drag, marked by the captured bit, or a click, marked by the pushed bit.
// Moves and the release then act on whichever bit is set. With the mouse disabled, the parent
// handles mouse events instead.
void CListHeaderItemUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type >= UIEVENT__MOUSEBEGIN && event.Type <= UIEVENT__MOUSEEND) {
    if (m_pParent != nullptr) {
      m_pParent->DoEvent(event);
    } else {
      CControlUI::DoEvent(event);
    }
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
      Invalidate();
      break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK: {
      if (!IsEnabled()) return;
      const RECT zone = GetSepZone();
      // The separator is tested before the click, so a press on it sends no "headerclick", even
      // when dragging is switched off. A double click is treated like a press.
      if (m_iSepWidth != 0 && ::PtInRect(&zone, event.ptMouse)) {
        if (m_bDragable) {
          m_uButtonState |= kCaptured;
          m_ptLastMouse = event.ptMouse;
        }
        return;
      }
      m_uButtonState |= kPushed;
      // The handler may free the item: nothing of it is touched afterwards
      // but through the manager's repaint of the old rectangle.
      RECT rc = m_rcItem;
      CPaintManagerUI* manager = m_pManager;
      if (manager != nullptr) {
        manager->SendNotify(this, L"headerclick");
        manager->Invalidate(rc);
      }
      return;
    }
    case UIEVENT_MOUSEMOVE: {
      if ((m_uButtonState & kCaptured) == 0) return;
      // From the width the last step gave, not from the item's rectangle:
      // several moves may come before the header is laid out again.
      const int base = m_cxyFixed.cx != 0 ? m_cxyFixed.cx : m_rcItem.right - m_rcItem.left;
      const int dx = event.ptMouse.x - m_ptLastMouse.x;
      // A separator at the right edge widens the item when moved right, one at the left edge
      // narrows it: from 100, a move of 5 gives 105 or 95.
      const int width = m_iSepWidth >= 0 ? base + dx : base - dx;
      // A refused step leaves the last mouse point as it was, so the edge does not run away from
      // the pointer. With a width of 20, a minimum of 16 and the last point at 20, a move to 10 is
      // refused, and a move back to 18 then gives 18.
      if (width > GetMinWidth(true)) {
        m_cxyFixed.cx = width;
        m_ptLastMouse = event.ptMouse;
        if (m_pParent != nullptr) m_pParent->NeedParentUpdate();
      }
      return;
    }
    case UIEVENT_BUTTONUP:
      // The captured bit is tested first. The end of a drag asks the parent for an update once
      // more, while the end of a click just needs a repaint of this item.
      if ((m_uButtonState & kCaptured) != 0) {
        m_uButtonState &= ~kCaptured;
        if (m_pParent != nullptr) m_pParent->NeedParentUpdate();
      } else if ((m_uButtonState & kPushed) != 0) {
        m_uButtonState &= ~kPushed;
        Invalidate();
      }
      return;
    case UIEVENT_SETCURSOR: {
      const RECT zone = GetSepZone();
      // The resize cursor appears over the same zone where a press would start a drag; elsewhere
      // the event goes on to the base class.
      if (IsEnabled() && m_bDragable && m_iSepWidth != 0 && ::PtInRect(&zone, event.ptMouse)) {
        ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32644)));  // IDC_SIZEWE
        return;
      }
      break;
    }
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_uButtonState |= kHot;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSELEAVE:
      if (IsEnabled()) {
        m_uButtonState &= ~kHot;
        Invalidate();
      }
      return;
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

SIZE CListHeaderItemUI::EstimateSize(SIZE szAvailable, bool pixels) {
  // With a fixed height, or without a manager to supply the font, the base class decides.
  if (m_cxyFixed.cy != 0 || m_pManager == nullptr) return CControlUI::EstimateSize(szAvailable, pixels);
  const int fontHeight = m_pManager->GetDefaultFontHeight();
  // The default height leaves 14 logical pixels beyond the font: at 100% scaling a font height of
  // 16 gives 30.
  const SIZE size = {m_cxyFixed.cx, fontHeight + CHighDpi::ToPixel(14, this)};
  if (pixels) return size;
  // The 14 is already a logical value, so just the font height is converted back.
  return SIZE{CHighDpi::ToLogic(size.cx, this), CHighDpi::ToLogic(fontHeight, this) + 14};
}

// Takes the name by reference because a failed draw empties it. Later paints then skip the image
// instead of trying it again, and PaintStatusImage sees it as not set.
bool CListHeaderItemUI::DrawStateImage(HDC hDC, CDuiString& image, LPCWSTR modify) {
  if (image.IsEmpty()) return false;
  if (DrawImage(hDC, image.GetData(), modify)) return true;
  image.Empty();
  return false;
}

void CListHeaderItemUI::PaintStatusImage(HDC hDC) {
  // The focus bit is refreshed at paint time, since the focus events do no more than ask for a
  // repaint.
  SetFlag(m_uButtonState, kFocused, IsFocused());
  CDuiString* chosen = nullptr;
  // The first state that applies wins: pushed before hot, hot before focused.
  if ((m_uButtonState & kPushed) != 0) {
    chosen = &m_sPushedImage;
  } else if ((m_uButtonState & kHot) != 0) {
    chosen = &m_sHotImage;
  } else if ((m_uButtonState & kFocused) != 0) {
    chosen = &m_sFocusedImage;
  }
  if (chosen == nullptr) {
    DrawStateImage(hDC, m_sNormalImage);
  } else {
    // An unset state image falls back to the normal one, and the call after it then does nothing.
    // If the state image fails to draw, this pass shows neither; the next one finds the name empty
    // and uses the normal image.
    if (chosen->IsEmpty()) DrawStateImage(hDC, m_sNormalImage);
    DrawStateImage(hDC, *chosen);
  }
  if (m_sSepImage.IsEmpty()) return;
  // The image's destination is given relative to the item and in logical units. An item 100 wide
  // and 24 high with a separator of 4 gives 96,0,100,24 at 100% scaling, wherever the item stands
  // in the header.
  RECT thumb = GetThumbRect();
  ::OffsetRect(&thumb, -m_rcItem.left, -m_rcItem.top);
  thumb = ToLogical(thumb, false);
  wchar_t modify[96];
  std::swprintf(modify, sizeof(modify) / sizeof(modify[0]), L"dest='%ld,%ld,%ld,%ld'", thumb.left, thumb.top,
                thumb.right, thumb.bottom);
  m_sSepImageModify = modify;
  DrawStateImage(hDC, m_sSepImage, m_sSepImageModify.GetData());
}

void CListHeaderItemUI::PaintText(HDC hDC) {
  if (m_pManager == nullptr) return;
  // A colour of 0 counts as not set. The default is stored in the member on the first paint, so
  // later paints use that same value.
  if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
  if (m_sText.IsEmpty()) return;
  // The text area is the item less its padding; the separator's width is not taken off, so a
  // caption can reach under the separator unless the padding keeps it away.
  RECT rc = {m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
             m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
  if (m_bShowHtml) {
    int links = 0;
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, m_sText.GetData(), m_dwTextColor, nullptr, nullptr,
                                links, m_uTextStyle | DT_SINGLELINE, this);
  } else {
    CRenderEngine::DrawTextW(hDC, m_pManager, rc, m_sText.GetData(), m_dwTextColor, m_iFont,
                             m_uTextStyle | DT_SINGLELINE, true, false, this);
  }
}

// Names are compared exactly, including case; a name not listed here goes to the base class.
void CListHeaderItemUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"dragable") == 0) {
    SetDragable(ReadBool(value));
  } else if (wcscmp(name, L"sepwidth") == 0) {
    SetSepWidth(ReadInt(value));
  } else if (wcscmp(name, L"align") == 0) {
    list_item::ApplyAlign(m_uTextStyle, value);
  } else if (wcscmp(name, L"endellipsis") == 0) {
    // Switches the ellipsis bit alone, so the alignment set by "align" stays, in whichever order
    // the two attributes come.
    SetFlag(m_uTextStyle, DT_END_ELLIPSIS, ReadBool(value));
  } else if (wcscmp(name, L"font") == 0) {
    SetFont(ReadInt(value));
  } else if (wcscmp(name, L"global_font") == 0) {
    SetGlobalFont(value);
  } else if (wcscmp(name, L"textcolor") == 0) {
    SetTextColor(ReadColor(value));
  } else if (wcscmp(name, L"textpadding") == 0) {
    SetTextPadding(ReadRect(value));
  } else if (wcscmp(name, L"showhtml") == 0) {
    SetShowHtml(ReadBool(value));
  } else if (wcscmp(name, L"normalimage") == 0) {
    SetNormalImage(value);
  } else if (wcscmp(name, L"hotimage") == 0) {
    SetHotImage(value);
  } else if (wcscmp(name, L"pushedimage") == 0) {
    SetPushedImage(value);
  } else if (wcscmp(name, L"focusedimage") == 0) {
    SetFocusedImage(value);
  } else if (wcscmp(name, L"sepimage") == 0) {
    SetSepImage(value);
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

}  // namespace DuiLib
