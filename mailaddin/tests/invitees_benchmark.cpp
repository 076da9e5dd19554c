// The walk of an appointment's invitees that Add makes before any window
// shows (the appointment service's GetInvitees, as the scheduler proxy
// calls it), on a stand-in appointment in the process whose invitees the
// host knows by their Exchange names: 1 to 3,000 of them, with the
// ex2smtp cache empty (every name goes to the stand-in's address book) and
// with every name cached, beside 1,000 invitees with SMTP addresses. The
// cost per invitee should stay flat as the invitees grow.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "appointment_item.h"
#include "host.h"
#include "mailaddin/appointment/appointment_service.h"
#include "script.h"
#include "test_support/files.h"
#include "test_support/temp_folder.h"
#include "winhelpers/paths.h"

namespace {

std::wstring& AppData() {
  static std::wstring folder;
  return folder;
}

std::string Name(int i) {
  return "/o=Org/ou=Staff/cn=Recipients/cn=person" + std::to_string(i);
}

// A host whose address book knows `count` people, with one appointment
// that invites them all, by their Exchange names or their SMTP addresses;
// and the appointment service on it.
class Walk {
 public:
  Walk(int count, bool exchange) {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    AppData() = appData_.path();
    previousAppData_ = winhelpers::SetAppDataFolderSource(
        [](wchar_t* path) { return wcscpy_s(path, MAX_PATH, AppData().c_str()) == 0; });
    std::string directory = "[";
    for (int i = 0; i < count; ++i) {
      directory += std::string(i == 0 ? "" : ",") + "{\"displayName\": \"Person " + std::to_string(i) +
                   "\", \"emailAddress\": \"" + Name(i) + "\", \"smtpAddress\": \"person" +
                   std::to_string(i) + "@example.com\"}";
    }
    test_support::WriteBytes(folder_ / L"directory.json", directory + "]");
    host_ = std::make_unique<CHost>();
    host_->Run(
        ParseScript("directory " + folder_.narrow() + "\\directory.json\nappointment Review\n").commands);
    CAppointmentItem* item = host_->ItemObject(1);
    for (int i = 0; i < count; ++i) {
      RecipientState recipient;
      recipient.name = "Person " + std::to_string(i);
      recipient.address = exchange ? Name(i) : "person" + std::to_string(i) + "@example.com";
      recipient.addressType = exchange ? "EX" : "SMTP";
      item->state().recipients.push_back(recipient);
    }
    platform::ComObject<CAppointmentService>::CreateObject(&service_);
    service_->Init(item->AsDispatch());
  }
  ~Walk() {
    service_->Uninit();
    service_->Release();
    host_.reset();
    winhelpers::SetAppDataFolderSource(previousAppData_);
    ::CoUninitialize();
  }

  // The invitees' JSON length; 0 when there is none.
  size_t Invitees() {
    BSTR text = nullptr;
    service_->GetInvitees(&text);
    const size_t length = text != nullptr ? ::SysStringLen(text) : 0;
    ::SysFreeString(text);
    return length;
  }

  void ForgetCache() {
    ::DeleteFileW((appData_.path() + L"\\" + kProductFolderName + L"\\ex2smtp.json").c_str());
  }

 private:
  test_support::TempFolder folder_;
  test_support::TempFolder appData_;
  winhelpers::AppDataFolderSource previousAppData_ = nullptr;
  std::unique_ptr<CHost> host_;
  platform::ComObject<CAppointmentService>* service_ = nullptr;
};

double NowUs() {
  LARGE_INTEGER now, frequency;
  ::QueryPerformanceCounter(&now);
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

// Times each walk; the cache is emptied before each when `cold`.
void Measure(benchmark::State& state, bool exchange, bool cold) {
  const int count = static_cast<int>(state.range(0));
  Walk walk(count, exchange);
  walk.ForgetCache();
  if (!cold && walk.Invitees() == 0) {
    state.SkipWithError("no invitee resolved");
    return;
  }
  double us = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      walk.ForgetCache();
      state.ResumeTiming();
    }
    const double start = NowUs();
    const size_t length = walk.Invitees();
    us += NowUs() - start;
    if (length == 0) state.SkipWithError("no invitee resolved");
  }
  state.counters["per_invitee_us"] = us / static_cast<double>(state.iterations() * count);
}

void BM_InviteeWalkExchangeCold(benchmark::State& state) {
  Measure(state, true, true);
}
BENCHMARK(BM_InviteeWalkExchangeCold)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_InviteeWalkExchangeCached(benchmark::State& state) {
  Measure(state, true, false);
}
BENCHMARK(BM_InviteeWalkExchangeCached)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_InviteeWalkSmtp(benchmark::State& state) {
  Measure(state, false, false);
}
BENCHMARK(BM_InviteeWalkSmtp)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
