// The control base's accessibility under Wine: the proxy is made once and
// only while support is on, a dead control's proxy answers "not connected",
// and text, focus and state changes reach a win-event hook with an object id
// that leads back to the control.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include "acc_test_support.h"
#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/accessibility/acc_support.h"
#include "paint_test_support.h"

namespace DuiLib {
namespace {

using acctest::AccEvent;
using acctest::CAccEventRecorder;
using acctest::NameOf;
using acctest::ObjectOfEvent;
using acctest::Self;

// A control whose text is its accessible value, as an edit's is.
class CValueControl : public CControlUI {
 public:
  bool TextIsAccValue() override { return true; }
};

class ControlAccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    EnableAccSupport(1);
  }
  void TearDown() override {
    EnableAccSupport(1);
    ::CoUninitialize();
  }
};

TEST_F(ControlAccessibilityTest, ProxyIsMadeOnceWhileSupportIsOn) {
  CControlUI control;
  CAccProxyObject* proxy = control.GetAccProxyObject();
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->GetControl(), &control);
  EXPECT_EQ(control.GetAccProxyObject(), proxy);

  // Switching support off keeps the proxy that exists but makes no new one.
  EnableAccSupport(0);
  EXPECT_EQ(control.GetAccProxyObject(), proxy);
  CControlUI other;
  EXPECT_EQ(other.GetAccProxyObject(), nullptr);
  EnableAccSupport(1);
  EXPECT_NE(other.GetAccProxyObject(), nullptr);
}

TEST_F(ControlAccessibilityTest, ProxyOfDestroyedControlIsNotConnected) {
  auto* control = new CControlUI;
  control->SetText(L"gone soon");
  CAccProxyObject* proxy = control->GetAccProxyObject();
  ASSERT_NE(proxy, nullptr);
  proxy->AddRef();  // as a screen reader holding the object
  EXPECT_EQ(NameOf(proxy), L"gone soon");
  delete control;

  EXPECT_EQ(proxy->GetControl(), nullptr);
  BSTR text = nullptr;
  EXPECT_EQ(proxy->get_accName(Self(), &text), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(proxy->get_accValue(Self(), &text), E_NOTIMPL);
  VARIANT role;
  ::VariantInit(&role);
  EXPECT_EQ(proxy->get_accRole(Self(), &role), CO_E_OBJNOTCONNECTED);
  IDispatch* parent = nullptr;
  EXPECT_EQ(proxy->get_accParent(&parent), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(proxy->Release(), 0u);
}

// A shown window whose root holds the controls "a" and "b" and a control
// whose text is its value.
class ControlAccEventsTest : public ControlAccessibilityTest {
 protected:
  void SetUp() override {
    ControlAccessibilityTest::SetUp();
    ASSERT_NE(nullptr, window_.CreateAt(300, 200));
    root_ = new CContainerUI;
    a_ = AddProbe(root_, &log_, L"a", 10, 10, 80, 30);
    b_ = AddProbe(root_, &log_, L"b", 100, 10, 80, 30);
    value_ = new CValueControl;
    root_->Add(value_);
    ASSERT_TRUE(window_.pm.AttachDialog(root_));
    Layout(window_);
  }
  void TearDown() override {
    ::DestroyWindow(window_);
    ControlAccessibilityTest::TearDown();
  }

  // The name of the object that `event` names, fetched through the window.
  static std::wstring NameBehind(const AccEvent& event) {
    IAccessible* object = ObjectOfEvent(event);
    if (object == nullptr) return L"<unresolved>";
    std::wstring name = NameOf(object);
    object->Release();
    return name;
  }

  std::vector<EventRecord> log_;
  CManagedWindow window_;
  CContainerUI* root_ = nullptr;
  CProbeControl* a_ = nullptr;
  CProbeControl* b_ = nullptr;
  CValueControl* value_ = nullptr;
};

TEST_F(ControlAccEventsTest, TextChangesRaiseNameOrValueChange) {
  CAccEventRecorder recorder(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE);
  ASSERT_TRUE(recorder.IsHooked());
  recorder.Clear();

  a_->SetText(L"Alpha");
  a_->SetText(L"Alpha");  // unchanged: no event
  a_->SetTextNoAccNotify(L"Quiet");
  value_->SetText(L"42");
  const auto ofA = recorder.EventsOf(window_.pm.GetAccObjectId(a_), 1);
  ASSERT_EQ(ofA.size(), 1u);
  EXPECT_EQ(ofA[0].event, static_cast<DWORD>(EVENT_OBJECT_NAMECHANGE));
  EXPECT_EQ(ofA[0].hwnd, window_.GetHWND());
  EXPECT_EQ(ofA[0].idChild, CHILDID_SELF);
  EXPECT_EQ(NameBehind(ofA[0]), L"Quiet");
  const auto ofValue = recorder.EventsOf(window_.pm.GetAccObjectId(value_), 1);
  ASSERT_EQ(ofValue.size(), 1u);
  EXPECT_EQ(ofValue[0].event, static_cast<DWORD>(EVENT_OBJECT_VALUECHANGE));
  EXPECT_EQ(NameBehind(ofValue[0]), L"42");
}

TEST_F(ControlAccEventsTest, FocusAndStateEventsNameTheirControl) {
  a_->SetText(L"Alpha");
  b_->SetText(L"Beta");
  CAccEventRecorder recorder(EVENT_OBJECT_FOCUS, EVENT_OBJECT_STATECHANGE);
  recorder.Clear();

  b_->SetFocus();
  a_->NotifyAccStatusChange();
  a_->NotifyAccNameChanged();  // outside the hooked range
  // The window may be activated again meanwhile (other programs' windows
  // come and go): that repeats the focus event of "b", nothing else.
  const auto ofB = recorder.EventsOf(window_.pm.GetAccObjectId(b_), 1);
  ASSERT_GE(ofB.size(), 1u);
  for (const AccEvent& event : ofB) EXPECT_EQ(event.event, static_cast<DWORD>(EVENT_OBJECT_FOCUS));
  EXPECT_EQ(NameBehind(ofB[0]), L"Beta");
  const auto ofA = recorder.EventsOf(window_.pm.GetAccObjectId(a_), 1);
  ASSERT_EQ(ofA.size(), 1u);
  EXPECT_EQ(ofA[0].event, static_cast<DWORD>(EVENT_OBJECT_STATECHANGE));
  EXPECT_EQ(NameBehind(ofA[0]), L"Alpha");
}

TEST_F(ControlAccEventsTest, HiddenWindowOrSupportOffRaisesNothing) {
  CAccEventRecorder recorder(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE);
  recorder.Clear();

  ::ShowWindow(window_, SW_HIDE);
  a_->NotifyGotAccFocus();
  a_->NotifyAccNameChanged();
  a_->NotifyAccStatusChange();
  ::ShowWindow(window_, SW_SHOWNOACTIVATE);

  EnableAccSupport(0);
  a_->SetText(L"silent");
  a_->NotifyAccStatusChange();
  EnableAccSupport(1);
  a_->NotifyAccNameChanged();
  const auto ofA = recorder.EventsOf(window_.pm.GetAccObjectId(a_), 1);
  ASSERT_EQ(ofA.size(), 1u);
  EXPECT_EQ(ofA[0].event, static_cast<DWORD>(EVENT_OBJECT_NAMECHANGE));
  EXPECT_EQ(NameBehind(ofA[0]), L"silent");
}

}  // namespace
}  // namespace DuiLib
