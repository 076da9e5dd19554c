// The connect object against the stand-in host's application, inspectors
// and items, in this process: start-up once in any order of the host's
// calls, reuse by a later connect object, the scope traces, the ribbon
// callbacks by name and the appointments handed on from new inspectors.
#include "mailaddin/startup/outlook_connector.h"

#include <comutil.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "application.h"
#include "appointment_item.h"
#include "host.h"
#include "mailaddin/startup/addin_links.h"
#include "mailaddin/startup/addin_parts.h"
#include "mailaddin/state/global_info.h"
#include "mailaddin/state/kivo_user_profile_proxy.h"
#include "platform/com_object.h"
#include "test_support/log_capture.h"

namespace {

using Microsoft::WRL::ComPtr;
using Connector = platform::ComObject<COutlookConnector>;

// The appointment manager as the connect object sees it: records what it
// is handed.
class RecordedAttachments : public IApptManagerPart {
 public:
  // Stands in for the process's manager while it lives.
  RecordedAttachments() : previous_(g_pApptEventsMan) { g_pApptEventsMan = this; }
  ~RecordedAttachments() { g_pApptEventsMan = previous_; }
  // Keeps the bare pointer and takes no reference, so an entry is good only as long as the host's
  // item lives. The tests look at it directly after the call that brought it.
  HRESULT OnAttachAppt(IDispatch* appointment) override {
    attached.push_back(appointment);
    return S_OK;
  }
  HRESULT OnAttachOpenAppt(IDispatch* appointment) override {
    attachedOpen.push_back(appointment);
    return S_OK;
  }
  std::vector<IDispatch*> attached;
  std::vector<IDispatch*> attachedOpen;  // found open at a start-up

 private:
  IApptManagerPart* previous_;
};

// A minimal dispatch object answering one property by name.
class FakeDispatch : public platform::ComObjectRoot, public IDispatch {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {platform::Implements<FakeDispatch, IDispatch>()};
    return kTable;
  }
  FakeDispatch(std::wstring name, std::function<HRESULT(VARIANT*)> get) : name_(std::move(name)), get_(get) {}

  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    // No type information is offered, so a caller has to go by name through GetIDsOfNames and then
    // Invoke.
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    // The name is compared without regard to case. A request for more than one name, such as a
    // member together with its argument names, is refused as unknown.
    if (count != 1 || _wcsicmp(names[0], name_.c_str()) != 0) return DISP_E_UNKNOWNNAME;
    ids[0] = 1;
    return S_OK;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    // Id 1 is the one GetIDsOfNames gives out. The flags and arguments are not looked at, so a put
    // or a method call would be answered just like a read.
    if (id != 1) return DISP_E_MEMBERNOTFOUND;
    ::VariantInit(result);
    // The result is already VT_EMPTY here, so a getter that merely returns S_OK reports a property
    // that exists and is empty. The getter runs anew for each read, and what it captures by
    // reference has to outlive the fake.
    return get_(result);
  }

 private:
  std::wstring name_;
  std::function<HRESULT(VARIANT*)> get_;
};

// Uses EXPECT_EQ because the ASSERT_ macros return without a value and cannot stand in a function
// that returns one. A failed creation is recorded and the test goes on.
ComPtr<IDispatch> MakeFake(const wchar_t* name, std::function<HRESULT(VARIANT*)> get) {
  ComPtr<IDispatch> fake;
  EXPECT_EQ(platform::ComObject<FakeDispatch>::Create(fake.GetAddressOf(), name, get), S_OK);
  return fake;
}

// The ribbon as OnRibbonLoaded gets it: counts Invalidate.
class FakeRibbon : public platform::ComObjectRoot, public office::IRibbonUI {
 public:
  static platform::InterfaceTable Interfaces() {
    // IRibbonUI itself derives from IDispatch, so one object serves both; the second entry names
    // IRibbonUI as the way to its IDispatch.
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<FakeRibbon, office::IRibbonUI>(),
        platform::Implements<FakeRibbon, IDispatch, office::IRibbonUI>()};
    return kTable;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // The fake is of use through its vtable only: a redraw asked for by name would fail here and
  // leave the count as it was.
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP Invalidate() override {
    ++invalidated;
    return S_OK;
  }
  STDMETHODIMP InvalidateControl(BSTR) override { return S_OK; }
  // Grows by one for each Invalidate. InvalidateControl does not touch it, so redrawing a single
  // control would not show up as a redraw of the ribbon.
  int invalidated = 0;
};

// Counts the lines that hold the text anywhere, each line once at most. A longer scope name that
// begins with the text matches too, so the text has to be chosen with that in mind.
int CountLines(const test_support::LogCapture& log, const std::wstring& text) {
  int count = 0;
  for (const std::wstring& line : log.lines()) count += line.find(text) != std::wstring::npos ? 1 : 0;
  return count;
}

class ConnectorTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, which is why the bodies use
  // CGlobalInfo::Get() without a check.
  void SetUp() override { ASSERT_NE(CGlobalInfo::Get(), nullptr); }

  // Goes as far as OnConnection and no further. The test itself decides whether OnStartupComplete
  // or a ribbon question comes next, or neither.
  ComPtr<Connector> Connect(IDispatch* application) {
    ComPtr<Connector> connector;
    EXPECT_EQ(Connector::CreateObject(connector.GetAddressOf()), S_OK);
    EXPECT_EQ(connector->OnConnection(application, office::ext_cm_Startup, nullptr, nullptr), S_OK);
    return connector;
  }

  // Plays the host asking for the explorer's ribbon. The XML is dropped when the _bstr_t goes; the
  // HRESULT alone is of interest to the callers.
  HRESULT AskRibbon(Connector* connector) {
    _bstr_t xml;
    return connector->GetCustomUI(_bstr_t(L"Microsoft.Outlook.Explorer"), xml.GetAddress());
  }

  // A member of the fixture, so it outlives the connect objects held by the test bodies: they are
  // released before the host goes.
  CHost host_;
};

TEST_F(ConnectorTest, StartsUpOnceWhateverTheOrderOfTheHostsCalls) {
  enum Step { kStartupComplete, kCustomUI };
  // Start-up first, ribbon first, and each call made twice. In every order exactly one entry into
  // CGlobalInfo::Init is expected, so whichever call comes later has to find the work done.
  const std::vector<std::vector<Step>> kOrders = {
      {kStartupComplete, kCustomUI},
      {kCustomUI, kStartupComplete},
      {kCustomUI, kCustomUI, kStartupComplete, kStartupComplete},
  };
  for (const auto& order : kOrders) {
    // A new capture and a new connect object for each order, so the count of 1 below holds for one
    // connect object and not for the whole process. The capture comes first to catch the lines of
    // OnConnection as well.
    test_support::LogCapture log;
    ComPtr<Connector> connector = Connect(host_.application()->AsDispatch());
    for (Step step : order) {
      if (step == kStartupComplete) {
        EXPECT_EQ(connector->OnStartupComplete(nullptr), S_OK);
      } else {
        // The start-up brings up the event dispatcher (once for the
        // process), which answers the ribbon.
        EXPECT_EQ(AskRibbon(connector.Get()), S_OK);
      }
    }
    // The arrow to the right marks the entry into a scope. The closing line carries the arrow to
    // the left and does not match, so one run counts as 1 and not as 2.
    EXPECT_EQ(CountLines(log, L"-->CGlobalInfo::Init"), 1) << order.size();
    EXPECT_STREQ(CGlobalInfo::Get()->GetHostVersion().c_str(), L"16.0.0.0");
    EXPECT_NE(g_pEventDispatcher, nullptr);
    EXPECT_NE(g_pExpEventsMan, nullptr);
    EXPECT_NE(g_pApptEventsMan, nullptr);
    EXPECT_EQ(CountLines(log, L"not part of this build"), 0);
  }
}

TEST_F(ConnectorTest, ALaterConnectObjectReusesWhatTheFirstBroughtUp) {
  ComPtr<Connector> first = Connect(host_.application()->AsDispatch());
  first->OnStartupComplete(nullptr);
  CKivoUserProfileProxy* const proxy = CGlobalInfo::Get()->GetUserProfileProxy();
  ASSERT_NE(proxy, nullptr);
  // GetModuleHandleW takes no reference on the module, so this look-up cannot be what keeps the
  // component loaded until the checks at the end.
  const HMODULE component = ::GetModuleHandleW(L"MeetPlanner.dll");
  ASSERT_NE(component, nullptr);
  ASSERT_TRUE(proxy->HasUserProfile());
  // The way out when the user unloads the add-in: shutdown begins, the host disconnects, the last
  // reference goes. g_pConnector is checked after the release, when it must be null.
  first->OnBeginShutdown(nullptr);
  first->OnDisconnection(office::ext_dm_UserClosed, nullptr);
  first.Reset();
  EXPECT_EQ(g_pConnector, nullptr);
  // Read after the first connect object is gone, so these are the parts that outlived it. The
  // assertions that they are not null matter: otherwise two nulls would pass as the same object
  // further down.
  IEventDispatcherPart* const dispatcher = g_pEventDispatcher;
  IUnknown* const explorers = g_pExpEventsMan;
  IApptManagerPart* const appointments = g_pApptEventsMan;
  ASSERT_NE(dispatcher, nullptr);
  ASSERT_NE(explorers, nullptr);
  ASSERT_NE(appointments, nullptr);

  // Capturing starts only now, so lines of the first start-up do not count. Zero entries for the
  // dispatcher and the explorer manager then mean that they were not brought up again, while
  // CGlobalInfo::Init does run once more for the second connect object.
  test_support::LogCapture log;
  ComPtr<Connector> second = Connect(host_.application()->AsDispatch());
  EXPECT_EQ(g_pConnector, second.Get());
  second->OnStartupComplete(nullptr);
  EXPECT_EQ(CountLines(log, L"-->CGlobalInfo::Init"), 1);
  // Nothing of the process-wide parts is made twice.
  EXPECT_EQ(g_pEventDispatcher, dispatcher);
  EXPECT_EQ(g_pExpEventsMan, explorers);
  EXPECT_EQ(g_pApptEventsMan, appointments);
  EXPECT_EQ(CountLines(log, L"-->CEventDispatcher::OnConnection"), 0);
  EXPECT_EQ(CountLines(log, L"-->CExpEventsMan::Init"), 0);
  EXPECT_EQ(CGlobalInfo::Get()->GetUserProfileProxy(), proxy);
  // The component stayed loaded under the object the proxy holds, which
  // still answers.
  EXPECT_EQ(CGlobalInfo::Get()->GetComponentModule().Get(), component);
  EXPECT_EQ(::GetModuleHandleW(L"MeetPlanner.dll"), component);
  EXPECT_TRUE(proxy->HasUserProfile());
  EXPECT_FALSE(proxy->GetUserConfig().IsEmpty());
}

TEST_F(ConnectorTest, EveryStepOpensAndClosesItsScopeTrace) {
  // Has to stand before Connect, because the trace of OnConnection is among those looked for.
  test_support::LogCapture log;
  ComPtr<Connector> connector = Connect(host_.application()->AsDispatch());
  connector->OnStartupComplete(nullptr);
  // The last three names lie beyond the connect object. They have to be traced at this start-up
  // too, even when an earlier test has already loaded the configuration in the same process.
  for (const wchar_t* name : {L"COutlookConnector::OnConnection", L"COutlookConnector::OnStartupComplete",
                              L"COutlookConnector::Init", L"COutlookConnector::GetOutlookVersion",
                              L"COutlookConnector::BindAppEvents", L"CGlobalInfo::Init",
                              L"CGlobalInfo::LoadUserConfig", L"CKivoUserProfileProxy::GetUserConfig"}) {
    // Entry and exit are looked for separately, since an entry line alone would not show that the
    // scope was left. Order and nesting are not checked.
    EXPECT_TRUE(log.Contains(std::wstring(L"INFO: -->") + name)) << name;
    EXPECT_TRUE(log.Contains(std::wstring(L"INFO: <--") + name)) << name;
  }
}

TEST_F(ConnectorTest, WithoutTheApplicationItLogsAndStartsWithAnEmptyVersion) {
  test_support::LogCapture log;
  // A live object and not null, so the pointer alone does not tell the connect object that it was
  // given no application.
  ComPtr<IDispatch> notAnApplication = MakeFake(L"Nothing", [](VARIANT*) { return S_OK; });
  ComPtr<Connector> connector = Connect(notAnApplication.Get());
  // The method name and the message stand in the log with nothing between them, and the text
  // searched for has to match that exactly.
  EXPECT_TRUE(log.Contains(L"ERROR: COutlookConnector::OnConnectionspApplication is NULL"));
  EXPECT_EQ(connector->OnStartupComplete(nullptr), S_OK);
  EXPECT_TRUE(log.Contains(L"ERROR: GetOutlookVersion input parameter pIApp is NULL"));
  // The global info is shared by the process, so a version left by an earlier test's start-up must
  // have been replaced by the empty one.
  EXPECT_TRUE(CGlobalInfo::Get()->GetHostVersion().IsEmpty());
}

TEST_F(ConnectorTest, HandsOnlyTheUsersOwnAppointmentsOfNewInspectorsToTheManager) {
  // Made before the connect object, so the start-up already finds a manager in the global, and
  // destroyed after it, so the connect object never outlives the manager it hands items to.
  RecordedAttachments manager;
  ComPtr<Connector> connector = Connect(host_.application()->AsDispatch());
  connector->OnStartupComplete(nullptr);
  // The split is no plain limit: 5 is handed on although it is greater than 3, which is not. The
  // two values held back, 3 and 7, have the bit of value 2 set; 0, 1 and 5 do not.
  const struct {
    long meetingStatus;
    bool attached;
  } kCases[] = {{0, true}, {1, true}, {5, true}, {3, false}, {7, false}};
  for (const auto& c : kCases) {
    manager.attached.clear();
    CAppointmentItem* item = host_.CreateAppointment();
    // Must be set before OpenInspector, because the item is judged while that call runs: the next
    // line already reads the outcome.
    item->state().meetingStatus = c.meetingStatus;
    host_.OpenInspector(item);  // NewInspector through the host's event
    ASSERT_EQ(manager.attached.size(), c.attached ? 1u : 0u) << c.meetingStatus;
    if (c.attached) {
      // COM promises one fixed pointer per object for IUnknown only. Pointers to other interfaces
      // of the same object may differ, so both sides are asked for IUnknown before they are
      // compared.
      ComPtr<IUnknown> handed, expected;
      manager.attached[0]->QueryInterface(IID_PPV_ARGS(&handed));
      item->AsDispatch()->QueryInterface(IID_PPV_ARGS(&expected));
      EXPECT_EQ(handed.Get(), expected.Get());
    }
  }

  // An inspector on a mail item, and one without an item.
  manager.attached.clear();
  // Knows the name Subject and nothing else, so a question for any other property ends in
  // DISP_E_UNKNOWNNAME.
  ComPtr<IDispatch> mail = MakeFake(L"Subject", [](VARIANT*) { return S_OK; });
  ComPtr<IDispatch> mailInspector = MakeFake(L"CurrentItem", [&](VARIANT* result) {
    result->vt = VT_DISPATCH;
    result->pdispVal = mail.Get();
    // The caller of Invoke owns the result and releases it with the VARIANT, so the getter has to
    // add a reference for it; otherwise the mail item would be released once too often.
    mail->AddRef();
    return S_OK;
  });
  // The getter leaves the result VT_EMPTY: CurrentItem can be read but holds no object.
  ComPtr<IDispatch> emptyInspector = MakeFake(L"CurrentItem", [](VARIANT*) { return S_OK; });
  // Called directly and not through the host's event, since these inspectors are fakes the host
  // knows nothing of. All three calls answer S_OK, the null one included: nothing to hand on is no
  // error towards the host.
  EXPECT_EQ(connector->OnNewInspector(mailInspector.Get()), S_OK);
  EXPECT_EQ(connector->OnNewInspector(emptyInspector.Get()), S_OK);
  EXPECT_EQ(connector->OnNewInspector(nullptr), S_OK);
  EXPECT_TRUE(manager.attached.empty());
}

// Inspectors already open when a connect object starts (opened while the
// user had unloaded the add-in) are handed on as opened before, the user's
// own appointments only; later ones come through NewInspector.
TEST_F(ConnectorTest, HandsTheAppointmentsOfInspectorsOpenAtItsStartUpAsOpenedBefore) {
  RecordedAttachments manager;
  CAppointmentItem* own = host_.CreateAppointment();
  CAppointmentItem* received = host_.CreateAppointment();
  // The value 3 is one of those held back in the test above. The other item keeps the status the
  // host gives a new appointment, which counts as the user's own.
  received->state().meetingStatus = 3;
  // Both inspectors open before there is a connect object, so no NewInspector event can reach it
  // and only its start-up can find them.
  host_.OpenInspector(own);
  host_.OpenInspector(received);
  ComPtr<Connector> connector = Connect(host_.application()->AsDispatch());
  connector->OnStartupComplete(nullptr);
  EXPECT_TRUE(manager.attached.empty());
  ASSERT_EQ(manager.attachedOpen.size(), 1u);
  ComPtr<IUnknown> handed, expected;
  manager.attachedOpen[0]->QueryInterface(IID_PPV_ARGS(&handed));
  own->AsDispatch()->QueryInterface(IID_PPV_ARGS(&expected));
  EXPECT_EQ(handed.Get(), expected.Get());

  // From here on the event is the way in: attached goes from 0 to 1 and attachedOpen stays at 1,
  // so an inspector is reported by one way and not by both.
  host_.OpenInspector(host_.CreateAppointment());
  EXPECT_EQ(manager.attached.size(), 1u);
  EXPECT_EQ(manager.attachedOpen.size(), 1u);
}

TEST_F(ConnectorTest, AnswersTheRibbonCallbacksByNameAndRedrawsOnlyALoadedRibbon) {
  ComPtr<Connector> connector = Connect(host_.application()->AsDispatch());
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(connector->QueryInterface(IID_PPV_ARGS(&dispatch)), S_OK);
  // The position in this list fixes the id: index 0 must answer 1 and index 3 must answer 4. The
  // Invoke calls by number in the tests rely on it, 4 for OnRibbonLoaded here and 3 for
  // OnDefaultAction further down.
  const wchar_t* const kNames[] = {L"OnGetVisible", L"OnLoadImage", L"OnDefaultAction", L"OnRibbonLoaded"};
  for (DISPID expected = 1; expected <= 4; ++expected) {
    // GetIDsOfNames is declared with names that are not const although they are input only, hence
    // the cast.
    LPOLESTR name = const_cast<LPOLESTR>(kNames[expected - 1]);
    DISPID id = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK) << name;
    EXPECT_EQ(id, expected) << name;
  }

  // A callback without a control fails, with or without the event
  // dispatcher.
  VARIANT_BOOL visible = VARIANT_TRUE;
  EXPECT_EQ(connector->OnGetVisible(nullptr, &visible), E_FAIL);
  EXPECT_EQ(connector->OnDefaultAction(nullptr), E_FAIL);

  connector->UpdateUI();  // no ribbon yet: nothing to redraw
  ComPtr<platform::ComObject<FakeRibbon>> ribbon;
  ASSERT_EQ(platform::ComObject<FakeRibbon>::CreateObject(ribbon.GetAddressOf()), S_OK);
  // Borrows the ribbon's pointer without a reference of its own, so it must not be passed to
  // VariantClear, which would release one.
  VARIANT argument;
  argument.vt = VT_DISPATCH;
  argument.pdispVal = static_cast<office::IRibbonUI*>(ribbon.Get());
  // One positional argument and no named ones.
  DISPPARAMS params = {&argument, nullptr, 1, 0};
  EXPECT_EQ(
      dispatch->Invoke(4, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
      S_OK);
  // Loading only hands the ribbon over and redraws nothing. The count moves from 0 to 1 with the
  // UpdateUI that follows.
  EXPECT_EQ(ribbon->invalidated, 0);
  connector->UpdateUI();
  EXPECT_EQ(ribbon->invalidated, 1);
}

// The event dispatcher as the connect object sees it, whose work throws.
class ThrowingDispatcher : public IEventDispatcherPart {
 public:
  // Stands in for the process's dispatcher while it lives.
  explicit ThrowingDispatcher(std::function<void()> fail)
      : fail_(std::move(fail)), previous_(g_pEventDispatcher) {
    // Done in the body, after the initialiser list has read the old pointer; the other way round
    // the object would save itself as its own predecessor.
    g_pEventDispatcher = this;
  }
  ~ThrowingDispatcher() { g_pEventDispatcher = previous_; }
  // The comma operator runs fail_ first. S_OK only gives the expression its type and would be
  // returned if fail_ came back, which the failures used here do not.
  HRESULT GetCustomUI(BSTR, BSTR*) override { return fail_(), S_OK; }
  HRESULT OnGetVisible(IDispatch*, VARIANT_BOOL*) override { return fail_(), S_OK; }
  HRESULT OnLoadImage(BSTR, IDispatch**) override { return fail_(), S_OK; }
  HRESULT OnDefaultAction(IDispatch*) override { return fail_(), S_OK; }

 private:
  std::function<void()> fail_;
  IEventDispatcherPart* previous_;
};

// Whatever the add-in's own work throws stays inside the add-in: the host's
// call, directly or by name through IDispatch, answers a failure, the line
// names the callback, and the next call is served as usual.
TEST_F(ConnectorTest, AFailureInsideARibbonCallbackIsAnsweredAsAFailureAndNeverReachesTheHost) {
  ComPtr<Connector> connector = Connect(host_.application()->AsDispatch());
  connector->OnStartupComplete(nullptr);
  ASSERT_NE(g_pEventDispatcher, nullptr);
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(connector->QueryInterface(IID_PPV_ARGS(&dispatch)), S_OK);
  // One exception derives from std::exception and the other is a plain int, which a handler for
  // std::exception does not catch. The logged line ends in the type's name for the first and in
  // "unknown" for the second.
  const struct {
    const char* what;
    std::function<void()> fail;
    const wchar_t* logged;
  } kFailures[] = {
      {"out of memory", [] { throw std::bad_alloc(); }, L"failed with an exception: std::bad_alloc"},
      {"not a standard exception", [] { throw 7; }, L"failed with an exception: unknown"},
  };
  for (const auto& f : kFailures) {
    SCOPED_TRACE(f.what);
    test_support::LogCapture log;
    {
      // The inner block limits its life: when the block ends the real dispatcher is back in the
      // global.
      ThrowingDispatcher failing(f.fail);
      VARIANT_BOOL visible = VARIANT_TRUE;
      // A null control already gives E_FAIL without any exception, as the test above shows. It is
      // the log lines checked after the block that prove the exception was met.
      EXPECT_EQ(connector->OnGetVisible(nullptr, &visible), E_FAIL);
      EXPECT_EQ(connector->OnDefaultAction(nullptr), E_FAIL);
      ComPtr<IDispatch> picture;
      EXPECT_EQ(connector->OnLoadImage(_bstr_t(L"101"), picture.GetAddressOf()), E_FAIL);
      EXPECT_EQ(AskRibbon(connector.Get()), E_FAIL);
      // The host's own road: the callback by its DISPID.
      VARIANT argument;
      argument.vt = VT_DISPATCH;
      argument.pdispVal = nullptr;
      DISPPARAMS params = {&argument, nullptr, 1, 0};
      // Zeroed so that the three strings can be freed in any case: what Invoke fills in belongs to
      // the caller, and SysFreeString ignores null.
      EXCEPINFO exception = {};
      // Id 3 is OnDefaultAction. Only a failure is asked for, since Invoke may answer with a code
      // of its own, such as DISP_E_EXCEPTION, in place of the callback's E_FAIL.
      EXPECT_TRUE(FAILED(dispatch->Invoke(3, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                                          &exception, nullptr)));
      ::SysFreeString(exception.bstrSource);
      ::SysFreeString(exception.bstrDescription);
      ::SysFreeString(exception.bstrHelpFile);
    }
    // OnDefaultAction was called twice, directly and by its id, so the lines are searched for and
    // not counted.
    for (const wchar_t* name : {L"COutlookConnector::OnGetVisible", L"COutlookConnector::OnDefaultAction",
                                L"COutlookConnector::OnLoadImage", L"COutlookConnector::GetCustomUI"}) {
      EXPECT_TRUE(log.Contains(std::wstring(L"ERROR: ") + name + L" " + f.logged)) << name;
    }
    // The add-in goes on: the real dispatcher answers again.
    EXPECT_EQ(AskRibbon(connector.Get()), S_OK);
  }
}

}  // namespace

namespace {

// The links the start-up gives the appointment manager, over the add-in's
// own appointment service and a real host item.
TEST_F(ConnectorTest, TheAppointmentLinksServeTheItemTheyWereMadeFor) {
  CAddinApptLinks links;
  CAppointmentItem* item = host_.CreateAppointment();
  // A second item of the same kind from the same host, so the refusal below rests on which item it
  // is and not on what it is.
  CAppointmentItem* other = host_.CreateAppointment();
  ComPtr<IUnknown> service;
  ASSERT_EQ(links.CreateApptService(item->AsDispatch(), service.GetAddressOf()), S_OK);
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE(links.IsSameItem(service.Get(), item->AsDispatch()));
  EXPECT_FALSE(links.IsSameItem(service.Get(), other->AsDispatch()));
  ComPtr<IUnknown> custObj;
  EXPECT_EQ(links.GetCustObj(service.Get(), custObj.GetAddressOf()), S_OK);
  EXPECT_NE(custObj, nullptr);
  EXPECT_TRUE(links.GetUserPropertyText(item->AsDispatch(), L"NoSuchProperty").empty());
  // Without an explorer manager nothing is selected.
  std::vector<ComPtr<IDispatch>> selected(1);
  // The list goes in with one null entry, so finding it empty shows that the call clears what it
  // was given and does not merely add nothing.
  links.GetSelectedAppts(&selected);
  EXPECT_TRUE(selected.empty());
  // Something that is no appointment service is refused, not cast.
  ComPtr<IDispatch> stranger = MakeFake(L"Nothing", [](VARIANT*) { return S_OK; });
  EXPECT_FALSE(links.IsSameItem(stranger.Get(), item->AsDispatch()));
  // custObj still holds the object from the successful call, and ReleaseAndGetAddressOf lets go of
  // it before the pointer is overwritten.
  EXPECT_EQ(links.GetCustObj(stranger.Get(), custObj.ReleaseAndGetAddressOf()), E_NOINTERFACE);
  // The service object itself lives on in the ComPtr, but after this call it no longer counts as
  // belonging to its item.
  links.UninitApptService(service.Get());
  EXPECT_FALSE(links.IsSameItem(service.Get(), item->AsDispatch()));
}

}  // namespace
