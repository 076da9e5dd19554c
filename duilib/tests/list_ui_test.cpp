// The list in a shown window driven by posted input: selection by click,
// keys and wheel with its notifications, activation, removal, sorting and
// scrolling the selection into view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duilib/controls/list_element_ui.h"
#include "duilib/controls/list_ui.h"
#include "list_test_support.h"

namespace DuiLib {
namespace {

using listtest::LabelListLayout;
using listtest::ListLog;
using listtest::ListWindow;
using Entries = std::vector<std::wstring>;

TEST(ListUITest, AClickSelectsAndReportsTheNewAndThePreviousItem) {
  ListWindow ui(LabelListLayout(4));
  // Declared after the window, so it is destroyed first and can still remove itself from the
  // window's manager.
  ListLog log(ui.window.manager);
  ui.window.Click(ui.CentreOf(1));
  // An itemselect entry holds the new index and then the previous one; -1 means nothing was
  // selected before this click.
  EXPECT_EQ(log.entries, (Entries{L"itemclick:e1:0:0", L"itemselect:list:1:-1"}));
  EXPECT_EQ(ui.list->GetCurSel(), 1);
  EXPECT_TRUE(ui.list->IsFocused());
  log.entries.clear();
  ui.window.Click(ui.CentreOf(3));
  EXPECT_EQ(log.entries, (Entries{L"itemclick:e3:0:0", L"itemselect:list:3:1"}));
  auto* previous = static_cast<IListItemUI*>(ui.Item(1)->GetInterface(L"ListItem"));
  EXPECT_FALSE(previous->IsSelected());
  // The selected item again: a click, no selection change.
  log.entries.clear();
  ui.window.Click(ui.CentreOf(3));
  EXPECT_EQ(log.entries, (Entries{L"itemclick:e3:0:0"}));
}

TEST(ListUITest, DoubleClickReturnAndSpaceActivateTheSelection) {
  ListWindow ui(LabelListLayout(4));
  ui.window.Click(ui.CentreOf(2));
  // The log starts after the selecting click, so that click's own itemclick and itemselect stay
  // out of the entries.
  ListLog log(ui.window.manager);
  const POINT pt = ui.CentreOf(2);
  ::PostMessageW(ui.window.GetHWND(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
  // PostMessage returns before the message is handled, so the queue has to be pumped before the
  // keys follow and the log is read.
  shown::Pump();
  ui.window.KeyDown(VK_RETURN);
  ui.window.KeyDown(VK_SPACE);
  // One entry each for the double click, Return and Space. The sender is the selected item, not
  // the list, and the double click adds no itemclick.
  EXPECT_EQ(log.entries, (Entries{L"itemactivate:e2:0:0", L"itemactivate:e2:0:0", L"itemactivate:e2:0:0"}));
}

TEST(ListUITest, KeysMoveTheSelectionOfTheFocusedList) {
  struct Case {
    const wchar_t* name;
    WPARAM key;
    int from;
    int to;
  };
  const Case cases[] = {
      {L"down", VK_DOWN, 2, 3},
      {L"up", VK_UP, 2, 1},
      {L"home", VK_HOME, 5, 0},
      {L"end", VK_END, 2, 9},
      {L"down at the end wraps", VK_DOWN, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case, so no selection, focus or scroll position carries over from the
    // one before.
    ListWindow ui(LabelListLayout(10));
    // The selection is set from code, which does not bring the focus a click would, so the list is
    // focused explicitly to receive the key.
    ui.list->SetFocus();
    ui.list->SelectItem(c.from);
    ListLog log(ui.window.manager);
    ui.window.KeyDown(c.key);
    EXPECT_EQ(ui.list->GetCurSel(), c.to);
    // Exactly one notification, new index first: the wrapping case goes from 9 to 0 and gives
    // "itemselect:list:0:9", with no stops in between.
    EXPECT_EQ(log.entries,
              (Entries{L"itemselect:list:" + std::to_wstring(c.to) + L":" + std::to_wstring(c.from)}));
    EXPECT_TRUE(ui.list->IsLatestSelectByKeyboard());
    // The new selection is scrolled into the visible part of the list.
    const RECT band = ui.list->GetList()->GetPos(true);
    // Ten rows of 30 need 300 pixels and the window has 150, so End reaches row 9 only if the list
    // scrolls as well as selects.
    const RECT item = ui.Item(c.to)->GetPos(true);
    EXPECT_GE(item.top, band.top);
    EXPECT_LE(item.bottom, band.bottom);
  }
}

TEST(ListUITest, EndOverADisabledLastItemClearsTheSelectionAndScrollsToTheEnd) {
  ListWindow ui(LabelListLayout(10));
  ui.Item(9)->SetEnabled(false);
  ui.list->SetFocus();
  ui.list->SelectItem(1);
  ui.window.KeyDown(VK_END);
  // End does not fall back to row 8, the last enabled one; the old selection of row 1 is dropped
  // too.
  EXPECT_EQ(ui.list->GetCurSel(), -1);
  EXPECT_EQ(ui.list->GetScrollPos(true).cy, ui.list->GetScrollRange(true).cy);
  // Without a range above 0 the comparison before it would also hold for a list that cannot
  // scroll, as 0 equals 0.
  EXPECT_GT(ui.list->GetScrollRange(true).cy, 0);
}

TEST(ListUITest, TheWheelScrollsOrWithScrollSelectMovesTheSelection) {
  // Plain list: the wheel scrolls and leaves the selection.
  {
    ListWindow ui(LabelListLayout(10));
    ui.window.Click(ui.CentreOf(0));
    ListLog log(ui.window.manager);
    ui.Wheel(-120);
    EXPECT_GT(ui.list->GetScrollPos(true).cy, 0);
    EXPECT_EQ(ui.list->GetCurSel(), 0);
    // ListLog drops listscroll, so an empty log means no click or selection was reported, not that
    // nothing scrolled.
    EXPECT_TRUE(log.entries.empty());
  }
  // Scroll select on a focused list: down then up move the selection.
  {
    ListWindow ui(LabelListLayout(10, 30, L"scrollselect=\"true\""));
    // The click selects row 1 and also gives the list the focus, which scroll select depends on.
    ui.window.Click(ui.CentreOf(1));
    ListLog log(ui.window.manager);
    ui.Wheel(-120);
    ui.Wheel(-120);
    ui.Wheel(120);
    // Each wheel turn moves one row: 1 to 2, 2 to 3, then back to 2.
    EXPECT_EQ(log.entries, (Entries{L"itemselect:list:2:1", L"itemselect:list:3:2", L"itemselect:list:2:3"}));
    EXPECT_FALSE(ui.list->IsLatestSelectByKeyboard());
  }
  // Scroll select on an unfocused list: neither scrolls nor selects.
  {
    ListWindow ui(LabelListLayout(10, 30, L"scrollselect=\"true\""));
    // Selected from code because a click would focus the list and turn this into the previous
    // case.
    ui.list->SelectItem(1);
    ListLog log(ui.window.manager);
    ui.Wheel(-120);
    EXPECT_EQ(ui.list->GetCurSel(), 1);
    EXPECT_EQ(ui.list->GetScrollPos(true).cy, 0);
    EXPECT_TRUE(log.entries.empty());
  }
}

TEST(ListUITest, SelectingTheSelectedOrNoItem) {
  ListWindow ui(LabelListLayout(4));
  ASSERT_TRUE(ui.list->SelectItem(2));
  ListLog log(ui.window.manager);
  // Selecting the current item again counts as success but sends no itemselect.
  EXPECT_TRUE(ui.list->SelectItem(2));
  EXPECT_TRUE(log.entries.empty());
  // -1 deselects, gives false and says nothing.
  EXPECT_FALSE(ui.list->SelectItem(-1));
  EXPECT_EQ(ui.list->GetCurSel(), -1);
  EXPECT_FALSE(static_cast<IListItemUI*>(ui.Item(2)->GetInterface(L"ListItem"))->IsSelected());
  EXPECT_TRUE(log.entries.empty());
  // An item out of range or hidden is not selected.
  EXPECT_FALSE(ui.list->SelectItem(4));
  ui.Item(1)->SetVisible(false);
  EXPECT_FALSE(ui.list->SelectItem(1));
  // The selection was already cleared above, and the refused calls for index 4, one past the end,
  // and for the hidden row leave it at -1.
  EXPECT_EQ(ui.list->GetCurSel(), -1);
}

TEST(ListUITest, HidingTheSelectedItemClearsTheSelection) {
  ListWindow ui(LabelListLayout(4));
  ui.list->SelectItem(2);
  // The item is hidden directly, not through the list, yet the list must drop its selection.
  ui.Item(2)->SetVisible(false);
  EXPECT_EQ(ui.list->GetCurSel(), -1);
}

TEST(ListUITest, RemovingTheSelectedItemSelectsTheNearestSelectableOne) {
  struct Case {
    const wchar_t* name;
    int selected;
    int disabled;  // -1: none
    int expected;
    const wchar_t* expectedName;
  };
  // With e2 removed, e3 slides to index 2 and is selected there. If e3 is disabled, the choice
  // goes back to e1 at index 1, not on to e4. Removing e4 leaves no index 4, so e3 at 3 is taken.
  const Case cases[] = {
      {L"the next one moves into its place", 2, -1, 2, L"e3"},
      {L"the one before when that is not selectable", 2, 3, 1, L"e1"},
      {L"the one before at the end", 4, -1, 3, L"e3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListWindow ui(LabelListLayout(5));
    if (c.disabled >= 0) ui.Item(c.disabled)->SetEnabled(false);
    ui.list->SelectItem(c.selected);
    ListLog log(ui.window.manager);
    ASSERT_TRUE(ui.list->RemoveAt(c.selected));
    EXPECT_EQ(ui.list->GetCurSel(), c.expected);
    EXPECT_EQ(ui.Item(c.expected)->GetName(), c.expectedName);
    // The previous index is reported as -1, not the removed row's old index.
    EXPECT_EQ(log.entries, (Entries{L"itemselect:list:" + std::to_wstring(c.expected) + L":-1"}));
    // Every later item took its new index.
    for (int i = 0; i < ui.list->GetCount(); ++i) {
      EXPECT_EQ(static_cast<IListItemUI*>(ui.Item(i)->GetInterface(L"ListItem"))->GetIndex(), i);
    }
  }
}

TEST(ListUITest, InsertingAndRemovingBeforeTheSelectionKeepsTheSameElementSelected) {
  ListWindow ui(LabelListLayout(5));
  ui.list->SelectItem(3);
  CControlUI* selected = ui.Item(3);
  auto* added = new CListLabelElementUI();
  added->SetName(L"new");
  ASSERT_TRUE(ui.list->AddAt(added, 1));
  // Compared by pointer because the index moves: 3 becomes 4 after the insertion at 1, and 3 again
  // once row 0 is removed.
  EXPECT_EQ(ui.list->GetItemAt(ui.list->GetCurSel()), selected);
  ASSERT_TRUE(ui.list->RemoveAt(0));
  EXPECT_EQ(ui.list->GetItemAt(ui.list->GetCurSel()), selected);
  ASSERT_TRUE(ui.list->SetItemIndex(selected, 0));
  EXPECT_EQ(ui.list->GetCurSel(), 0);
  for (int i = 0; i < ui.list->GetCount(); ++i) {
    EXPECT_EQ(static_cast<IListItemUI*>(ui.Item(i)->GetInterface(L"ListItem"))->GetIndex(), i);
  }
}

// The sort passes the controls themselves as integers. Negating the comparison puts "Item 4"
// before "Item 0"; single digits keep text order equal to number order.
int CALLBACK ByTextDescending(UINT_PTR first, UINT_PTR second, UINT_PTR /*data*/) {
  return -reinterpret_cast<CControlUI*>(first)->GetText().Compare(
      reinterpret_cast<CControlUI*>(second)->GetText().GetData());
}

int CALLBACK ByTextAscending(UINT_PTR first, UINT_PTR second, UINT_PTR data) {
  return -ByTextDescending(first, second, data);
}

TEST(ListUITest, SortingReordersRenumbersAndLeavesNoSelection) {
  ListWindow ui(LabelListLayout(5));
  ui.list->SelectItem(1);
  ASSERT_EQ(ui.list->SortItems(&ByTextDescending, 0), 1);
  std::vector<std::wstring> order;
  for (int i = 0; i < ui.list->GetCount(); ++i) {
    auto* item = static_cast<IListItemUI*>(ui.Item(i)->GetInterface(L"ListItem"));
    order.push_back(ui.Item(i)->GetName().GetData());
    EXPECT_EQ(item->GetIndex(), i);
    EXPECT_FALSE(item->IsSelected());
  }
  EXPECT_EQ(order, (std::vector<std::wstring>{L"e4", L"e3", L"e2", L"e1", L"e0"}));
  EXPECT_EQ(ui.list->GetCurSel(), -1);
  // The elements were laid out again in their new order.
  EXPECT_LT(ui.Item(0)->GetPos(true).top, ui.Item(1)->GetPos(true).top);
  // A part: the first two back into ascending order.
  EXPECT_EQ(ui.list->SortPartItems(&ByTextDescending, 0, 3, 5), 0);
  // Both bounds are inclusive, so 0 and 1 swap e4 and e3. The call before it ends at 5, past the
  // last index 4, and returns 0.
  ASSERT_EQ(ui.list->SortPartItems(&ByTextAscending, 0, 0, 1), 1);
  EXPECT_EQ(ui.Item(0)->GetName(), L"e3");
  EXPECT_EQ(ui.Item(1)->GetName(), L"e4");
}

TEST(ListUITest, RemoveAllLeavesAnEmptyListWithoutSelection) {
  ListWindow ui(LabelListLayout(5));
  ui.list->SelectItem(2);
  ListLog log(ui.window.manager);
  ui.list->RemoveAll();
  EXPECT_EQ(ui.list->GetCount(), 0);
  EXPECT_EQ(ui.list->GetCurSel(), -1);
  // Unlike removing the selected row alone, emptying the list clears the selection without an
  // itemselect.
  EXPECT_TRUE(log.entries.empty());
}

TEST(ListUITest, VisibleRangeFollowsScrolling) {
  ListWindow ui(LabelListLayout(20));  // 150 pixels show five rows of 30
  int first = 0;
  int last = 0;
  ui.list->GetVisibleItemsRange(first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 4);  // the row whose bottom reaches the band's bottom
  ui.list->SetScrollPos(SIZE{0, 95}, true);
  ui.list->GetVisibleItemsRange(first, last);
  // Scrolled by 95, the view covers 95 to 245. Row 3 spans 90 to 120 and row 8 spans 240 to 270,
  // so rows cut off at either edge count as visible.
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 8);
}

TEST(ListUITest, ListScrollReportsWhereTheListStands) {
  ListWindow ui(LabelListLayout(10));
  std::vector<WPARAM> places;
  // A notifier of its own, since ListLog leaves listscroll out.
  struct Recorder : INotifyUI {
    std::vector<WPARAM>* places;
    void Notify(TNotifyUI& msg) override {
      if (msg.sType == L"listscroll") places->push_back(msg.wParam);
    }
  } recorder;
  recorder.places = &places;
  ui.window.manager.AddNotifier(&recorder);
  const int range = ui.list->GetScrollRange(true).cy;
  ui.list->SetScrollPos(SIZE{0, 30}, true);
  ui.list->SetScrollPos(SIZE{0, range}, true);
  ui.list->SetScrollPos(SIZE{0, 0}, true);
  ui.list->SetScrollPos(SIZE{0, 0}, true);  // did not move: nothing
  // The recorder is declared after the window and destroyed before it, so it must be unregistered
  // while it still exists.
  ui.window.manager.RemoveNotifier(&recorder);
  // The wParam tells the place: 3 between the ends, 2 at the end, 1 at the top. The repeated
  // scroll to 0 adds no fourth entry.
  EXPECT_EQ(places, (std::vector<WPARAM>{3, 2, 1}));
}

}  // namespace
}  // namespace DuiLib
