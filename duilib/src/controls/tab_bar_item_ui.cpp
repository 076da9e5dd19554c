// The tab items: no keyboard stops, focused through their bar.
#include "duilib/controls/tab_bar_item_ui.h"

#include "duilib/accessibility/acc_option_proxy.h"

namespace DuiLib {
namespace {

// Defines two kinds of tab item that switch off their own keyboard handling. Both count as focused
// while they are selected and their parent bar is enabled and has the focus; without a parent they
// never do.
bool FocusedThroughBar(const COptionUI& item) {
  const CControlUI* bar = item.GetParent();
  return item.IsSelected() && bar != nullptr && bar->IsFocused() && bar->IsEnabled();
}

}  // namespace

CTabBarSimpleItemUI::CTabBarSimpleItemUI() {
  // Arrow keys are handled by the bar, which moves the selection from item to item.
  SetKeyboardEnabled(false);
  SetHCMShowBorder(false);
  SetUWPStyleRadio(false);
}

LPCWSTR CTabBarSimpleItemUI::GetClass() const {
  return L"TabBarSimpleItemUI";
}

bool CTabBarSimpleItemUI::IsFocused() const {
  return FocusedThroughBar(*this);
}

CTabBarBubbleItemUI::CTabBarBubbleItemUI() {
  SetKeyboardEnabled(false);
}

LPCWSTR CTabBarBubbleItemUI::GetClass() const {
  return L"TabBarSimpleItemUI";
}

bool CTabBarBubbleItemUI::IsFocused() const {
  return FocusedThroughBar(*this);
}

CAccProxyObject* CTabBarSimpleItemUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccTabItemProxy>();
}

CAccProxyObject* CTabBarBubbleItemUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccTabItemProxy>();
}

}  // namespace DuiLib
