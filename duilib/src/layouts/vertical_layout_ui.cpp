// CVerticalLayoutUI: top-to-bottom placement; the children's widths and
// their horizontal alignment, which follows the horizontal scroll bar.
#include "duilib/layouts/vertical_layout_ui.h"

#include <cwchar>

#include "../core/attribute_values.h"
#include "duilib/layouts/scroll_bar_ui.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

int Clamp(int value, int minimum, int maximum) {
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  return value;
}

}  // namespace

LPCWSTR CVerticalLayoutUI::GetClass() const {
  return L"VerticalLayoutUI";
}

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
  if (m_align == align) return;
  m_align = align;
  NeedUpdate();
}

VL_ALIGN CVerticalLayoutUI::GetAlign() const {
  return m_align;
}

void CVerticalLayoutUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"sepheight") == 0) {
    SetSepHeight(ReadInt(value));
  } else if (wcscmp(name, L"sepimm") == 0) {
    SetSepImmMode(ReadBool(value));
  } else if (wcscmp(name, L"align") == 0) {
    if (wcscmp(value, L"left") == 0) SetAlign(VL_ALIGN_LEFT);
    if (wcscmp(value, L"center") == 0) SetAlign(VL_ALIGN_CENTER);
    if (wcscmp(value, L"right") == 0) SetAlign(VL_ALIGN_RIGHT);
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

void CVerticalLayoutUI::PlaceAcross(CControlUI* child, const RECT& padding, const RECT& inner, SIZE available,
                                    SIZE scroll, RECT& childRect) {
  int width = child->GetFixedWidth(true);
  if (width == 0) width = available.cx - padding.left - padding.right;
  if (width < 0) width = 0;
  width = Clamp(width, child->GetMinWidth(true), child->GetMaxWidth(true));

  int left = inner.left - scroll.cx + padding.left;
  if (m_align == VL_ALIGN_RIGHT) {
    int right = inner.right;
    CScrollBarUI* hbar = m_pHorizontalScrollBar;
    if (hbar != nullptr && hbar->IsVisible()) right += hbar->GetScrollRange(true) - hbar->GetScrollPos(true);
    left = right - padding.right - width;
  } else if (m_align == VL_ALIGN_CENTER) {
    left = inner.left + padding.left + (available.cx - padding.left - padding.right - width) / 2 - scroll.cx;
  }
  childRect.left = left;
  childRect.right = left + width;
}

}  // namespace DuiLib
