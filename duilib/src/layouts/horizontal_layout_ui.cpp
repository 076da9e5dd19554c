// CHorizontalLayoutUI: left-to-right placement; the children's heights and
// their vertical alignment.
#include "duilib/layouts/horizontal_layout_ui.h"

#include <cwchar>

#include "../core/attribute_values.h"
#include "duilib/controls/label_ui.h"
#include "duilib/core/high_dpi.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

int Clamp(int value, int minimum, int maximum) {
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  return value;
}

}  // namespace

LPCWSTR CHorizontalLayoutUI::GetClass() const {
  return L"HorizontalLayoutUI";
}

LPVOID CHorizontalLayoutUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"HorizontalLayout") == 0) return this;
  return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetSepWidth(int width) {
  m_iSepSize = width;
}
int CHorizontalLayoutUI::GetSepWidth() const {
  return m_iSepSize;
}

void CHorizontalLayoutUI::SetAlign(HL_ALIGN align) {
  if (m_align == align) return;
  m_align = align;
  NeedUpdate();
}

HL_ALIGN CHorizontalLayoutUI::GetAlign() const {
  return m_align;
}

void CHorizontalLayoutUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"sepwidth") == 0) {
    SetSepWidth(ReadInt(value));
  } else if (wcscmp(name, L"sepimm") == 0) {
    SetSepImmMode(ReadBool(value));
  } else if (wcscmp(name, L"valign") == 0) {
    if (wcscmp(value, L"top") == 0) SetAlign(HL_ALIGN_TOP);
    if (wcscmp(value, L"center") == 0) SetAlign(HL_ALIGN_CENTER);
    if (wcscmp(value, L"bottom") == 0) SetAlign(HL_ALIGN_BOTTOM);
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

void CHorizontalLayoutUI::PlaceAcross(CControlUI* child, const RECT& padding, const RECT& inner,
                                      SIZE /*available*/, SIZE /*scroll*/, RECT& childRect) {
  int height = inner.bottom - inner.top;
  int childHeight = child->GetFixedHeight(true);
  if (childHeight == 0) childHeight = height - padding.top - padding.bottom;
  if (childHeight < 0) childHeight = 0;
  childHeight = Clamp(childHeight, child->GetMinHeight(true), child->GetMaxHeight(true));

  int top = inner.top + padding.top;
  if (m_align == HL_ALIGN_BOTTOM) {
    top = inner.bottom - padding.bottom - childHeight;
  } else if (m_align == HL_ALIGN_CENTER) {
    top = inner.top + padding.top + (height - padding.top - padding.bottom - childHeight) / 2;
  }
  childRect.top = top;
  childRect.bottom = top + childHeight;
}

int CHorizontalLayoutUI::GetAllSubFixedWidth(bool pixels) {
  if (!IsVisible() || IsFloat()) return 0;
  RECT inset = GetInset(false);
  RECT padding = GetPadding(false);
  int total = inset.left + inset.right + padding.left + padding.right;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = static_cast<CControlUI*>(m_items[i]);
    if (!child->IsVisible() || child->IsFloat()) continue;
    auto* nested = static_cast<CHorizontalLayoutUI*>(child->GetInterface(L"HorizontalLayout"));
    if (nested != nullptr) {
      total += nested->GetAllSubFixedWidth(false);
      continue;
    }
    if (auto* label = static_cast<CLabelUI*>(child->GetInterface(L"Label"))) {
      if (label->GetAutoWidth()) label->ApplyAutoWidth();
    }
    int fixed = child->GetFixedWidth(false);
    int minimum = child->GetMinWidth(false);
    RECT childPadding = child->GetPadding(false);
    total += (fixed > minimum ? fixed : minimum) + childPadding.left + childPadding.right;
  }
  return pixels ? CHighDpi::ToPixel(total, static_cast<IScalable*>(nullptr)) : total;
}

}  // namespace DuiLib
