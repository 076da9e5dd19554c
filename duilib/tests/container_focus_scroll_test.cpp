// A scrolling container in a shown window brings the control that takes the
// focus into view, however the focus came: Tab, Shift+Tab or a click on a
// row it shows only in part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using shown::NotifyLog;
using shown::ShownWindow;

constexpr int kWidth = 240;
constexpr int kHeight = 200;
constexpr int kRows = 12;
constexpr int kRowHeight = 40;

// "Before" above a panel of kRows rows 40 high (a label and a button "bN"
// each, so the focus lands two levels down) that scrolls in what is left
// of a 200 high window.
class ContainerFocusScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::wstring xml =
        L"<Window size=\"240,200\"><VerticalLayout bkcolor=\"#FFFFFFFF\">"
        L"<Button name=\"before\" height=\"30\" text=\"Before\"/>"
        L"<VerticalLayout name=\"panel\" vscrollbar=\"true\">";
    for (int i = 0; i < kRows; ++i) {
      xml += L"<HorizontalLayout height=\"40\"><Label width=\"60\" text=\"Row " + std::to_wstring(i) +
             L"\"/><Button name=\"b" + std::to_wstring(i) + L"\" text=\"Go\"/></HorizontalLayout>";
    }
    xml += L"</VerticalLayout></VerticalLayout></Window>";
    ASSERT_NE(window_.Build(xml.c_str()), nullptr);
    panel_ = static_cast<CContainerUI*>(window_.manager.FindControl(L"panel")->GetInterface(L"Container"));
    ASSERT_NE(panel_, nullptr);
    ASSERT_TRUE(panel_->GetVerticalScrollBar()->IsVisible()) << "the rows need more room than the panel has";
  }
  // A failed check leaves a test with Shift held: the next tests of the
  // program must not inherit it.
  void TearDown() override { HoldShift(false); }

  // The panel's content area: its rectangle less the vertical bar.
  RECT View() const {
    RECT view = panel_->GetPos(true);
    view.right -= panel_->GetVerticalScrollBar()->GetFixedWidth(true);
    return view;
  }
  // Where `control` lies against the view, for failure messages.
  std::string Where(CControlUI* control) const {
    const RECT rc = control->GetPos(true);
    const RECT view = View();
    return std::to_string(rc.top) + ".." + std::to_string(rc.bottom) + " in " + std::to_string(view.top) +
           ".." + std::to_string(view.bottom) + " scrolled " + std::to_string(panel_->GetScrollPos(true).cy);
  }
  bool InView(CControlUI* control) const {
    const RECT rc = control->GetPos(true);
    const RECT view = View();
    return rc.top >= view.top && rc.bottom <= view.bottom;
  }
  void HoldShift(bool down) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    ::SetKeyboardState(keys);
  }
  CControlUI* Row(int i) { return window_.manager.FindControl((L"b" + std::to_wstring(i)).c_str()); }

  ShownWindow window_{kWidth, kHeight};
  CContainerUI* panel_ = nullptr;
};

TEST_F(ContainerFocusScrollTest, TabAndShiftTabScrollEachFocusedRowIntoView) {
  window_.manager.SetFocus(window_.manager.FindControl(L"before"));
  for (int i = 0; i < kRows; ++i) {
    window_.Press(VK_TAB);
    ASSERT_EQ(window_.manager.GetFocus(), Row(i));
    EXPECT_TRUE(InView(Row(i))) << "Tab to row " << i << ": " << Where(Row(i));
  }
  EXPECT_EQ(panel_->GetScrollPos(true).cy, panel_->GetScrollRange(true).cy) << "the last row ends the view";

  // Back to the top, and from "Before" backwards round to the last row.
  HoldShift(true);
  for (int i = kRows - 2; i >= 0; --i) {
    window_.Press(VK_TAB);
    ASSERT_EQ(window_.manager.GetFocus(), Row(i));
    EXPECT_TRUE(InView(Row(i))) << "Shift+Tab to row " << i << ": " << Where(Row(i));
  }
  EXPECT_EQ(panel_->GetScrollPos(true).cy, 0);
  window_.Press(VK_TAB);
  window_.Press(VK_TAB);
  HoldShift(false);
  ASSERT_EQ(window_.manager.GetFocus(), Row(kRows - 1));
  EXPECT_TRUE(InView(Row(kRows - 1))) << Where(Row(kRows - 1));

  // A row already in view stays where it is.
  window_.manager.SetFocus(Row(kRows - 2));
  const int scrolled = panel_->GetScrollPos(true).cy;
  HoldShift(true);
  window_.Press(VK_TAB);
  HoldShift(false);
  EXPECT_EQ(panel_->GetScrollPos(true).cy, scrolled);
}

TEST_F(ContainerFocusScrollTest, AClickOnAPartlyShownRowScrollsItInAndStillClicksIt) {
  NotifyLog log(window_.manager);
  // The first row the view cuts at its bottom edge.
  const RECT view = View();
  int cut = -1;
  for (int i = 0; i < kRows && cut < 0; ++i) {
    const RECT rc = Row(i)->GetPos(true);
    if (rc.top < view.bottom && rc.bottom > view.bottom) cut = i;
  }
  ASSERT_GE(cut, 0) << "the rows are laid out so that one is cut";
  const RECT rc = Row(cut)->GetPos(true);
  window_.Click(POINT{(rc.left + rc.right) / 2, (rc.top + view.bottom) / 2});
  EXPECT_EQ(window_.manager.GetFocus(), Row(cut));
  EXPECT_TRUE(InView(Row(cut))) << Where(Row(cut));
  EXPECT_EQ(panel_->GetScrollPos(true).cy, rc.bottom - view.bottom) << "scrolled by the hidden part only";
  const std::wstring clicked = L"click:b" + std::to_wstring(cut) + L":0";
  EXPECT_EQ(log.Of(L"click"), std::vector<std::wstring>{clicked}) << "the button stays under the mouse";
}

}  // namespace
}  // namespace DuiLib
