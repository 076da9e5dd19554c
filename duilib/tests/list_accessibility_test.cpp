// What screen readers see of a list in a shown window: its role and its
// rows as children, the focus event for the selected row, the list named
// by its text callback, and the scroll pattern.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "acc_test_support.h"
#include "duilib/accessibility/acc_list_proxy.h"
#include "duilib/controls/list_container_element_ui.h"
#include "duilib/controls/list_element_ui.h"
#include "duilib/controls/list_ui.h"
#include "list_test_support.h"

namespace DuiLib {
namespace {

using acctest::CAccEventRecorder;
using acctest::ChildId;
using acctest::RoleOf;
using acctest::Self;
using acctest::StateOf;
using listtest::LabelListLayout;
using listtest::ListWindow;

// The list's object as a screen reader gets it from the window.
IAccessible* ListObject(ListWindow& ui) {
  // Stays null if the lookup fails, so callers assert on the result. A non-null result carries a
  // reference that the caller must release.
  IAccessible* object = nullptr;
  ::AccessibleObjectFromWindow(ui.window.GetHWND(),
                               static_cast<DWORD>(ui.window.manager.GetAccObjectId(ui.list)),
                               __uuidof(IAccessible), reinterpret_cast<void**>(&object));
  return object;
}

// Fetches a child by its MSAA id, which counts from 1, and returns it with a reference the caller
// must release. A failed call and a successful one without an object both give null.
IAccessible* ChildObject(IAccessible* parent, LONG id) {
  IDispatch* dispatch = nullptr;
  if (FAILED(parent->get_accChild(ChildId(id), &dispatch)) || dispatch == nullptr) return nullptr;
  IAccessible* child = nullptr;
  dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&child));
  // QueryInterface took a reference of its own, so the one from get_accChild has to go whether or
  // not the query succeeded.
  dispatch->Release();
  return child;
}

TEST(ListAccessibilityTest, AListWithItsRowsAsChildren) {
  ListWindow ui(LabelListLayout(3));
  ui.list->SelectItem(1);
  IAccessible* list = ListObject(ui);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(RoleOf(list), ROLE_SYSTEM_LIST);
  // The header and the body are the list's own children; the rows are the
  // body's.
  LONG count = 0;
  ASSERT_EQ(list->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 3);
  struct Case {
    LONG id;
    LONG state;
  };
  // SelectItem counts from 0 and child ids from 1, so item 1 is the row with id 2. States are
  // compared whole: an extra bit would fail as well as a missing one.
  const Case rows[] = {{1, 0}, {2, STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED}, {3, 0}};
  for (const Case& row : rows) {
    SCOPED_TRACE(row.id);
    IAccessible* child = ChildObject(list, row.id);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(RoleOf(child), ROLE_SYSTEM_LISTITEM);
    EXPECT_EQ(StateOf(child), row.state);
    child->Release();
  }
  // A disabled, hidden row says so.
  ui.Item(2)->SetEnabled(false);
  // Hiding the row does not take it out of the numbering; it is still reached as child 3.
  ui.Item(2)->SetVisible(false);
  IAccessible* hidden = ChildObject(list, 3);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(StateOf(hidden), STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE);
  hidden->Release();
  list->Release();
}

TEST(ListAccessibilityTest, SelectingInTheFocusedListRaisesFocusForTheNewRow) {
  ListWindow ui(LabelListLayout(5));
  // Gives the list the focus and selects row 0, so that the Down key below moves the selection to
  // row 1.
  ui.window.Click(ui.CentreOf(0));
  CAccEventRecorder recorder(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS);
  ASSERT_TRUE(recorder.IsHooked());
  // Drops whatever has been recorded since the hook was set, leaving only events that follow the
  // key press.
  recorder.Clear();
  ui.window.KeyDown(VK_DOWN);
  // Events carry the object id, so the row's id picks out its own among the focus events.
  const LONG rowId = ui.window.manager.GetAccObjectId(ui.Item(1));
  const std::vector<acctest::AccEvent> events = recorder.EventsOf(rowId, 1);
  ASSERT_EQ(events.size(), 1u);
  // The screen reader gets the row from the event.
  IAccessible* row = acctest::ObjectOfEvent(events[0]);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(RoleOf(row), ROLE_SYSTEM_LISTITEM);
  EXPECT_EQ(StateOf(row), STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED);
  row->Release();
}

// Gives every cell the same text. `name` is a plain member so that the test can change the answer,
// even to null, while the list holds the callback.
class NamedRows : public IListCallbackUI {
 public:
  LPCWSTR GetCellText(CControlUI* /*element*/, int /*row*/, int /*column*/) override { return L"cell"; }
  LPCWSTR GetListAccName(CControlUI* /*list*/) override { return name; }
  LPCWSTR name = L"Countries";
};

TEST(ListAccessibilityTest, AListWithATextCallbackIsNamedByIt) {
  // Declared before the window so that it is destroyed after it: the list keeps using the callback
  // until then.
  NamedRows callback;
  ListWindow ui(LabelListLayout(3));
  ui.list->SetTextCallback(&callback);
  IAccessible* list = ListObject(ui);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(RoleOf(list), ROLE_SYSTEM_LIST);
  EXPECT_EQ(acctest::NameOf(list), L"Countries");
  // Starts at -1 so that a call that writes nothing cannot pass for a count of 0.
  LONG count = -1;
  list->get_accChildCount(&count);
  // With the callback set, the three rows from the layout are not reported as children.
  EXPECT_EQ(count, 0);
  // The display name wins; no name at all answers null.
  ui.list->GetAccProxyObject()->SetDisplayName(L"Shown");
  EXPECT_EQ(acctest::NameOf(list), L"Shown");
  ui.list->GetAccProxyObject()->SetDisplayName(nullptr);
  callback.name = nullptr;
  // A non-null filler value proves that get_accName itself writes null. It is no real string and
  // must never be read or freed.
  BSTR name = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(list->get_accName(Self(), &name), S_OK);
  EXPECT_EQ(name, nullptr);
  list->Release();
}

TEST(ListAccessibilityTest, TheScrollPatternScrollsBetweenTouchScrollEvents) {
  ListWindow ui(LabelListLayout(20));
  IAccessible* list = ListObject(ui);
  ASSERT_NE(list, nullptr);
  IScrollProvider* scroll = nullptr;
  ASSERT_EQ(list->QueryInterface(kIID_IScrollProvider, reinterpret_cast<void**>(&scroll)), S_OK);
  std::vector<int> seen;  // event types, then scroll positions
  // Reads the position while the event is being raised, which shows that the start comes before
  // the move and the end after it.
  auto record = [&](void* param) {
    const auto* event = static_cast<TEventUI*>(param);
    if (event->Type == UIEVENT_TOUCHSCROLL_START || event->Type == UIEVENT_TOUCHSCROLL_END) {
      seen.push_back(event->Type);
      seen.push_back(ui.list->GetScrollPos(true).cy);
    }
    return true;
  };
  // MakeDelegate binds an object and a member function, so the lambda is wrapped in one. The same
  // pair is needed again to unsubscribe.
  struct Listener {
    std::function<bool(void*)> call;
    bool On(void* param) { return call(param); }
  } listener{record};
  ui.list->OnEvent += MakeDelegate(&listener, &Listener::On);
  struct Case {
    ScrollAmount amount;
    int expected;
  };
  // The cases run in order from position 0 and each starts where the last one ended: 0 + 50 = 50,
  // + 300 = 350, - 50 = 300, unchanged, - 300 = 0. Reordering them changes the expected numbers.
  const Case cases[] = {{ScrollAmount_SmallIncrement, 50},
                        {ScrollAmount_LargeIncrement, 350},
                        {ScrollAmount_SmallDecrement, 300},
                        {ScrollAmount_NoAmount, 300},
                        {ScrollAmount_LargeDecrement, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    const int before = ui.list->GetScrollPos(true).cy;
    seen.clear();
    // The horizontal amount is the same in each case, while only the vertical position is checked.
    // Even ScrollAmount_NoAmount must raise both events, with 300 before and after.
    EXPECT_EQ(scroll->Scroll(ScrollAmount_LargeIncrement, c.amount), S_OK);
    EXPECT_EQ(ui.list->GetScrollPos(true).cy, c.expected);
    EXPECT_EQ(seen,
              (std::vector<int>{UIEVENT_TOUCHSCROLL_START, before, UIEVENT_TOUCHSCROLL_END, c.expected}));
  }
  // The listener is destroyed before `ui`, so it has to be detached here or the list would be left
  // with a dangling delegate.
  ui.list->OnEvent -= MakeDelegate(&listener, &Listener::On);
  double percent = 0;
  // The exact 50.0 below needs an even range, because the integer division drops a remainder: a
  // range of 101 would give position 50, or about 49.5 percent.
  ui.list->SetScrollPos(SIZE{0, ui.list->GetScrollRange(true).cy / 2}, true);
  EXPECT_EQ(scroll->get_VerticalScrollPercent(&percent), S_OK);
  EXPECT_DOUBLE_EQ(percent, 50.0);
  IUnknown* pattern = nullptr;
  // The proxy object hands out the pattern too, again with a reference to release.
  EXPECT_EQ(ui.list->GetAccProxyObject()->GetPatternProvider(kScrollPatternId, &pattern), S_OK);
  ASSERT_NE(pattern, nullptr);
  pattern->Release();
  scroll->Release();
  list->Release();
}

TEST(ListAccessibilityTest, AListWithNothingToScrollReportsNoPercentage) {
  ListWindow ui(LabelListLayout(2));
  IAccessible* list = ListObject(ui);
  ASSERT_NE(list, nullptr);
  IScrollProvider* scroll = nullptr;
  ASSERT_EQ(list->QueryInterface(kIID_IScrollProvider, reinterpret_cast<void**>(&scroll)), S_OK);
  double percent = 0;
  EXPECT_EQ(scroll->get_VerticalScrollPercent(&percent), S_OK);
  // -1 is UI Automation's "no scroll" value, distinct from 0, which would mean scrolled to the
  // top.
  EXPECT_EQ(percent, -1.0);
  scroll->Release();
  list->Release();
}

TEST(ListAccessibilityTest, ARowHoldingControlsIsAListItemWithItsDefaultAction) {
  const wchar_t* xml =
      L"<Window><VerticalLayout><List name=\"list\" header=\"hidden\">"
      L"<ListContainerElement name=\"row\" height=\"40\"><Label text=\"Berlin\"/><Label text=\"DE\"/>"
      L"</ListContainerElement></List></VerticalLayout></Window>";
  ListWindow ui(xml);
  IAccessible* list = ListObject(ui);
  ASSERT_NE(list, nullptr);
  IAccessible* row = ChildObject(list, 1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(RoleOf(row), ROLE_SYSTEM_LISTITEM);
  LONG count = 0;
  row->get_accChildCount(&count);
  EXPECT_EQ(count, 2);
  BSTR action = nullptr;
  // A row has no default action until activation is switched on for it.
  EXPECT_EQ(row->get_accDefaultAction(Self(), &action), E_INVALIDARG);
  static_cast<IListItemUI*>(ui.Item(0)->GetInterface(L"ListItem"))->ActivateSupport(true);
  ASSERT_EQ(row->get_accDefaultAction(Self(), &action), S_OK);
  EXPECT_STREQ(action, L"Double-click");
  ::SysFreeString(action);
  // The log starts only now, so it holds just what the accessibility calls below cause.
  listtest::ListLog log(ui.window.manager);
  EXPECT_EQ(row->accDoDefaultAction(Self()), S_OK);
  EXPECT_EQ(row->accSelect(SELFLAG_TAKESELECTION, Self()), S_OK);
  // Taking the focus alone is refused and adds no log entry, yet the selection made just before
  // already leaves the row both selected and focused.
  EXPECT_EQ(row->accSelect(SELFLAG_TAKEFOCUS, Self()), E_INVALIDARG);
  // Activation does not select: the selection comes from accSelect, and its entry gives the new
  // index 0 and the old one -1, as nothing was selected before.
  EXPECT_EQ(log.entries, (std::vector<std::wstring>{L"itemactivate:row:0:0", L"itemselect:list:0:-1"}));
  EXPECT_EQ(StateOf(row), STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED);
  row->Release();
  list->Release();
}

}  // namespace
}  // namespace DuiLib
