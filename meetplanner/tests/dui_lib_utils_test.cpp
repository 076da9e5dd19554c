// Fitting toolkit layouts to their content: the widths that layouts need,
// labels wrapped to the width they are given, heights that follow the
// children, and containers widened to the widest label's text.
#include "meetplanner/windows/dui_lib_utils.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "duilib/controls/label_ui.h"
#include "duilib/layouts/horizontal_layout_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "layout_window.h"

namespace {

using meetplanner_test::LayoutWindow;

// The control comes back as a raw pointer that nothing here deletes: each caller hands it to a
// container's Add, and a DuiLib container destroys its children by default.
DuiLib::CControlUI* Leaf(int width, RECT padding = {}, bool visible = true, bool floating = false) {
  auto* leaf = new DuiLib::CControlUI();
  leaf->SetFixedWidth(width);
  leaf->SetPadding(padding);
  leaf->SetVisible(visible);
  leaf->SetFloat(floating);
  return leaf;
}

TEST(DuiLibUtilsTest, TheWidthALayoutNeedsComesFromItsCountingChildren) {
  CDuiLibUtils utils;
  // Children 100 and 150 wide: the widest for a vertical layout, their sum
  // for any other container; hidden and floating children do not count.
  auto fill = [](DuiLib::CContainerUI& layout) {
    // The two children that must not count are wider than both right answers, 150 and 250. If the
    // hidden 400 or the floating 500 slipped in, either the maximum or the sum would show it.
    layout.Add(Leaf(100));
    layout.Add(Leaf(150));
    layout.Add(Leaf(400, {}, false));
    layout.Add(Leaf(500, {}, true, true));
  };
  DuiLib::CVerticalLayoutUI column;
  fill(column);
  EXPECT_EQ(utils.GetVerticalLayoutWidth(&column), 150);
  // Only the vertical bar is enabled. It takes room beside the children, so its 8 units are added
  // to the widest child: 150 + 8 = 158. Once it is hidden the result falls back to 150, so being
  // enabled is not enough to count.
  column.EnableScrollBar(true, false);
  ASSERT_NE(column.GetVerticalScrollBar(), nullptr);
  column.GetVerticalScrollBar()->SetFixedWidth(8);
  column.GetVerticalScrollBar()->SetVisible(true);
  EXPECT_EQ(utils.GetVerticalLayoutWidth(&column), 158) << "a visible scroll bar adds its width";
  column.GetVerticalScrollBar()->SetVisible(false);
  EXPECT_EQ(utils.GetVerticalLayoutWidth(&column), 150);

  DuiLib::CHorizontalLayoutUI row;
  fill(row);
  EXPECT_EQ(utils.GetContainerWidth(&row), 250);

  // Paddings of the children and of the layout itself, and nesting: a row
  // (3 + 40 + 2 + 60) inside a column next to a 90-wide leaf with 5 + 5.
  DuiLib::CVerticalLayoutUI outer;
  outer.SetPadding(RECT{4, 0, 6, 0});
  auto* inner = new DuiLib::CHorizontalLayoutUI();
  inner->Add(Leaf(40, RECT{3, 0, 2, 0}));
  inner->Add(Leaf(60));
  outer.Add(inner);
  // This leaf needs 5 + 90 + 5 = 100, less than the row's 3 + 40 + 2 + 60 = 105, so the row
  // decides. The column's own padding of 4 + 6 is added once, after the maximum is taken, which
  // gives 115. Without the paddings inside the row the two would tie at 100 and the result would
  // be 110.
  outer.Add(Leaf(90, RECT{5, 0, 5, 0}));
  EXPECT_EQ(utils.GetVerticalLayoutWidth(&outer), 105 + 10);

  DuiLib::CVerticalLayoutUI empty;
  EXPECT_EQ(utils.GetVerticalLayoutWidth(&empty), 0);
  EXPECT_EQ(utils.GetContainerWidth(nullptr), 0);
  // The column still holds its children of 100 and 150, so the 0 comes from the layout's own
  // visibility and not from a lack of content.
  column.SetVisible(false);
  EXPECT_EQ(utils.GetVerticalLayoutWidth(&column), 0) << "a hidden layout needs nothing";
}

TEST(DuiLibUtilsTest, HeightsFollowTheCountingChildren) {
  CDuiLibUtils utils;
  DuiLib::CVerticalLayoutUI column;
  auto* a = new DuiLib::CControlUI();
  a->SetFixedHeight(20);
  a->SetPadding(RECT{0, 2, 0, 3});
  auto* b = new DuiLib::CControlUI();
  // The minimum lies above the fixed height on purpose: the child counts with 30, not 10. The
  // first child counts with its vertical padding, 2 + 20 + 3 = 25, and the hidden 100 is left out,
  // so the column becomes 55 high.
  b->SetMinHeight(30);
  b->SetFixedHeight(10);
  auto* hidden = new DuiLib::CControlUI();
  hidden->SetFixedHeight(100);
  hidden->SetVisible(false);
  column.Add(a);
  column.Add(b);
  column.Add(hidden);
  utils.FitHeightToChildren(&column);
  EXPECT_EQ(column.GetFixedHeight(), 25 + 30);
}

// The tests below depend on these numbers: the padding of 2 + 3 adds 5 to the first label's text
// width, and the column starts at 200 with limits of 50 and 300. The first text must stay too long
// for 120 units and the second short enough to fit them.
constexpr wchar_t kLabels[] =
    L"<Window size=\"400,200\"><Font name=\"Segoe UI\" size=\"12\" default=\"true\"/>"
    L"<VerticalLayout name=\"column\" width=\"200\" minwidth=\"50\" maxwidth=\"300\">"
    L"<Label name=\"one\" text=\"Choose the countries to dial in from\" height=\"20\" "
    L"textpadding=\"2,0,3,0\"/>"
    L"<Label name=\"two\" text=\"Short\" height=\"20\"/>"
    L"<Label text=\"unnamed labels are not measured for the width\" height=\"20\"/>"
    L"</VerticalLayout></Window>";

// The single-line width DrawText gives the label's text in its font, as a
// person would measure it.
int SingleLineWidth(LayoutWindow& w, DuiLib::CLabelUI* label) {
  HDC dc = w.GetPaintManager()->GetPaintDC();
  // DrawText measures with the font selected into the context, so the label's own font goes in
  // first. The context belongs to the paint manager, hence the previous font is put back before
  // returning.
  const HGDIOBJ previous = ::SelectObject(dc, w.GetPaintManager()->GetFont(label->GetFont()));
  // The rectangle is far wider than the text, so the width cannot limit the result. With
  // DT_CALCRECT nothing is drawn; DrawText only moves the right edge to the end of the text.
  RECT rc = {0, 0, 99999, 20};
  ::DrawTextW(dc, label->GetText().GetData(), -1, &rc, label->GetTextStyle() | DT_CALCRECT);
  ::SelectObject(dc, previous);
  return rc.right - rc.left;
}

TEST(DuiLibUtilsTest, ALabelWrapsOnlyWhenItsTextDoesNotFitTheSpan) {
  // 0 is the exact fit, 1 the smallest span that must wrap, and 60 a clear shortage. The first two
  // pin the boundary to a single unit.
  for (int shortBy : {0, 1, 60}) {
    SCOPED_TRACE(testing::Message() << "span short of the text by " << shortBy);
    // Wrapping changes the label's style and size, so each round needs a fresh window.
    LayoutWindow w(kLabels);
    ASSERT_NE(w.Open(0, 0, 400, 200), nullptr);
    auto* label = w.Find<DuiLib::CLabelUI>(L"one", L"Label");
    ASSERT_NE(label, nullptr);
    const UINT style = label->GetTextStyle();
    const int need = SingleLineWidth(w, label) + 5;
    // The span runs from 10 to 10 + need - shortBy, so its width is need - shortBy. Starting at 10
    // instead of 0 shows that the width is taken as right minus left and not from the right edge
    // alone.
    CDuiLibUtils().WrapLabelToWidth(label, w.GetPaintManager(), 10, 0, 10 + need - shortBy, 20);
    if (shortBy == 0) {
      EXPECT_EQ(label->GetTextStyle(), style) << "a text that fits exactly stays on one line";
      EXPECT_EQ(label->GetFixedHeight(), 20);
      continue;
    }
    EXPECT_EQ(label->GetTextStyle() & DT_SINGLELINE, 0u);
    EXPECT_NE(label->GetTextStyle() & DT_WORDBREAK, 0u);
    EXPECT_FALSE(label->GetAutoWidth());
    EXPECT_EQ(label->GetFixedWidth(), need - shortBy);
    EXPECT_GT(label->GetFixedHeight(), 20) << "two lines and the 2 of the edge";
  }
}

TEST(DuiLibUtilsTest, WrappingAContainerWrapsItsShownLabelsAtItsWidth) {
  LayoutWindow w(kLabels);
  ASSERT_NE(w.Open(0, 0, 400, 200), nullptr);
  auto* column = w.Find<DuiLib::CContainerUI>(L"column", L"Container");
  auto* one = w.Find<DuiLib::CLabelUI>(L"one", L"Label");
  auto* two = w.Find<DuiLib::CLabelUI>(L"two", L"Label");
  ASSERT_TRUE(column != nullptr && one != nullptr && two != nullptr);
  const UINT shortStyle = two->GetTextStyle();
  CDuiLibUtils utils;
  // The position is set by hand to 120 units, narrower than the 200 of the XML, and the wrapping
  // has to follow this actual width.
  column->SetPos(RECT{0, 0, 120, 100});
  utils.WrapLabels(column, w.GetPaintManager());
  EXPECT_EQ(one->GetFixedWidth(), 120) << "the long text wraps at the container's width";
  EXPECT_GT(one->GetFixedHeight(), 20);
  EXPECT_EQ(two->GetTextStyle(), shortStyle) << "the short text fits";
  EXPECT_EQ(two->GetFixedHeight(), 20);

  // A container squeezed to nothing wraps nothing.
  LayoutWindow again(kLabels);
  ASSERT_NE(again.Open(0, 0, 400, 200), nullptr);
  auto* squeezed = again.Find<DuiLib::CContainerUI>(L"column", L"Container");
  auto* long_ = again.Find<DuiLib::CLabelUI>(L"one", L"Label");
  const UINT style = long_->GetTextStyle();
  // At 9 units even the long text, which would not fit, keeps its single line and its height of
  // 20.
  squeezed->SetPos(RECT{0, 0, 9, 100});
  utils.WrapLabels(squeezed, again.GetPaintManager());
  EXPECT_EQ(long_->GetTextStyle(), style);
  EXPECT_EQ(long_->GetFixedHeight(), 20);
}

TEST(DuiLibUtilsTest, AContainerWidensToItsWidestNamedLabelUpToItsMaximum) {
  LayoutWindow w(kLabels);
  ASSERT_NE(w.Open(0, 0, 400, 200), nullptr);
  auto* column = w.Find<DuiLib::CContainerUI>(L"column", L"Container");
  auto* one = w.Find<DuiLib::CLabelUI>(L"one", L"Label");
  ASSERT_TRUE(column != nullptr && one != nullptr);
  CDuiLibUtils utils;
  const Brm::CStringT<wchar_t> shortText(L"Fits");
  const int shortWidth = utils.GetLabelTextWidth(one, w.GetPaintManager(), shortText);
  EXPECT_GT(shortWidth, 5) << "the text and the padding of 2 + 3";
  // An empty text measures 0, not the 5 of the padding.
  EXPECT_EQ(utils.GetLabelTextWidth(one, w.GetPaintManager(), Brm::CStringT<wchar_t>()), 0);

  // The short text leaves the column at its 200: it is neither shrunk to the text nor set to the
  // minimum of 50.
  utils.FitWidthToText(column, w.GetPaintManager(), shortText);
  EXPECT_EQ(column->GetFixedWidth(), 200) << "below the minimum width nothing changes";

  const Brm::CStringT<wchar_t> middle(L"A text that needs some room");
  const int middleWidth = utils.GetLabelTextWidth(one, w.GetPaintManager(), middle);
  // The measured width depends on the fonts of the machine. These two checks make sure that it
  // lies strictly between the limits of 50 and 300, so that the next call has to set exactly this
  // width.
  ASSERT_GT(middleWidth, 50);
  ASSERT_LT(middleWidth, 300);
  utils.FitWidthToText(column, w.GetPaintManager(), middle);
  EXPECT_EQ(column->GetFixedWidth(), middleWidth);

  const Brm::CStringT<wchar_t> longText(
      L"A text far too long for the column: it would need much more than three hundred units");
  utils.FitWidthToText(column, w.GetPaintManager(), longText);
  EXPECT_EQ(column->GetFixedWidth(), 300) << "capped at the maximum width";
}

}  // namespace
