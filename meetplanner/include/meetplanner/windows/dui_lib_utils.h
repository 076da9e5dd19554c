// CDuiLibUtils: fits toolkit layouts to their content. Stateless: callers
// make one on the stack around a call. Sizes are those of the toolkit's
// getters with their pixels flag false (logical units). A child counts when
// it is visible and not floating. Null controls do nothing and give 0.
#pragma once

#include "brm/text/cstring.h"

namespace DuiLib {
class CContainerUI;
class CControlUI;
class CLabelUI;
class CPaintManagerUI;
}  // namespace DuiLib

class CDuiLibUtils {
 public:
  CDuiLibUtils() = default;
  virtual ~CDuiLibUtils() = default;

  // The width a vertical layout needs: its widest counting child (nested
  // layouts measured alike), its own paddings and a visible vertical
  // scroll bar.
  int GetVerticalLayoutWidth(DuiLib::CContainerUI* layout);
  // The width any other container needs: its counting children side by
  // side, and its own paddings.
  int GetContainerWidth(DuiLib::CContainerUI* container);
  // When the label's single-line text does not fit the span right - left,
  // the label becomes word-wrapped, that wide (less its paddings) and as
  // high as its wrapped text.
  void WrapLabelToWidth(DuiLib::CLabelUI* label, DuiLib::CPaintManagerUI* manager, int left, int top,
                        int right, int bottom);
  // WrapLabelToWidth for each counting label child, over the container's
  // position; nothing while the container is narrower than 10 or lower
  // than 5.
  void WrapLabels(DuiLib::CContainerUI* container, DuiLib::CPaintManagerUI* manager);
  // The container's fixed height becomes what its counting children need.
  void FitHeightToChildren(DuiLib::CContainerUI* container);
  // When both are visible: the inner's labels wrapped, then the inner's and
  // the outer's heights fitted.
  void FitNestedHeights(DuiLib::CContainerUI* outer, DuiLib::CContainerUI* inner,
                        DuiLib::CPaintManagerUI* manager);
  // The width the label needs to show `text` on one line, paddings
  // included; 0 for an empty text.
  int GetLabelTextWidth(DuiLib::CLabelUI* label, DuiLib::CPaintManagerUI* manager,
                        const Brm::CStringT<wchar_t>& text);
  // Widens the container (up to its maximum width) to the widest
  // GetLabelTextWidth of `text` in its visible named labels, when that
  // exceeds its minimum width.
  void FitWidthToText(DuiLib::CContainerUI* container, DuiLib::CPaintManagerUI* manager,
                      const Brm::CStringT<wchar_t>& text);

 private:
  int ChildWidth(DuiLib::CControlUI* child);
};
