// How list rows paint from the list's appearance record: alternate rows,
// the hot and selected colours in a list and in a combo box's drop list,
// the drop list's hot row that outlives the pointer, and cell texts from
// the application's callback.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "duilib/controls/list_element_ui.h"
#include "duilib/controls/list_ui.h"
#include "list_test_support.h"

namespace DuiLib {
namespace {

using listtest::LabelListLayout;
using listtest::ListWindow;

constexpr uint32_t kRowColour = 0x00FF00;
constexpr uint32_t kSelectedColour = 0x0000FF;
constexpr uint32_t kHotColour = 0xFF0000;
constexpr LPCWSTR kColours =
    L"bkcolor=\"#FFFFFFFF\" itembkcolor=\"#FF00FF00\" itemselectedbkcolor=\"#FF0000FF\" "
    L"itemhotbkcolor=\"#FFFF0000\" itemaltbk=\"true\"";

// The colour near the right end of row `i`, where no text is drawn.
uint32_t RowColour(ListWindow& ui, int i) {
  shown::Picture picture(ui.window, ui.window.manager.GetRoot(), 240, 150);
  const RECT rc = ui.Item(i)->GetPos(true);
  return picture.At(rc.right - 5, (rc.top + rc.bottom) / 2);
}

TEST(ListPaintTest, AlternateRowsSkipTheRowColourButShowTheStates) {
  ListWindow ui(LabelListLayout(4, 30, kColours));
  EXPECT_EQ(RowColour(ui, 0), kRowColour);
  EXPECT_EQ(RowColour(ui, 1), 0xFFFFFFu);  // the list's own background
  EXPECT_EQ(RowColour(ui, 2), kRowColour);
  ui.list->SelectItem(1);
  EXPECT_EQ(RowColour(ui, 1), kSelectedColour);
  ui.window.MoveTo(ui.CentreOf(3));
  EXPECT_EQ(RowColour(ui, 3), kHotColour);
  // The pointer leaves the row: it is no longer hot.
  ui.window.MoveTo(ui.CentreOf(2));
  EXPECT_EQ(RowColour(ui, 3), 0xFFFFFFu);
}

TEST(ListPaintTest, ADropListShowsNoSelectedColourAndKeepsItsHotRow) {
  ListWindow ui(LabelListLayout(4, 30, kColours));
  ui.list->GetListInfo()->nUsage = kListUsageCombo;
  ui.list->SelectItem(2);
  EXPECT_EQ(RowColour(ui, 2), kRowColour);
  ui.window.MoveTo(ui.CentreOf(1));
  ASSERT_EQ(RowColour(ui, 1), kHotColour);
  // Off the rows (below the last one): the hot row stays until another is
  // hovered.
  ui.window.MoveTo(POINT{230, 145});
  EXPECT_EQ(RowColour(ui, 1), kHotColour);
  ui.window.MoveTo(ui.CentreOf(3));
  EXPECT_EQ(RowColour(ui, 3), kHotColour);
}

class Cells : public IListCallbackUI {
 public:
  LPCWSTR GetCellText(CControlUI* /*element*/, int row, int column) override {
    text = L"{a https://example.com/" + std::to_wstring(row) + L"/" + std::to_wstring(column) + L"}x{/a}";
    return text.c_str();
  }
  LPCWSTR GetListAccName(CControlUI* /*list*/) override { return nullptr; }
  std::wstring text;
};

TEST(ListPaintTest, TextRowsTakeTheirCellsFromTheCallback) {
  Cells cells;
  ListWindow ui(
      L"<Window><VerticalLayout><List name=\"list\" itemshowhtml=\"true\"><ListHeader height=\"20\">"
      L"<ListHeaderItem width=\"80\"/><ListHeaderItem width=\"80\"/></ListHeader>"
      L"<ListTextElement name=\"r0\" height=\"24\"/><ListTextElement name=\"r1\" height=\"24\"/>"
      L"</List></VerticalLayout></Window>");
  ui.list->SetTextCallback(&cells);
  ui.window.Repaint();
  auto* row = static_cast<CListTextElementUI*>(ui.Item(1)->GetInterface(L"ListTextElement"));
  ASSERT_EQ(row->GetLinkCount(), 2);
  EXPECT_STREQ(row->GetLinkContent(0), L"https://example.com/1/0");
  EXPECT_STREQ(row->GetLinkContent(1), L"https://example.com/1/1");
  EXPECT_EQ(row->GetLinkContent(2), nullptr);
  EXPECT_EQ(row->GetControlFlags(), 6u);  // want return, set cursor over links
}

}  // namespace
}  // namespace DuiLib
