// The tab items of the tab bars: CTabBarSimpleItemUI, an option, and
// CTabBarBubbleItemUI, a bubble option. Neither is a keyboard stop (the
// bar is), and a selected item reports itself focused while its bar is
// focused and enabled, so that it draws the bar's focus frame. Both answer
// the class name "TabBarSimpleItemUI".
#pragma once

#include <windows.h>

#include "duilib/controls/bubble_option_ui.h"
#include "duilib/controls/option_ui.h"

namespace DuiLib {

class CTabBarSimpleItemUI : public COptionUI {
 public:
  CTabBarSimpleItemUI();
  ~CTabBarSimpleItemUI() override = default;

  LPCWSTR GetClass() const override;
  bool IsFocused() const override;
  CAccProxyObject* GetAccProxyObject() override;
};

class CTabBarBubbleItemUI : public CBubbleOptionUI {
 public:
  CTabBarBubbleItemUI();
  ~CTabBarBubbleItemUI() override = default;

  LPCWSTR GetClass() const override;
  bool IsFocused() const override;
  CAccProxyObject* GetAccProxyObject() override;
};

}  // namespace DuiLib
