// Containers and layouts without a window: ownership, navigation, lookup,
// floating and relative placement, scroll bars and the layout algorithms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls_test_support.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/horizontal_layout_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/layouts/tab_layout_ui.h"
#include "duilib/layouts/tile_layout_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"

namespace DuiLib {
namespace {

using controlstest::CountedControl;
using controlstest::FixedControl;

// Takes edges, not a width and height, in RECT's own order: Rc(84, 0, 100, 200) is 16 wide.
RECT Rc(int l, int t, int r, int b) {
  return RECT{l, t, r, b};
}

// Uses EXPECT and not ASSERT, so one run reports every edge that is wrong. A failure points into
// this helper, so `what` has to tell which call it came from.
void ExpectRect(const RECT& actual, const RECT& expected, const char* what) {
  EXPECT_EQ(actual.left, expected.left) << what;
  EXPECT_EQ(actual.top, expected.top) << what;
  EXPECT_EQ(actual.right, expected.right) << what;
  EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

TEST(ContainerOwnershipTest, RemoveFreesAtOnceWithoutAManagerOrOnlyDetaches) {
  // The counter is static and outlives a test, so each test that reads it starts it from zero.
  CountedControl::live = 0;
  CContainerUI container;
  auto* freed = new CountedControl();
  auto* kept = new CountedControl();
  kept->keepAlive = true;
  ASSERT_TRUE(container.Add(freed));
  ASSERT_TRUE(container.Add(kept));
  EXPECT_EQ(CountedControl::live, 2);

  EXPECT_TRUE(container.Remove(freed));  // delayed destroy needs a manager
  EXPECT_EQ(CountedControl::live, 1);
  EXPECT_TRUE(container.Remove(kept));  // DoNotAutoDestroyMe: detached only
  EXPECT_EQ(CountedControl::live, 1);
  EXPECT_EQ(kept->GetParent(), nullptr);
  // After the detach the test owns `kept`. Deleting it brings the count to 0, which the checks on
  // `onStack` below start from.
  delete kept;

  // Must come before the stack object is added: with automatic destruction on, Remove would delete
  // memory that never came from new.
  container.SetAutoDestroy(false);
  CountedControl onStack;
  ASSERT_TRUE(container.Add(&onStack));
  EXPECT_TRUE(container.Remove(&onStack));
  // The one live object is `onStack` itself, detached and not destroyed. It is declared after the
  // container and so dies first, which is why it must have been removed by the end of the test.
  EXPECT_EQ(CountedControl::live, 1);
  EXPECT_FALSE(container.Remove(&onStack));
  EXPECT_FALSE(container.Remove(nullptr));
  EXPECT_FALSE(container.Add(nullptr));
  // The container is empty here, so index 5 lies past the end and the control is not taken.
  EXPECT_FALSE(container.AddAt(&onStack, 5));
}

TEST(ContainerOwnershipTest, DestroyingAContainerFreesItsChildren) {
  CountedControl::live = 0;
  {
    CContainerUI container;
    // Delayed destruction is asked for, but there is no manager to hand the children to, so the
    // container's destructor has to free them itself by the end of this block.
    container.SetDelayedDestroy(true);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(container.Add(new CountedControl()));
  }
  EXPECT_EQ(CountedControl::live, 0);
}

// A child that outlives its touch-scrolling container must not call into it.
TEST(ContainerOwnershipTest, ADetachedChildForgetsItsTouchScrollingContainer) {
  // Declared outside the block so that it outlives the container.
  CControlUI child;
  {
    auto* container = new controlstest::PoisonedContainer();
    container->SetIsTouchScrollEnabled(true);
    // The child lives on the stack, so the container's destructor may detach it but must not
    // delete it.
    container->SetAutoDestroy(false);
    ASSERT_TRUE(container->Add(&child));
    EXPECT_TRUE(static_cast<bool>(child.OnEvent));  // the container follows the child's input
    container->SetIsTouchScrollEnabled(false);      // turned off before the child leaves
    delete container;                               // memory poisoned, not reused
  }
  EXPECT_FALSE(static_cast<bool>(child.OnEvent)) << "the child still calls its old container";
  // A second check on the same rule: if the handler were still set, this event would run into the
  // poisoned memory instead of ending in the child.
  TEventUI event;
  event.Type = UIEVENT_BUTTONDOWN;
  child.Event(event);  // would call the dead container's OnItemEvent
}

TEST(ContainerNavigationTest, NextItemSkipsDisabledAndWraps) {
  CContainerUI container;
  std::vector<CControlUI*> children;
  for (int i = 0; i < 4; ++i) {
    children.push_back(new CControlUI());
    container.Add(children.back());
  }
  // Leaves 0, 1 and 3 as candidates, so a step over index 2 shows up in the answers.
  children[2]->SetEnabled(false);
  // The arguments are the start index, forward, and wrap. Forward from 3 runs off the end and
  // comes round to 0; the same step without wrapping gives -1. From 1 the disabled 2 is passed
  // over for 3.
  EXPECT_EQ(container.GetNextItem(3, true, true), 0);
  EXPECT_EQ(container.GetNextItem(3, true, false), -1);
  EXPECT_EQ(container.GetNextItem(1, true, false), 3);
  EXPECT_EQ(container.GetNextItem(0, false, true), 3);
  // A start outside the children counts as standing before the first or behind the last: -1
  // forward gives 0, and 99 backward gives 3.
  EXPECT_EQ(container.GetNextItem(-1, true, false), 0);
  EXPECT_EQ(container.GetNextItem(99, false, false), 3);
  // With 2 disabled above, no child is enabled now. The wrapping search must still end after one
  // round and answer -1.
  for (CControlUI* c : {children[0], children[1], children[3]}) c->SetEnabled(false);
  EXPECT_EQ(container.GetNextItem(2, true, true), -1);  // only the current one
}

TEST(ContainerLayoutTest, FloatingChildKeepsItsDistanceFromTheRightEdge) {
  CContainerUI container;
  auto* floating = new CControlUI();
  floating->SetAttribute(L"float", L"true");
  // Negative left and right values count from the container's right edge: at a width of 200 they
  // give 200 - 60 = 140 and 200 - 10 = 190. The positive top and bottom count from the top.
  floating->SetAttribute(L"pos", L"-60,10,-10,40");
  container.Add(floating);
  container.SetPos(Rc(0, 0, 200, 100), true);
  ExpectRect(floating->GetPos(true), Rc(140, 10, 190, 40), "first");
  container.SetPos(Rc(0, 0, 300, 100), true);
  ExpectRect(floating->GetPos(true), Rc(240, 10, 290, 40), "wider");
}

TEST(ContainerLayoutTest, RelativeChildMovesByHalfTheGrowthFromItsSecondLayout) {
  CContainerUI container;
  auto* child = new CControlUI();
  child->SetFloat(true);
  child->SetFixedXY(SIZE{10, 10}, true);
  child->SetFixedWidth(20, true);
  child->SetFixedHeight(20, true);
  // The first size is the share of the container's growth, in percent, by which the child moves:
  // 50 across and 0 down.
  child->SetRelativePos(SIZE{50, 0}, SIZE{0, 0});
  container.Add(child);
  container.SetPos(Rc(0, 0, 100, 100), true);
  ExpectRect(child->GetPos(true), Rc(10, 10, 30, 30), "first layout records the size");
  // The width grows from the recorded 100 to 140. Half of those 40 moves the left edge from 10 to
  // 30, while the child stays 20 by 20.
  container.SetPos(Rc(0, 0, 140, 100), true);
  ExpectRect(child->GetPos(true), Rc(30, 10, 50, 30), "moved by 20 of 40");
}

TEST(ContainerLayoutTest, BaseLayoutFillsTheInsetLessPadding) {
  CContainerUI container;
  container.SetInset(Rc(5, 5, 5, 5), true);
  auto* child = new CControlUI();
  child->SetPadding(Rc(1, 2, 3, 4), true);
  container.Add(child);
  container.SetPos(Rc(0, 0, 100, 50), true);
  // Inset and padding add up on each side: left 5 + 1, top 5 + 2, right 100 - 5 - 3 = 92, bottom
  // 50 - 5 - 4 = 41.
  ExpectRect(child->GetPos(true), Rc(6, 7, 92, 41), "child");
}

TEST(ContainerScrollTest, VerticalBarFollowsTheContentHeight) {
  CVerticalLayoutUI layout;
  layout.EnableScrollBar(true, false);
  // A width of 0 leaves the child adjustable across, so it takes the width that the bar leaves
  // over.
  auto* tall = new FixedControl(0, 300);
  layout.Add(tall);
  layout.SetPos(Rc(0, 0, 100, 200), true);
  CScrollBarUI* bar = layout.GetVerticalScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsVisible());
  // The range is the hidden part only, 300 of content less 200 of view. The bar takes 16 of the
  // width, so bar and child meet at 84.
  EXPECT_EQ(bar->GetScrollRange(true), 100);
  ExpectRect(bar->GetPos(true), Rc(84, 0, 100, 200), "bar at the right edge");
  EXPECT_EQ(tall->GetPos(true).right, 84);

  layout.SetScrollPos(SIZE{0, 40}, true);
  EXPECT_EQ(tall->GetPos(true).top, -40);

  // At 150 the content fits into 200 and the bar goes. The scroll position of 40 has to go back to
  // 0 with it, or the content would stay shifted with no bar to bring it back.
  tall->SetFixedHeight(150, true);
  layout.SetPos(Rc(0, 0, 100, 200), true);
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_EQ(bar->GetScrollPos(true), 0);
  EXPECT_EQ(layout.GetScrollRange(true).cy, 0);
}

TEST(ContainerScrollTest, HitTestUnderTheHorizontalBarFindsTheBarNotTheChild) {
  CContainerUI container;
  container.EnableScrollBar(false, true);
  auto* child = new CControlUI();
  child->SetName(L"child");
  auto* floating = new CControlUI();
  floating->SetFloat(true);
  // Placed at 0..10 by 90..100, so it overlaps the strip where the bar will lie.
  floating->SetFixedXY(SIZE{0, 90}, true);
  floating->SetFixedWidth(10, true);
  floating->SetFixedHeight(10, true);
  floating->SetName(L"floating");
  container.Add(child);
  container.Add(floating);
  container.SetPos(Rc(0, 0, 100, 100), true);
  // The bar is placed by the layouts; put it at the bottom 16 pixels.
  container.GetHorizontalScrollBar()->SetPos(Rc(0, 84, 100, 100), true);
  child->SetPos(Rc(0, 0, 100, 100), true);  // content reaching under the bar

  FINDCONTROLPROC proc = controlstest::FindAny;
  // Inside both the bar and the child, but right of the floating control.
  POINT underBar = {50, 95};
  CControlUI* found = container.FindControl(proc, &underBar, UIFIND_HITTEST | UIFIND_TOP_FIRST);
  EXPECT_EQ(found, container.GetHorizontalScrollBar());
  // A bar that ignores the mouse is no longer found, yet the content under it is not found either:
  // the hit goes to the container.
  container.GetHorizontalScrollBar()->SetMouseEnabled(false);
  found = container.FindControl(proc, &underBar, UIFIND_HITTEST | UIFIND_TOP_FIRST);
  EXPECT_EQ(found, &container);
  // Floating children are not cut off at the bar's strip, so this point finds the floating
  // control.
  POINT onFloating = {5, 95};
  found = container.FindControl(proc, &onFloating, UIFIND_HITTEST | UIFIND_TOP_FIRST);
  EXPECT_EQ(found, floating);
}

TEST(ContainerSubControlTest, MissingNamesGiveTheDocumentedAnswers) {
  CContainerUI container;
  // The answer is -1 and not 0, so a missing control differs from one whose fixed size is 0.
  EXPECT_EQ(container.GetSubControlFixedHeight(L"nothing"), -1);
  EXPECT_EQ(container.GetSubControlFixedWdith(L"nothing"), -1);
  EXPECT_FALSE(container.SetSubControlText(L"nothing", L"x"));
  EXPECT_TRUE(container.GetSubControlText(L"nothing").IsEmpty());
}

// Layouts ---------------------------------------------------------------------

TEST(VerticalLayoutTest, AdjustableChildrenShareTheRestWithTheRemainderLast) {
  CVerticalLayoutUI layout;
  std::vector<CControlUI*> children;
  for (int i = 0; i < 3; ++i) {
    children.push_back(new CControlUI());
    layout.Add(children.back());
  }
  // 100 / 3 gives 33 each and leaves 1 over. The last child takes it, 34 in all, so the children
  // end exactly at the bottom edge.
  layout.SetPos(Rc(0, 0, 50, 100), true);
  EXPECT_EQ(children[0]->GetHeight(true), 33);
  EXPECT_EQ(children[1]->GetHeight(true), 33);
  EXPECT_EQ(children[2]->GetHeight(true), 34);
  EXPECT_EQ(children[2]->GetPos(true).bottom, 100);
}

TEST(VerticalLayoutTest, AMinimumHeightLargerThanTheShareIsKept) {
  CVerticalLayoutUI layout;
  auto* first = new CControlUI();
  first->SetMinHeight(60, true);
  auto* second = new CControlUI();
  layout.Add(first);
  layout.Add(second);
  // Each share is 100 / 2 = 50. The first child is raised to 60 and the second keeps its 50, so it
  // spans 60..110.
  layout.SetPos(Rc(0, 0, 50, 100), true);
  EXPECT_EQ(first->GetHeight(true), 60);
  EXPECT_EQ(second->GetHeight(true), 50);  // its share is not recomputed
  EXPECT_EQ(second->GetPos(true).top, 60);
}

TEST(VerticalLayoutTest, AlignmentPlacesNarrowChildren) {
  struct Case {
    const wchar_t* align;
    int left;
  } cases[] = {{L"left", 10}, {L"center", 40}, {L"right", 70}, {L"middle", 10}};
  for (const Case& c : cases) {
    CVerticalLayoutUI layout;
    layout.SetAttribute(L"align", c.align);
    layout.SetInset(Rc(10, 0, 0, 0), true);
    auto* child = new FixedControl(40, 20);
    layout.Add(child);
    layout.SetPos(Rc(0, 0, 110, 100), true);
    EXPECT_EQ(child->GetPos(true).left, c.left) << c.align;
  }
}

TEST(HorizontalLayoutTest, FixedAndAdjustableWidthsWithChildPadding) {
  CHorizontalLayoutUI layout;
  layout.SetChildPadding(10, true);
  // A height of 0 means adjustable, so this child fills the full 50 and the bottom alignment shows
  // only on `pinned`.
  auto* fixed = new FixedControl(30, 0);
  auto* rest = new CControlUI();
  auto* pinned = new FixedControl(20, 10);
  layout.SetAttribute(L"valign", L"bottom");
  layout.Add(fixed);
  layout.Add(rest);
  layout.Add(pinned);
  // The adjustable child gets 200 - 30 - 20 less two gaps of 10, which is 130, and so spans
  // 40..170.
  layout.SetPos(Rc(0, 0, 200, 50), true);
  ExpectRect(fixed->GetPos(true), Rc(0, 0, 30, 50), "fixed");
  ExpectRect(rest->GetPos(true), Rc(40, 0, 170, 50), "adjustable");
  ExpectRect(pinned->GetPos(true), Rc(180, 40, 200, 50), "bottom aligned");
}

// The separator band of both linear layouts, told along the layout's axis:
// the layout spans 100..300 along it and 0..50 across.
TEST(LinearLayoutTest, TheSeparatorBandDragsTheLayoutsOwnLength) {
  struct Case {
    const char* what;
    // The sign picks the edge: a positive band lies at the trailing end, a negative one at the
    // leading end, and the opposite edge stays put. Dragging 295 to 335 adds 40 to the length of
    // 200 and moves the end to 340. Dragging the leading band from 105 to 205 would leave 100, so
    // a minimum of 150 stops the start at 150.
    int sep;
    int minimum;
    int maximum;
    int press;
    int release;
    int start;  // of the layout along the axis after the drag
    int end;
  } cases[] = {
      {"trailing band grows the layout", 10, 0, 9999, 295, 335, 100, 340},
      {"trailing band shrinks it", 10, 0, 9999, 295, 255, 100, 260},
      {"trailing band stops at the minimum", 10, 150, 9999, 295, 195, 100, 250},
      {"trailing band stops at the maximum", 10, 0, 220, 295, 345, 100, 320},
      {"leading band moves the leading edge", -10, 0, 9999, 105, 65, 60, 300},
      {"leading band stops at the minimum", -10, 150, 9999, 105, 205, 150, 300},
      {"a press outside the band drags nothing", 10, 0, 9999, 200, 260, 100, 300},
  };
  for (bool vertical : {false, true}) {
    for (const Case& c : cases) {
      CHorizontalLayoutUI horizontal;
      CVerticalLayoutUI vertical_layout;
      CContainerUI& layout = vertical ? static_cast<CContainerUI&>(vertical_layout) : horizontal;
      std::wstring sep = std::to_wstring(c.sep);
      layout.SetAttribute(vertical ? L"sepheight" : L"sepwidth", sep.c_str());
      if (vertical) {
        layout.SetMinHeight(c.minimum, true);
        layout.SetMaxHeight(c.maximum, true);
      } else {
        layout.SetMinWidth(c.minimum, true);
        layout.SetMaxWidth(c.maximum, true);
      }
      layout.SetPos(vertical ? Rc(0, 100, 50, 300) : Rc(100, 0, 300, 50), true);
      std::string what = std::string(vertical ? "vertical: " : "horizontal: ") + c.what;
      EXPECT_EQ(layout.GetControlFlags(), static_cast<UINT>(UIFLAG_SETCURSOR)) << what;
      RECT band = vertical ? vertical_layout.GetThumbRect() : horizontal.GetThumbRect();
      RECT expectedBand = c.sep > 0 ? Rc(290, 0, 300, 50) : Rc(100, 0, 110, 50);
      // Turns the band onto the vertical axis: its left and right become top and bottom. Both are
      // read before the assignment overwrites them.
      if (vertical) expectedBand = Rc(0, expectedBand.left, 50, expectedBand.right);
      ExpectRect(band, expectedBand, what.c_str());

      // Maps a position along the axis to a point, halfway across the layout's 50.
      auto at = [vertical](int along) { return vertical ? POINT{25, along} : POINT{along, 25}; };
      // One event serves the whole drag. The button goes up without a new point, so it is released
      // where the move ended.
      TEventUI event;
      event.Type = UIEVENT_BUTTONDOWN;
      event.ptMouse = at(c.press);
      layout.DoEvent(event);
      event.Type = UIEVENT_MOUSEMOVE;
      event.ptMouse = at(c.release);
      layout.DoEvent(event);
      event.Type = UIEVENT_BUTTONUP;
      layout.DoEvent(event);

      RECT expected = vertical ? Rc(0, c.start, 50, c.end) : Rc(c.start, 0, c.end, 50);
      ExpectRect(layout.GetPos(true), expected, what.c_str());
      // Only a drag that changed the layout leaves a fixed length to compare. The new size must be
      // stored as well as shown: an end of 340 means a fixed length of 240.
      if (c.start != 100 || c.end != 300) {
        EXPECT_EQ(vertical ? layout.GetFixedHeight(true) : layout.GetFixedWidth(true), c.end - c.start)
            << what;
      }
    }
  }
}

// A layout with no children keeps its horizontal bar inside it, where the bar
// stands while it has children.
TEST(LinearLayoutTest, AnEmptyLayoutKeepsItsHorizontalBarInside) {
  for (bool vertical : {false, true}) {
    CHorizontalLayoutUI horizontal;
    CVerticalLayoutUI vertical_layout;
    CContainerUI& layout = vertical ? static_cast<CContainerUI&>(vertical_layout) : horizontal;
    layout.EnableScrollBar(false, true);
    CScrollBarUI* bar = layout.GetHorizontalScrollBar();
    ASSERT_NE(bar, nullptr);
    // Gives the strip its expected place: 100 - 16 = 84.
    bar->SetFixedHeight(16, true);
    auto* child = new FixedControl(10, 10);
    layout.Add(child);
    layout.SetPos(Rc(0, 0, 100, 100), true);
    const char* what = vertical ? "vertical, with a child" : "horizontal, with a child";
    ExpectRect(bar->GetPos(true), Rc(0, 84, 100, 100), what);
    // Without a manager this deletes the child at once, so the pointer must not be used below.
    layout.Remove(child);
    layout.SetPos(Rc(0, 0, 100, 100), true);
    what = vertical ? "vertical, empty" : "horizontal, empty";
    ExpectRect(bar->GetPos(true), Rc(0, 84, 100, 100), what);
  }
}

TEST(TileLayoutTest, ItemWidthGivesTheColumnsAndCells) {
  CTileLayoutUI layout;
  layout.SetItemSize(SIZE{100, 40}, true);
  std::vector<CControlUI*> tiles;
  for (int i = 0; i < 4; ++i) {
    tiles.push_back(new CTileItemUI());
    layout.Add(tiles.back());
  }
  // 350 / 100 gives 3 columns, and the cells then share the whole width: 350 / 3 = 116, not the
  // 100 asked for. The fourth tile starts the second row.
  layout.SetPos(Rc(0, 0, 350, 200), true);
  EXPECT_EQ(layout.GetColumns(), 3);
  EXPECT_EQ(tiles[1]->GetPos(true).left, 116);
  EXPECT_EQ(tiles[1]->GetWidth(true), 116);
  EXPECT_EQ(tiles[3]->GetPos(true).left, 0);  // second row
}

TEST(TileLayoutTest, ArrowKeysStopAtTheEdges) {
  CTileLayoutUI layout;
  // Five tiles make the rows 0 1 2 and 3 4. Up and down step by 3, and a key that leads to no
  // selectable tile returns the index it started from.
  layout.SetColumns(3);
  for (int i = 0; i < 5; ++i) layout.Add(new CTileItemUI());
  EXPECT_EQ(layout.GetNextSelectableItem(4, VK_DOWN), 4);   // last row
  EXPECT_EQ(layout.GetNextSelectableItem(4, VK_RIGHT), 4);  // last tile
  EXPECT_EQ(layout.GetNextSelectableItem(1, VK_DOWN), 4);
  EXPECT_EQ(layout.GetNextSelectableItem(-1, VK_DOWN), 0);
  EXPECT_EQ(layout.GetNextSelectableItem(4, VK_UP), 1);
  // Left from 4 now passes over 3 and crosses into the row above, to 2.
  layout.GetItemAt(3)->SetEnabled(false);
  EXPECT_EQ(layout.GetNextSelectableItem(4, VK_LEFT), 2);
  EXPECT_EQ(layout.GetNextSelectableItem(0, VK_DOWN), 0);  // 3 disabled, 6 missing
}

TEST(TileLayoutTest, SelectionFollowsInsertionsAndRemovals) {
  CTileLayoutUI layout;
  std::vector<CTileItemUI*> tiles;
  for (int i = 0; i < 3; ++i) {
    tiles.push_back(new CTileItemUI());
    layout.Add(tiles.back());
  }
  tiles[1]->SetManager(nullptr, &layout, false);  // a manager's attach sets the parent
  ASSERT_TRUE(tiles[1]->SelectTileItem(true));    // tells its layout
  EXPECT_EQ(layout.GetCurSel(), 1);
  // The selection belongs to the tile, not to the index: a tile put in front moves it from 1 to 2.
  layout.AddAt(new CTileItemUI(), 0);
  EXPECT_EQ(layout.GetCurSel(), 2);
  EXPECT_TRUE(layout.SelectTileItem(tiles[2]));
  EXPECT_FALSE(tiles[1]->IsTileItemSelected());
  // Removing the selected tile selects no neighbour; the layout is left without a selection.
  layout.Remove(tiles[2]);
  EXPECT_EQ(layout.GetCurSel(), -1);
}

TEST(TabLayoutTest, OnlyTheSelectedChildIsShownAndPlaced) {
  CTabLayoutUI tabs;
  std::vector<CControlUI*> pages;
  for (int i = 0; i < 3; ++i) {
    pages.push_back(new CControlUI());
    tabs.Add(pages.back());
  }
  // The first page added becomes the selected one without a call to SelectItem, and the pages
  // added after it are hidden.
  EXPECT_EQ(tabs.GetCurSel(), 0);
  EXPECT_TRUE(pages[0]->IsVisible());
  EXPECT_FALSE(pages[1]->IsVisible());
  EXPECT_TRUE(tabs.SelectItem(2));
  EXPECT_FALSE(pages[0]->IsVisible());
  EXPECT_FALSE(pages[1]->IsVisible());
  EXPECT_TRUE(pages[2]->IsVisible());
  // There are pages 0 to 2 only. The refused call leaves page 2 selected, as the placement below
  // shows.
  EXPECT_FALSE(tabs.SelectItem(3));
  tabs.SetPos(Rc(0, 0, 80, 60), true);
  ExpectRect(pages[2]->GetPos(true), Rc(0, 0, 80, 60), "selected page");
  // Removing the selected page falls back to page 0, not to its neighbour 1, and shows it again.
  // The removed page is deleted here, so its pointer is dead from now on.
  tabs.Remove(pages[2]);
  EXPECT_EQ(tabs.GetCurSel(), 0);
  EXPECT_TRUE(pages[0]->IsVisible());
}

}  // namespace
}  // namespace DuiLib
