// A list with a header of three columns and text rows, one selected, built,
// shown and painted at 96 and 192 DPI into PNG files (duilib_pictures/
// beside the tests): the columns and rows scale with the DPI and the
// selected row shows the selected colour across all its cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duilib/controls/list_element_ui.h"
#include "duilib/controls/list_ui.h"
#include "duilib/core/high_dpi.h"
#include "pictures_support.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using pictures::SavePng;
using shown::Picture;
using shown::ShownWindow;

constexpr wchar_t kLayout[] =
    L"<Window><Font name=\"Tahoma\" size=\"13\" default=\"true\"/>"
    L"<VerticalLayout bkcolor=\"#FFFFFFFF\" inset=\"10,10,10,10\">"
    L"<List name=\"list\" bkcolor=\"#FFFFFFFF\" bordersize=\"1\" bordercolor=\"#FF8090A0\" "
    L"itemshowhtml=\"true\" "
    L"itemtextpadding=\"4,0,4,0\" itemlinecolor=\"#FFE0E4EA\" itemselectedbkcolor=\"#FFC1E3FF\" "
    L"vscrollbar=\"true\">"
    L"<ListHeader height=\"26\" bkcolor=\"#FFF0F2F5\">"
    L"<ListHeaderItem width=\"110\" text=\"City\" sepwidth=\"1\" bkcolor=\"#FFF0F2F5\"/>"
    L"<ListHeaderItem width=\"70\" text=\"Code\" sepwidth=\"1\" bkcolor=\"#FFF0F2F5\"/>"
    L"<ListHeaderItem width=\"120\" text=\"Dial-in\" sepwidth=\"1\" bkcolor=\"#FFF0F2F5\"/>"
    L"</ListHeader>"
    L"</List></VerticalLayout></Window>";

const wchar_t* const kRows[][3] = {
    {L"Berlin", L"DE", L"{a https://example.com/de}+49 30{/a}"},
    {L"Hamburg", L"DE", L"+49 40"},
    {L"Uberlingen", L"DE", L"+49 7551"},
    {L"Vienna", L"AT", L"{a https://example.com/at}+43 1{/a}"},
    {L"Zurich", L"CH", L"+41 44"},
};

TEST(ListPictureTest, ColumnsAndRowsAt96And192Dpi) {
  for (UINT dpi : {96u, 192u}) {
    SCOPED_TRACE(dpi);
    const UINT scale = CHighDpi::CalculateScaleFactor(dpi);
    auto P = [scale](int logical) { return CHighDpi::ToPixel(logical, scale); };
    const int W = P(340);
    const int H = P(200);
    ShownWindow window(W, H, dpi);
    CControlUI* root = window.Build(kLayout);
    ASSERT_NE(root, nullptr);
    auto* list = static_cast<CListUI*>(window.manager.FindControl(L"list")->GetInterface(L"List"));
    for (const auto& cells : kRows) {
      auto* row = new CListTextElementUI();
      row->SetFixedHeight(28);
      ASSERT_TRUE(list->Add(row));
      for (int column = 0; column < 3; ++column) row->SetText(column, cells[column]);
    }
    list->SelectItem(2);
    window.Repaint();
    const TListInfoUI* info = list->GetListInfo();
    ASSERT_EQ(info->nColumns, 3);
    EXPECT_EQ(info->rcColumn[0].right - info->rcColumn[0].left, P(110));
    EXPECT_EQ(info->rcColumn[2].right - info->rcColumn[2].left, P(120));
    const RECT selected = list->GetItemAt(2)->GetPos(true);
    EXPECT_EQ(selected.bottom - selected.top, P(28));
    Picture picture(window, root, W, H);
    SavePng(picture, W, H, "list_" + std::to_string(dpi) + "dpi.png");
    // The selected colour runs across the row, past the last column's text.
    EXPECT_EQ(picture.At(info->rcColumn[2].right - P(3), selected.top + P(3)), 0xC1E3FFu);
    EXPECT_EQ(picture.At(info->rcColumn[0].left + P(3), selected.top + P(3)), 0xC1E3FFu);
  }
}

}  // namespace
}  // namespace DuiLib
