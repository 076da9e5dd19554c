// Pastes and keystrokes in the shown settings window's windowless edits:
// addresses pasted into the alternate hosts' box (each becomes a person),
// dial-in text pasted into the third-party audio box (2,048 characters at
// most) from clipboards far longer than that, and one keystroke in that box
// when it is empty and when it is full. The window is driven from inside its
// modal loop by a thread timer.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "duilib/controls/control_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meeting.pb.h"
#include "meetplanner/state/global_info.h"
#include "record_text.h"
#include "settings/buddy_select_box.h"
#include "settings/dui_setting_wnd.h"
#include "settings/setting_gates.h"
#include "test_support/clipboard_paste.h"
#include "winhelpers/json_text.h"

namespace {

namespace proto = com::quorvex::webapp::proto;

// Wraps the profile as Base64 in the "proto" member of a JSON reply, the form SetProfileText is
// given. The account is a paid one, which the alternate hosts' gate needs besides its capability.
std::unique_ptr<CGlobalInfo> SignedIn() {
  proto::UserProfile profile;
  profile.set_host_id("me@x.com");
  profile.set_basic_user(0);
  profile.set_user_option(1LL << 25);  // audio of another provider
  profile.set_num_30(0);
  Json::Value reply(Json::objectValue);
  reply["proto"] = winhelpers::ToUtf8(meetplanner_test::Base64Of(profile).c_str());
  auto info = std::make_unique<CGlobalInfo>();
  info->SetProfileText(winhelpers::FromUtf8(winhelpers::WriteCompactJson(reply)));
  return info;
}

// Stands in for the client's real capabilities, so the alternate hosts' box does not depend on the
// installed version.
std::uint32_t AlternateHostsOffered() {
  return kCapAlternateHosts;
}

// The window shown with the third-party audio chosen and the more options
// open; `run` is called once inside its modal loop.
void InShownWindow(benchmark::State& state, const std::function<void(CDuiSettingWnd&)>& run) {
  // Nothing hands this to the window, so it is kept in the outer scope, where it outlives the
  // window. The capability source is also set before the window is built and put back after it is
  // destroyed.
  std::unique_ptr<CGlobalInfo> info = SignedIn();
  const auto previous = CDuiSettingWnd::SetCapabilitySource(&AlternateHostsOffered);
  {
    CDuiSettingWnd window(L"[]", L"");
    window.SetData(L"{\"audioOption\":3}");
    // A timer callback gets no pointer of the caller's, and a local struct cannot use the
    // function's ordinary locals, so the window and the body are passed through statics.
    static CDuiSettingWnd* shown = nullptr;
    static const std::function<void(CDuiSettingWnd&)>* body = nullptr;
    shown = &window;
    body = &run;
    struct Tick {
      static VOID CALLBACK Run(HWND, UINT, UINT_PTR timer, DWORD) {
        // Ticks come every 30 ms; one that finds the window not yet visible returns and leaves the
        // timer running for another try. The timer is stopped before the body runs, so messages
        // handled during the body cannot start it a second time.
        if (shown == nullptr || !::IsWindowVisible(shown->GetHWND())) return;
        ::KillTimer(nullptr, timer);
        if (DuiLib::CControlUI* more = shown->GetPaintManager()->FindControl(L"btn_more")) more->Activate();
        (*body)(*shown);
        ::PostMessageW(shown->GetHWND(), WM_CLOSE, 0, 0);
      }
    };
    ::SetTimer(nullptr, 0, 30, &Tick::Run);
    // Blocks until the WM_CLOSE posted by the tick arrives, so the whole benchmark loop runs
    // inside this call.
    window.ShowModal(nullptr);
    shown = nullptr;
  }
  CDuiSettingWnd::SetCapabilitySource(previous);
  (void)state;
}

// Returns null when the control is missing or is no rich edit; callers check that and skip the
// benchmark.
DuiLib::CRichEditUI* AudioBox(CDuiSettingWnd& window) {
  DuiLib::CControlUI* control = window.GetPaintManager()->FindControl(L"edit_3rdPartyAudio");
  return control != nullptr ? static_cast<DuiLib::CRichEditUI*>(control->GetInterface(L"RichEdit")) : nullptr;
}

void BM_PasteAlternateHosts(benchmark::State& state) {
  std::wstring addresses;
  for (int64_t i = 0; i < state.range(0); ++i) addresses += L"host" + std::to_wstring(i) + L"@example.com;";
  InShownWindow(state, [&](CDuiSettingWnd& window) {
    CBuddySelectBoxUI* box = window.GetAlternateHostBox();
    if (box == nullptr || box->GetRichEdit() == nullptr) {
      state.SkipWithError("no alternate hosts' box");
      return;
    }
    test_support::SetClipboardText(addresses);
    int hosts = 0;
    for (auto _ : state) {
      state.PauseTiming();
      // Clears the people and the typed text outside the measured time, so each round pastes into
      // an empty box. The edit has no window of its own: the key goes to the settings window, and
      // the focus decides which control gets it.
      box->RemoveAll();
      box->SetText(L"");
      window.GetPaintManager()->SetFocus(box->GetRichEdit());
      state.ResumeTiming();
      test_support::SendCtrlKey(window.GetHWND(), 'V');
      ::UpdateWindow(window.GetHWND());
      state.PauseTiming();
      hosts = box->GetCount() - 1;  // less the edit
      state.ResumeTiming();
    }
    // Shows beside the time how many people the last paste made, so a paste that did nothing is
    // not mistaken for a fast one.
    state.counters["hosts"] = hosts;
  });
}
// Each size is four times the one before, which makes growth faster than linear easy to see. The
// fixed iteration count also spares the trial runs that would open the window again.
BENCHMARK(BM_PasteAlternateHosts)
    ->Arg(25)
    ->Arg(100)
    ->Arg(400)
    ->Arg(1600)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_PasteThirdPartyAudio(benchmark::State& state) {
  std::wstring text;
  while (text.size() < static_cast<size_t>(state.range(0))) text += L"Dial 555 0100 then 4242#\r\n";
  // The repeated line has 26 characters, so the loop overshoots: for 4096 it stops at 158 lines,
  // 4108 characters, and the last 12 are cut off.
  text.resize(static_cast<size_t>(state.range(0)));
  InShownWindow(state, [&](CDuiSettingWnd& window) {
    DuiLib::CRichEditUI* box = AudioBox(window);
    if (box == nullptr || !box->IsVisible()) {
      state.SkipWithError("no third-party audio box");
      return;
    }
    test_support::SetClipboardText(text);
    long kept = 0;
    for (auto _ : state) {
      state.PauseTiming();
      box->SetText(L"");
      window.GetPaintManager()->SetFocus(box);
      state.ResumeTiming();
      test_support::SendCtrlKey(window.GetHWND(), 'V');
      ::UpdateWindow(window.GetHWND());
      state.PauseTiming();
      kept = box->GetTextLength();
      state.ResumeTiming();
    }
    state.counters["kept"] = kept;
  });
}
// Even the smallest clipboard is twice what the box keeps, so extra time at larger sizes is the
// cost of text that is thrown away.
BENCHMARK(BM_PasteThirdPartyAudio)
    ->Arg(4096)
    ->Arg(16384)
    ->Arg(65536)
    ->Arg(1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One character typed into the box holding `length` characters: refused
// when the box is full.
void Keystroke(benchmark::State& state, size_t length) {
  InShownWindow(state, [&](CDuiSettingWnd& window) {
    DuiLib::CRichEditUI* box = AudioBox(window);
    if (box == nullptr || !box->IsVisible()) {
      state.SkipWithError("no third-party audio box");
      return;
    }
    box->SetText(std::wstring(length, L'd').c_str());
    window.GetPaintManager()->SetFocus(box);
    box->SetSel(-1, -1);
    for (auto _ : state) {
      ::SendMessageW(window.GetHWND(), WM_CHAR, L'7', 1);
      ::UpdateWindow(window.GetHWND());
      state.PauseTiming();
      // Takes back an accepted character so every round starts at `length`. In the empty box the
      // length goes from 0 to 1 and back; in the full box it does not grow, and a backspace there
      // would make room for the next key.
      if (static_cast<size_t>(box->GetTextLength()) > length)
        ::SendMessageW(window.GetHWND(), WM_CHAR, L'\b', 1);
      ::UpdateWindow(window.GetHWND());
      state.ResumeTiming();
    }
  });
}
void BM_KeystrokeInFullThirdPartyAudio(benchmark::State& state) {
  // Fills the box by the named limit, so the refused case follows if the limit changes.
  Keystroke(state, kThirdPartyAudioMaxLength);
}
void BM_KeystrokeInEmptyThirdPartyAudio(benchmark::State& state) {
  Keystroke(state, 0);
}
// All 50 keystrokes go to one window, so opening it is not part of the measured time.
BENCHMARK(BM_KeystrokeInFullThirdPartyAudio)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_KeystrokeInEmptyThirdPartyAudio)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
