// CLinearLayoutUI: what the horizontal and the vertical layout share, each
// along its own axis: the children placed one after another, the length left
// over shared among those that ask for none, and the separator band whose
// drag changes the layout's own length.
#pragma once

#include <windows.h>

#include "duilib/layouts/container_ui.h"

namespace DuiLib {

class CLinearLayoutUI : public CContainerUI {
 public:
  UINT GetControlFlags() const override;

  void SetSepImmMode(bool immediately);
  bool IsSepImmMode() const;
  void DoEvent(TEventUI& event) override;

  void SetPos(RECT rc, bool pixels = false) override;
  void DoPostPaint(HDC hDC, const RECT& rcPaint) override;

  // The separator band, of the new rectangle while it is being dragged.
  RECT GetThumbRect(bool useNew = false) const;

 protected:
  explicit CLinearLayoutUI(bool vertical) : m_bVertical(vertical) {}

  // Fills in where `child` stands across the axis. `inner` is the layout less
  // its inset and scroll bars, `available` the room the children were
  // measured in, `scroll` the layout's scroll position.
  virtual void PlaceAcross(CControlUI* child, const RECT& padding, const RECT& inner, SIZE available,
                           SIZE scroll, RECT& childRect) = 0;

  // The attributes of both directions: the separator's size under
  // `sepName`, "sepimm", and the alignment under `alignName` as the index of
  // its value in `alignNames` (other texts are ignored). False for any other
  // name.
  bool SetLinearAttribute(LPCWSTR name, LPCWSTR value, LPCWSTR sepName, LPCWSTR alignName,
                          const LPCWSTR (&alignNames)[3]);
  // The alignment across the axis (0 to 2, the directions' own enums);
  // `NeedUpdate` when it changes.
  void SetAlignIndex(int align);
  static int ClampLength(int value, int minimum, int maximum);

  const bool m_bVertical;
  // The band's thickness: along the trailing edge when positive, along the
  // leading one when negative, none when 0.
  int m_iSepSize = 0;
  UINT m_uButtonState = 0;
  POINT m_ptLastMouse = {0, 0};
  RECT m_rcNewPos = {0, 0, 0, 0};
  bool m_bImmMode = false;
  int m_iAlign = 0;
};

}  // namespace DuiLib
