// CVerticalLayoutUI: stacks its children top to bottom; with a separator
// height it is also a splitter whose band along the top or bottom edge
// drags the layout's own height.
#pragma once

#include <windows.h>

#include "duilib/container_ui.h"

namespace DuiLib {

enum VL_ALIGN { VL_ALIGN_LEFT = 0, VL_ALIGN_CENTER = 1, VL_ALIGN_RIGHT = 2 };

class CVerticalLayoutUI : public CContainerUI {
 public:
  CVerticalLayoutUI() = default;
  ~CVerticalLayoutUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;

  void SetSepHeight(int height);
  int GetSepHeight() const;
  void SetSepImmMode(bool immediately);
  bool IsSepImmMode() const;
  void SetAlign(VL_ALIGN align);
  VL_ALIGN GetAlign() const;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void DoEvent(TEventUI& event) override;

  void SetPos(RECT rc, bool pixels = false) override;
  void DoPostPaint(HDC hDC, const RECT& rcPaint) override;

  // The separator band, of the new rectangle while it is being dragged.
  RECT GetThumbRect(bool useNew = false) const;

 protected:
  int m_iSepHeight = 0;
  UINT m_uButtonState = 0;
  POINT m_ptLastMouse = {0, 0};
  RECT m_rcNewPos = {0, 0, 0, 0};
  bool m_bImmMode = false;
  VL_ALIGN m_align = VL_ALIGN_LEFT;
};

}  // namespace DuiLib
