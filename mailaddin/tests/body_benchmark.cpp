// Replacing the invitation in bodies of 1 KB to 1 MB, against a plain copy
// of a string of the same size: the search and the rewrite should grow
// linearly with the body, as the copy does. The invitation filter on
// hostile texts, with the most heap it holds at once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

#include "colliding_names.h"
#include "formatting_in_legends.h"
#include "mailaddin/body/body.h"
#include "mailaddin/body/invitation_html.h"
#include "mailaddin/body/plain_segment_search.h"
#include "standin_item.h"

namespace {

// The heap held through operator new in this program, and the most it held
// since the last look: each block carries its size in front of it.
size_t g_heapBytes = 0, g_heapPeak = 0;
constexpr size_t kHeader = 16;  // keeps the block's alignment

}  // namespace

void* operator new(std::size_t size) {
  char* block = static_cast<char*>(std::malloc(size + kHeader));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  g_heapBytes += size;
  if (g_heapBytes > g_heapPeak) g_heapPeak = g_heapBytes;
  return block + kHeader;
}
// Not inlined: the compiler would see the block that operator new gave
// handed to free.
[[gnu::noinline]] void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  char* start = static_cast<char*>(block) - kHeader;
  g_heapBytes -= *reinterpret_cast<std::size_t*>(start);
  std::free(start);
}
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept {
  operator delete(block);
}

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

// Runs the invitation filter on `html` as the benchmark's body, then once
// more for the most heap it holds beyond the text, in MB.
void RunFilter(benchmark::State& state, const std::wstring& html) {
  for (auto _ : state) {
    std::wstring filtered = invitation_html::Sanitize(html);
    benchmark::DoNotOptimize(filtered.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(html.size()));
  const size_t before = g_heapBytes;
  g_heapPeak = before;
  const std::wstring filtered = invitation_html::Sanitize(html);
  state.counters["peak_heap_mb"] = static_cast<double>(g_heapPeak - before) / (1 << 20);
  // What is handed on, as the add-in holds it: a text's output must stay a
  // small multiple of the text whatever its shape.
  state.counters["output_mb"] = static_cast<double>(filtered.size() * sizeof(wchar_t)) / (1 << 20);
}

// `piece` again and again, to `size` characters at most.
std::wstring Repeated(const std::wstring& piece, size_t size) {
  std::wstring text;
  text.reserve(size);
  while (text.size() + piece.size() <= size) text += piece;
  return text;
}

// The hostile shapes at 1 MB and at 16 MB, where a cost that grows faster
// than the text shows.
void HostileSizes(benchmark::internal::Benchmark* b) {
  b->Arg(1 << 20)->Arg(1 << 24)->Unit(benchmark::kMillisecond);
}

// The invitation filter on a hostile text of the same size: half of it
// opens bold elements, the other half is stray end tags of underline, each
// of which finds nothing open of its name.
void BM_FilterStrayEndTags(benchmark::State& state) {
  const size_t tags = static_cast<size_t>(state.range(0)) / 7;  // "<b>" and "</u>"
  std::wstring html;
  for (size_t i = 0; i < tags; ++i) html += L"<b>";
  for (size_t i = 0; i < tags; ++i) html += L"</u>";
  RunFilter(state, html);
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
  RunFilter(state, html);
}
BENCHMARK(BM_FilterSelectsInTable)->Apply(Sizes);

// A link whose address is the whole text: a plain one, and one of
// references, each read as a character, whose length is judged before all
// of it is read.
void BM_FilterLongAddress(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  RunFilter(state, L"<a href=\"https://x.example/" + Repeated(L"a", size) + L"\">Join</a>");
}
BENCHMARK(BM_FilterLongAddress)->Apply(HostileSizes);
void BM_FilterLongAddressOfReferences(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  RunFilter(state, L"<a href=\"https://x.example/" + Repeated(L"&nbsp;&amp;&#97;", size) + L"\">Join</a>");
}
BENCHMARK(BM_FilterLongAddressOfReferences)->Apply(HostileSizes);

// Text of named references, each looked up among the names of blanks: an
// invitation written with a reference for every space and sign.
void BM_FilterNamedReferences(benchmark::State& state) {
  RunFilter(state, Repeated(L"Join&nbsp;the&ThinSpace;meeting&hellip; &copy;&amp;&ZeroWidthSpace; ",
                            static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_FilterNamedReferences)->Apply(HostileSizes);

// Elements of names the filter does not know, each a new one: "<x0><x1>...".
void BM_FilterNewNames(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  std::wstring html;
  for (size_t i = 0;; ++i) {
    const std::wstring tag = L"<x" + std::to_wstring(i) + L">";
    if (html.size() + tag.size() > size) break;
    html += tag;
  }
  RunFilter(state, html);
}
BENCHMARK(BM_FilterNewNames)->Apply(HostileSizes);

// Names the filter does not know, each new, chosen so that a fixed hash
// would put them all in one place of its table of names.
void BM_FilterCollidingNames(benchmark::State& state) {
  static const std::wstring html = colliding_names::CollidingTags(1 << 20);
  RunFilter(state, html);
}
BENCHMARK(BM_FilterCollidingNames)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// One name the filter does not know, again and again, as office programs
// write their empty paragraphs' marks.
void BM_FilterRepeatedUnknownName(benchmark::State& state) {
  RunFilter(state, Repeated(L"<o:p>x</o:p>", static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_FilterRepeatedUnknownName)->Apply(HostileSizes);

// One tag of short attributes that never closes: "<a b b b ...".
void BM_FilterAttributesUnclosed(benchmark::State& state) {
  RunFilter(state, L"<a" + Repeated(L" b", static_cast<size_t>(state.range(0)) - 2));
}
BENCHMARK(BM_FilterAttributesUnclosed)->Apply(HostileSizes);

// A paragraph written with one tag of short attributes: "<p b b b ...>x".
void BM_FilterManyAttributes(benchmark::State& state) {
  RunFilter(state, L"<p" + Repeated(L" b", static_cast<size_t>(state.range(0)) - 4) + L">x");
}
BENCHMARK(BM_FilterManyAttributes)->Apply(HostileSizes);

// Tags that never close, one in the attributes of the one before:
// "<a b <a b ...".
void BM_FilterUnclosedTags(benchmark::State& state) {
  RunFilter(state, Repeated(L"<a b ", static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_FilterUnclosedTags)->Apply(HostileSizes);

// Tables nested in each other's cells, none closed: 70,000 deep at 1 MB.
void BM_FilterNestedTables(benchmark::State& state) {
  RunFilter(state, Repeated(L"<table><tr><td>", static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_FilterNestedTables)->Apply(HostileSizes);

// A list of items that each open a block, none closed: each item closes the
// one before and its block.
void BM_FilterListItemsWithBlocks(benchmark::State& state) {
  RunFilter(state, L"<ul>" + Repeated(L"<li><div>", static_cast<size_t>(state.range(0)) - 4));
}
BENCHMARK(BM_FilterListItemsWithBlocks)->Apply(HostileSizes);

// The fourteen formatting elements, three of each, in a paragraph, then
// paragraphs of one character: a browser re-makes all 42 in each, and
// closes them at the next paragraph.
void BM_FilterFormattingInParagraphs(benchmark::State& state) {
  std::wstring html = L"<p>";
  for (int i = 0; i < 3; ++i)
    html += L"<a><b><big><code><em><font><i><nobr><s><small><strike><strong><tt><u>";
  RunFilter(state, html + Repeated(L"<p>x", static_cast<size_t>(state.range(0)) - html.size()));
}
BENCHMARK(BM_FilterFormattingInParagraphs)->Apply(HostileSizes);

// The fourteen formatting elements, many of each and none alike, in a
// paragraph, then paragraphs of a character and a span: each span re-makes
// as many of a name as the filter keeps.
void BM_FilterUnlikeFormattingInParagraphs(benchmark::State& state) {
  std::wstring html = L"<p>";
  for (int i = 0; i < 100; ++i) {
    for (const wchar_t* name : {L"a", L"b", L"big", L"code", L"em", L"font", L"i", L"nobr", L"s", L"small",
                                L"strike", L"strong", L"tt", L"u"})
      html += std::wstring(L"<") + name + L" id=" + std::to_wstring(i) + L">";
  }
  RunFilter(state, html + Repeated(L"<p>x<span>", static_cast<size_t>(state.range(0)) - html.size()));
}
BENCHMARK(BM_FilterUnlikeFormattingInParagraphs)->Apply(HostileSizes);

// Formatting written with long titles, then a link in each of many
// paragraphs: before each link the formatting is re-made, and written again
// only as far as what was read allows.
void BM_FilterFormattingAroundLinks(benchmark::State& state) {
  const std::wstring title = L" title=\"" + std::wstring(200, L'x') + L"\"";
  std::wstring html = L"<p>";
  for (const wchar_t* name : {L"b", L"i", L"u", L"s", L"em", L"strong", L"font"}) {
    for (int i = 0; i < 3; ++i) html += std::wstring(L"<") + name + title + L">";
  }
  RunFilter(state, html + Repeated(L"<p><a href=tel:1>1", static_cast<size_t>(state.range(0)) - html.size()));
}
BENCHMARK(BM_FilterFormattingAroundLinks)->Apply(HostileSizes);

// Definitions that each open a bold element, none closed: each closes the
// one before and the bold elements in it, and re-makes the three alike
// that a browser keeps, written, before the fourth.
void BM_FilterFormattingInDefinitions(benchmark::State& state) {
  RunFilter(state, Repeated(L"<dd><b>", static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_FilterFormattingInDefinitions)->Apply(HostileSizes);

// Three bold elements, then list items of one character: each item closes
// the one before and the bold elements re-made in it.
void BM_FilterFormattingInListItems(benchmark::State& state) {
  RunFilter(state, L"<b><b><b>" + Repeated(L"<li>x", static_cast<size_t>(state.range(0)) - 9));
}
BENCHMARK(BM_FilterFormattingInListItems)->Apply(HostileSizes);

// A title of quotes: each is written as a reference of six characters.
void BM_FilterQuotesInTitle(benchmark::State& state) {
  RunFilter(state, L"<p title='" + Repeated(L"\"", static_cast<size_t>(state.range(0)) - 13) + L"'>x");
}
BENCHMARK(BM_FilterQuotesInTitle)->Apply(HostileSizes);

// The same title on a bold element that a paragraph's end leaves to be
// re-made around a link: written again only within what was read, so
// once here.
void BM_FilterQuotesInTitleAroundALink(benchmark::State& state) {
  const std::wstring end = L"'>Join</p><a href=tel:1>1</a>";
  RunFilter(state,
            L"<p><b title='" + Repeated(L"\"", static_cast<size_t>(state.range(0)) - 13 - end.size()) + end);
}
BENCHMARK(BM_FilterQuotesInTitleAroundALink)->Apply(HostileSizes);

// Spans deep in bold, then a block and the bold's end: the bold ends with
// the spans between it and the block taken out of the stack.
void BM_FilterFormattingEndOverSpans(benchmark::State& state) {
  const std::wstring end = L"<div></b></div>";
  RunFilter(state, L"<b>" + Repeated(L"<span>", static_cast<size_t>(state.range(0)) - 3 - end.size()) + end);
}
BENCHMARK(BM_FilterFormattingEndOverSpans)->Apply(HostileSizes);

// The shape of formatting_in_legends.h: each formatting end moves a
// button out of a legend over the bold elements.
void BM_FilterFormattingMovedOutOfLegends(benchmark::State& state) {
  RunFilter(state, formatting_in_legends::Text(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_FilterFormattingMovedOutOfLegends)->Apply(HostileSizes);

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
