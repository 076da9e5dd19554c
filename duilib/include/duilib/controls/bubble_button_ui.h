// CBubbleButtonUI: a button with a badge painted over it after everything
// else: a count in a red rounded shape (round for one digit), an image
// with the text over it, or the text alone. An empty bubble text hides
// the badge. Rectangles are pixels relative to the control's top-left.
#pragma once

#include <windows.h>

#include "duilib/controls/bubble_badge_owner_ui.h"
#include "duilib/controls/button_ui.h"

namespace DuiLib {

// Its members are built once, with the toolkit.
extern template class CBubbleBadgeOwnerUI<CButtonUI>;

class CBubbleButtonUI : public CBubbleBadgeOwnerUI<CButtonUI> {
 public:
  CBubbleButtonUI();
  ~CBubbleButtonUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  // Also reached through ReLayoutSelf, which the base routes here.
  void ReLayout(UINT oldDpi, UINT newDpi) override;

  void SetBubbleHotTextColor(DWORD color);
  DWORD GetBubbleHotTextColor() const { return m_dwBubbleHotTextColor; }
  void SetBubblePushedTextColor(DWORD color);
  DWORD GetBubblePushedTextColor() const { return m_dwBubblePushedTextColor; }
  void SetBubbleRadius(int radius, bool pixels = false);
  void SetOnlyDisplayBubbleText(bool only) { m_bOnlyDisplayBubbleText = only; }
  bool GetOnlyDisplayBubbleText() const { return m_bOnlyDisplayBubbleText; }
  UINT GetBubbleTextStyle() const { return m_uBubbleTextStyle; }

 protected:
  void DrawBubble(HDC hDC, const RECT& rcPaint);

 private:
  DWORD m_dwBubbleHotTextColor = 0;
  DWORD m_dwBubblePushedTextColor = 0;
  bool m_bOnlyDisplayBubbleText = false;
  UINT m_uBubbleTextStyle = DT_SINGLELINE | DT_NOPREFIX;
  int m_nBubbleRadius;
};

}  // namespace DuiLib
