// CHorizontalLayoutUI: places its children left to right; with a separator
// width it is also a splitter whose band along the left or right edge drags
// the layout's own width.
#pragma once

#include <windows.h>

#include "duilib/layouts/linear_layout_ui.h"

namespace DuiLib {

enum HL_ALIGN { HL_ALIGN_TOP = 0, HL_ALIGN_CENTER = 1, HL_ALIGN_BOTTOM = 2 };

class CHorizontalLayoutUI : public CLinearLayoutUI {
 public:
  CHorizontalLayoutUI() : CLinearLayoutUI(false) {}
  ~CHorizontalLayoutUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;

  void SetSepWidth(int width);
  int GetSepWidth() const;
  void SetAlign(HL_ALIGN align);
  HL_ALIGN GetAlign() const;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;

  // The width the layout needs for its fixed-width children, logical units
  // unless `pixels`.
  int GetAllSubFixedWidth(bool pixels = false);

 protected:
  void PlaceAcross(CControlUI* child, const RECT& padding, const RECT& inner, SIZE available, SIZE scroll,
                   RECT& childRect) override;
};

}  // namespace DuiLib
