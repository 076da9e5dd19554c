// CVerticalLayoutUI: stacks its children top to bottom; with a separator
// height it is also a splitter whose band along the top or bottom edge
// drags the layout's own height.
#pragma once

#include <windows.h>

#include "duilib/layouts/linear_layout_ui.h"

namespace DuiLib {

enum VL_ALIGN { VL_ALIGN_LEFT = 0, VL_ALIGN_CENTER = 1, VL_ALIGN_RIGHT = 2 };

class CVerticalLayoutUI : public CLinearLayoutUI {
 public:
  CVerticalLayoutUI() : CLinearLayoutUI(true) {}
  ~CVerticalLayoutUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;

  void SetSepHeight(int height);
  int GetSepHeight() const;
  void SetAlign(VL_ALIGN align);
  VL_ALIGN GetAlign() const;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;

 protected:
  void PlaceAcross(CControlUI* child, const RECT& padding, const RECT& inner, SIZE available, SIZE scroll,
                   RECT& childRect) override;
};

}  // namespace DuiLib
