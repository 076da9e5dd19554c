// When the add-in holds its global state, against the stand-in host's
// windows in this process: while any window of the host is open, the main
// windows and the inspectors of any kind alike; let go with the last one;
// brought back by the next window that opens.
#include "mailaddin/state/global_state_keeper.h"

#include <wrl/client.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "application.h"
#include "host.h"
#include "inspector.h"
#include "mailaddin/explorer/exp_events_man.h"
#include "mailaddin/state/global_info.h"
#include "mailaddin/state/kivo_user_profile_proxy.h"
#include "office/outlook_interfaces.h"
#include "platform/com_object.h"
#include "platform/event_sink.h"
#include "script.h"

namespace {

using Microsoft::WRL::ComPtr;

// Hands every new inspector of the host to the keeper, as the connect
// object does.
class NewInspectors {
 public:
  NewInspectors(CGlobalStateKeeper* keeper, IUnknown* inspectors) : keeper_(keeper) {
    EXPECT_EQ(events_.Advise(inspectors), S_OK);
  }
  HRESULT OnNewInspector(const platform::EventArgs& args) {
    keeper_->OnNewInspector(args.Dispatch(0));
    return S_OK;
  }

 private:
  static const platform::EventHandler<NewInspectors> kHandlers[1];
  CGlobalStateKeeper* keeper_;
  platform::EventSubscription<NewInspectors, outlook::InspectorsEvents> events_{this, kHandlers};
};
const platform::EventHandler<NewInspectors> NewInspectors::kHandlers[1] = {
    {outlook::inspectors_events::kNewInspector, &NewInspectors::OnNewInspector}};

void RunOn(CHost& host, const std::string& script) {
  const ScriptParseResult parsed = ParseScript(script);
  ASSERT_EQ(parsed.error, "") << script;
  host.Run(parsed.commands);
  ASSERT_TRUE(host.state().errors.empty()) << host.state().errors[0];
}

// The keeper with the explorer manager and the host's new inspectors, the
// state brought up as a connect object's start-up does.
class KeeperTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(CGlobalInfo::Get(), nullptr); }
  void TearDown() override {
    // Nothing stays held for the next test.
    keeper_.OnHostShutdown();
    EXPECT_EQ(CGlobalInfo::Get()->GetUserProfileProxy(), nullptr);
  }

  void StartOn(const std::string& start) {
    RunOn(host_, start);
    ASSERT_EQ(platform::ComObject<CExpEventsMan>::CreateObject(explorers_.GetAddressOf()), S_OK);
    explorers_->SetStateKeeper(&keeper_);
    keeper_.SetExplorerManager(explorers_.Get());
    inspectors_ = std::make_unique<NewInspectors>(&keeper_, host_.inspectors()->AsDispatch());
    keeper_.OnStartup();
    ASSERT_EQ(explorers_->Init(host_.application()->AsDispatch(), nullptr, nullptr), S_OK);
    ASSERT_TRUE(StateHeld());
  }

  // The state as the add-in holds it: the component's user-profile object.
  static bool StateHeld() {
    CKivoUserProfileProxy* proxy = CGlobalInfo::Get()->GetUserProfileProxy();
    return proxy != nullptr && proxy->HasUserProfile();
  }

  CHost host_;
  CGlobalStateKeeper keeper_;
  ComPtr<platform::ComObject<CExpEventsMan>> explorers_;
  std::unique_ptr<NewInspectors> inspectors_;
};

struct WindowsCase {
  const char* what;
  const char* start;  // "start" with the main window, else for an inspector, held by a program
  const char* steps;
  bool held;
};

class WindowsTest : public KeeperTest, public ::testing::WithParamInterface<WindowsCase> {};

TEST_P(WindowsTest, TheGlobalStateIsHeldWhileAnyWindowOfTheHostIsOpen) {
  const WindowsCase& c = GetParam();
  StartOn(c.start);
  RunOn(host_, c.steps);
  EXPECT_EQ(keeper_.IsHeld(), c.held);
  EXPECT_EQ(StateHeld(), c.held);
}

constexpr char kHeldWithoutWindows[] = "start no-explorer\nhold\n";

INSTANTIATE_TEST_SUITE_P(
    Table, WindowsTest,
    ::testing::Values(
        WindowsCase{"theLastAppointmentClosesWhileTheMainWindowIsOpen", "start", "open new\nclose\n", true},
        WindowsCase{"theMainWindowClosesWhileAnAppointmentIsOpen", "start", "open new\nclose-explorer\n",
                    true},
        WindowsCase{"aMailWindowIsLeft", "start", "open-mail\nopen new\nclose\nclose-explorer\n", true},
        WindowsCase{"theMailWindowWasTheLast", "start", "open-mail\nclose-explorer\nclose\n", false},
        WindowsCase{"theMainWindowWasTheLast", "start", "open new\nclose\nclose-explorer\n", false},
        WindowsCase{"theAppointmentWasTheLast", kHeldWithoutWindows, "open new\nclose\n", false},
        WindowsCase{"aMainWindowOpensAfterNoneWasLeft", kHeldWithoutWindows,
                    "open new\nclose\nopen-explorer\n", true},
        WindowsCase{"anInspectorOpensAfterNoneWasLeft", kHeldWithoutWindows, "open-mail\nclose\nopen new\n",
                    true},
        WindowsCase{"theMainWindowOpenedAgainWasTheLast", kHeldWithoutWindows,
                    "open new\nclose\nopen-explorer\nclose-explorer\n", false}),
    [](const ::testing::TestParamInfo<WindowsCase>& info) { return std::string(info.param.what); });

// An inspector whose Close the add-in cannot hear (it offers no events)
// would hold the state for good: it does not count.
TEST_F(KeeperTest, AnInspectorWhoseCloseCannotBeHeardDoesNotHoldTheState) {
  StartOn(kHeldWithoutWindows);
  keeper_.OnNewInspector(host_.application()->AsDispatch());  // no InspectorEvents
  EXPECT_EQ(keeper_.OpenInspectors(), 0u);
  RunOn(host_, "open new\n");
  EXPECT_EQ(keeper_.OpenInspectors(), 1u);
  RunOn(host_, "close\n");
  EXPECT_FALSE(keeper_.IsHeld());
  EXPECT_FALSE(StateHeld());
}

// An inspector told again (found open when a connect object starts after
// a load) counts once: its close alone lets the state go.
TEST_F(KeeperTest, AnInspectorToldTwiceCountsOnce) {
  StartOn(kHeldWithoutWindows);
  RunOn(host_, "open new\n");
  keeper_.OnNewInspector(host_.InspectorOf(1)->AsDispatch());
  EXPECT_EQ(keeper_.OpenInspectors(), 1u);
  RunOn(host_, "close\n");
  EXPECT_FALSE(keeper_.IsHeld());
  EXPECT_FALSE(StateHeld());
}

// The application's Quit lets the state go with windows still open, heard
// by the keeper itself (no connect object needs to be loaded then).
TEST_F(KeeperTest, TheApplicationsQuitLetsTheStateGo) {
  StartOn("start");
  keeper_.WatchHost(host_.application()->AsDispatch());
  RunOn(host_, "open new\n");
  host_.Shutdown();
  EXPECT_FALSE(keeper_.IsHeld());
  EXPECT_FALSE(StateHeld());
}

// The host's shut-down lets the state go with windows still open; a later
// start-up brings it back.
TEST_F(KeeperTest, TheHostsShutDownLetsTheStateGoAndAStartUpBringsItBack) {
  StartOn("start");
  RunOn(host_, "open new\n");
  keeper_.OnHostShutdown();
  EXPECT_FALSE(keeper_.IsHeld());
  EXPECT_FALSE(StateHeld());
  // The inspector's close afterwards changes nothing.
  RunOn(host_, "close\n");
  EXPECT_FALSE(StateHeld());
  keeper_.OnStartup();
  EXPECT_TRUE(keeper_.IsHeld());
  EXPECT_TRUE(StateHeld());
}

// Runs `g_whileLettingGo` once, from inside the state's let-go: the
// component's end destroys its windows, as a message it shows would run
// the host's windows meanwhile.
std::function<void()> g_whileLettingGo;

LRESULT CALLBACK OnWindowCall(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call->message == WM_DESTROY && g_whileLettingGo) {
    const std::function<void()> action = std::move(g_whileLettingGo);
    g_whileLettingGo = nullptr;
    action();
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// The last inspector closes, and while its Close lets the state go another
// opens (and closes again, in the second row). The closed inspector's
// watch, whose Close runs all along, is not freed under it (it would be
// by a prune of the closed watches then); the window opened meanwhile
// holds the state anew, and its close lets it go.
struct MeanwhileCase {
  const char* what;
  const char* meanwhile;  // the host's steps while the last close lets the state go
  bool held;
  size_t open;
};

void PrintTo(const MeanwhileCase& c, std::ostream* out) {
  *out << c.what;
}

class WhileLettingGoTest : public KeeperTest, public ::testing::WithParamInterface<MeanwhileCase> {};

TEST_P(WhileLettingGoTest, AWindowOpenedMeanwhileHoldsTheStateAnew) {
  const MeanwhileCase& c = GetParam();
  StartOn(kHeldWithoutWindows);
  RunOn(host_, "open new\n");
  // The references others hold on the closing inspector: its watch's
  // among them, which go only with the watch.
  IDispatch* const closing = host_.InspectorOf(1)->AsDispatch();
  const auto references = [closing] {
    closing->AddRef();
    return closing->Release();
  };
  bool ranWhileLettingGo = false;
  ULONG before = 0;
  ULONG after = 0;
  g_whileLettingGo = [&] {
    ranWhileLettingGo = !keeper_.IsHeld();
    before = references();
    RunOn(host_, c.meanwhile);
    after = references();
  };
  const HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &OnWindowCall, nullptr, ::GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  RunOn(host_, "close\n");
  ::UnhookWindowsHookEx(hook);
  g_whileLettingGo = nullptr;
  EXPECT_TRUE(ranWhileLettingGo);
  // Its watch, whose Close is still running, was not forgotten under it.
  EXPECT_EQ(after, before);
  EXPECT_EQ(keeper_.IsHeld(), c.held);
  EXPECT_EQ(StateHeld(), c.held);
  EXPECT_EQ(keeper_.OpenInspectors(), c.open);
  if (!c.held) return;
  RunOn(host_, "close\n");
  EXPECT_FALSE(keeper_.IsHeld());
  EXPECT_FALSE(StateHeld());
}

INSTANTIATE_TEST_SUITE_P(Table, WhileLettingGoTest,
                         ::testing::Values(MeanwhileCase{"opens", "open new\n", true, 1u},
                                           MeanwhileCase{"opensAndCloses", "open new\nclose\n", false, 0u}),
                         [](const ::testing::TestParamInfo<MeanwhileCase>& info) {
                           return std::string(info.param.what);
                         });

}  // namespace
