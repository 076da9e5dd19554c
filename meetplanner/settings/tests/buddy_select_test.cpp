// The person picker in a shown window of its own, driven by keyboard and
// mouse messages through the window's message loop (posted, then pumped
// with the paint managers' pre-translation as the modal loop does): the
// search ignores letter case, the results popup never takes activation or
// focus and follows the keys, its shadow follows it, and the token box adds
// and removes people as its user expects.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "duilib/markup/dialog_builder.h"
#include "duilib/window/notify_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "duilib/window/window_wnd.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/windows/shadow_frame.h"
#include "picker_host.h"
#include "scroll_bar_look.h"
#include "settings/buddy_select_box.h"
#include "settings/buddy_select_handler.h"
#include "settings/search_results_wnd.h"
#include "test_support/toolkit_picture.h"
#include "winhelpers/json_text.h"

namespace {

using picker_test::PickerHost;
using picker_test::Pump;
using winhelpers::ToUtf8;

const std::vector<PersonEntry> kPeople = {
    {L"Ann Lee", L"ann@x.com"},   {L"Bob Stone", L"BOB@Y.COM"}, {L"carl", L"Carl@z.com"},
    {L"Ann Twice", L"ANN@X.COM"}, {L"", L"dora@w.org"},
};

class BuddySelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    info_ = std::make_unique<CGlobalInfo>();
    DuiLib::CPaintManagerUI::SetResourceDll(info_->GetResourceModule());
  }
  void TearDown() override {
    handler_.reset();
    host_.reset();
    info_.reset();
  }
  // A shown host with a multi-element box and a handler over `people`.
  void Open(const std::vector<PersonEntry>& people, int rows = 4, const wchar_t* box = L"") {
    host_ = std::make_unique<PickerHost>(box);
    ASSERT_TRUE(host_->Open());
    handler_ = std::make_unique<CBuddySelectHandler>(&host_->manager, host_.get());
    handler_->Attach(host_->box);
    handler_->SetCandidates(people);
    handler_->SetMaxResultRows(rows);
    host_->ClickEdit();
    ASSERT_EQ(host_->manager.GetFocus(), host_->box->GetRichEdit()) << "a click puts the caret into the edit";
  }
  std::vector<std::wstring> Results() const {
    std::vector<std::wstring> out;
    for (const Brm::CStringT<wchar_t>& email : handler_->GetResults()) out.push_back(email.c_str());
    return out;
  }
  std::vector<std::wstring> Keys() const {
    std::vector<std::wstring> out;
    for (int i = 0; i < host_->box->GetCount(); ++i) {
      auto* element = static_cast<CBuddySelectBoxElementUI*>(
          host_->box->GetItemAt(i)->GetInterface(L"BuddySelectBoxElement"));
      if (element != nullptr) out.push_back(element->GetKey().c_str());
    }
    return out;
  }
  CSearchResultsWnd* Popup() const { return handler_->GetResultsWindow(); }
  int Selected() const { return Popup()->GetResultsList()->GetCurSel(); }

  std::unique_ptr<CGlobalInfo> info_;
  std::unique_ptr<PickerHost> host_;
  std::unique_ptr<CBuddySelectHandler> handler_;
};

TEST_F(BuddySelectTest, TheSearchFindsAddressesAndNamesWhateverTheirCase) {
  struct Case {
    const wchar_t* typed;
    std::vector<std::wstring> found;
  } const cases[] = {
      // Sorted ignoring case; of two addresses equal but for case the first stays.
      {L"", {L"ann@x.com", L"BOB@Y.COM", L"Carl@z.com", L"dora@w.org"}},
      {L"ann", {L"ann@x.com"}},
      {L"Stone", {L"BOB@Y.COM"}},
      {L"stone", {L"BOB@Y.COM"}},
      {L"bob@y", {L"BOB@Y.COM"}},
      {L"  CARL ", {L"Carl@z.com"}},
      {L"twice", {L"ANN@X.COM"}},
      {L"zz", {}},
  };
  Open(kPeople);
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.typed));
    host_->SelectAllAndDelete();
    host_->Type(c.typed);
    EXPECT_EQ(Results(), c.found);
  }
}

TEST_F(BuddySelectTest, ThePopupNeverTakesTheFocusAndFollowsTheKeys) {
  Open(kPeople, 3);
  HWND active = ::GetActiveWindow();
  host_->Type(L"a");  // ann, carl and dora; Bob has no "a"
  ASSERT_NE(Popup(), nullptr);
  HWND popup = Popup()->GetHWND();
  ASSERT_TRUE(::IsWindowVisible(popup));
  EXPECT_NE(::GetWindowLongPtrW(popup, GWL_EXSTYLE) & WS_EX_NOACTIVATE, 0);
  EXPECT_EQ(::GetActiveWindow(), active) << "the popup shows without activation";
  EXPECT_NE(::GetFocus(), popup);
  EXPECT_EQ(host_->manager.GetFocus(), host_->box->GetRichEdit()) << "the caret stays in the edit";

  // Under the box, as wide as it, its shadow around it.
  RECT box = host_->box->GetPos(true);
  POINT boxBottomLeft = {box.left, box.bottom};
  ::ClientToScreen(host_->GetHWND(), &boxBottomLeft);
  RECT placed = {};
  ::GetWindowRect(popup, &placed);
  EXPECT_EQ(placed.left, boxBottomLeft.x + 3);
  EXPECT_EQ(placed.top, boxBottomLeft.y + 2 + 3);
  EXPECT_EQ(placed.right - placed.left, box.right - box.left - 6);
  EXPECT_EQ(placed.bottom - placed.top, 3 * 36);
  CShadowFrame* shadow = Popup()->GetShadowFrame();
  ASSERT_NE(shadow, nullptr);
  EXPECT_TRUE(::IsWindowVisible(shadow->GetHWND()));
  RECT around = {};
  ::GetWindowRect(shadow->GetHWND(), &around);
  EXPECT_EQ(around.left, placed.left - 3);
  EXPECT_EQ(around.top, placed.top - 3);
  EXPECT_EQ(around.right, placed.right + 3);
  EXPECT_EQ(around.bottom, placed.bottom + 3);
  EXPECT_GT(shadow->PaintCount(), 0) << "the shadow picture was drawn";
  // Below the popup in the z-order, where it cannot cover the popup's edge.
  HWND below = popup;
  while (below != nullptr && below != shadow->GetHWND()) below = ::GetWindow(below, GW_HWNDNEXT);
  EXPECT_EQ(below, shadow->GetHWND()) << "the shadow lies below its popup";

  // Down and Up wrap over the three shown rows; Left and Right change nothing.
  EXPECT_EQ(Selected(), 0);
  struct Step {
    UINT key;
    int selected;
  } const steps[] = {{VK_UP, 2},    {VK_DOWN, 0}, {VK_DOWN, 1}, {VK_LEFT, 1},
                     {VK_RIGHT, 1}, {VK_DOWN, 2}, {VK_DOWN, 0}};
  for (const Step& step : steps) {
    host_->Key(step.key);
    EXPECT_EQ(Selected(), step.selected) << "after key " << step.key;
  }
  host_->Key(VK_DOWN);
  host_->Key(VK_RETURN);
  EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"Carl@z.com"}));
  EXPECT_EQ(host_->box->GetEditText(), L"") << "the typed text made way for the person";
  EXPECT_EQ(host_->manager.GetFocus(), host_->box->GetRichEdit());

  // The results never offer a chosen person: two left, two rows high.
  ASSERT_TRUE(handler_->IsResultsVisible());
  host_->Type(L"a");
  ::GetWindowRect(popup, &placed);
  EXPECT_EQ(placed.bottom - placed.top, 2 * 36);
  host_->Key(VK_ESCAPE);
  EXPECT_FALSE(handler_->IsResultsVisible());
}

// More people found than the popup shows rows for: its list scrolls with
// the layout's scroll bar.
TEST_F(BuddySelectTest, MoreResultsThanRowsScrollWithTheLayoutsScrollBar) {
  Open(kPeople, 2);
  host_->Type(L"a");  // ann, carl and dora in two rows
  ASSERT_NE(Popup(), nullptr);
  ASSERT_TRUE(::IsWindowVisible(Popup()->GetHWND()));
  SIZE size = {};
  std::vector<std::uint32_t> pixels;
  ASSERT_TRUE(test_support::RenderClientPixels(*Popup()->GetPaintManager(), &size, &pixels));
  for (const std::string& fault : settings_test::ScrollBarFaults(*Popup()->GetResultsList(), pixels, size.cx))
    ADD_FAILURE() << "the results' scroll bar: " << fault;
}

TEST_F(BuddySelectTest, ClickingARowChoosesThatPersonAndLeavesTheCaretInTheEdit) {
  Open({{L"Bob Stone", L"bob@y.com"}});
  HWND active = ::GetActiveWindow();
  host_->Type(L"b");
  ASSERT_TRUE(handler_->IsResultsVisible());
  // The only person: choosing them closes the popup from inside its own click.
  host_->ClickPopupRow(Popup()->GetHWND(), 0);
  EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"bob@y.com"}));
  EXPECT_FALSE(handler_->IsResultsVisible());
  EXPECT_EQ(host_->manager.GetFocus(), host_->box->GetRichEdit());
  EXPECT_EQ(::GetActiveWindow(), active) << "the click did not activate the popup";
  // The picker goes on searching: a new person is offered and chosen.
  handler_->SetCandidates({{L"Bob Stone", L"bob@y.com"}, {L"Ann Lee", L"ann@x.com"}});
  host_->Type(L"a");
  ASSERT_TRUE(handler_->IsResultsVisible());
  host_->ClickPopupRow(Popup()->GetHWND(), 0);
  EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"bob@y.com", L"ann@x.com"}));
}

TEST_F(BuddySelectTest, BackspaceAndClicksTakePeopleOut) {
  Open(kPeople);
  for (const wchar_t* typed : {L"ann", L"bob", L"carl"}) {
    host_->Type(typed);
    host_->Key(VK_RETURN);
  }
  ASSERT_EQ(Keys(), (std::vector<std::wstring>{L"ann@x.com", L"BOB@Y.COM", L"Carl@z.com"}));
  host_->Key(VK_ESCAPE);

  // In an edit that holds text, Backspace only edits the text.
  host_->Type(L"xy");
  host_->Key(VK_BACK);
  EXPECT_EQ(host_->box->GetEditText(), L"x");
  EXPECT_EQ(Keys().size(), 3u);
  host_->Key(VK_BACK);
  EXPECT_EQ(host_->box->GetEditText(), L"");
  // In an empty edit it takes the last person out.
  host_->notes.clear();
  host_->Key(VK_BACK);
  EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"ann@x.com", L"BOB@Y.COM"}));
  EXPECT_EQ(host_->notes, (std::vector<std::wstring>{L"valuechanged", L"click"}));

  // A click on a person takes that one out.
  host_->Relayout();
  host_->notes.clear();
  // Item 0 is the edit: the line layout puts it after the people.
  host_->ClickControl(host_->box->GetItemAt(1));
  EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"BOB@Y.COM"}));
  EXPECT_EQ(host_->notes, (std::vector<std::wstring>{L"valuechanged", L"click"}));
  EXPECT_EQ(host_->elementClicks, 1) << "the window still hears the click, without a sender";
}

TEST_F(BuddySelectTest, ABoxOfOneChoiceReplacesItAndHidesTheEditMeanwhile) {
  Open(kPeople, 4, L"multielements=\"false\"");
  DuiLib::CRichEditUI* edit = host_->box->GetRichEdit();
  CBuddySelectBoxElementUI* first = BuildBuddyElement(host_.get(), &host_->manager);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(host_->box->Add(first));
  EXPECT_FALSE(edit->IsVisible());
  CBuddySelectBoxElementUI* second = BuildBuddyElement(host_.get(), &host_->manager);
  ASSERT_TRUE(host_->box->Add(second));
  EXPECT_EQ(host_->box->GetCount(), 2) << "the edit and the one choice";
  EXPECT_EQ(host_->box->GetItemAt(1), second);
  ASSERT_TRUE(host_->box->Remove(second));
  Pump();
  EXPECT_TRUE(edit->IsVisible());
  EXPECT_EQ(host_->manager.GetFocus(), edit) << "the edit takes the keyboard back";
}

TEST_F(BuddySelectTest, ThePromptShowsOnlyWhileNobodyIsChosen) {
  Open(kPeople);
  host_->box->SetPromptText(L"Enter names");
  host_->Relayout();
  EXPECT_EQ(std::wstring(host_->box->GetRichEdit()->GetPromptText().GetData()), L"Enter names");
  host_->Type(L"ann");
  host_->Key(VK_RETURN);
  host_->Relayout();
  EXPECT_EQ(std::wstring(host_->box->GetRichEdit()->GetPromptText().GetData()), L"");
}

TEST_F(BuddySelectTest, PeopleWrapToNewLinesAndTheBoxGrowsWithThem) {
  // Elements 24 high with 2 above and below: lines of 28, the box's inset 2.
  Open(kPeople, 4, L"richeditminwidth=\"120\"");
  host_->box->SetLayoutOwner(host_->box->GetParent());
  host_->Relayout();
  const int oneLine = host_->box->GetFixedHeight(true);
  EXPECT_EQ(oneLine, 28 + 4);
  for (const wchar_t* typed : {L"ann", L"bob"}) {
    host_->Type(typed);
    host_->Key(VK_RETURN);
    host_->Relayout();
  }
  // Two names and the edit fit the 292 pixels of a box that takes its
  // width from its panel: still one line.
  EXPECT_LT(host_->box->GetRichEdit()->GetPos(true).top, host_->box->GetItemAt(1)->GetPos(true).bottom);
  EXPECT_EQ(host_->box->GetFixedHeight(true), oneLine);
  for (const wchar_t* typed : {L"carl", L"dora"}) {
    host_->Type(typed);
    host_->Key(VK_RETURN);
    host_->Relayout();
  }
  // Four names and an edit of at least 120 pixels do not: two lines.
  const RECT first = host_->box->GetItemAt(1)->GetPos(true);
  const RECT edit = host_->box->GetRichEdit()->GetPos(true);
  EXPECT_GE(edit.top, first.bottom) << "the edit went to a new line";
  EXPECT_EQ(host_->box->GetFixedHeight(true), 2 * 28 + 4);
}

TEST_F(BuddySelectTest, TheShadowMovesWithItsOwnerAndRepaintsOnlyForANewSize) {
  Open(kPeople);
  host_->Type(L"a");
  ASSERT_NE(Popup(), nullptr);
  HWND popup = Popup()->GetHWND();
  CShadowFrame* shadow = Popup()->GetShadowFrame();
  ASSERT_NE(shadow, nullptr);
  struct Case {
    const char* what;
    int dx, dy, width, height;
    bool repainted;
  } const cases[] = {
      {"moved", 15, 10, 0, 0, false},
      {"resized", 0, 0, 20, 8, true},
      {"moved back", -15, -10, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RECT rc = {};
    ::GetWindowRect(popup, &rc);
    const int paints = shadow->PaintCount();
    ::SetWindowPos(popup, nullptr, rc.left + c.dx, rc.top + c.dy, rc.right - rc.left + c.width,
                   rc.bottom - rc.top + c.height,
                   SWP_NOZORDER | SWP_NOACTIVATE | (c.width == 0 ? SWP_NOSIZE : 0));
    RECT around = {};
    ::GetWindowRect(shadow->GetHWND(), &around);
    ::GetWindowRect(popup, &rc);
    EXPECT_EQ(around.left, rc.left - 3);
    EXPECT_EQ(around.bottom, rc.bottom + 3);
    EXPECT_EQ(shadow->PaintCount() > paints, c.repainted);
  }
  // Hidden and shown with the popup, and gone with it.
  ::ShowWindow(popup, SW_HIDE);
  EXPECT_FALSE(::IsWindowVisible(shadow->GetHWND()));
  HWND frame = shadow->GetHWND();
  handler_->HideResults();
  EXPECT_FALSE(::IsWindow(frame));
}

}  // namespace
