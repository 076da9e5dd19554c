// The accessibility objects of the toolkit's controls in a shown window
// built from markup, reached from the window's object as a screen reader
// reaches them: roles, states, names, values and default actions.
#include <windows.h>
#include <oleacc.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "acc_test_support.h"
#include "duilib/accessibility/acc_label_proxy.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/button_layout_ui.h"
#include "duilib/controls/button_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/progress_ui.h"
#include "duilib/controls/slider_ui.h"
#include "duilib/controls/text_ui.h"
#include "duilib/controls/win_object_ui.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/tile_layout_ui.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using acctest::AccEvent;
using acctest::CAccEventRecorder;
using acctest::ChildId;
using acctest::NameOf;
using acctest::ObjectOfEvent;
using acctest::RoleOf;
using acctest::Self;
using acctest::StateOf;
using shown::NotifyLog;
using shown::ShownWindow;

// Answers "query_acc_value" with `value` when it is not empty.
class ValueAnswer : public INotifyUI {
 public:
  // The query passes a text buffer in lParam and its size in characters in wParam; the copy leaves
  // the last place for the terminator. With an empty value the query goes unanswered and the
  // control reports its own value.
  void Notify(TNotifyUI& msg) override {
    if (msg.sType != L"query_acc_value" || value.empty()) return;
    wcsncpy(reinterpret_cast<wchar_t*>(msg.lParam), value.c_str(), msg.wParam - 1);
  }
  std::wstring value;
};

// The object of a control, fetched from the window's object down through
// the children as a screen reader walks; null when the walk fails.
class AccControlProxiesTest : public ::testing::Test {
 protected:
  // COM has to be running before any accessibility object is requested, and accessibility is
  // switched on before the window is built.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    EnableAccSupport(1);
  }
  // The order is the reverse of the setup: first the references to the accessibility objects, then
  // the window, and COM last, since no COM object may be used after CoUninitialize.
  void TearDown() override {
    for (IAccessible* object : objects_) object->Release();
    objects_.clear();
    window_.reset();
    ::CoUninitialize();
  }

  // Places the markup inside one vertical layout, so the controls of a test are children of a
  // common root. Gives the root, or null if the markup can't be built, which is why the tests
  // assert on it.
  CControlUI* Build(const std::wstring& body) {
    window_.reset(new ShownWindow(400, 300));
    const std::wstring xml =
        L"<Window size=\"400,300\"><VerticalLayout>" + body + L"</VerticalLayout></Window>";
    return window_->Build(xml.c_str());
  }

  // Walks from the window's object to the control through child ids.
  IAccessible* ObjectOf(CControlUI* control) {
    // Collects the child ids from the root down to the control. Ids start at 1 because 0 means the
    // object itself: the second item in the second row has the path 2, 2. The root has no parent
    // and adds nothing, so its path is empty and the window's own object is returned.
    std::vector<LONG> path;
    for (CControlUI* at = control; at->GetParent() != nullptr; at = at->GetParent()) {
      auto* parent = static_cast<CContainerUI*>(at->GetParent()->GetInterface(L"Container"));
      path.insert(path.begin(), parent->GetItemIndex(at) + 1);
    }
    void* root = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(window_->GetHWND(), static_cast<DWORD>(OBJID_CLIENT),
                                            __uuidof(IAccessible), &root))) {
      return nullptr;
    }
    auto* object = static_cast<IAccessible*>(root);
    // Holds one reference at a time: the parent is released as soon as the child has been asked
    // for. A child that comes back without an object ends the walk with null.
    for (LONG id : path) {
      IDispatch* dispatch = nullptr;
      const HRESULT hr = object->get_accChild(ChildId(id), &dispatch);
      object->Release();
      if (hr != S_OK || dispatch == nullptr) return nullptr;
      // Cleared first, so a failed QueryInterface shows up as null instead of leaving the released
      // parent in place.
      object = nullptr;
      dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&object));
      dispatch->Release();
      if (object == nullptr) return nullptr;
    }
    // The fixture keeps this reference and TearDown releases it. Tests must not release what they
    // get from here, but they do release objects fetched in other ways.
    objects_.push_back(object);
    return object;
  }

  CControlUI* Find(const wchar_t* name) { return window_->manager.FindControl(name); }

  // Failures become text, so a comparison that fails shows what happened: E_FAIL reads "<error
  // -2147467259>", and success without a string reads "<null>".
  static std::wstring ValueOf(IAccessible* object, VARIANT child = Self()) {
    BSTR value = nullptr;
    const HRESULT hr = object->get_accValue(child, &value);
    if (hr != S_OK) return L"<error " + std::to_wstring(hr) + L">";
    std::wstring result = value != nullptr ? value : L"<null>";
    ::SysFreeString(value);
    return result;
  }

  std::unique_ptr<ShownWindow> window_;
  // Holds one reference for each successful ObjectOf call, so asking twice for the same control is
  // fine.
  std::vector<IAccessible*> objects_;
};

// A label's role and state follow the type set on its proxy, and a customised role overrides both
// the type's role and the default.
TEST_F(AccControlProxiesTest, LabelsAreStaticTextAlertsOrAlwaysFocused) {
  ASSERT_NE(nullptr,
            Build(L"<Label name=\"plain\" text=\"Meeting ID\" tooltip=\"not the name\" height=\"20\"/>"
                  L"<Label name=\"alert\" text=\"Saved\" height=\"20\"/>"
                  L"<Label name=\"said\" text=\"Spoken\" height=\"20\"/>"
                  L"<Label name=\"empty\" tooltip=\"Tip only\" height=\"20\"/>"));
  IAccessible* plain = ObjectOf(Find(L"plain"));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(RoleOf(plain), ROLE_SYSTEM_STATICTEXT);
  EXPECT_EQ(NameOf(plain), L"Meeting ID");
  // The whole state is compared, so a plain label is shown to be neither focusable nor focused.
  EXPECT_EQ(StateOf(plain), 0);
  // Another child id: no role, but no error either.
  VARIANT role;
  ::VariantInit(&role);
  EXPECT_EQ(plain->get_accRole(ChildId(1), &role), S_OK);
  EXPECT_EQ(role.vt, VT_EMPTY);
  // The label's name is its display text alone.
  IAccessible* empty = ObjectOf(Find(L"empty"));
  EXPECT_EQ(NameOf(empty), L"");

  // The type is set on the proxy the control itself hands out, and the object reached by the walk
  // must then reflect it.
  auto* alertProxy = static_cast<CAccLabelProxy*>(Find(L"alert")->GetAccProxyObject());
  alertProxy->SetLabelProxyType(CAccLabelProxy::ACC_LABEL_ALERT);
  IAccessible* alert = ObjectOf(Find(L"alert"));
  EXPECT_EQ(RoleOf(alert), ROLE_SYSTEM_ALERT);
  EXPECT_EQ(StateOf(alert), STATE_SYSTEM_ALERT_LOW);

  auto* saidProxy = static_cast<CAccLabelProxy*>(Find(L"said")->GetAccProxyObject());
  saidProxy->SetLabelProxyType(CAccLabelProxy::ACC_LABEL_ALWAYS_FOCUSED);
  IAccessible* said = ObjectOf(Find(L"said"));
  EXPECT_EQ(RoleOf(said), ROLE_SYSTEM_STATICTEXT);
  // Reported without the label ever having been given the focus.
  EXPECT_EQ(StateOf(said), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
  // A role name that isn't known is ignored, and the role of the kind stays.
  Find(L"said")->SetAttribute(L"customize_acc_role", L"heading-that-is-no-role");
  EXPECT_EQ(RoleOf(said), ROLE_SYSTEM_STATICTEXT);
  // Written with a capital here and in lower case in the button layout test: the spelling's case
  // makes no difference.
  Find(L"said")->SetAttribute(L"customize_acc_role", L"Link");
  EXPECT_EQ(RoleOf(said), ROLE_SYSTEM_LINK);
}

TEST_F(AccControlProxiesTest, TextsWithMarkupAreNamedWithoutItAndAreLinksWhileTheyHaveLinks) {
  // The XML parser turns the escaped brackets into real ones, so the first text holds both {b} and
  // <a> markup. Both kinds must be missing from its name.
  ASSERT_NE(
      nullptr,
      Build(
          L"<Text name=\"join\" showhtml=\"true\" height=\"30\" text=\"{b}Join{/b} &lt;a&gt;now&lt;/a&gt;\"/>"
          L"<Text name=\"link\" showhtml=\"true\" height=\"30\" "
          L"text=\"See {a https://help.example/}help{/a}\"/>"
          L"<Text name=\"bold\" showhtml=\"true\" height=\"30\" text=\"{b}Bold{/b} only\"/>"
          L"<Text name=\"plain\" height=\"30\" text=\"{b}kept{/b}\"/>"));
  window_->Repaint();  // a text knows its links from its last paint
  IAccessible* join = ObjectOf(Find(L"join"));
  ASSERT_NE(join, nullptr);
  // The braces and the angle brackets are both removed, while the space between the two words
  // stays.
  EXPECT_EQ(NameOf(join), L"Join now");
  EXPECT_EQ(RoleOf(join), ROLE_SYSTEM_LINK);  // <a>now</a> is a link
  IAccessible* bold = ObjectOf(Find(L"bold"));
  EXPECT_EQ(NameOf(bold), L"Bold only");
  EXPECT_EQ(RoleOf(bold), ROLE_SYSTEM_STATICTEXT);

  IAccessible* link = ObjectOf(Find(L"link"));
  // Confirms that painting has found the link; without that, the role check below would fail for
  // an unrelated reason.
  ASSERT_EQ(static_cast<CTextUI*>(Find(L"link"))->GetLinkItemCount(), 1);
  EXPECT_EQ(RoleOf(link), ROLE_SYSTEM_LINK);
  // The bracketed run is dropped with the address inside it, so just the visible words are read
  // out.
  EXPECT_EQ(NameOf(link), L"See help");

  // Without inline markup the text is read as it is.
  EXPECT_EQ(NameOf(ObjectOf(Find(L"plain"))), L"{b}kept{/b}");
}

TEST_F(AccControlProxiesTest, StripBracketedDropsEveryRunAndKeepsAnUnclosedOne) {
  struct Case {
    const wchar_t* text;
    const wchar_t* expected;
  };
  // In the second case the run opens at the first brace and ends at the first closing one. "{x{y}"
  // is dropped, and "ab}c" remains with its stray closing brace.
  const Case cases[] = {
      {L"{b}Join{/b} now", L"Join now"},
      {L"a{x{y}b}c", L"ab}c"},  // no nesting: the first closing bracket ends the run
      {L"open {never closed", L"open {never closed"},
      {L"{}{}", L""},
      {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(StripBracketed(c.text, L'{', L'}'), c.expected) << c.text;
}

// Covers three things for buttons: the role, the click made by the default action, and the calls
// that must do nothing.
TEST_F(AccControlProxiesTest, ButtonsArePushOrDropDownButtonsThatClickByDefaultAction) {
  ASSERT_NE(nullptr, Build(L"<Button name=\"go\" text=\"Schedule\" height=\"30\"/>"
                           L"<Button name=\"more\" text=\"More\" height=\"30\"/>"
                           L"<RoundButton name=\"round\" text=\"Join\" height=\"30\"/>"
                           L"<ScrollBar name=\"bar\" height=\"16\"/>"));
  // The button is turned into a drop-down one in code before its object is fetched, and the role
  // must follow.
  static_cast<CButtonUI*>(Find(L"more"))->SetDropdownButton(true);
  NotifyLog log(window_->manager);
  IAccessible* go = ObjectOf(Find(L"go"));
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(RoleOf(go), ROLE_SYSTEM_PUSHBUTTON);
  EXPECT_EQ(NameOf(go), L"Schedule");
  EXPECT_EQ(RoleOf(ObjectOf(Find(L"more"))), ROLE_SYSTEM_BUTTONDROPDOWN);
  // A round button is a push button; a scroll bar answers as a plain control.
  IAccessible* round = ObjectOf(Find(L"round"));
  EXPECT_EQ(RoleOf(round), ROLE_SYSTEM_PUSHBUTTON);
  EXPECT_EQ(round->accDoDefaultAction(Self()), S_OK);
  // A log entry is made of the notification type, the sender's name and a number. Comparing the
  // whole list also proves that there was just one click.
  EXPECT_EQ(log.Of(L"click"), std::vector<std::wstring>{L"click:round:0"});
  // Emptied so that the checks below count new clicks alone.
  log.entries.clear();
  EXPECT_EQ(RoleOf(ObjectOf(Find(L"bar"))), ROLE_SYSTEM_PANE);

  // The call succeeds although it does nothing, so the log is what shows that no click was made.
  EXPECT_EQ(go->accDoDefaultAction(ChildId(3)), S_OK);  // another child: nothing
  EXPECT_TRUE(log.Of(L"click").empty());
  EXPECT_EQ(go->accDoDefaultAction(Self()), S_OK);
  EXPECT_EQ(log.Of(L"click"), std::vector<std::wstring>{L"click:go:0"});
  BSTR action = nullptr;
  // The action can be carried out, but it has no text to describe it.
  EXPECT_EQ(go->get_accDefaultAction(Self(), &action), E_NOTIMPL);

  // A disabled button is unavailable and its default action clicks nothing.
  Find(L"go")->SetEnabled(false);
  // The exact comparison shows that a disabled button reports nothing besides being unavailable.
  EXPECT_EQ(StateOf(go), STATE_SYSTEM_UNAVAILABLE);
  log.entries.clear();
  EXPECT_EQ(go->accDoDefaultAction(Self()), S_OK);
  EXPECT_TRUE(log.Of(L"click").empty());
}

// The value read out is the share of the range the bar shows: from its
// minimum, not from 0.
TEST_F(AccControlProxiesTest, ProgressValueIsItsShareOfTheRangeUnlessTheWindowSaysOtherwise) {
  // The expected share is (value - min) / (max - min). For 10 to 110 with 60 that is 50 / 100, so
  // 50%; measured from 0 it would be about 55%. The range from -50 to 50 checks the same with a
  // negative minimum, and 5 to 5 has no length to divide by and must give 0%.
  const struct {
    const wchar_t* range;
    const wchar_t* value;
  } kCases[] = {
      {L"min=\"0\" max=\"200\" value=\"50\"", L"25%"},
      {L"min=\"10\" max=\"110\" value=\"60\"", L"50%"},
      {L"min=\"10\" max=\"110\" value=\"10\"", L"0%"},
      {L"min=\"10\" max=\"110\" value=\"110\"", L"100%"},
      {L"min=\"-50\" max=\"50\" value=\"0\"", L"50%"},
      // An empty range shows an empty bar.
      {L"min=\"5\" max=\"5\" value=\"5\"", L"0%"},
  };
  std::wstring bars;
  // Each bar is named after its index, p0, p1 and so on, so the second loop can match it with its
  // case.
  for (size_t i = 0; i < std::size(kCases); ++i) {
    bars += L"<Progress name=\"p" + std::to_wstring(i) + L"\" " + kCases[i].range + L" height=\"10\"/>";
  }
  ASSERT_NE(nullptr, Build(bars));
  for (size_t i = 0; i < std::size(kCases); ++i) {
    IAccessible* bar = ObjectOf(Find((L"p" + std::to_wstring(i)).c_str()));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(RoleOf(bar), ROLE_SYSTEM_PROGRESSBAR);
    EXPECT_EQ(ValueOf(bar), kCases[i].value) << kCases[i].range;
  }
  IAccessible* progress = ObjectOf(Find(L"p0"));
  ASSERT_NE(progress, nullptr);
  BSTR value = nullptr;
  // A progress bar has no children to speak for, so another id is an error here, unlike the role
  // query on a label.
  EXPECT_EQ(progress->get_accValue(ChildId(1), &value), E_FAIL);

  ValueAnswer answer;
  answer.value = L"Uploading, half done";
  // The answer lives on the stack, so it has to be removed again before the test ends, or the
  // manager would keep a dangling pointer.
  window_->manager.AddNotifier(&answer);
  // Same bar as the first case: the notifier's text replaces the 25%.
  EXPECT_EQ(ValueOf(progress), L"Uploading, half done");
  window_->manager.RemoveNotifier(&answer);
}

// A slider moved by the keyboard reads out where its thumb stands.
TEST_F(AccControlProxiesTest, SliderValueFollowsTheKeyboardFromItsMinimum) {
  ASSERT_NE(nullptr, Build(L"<Slider name=\"s\" min=\"10\" max=\"110\" value=\"60\" height=\"20\"/>"));
  auto* slider = static_cast<CSliderUI*>(Find(L"s"));
  // One key press now moves the value by 10.
  slider->SetChangeStep(10);
  IAccessible* object = ObjectOf(slider);
  ASSERT_NE(object, nullptr);
  // (60 - 10) / 100 gives 50%.
  EXPECT_EQ(ValueOf(object), L"50%");
  // The slider needs the focus for the keys to reach it.
  slider->SetFocus();
  window_->KeyDown(VK_RIGHT);
  EXPECT_EQ(slider->GetValue(), 70);
  EXPECT_EQ(ValueOf(object), L"60%");
  // Eight steps down from 70 would end at -10. The slider stops at its minimum of 10, which reads
  // as 0%.
  for (int i = 0; i < 8; ++i) window_->KeyDown(VK_LEFT);
  EXPECT_EQ(slider->GetValue(), 10);
  EXPECT_EQ(ValueOf(object), L"0%");
}

// Being editable and being enabled are separate switches, and the slider is available just when
// both are on. All four combinations are tried.
TEST_F(AccControlProxiesTest, SliderIsUnavailableExactlyWhileItCannotBeMoved) {
  ASSERT_NE(nullptr, Build(L"<Slider name=\"s\" min=\"0\" max=\"10\" value=\"5\" height=\"20\"/>"));
  auto* slider = static_cast<CSliderUI*>(Find(L"s"));
  IAccessible* object = ObjectOf(slider);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(RoleOf(object), ROLE_SYSTEM_SLIDER);
  EXPECT_EQ(ValueOf(object), L"50%");
  struct Case {
    bool editable;
    bool enabled;
    bool unavailable;
  };
  for (const Case& c : {Case{true, true, false}, Case{false, true, true}, Case{true, false, true},
                        Case{false, false, true}}) {
    slider->SetEditable(c.editable);
    slider->SetEnabled(c.enabled);
    // The mask leaves out other state bits, such as those for the focus, which aren't the subject
    // here.
    EXPECT_EQ((StateOf(object) & STATE_SYSTEM_UNAVAILABLE) != 0, c.unavailable)
        << "editable " << c.editable << " enabled " << c.enabled;
  }
}

TEST_F(AccControlProxiesTest, CheckBoxFoundFromTheWindowObjectIsCheckedAfterAClick) {
  ASSERT_NE(nullptr, Build(L"<Label text=\"Options\" height=\"20\"/>"
                           L"<HorizontalLayout height=\"30\">"
                           L"<Label text=\"Lobby\" width=\"60\"/>"
                           L"<CheckBox name=\"chk\" text=\"Waiting room\" width=\"150\"/>"
                           L"</HorizontalLayout>"));
  CControlUI* box = Find(L"chk");
  // Fetched while the box exists; the events are matched to the control by this id.
  const LONG id = window_->manager.GetAccObjectId(box);
  // The arguments are the two ends of a range of event numbers, so events that lie between focus
  // and state change can be recorded too. The loop below therefore looks for the two it needs
  // instead of expecting an exact list.
  CAccEventRecorder recorder(EVENT_OBJECT_FOCUS, EVENT_OBJECT_STATECHANGE);
  ASSERT_TRUE(recorder.IsHooked());
  // Drops events left over from building and showing the window.
  recorder.Clear();

  // Window object -> second row -> its second item.
  IAccessible* object = ObjectOf(box);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(NameOf(object), L"Waiting room");
  EXPECT_EQ(RoleOf(object), ROLE_SYSTEM_CHECKBUTTON);
  // The starting state is checked, so the checked bit after the click must come from the click.
  EXPECT_EQ(StateOf(object) & STATE_SYSTEM_CHECKED, 0);

  // A real mouse click at the control's centre, not a call to the check method, so focus and state
  // change as they do for a user.
  window_->Click(shown::Centre(box));
  ASSERT_TRUE(static_cast<CCheckBoxUI*>(box)->GetCheck());
  EXPECT_EQ(StateOf(object) & STATE_SYSTEM_CHECKED, STATE_SYSTEM_CHECKED);

  // The click focused and checked the box: a screen reader hears both and
  // finds the check box behind each event.
  const std::vector<AccEvent> events = recorder.EventsOf(id, 2);
  // The order in which the two events arrive isn't prescribed.
  bool focus = false;
  bool stateChange = false;
  for (const AccEvent& event : events) {
    focus = focus || event.event == static_cast<DWORD>(EVENT_OBJECT_FOCUS);
    stateChange = stateChange || event.event == static_cast<DWORD>(EVENT_OBJECT_STATECHANGE);
    EXPECT_EQ(event.hwnd, window_->GetHWND());
    // Resolves the event as a listener would. The reference belongs to the test, so it is released
    // at the end of each round.
    IAccessible* behind = ObjectOfEvent(event);
    ASSERT_NE(behind, nullptr) << "event " << std::hex << event.event;
    EXPECT_EQ(RoleOf(behind), ROLE_SYSTEM_CHECKBUTTON);
    EXPECT_EQ(NameOf(behind), L"Waiting room");
    EXPECT_EQ(StateOf(behind) & STATE_SYSTEM_CHECKED, STATE_SYSTEM_CHECKED);
    behind->Release();
  }
  EXPECT_TRUE(focus);
  EXPECT_TRUE(stateChange);

  // A customised role wins over the kind's.
  box->SetAttribute(L"customize_acc_role", L"radiobutton");
  EXPECT_EQ(RoleOf(object), ROLE_SYSTEM_RADIOBUTTON);

  // Once the check box is gone, a screen reader holding it is told so.
  auto* row = static_cast<CContainerUI*>(box->GetParent()->GetInterface(L"Container"));
  // Makes Remove destroy the box at once, not later, so the next checks meet a control that is
  // really gone. The box pointer must not be used from here on.
  row->SetDelayedDestroy(false);
  ASSERT_TRUE(row->Remove(box));
  BSTR name = nullptr;
  // The accessibility object outlives its control because the fixture still holds a reference. It
  // must answer with this error and not reach for the destroyed control.
  EXPECT_EQ(object->get_accName(Self(), &name), CO_E_OBJNOTCONNECTED);
  // An event recorded earlier no longer leads to an object either.
  EXPECT_EQ(ObjectOfEvent(events.front()), nullptr);
}

// Options of one group behave like radio buttons: choosing one through its accessibility object
// must clear the one chosen before.
TEST_F(AccControlProxiesTest, OptionsAreRadioButtonsSelectedByTakeSelectionOrDefaultAction) {
  ASSERT_NE(nullptr, Build(L"<Option name=\"a\" group=\"when\" text=\"Now\" selected=\"true\" height=\"25\"/>"
                           L"<Option name=\"b\" group=\"when\" text=\"Later\" height=\"25\"/>"
                           L"<Option name=\"c\" group=\"when\" text=\"Never\" height=\"25\"/>"));
  auto* a = static_cast<COptionUI*>(Find(L"a"));
  auto* b = static_cast<COptionUI*>(Find(L"b"));
  auto* c = static_cast<COptionUI*>(Find(L"c"));
  IAccessible* objectA = ObjectOf(a);
  IAccessible* objectB = ObjectOf(b);
  IAccessible* objectC = ObjectOf(c);
  ASSERT_NE(objectB, nullptr);
  EXPECT_EQ(RoleOf(objectB), ROLE_SYSTEM_RADIOBUTTON);
  // Options take the focus, and say so.
  EXPECT_EQ(StateOf(objectA), STATE_SYSTEM_CHECKED | STATE_SYSTEM_FOCUSABLE);
  EXPECT_EQ(StateOf(objectB), STATE_SYSTEM_FOCUSABLE);

  struct Case {
    LONG flags;
    VARIANT child;
    HRESULT expected;
  };
  // Just TAKESELECTION alone, aimed at the option itself, is accepted. Adding another flag or
  // naming a child is refused, and the check after the loop shows that the first option is still
  // selected.
  const Case refused[] = {
      {SELFLAG_TAKEFOCUS, Self(), E_INVALIDARG},
      {SELFLAG_TAKESELECTION | SELFLAG_TAKEFOCUS, Self(), E_INVALIDARG},
      {SELFLAG_TAKESELECTION, ChildId(1), E_INVALIDARG},
  };
  for (const Case& r : refused) EXPECT_EQ(objectB->accSelect(r.flags, r.child), r.expected) << r.flags;
  EXPECT_TRUE(a->IsSelected());

  // Started after the refused calls, so the list below can be compared as a whole.
  NotifyLog log(window_->manager);
  ASSERT_EQ(objectB->accSelect(SELFLAG_TAKESELECTION, Self()), S_OK);
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(a->IsSelected());
  EXPECT_EQ(StateOf(objectB), STATE_SYSTEM_CHECKED | STATE_SYSTEM_FOCUSABLE);
  // One entry: the newly selected option notifies, and the one that loses the selection stays
  // silent.
  EXPECT_EQ(log.Of(L"selectchanged"), std::vector<std::wstring>{L"selectchanged:b:0"});

  // The default action is the option's own: it selects it.
  EXPECT_EQ(objectC->accDoDefaultAction(Self()), S_OK);
  EXPECT_TRUE(c->IsSelected());
  EXPECT_FALSE(b->IsSelected());
}

TEST_F(AccControlProxiesTest, GroupBoxesAndTabBarsListTheirItems) {
  // The group box holds a label and an icon, and the bar holds two kinds of tab item that must
  // answer with the same role.
  ASSERT_NE(nullptr, Build(L"<GroupBox name=\"group\" text=\"Audio\" height=\"80\">"
                           L"<Label text=\"Phone\" height=\"20\"/><Icon name=\"icon\" height=\"20\"/>"
                           L"</GroupBox>"
                           L"<HorizontalTabBar name=\"bar\" height=\"30\">"
                           L"<TabBarSimpleItem name=\"t0\" group=\"p\" text=\"General\" selected=\"true\" "
                           L"width=\"80\"/>"
                           L"<TabBarBubbleItem name=\"t1\" group=\"p\" text=\"Advanced\" width=\"80\"/>"
                           L"</HorizontalTabBar>"));
  IAccessible* group = ObjectOf(Find(L"group"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(RoleOf(group), ROLE_SYSTEM_GROUPING);
  LONG count = 0;
  ASSERT_EQ(group->get_accChildCount(&count), S_OK);
  // The label and the icon are both counted, although the icon has no role of its own.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(RoleOf(ObjectOf(Find(L"icon"))), ROLE_SYSTEM_PANE);  // an icon answers as a plain control

  CControlUI* bar = Find(L"bar");
  IAccessible* barObject = ObjectOf(bar);
  ASSERT_NE(barObject, nullptr);
  EXPECT_EQ(RoleOf(barObject), ROLE_SYSTEM_PAGETABLIST);
  IAccessible* general = ObjectOf(Find(L"t0"));
  IAccessible* advanced = ObjectOf(Find(L"t1"));
  ASSERT_NE(advanced, nullptr);
  EXPECT_EQ(RoleOf(general), ROLE_SYSTEM_PAGETAB);
  EXPECT_EQ(RoleOf(advanced), ROLE_SYSTEM_PAGETAB);
  EXPECT_EQ(NameOf(advanced), L"Advanced");
  // Unlike a selected option, a selected tab doesn't call itself focusable, because the bar takes
  // the focus in its place.
  EXPECT_EQ(StateOf(general), STATE_SYSTEM_CHECKED | STATE_SYSTEM_SELECTED);
  EXPECT_EQ(StateOf(advanced), 0);

  // The bar takes the focus: its selected tab reports it, and the focus
  // event names that tab.
  const LONG generalId = window_->manager.GetAccObjectId(Find(L"t0"));
  // The range starts and ends at the focus event, so other events aren't recorded.
  CAccEventRecorder recorder(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS);
  recorder.Clear();
  // The focus is set on the bar, while the events are looked up under the tab's id.
  bar->SetFocus();
  EXPECT_EQ(StateOf(general), STATE_SYSTEM_CHECKED | STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED);
  const std::vector<AccEvent> events = recorder.EventsOf(generalId, 1);
  // Stops the test before events[0] is read from an empty list.
  ASSERT_GE(events.size(), 1u);
  IAccessible* behind = ObjectOfEvent(events[0]);
  EXPECT_EQ(NameOf(behind), L"General");
  // The name check above doesn't stop the test, so the object may still be null here.
  if (behind != nullptr) behind->Release();

  // Selecting a tab the way a screen reader does.
  ASSERT_EQ(advanced->accSelect(SELFLAG_TAKESELECTION, Self()), S_OK);
  // The mask ignores the focus bit; this step is about the selection moving from one tab to the
  // other.
  EXPECT_EQ(StateOf(advanced) & (STATE_SYSTEM_CHECKED | STATE_SYSTEM_SELECTED),
            STATE_SYSTEM_CHECKED | STATE_SYSTEM_SELECTED);
  EXPECT_EQ(StateOf(general) & STATE_SYSTEM_SELECTED, 0);
}

// A button layout is a button and a container at once: it must answer like a button for itself and
// still list its items.
TEST_F(AccControlProxiesTest, ButtonLayoutsAreButtonsWithTheirItemsAsChildren) {
  ASSERT_NE(nullptr, Build(L"<ButtonLayout name=\"join\" text=\"Join meeting\" height=\"40\">"
                           L"<Label name=\"caption\" text=\"Join\" width=\"60\"/><Icon width=\"20\"/>"
                           L"</ButtonLayout>"
                           L"<ButtonLayout name=\"more\" text=\"More\" height=\"40\"/>"));
  auto* more = static_cast<CButtonLayoutUI*>(Find(L"more"));
  more->SetDropdownButton(true);
  NotifyLog log(window_->manager);
  IAccessible* join = ObjectOf(Find(L"join"));
  ASSERT_NE(join, nullptr);
  EXPECT_EQ(RoleOf(join), ROLE_SYSTEM_PUSHBUTTON);
  // The name is the layout's own text, "Join meeting", not the "Join" of the label inside it.
  EXPECT_EQ(NameOf(join), L"Join meeting");
  EXPECT_EQ(StateOf(join), STATE_SYSTEM_FOCUSABLE);
  EXPECT_EQ(RoleOf(ObjectOf(more)), ROLE_SYSTEM_BUTTONDROPDOWN);
  // Another child has no role of the kind, and no error.
  VARIANT role;
  ::VariantInit(&role);
  EXPECT_EQ(join->get_accRole(ChildId(1), &role), S_OK);
  EXPECT_EQ(role.vt, VT_EMPTY);

  // Its items are its children.
  LONG count = 0;
  ASSERT_EQ(join->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 2);
  // Reached by going through the button layout's object, so this also shows that its children can
  // be walked to.
  IAccessible* caption = ObjectOf(Find(L"caption"));
  EXPECT_EQ(RoleOf(caption), ROLE_SYSTEM_STATICTEXT);
  EXPECT_EQ(NameOf(caption), L"Join");

  // The default action clicks it, once, for itself only.
  EXPECT_EQ(join->accDoDefaultAction(ChildId(1)), S_OK);
  // A default action aimed at a child must not click the layout in its place.
  EXPECT_TRUE(log.Of(L"click").empty());
  EXPECT_EQ(join->accDoDefaultAction(Self()), S_OK);
  EXPECT_EQ(log.Of(L"click"), std::vector<std::wstring>{L"click:join:0"});
  BSTR action = nullptr;
  EXPECT_EQ(join->get_accDefaultAction(Self(), &action), E_NOTIMPL);

  // A customised role wins; a disabled layout is unavailable and not clicked.
  Find(L"join")->SetAttribute(L"customize_acc_role", L"link");
  EXPECT_EQ(RoleOf(join), ROLE_SYSTEM_LINK);
  Find(L"join")->SetEnabled(false);
  // Masked, since the layout may report further bits besides this one.
  EXPECT_EQ(StateOf(join) & STATE_SYSTEM_UNAVAILABLE, STATE_SYSTEM_UNAVAILABLE);
  // Removes the earlier click, so an empty log means that the disabled layout wasn't clicked.
  log.entries.clear();
  EXPECT_EQ(join->accDoDefaultAction(Self()), S_OK);
  EXPECT_TRUE(log.Of(L"click").empty());
}

TEST_F(AccControlProxiesTest, TileLayoutsAreListsOfTilesSelectedAsTheyAre) {
  ASSERT_NE(nullptr, Build(L"<TileLayout name=\"tiles\" height=\"80\" itemsize=\"60,30\">"
                           L"<TileItem name=\"first\"/><TileItem name=\"second\"/>"
                           L"<TileItem name=\"off\" visible=\"false\"/></TileLayout>"));
  IAccessible* tiles = ObjectOf(Find(L"tiles"));
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(RoleOf(tiles), ROLE_SYSTEM_LIST);
  LONG count = 0;
  ASSERT_EQ(tiles->get_accChildCount(&count), S_OK);
  // The hidden tile is counted as well. It is listed and marked invisible, as checked further
  // down.
  EXPECT_EQ(count, 3);

  // The tile is asked for by interface name, which gives null for another kind of control where a
  // plain cast would not.
  auto* second = static_cast<CTileItemUI*>(Find(L"second")->GetInterface(L"TileItem"));
  ASSERT_NE(second, nullptr);
  IAccessible* tile = ObjectOf(second);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(RoleOf(tile), ROLE_SYSTEM_LISTITEM);
  EXPECT_EQ(StateOf(tile), 0);
  second->SelectTileItem(true);
  // Selecting a tile makes it report the focus too, although nothing gave it the keyboard focus.
  EXPECT_EQ(StateOf(tile), STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED);
  EXPECT_EQ(StateOf(ObjectOf(Find(L"off"))) & STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE);
  second->SetEnabled(false);
  // Disabling comes last, so the earlier state checks see an enabled tile.
  EXPECT_EQ(StateOf(tile) & STATE_SYSTEM_UNAVAILABLE, STATE_SYSTEM_UNAVAILABLE);
}

// The arrow keys that select a tile announce it as the focus; the layout
// taking the focus announces its selected tile, or itself without one.
TEST_F(AccControlProxiesTest, ATileSelectedByTheKeysIsAnnouncedAsTheFocus) {
  ASSERT_NE(nullptr, Build(L"<TileLayout name=\"tiles\" height=\"80\" itemsize=\"60,30\" columns=\"3\">"
                           L"<TileItem name=\"first\"/><TileItem name=\"second\"/><TileItem name=\"third\"/>"
                           L"</TileLayout><Button name=\"other\" height=\"30\"/>"));
  CControlUI* tiles = Find(L"tiles");
  // The ids are collected up front, because each check below asks for the events of one particular
  // control.
  const LONG tilesId = window_->manager.GetAccObjectId(tiles);
  const LONG firstId = window_->manager.GetAccObjectId(Find(L"first"));
  const LONG secondId = window_->manager.GetAccObjectId(Find(L"second"));
  const LONG thirdId = window_->manager.GetAccObjectId(Find(L"third"));
  // The tile must offer this interface by name.
  EXPECT_NE(Find(L"first")->GetInterface(L"Acc_list_item_container_impl"), nullptr);
  CAccEventRecorder recorder(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS);
  recorder.Clear();
  tiles->SetFocus();
  EXPECT_EQ(recorder.EventsOf(tilesId, 1).size(), 1u);  // nothing selected yet
  // Drops the layout's own focus event before the keys are tested.
  recorder.Clear();
  // With nothing selected, the first key press picks the first tile.
  window_->Press(VK_RIGHT);
  EXPECT_EQ(recorder.EventsOf(firstId, 1).size(), 1u);
  // Two presses, one for the second tile and one for the third; each must be announced once.
  window_->Press(VK_RIGHT);
  window_->Press(VK_RIGHT);
  EXPECT_EQ(recorder.EventsOf(secondId, 1).size(), 1u);
  EXPECT_EQ(recorder.EventsOf(thirdId, 1).size(), 1u);
  window_->Press(VK_RIGHT);  // the last tile stays: no new event
  // The recorder hasn't been cleared since the third tile was reached, so a count that is still 1
  // means no event was added.
  EXPECT_EQ(recorder.EventsOf(thirdId, 1).size(), 1u);

  // Moves the focus elsewhere, so that giving it back to the layout is a real change.
  Find(L"other")->SetFocus();
  recorder.Clear();
  tiles->SetFocus();
  EXPECT_EQ(recorder.EventsOf(thirdId, 1).size(), 1u);
  // The layout stays silent about itself now that it has a selected tile to announce.
  EXPECT_TRUE(recorder.EventsOf(tilesId, 0).empty());
}

// One host is given a real window and the other stays without, so both kinds of answer can be
// compared.
TEST_F(AccControlProxiesTest, HostedWindowHasTheWindowAsItsOneChildAndTakesItsRole) {
  ASSERT_NE(nullptr, Build(L"<WinObject name=\"host\" height=\"30\"/>"
                           L"<WinObject name=\"empty\" height=\"30\"/>"));
  // A standard edit control, created as a child of the test window, plays the hosted window.
  HWND edit = ::CreateWindowExW(0, L"EDIT", L"Weekly sync", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                window_->GetHWND(), nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  static_cast<CWinObjectUI*>(Find(L"host"))->SetWinObject(edit);
  window_->Repaint();

  // The window's own client object, as a screen reader would ask it.
  void* direct = nullptr;
  ASSERT_EQ(
      ::AccessibleObjectFromWindow(edit, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible), &direct),
      S_OK);
  auto* editObject = static_cast<IAccessible*>(direct);
  // The expected role is asked from the system, not written down here, so the test holds whatever
  // the edit control reports.
  const LONG editRole = RoleOf(editObject);
  editObject->Release();
  ASSERT_GT(editRole, 0);
  // Had the edit control the role of a plain control, the comparison below couldn't tell a hosted
  // window from none.
  ASSERT_NE(editRole, ROLE_SYSTEM_PANE);

  IAccessible* host = ObjectOf(Find(L"host"));
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(RoleOf(host), editRole);
  LONG count = 0;
  ASSERT_EQ(host->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 1);

  IDispatch* dispatch = nullptr;
  // The hosted window stands behind child 1, and its role must match the one asked directly.
  ASSERT_EQ(host->get_accChild(ChildId(1), &dispatch), S_OK);
  ASSERT_NE(dispatch, nullptr);
  IAccessible* child = nullptr;
  dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&child));
  dispatch->Release();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(RoleOf(child), editRole);
  child->Release();

  ASSERT_EQ(host->get_accChild(Self(), &dispatch), S_OK);  // itself
  ASSERT_NE(dispatch, nullptr);
  IAccessible* self = nullptr;
  dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&self));
  dispatch->Release();
  // The same pointer is expected, yet with a reference of its own, which is released here while
  // the fixture keeps the other.
  EXPECT_EQ(self, host);
  if (self != nullptr) self->Release();
  // There is one child, so 2 is out of range. The output must be reset as well, or the caller
  // would be left with the old pointer.
  EXPECT_EQ(host->get_accChild(ChildId(2), &dispatch), E_FAIL);
  EXPECT_EQ(dispatch, nullptr);

  // A customised role still wins.
  Find(L"host")->SetAttribute(L"customize_acc_role", L"link");
  EXPECT_EQ(RoleOf(host), ROLE_SYSTEM_LINK);
  Find(L"host")->SetAttribute(L"customize_acc_role", L"");

  // Without a window, and once the window is gone, it is a plain control.
  IAccessible* empty = ObjectOf(Find(L"empty"));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(RoleOf(empty), ROLE_SYSTEM_PANE);
  ASSERT_EQ(empty->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  ::DestroyWindow(edit);
  // The window is destroyed behind the control's back, and the object fetched earlier has to
  // notice it without being fetched again.
  EXPECT_EQ(RoleOf(host), ROLE_SYSTEM_PANE);
  ASSERT_EQ(host->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  // Without a window even child 1 is an invalid argument, whereas child 2 of a host with a window
  // gave E_FAIL.
  EXPECT_EQ(host->get_accChild(ChildId(1), &dispatch), E_INVALIDARG);
}

}  // namespace
}  // namespace DuiLib
