// Tab bars: a row or column of tab items (options, usually of one group)
// that is itself the single keyboard stop. The bar takes the focus, the
// arrow keys move the selection from tab to tab (wrapping while the bar's
// arrow loop is on), and the selected tab draws the focus frame on the
// bar's behalf. Ctrl+Tab reaches a bar through the paint manager.
//
// CHorizontalTabBarExUI lets its tabs overlap: earlier tabs lie above
// later ones and the selected tab above all.
#pragma once

#include <windows.h>

#include "duilib/layouts/horizontal_layout_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"

namespace DuiLib {

class COptionUI;

// What every tab bar answers for the interface name "TabBar".
class ITabBarUI {
 public:
  // The first child option that is selected; null when none is.
  virtual COptionUI* GetSelectItem() = 0;
  // Selects `option` with notification when it is a child of the bar.
  virtual bool SetSelectItem(COptionUI* option) = 0;
  // Selects the next (or previous) enabled, visible option, from the other
  // end once when `loop`; false when no other tab was selected.
  virtual bool SwitchToNextTabItem(bool next, bool loop) = 0;
  // The bar's own wrap-around switch (the container's arrow loop).
  virtual bool IsTabBarArrowLoop() const = 0;

 protected:
  ~ITabBarUI() = default;
};

// What both tab bars do; `Layout` lays the tabs out in a column or a row.
template <class Layout>
class CTabBarUI : public Layout, public ITabBarUI {
 public:
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;
  void DoEvent(TEventUI& event) override;
  // A page tab list whose items are the tabs.
  CAccProxyObject* GetAccProxyObject() override;
  void NotifyGotAccFocus() override;

  COptionUI* GetSelectItem() override;
  bool SetSelectItem(COptionUI* option) override;
  bool SwitchToNextTabItem(bool next, bool loop) override;
  bool IsTabBarArrowLoop() const override { return this->IsSupportArrowLoop(); }
};

extern template class CTabBarUI<CVerticalLayoutUI>;
extern template class CTabBarUI<CHorizontalLayoutUI>;

class CVerticalTabBarUI : public CTabBarUI<CVerticalLayoutUI> {
 public:
  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
};

class CHorizontalTabBarUI : public CTabBarUI<CHorizontalLayoutUI> {
 public:
  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
};

class CHorizontalTabBarExUI : public CHorizontalTabBarUI {
 public:
  ~CHorizontalTabBarExUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  // The children from the last to the first, the selected tab last.
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
};

}  // namespace DuiLib
