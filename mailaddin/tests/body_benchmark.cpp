// Replacing the invitation in bodies of 1 KB to 1 MB, against a plain copy
// of a string of the same size: the search and the rewrite should grow
// linearly with the body, as the copy does.
#include <benchmark/benchmark.h>

#include <string>

#include "mailaddin/body/body.h"
#include "mailaddin/body/invitation_html.h"
#include "mailaddin/body/plain_segment_search.h"
#include "standin_item.h"

namespace {

const std::string kInv1 =
    "\r\nJoin the online meeting\r\nhttps://meet.example.com/j/123\r\nMeeting number: 123 456\r\n";
const std::string kInv2 =
    "\r\nJoin the online meeting\r\nhttps://meet.example.com/j/123\r\nPassword: 9876\r\nMeeting number: 123 "
    "457\r\n";

// The user's text: ordinary lines, `bytes` long.
std::string UserText(size_t bytes) {
  const std::string line = "The quarterly numbers are in the shared folder; please read them first.\r\n";
  std::string text;
  while (text.size() < bytes) text += line;
  text.resize(bytes);
  return text;
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (long size = 1 << 10; size <= 1 << 20; size <<= 2) b->Arg(size);
}

// The plain copy that the slope is measured against.
void BM_StringCopy(benchmark::State& state) {
  const std::wstring body = Wide(UserText(static_cast<size_t>(state.range(0))));
  for (auto _ : state) {
    std::wstring copy = body;
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StringCopy)->Apply(Sizes);

// The search and the rewrite of the body text, without the host.
void BM_FindAndReplaceInText(benchmark::State& state) {
  const std::string half = UserText(static_cast<size_t>(state.range(0)) / 2);
  const std::wstring body = Wide(half + kInv1 + half);
  const std::wstring invitation = Wide(kInv1), replacement = plain_segment::SearchForm(Wide(kInv2));
  for (auto _ : state) {
    plain_segment::Span span;
    if (!plain_segment::FindSegment(body, invitation, &span)) state.SkipWithError("not found");
    std::wstring rewritten = plain_segment::ReplaceSpan(body, span, replacement);
    benchmark::DoNotOptimize(rewritten.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindAndReplaceInText)->Apply(Sizes);

// The invitation filter on a hostile text of the same size: half of it
// opens bold elements, the other half is stray end tags of underline, each
// of which finds nothing open of its name.
void BM_FilterStrayEndTags(benchmark::State& state) {
  const size_t tags = static_cast<size_t>(state.range(0)) / 7;  // "<b>" and "</u>"
  std::wstring html;
  for (size_t i = 0; i < tags; ++i) html += L"<b>";
  for (size_t i = 0; i < tags; ++i) html += L"</u>";
  for (auto _ : state) {
    std::wstring filtered = invitation_html::Sanitize(html);
    benchmark::DoNotOptimize(filtered.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FilterStrayEndTags)->Apply(Sizes);

// The invitation filter on form lists in a table behind deep content: half
// of the text opens spans in a cell, the other half is lists, each followed
// by end tags of the table's parts that a list in a table answers. None of
// them is open, so each asks about the whole stack, and the spans stay open
// to the end (a table body's end would close the cell and them).
void BM_FilterSelectsInTable(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  const std::wstring list = L"<select></th></thead></tfoot></caption></select>";
  std::wstring html = L"<table><tr><td>";
  while (html.size() < size / 2) html += L"<span>";
  while (html.size() + list.size() <= size) html += list;
  for (auto _ : state) {
    std::wstring filtered = invitation_html::Sanitize(html);
    benchmark::DoNotOptimize(filtered.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FilterSelectsInTable)->Apply(Sizes);

// The whole commit through CBody on a stand-in item, the host's own Body
// conversions included.
void BM_CommitOnStandinItem(benchmark::State& state) {
  const std::string half = UserText(static_cast<size_t>(state.range(0)) / 2);
  StandinItem item(half, false);
  CBody::Text id;
  CBody(item.item(), {}).CommitSegment(SegmentJson(kInv1).c_str(), L"", FALSE, id);
  item.state().body += half;
  const CBody::Text segments[] = {SegmentJson(kInv2).c_str(), SegmentJson(kInv1).c_str()};
  size_t next = 0;
  for (auto _ : state) {
    CBody body(item.item(), {});
    CBody::Text newId;
    if (!body.CommitSegment(segments[next], id, FALSE, newId)) state.SkipWithError("not committed");
    id = newId;
    next ^= 1;
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CommitOnStandinItem)->Apply(Sizes);

}  // namespace
