// The virtual table in a shown window: the last page's arithmetic, the
// selection kept as a data row while it scrolls out of view and back, the
// wrap-around of the arrow keys, a provider that gives nothing for some
// rows, and a picture of the table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/list_element_ui.h"
#include "duilib/controls/vtable_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "pictures_support.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using shown::ShownWindow;

constexpr int kBarWidth = 16;

// `count` rows of `height` pixels, "row N" each; rows in `empty` get no
// class and rows in `refused` get no control.
class RowsProvider : public IVTableDataProvider {
 public:
  RowsProvider(int count, int height) : count(count), height(height) {}
  CControlUI* CreateItem(CVTableUI*, LPCWSTR itemClass) override {
    ++created;
    if (wcscmp(itemClass, L"RefusedUI") == 0) return nullptr;
    auto* row = new CListLabelElementUI();
    row->SetFixedHeight(height, true);
    return row;
  }
  LPCWSTR GetItemClass(CVTableUI*, int dataIndex) override {
    for (int row : empty) {
      if (row == dataIndex) return nullptr;
    }
    for (int row : refused) {
      if (row == dataIndex) return L"RefusedUI";
    }
    return L"ListLabelElementUI";
  }
  void FillItem(CVTableUI*, CControlUI* control, int dataIndex) override {
    control->SetText((L"row " + std::to_wstring(dataIndex)).c_str());
  }
  int GetDataCount(CVTableUI*) override { return count; }

  int count;
  int height;
  int created = 0;
  std::vector<int> empty;
  std::vector<int> refused;
};

struct ShownRow {
  std::wstring text;
  RECT rc;
};

// The visible row controls from the top, with their text and place.
std::vector<ShownRow> ShownRows(CVTableUI* table) {
  std::vector<ShownRow> rows;
  CContainerUI* body = table->GetList();
  for (int i = 0; i < body->GetCount(); ++i) {
    CControlUI* row = body->GetItemAt(i);
    if (row->IsVisible()) rows.push_back({row->GetText().GetData(), row->GetPos(true)});
  }
  return rows;
}

class VTableTest : public ::testing::Test {
 protected:
  // A table `band` pixels high and 200 wide at (10, 10).
  CVTableUI* Show(RowsProvider& provider, int band) {
    window_ = std::make_unique<ShownWindow>(240, band + 40);
    table_ = new CVTableUI();
    table_->SetName(L"table");
    table_->SetFloat(true);
    table_->SetFixedXY(SIZE{10, 10}, true);
    table_->SetFixedWidth(200, true);
    table_->SetFixedHeight(band, true);
    table_->SetDataProvider(&provider);
    auto* root = new CContainerUI();
    root->SetBkColor(0xFFFFFFFF);
    root->Add(table_);
    EXPECT_TRUE(window_->Attach(root));
    return table_;
  }
  std::unique_ptr<ShownWindow> window_;
  CVTableUI* table_ = nullptr;
};

TEST_F(VTableTest, TheLastPageIsAlignedToTheBottomAndAShortListUsesTheFullWidth) {
  struct Case {
    int band;
    int topLimit;
    std::vector<std::wstring> lastPage;
    int firstTop;  // of the last page's first row, from the band's top
  };
  const std::vector<Case> cases = {
      {100, 7, {L"row 6", L"row 7", L"row 8", L"row 9"}, -20},
      {90, 8, {L"row 7", L"row 8", L"row 9"}, 0},
      {400,
       0,
       {L"row 0", L"row 1", L"row 2", L"row 3", L"row 4", L"row 5", L"row 6", L"row 7", L"row 8", L"row 9"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band);
    RowsProvider provider(10, 30);
    CVTableUI* table = Show(provider, c.band);
    auto* body = static_cast<CVTableBodyUI*>(table->GetList());
    ASSERT_EQ(body->GetTopLimit(), c.topLimit);
    body->SetScrollPos(SIZE{0, c.topLimit}, true);
    window_->Repaint();
    const std::vector<ShownRow> rows = ShownRows(table);
    std::vector<std::wstring> texts;
    for (const ShownRow& row : rows) texts.push_back(row.text);
    EXPECT_EQ(texts, c.lastPage);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().rc.top, 10 + c.firstTop);
    EXPECT_EQ(rows.back().rc.bottom, c.topLimit == 0 ? 10 + 300 : 10 + c.band);
    const bool barShown = body->GetVerticalScrollBar()->IsVisible();
    EXPECT_EQ(barShown, c.topLimit != 0);
    EXPECT_EQ(rows.front().rc.right, barShown ? 210 - kBarWidth : 210);
  }
}

TEST_F(VTableTest, TheSelectionSurvivesScrollingOutOfViewAndBack) {
  RowsProvider provider(10000, 30);
  CVTableUI* table = Show(provider, 300);
  table->SetFocus();
  for (int i = 0; i < 6; ++i) window_->KeyDown(VK_DOWN);
  ASSERT_EQ(table->GetDataIndex(), 5);
  EXPECT_EQ(table->GetItemAt(table->GetCurSel())->GetText(), CDuiString(L"row 5"));

  const POINT over = shown::Centre(table);
  POINT screen = over;
  ::ClientToScreen(window_->GetHWND(), &screen);
  auto wheel = [&](int notches) {
    for (int i = 0; i < (notches < 0 ? -notches : notches); ++i) {
      ::PostMessageW(window_->GetHWND(), WM_MOUSEWHEEL,
                     MAKEWPARAM(0, notches < 0 ? -WHEEL_DELTA : WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
      shown::Pump(0);
    }
  };
  wheel(-10);  // 30 rows down
  EXPECT_EQ(static_cast<CVTableBodyUI*>(table->GetList())->GetTopIndex(), 30);
  EXPECT_EQ(table->GetCurSel(), -1);
  EXPECT_EQ(table->GetDataIndex(), 5);
  // Each layout that shows row 5 selects it again, as new: at the top
  // indexes 3 (view row 2) and 0 (view row 5).
  struct Reselections : INotifyUI {
    std::vector<std::pair<WPARAM, LPARAM>> seen;
    void Notify(TNotifyUI& msg) override {
      if (msg.sType == L"itemselect") seen.emplace_back(msg.wParam, msg.lParam);
    }
  } reselections;
  window_->manager.AddNotifier(&reselections);
  wheel(10);
  window_->manager.RemoveNotifier(&reselections);
  EXPECT_EQ(static_cast<CVTableBodyUI*>(table->GetList())->GetTopIndex(), 0);
  ASSERT_GE(table->GetCurSel(), 0);
  EXPECT_EQ(table->GetItemAt(table->GetCurSel())->GetText(), CDuiString(L"row 5"));
  const std::vector<std::pair<WPARAM, LPARAM>> expected = {{2, -1}, {5, -1}};
  EXPECT_EQ(reselections.seen, expected);
  // Ten whole rows fit: the table made no more controls than that plus one.
  EXPECT_LE(provider.created, 11);
}

TEST_F(VTableTest, TheArrowKeysWrapAroundAtBothEnds) {
  RowsProvider provider(50, 30);
  CVTableUI* table = Show(provider, 150);
  table->SetFocus();
  // Five whole rows show; Page Down goes to the page's last row.
  struct Step {
    WPARAM key;
    int dataIndex;
  };
  for (const Step& step : {Step{VK_DOWN, 0}, Step{VK_UP, 49}, Step{VK_DOWN, 0}, Step{VK_END, 49},
                           Step{VK_DOWN, 0}, Step{VK_NEXT, 4}, Step{VK_HOME, 0}}) {
    window_->KeyDown(step.key);
    EXPECT_EQ(table->GetDataIndex(), step.dataIndex) << "key " << step.key;
    ASSERT_GE(table->GetCurSel(), 0);
    EXPECT_EQ(table->GetItemAt(table->GetCurSel())->GetText(),
              CDuiString((L"row " + std::to_wstring(step.dataIndex)).c_str()));
  }
}

// Rows for which the provider gives no class or no control take no room
// and cannot be selected; the rows around them work as usual.
TEST_F(VTableTest, RowsTheProviderGivesNothingForAreSkipped) {
  RowsProvider provider(12, 30);
  provider.empty = {2};
  provider.refused = {4};
  CVTableUI* table = Show(provider, 150);
  std::vector<std::wstring> texts;
  for (const ShownRow& row : ShownRows(table)) {
    if (row.rc.bottom > row.rc.top) texts.push_back(row.text);
  }
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"row 0", L"row 1", L"row 3", L"row 5", L"row 6"}));
  table->SelectItemByDataIndex(3, true);
  ASSERT_GE(table->GetCurSel(), 0);
  EXPECT_EQ(table->GetItemAt(table->GetCurSel())->GetText(), CDuiString(L"row 3"));
  table->SelectItemByDataIndex(2, true);
  EXPECT_EQ(table->GetCurSel(), -1);
  table->GetList()->SetScrollPos(SIZE{0, 100}, true);
  table->Update();
  window_->Repaint();
}

// The table answers screen readers as a list, as the list does.
TEST_F(VTableTest, ItsAccessibilityObjectIsAList) {
  EnableAccSupport(1);
  RowsProvider provider(10000, 30);
  CVTableUI* table = Show(provider, 150);
  CAccProxyObject* proxy = table->GetAccProxyObject();
  ASSERT_NE(proxy, nullptr);
  VARIANT self;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role;
  EXPECT_EQ(proxy->get_accRole(self, &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_LIST);
  EnableAccSupport(0);
}

TEST_F(VTableTest, Picture) {
  RowsProvider provider(10000, 24);
  CVTableUI* table = Show(provider, 200);
  table->SelectItemByDataIndex(2, true);
  window_->Repaint();
  shown::Picture picture(*window_, window_->manager.GetRoot(), 240, 240);
  // The selected row stands out from the others, and each row shows its
  // text on its ground.
  const std::vector<ShownRow> rows = ShownRows(table);
  ASSERT_GE(rows.size(), 4u);
  auto ground = [&](const ShownRow& row) { return picture.At(row.rc.right - 4, row.rc.top + 2); };
  EXPECT_EQ(rows[2].text, L"row 2");
  EXPECT_NE(ground(rows[2]), ground(rows[3]));
  EXPECT_EQ(ground(rows[1]), ground(rows[3]));
  for (const ShownRow& row : {rows[2], rows[3]}) {
    bool drawn = false;
    for (int y = row.rc.top; y < row.rc.bottom && !drawn; ++y) {
      for (int x = row.rc.left; x < row.rc.right && !drawn; ++x) drawn = picture.At(x, y) != ground(row);
    }
    EXPECT_TRUE(drawn) << row.text.c_str();
  }
  pictures::SavePng(picture, 240, 240, "vtable_10000_rows.png");
}

}  // namespace
}  // namespace DuiLib
