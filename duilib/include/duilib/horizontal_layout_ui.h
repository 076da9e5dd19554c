// CHorizontalLayoutUI: places its children left to right; with a separator
// width it is also a splitter whose band along the left or right edge drags
// the layout's own width.
#pragma once

#include <windows.h>

#include "duilib/container_ui.h"

namespace DuiLib {

enum HL_ALIGN { HL_ALIGN_TOP = 0, HL_ALIGN_CENTER = 1, HL_ALIGN_BOTTOM = 2 };

class CHorizontalLayoutUI : public CContainerUI {
 public:
  CHorizontalLayoutUI() = default;
  ~CHorizontalLayoutUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;

  void SetSepWidth(int width);
  int GetSepWidth() const;
  void SetSepImmMode(bool immediately);
  bool IsSepImmMode() const;
  void SetAlign(HL_ALIGN align);
  HL_ALIGN GetAlign() const;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void DoEvent(TEventUI& event) override;

  void SetPos(RECT rc, bool pixels = false) override;
  void DoPostPaint(HDC hDC, const RECT& rcPaint) override;

  RECT GetThumbRect(bool useNew = false) const;
  // The width the layout needs for its fixed-width children, logical units
  // unless `pixels`.
  int GetAllSubFixedWidth(bool pixels = false);

 protected:
  int m_iSepWidth = 0;
  UINT m_uButtonState = 0;
  POINT m_ptLastMouse = {0, 0};
  RECT m_rcNewPos = {0, 0, 0, 0};
  bool m_bImmMode = false;
  HL_ALIGN m_align = HL_ALIGN_TOP;
};

}  // namespace DuiLib
