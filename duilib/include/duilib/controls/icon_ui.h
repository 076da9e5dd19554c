// CIconUI: draws a Windows icon in its rectangle, aligned or stretched. The
// icon belongs to the caller; the control never destroys it.
#pragma once

#include "duilib/controls/control_ui.h"

namespace DuiLib {

class CIconUI : public CControlUI {
 public:
  ~CIconUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

  void SetIcon(HICON icon) { m_hIcon = icon; }

 private:
  HICON m_hIcon = nullptr;  // not owned
  int m_nVAlign = 3;        // 3 top, 1 centre, 4 bottom
  int m_nHAlign = 0;        // 0 left, 1 centre, 2 right
  bool m_bStretch = false;
};

}  // namespace DuiLib
