// CHorizontalLayoutUI: left-to-right placement; the children's heights and
// their vertical alignment.
#include "duilib/layouts/horizontal_layout_ui.h"

#include <cwchar>

#include "duilib/controls/label_ui.h"
#include "duilib/core/high_dpi.h"

namespace DuiLib {

namespace {

// SetLinearAttribute stores the index of the matching name as the alignment and GetAlign casts it
// to HL_ALIGN, so the order here has to follow the enum's values.
constexpr LPCWSTR kAlignNames[3] = {L"top", L"center", L"bottom"};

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
  SetAlignIndex(align);
}

HL_ALIGN CHorizontalLayoutUI::GetAlign() const {
  return static_cast<HL_ALIGN>(m_iAlign);
}

void CHorizontalLayoutUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (!SetLinearAttribute(name, value, L"sepwidth", L"valign", kAlignNames))
    CContainerUI::SetAttribute(name, value);
}

void CHorizontalLayoutUI::PlaceAcross(CControlUI* child, const RECT& padding, const RECT& inner,
                                      SIZE /*available*/, SIZE /*scroll*/, RECT& childRect) {
  int height = inner.bottom - inner.top;
  int childHeight = child->GetFixedHeight(true);
  // A fixed height of 0 means fill: with inner 100 high and paddings of 10 and 10 the child gets
  // 80. Paddings larger than inner make this negative, hence the next check.
  if (childHeight == 0) childHeight = height - padding.top - padding.bottom;
  if (childHeight < 0) childHeight = 0;
  childHeight = ClampLength(childHeight, child->GetMinHeight(true), child->GetMaxHeight(true));

  int top = inner.top + padding.top;
  if (GetAlign() == HL_ALIGN_BOTTOM) {
    top = inner.bottom - padding.bottom - childHeight;
  } else if (GetAlign() == HL_ALIGN_CENTER) {
    // Centres in the space left between the paddings: inner 0 to 100, paddings 10 and 20 and a
    // child 30 high give 10 + (100 - 10 - 20 - 30) / 2 = 30, so it spans 30 to 60.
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
      // Summed in logical units, since the single conversion at the end would otherwise scale a
      // nested width twice. The nested call has already added its own padding.
      total += nested->GetAllSubFixedWidth(false);
      continue;
    }
    if (auto* label = static_cast<CLabelUI*>(child->GetInterface(L"Label"))) {
      // Runs before the fixed width is read below, so that the sum picks up what this call
      // changes.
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
