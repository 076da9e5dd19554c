// CBubbleBadgeOwnerUI: what the bubble button and the bubble option share
// of their badge: its text, text colour, font, background image and place,
// with the markup attributes that set them ("bubbletext",
// "bubbletextcolor", "bubbletextfont", "global_bubbletextfont",
// "bubblebkimage", "bubblepos"). The place is in pixels relative to the
// control's top-left corner. Each owner draws the badge in its own way.
#pragma once

#include <windows.h>

#include "duilib/core/dui_string.h"

namespace DuiLib {

template <class Base>
class CBubbleBadgeOwnerUI : public Base {
 public:
  ~CBubbleBadgeOwnerUI() override = default;

  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  // Also reached through ReLayoutSelf, which the base routes here.
  void ReLayout(UINT oldDpi, UINT newDpi) override;

  void SetBubbleText(LPCWSTR text);
  CDuiString GetBubbleText() const { return m_sBubbleText; }
  void SetBubbleTextColor(DWORD color);
  DWORD GetBubbleTextColor() const { return m_dwBubbleTextColor; }
  void SetBubbleFont(int font);
  int GetBubbleFont() const { return m_iBubbleFont; }
  void SetGlobalBubbleFont(LPCWSTR name);
  void SetBubbleBkImage(LPCWSTR image);
  LPCWSTR GetBubbleBkImage() const { return m_sBubbleBkImage.GetData(); }
  void SetBubbleRect(RECT rc, bool pixels = false);
  RECT GetBubbleRect(bool pixels = false);

 protected:
  DWORD m_dwBubbleTextColor = 0xFF000000;
  int m_iBubbleFont = -1;
  RECT m_rcBubble = {0, 0, 0, 0};
  CDuiString m_sBubbleBkImage;
  CDuiString m_sBubbleText;
};

}  // namespace DuiLib
