/*
 * Fits DuiLib controls to their contents. Widths are added up recursively through nested
 * containers, labels that outgrow their space are wrapped, and containers then take the size that
 * results. For heights the order matters: wrapping sets a label's fixed height, the inner
 * container sums those heights, and the outer one sums the inner's result. The width and height
 * sums leave out hidden and floating children, and nothing is remembered between calls.
 */
#include "meetplanner/windows/dui_lib_utils.h"

#include <algorithm>

#include "duilib/controls/label_ui.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace {

// Accepts null, so the result of GetItemAt can go straight in. A floating control is placed apart
// from its siblings and takes no room among them.
bool Counts(DuiLib::CControlUI* control) {
  return control != nullptr && control->IsVisible() && !control->IsFloat();
}

int Horizontal(const RECT& rc) {
  return rc.left + rc.right;
}

int Vertical(const RECT& rc) {
  return rc.top + rc.bottom;
}

}  // namespace

// The vertical layout has to be tested first: it is a container too, and the second test would add
// its children up instead of taking the widest. Containers add their own padding in the functions
// called here; a plain control gets it below, so minimum 40, fixed 0 and padding 5 + 5 make 50.
// The child must not be null.
int CDuiLibUtils::ChildWidth(DuiLib::CControlUI* child) {
  if (auto* vertical = dynamic_cast<DuiLib::CVerticalLayoutUI*>(child))
    return GetVerticalLayoutWidth(vertical);
  if (auto* container = dynamic_cast<DuiLib::CContainerUI*>(child)) return GetContainerWidth(container);
  return std::max(child->GetMinWidth(), child->GetFixedWidth()) + Horizontal(child->GetPadding());
}

// Stacked children share the same width, so the widest one decides. A hidden or empty layout gives
// 0, without its padding.
int CDuiLibUtils::GetVerticalLayoutWidth(DuiLib::CContainerUI* layout) {
  if (!Counts(layout) || layout->GetCount() <= 0) return 0;
  int widest = 0;
  for (int i = 0; i < layout->GetCount(); ++i) {
    DuiLib::CControlUI* child = layout->GetItemAt(i);
    if (Counts(child)) widest = std::max(widest, ChildWidth(child));
  }
  int width = widest + Horizontal(layout->GetPadding());
  DuiLib::CScrollBarUI* bar = layout->GetVerticalScrollBar();
  if (bar != nullptr && bar->IsVisible()) width += bar->GetFixedWidth();
  return width;
}

// Children stand side by side here, so their widths add up: 30 and 50 with container padding 4 + 4
// give 88.
int CDuiLibUtils::GetContainerWidth(DuiLib::CContainerUI* container) {
  if (!Counts(container) || container->GetCount() <= 0) return 0;
  int sum = 0;
  for (int i = 0; i < container->GetCount(); ++i) {
    DuiLib::CControlUI* child = container->GetItemAt(i);
    if (Counts(child)) sum += ChildWidth(child);
  }
  return sum + Horizontal(container->GetPadding());
}

void CDuiLibUtils::WrapLabelToWidth(DuiLib::CLabelUI* label, DuiLib::CPaintManagerUI* manager, int left,
                                    int top, int right, int bottom) {
  if (label == nullptr || manager == nullptr) return;
  const DuiLib::CDuiString text = label->GetText();
  const UINT style = label->GetTextStyle();
  // The right edge lies far out so that the text is measured at its natural width. DT_CALCRECT
  // only fills in the rectangle and draws nothing.
  RECT measured = {0, 0, 99999, label->GetFixedHeight()};
  DuiLib::CRenderEngine::DrawTextW(manager->GetPaintDC(), manager, measured, text.GetData(),
                                   label->GetTextColor(), label->GetFont(), style | DT_CALCRECT, false, false,
                                   label);
  const RECT padding = label->GetPadding();
  const RECT textPadding = label->GetTextPadding();
  // Text 180 wide with padding 5 + 5 and text padding 2 + 2 needs 194: it stays as it is in a
  // space of 200 and is wrapped in one of 150.
  const int need = (measured.right - measured.left) + Horizontal(padding) + Horizontal(textPadding);
  if (need <= right - left) return;
  // DT_SINGLELINE has to go, as DrawText breaks no lines while it is set.
  const UINT wrapped = (style & ~static_cast<UINT>(DT_SINGLELINE)) | DT_WORDBREAK;
  label->SetTextStyle(wrapped);
  label->SetAutoWidth(false);
  label->SetFixedWidth(right - left - Horizontal(padding));
  // This is as wide as the text area of the width just set: a space of 150 gives a label of 140
  // and lines of 136. The measuring call keeps that width and moves the bottom to fit the lines.
  RECT lines = {left + padding.left + textPadding.left, top + padding.top + textPadding.top,
                right - padding.right - textPadding.right, bottom - padding.bottom - textPadding.bottom};
  DuiLib::CRenderEngine::DrawTextW(manager->GetPaintDC(), manager, lines, text.GetData(),
                                   label->GetTextColor(), label->GetFont(), wrapped | DT_CALCRECT, false,
                                   false, label);
  // The label's outer padding is left out because FitHeightToChildren adds it.
  label->SetFixedHeight((lines.bottom - lines.top) + Vertical(textPadding) + 2);
}

// Uses the container's current position, so it must have been laid out before; a tiny rectangle
// changes nothing. Only direct children are wrapped.
void CDuiLibUtils::WrapLabels(DuiLib::CContainerUI* container, DuiLib::CPaintManagerUI* manager) {
  if (container == nullptr || container->GetCount() <= 0) return;
  const RECT pos = container->GetPos();
  if (pos.right - pos.left < 10 || pos.bottom - pos.top < 5) return;
  for (int i = 0; i < container->GetCount(); ++i) {
    DuiLib::CControlUI* child = container->GetItemAt(i);
    auto* label = dynamic_cast<DuiLib::CLabelUI*>(child);
    if (label != nullptr && Counts(label))
      WrapLabelToWidth(label, manager, pos.left, pos.top, pos.right, pos.bottom);
  }
}

// An empty container gets height 0.
void CDuiLibUtils::FitHeightToChildren(DuiLib::CContainerUI* container) {
  if (container == nullptr) return;
  int sum = 0;
  for (int i = 0; i < container->GetCount(); ++i) {
    DuiLib::CControlUI* child = container->GetItemAt(i);
    if (Counts(child))
      sum += std::max(child->GetFixedHeight(), child->GetMinHeight()) + Vertical(child->GetPadding());
  }
  if (container->GetFixedHeight() != sum) container->SetFixedHeight(sum);
}

void CDuiLibUtils::FitNestedHeights(DuiLib::CContainerUI* outer, DuiLib::CContainerUI* inner,
                                    DuiLib::CPaintManagerUI* manager) {
  if (outer == nullptr || inner == nullptr || !outer->IsVisible() || !inner->IsVisible()) return;
  WrapLabels(inner, manager);
  FitHeightToChildren(inner);
  FitHeightToChildren(outer);
}

// Measures the given text in the label's font and style; the label's own text plays no part.
int CDuiLibUtils::GetLabelTextWidth(DuiLib::CLabelUI* label, DuiLib::CPaintManagerUI* manager,
                                    const Brm::CStringT<wchar_t>& text) {
  if (label == nullptr || manager == nullptr || text.IsEmpty()) return 0;
  const SIZE size = DuiLib::CRenderEngine::GetTextSize(manager->GetPaintDC(), manager, text.c_str(),
                                                       label->GetFont(), label->GetTextStyle(), false, label);
  return size.cx + Horizontal(label->GetPadding()) + Horizontal(label->GetTextPadding());
}

void CDuiLibUtils::FitWidthToText(DuiLib::CContainerUI* container, DuiLib::CPaintManagerUI* manager,
                                  const Brm::CStringT<wchar_t>& text) {
  if (container == nullptr || container->GetCount() <= 0) return;
  const RECT pos = container->GetPos();
  if (pos.right - pos.left < 10) return;
  int widest = 0;
  for (int i = 0; i < container->GetCount(); ++i) {
    auto* label = dynamic_cast<DuiLib::CLabelUI*>(container->GetItemAt(i));
    if (label == nullptr || !label->IsVisible() || label->GetName().IsEmpty()) continue;
    widest = std::max(widest, GetLabelTextWidth(label, manager, text));
  }
  // With a minimum of 100 and a maximum of 300, a need of 80 changes nothing, 180 sets 180 and 420
  // sets 300.
  if (widest <= container->GetMinWidth()) return;
  widest = std::min(widest, container->GetMaxWidth());
  if (container->GetFixedWidth() != widest) container->SetFixedWidth(widest);
}
