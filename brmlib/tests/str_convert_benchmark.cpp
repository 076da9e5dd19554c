// The conversion hot path of every module: UTF-8 <-> UTF-16 of a few KB of
// mixed text (JSON texts and base64 records cross it this way), through
// brm_str_convert and through the A2BT holders.
#include <benchmark/benchmark.h>

#include <string>

#include "brm/text/a2b.h"
#include "brm/text/str_convert.h"

namespace {

// About `units` UTF-16 units of JSON-like text with accented, CJK and
// astral characters.
std::wstring MixedText(size_t units) {
  const std::wstring piece = L"{\"subject\":\"R\u00E9union \u4F1A\u8B70 \xD83D\xDCC5\",\"id\":12345},";
  std::wstring text;
  while (text.size() < units) text += piece;
  return text;
}

void BM_Utf16ToUtf8(benchmark::State& state) {
  const std::wstring text = MixedText(static_cast<size_t>(state.range(0)));
  std::string out(text.size() * 4, '\0');
  for (auto _ : state) {
    benchmark::DoNotOptimize(brm_str_convert(65001, &out[0], out.size(), text.data(), text.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * sizeof(wchar_t)));
}
BENCHMARK(BM_Utf16ToUtf8)->Arg(1024)->Arg(4096);

void BM_Utf8ToUtf16(benchmark::State& state) {
  const std::wstring wide = MixedText(static_cast<size_t>(state.range(0)));
  std::string utf8(wide.size() * 4, '\0');
  utf8.resize(brm_str_convert(65001, &utf8[0], utf8.size(), wide.data(), wide.size()));
  std::wstring out(utf8.size(), L'\0');
  for (auto _ : state) {
    benchmark::DoNotOptimize(brm_str_convert(65001, &out[0], out.size(), utf8.data(), utf8.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()));
}
BENCHMARK(BM_Utf8ToUtf16)->Arg(1024)->Arg(4096);

// The holders add the string's allocation to each conversion.
void BM_A2BTRoundTrip(benchmark::State& state) {
  const std::wstring text = MixedText(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    const Brm::A2BT<65001, wchar_t, char> utf8(text);
    const Brm::A2BT<65001, char, wchar_t> back(utf8.c_str());
    benchmark::DoNotOptimize(back.GetLength());
  }
}
BENCHMARK(BM_A2BTRoundTrip)->Arg(4096);

// A destination that is too small takes the slow path.
void BM_Utf8ToUtf16TooSmall(benchmark::State& state) {
  const std::wstring wide = MixedText(4096);
  std::string utf8(wide.size() * 4, '\0');
  utf8.resize(brm_str_convert(65001, &utf8[0], utf8.size(), wide.data(), wide.size()));
  std::wstring out(wide.size() / 2, L'\0');
  for (auto _ : state) {
    benchmark::DoNotOptimize(brm_str_convert(65001, &out[0], out.size(), utf8.data(), utf8.size()));
  }
}
BENCHMARK(BM_Utf8ToUtf16TooSmall);

}  // namespace
