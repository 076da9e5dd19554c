// The event dispatcher's routing with the stand-in host's explorers,
// inspectors and items as the controls' contexts.
#include "mailaddin/startup/event_dispatcher.h"

#include <comutil.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application.h"
#include "appointment_item.h"
#include "appt_test_links.h"
#include "explorer.h"
#include "host.h"
#include "inspector.h"
#include "mailaddin/appointment/appt_events_man.h"
#include "mailaddin/startup/cust_dispatch.h"
#include "office/addin_interfaces.h"
#include "test_support/log_capture.h"
#include "winhelpers/resource_loader.h"

namespace {

using Microsoft::WRL::ComPtr;

// The control a ribbon callback is about.
class CTestControl : public platform::ComObjectRoot, public office::IRibbonControl {
 public:
  // IDispatch is listed beside IRibbonControl, and reached through it, because Control() queries
  // the finished object for IDispatch, the type in which the dispatcher takes its controls.
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CTestControl, office::IRibbonControl>(),
        platform::Implements<CTestControl, IDispatch, office::IRibbonControl>()};
    return kTable;
  }
  // The context may be null, which stands for a control without a window. Otherwise the ComPtr
  // holds its own reference for as long as the control lives.
  CTestControl(std::wstring id, IDispatch* context) : id_(std::move(id)), context_(context) {}

  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  // Late binding is refused here and in the next two methods, so the id and context can be had
  // only through the IRibbonControl getters, not by name or DISPID.
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  // Each call allocates a new string that the caller must free. An empty id comes back as an empty
  // BSTR, not as null.
  STDMETHODIMP get_Id(BSTR* id) override {
    *id = ::SysAllocString(id_.c_str());
    return S_OK;
  }
  // CopyTo adds a reference for the caller. With no context it still returns S_OK and stores null,
  // so success alone does not mean there is a context.
  STDMETHODIMP get_Context(IDispatch** context) override { return context_.CopyTo(context); }
  STDMETHODIMP get_Tag(BSTR* tag) override {
    *tag = nullptr;
    return S_OK;
  }

 private:
  std::wstring id_;
  ComPtr<IDispatch> context_;
};

// The returned pointer owns the control. Where a test passes Control(...).Get() straight to the
// dispatcher, the temporary lives until the end of that full expression, so the control outlasts
// the call.
ComPtr<IDispatch> Control(const wchar_t* id, IDispatch* context) {
  ComPtr<office::IRibbonControl> control;
  platform::ComObject<CTestControl>::Create(control.GetAddressOf(), id, context);
  ComPtr<IDispatch> dispatch;
  control.As(&dispatch);
  return dispatch;
}

// An explorer's customisation object that answers visibility by its tag.
class CTaggedExplorerCtrl : public platform::ComObjectRoot, public CustDispatch<ICustCtrl> {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CTaggedExplorerCtrl, ICustCtrl>()};
    return kTable;
  }
  explicit CTaggedExplorerCtrl(int tag) : tag(tag) {}
  // Keeps the ids in order of arrival, with a null id stored as an empty string, so that a test
  // can see which service got a click.
  STDMETHODIMP OnDefaultAction(BSTR id) override {
    clicks.push_back(id ? id : L"");
    return S_OK;
  }
  // The answer tells two services apart: tag 1 gives VARIANT_FALSE and tag 2 gives VARIANT_TRUE. A
  // third service would answer like the first.
  STDMETHODIMP GetVisible(BSTR, VARIANT_BOOL* visible) override {
    *visible = tag == 2 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  int tag;
  std::vector<std::wstring> clicks;
};

// The explorer services the tests' dispatcher makes: each service is its
// customisation object; the order of creation tags them 1, 2, ...
struct ExplorerServices {
  // The list holds a reference to each service, so a test can still read its clicks whatever the
  // dispatcher releases. Being static, it outlives a single test and has to be cleared in SetUp.
  static std::vector<ComPtr<platform::ComObject<CTaggedExplorerCtrl>>>& made() {
    static std::vector<ComPtr<platform::ComObject<CTaggedExplorerCtrl>>> services;
    return services;
  }
  static int& uninits() {
    static int count = 0;
    return count;
  }
  // The tag is the list's size before the push plus one: 0 + 1 = 1 for the first service, 1 + 1 =
  // 2 for the second. A failed creation returns before the push and so uses up no tag.
  static HRESULT Create(IDispatch*, IUnknown** service) {
    ComPtr<platform::ComObject<CTaggedExplorerCtrl>> ctrl;
    HRESULT hr = platform::ComObject<CTaggedExplorerCtrl>::CreateObject(ctrl.GetAddressOf(),
                                                                        static_cast<int>(made().size()) + 1);
    if (FAILED(hr)) return hr;
    made().push_back(ctrl);
    // The caller gets a reference of its own, besides the one kept in made().
    return ctrl.CopyTo(IID_IUnknown, reinterpret_cast<void**>(service));
  }
  static HRESULT GetCustObj(IUnknown* service, IUnknown** custObj) {
    // The same object goes out through a second pointer, so it needs a second reference for the
    // receiver to release.
    service->AddRef();
    *custObj = service;
    return S_OK;
  }
  // Only counts the call; the reference is left to whoever holds it.
  static void Uninit(IUnknown*) { ++uninits(); }
};

class EventDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(resources_.LoadModule(L"koprc.dll"), 1);
    // Without this reset the tags would go on from an earlier test's services, and GetVisible
    // would no longer tell the first from the second.
    ExplorerServices::made().clear();
    ExplorerServices::uninits() = 0;
  }

  // Each call makes a new explorer with a window state of its own, so two results never stand for
  // the same window.
  ComPtr<CExplorer> NewExplorer() {
    return MakeHostObject<CExplorer>(&host_, std::make_shared<WindowState>());
  }

  CHost host_;
  CResourceLoader resources_;
};

TEST_F(EventDispatcherTest, RibbonXmlAndImagesComeFromTheApplicationServiceOnceConnected) {
  CEventDispatcher dispatcher(&resources_);
  _bstr_t xml;
  EXPECT_EQ(dispatcher.GetCustomUI(_bstr_t(L"Microsoft.Outlook.Appointment"), xml.GetAddress()), S_FALSE);
  EXPECT_EQ(xml.length(), 0u);

  ASSERT_EQ(dispatcher.OnConnection(host_.application()->AsDispatch()), S_OK);
  EXPECT_EQ(dispatcher.GetCustomUI(_bstr_t(L"Microsoft.Outlook.Appointment"), xml.GetAddress()), S_OK);
  EXPECT_NE(std::wstring(static_cast<const wchar_t*>(xml)).find(L"kopAppt_Add"), std::wstring::npos);
  // GetAddress frees the XML held from the call before, so the zero length below is this call's
  // own result. Once connected, an id without XML gives S_OK and no text, unlike the S_FALSE
  // before connection.
  EXPECT_EQ(dispatcher.GetCustomUI(_bstr_t(L"Microsoft.Outlook.Journal"), xml.GetAddress()), S_OK);
  EXPECT_EQ(xml.length(), 0u);

  ComPtr<IDispatch> picture;
  EXPECT_EQ(dispatcher.OnLoadImage(_bstr_t(L"308"), &picture), S_OK);
  EXPECT_TRUE(picture);
  picture.Reset();
  // Text that is no number still succeeds but yields no picture, whereas an empty or null id is
  // answered with S_FALSE.
  EXPECT_EQ(dispatcher.OnLoadImage(_bstr_t(L"abc"), &picture), S_OK);
  EXPECT_FALSE(picture);
  EXPECT_EQ(dispatcher.OnLoadImage(_bstr_t(L""), &picture), S_FALSE);
  EXPECT_EQ(dispatcher.OnLoadImage(nullptr, &picture), S_FALSE);

  // Disconnecting brings back the state before OnConnection: the same request gives S_FALSE again.
  EXPECT_EQ(dispatcher.OnDisconnction(), S_OK);
  EXPECT_EQ(dispatcher.GetCustomUI(_bstr_t(L"Microsoft.Outlook.Appointment"), xml.GetAddress()), S_FALSE);
}

TEST_F(EventDispatcherTest, ControlsWithoutAnIdOrAContextAreNotRouted) {
  CEventDispatcher dispatcher(&resources_);
  // Starts as true so that the check after the calls shows that none of them wrote an answer.
  VARIANT_BOOL visible = VARIANT_TRUE;
  EXPECT_EQ(dispatcher.OnGetVisible(nullptr, &visible), E_FAIL);
  EXPECT_EQ(dispatcher.OnDefaultAction(nullptr), E_FAIL);
  // Something that is no ribbon control has an empty id.
  EXPECT_EQ(dispatcher.OnGetVisible(host_.application()->AsDispatch(), &visible), S_OK);
  EXPECT_EQ(dispatcher.OnGetVisible(Control(L"", host_.application()->AsDispatch()).Get(), &visible), S_OK);
  // A context that is neither an explorer nor an inspector.
  EXPECT_EQ(dispatcher.OnGetVisible(Control(L"kopExpl_X", host_.application()->AsDispatch()).Get(), &visible),
            S_OK);
  EXPECT_EQ(dispatcher.OnDefaultAction(Control(L"kopExpl_X", nullptr).Get()), S_OK);
  EXPECT_EQ(visible, VARIANT_TRUE);
  _bstr_t id;
  // Reading the id needs no context, so a null one does no harm here.
  EXPECT_EQ(CEventDispatcher::GetControlNativeID(Control(L"kopAppt_Add", nullptr).Get(), id.GetAddress()),
            S_OK);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(id)), L"kopAppt_Add");
}

TEST_F(EventDispatcherTest, WithoutExplorerServicesAnExplorerControlAnswersSFalseAndLogsIt) {
  // No service functions are passed, so there is no explorer service to find.
  CEventDispatcher dispatcher(&resources_);
  ComPtr<CExplorer> explorer = NewExplorer();
  test_support::LogCapture log;
  VARIANT_BOOL visible = VARIANT_TRUE;
  EXPECT_EQ(
      dispatcher.OnGetVisible(Control(L"kopExpl_ScheduleMeeting", explorer->AsDispatch()).Get(), &visible),
      S_FALSE);
  EXPECT_EQ(dispatcher.OnDefaultAction(Control(L"kopExpl_ScheduleMeeting", explorer->AsDispatch()).Get()),
            S_FALSE);
  EXPECT_EQ(visible, VARIANT_TRUE);
  EXPECT_TRUE(log.Contains(L"ERROR: Cannot find the explorer service"));
}

TEST_F(EventDispatcherTest, ExplorerControlsGoToTheirExplorersServiceOrElseToTheFirst) {
  CEventDispatcher dispatcher(
      &resources_, {&ExplorerServices::Create, &ExplorerServices::GetCustObj, &ExplorerServices::Uninit});
  // The third explorer is never announced through OnNewExplorer, so no service belongs to it.
  ComPtr<CExplorer> first = NewExplorer(), second = NewExplorer(), unknown = NewExplorer();
  // The order of these two calls matters: it gives the first explorer tag 1 and the second tag 2.
  ASSERT_EQ(dispatcher.OnNewExplorer(first->AsDispatch()), S_OK);
  ASSERT_EQ(dispatcher.OnNewExplorer(second->AsDispatch()), S_OK);
  ASSERT_EQ(ExplorerServices::made().size(), 2u);

  // The variable starts as false, so a true result can only have been written by service 2.
  auto visibleIn = [&](CExplorer* explorer) {
    VARIANT_BOOL visible = VARIANT_FALSE;
    EXPECT_EQ(
        dispatcher.OnGetVisible(Control(L"kopExpl_ScheduleMeeting", explorer->AsDispatch()).Get(), &visible),
        S_OK);
    return visible == VARIANT_TRUE;
  };
  EXPECT_FALSE(visibleIn(first.Get()));    // service 1
  EXPECT_TRUE(visibleIn(second.Get()));    // service 2
  EXPECT_FALSE(visibleIn(unknown.Get()));  // the first service answers for an explorer it does not know

  EXPECT_EQ(dispatcher.OnDefaultAction(Control(L"kopExpl_CheckForUpdate", second->AsDispatch()).Get()), S_OK);
  // Index 1 is the service with tag 2, the one made for the second explorer.
  EXPECT_EQ(ExplorerServices::made()[1]->clicks, std::vector<std::wstring>{L"kopExpl_CheckForUpdate"});

  EXPECT_EQ(dispatcher.OnCloseExplorer(first->AsDispatch()), S_OK);
  EXPECT_EQ(ExplorerServices::uninits(), 1);
  EXPECT_TRUE(visibleIn(unknown.Get()));                             // now service 2 is the first
  EXPECT_EQ(dispatcher.OnCloseExplorer(first->AsDispatch()), S_OK);  // already gone: nothing
  EXPECT_EQ(ExplorerServices::uninits(), 1);
}

TEST_F(EventDispatcherTest, InspectorControlsGoThroughTheAppointmentManager) {
  CEventDispatcher dispatcher(&resources_);
  CTestApptLinks links;
  CApptEventsMan manager(&links);
  CAppointmentItem* item = host_.CreateAppointment();
  // The inspector has to be open before InspectorOf can look it up by the item's id.
  host_.OpenInspector(item);
  IDispatch* inspector = host_.InspectorOf(item->state().id)->AsDispatch();

  // Before the manager exists the answer is S_OK and nothing is asked.
  VARIANT_BOOL visible = VARIANT_FALSE;
  EXPECT_EQ(dispatcher.OnGetVisible(Control(L"kopAppt_Add", inspector).Get(), &visible), S_OK);
  EXPECT_EQ(visible, VARIANT_FALSE);

  dispatcher.SetApptManager(&manager);
  // The item is attached before the controls are used, so that the manager can lead from the
  // inspector's item to its customisation object.
  manager.OnAttachAppt(item->AsDispatch());
  EXPECT_EQ(dispatcher.OnGetVisible(Control(L"kopAppt_Add", inspector).Get(), &visible), S_OK);
  EXPECT_EQ(visible, VARIANT_TRUE);
  EXPECT_EQ(dispatcher.OnDefaultAction(Control(L"kopAppt_Cancel", inspector).Get()), S_OK);
  // The whole list is compared: GetVisible was asked twice but appears once, as the call made
  // before SetApptManager reached no object.
  EXPECT_EQ(links.CustObjFor(item->AsDispatch())->calls,
            (std::vector<std::wstring>{L"GetVisible kopAppt_Add", L"OnDefaultAction kopAppt_Cancel"}));
}

}  // namespace
