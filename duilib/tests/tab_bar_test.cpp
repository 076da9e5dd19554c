// Tab bars as their user meets them: the bar is the one keyboard stop and
// the arrow keys walk its tabs, Ctrl+Tab reaches it from anywhere in the
// window, the selected tab draws the bar's focus frame, and overlapping
// tabs paint with the selected one on top.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bars_test_support.h"
#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/controls/button_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/tab_bar_item_ui.h"
#include "duilib/controls/tab_bar_ui.h"
#include "duilib/layouts/tab_layout_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"

namespace DuiLib {
namespace {

using barstest::BarsWindow;
using barstest::NotifyLog;

// Makes one tab for the bars below. Name and text are the same, so a log entry such as
// "selectchanged:first:0" identifies its tab. The tabs share one group and are 60 wide, which the
// overlap test relies on for its pixel positions. A preselected tab is marked silently, before it
// has a parent.
CTabBarSimpleItemUI* Tab(const wchar_t* name, bool selected = false) {
  auto* tab = new CTabBarSimpleItemUI();
  tab->SetName(name);
  tab->SetText(name);
  tab->SetAttribute(L"group", L"tabs");
  tab->SetFixedWidth(60, true);
  if (selected) tab->SelectedWithoutNotify(true);
  return tab;
}

// Three tabs in a bar above a plain control, with the last tab selected and the bar focused.
// Starting at the end means that the first Right or Down already has to wrap.
class TabBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* root = new CVerticalLayoutUI();
    bar_ = new CHorizontalTabBarUI();
    bar_->SetName(L"bar");
    bar_->SetFixedHeight(30, true);
    bar_->Add(first_ = Tab(L"first"));
    bar_->Add(second_ = Tab(L"second"));
    bar_->Add(third_ = Tab(L"third", true));
    other_ = new CControlUI();
    other_->SetName(L"other");
    root->Add(bar_);
    root->Add(other_);
    ASSERT_TRUE(window_.Attach(root));
    window_.manager.SetFocus(bar_);
    // Done last, so that whatever attaching and focusing logged is gone and the tests can compare
    // Selections() with exact lists.
    log_.entries.clear();
  }
  std::vector<std::wstring> Selections() const { return log_.Of(L"selectchanged"); }

  BarsWindow window_{300, 100};
  // Must stay below window_: members are built in declaration order, and the log takes the
  // window's manager.
  NotifyLog log_{window_.manager};
  CHorizontalTabBarUI* bar_ = nullptr;
  CTabBarSimpleItemUI* first_ = nullptr;
  CTabBarSimpleItemUI* second_ = nullptr;
  CTabBarSimpleItemUI* third_ = nullptr;
  CControlUI* other_ = nullptr;
};

// The selection goes third, first (Right, wrapped), second (Down), first (Up), third (Left,
// wrapped). Up and Down thus act like Left and Right on a horizontal bar.
TEST_F(TabBarTest, ArrowsWalkTheTabsAndWrapOnlyWithArrowLoop) {
  ASSERT_EQ(window_.manager.GetFocus(), bar_);
  window_.Press(VK_RIGHT);
  EXPECT_TRUE(first_->IsSelected());
  EXPECT_EQ(Selections(), (std::vector<std::wstring>{L"selectchanged:first:0"}));
  EXPECT_EQ(window_.manager.GetFocus(), bar_);  // the focus stays on the bar
  window_.Press(VK_DOWN);
  EXPECT_TRUE(second_->IsSelected());
  window_.Press(VK_UP);
  window_.Press(VK_LEFT);
  EXPECT_TRUE(third_->IsSelected());  // wrapped backwards

  // The last tab is selected again here, so without the loop Right has nowhere to go. The log is
  // cleared first, so an empty list shows that the blocked key reports nothing either.
  bar_->SetSupportArrowLoop(false);
  log_.entries.clear();
  window_.Press(VK_RIGHT);
  EXPECT_TRUE(third_->IsSelected());
  EXPECT_TRUE(Selections().empty());
}

TEST_F(TabBarTest, DisabledAndHiddenTabsAreSkipped) {
  // From the third tab, Right wraps past the disabled first and the hidden second tab and ends
  // where it began, which must not count as a selection change.
  first_->SetEnabled(false);
  second_->SetVisible(false);
  window_.Press(VK_RIGHT);
  EXPECT_TRUE(third_->IsSelected());  // nothing else to go to
  EXPECT_TRUE(Selections().empty());
  // With the first tab enabled again, one Right wraps to it and the next one steps over the still
  // hidden second tab to the third.
  first_->SetEnabled(true);
  window_.Press(VK_RIGHT);
  EXPECT_TRUE(first_->IsSelected());
  window_.Press(VK_RIGHT);
  EXPECT_TRUE(third_->IsSelected());
}

TEST_F(TabBarTest, WithoutASelectionOrWithOneTabNothingMoves) {
  // The arrows move relative to the selected tab. With none selected there is no starting point,
  // and the bar must not pick a tab by itself.
  third_->SelectedWithoutNotify(false);
  window_.Press(VK_RIGHT);
  EXPECT_EQ(bar_->GetSelectItem(), nullptr);
  // Now the third tab is the only visible one, so either direction would lead back to it.
  first_->SetVisible(false);
  second_->SetVisible(false);
  third_->SelectedWithoutNotify(true);
  window_.Press(VK_LEFT);
  window_.Press(VK_RIGHT);
  EXPECT_TRUE(third_->IsSelected());
  // Covers both halves of the test: the log was not cleared in between, and the silent selection
  // calls add nothing to it.
  EXPECT_TRUE(Selections().empty());
}

TEST_F(TabBarTest, TheSelectedTabCarriesTheBarsFocus) {
  // The manager's focus is the bar, never the tab. A tab answers IsFocused() from its bar's focus
  // and its own selection, which is what makes it draw the focus frame.
  EXPECT_TRUE(third_->IsFocused());
  EXPECT_FALSE(first_->IsFocused());
  EXPECT_EQ(first_->GetControlFlags() & UIFLAG_TABSTOP, 0u);  // the bar is the stop
  // Compares the whole value rather than one bit, so any further flag on the bar fails here.
  EXPECT_EQ(bar_->GetControlFlags(), static_cast<UINT>(UIFLAG_TABSTOP));
  window_.manager.SetFocus(other_);
  EXPECT_FALSE(third_->IsFocused());
}

TEST_F(TabBarTest, ScreenReadersSeeAPageTabList) {
  CAccProxyObject* proxy = bar_->GetAccProxyObject();
  ASSERT_NE(proxy, nullptr);
  VARIANT self;
  self.vt = VT_I4;
  // CHILDID_SELF asks for the role of the bar itself, not of one of its children.
  self.lVal = CHILDID_SELF;
  VARIANT role;
  ::VariantInit(&role);
  ASSERT_EQ(proxy->get_accRole(self, &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_PAGETABLIST);
}

TEST_F(TabBarTest, SetSelectItemTakesOnlyItsOwnTabs) {
  // Never added to the bar. The refused call must also leave the current selection alone, which
  // the next check confirms.
  CTabBarSimpleItemUI stranger;
  EXPECT_FALSE(bar_->SetSelectItem(&stranger));
  EXPECT_TRUE(third_->IsSelected());
  EXPECT_TRUE(bar_->SetSelectItem(second_));
  EXPECT_TRUE(second_->IsSelected());
  EXPECT_EQ(bar_->GetSelectItem(), second_);
  // The cast yields the address of the ITabBarUI part, which can differ from the address of the
  // bar object when a class has several bases.
  EXPECT_EQ(bar_->GetInterface(L"TabBar"), static_cast<ITabBarUI*>(bar_));
  EXPECT_STREQ(second_->GetClass(), L"TabBarSimpleItemUI");
}

// Ctrl+Tab ------------------------------------------------------------------------

// Shows the page of the selected tab, as a window does.
class PageSwitcher : public INotifyUI {
 public:
  // Keeps plain pointers, so both controls have to outlive the switcher.
  PageSwitcher(CTabLayoutUI* pages, CContainerUI* bar) : m_pages(pages), m_bar(bar) {}
  void Notify(TNotifyUI& msg) override {
    // The parent check drops selection changes of other bars, such as the hidden one in a later
    // test. A tab's index in the bar is used as the page index, so tabs and pages must be listed
    // in the same order: t1 at index 1 shows p1.
    if (msg.sType == L"selectchanged" && msg.pSender->GetParent() == m_bar) {
      m_pages->SelectItem(m_bar->GetItemIndex(msg.pSender));
    }
  }

 private:
  CTabLayoutUI* m_pages;
  CContainerUI* m_bar;
};

// Builds `xml` into `window` and shows it.
bool BuildShown(BarsWindow& window, const std::wstring& xml) {
  CDialogBuilder builder;
  // The manager is passed in so that the controls can be looked up by name afterwards. If the
  // markup yields no root, the function returns false without attaching.
  CControlUI* root = builder.Create(STRINGorID(xml.c_str()), nullptr, nullptr, &window.manager);
  return root != nullptr && window.Attach(root);
}

// While it lives, the window's "pages" follow the tabs of its "bar"; the
// focus starts on "elsewhere".
class FollowingPages {
 public:
  // Looks its controls up by name, so the window must already have been built. Declare it after
  // the window: its destructor still uses the manager.
  explicit FollowingPages(BarsWindow& window)
      : m_manager(window.manager),
        pages(static_cast<CTabLayoutUI*>(window.manager.FindControl(L"pages"))),
        m_switcher(pages, static_cast<CContainerUI*>(window.manager.FindControl(L"bar"))) {
    m_manager.AddNotifier(&m_switcher);
    m_manager.SetFocus(m_manager.FindControl(L"elsewhere"));
  }
  // Unregisters before m_switcher is destroyed, so the manager is not left with a dangling
  // pointer.
  ~FollowingPages() { m_manager.RemoveNotifier(&m_switcher); }

 private:
  CPaintManagerUI& m_manager;

 public:
  // Has to stay between m_manager and m_switcher: it is found through the first and handed to the
  // second, and members are initialised in declaration order, whatever their access.
  CTabLayoutUI* const pages;

 private:
  PageSwitcher m_switcher;
};

TEST(TabPageTest, CtrlTabMovesToTheNextTabPageFromAnywhereInTheWindow) {
  BarsWindow window(300, 200);
  ASSERT_TRUE(BuildShown(window,
                         L"<Window><VerticalLayout>"
                         L"<HorizontalTabBar name=\"bar\" height=\"30\">"
                         L"<TabBarSimpleItem name=\"t0\" group=\"p\" selected=\"true\" width=\"60\"/>"
                         L"<TabBarBubbleItem name=\"t1\" group=\"p\" width=\"60\" bubbletext=\"2\"/>"
                         L"<TabBarSimpleItem name=\"t2\" group=\"p\" width=\"60\"/></HorizontalTabBar>"
                         L"<TabLayout name=\"pages\"><Control name=\"p0\"/><Control name=\"p1\"/>"
                         L"<Control name=\"p2\" keyboard=\"true\"/></TabLayout>"
                         L"<Button name=\"elsewhere\" height=\"30\"/></VerticalLayout></Window>"));
  FollowingPages following(window);
  CTabLayoutUI* pages = following.pages;

  // The page goes 0, 1, 2, 0. Each step selects a tab, whose "selectchanged" makes the switcher
  // show the page. The middle tab is a bubble item, so the walk also covers mixed kinds of tab.
  window.PressWithControl(VK_TAB);
  EXPECT_EQ(pages->GetCurSel(), 1);
  EXPECT_TRUE(window.manager.FindControl(L"p1")->IsVisible());
  window.PressWithControl(VK_TAB);
  window.PressWithControl(VK_TAB);  // wraps: the bar's arrow loop is on
  EXPECT_EQ(pages->GetCurSel(), 0);
  // The focus stays where it was; plain Tab still moves between stops.
  EXPECT_EQ(window.manager.GetFocus(), window.manager.FindControl(L"elsewhere"));
}

// Ctrl+Tab finds the window's tab bar by what it is, of whatever kind,
// and passes over bars nobody sees.
TEST(TabPageTest, CtrlTabSwitchesTheFirstVisibleBarOfAnyKind) {
  const struct {
    const char* what;
    // The markup up to and including the opening tag of the bar under test. The loop adds the
    // tabs, the closing tag and the pages.
    const wchar_t* bars;
  } cases[] = {
      {"an overlapping-tab bar", L"<HorizontalTabExBar name=\"bar\" height=\"30\">"},
      {"a hidden bar before the bar",
       L"<VerticalTabBar name=\"hidden\" visible=\"false\" width=\"60\">"
       L"<TabBarSimpleItem name=\"h0\" group=\"h\" selected=\"true\" width=\"60\"/>"
       L"<TabBarSimpleItem name=\"h1\" group=\"h\" width=\"60\"/></VerticalTabBar>"
       L"<HorizontalTabBar name=\"bar\" height=\"30\">"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BarsWindow window(300, 200);
    const std::wstring bars = c.bars;
    // The closing tag must match the opening one. Searching for the class together with name="bar"
    // looks at the bar under test, not at the hidden one before it.
    const std::wstring closing = bars.find(L"TabExBar name=\"bar\"") != std::wstring::npos
                                     ? L"</HorizontalTabExBar>"
                                     : L"</HorizontalTabBar>";
    const std::wstring xml =
        L"<Window><VerticalLayout>" + bars +
        L"<TabBarSimpleItem name=\"t0\" group=\"p\" selected=\"true\" width=\"60\"/>"
        L"<TabBarSimpleItem name=\"t1\" group=\"p\" width=\"60\"/>" +
        closing +
        L"<TabLayout name=\"pages\"><Control name=\"p0\"/><Control name=\"p1\"/></TabLayout>"
        L"<Button name=\"elsewhere\" height=\"30\"/></VerticalLayout></Window>";
    ASSERT_TRUE(BuildShown(window, xml));
    FollowingPages following(window);
    window.PressWithControl(VK_TAB);
    EXPECT_EQ(following.pages->GetCurSel(), 1);
    EXPECT_TRUE(static_cast<COptionUI*>(window.manager.FindControl(L"t1"))->IsSelected());
    // Only the second case has h0. It must still be selected, or Ctrl+Tab has moved the hidden
    // bar.
    if (CControlUI* hidden = window.manager.FindControl(L"h0")) {
      EXPECT_TRUE(static_cast<COptionUI*>(hidden)->IsSelected());
    }
  }
}

// A page inserted before the shown one stays hidden until it is chosen:
// Tab never reaches its controls.
TEST(TabPageTest, APageInsertedBeforeTheSelectionStaysHidden) {
  BarsWindow window(300, 200);
  ASSERT_TRUE(BuildShown(window,
                         L"<Window><VerticalLayout>"
                         L"<TabLayout name=\"pages\"><Button name=\"shown\" height=\"30\"/>"
                         L"</TabLayout><Button name=\"after\" height=\"30\"/>"
                         L"</VerticalLayout></Window>"));
  auto* pages = static_cast<CTabLayoutUI*>(window.manager.FindControl(L"pages"));
  auto* inserted = new CButtonUI();
  inserted->SetName(L"inserted");
  ASSERT_TRUE(pages->AddAt(inserted, 0));
  // The selection follows the page, not the index: "shown" moved from 0 to 1 when the new page
  // took its place.
  EXPECT_EQ(pages->GetCurSel(), 1);
  EXPECT_FALSE(inserted->IsVisible());
  window.Repaint();
  std::vector<std::wstring> reached;
  // Four presses go twice round the two expected stops, so the hidden button would turn up in the
  // list if Tab could reach it.
  for (int i = 0; i < 4; ++i) {
    window.Press(VK_TAB);
    CControlUI* focus = window.manager.GetFocus();
    // A lost focus is recorded as an empty name, so it shows up as a mismatch instead of a null
    // access.
    reached.push_back(focus != nullptr ? focus->GetName().GetData() : L"");
  }
  EXPECT_EQ(reached, (std::vector<std::wstring>{L"shown", L"after", L"shown", L"after"}));
  EXPECT_TRUE(pages->SelectItem(inserted));
  EXPECT_TRUE(inserted->IsVisible());
}

// Overlapping tabs -----------------------------------------------------------------

TEST(TabBarExTest, TheSelectedTabLiesOverItsNeighboursAndEarlierOverLater) {
  BarsWindow window(300, 60);
  auto* bar = new CHorizontalTabBarExUI();
  const DWORD colors[] = {0xFFC03030, 0xFF30C030, 0xFF3030C0};
  const wchar_t* names[] = {L"A", L"B", L"C"};
  CTabBarSimpleItemUI* tabs[3] = {};
  for (int i = 0; i < 3; ++i) {
    tabs[i] = Tab(names[i], i == 1);
    tabs[i]->SetBkColor(colors[i]);
    // Normal and selected background are the same, so a pixel tells which tab is on top and not
    // what state it is in.
    tabs[i]->SetSelectedBkColor(colors[i]);
    if (i > 0) tabs[i]->SetPadding(RECT{-20, 0, 0, 0}, true);  // 20 pixels over the one before
    bar->Add(tabs[i]);
  }
  ASSERT_TRUE(window.Attach(bar));
  // With widths of 60 and an overlap of 20, A covers 0..60, B 40..100 and C 80..140. So x 50 lies
  // in A and B, and x 90 in B and C.
  ASSERT_EQ(tabs[1]->GetPos(true).left, 40);
  std::vector<uint32_t> pixels = window.Picture(bar);
  EXPECT_EQ(window.At(pixels, 50, 30) & 0xFFFFFF, 0x30C030u);  // A and B: B, selected
  EXPECT_EQ(window.At(pixels, 90, 30) & 0xFFFFFF, 0x30C030u);  // B and C: B, selected
  EXPECT_EQ(window.At(pixels, 10, 30) & 0xFFFFFF, 0xC03030u);
  // Without a selection only the order counts: A now covers B at x 50, while B still covers C at x
  // 90.
  tabs[1]->SelectedWithoutNotify(false);
  pixels = window.Picture(bar);
  EXPECT_EQ(window.At(pixels, 50, 30) & 0xFFFFFF, 0xC03030u);  // earlier over later
  EXPECT_EQ(window.At(pixels, 90, 30) & 0xFFFFFF, 0x30C030u);
  EXPECT_STREQ(bar->GetClass(), L"HorizontalTabBarExUI");
  EXPECT_NE(bar->GetInterface(L"HorizontalTabExBar"), nullptr);
  EXPECT_NE(bar->GetInterface(L"TabBar"), nullptr);
}

}  // namespace
}  // namespace DuiLib
