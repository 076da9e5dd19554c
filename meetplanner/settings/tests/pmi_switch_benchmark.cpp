// The switch to the personal meeting ID in the shown settings window: the
// get-meeting request to the running stand-in meeting client, the nested
// wait dialog until its answer, and the personal meeting's settings put
// into the window; then back to a new meeting ID (not timed). The window is
// driven from inside its modal loop by a thread timer.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <memory>
#include <string>

#include "duilib/controls/control_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meeting.pb.h"
#include "meetplanner/requests/kivo_service.h"
#include "meetplanner/state/global_info.h"
#include "platform/modal_dialog.h"
#include "record_text.h"
#include "settings/dui_setting_wnd.h"
#include "standin_fixture.h"
#include "winhelpers/json_text.h"

namespace {

namespace proto = com::quorvex::webapp::proto;

// The stand-in installed and running, as the window tests have it.
class RunningClient : public bridge_test::InstalledClientTest {
 public:
  void TestBody() override {}
  void Start(const std::string& scenario) {
    SetUp();
    StartStandIn(scenario);
  }
  void Stop() { TearDown(); }
};

std::string PmiReply() {
  proto::MeetingProto meeting;
  meeting.set_meeting_key(1234567890);
  meeting.set_meeting_password("pmi-42");
  meeting.set_num_29(std::int64_t(1) << 27);
  return "reply 4:4 4 text 1234567890;a;b;c;d;e;f;g;h;i;j;k;l;m;" +
         winhelpers::ToUtf8(meetplanner_test::Base64Of(meeting).c_str()) + "\n";
}

std::unique_ptr<CGlobalInfo> SignedIn() {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  Json::Value reply(Json::objectValue);
  reply["proto"] = winhelpers::ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  reply["roomMeetingId"] = "1234567890";
  auto info = std::make_unique<CGlobalInfo>();
  info->SetProfileText(winhelpers::FromUtf8(winhelpers::WriteCompactJson(reply)));
  return info;
}

std::uint32_t NoCapabilities() {
  return 0;
}

CDuiSettingWnd* g_window = nullptr;
benchmark::State* g_state = nullptr;
bool g_ok = true;

void Activate(const wchar_t* name) {
  DuiLib::CControlUI* control = g_window->GetPaintManager()->FindControl(name);
  if (control != nullptr) control->Activate();
}

bool Selected(const wchar_t* name) {
  DuiLib::CControlUI* control = g_window->GetPaintManager()->FindControl(name);
  return control != nullptr && control->GetInterface(L"Option") != nullptr &&
         static_cast<DuiLib::COptionUI*>(control->GetInterface(L"Option"))->IsSelected();
}

VOID CALLBACK RunSwitches(HWND, UINT, UINT_PTR timer, DWORD) {
  if (g_window == nullptr || !::IsWindowVisible(g_window->GetHWND())) return;
  ::KillTimer(nullptr, timer);
  for (auto _ : *g_state) {
    Activate(L"personal_meetingid");  // returns when the settings are in
    g_state->PauseTiming();
    g_ok = g_ok && Selected(L"personal_meetingid");
    Activate(L"new_meetingid");
    g_state->ResumeTiming();
  }
  ::PostMessageW(g_window->GetHWND(), WM_CLOSE, 0, 0);
}

void BM_SwitchToPersonalMeetingId(benchmark::State& state) {
  RunningClient client;
  client.Start(PmiReply());
  std::unique_ptr<CGlobalInfo> info = SignedIn();
  platform::SetResourceInstance(info->GetResourceModule());
  static CKivoService* pump = new CKivoService();  // its reply window is made once per process
  CKivoService::SetInstance(pump);
  SetChannelSink(pump);
  const auto previous = CDuiSettingWnd::SetCapabilitySource(&NoCapabilities);
  {
    CDuiSettingWnd window(L"[]", L"");
    window.SetData(L"{\"usePMI\":false}");
    g_window = &window;
    g_state = &state;
    ::SetTimer(nullptr, 0, 30, &RunSwitches);
    window.ShowModal(nullptr);
    g_window = nullptr;
  }
  if (!g_ok) state.SkipWithError("the personal meeting's settings did not arrive");
  CDuiSettingWnd::SetCapabilitySource(previous);
  CKivoService::SetInstance(nullptr);
  info.reset();
  client.Stop();
}
BENCHMARK(BM_SwitchToPersonalMeetingId)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
