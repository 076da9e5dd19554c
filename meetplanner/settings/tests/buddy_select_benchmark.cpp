// The person picker's search over 1,000 candidates: the filter alone for a
// broad and a narrow text, and a whole keystroke (the character typed into
// the shown picker, the filter, and the results popup refilled).
#include <benchmark/benchmark.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "meetplanner/state/global_info.h"
#include "picker_host.h"
#include "settings/buddy_select_box.h"
#include "settings/buddy_select_handler.h"

namespace {

constexpr int kCandidates = 1000;

std::vector<PersonEntry> Candidates() {
  static const wchar_t* const first[] = {L"Ann", L"Bob",   L"Carla", L"Dmitri",
                                         L"Eve", L"Farid", L"Grace", L"Hiro"};
  static const wchar_t* const last[] = {L"Lee", L"Stone", L"Mendes", L"Okafor", L"Novak"};
  std::vector<PersonEntry> people;
  for (int i = 0; i < kCandidates; ++i) {
    const std::wstring name = std::wstring(first[i % 8]) + L" " + last[i % 5] + std::to_wstring(i);
    std::wstring email = name;
    for (wchar_t& ch : email) ch = ch == L' ' ? L'.' : static_cast<wchar_t>(::towlower(ch));
    people.push_back(PersonEntry{name.c_str(), (email + L"@example.com").c_str()});
  }
  return people;
}

struct Picker {
  Picker() {
    info = std::make_unique<CGlobalInfo>();
    DuiLib::CPaintManagerUI::SetResourceDll(info->GetResourceModule());
    host = std::make_unique<picker_test::PickerHost>(L"");
    host->Open();
    handler = std::make_unique<CBuddySelectHandler>(&host->manager, host.get());
    handler->Attach(host->box);
    handler->SetCandidates(Candidates());
    handler->SetMaxResultRows(4);
    host->ClickEdit();
  }
  ~Picker() {
    handler.reset();
    host.reset();
  }
  std::unique_ptr<CGlobalInfo> info;
  std::unique_ptr<picker_test::PickerHost> host;
  std::unique_ptr<CBuddySelectHandler> handler;
};

// Arg 0: "a", which nearly every candidate holds; 1: one person's address.
void BM_FilterThousandCandidates(benchmark::State& state) {
  Picker picker;
  picker.host->box->SetText(state.range(0) == 0 ? L"a" : L"grace.novak6");
  picker_test::Pump();
  for (auto _ : state) {
    picker.handler->FilterCandidates();
    benchmark::DoNotOptimize(picker.handler->GetResults().size());
  }
  state.counters["matches"] = static_cast<double>(picker.handler->GetResults().size());
}
BENCHMARK(BM_FilterThousandCandidates)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One typed character and its Backspace, each a whole search with the
// popup refilled (so two keystrokes per iteration).
void BM_KeystrokeThousandCandidates(benchmark::State& state) {
  Picker picker;
  picker.host->Type(L"e");
  for (auto _ : state) {
    picker.host->Type(L"v");
    picker.host->Key(VK_BACK);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeystrokeThousandCandidates)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
