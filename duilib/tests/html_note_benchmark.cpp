// The HTML note editor and its reader, each beside a twin doing the bare
// work on the same data: saving and loading a full note (32,767 characters,
// 1,000 formatted runs, 200 list paragraphs) against setting and getting
// the same plain text on the same rich edit; the reader on 1 MB of HTML
// against a bare scan of the same bytes.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <string>

#include "controls_window_support.h"
#include "duilib/controls/html_parser.h"
#include "duilib/controls/html_rich_edit_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"

namespace DuiLib {
namespace {

using controlstest::ManagedWindow;

constexpr size_t kNoteChars = 32767;

// The body of a note: 400 paragraphs of about 80 characters, every other
// one a list item, with 5 runs in each of the first 200 (bold, italic,
// underline, a link, bold and italic).
std::string NoteBody() {
  std::string body;
  size_t chars = 0;
  for (int i = 0; chars < kNoteChars - 100; ++i) {
    const std::string n = std::to_string(i);
    std::string text;
    if (i < 200) {
      text = "Item&nbsp;<b>" + n +
             "</b>&nbsp;of&nbsp;the&nbsp;<i>agenda</i>&nbsp;with&nbsp;<u>notes</u>&nbsp;" +
             "<a href=\"https://example.com/item/" + n + "\">details</a>&nbsp;and&nbsp;<b><i>owner</i></b>" +
             "&nbsp;plus&nbsp;filler&nbsp;text&nbsp;to&nbsp;fill";
    } else {
      text = "Plain&nbsp;paragraph&nbsp;" + n +
             "&nbsp;of&nbsp;the&nbsp;meeting&nbsp;note&nbsp;with&nbsp;"
             "enough&nbsp;words&nbsp;for&nbsp;a&nbsp;line&nbsp;of&nbsp;text";
    }
    // Characters of the paragraph as loaded: each entity is one.
    size_t visible = 0;
    bool inTag = false;
    for (size_t k = 0; k < text.size(); ++k) {
      if (text[k] == '<') inTag = true;
      if (!inTag && text[k] == '&') {
        k = text.find(';', k);
        ++visible;
      } else if (!inTag) {
        ++visible;
      }
      if (text[k] == '>') inTag = false;
    }
    chars += visible + 1;
    body += i % 2 == 0 ? "<ul><li>" + text + "</li></ul>\n" : "<p>" + text + "</p>\n";
  }
  return body;
}

std::string NoteDocument() {
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Note</title>\n</head>\n<body>\n" +
         NoteBody() + "</body>\n</html>";
}

// A window holding one note editor without a text limit below the note's.
struct NoteEditor {
  NoteEditor() : window(600, 400) {
    auto* root = new CVerticalLayoutUI();
    note = new CHtmlRichEditUI();
    root->Add(note);
    window.manager.AttachDialog(root);
    note->SetLimitText(-1);
    window.manager.GetRoot()->SetPos(RECT{0, 0, 600, 400}, true);
  }
  ManagedWindow window;
  CHtmlRichEditUI* note;
};

void BM_HtmlNoteSaveAndLoad(benchmark::State& state) {
  NoteEditor source;
  const std::string html = NoteDocument();
  source.note->LoadFromHTML(html.data(), html.size());
  NoteEditor target;
  long length = 0;
  for (auto _ : state) {
    const CDuiString saved = source.note->SaveToHTML();
    target.note->LoadFromHTML(saved);
    length = target.note->GetTextLength(GTL_DEFAULT);
  }
  state.counters["chars"] = static_cast<double>(length);
}
BENCHMARK(BM_HtmlNoteSaveAndLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainNoteSetAndGet(benchmark::State& state) {
  NoteEditor source;
  const std::string html = NoteDocument();
  source.note->LoadFromHTML(html.data(), html.size());
  const CDuiString plain = source.note->TxGetText();
  NoteEditor target;
  long length = 0;
  for (auto _ : state) {
    target.note->SetText(plain.GetData());
    length = static_cast<long>(target.note->TxGetText().GetLength());
  }
  state.counters["chars"] = static_cast<double>(length);
}
BENCHMARK(BM_PlainNoteSetAndGet)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1 MB of notes' HTML.
std::string Megabyte() {
  const std::string body = NoteBody();
  std::string text = "<html><body>\n";
  while (text.size() < (1u << 20)) text += body;
  text.resize(1u << 20);
  return text;
}

void BM_HtmlReaderOneMegabyte(benchmark::State& state) {
  const std::string text = Megabyte();
  size_t nodes = 0;
  for (auto _ : state) {
    HtmlParser* parser = HtmlParserCreate();
    HtmlParserFeed(parser, text.data(), text.data(), text.size());
    HtmlStackCell* root = HtmlParserFinish(parser);
    nodes = 0;
    HtmlWalkTree(
        [](HtmlNode*, int, void* user) {
          ++*static_cast<size_t*>(user);
          return 0;
        },
        root->node, 0, &nodes);
    HtmlFreeTree(root);
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_HtmlReaderOneMegabyte)->Unit(benchmark::kMillisecond);

void BM_ByteScanOneMegabyte(benchmark::State& state) {
  const std::string text = Megabyte();
  for (auto _ : state) {
    size_t tags = 0;
    for (char ch : text) tags += ch == '<' ? 1 : 0;
    benchmark::DoNotOptimize(tags);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ByteScanOneMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace DuiLib
