// The list header in a shown window: dragging a separator resizes the
// column and the matching cell of every text row, column rectangles of a
// hidden or oversized header, header clicks, and the links of text rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duilib/controls/list_element_ui.h"
#include "duilib/controls/list_header_ui.h"
#include "duilib/controls/list_ui.h"
#include "list_test_support.h"

namespace DuiLib {
namespace {

using listtest::ListLog;
using listtest::ListWindow;
using Entries = std::vector<std::wstring>;

// Three 100-pixel columns over two text rows whose cells hold one link
// each ("r<row>c<column>").
std::wstring ColumnsLayout(LPCWSTR headerAttributes = L"") {
  std::wstring xml = L"<Window><VerticalLayout><List name=\"list\" itemshowhtml=\"true\" ";
  xml += headerAttributes;
  xml += L"><ListHeader name=\"header\" height=\"24\">";
  for (int i = 0; i < 3; ++i) {
    xml += L"<ListHeaderItem name=\"h" + std::to_wstring(i) + L"\" width=\"100\" text=\"Column " +
           std::to_wstring(i) + L"\"/>";
  }
  xml += L"</ListHeader>";
  for (int i = 0; i < 2; ++i)
    xml += L"<ListTextElement name=\"r" + std::to_wstring(i) + L"\" height=\"30\"/>";
  xml += L"</List></VerticalLayout></Window>";
  return xml;
}

struct ColumnsWindow : ListWindow {
  explicit ColumnsWindow(LPCWSTR attributes = L"") : ListWindow(ColumnsLayout(attributes), 400, 200) {
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 3; ++column) {
        const std::wstring name = L"r" + std::to_wstring(row) + L"c" + std::to_wstring(column);
        Row(row)->SetText(column, (L"{a https://example.com/" + name + L"}" + name + L"{/a}").c_str());
      }
    }
    window.Repaint();
  }
  CListTextElementUI* Row(int i) {
    return static_cast<CListTextElementUI*>(Item(i)->GetInterface(L"ListTextElement"));
  }
  CListHeaderItemUI* Column(int i) {
    return static_cast<CListHeaderItemUI*>(window.manager.FindControl((L"h" + std::to_wstring(i)).c_str()));
  }
  // Drags the separator at the right edge of column `i` by `dx` pixels.
  void DragSeparator(int i, int dx) {
    const RECT rc = Column(i)->GetPos(true);
    const POINT from = {rc.right - 2, (rc.top + rc.bottom) / 2};
    window.Down(from);
    window.MoveTo(POINT{from.x + dx / 2, from.y});
    window.MoveTo(POINT{from.x + dx, from.y});
    window.Up(POINT{from.x + dx, from.y});
    window.Repaint();
  }
};

TEST(ListHeaderTest, DraggingASeparatorResizesTheColumnAndItsCells) {
  ColumnsWindow ui;
  const TListInfoUI* info = ui.list->GetListInfo();
  ASSERT_EQ(info->nColumns, 3);
  const LONG left = info->rcColumn[0].left;
  EXPECT_EQ(info->rcColumn[0].right - left, 100);
  ListLog log(ui.window.manager);
  ui.DragSeparator(0, 50);
  EXPECT_EQ(info->rcColumn[0].right - info->rcColumn[0].left, 150);
  EXPECT_EQ(info->rcColumn[1].left, left + 150);
  EXPECT_EQ(info->rcColumn[2].left, left + 250);
  // Both rows draw their second and third cells in the moved columns.
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    ASSERT_EQ(ui.Row(row)->GetLinkCount(), 3);
    EXPECT_GE(ui.Row(row)->GetLinkRect(1).left, info->rcColumn[1].left);
    EXPECT_GE(ui.Row(row)->GetLinkRect(2).left, info->rcColumn[2].left);
  }
  // The drag is no click on the column.
  EXPECT_TRUE(log.entries.empty());
}

TEST(ListHeaderTest, ADragBelowTheMinimumWidthLeavesTheColumnUntilThePointerComesBack) {
  ColumnsWindow ui;
  const TListInfoUI* info = ui.list->GetListInfo();
  const RECT rc = ui.Column(0)->GetPos(true);
  const POINT from = {rc.right - 2, (rc.top + rc.bottom) / 2};
  ui.window.Down(from);
  ui.window.MoveTo(POINT{from.x - 90, from.y});  // 10 pixels: below 16
  ui.window.Up(POINT{from.x - 90, from.y});
  EXPECT_EQ(info->rcColumn[0].right - info->rcColumn[0].left, 100);
  ui.window.Down(from);
  ui.window.MoveTo(POINT{from.x - 90, from.y});
  ui.window.MoveTo(POINT{from.x - 40, from.y});  // back above the minimum
  ui.window.Up(POINT{from.x - 40, from.y});
  EXPECT_EQ(info->rcColumn[0].right - info->rcColumn[0].left, 60);
}

TEST(ListHeaderTest, AClickOnTheCaptionIsAHeaderClickAndTheSeparatorOfAFixedColumnIsNeither) {
  ColumnsWindow ui;
  ui.Column(1)->SetDragable(false);
  ListLog log(ui.window.manager);
  ui.window.Click(shown::Centre(ui.Column(1)));
  EXPECT_EQ(log.entries, (Entries{L"headerclick:h1:0:0"}));
  log.entries.clear();
  const RECT rc = ui.Column(1)->GetPos(true);
  ui.window.Down(POINT{rc.right - 3, (rc.top + rc.bottom) / 2});
  ui.window.MoveTo(POINT{rc.right + 40, (rc.top + rc.bottom) / 2});
  ui.window.Up(POINT{rc.right + 40, (rc.top + rc.bottom) / 2});
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(ui.Column(1)->GetPos(true).right - ui.Column(1)->GetPos(true).left, 100);
  // Flags: a separator asks for the cursor; without one nothing.
  EXPECT_EQ(ui.Column(1)->GetControlFlags(), UIFLAG_SETCURSOR);
  ui.Column(1)->SetSepWidth(0);
  EXPECT_EQ(ui.Column(1)->GetControlFlags(), 0u);
}

TEST(ListHeaderTest, AHiddenHeaderStillGivesColumnsOfItsItemsWidthsWithoutHeight) {
  ColumnsWindow ui(L"header=\"hidden\"");
  const TListInfoUI* info = ui.list->GetListInfo();
  ASSERT_EQ(info->nColumns, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(info->rcColumn[i].right - info->rcColumn[i].left, 100);
    EXPECT_EQ(info->rcColumn[i].bottom - info->rcColumn[i].top, 0);
  }
  // The rows start at the top of the list.
  EXPECT_EQ(ui.Item(0)->GetPos(true).top, ui.list->GetPos(true).top);
}

TEST(ListHeaderTest, OnlyTheFirst32HeaderItemsAreColumns) {
  std::wstring xml = L"<Window><VerticalLayout><List name=\"list\"><ListHeader>";
  for (int i = 0; i < 40; ++i) xml += L"<ListHeaderItem width=\"10\"/>";
  xml += L"</ListHeader></List></VerticalLayout></Window>";
  ListWindow ui(xml, 500, 100);
  EXPECT_EQ(ui.list->GetListInfo()->nColumns, 32);
}

TEST(ListHeaderTest, EveryCellKeepsItsOwnLinks) {
  // Three cells of three links each: more than a row of eight shared slots
  // could hold.
  ColumnsWindow ui;
  for (int column = 0; column < 3; ++column) {
    std::wstring text;
    for (int link = 0; link < 3; ++link) {
      const std::wstring target = L"c" + std::to_wstring(column) + L"l" + std::to_wstring(link);
      text += L"{a https://example.com/" + target + L"}" + target + L"{/a} ";
    }
    ui.Row(0)->SetText(column, text.c_str());
  }
  ui.window.Repaint();
  ASSERT_EQ(ui.Row(0)->GetLinkCount(), 9);
  EXPECT_STREQ(ui.Row(0)->GetLinkContent(8), L"https://example.com/c2l2");
  ListLog log(ui.window.manager);
  const RECT last = ui.Row(0)->GetLinkRect(8);
  ui.window.Click(POINT{(last.left + last.right) / 2, (last.top + last.bottom) / 2});
  EXPECT_EQ(log.entries, (Entries{L"itemclick:r0:0:0", L"itemselect:list:0:-1", L"link:r0:8:0"}));
}

TEST(ListHeaderTest, ColumnTextsOutsideTheColumnsAreNotStored) {
  ColumnsWindow ui;
  ui.Row(1)->SetText(3, L"fourth");
  EXPECT_EQ(ui.Row(1)->GetText(3), nullptr);
  ui.Row(1)->SetText(1, L"second");
  EXPECT_STREQ(ui.Row(1)->GetText(1), L"second");
  // A free element has no columns to fill.
  CListTextElementUI loose;
  loose.SetText(0, L"x");
  EXPECT_EQ(loose.GetText(0), nullptr);
}

}  // namespace
}  // namespace DuiLib
