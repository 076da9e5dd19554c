// CBubbleOptionUI: an option with a badge painted over it after everything
// else, a count in a red rounded shape or an image with the text over it,
// or instead a plain red dot. An empty bubble text hides the badge; the
// dot does not depend on it. Rectangles are pixels relative to the
// control's top-left corner.
#pragma once

#include <windows.h>

#include "duilib/controls/bubble_badge_owner_ui.h"
#include "duilib/controls/option_ui.h"

namespace DuiLib {

// Its members are built once, with the toolkit.
extern template class CBubbleBadgeOwnerUI<COptionUI>;

class CBubbleOptionUI : public CBubbleBadgeOwnerUI<COptionUI> {
 public:
  CBubbleOptionUI();
  ~CBubbleOptionUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  // Also reached through ReLayoutSelf, which the base routes here.
  void ReLayout(UINT oldDpi, UINT newDpi) override;

  void SetDotRect(RECT rc, bool pixels = false);
  RECT GetDotRect(bool pixels = false);
  void SetDrawDot(bool draw);
  bool GetDrawDot() const { return m_bDrawDot; }
  void SetBubbleMinWidth(int width, bool pixels = false);

 protected:
  void DrawBubble(HDC hDC, const RECT& rcPaint);
  void DrawDot(HDC hDC, const RECT& rcPaint);

 private:
  int m_nBubbleMinWidth;
  RECT m_rcDot = {0, 0, 0, 0};
  bool m_bDrawDot = false;
};

}  // namespace DuiLib
