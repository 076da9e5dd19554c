/*
 * Measures how wide controls must be for their texts to show whole. NeededWidth walks down a
 * control tree and adds widths up through rows and columns, with TextWidth measuring the plain
 * texts. RoomInRow works from the other end: it starts from a client width and takes off what
 * SidesBetween finds on the way up and what the neighbours need. Nothing is stored, so a call sees
 * the controls as they are at that moment.
 */
#include "needed_width.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "duilib/controls/control_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/window/paint_manager_ui.h"

int NeededWidth(DuiLib::CControlUI* control, DuiLib::CPaintManagerUI* manager, bool inRow) {
  if (control == nullptr || !control->IsVisible() || control->IsFloat()) return 0;
  int width = 0;
  const std::wstring kind = control->GetClass();
  if (kind == L"VerticalLayoutUI" || kind == L"HorizontalLayoutUI" || kind == L"GroupBoxUI") {
    auto* box = static_cast<DuiLib::CContainerUI*>(control->GetInterface(L"Container"));
    const bool row = kind == L"HorizontalLayoutUI";
    int shown = 0;
    for (int i = 0; box != nullptr && i < box->GetCount(); ++i) {
      DuiLib::CControlUI* child = box->GetItemAt(i);
      // A skipped child must stay out of `shown` as well, or it would add a gap below.
      if (child == nullptr || !child->IsVisible() || child->IsFloat()) continue;
      const int need = NeededWidth(child, manager, row);
      width = row ? width + need : std::max(width, need);
      ++shown;
    }
    if (box != nullptr) {
      // Gaps lie between shown children only. A row of two children needing 100 and 60, with a
      // child padding of 8 and insets of 10 on both sides, comes to 100 + 60 + 8 + 20 = 188.
      if (row && shown > 1) width += (shown - 1) * box->GetChildPadding(true);
      const RECT inset = box->GetInset(true);
      width += inset.left + inset.right;
    }
    width = std::max({width, control->GetFixedWidth(true), control->GetMinWidth(true)});
  } else if (const int estimated = inRow ? control->EstimateSize(SIZE{99999, 9999}, true).cx : 0;
             estimated > 0) {
    // The fixed width plays no part here; only the minimum width can raise the estimate.
    width = std::max(estimated, control->GetMinWidth(true));
  } else {
    auto* label = static_cast<DuiLib::CLabelUI*>(control->GetInterface(L"Label"));
    const bool wraps = label != nullptr && (label->GetTextStyle() & DT_WORDBREAK) != 0;
    // A wrapping text or one in a fixed width leaves `width` at 0, so the fixed and minimum widths
    // below decide.
    if (control->GetFixedWidth(true) == 0 && !wraps) width = TextWidth(control, manager);
    width = std::max({width, control->GetFixedWidth(true), control->GetMinWidth(true)});
  }
  const RECT padding = control->GetPadding(true);
  return padding.left + width + padding.right;
}

int RoomInRow(DuiLib::CContainerUI* root, DuiLib::CContainerUI* row, DuiLib::CControlUI* control,
              DuiLib::CPaintManagerUI* manager, int clientWidth) {
  const int sides = SidesBetween(root, control);
  if (sides < 0) return 0;
  int others = 0, shown = 0;
  // Without a horizontal row the loop does not run and `shown` stays 0, which also keeps the gap
  // line below from touching a null `row`.
  const bool across = row != nullptr && row->GetInterface(L"HorizontalLayout") != nullptr;
  for (int i = 0; across && i < row->GetCount(); ++i) {
    DuiLib::CControlUI* child = row->GetItemAt(i);
    if (child == nullptr || !child->IsVisible() || child->IsFloat()) continue;
    // The control itself counts here though its width does not, because the gaps beside it are
    // lost to it too.
    ++shown;
    if (child != control) others += NeededWidth(child, manager, true);
  }
  if (shown > 1) others += (shown - 1) * row->GetChildPadding(true);
  const RECT padding = control->GetPadding(true);
  // With a client width of 600, sides of 40, neighbours and gaps of 220 and paddings of 5 and 5,
  // 330 is left. The result turns negative when the others need more than there is.
  return clientWidth - sides - others - padding.left - padding.right;
}

int TextWidth(DuiLib::CControlUI* control, DuiLib::CPaintManagerUI* manager) {
  return control != nullptr ? TextWidth(control, manager, control->GetText().GetData()) : 0;
}

int TextWidth(DuiLib::CControlUI* control, DuiLib::CPaintManagerUI* manager, const std::wstring& text) {
  auto* label =
      control != nullptr ? static_cast<DuiLib::CLabelUI*>(control->GetInterface(L"Label")) : nullptr;
  if (label == nullptr || label->IsShowHtml() || text.empty()) return 0;
  const RECT room = {0, 0, 99999, 9999};
  const SIZE size =
      DuiLib::CRenderEngine::NewGetTextSize(manager->GetPaintDC(), manager, text.c_str(),
                                            label->GetAutoWidthFont(), 0, DT_SINGLELINE, room, true, manager);
  const RECT padding = label->GetTextPadding(true);
  return padding.left + size.cx + padding.right;
}

int SidesBetween(DuiLib::CControlUI* outer, DuiLib::CControlUI* inner, bool down) {
  if (outer == nullptr || inner == nullptr || inner == outer) return -1;
  const auto sum = [down](const RECT& sides) {
    return down ? sides.top + sides.bottom : sides.left + sides.right;
  };
  int sides = 0;
  for (DuiLib::CControlUI* box = inner->GetParent(); box != nullptr; box = box->GetParent()) {
    if (auto* container = static_cast<DuiLib::CContainerUI*>(box->GetInterface(L"Container")))
      sides += sum(container->GetInset(true));
    // Tested between the inset and the padding: the inset of `outer` narrows what is inside it,
    // its padding lies outside.
    if (box == outer) return sides;
    sides += sum(box->GetPadding(true));
  }
  return -1;
}
