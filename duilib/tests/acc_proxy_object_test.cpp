// The accessibility proxies of the control base and of containers, reached
// as a screen reader reaches them: the window's object through
// AccessibleObjectFromWindow, then children, names, roles, states,
// locations and hit tests.
#include <windows.h>
#include <oleacc.h>
#include <uiautomationclient.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "acc_test_support.h"
#include "duilib/accessibility/acc_container_proxy.h"
#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/accessibility/acc_support.h"
#include "paint_test_support.h"

namespace DuiLib {
namespace {

using acctest::ChildId;
using acctest::NameOf;
using acctest::RoleOf;
using acctest::Self;
using acctest::StateOf;

// Answers "query_acc_name" and "query_acc_status" for one control when set.
class CQueryAnswer : public INotifyUI {
 public:
  // Both queries carry pointers inside the message: for a name, lParam is the character buffer and
  // wParam its capacity, while for a state, wParam points to the handled flag and lParam to the
  // state itself. Messages from controls other than the target are left unanswered.
  void Notify(TNotifyUI& msg) override {
    if (msg.pSender != target) return;
    // The check for an empty name also keeps the modulo below from dividing by zero.
    if (msg.sType == L"query_acc_name" && !name.empty()) {
      auto* buffer = reinterpret_cast<wchar_t*>(msg.lParam);
      const size_t capacity = msg.wParam;
      // Fills the whole buffer and beyond what fits: the proxy must cut it.
      for (size_t i = 0; i < capacity; ++i) buffer[i] = name[i % name.size()];
    }
    if (msg.sType == L"query_acc_status" && handleState) {
      *reinterpret_cast<INT32*>(msg.wParam) = 1;
      *reinterpret_cast<INT32*>(msg.lParam) = state;
    }
  }
  CControlUI* target = nullptr;
  std::wstring name;
  // While this is false the query is left untouched, so the proxy falls back to the custom state
  // and the control's own bits.
  bool handleState = false;
  INT32 state = 0;
};

// A shown window "Planner" whose root container holds three probes:
// "first" (10,10 100x40), "second" (120,10 100x40) and "third" (overlapping
// "second": 200,10 100x40).
class AccProxyTest : public ::testing::Test {
 protected:
  // The order in which the probes are added gives them child ids 1, 2 and 3, which the tests rely
  // on. Layout comes last because the location and hit tests need the probes' rectangles in place.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    EnableAccSupport(1);
    // Extended support starts off because the bridge test first expects its interfaces to be
    // refused and then turns the switch on itself.
    EnableAccExSupport(0);
    ASSERT_NE(nullptr, window_.CreateAt(400, 200));
    ::SetWindowTextW(window_, L"Planner");
    root_ = new CContainerUI;
    first_ = AddProbe(root_, &log_, L"first", 10, 10, 100, 40);
    second_ = AddProbe(root_, &log_, L"second", 120, 10, 100, 40);
    third_ = AddProbe(root_, &log_, L"third", 200, 10, 100, 40);
    ASSERT_TRUE(window_.pm.AttachDialog(root_));
    window_.pm.AddNotifier(&answer_);
    Layout(window_);
  }
  // The client reference goes before the window and COM do. The notifier has to be taken off by
  // hand: answer_ is declared after window_, so it is destroyed first and the window would be left
  // with a dangling pointer.
  void TearDown() override {
    if (client_ != nullptr) client_->Release();
    window_.pm.RemoveNotifier(&answer_);
    ::DestroyWindow(window_);
    // The bridge test leaves extended support on, so it is switched off here for whatever runs
    // next.
    EnableAccExSupport(0);
    ::CoUninitialize();
  }

  // The window's client object, as a screen reader asks for it.
  IAccessible* Client() {
    // The object is fetched once and kept until TearDown releases it, so callers must not release
    // it. After a failure the member stays null and the next call tries again.
    if (client_ == nullptr) {
      void* object = nullptr;
      if (SUCCEEDED(::AccessibleObjectFromWindow(window_, static_cast<DWORD>(OBJID_CLIENT),
                                                 __uuidof(IAccessible), &object))) {
        client_ = static_cast<IAccessible*>(object);
      }
    }
    return client_;
  }

  // Child `id` of `parent` as IAccessible (owned by the caller), or null.
  static IAccessible* ChildOf(IAccessible* parent, LONG id) {
    IDispatch* dispatch = nullptr;
    // A null parent is accepted so that calls can be chained as ChildOf(Client(), 2). Any result
    // but S_OK, S_FALSE included, counts as no child.
    if (parent == nullptr || parent->get_accChild(ChildId(id), &dispatch) != S_OK || dispatch == nullptr)
      return nullptr;
    IAccessible* child = nullptr;
    // QueryInterface adds the reference the caller receives, so the dispatch reference is dropped
    // right after. If the query fails, child is still null.
    dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&child));
    dispatch->Release();
    return child;
  }

  // Accessibility locations and hit tests use screen pixels, while the probes are placed in client
  // coordinates.
  static POINT ScreenPoint(HWND hwnd, int x, int y) {
    POINT pt = {x, y};
    ::ClientToScreen(hwnd, &pt);
    return pt;
  }

  // The probes are given this log's address. It is declared before window_ and therefore destroyed
  // after it.
  std::vector<EventRecord> log_;
  CManagedWindow window_;
  CContainerUI* root_ = nullptr;
  // The probe pointers are borrowed from the root's tree. Once a test removes a control with
  // delayed destruction off, its pointer must not be used again.
  CProbeControl* first_ = nullptr;
  CProbeControl* second_ = nullptr;
  CProbeControl* third_ = nullptr;
  CQueryAnswer answer_;
  IAccessible* client_ = nullptr;
};

TEST_F(AccProxyTest, WindowObjectIsTheRootPanelNamedByTheTitle) {
  IAccessible* client = Client();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(RoleOf(client), ROLE_SYSTEM_WINDOW);
  EXPECT_EQ(NameOf(client), L"Planner");
  EXPECT_EQ(root_->GetAccProxyObject()->GetRootPanel(), 1);

  LONG count = 0;
  ASSERT_EQ(client->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 3);

  // The root's parent is the system's object of the window itself.
  IDispatch* parent = nullptr;
  ASSERT_EQ(client->get_accParent(&parent), S_OK);
  ASSERT_NE(parent, nullptr);
  parent->Release();

  // The custom title takes precedence over the window text, and it shows through the client
  // pointer obtained earlier because the name is worked out on each request.
  root_->GetAccProxyObject()->SetCustomAccWindowTitle(L"Meeting options");
  EXPECT_EQ(NameOf(client), L"Meeting options");
}

TEST_F(AccProxyTest, ChildWindowWithoutTextIsNamedByItsTopLevelWindow) {
  // A toolkit window that is a child of "Outer" and has no text.
  HWND outer =
      ::CreateWindowExW(0, L"STATIC", L"Outer", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(outer, nullptr);
  CManagedWindow inner;
  ASSERT_NE(nullptr,
            inner.Create(outer, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 100, 100, nullptr, 100, nullptr, false));
  // The root is a plain control this time, so the fallback to the top-level window's title does
  // not depend on a container.
  auto* root = new CControlUI;
  ASSERT_TRUE(inner.pm.AttachDialog(root));
  void* object = nullptr;
  ASSERT_TRUE(SUCCEEDED(
      ::AccessibleObjectFromWindow(inner, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible), &object)));
  auto* client = static_cast<IAccessible*>(object);
  EXPECT_EQ(NameOf(client), L"Outer");
  // This reference is local to the test and not the cached client_, so it is released here.
  client->Release();
  ::DestroyWindow(inner);
  ::DestroyWindow(outer);
}

// The middle part is the display name if set, else the text, else the tooltip. A prefix adds
// itself and a space in front, and a suffix adds a space and itself behind. The spaces stay even
// when the middle is empty: "Start" with no text gives "Start ", and a lone "end" gives " end".
TEST_F(AccProxyTest, NamesJoinPrefixTextAndSuffix) {
  struct Case {
    const wchar_t* prefix;
    const wchar_t* display;
    const wchar_t* text;
    const wchar_t* tooltip;
    const wchar_t* suffix;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"Start", nullptr, L"10:00", nullptr, L"required", L"Start 10:00 required"},
      {L"Start", nullptr, L"", nullptr, nullptr, L"Start "},
      {nullptr, nullptr, L"", L"Tip", nullptr, L"Tip"},
      {nullptr, L"Shown", L"hidden text", nullptr, L"end", L"Shown end"},
      {nullptr, nullptr, L"", nullptr, L"end", L" end"},
      {nullptr, nullptr, L"", nullptr, nullptr, L""},
  };
  IAccessible* client = Client();
  ASSERT_NE(client, nullptr);
  for (const Case& c : cases) {
    first_->SetTextNoAccNotify(c.text);
    first_->SetToolTip(c.tooltip);
    CAccProxyObject* proxy = first_->GetAccProxyObject();
    // All three parts are set for every row, nulls included, so that nothing carries over: the
    // second row expects "Start " although the first one set the suffix "required".
    proxy->SetPrefixName(c.prefix);
    proxy->SetDisplayName(c.display);
    proxy->SetSuffixName(c.suffix);
    IAccessible* child = ChildOf(client, 1);
    ASSERT_NE(child, nullptr);
    // A non-null start value shows that the proxy itself writes null when there is no name, as the
    // last row expects; an untouched output would not pass for null.
    BSTR name = reinterpret_cast<BSTR>(1);
    ASSERT_EQ(child->get_accName(Self(), &name), S_OK);
    EXPECT_EQ(name != nullptr ? std::wstring(name) : L"<null>", *c.expected != L'\0' ? c.expected : L"<null>")
        << "text " << c.text;
    ::SysFreeString(name);
    // A plain control has no child elements, so ids other than its own are refused.
    BSTR other = nullptr;
    EXPECT_EQ(child->get_accName(ChildId(2), &other), E_INVALIDARG);
    child->Release();
  }
}

TEST_F(AccProxyTest, QueryNotificationsDecideNameAndState) {
  IAccessible* child = ChildOf(Client(), 2);
  ASSERT_NE(child, nullptr);
  second_->SetText(L"own text");
  second_->SetCustomAccState(STATE_SYSTEM_CHECKED);
  EXPECT_EQ(StateOf(child), STATE_SYSTEM_CHECKED);

  // From here on the notifier answers for this control, and its name takes the place of "own
  // text".
  answer_.target = second_;
  answer_.name = L"Asked";
  answer_.handleState = true;
  answer_.state = STATE_SYSTEM_READONLY;
  // The handler filled all 512 characters: the name is cut to 511.
  const std::wstring name = NameOf(child);
  // The buffer holds 512 characters and the last one is needed for the terminator, which the
  // handler never wrote.
  EXPECT_EQ(name.size(), 511u);
  EXPECT_EQ(name.substr(0, 10), L"AskedAsked");
  // A handled state is the whole answer: no custom or control bits added.
  second_->SetEnabled(false);
  EXPECT_EQ(StateOf(child), STATE_SYSTEM_READONLY);

  // The control is still disabled from the step above, so the fallback combines the custom checked
  // bit with the unavailable bit.
  answer_.handleState = false;
  EXPECT_EQ(StateOf(child), STATE_SYSTEM_CHECKED | STATE_SYSTEM_UNAVAILABLE);
  child->Release();
}

TEST_F(AccProxyTest, RolesAndStatesOfPlainControls) {
  IAccessible* client = Client();
  IAccessible* child = ChildOf(client, 3);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(RoleOf(child), ROLE_SYSTEM_PANE);
  struct Case {
    const wchar_t* role;
    LONG expected;
  };
  // Role names match without regard to case. The rows run on one control in turn, so "no such
  // role" after "checkbutton" also shows that an unknown name returns to the default role and does
  // not keep the previous one.
  for (const Case& c :
       {Case{L"pushbutton", ROLE_SYSTEM_PUSHBUTTON}, Case{L"PushButton", ROLE_SYSTEM_PUSHBUTTON},
        Case{L"checkbutton", ROLE_SYSTEM_CHECKBUTTON}, Case{L"no such role", ROLE_SYSTEM_PANE},
        Case{L"__unknown_", ROLE_SYSTEM_PANE}}) {
    third_->SetAttribute(L"customize_acc_role", c.role);
    EXPECT_EQ(RoleOf(child), c.expected) << c.role;
  }
  // An unknown name falls back to the object's own default, which for the root panel is the window
  // role and not the pane role.
  root_->SetAttribute(L"customize_acc_role", L"nonsense");
  EXPECT_EQ(RoleOf(client), ROLE_SYSTEM_WINDOW);
  VARIANT role;
  ::VariantInit(&role);
  EXPECT_EQ(child->get_accRole(ChildId(1), &role), E_INVALIDARG);

  EXPECT_EQ(StateOf(child), 0);
  third_->SetFocus();
  EXPECT_EQ(StateOf(child), STATE_SYSTEM_FOCUSED);
  VARIANT focus;
  ::VariantInit(&focus);
  // The call succeeds whether or not the control has the focus; only the variant type tells, VT_I4
  // for focused and VT_EMPTY for not.
  ASSERT_EQ(child->get_accFocus(&focus), S_OK);
  EXPECT_EQ(focus.vt, VT_I4);
  third_->SetVisible(false);
  third_->SetEnabled(false);
  // The focused bit is gone as well: hiding and disabling the control took the focus from it.
  EXPECT_EQ(StateOf(child), STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE);
  ASSERT_EQ(child->get_accFocus(&focus), S_OK);
  EXPECT_EQ(focus.vt, VT_EMPTY);
  child->Release();
}

TEST_F(AccProxyTest, ContainerChildrenByIdAndNotConnectedAfterDestroy) {
  IAccessible* client = Client();
  ASSERT_NE(client, nullptr);
  first_->SetText(L"one");
  second_->SetText(L"two");
  third_->SetText(L"three");
  IDispatch* dispatch = nullptr;
  // Id 0 is CHILDID_SELF, and the container accepts it as a valid request.
  EXPECT_EQ(client->get_accChild(ChildId(0), &dispatch), S_OK);
  EXPECT_EQ(NameOf(static_cast<IAccessible*>(static_cast<CAccProxyObject*>(root_->GetAccProxyObject()))),
            L"Planner");
  if (dispatch != nullptr) dispatch->Release();
  const wchar_t* names[] = {L"one", L"two", L"three"};
  for (LONG id = 1; id <= 3; ++id) {
    IAccessible* child = ChildOf(client, id);
    EXPECT_EQ(NameOf(child), names[id - 1]);
    if (child != nullptr) child->Release();
  }
  dispatch = nullptr;
  // With three children, id 4 is past the end and is an invalid argument, while a negative id
  // gives a plain failure. A variant that is not an integer is rejected like the id past the end.
  EXPECT_EQ(client->get_accChild(ChildId(4), &dispatch), E_INVALIDARG);
  EXPECT_EQ(client->get_accChild(ChildId(-1), &dispatch), E_FAIL);
  VARIANT text;
  ::VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = nullptr;
  EXPECT_EQ(client->get_accChild(text, &dispatch), E_INVALIDARG);

  // A screen reader keeps the second child while the control goes.
  IAccessible* kept = ChildOf(client, 2);
  ASSERT_NE(kept, nullptr);
  // Without delayed destruction Remove destroys the control at once, so the calls below meet a
  // proxy whose control is already gone. The kept reference is what holds the proxy itself alive.
  root_->SetDelayedDestroy(false);
  ASSERT_TRUE(root_->Remove(second_));
  BSTR value = nullptr;
  EXPECT_EQ(kept->get_accName(Self(), &value), CO_E_OBJNOTCONNECTED);
  // The value is not implemented for this proxy at all, so the answer does not turn into the
  // not-connected error.
  EXPECT_EQ(kept->get_accValue(Self(), &value), E_NOTIMPL);
  LONG left = 0, top = 0, width = 0, height = 0;
  EXPECT_EQ(kept->accLocation(&left, &top, &width, &height, Self()), CO_E_OBJNOTCONNECTED);
  kept->Release();
  LONG count = 0;
  ASSERT_EQ(client->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 2);
}

TEST_F(AccProxyTest, LocationAndHitTestInScreenPixels) {
  IAccessible* client = Client();
  IAccessible* first = ChildOf(client, 1);
  ASSERT_NE(first, nullptr);
  const POINT origin = ScreenPoint(window_, 10, 10);
  LONG left = 0, top = 0, width = 0, height = 0;
  ASSERT_EQ(first->accLocation(&left, &top, &width, &height, Self()), S_OK);
  EXPECT_EQ(left, origin.x);
  EXPECT_EQ(top, origin.y);
  EXPECT_EQ(width, 100);
  EXPECT_EQ(height, 40);

  // "second" covers x 120 to 220 and "third" 200 to 300, so x 150 hits only "second" and x 210
  // hits both. The point 390,190 is inside the 400x200 window but on no probe, so the container
  // names itself.
  struct Case {
    int x, y;
    VARTYPE vt;
    LONG id;
  };
  // "third" lies over "second" from x 200: the last item wins.
  const Case cases[] = {
      {50, 20, VT_I4, 1}, {150, 20, VT_I4, 2}, {210, 20, VT_I4, 3}, {390, 190, VT_I4, CHILDID_SELF}};
  for (const Case& c : cases) {
    const POINT pt = ScreenPoint(window_, c.x, c.y);
    VARIANT hit;
    ::VariantInit(&hit);
    ASSERT_EQ(client->accHitTest(pt.x, pt.y, &hit), S_OK);
    EXPECT_EQ(hit.vt, c.vt) << c.x;
    EXPECT_EQ(hit.lVal, c.id) << c.x;
  }
  // Hidden items are passed over; outside the window nothing is hit.
  third_->SetVisible(false);
  POINT pt = ScreenPoint(window_, 210, 20);
  VARIANT hit;
  ::VariantInit(&hit);
  ASSERT_EQ(client->accHitTest(pt.x, pt.y, &hit), S_OK);
  EXPECT_EQ(hit.lVal, 2);
  // x 500 lies beyond the window's width of 400. A miss is still S_OK, with an empty variant.
  pt = ScreenPoint(window_, 500, 20);
  ASSERT_EQ(client->accHitTest(pt.x, pt.y, &hit), S_OK);
  EXPECT_EQ(hit.vt, VT_EMPTY);
  // Without child hit testing the container answers for itself.
  root_->SetAccHitTestForChild(false);
  // The same point gave child 1 in the table above.
  pt = ScreenPoint(window_, 50, 20);
  ASSERT_EQ(client->accHitTest(pt.x, pt.y, &hit), S_OK);
  EXPECT_EQ(hit.lVal, CHILDID_SELF);
  // Child hit testing is restored first, so the failure below comes from the disabled root alone.
  root_->SetAccHitTestForChild(true);
  root_->SetEnabled(false);
  EXPECT_EQ(client->accHitTest(pt.x, pt.y, &hit), E_FAIL);
  first->Release();
}

TEST_F(AccProxyTest, AutomationBridgeOnlyWithExtendedSupport) {
  CAccProxyObject* proxy = first_->GetAccProxyObject();
  IUnknown* unknown = nullptr;
  EXPECT_EQ(proxy->QueryInterface(__uuidof(IRawElementProviderSimple), reinterpret_cast<void**>(&unknown)),
            E_NOINTERFACE);
  EXPECT_EQ(proxy->QueryInterface(__uuidof(IServiceProvider), reinterpret_cast<void**>(&unknown)),
            E_NOINTERFACE);
  EXPECT_EQ(proxy->QueryInterface(__uuidof(IAccessibleEx), reinterpret_cast<void**>(&unknown)),
            E_NOINTERFACE);
  EXPECT_EQ(proxy->QueryInterface(__uuidof(IAccessible), nullptr), E_INVALIDARG);

  // The same proxy refused these interfaces a moment ago: the switch is consulted at each query,
  // not when the proxy is created.
  EnableAccExSupport(1);
  IRawElementProviderSimple* raw = nullptr;
  ASSERT_EQ(proxy->QueryInterface(__uuidof(IRawElementProviderSimple), reinterpret_cast<void**>(&raw)), S_OK);
  VARIANT value;
  ::VariantInit(&value);
  EXPECT_EQ(raw->GetPropertyValue(UIA_NamePropertyId, &value), S_OK);
  // Success with an empty variant means that this provider supplies no value of its own for the
  // property.
  EXPECT_EQ(value.vt, VT_EMPTY);
  IUnknown* pattern = nullptr;
  EXPECT_EQ(raw->GetPatternProvider(UIA_ScrollPatternId, &pattern), E_NOINTERFACE);
  // Every interface leads back to the same object.
  IUnknown* identity = nullptr;
  ASSERT_EQ(raw->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  // COM compares objects by their IUnknown pointer, so it must be the same one whichever interface
  // is asked. The cast goes through IAccessible to select that base.
  EXPECT_EQ(identity, static_cast<IUnknown*>(static_cast<IAccessible*>(proxy)));
  identity->Release();
  raw->Release();

  IServiceProvider* services = nullptr;
  ASSERT_EQ(proxy->QueryInterface(__uuidof(IServiceProvider), reinterpret_cast<void**>(&services)), S_OK);
  IAccessibleEx* ex = nullptr;
  ASSERT_EQ(services->QueryService(__uuidof(IAccessibleEx), IID_IUnknown, reinterpret_cast<void**>(&ex)),
            S_OK);
  IAccessible* pair = nullptr;
  // The start value differs from CHILDID_SELF, which is 0, so the check below fails if the id is
  // not written.
  long childId = -1;
  ASSERT_EQ(ex->GetIAccessiblePair(&pair, &childId), S_OK);
  EXPECT_EQ(pair, static_cast<IAccessible*>(proxy));
  EXPECT_EQ(childId, CHILDID_SELF);
  // The pair comes back with its own reference, so it is released separately from the interface
  // that supplied it.
  pair->Release();
  ex->Release();
  services->Release();
}

}  // namespace
}  // namespace DuiLib
