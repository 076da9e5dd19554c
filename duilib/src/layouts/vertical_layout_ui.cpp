// CVerticalLayoutUI: top-to-bottom placement; the children's widths and
// their horizontal alignment, which follows the horizontal scroll bar.
#include "duilib/layouts/vertical_layout_ui.h"

#include <cwchar>

#include "duilib/layouts/scroll_bar_ui.h"

namespace DuiLib {

namespace {

constexpr LPCWSTR kAlignNames[3] = {L"left", L"center", L"right"};

}  // namespace

LPCWSTR CVerticalLayoutUI::GetClass() const {
  return L"VerticalLayoutUI";
}

// The result is an untyped pointer, so a caller asking for this name must cast it back to
// CVerticalLayoutUI. A null name goes on to the base class.
LPVOID CVerticalLayoutUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"VerticalLayout") == 0) return this;
  return CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::SetSepHeight(int height) {
  m_iSepSize = height;
}
int CVerticalLayoutUI::GetSepHeight() const {
  return m_iSepSize;
}

void CVerticalLayoutUI::SetAlign(VL_ALIGN align) {
  SetAlignIndex(align);
}

VL_ALIGN CVerticalLayoutUI::GetAlign() const {
  return static_cast<VL_ALIGN>(m_iAlign);
}

void CVerticalLayoutUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  // SetLinearAttribute gets the first look, with this class's own attribute names; what it does
  // not take falls through to the container.
  if (!SetLinearAttribute(name, value, L"sepheight", L"align", kAlignNames))
    CContainerUI::SetAttribute(name, value);
}

void CVerticalLayoutUI::PlaceAcross(CControlUI* child, const RECT& padding, const RECT& inner, SIZE available,
                                    SIZE scroll, RECT& childRect) {
  int width = child->GetFixedWidth(true);
  // A fixed width of 0 means fill: 200 available with paddings of 10 and 10 gives 180, before the
  // minimum and maximum apply.
  if (width == 0) width = available.cx - padding.left - padding.right;
  if (width < 0) width = 0;
  width = ClampLength(width, child->GetMinWidth(true), child->GetMaxWidth(true));

  int left = inner.left - scroll.cx + padding.left;
  if (GetAlign() == VL_ALIGN_RIGHT) {
    int right = inner.right;
    CScrollBarUI* hbar = m_pHorizontalScrollBar;
    // Measured from the end of the scrolled content: inner.right 200, range 100 and position 30
    // give 270.
    if (hbar != nullptr && hbar->IsVisible()) right += hbar->GetScrollRange(true) - hbar->GetScrollPos(true);
    left = right - padding.right - width;
  } else if (GetAlign() == VL_ALIGN_CENTER) {
    // The leftover space is halved: 200 available, paddings of 10 and a width of 100 leave 80, so
    // the child starts 50 past inner.left, less the scroll offset.
    left = inner.left + padding.left + (available.cx - padding.left - padding.right - width) / 2 - scroll.cx;
  }
  childRect.left = left;
  childRect.right = left + width;
}

}  // namespace DuiLib
